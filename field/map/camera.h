// The camera script commands on the current field camera. The camera pool
// itself (named cameras, blends, shakes, the screen cross-fade) is the
// renderer's; field callers reach it through this header.
#pragma once
#include "gfx/render/named_camera.h"

// Script commands: crossfade, quake, quake3d, world_to_screen,
// get_camera_axis, get_camera_pos.
void RegisterCameraCommands();
