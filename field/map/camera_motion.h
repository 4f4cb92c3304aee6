// Motion cameras: a camera played from a map part's camera motion. The
// part is found by name (without regard to case) among the live maps and
// kept until its map goes; its model is posed at the camera's time and its
// first effect gives the view: the effect bone's world matrix places the
// eye (its translation), the sight (its third row) and the up vector (its
// second row), and the effect's three values are the field of view, near
// and far distances.
#pragma once

#include "gfx/render/named_camera.h"

// The camera frame's motion source (installed at field start-up).
bool EvaluateMapCameraMotion(CameraMotionRecord* record, CameraView* view, Matrix4* matrix);
