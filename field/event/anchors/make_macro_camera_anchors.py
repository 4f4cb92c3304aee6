#!/usr/bin/python3
"""Writes macro_camera_anchors.h: reference eyes for macro_camera_test.cpp.

set_camera_from_relative places the eye at (0, 0, -distance) turned about
x by the pitch and then about y by the yaw; numpy's rotation matrices (in
float64) give the reference for random whole-degree angles and distances.

Run once by hand (Debian: python3-numpy); the test reads the embedded table.

  /usr/bin/python3 field/event/anchors/make_macro_camera_anchors.py
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "macro_camera_anchors.h")
rng = np.random.default_rng(20261219)


def rot_x(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def rot_y(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


cases = [(0, 0, 1000), (90, 0, 500), (0, 90, 300), (180, -45, 800)]
for _ in range(12):
    cases.append((int(rng.integers(-360, 361)), int(rng.integers(-89, 90)), int(rng.integers(1, 5000))))

lines = [
    "// Written by make_macro_camera_anchors.py; do not edit.",
    "#pragma once",
    "#include <cstdint>",
    "",
    "namespace field_event_anchors {",
    "",
    "// Yaw and pitch in degrees, the distance, and the eye numpy finds.",
    "struct RelativeEye {",
    "  int32_t yaw, pitch, distance;",
    "  double eye[3];",
    "};",
    "inline constexpr RelativeEye kRelativeEyes[] = {",
]
for yaw, pitch, distance in cases:
    eye = rot_y(np.radians(yaw)) @ rot_x(np.radians(pitch)) @ np.array([0.0, 0.0, -float(distance)])
    lines.append("    {%d, %d, %d, {%.6f, %.6f, %.6f}}," % (yaw, pitch, distance, eye[0], eye[1], eye[2]))
lines += ["};", "", "}  // namespace field_event_anchors", ""]
with open(OUT, "w") as f:
    f.write("\n".join(lines))
