// The battle script commands that drive what a battle shows: the HUD
// (arte-name boxes, menu panels, the grade banner, limit time, the defeat
// counter, screen fades), the stage (background degeneration, ground breaks,
// the mystic stage, control colours, layer speeds, map changes) and the
// camera (the fixed camera and its mover, unit focus, quakes, the extra
// camera, cuts and cross-fades).
//
// Each command passes its arguments on to one operation of the HUD manager,
// the stage task or the camera task. All of them act only while a battle
// runs (system flag 2), except the empty ones; outside
// a battle, or without the task they drive, they answer 0 and change
// nothing. A unit argument reaches the operation as the unit's real id
// (0x7FFFFFFF the unit whose script runs); one that names no unit refuses
// the command, except where 0 stands for no unit (arte-name boxes, ground
// breaks). Texts must end inside the caller's memory and the vectors read or
// written must lie inside it, else the command answers 0 and writes
// nothing; vectors in a DREMA image are read and stored big-endian.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

// (unit or 0, arte id[, priority[, frames]]) -> the box index, -1 when the
// HUD refuses it, 0 without an MA record or when the unit names no unit.
uint64_t btl_disp_magic_arts_name(ScriptCall* call);
// (unit or 0, text id[, priority[, frames]]) -> as above.
uint64_t btl_disp_magic_arts_string(ScriptCall* call);
// (box, unit or 0, text slot, value) -> 0.
uint64_t btl_set_magic_arts_string_value_i(ScriptCall* call);
// (unit, fade task 0-2, frames, colour) -> 0; (unit, fade task, frames) ->
// 0: keyed by the unit's real id.
uint64_t btl_fade_out(ScriptCall* call);
uint64_t btl_fade_in(ScriptCall* call);
// (fade task, out, hold, in, colour) -> 0.
uint64_t btl_flush(ScriptCall* call);

// () -> float: the stage radius less 10.
uint64_t btl_get_bg_radius(ScriptCall* call);
// (unit or 0, x, z, size, kind) -> 0: a mark at (x, 0, z), in the unit's
// model space when a unit is named.
uint64_t btl_ground_break(ScriptCall* call);
// (index) -> the scene name's address (a handle for a DREMA caller, made
// by its host).
uint64_t btl_get_ground_break_scene_name(ScriptCall* call);
// (layer name, speed) -> 0; (layer name) -> float.
uint64_t btl_set_bg_layer_speed(ScriptCall* call);
uint64_t btl_get_bg_layer_speed(ScriptCall* call);

// (unit, kind, target flags, target, bone) -> 0: on the unit's fix mover.
// The target and the bone are each a plain value or, from a DREMA caller, a
// script handle naming a 64-bit cell that holds it; for kind 1 the target is
// a unit id, passed on as its real id.
uint64_t btl_set_fix_target(ScriptCall* call);
// (unit, channel, move flags, curve, turn flags, time, value 1-3[, value
// 4-5]) -> 0.
uint64_t btl_set_fix_param(ScriptCall* call);
// (3-float cell) -> 0: the camera's pitch, yaw and roll.
uint64_t btl_get_camera_rot(ScriptCall* call);

void RegisterPresentCommands();

}  // namespace BTL
