#!/usr/bin/python3
"""Writes macro_camera_anchors.h: reference eyes for macro_camera_test.cpp
and directions and distances for person_script_commands_test.cpp.

set_camera_from_relative places the eye at (0, 0, -distance) turned about
x by the pitch and then about y by the yaw; numpy's rotation matrices (in
float64) give the reference for random whole-degree angles and distances.
get_dir_v2v and get_distance_v2v give whole degrees (numpy's arctan2 of
the ground-plane offset, x 57.295776, truncated) and whole units (the
norm, truncated) between random points; a point pair whose result lies
within 0.01 of a whole number is drawn again.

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
lines += ["};", ""]

lines += [
    "// Two points, whole degrees from a to b on the ground plane and the",
    "// whole distance, as numpy finds them.",
    "struct PointPair {",
    "  float a[3], b[3];",
    "  int32_t degrees, distance;",
    "};",
    "inline constexpr PointPair kPointPairs[] = {",
]
pairs = 0
while pairs < 24:
    a = rng.integers(-3000, 3001, 3).astype(float)
    b = rng.integers(-3000, 3001, 3).astype(float)
    d = b - a
    deg = np.arctan2(d[0], d[2]) * 57.295776
    dist = np.linalg.norm(d)
    if abs(deg - round(deg)) < 0.01 or abs(dist - round(dist)) < 0.01 or (d[0] == 0 and d[2] == 0):
        continue
    lines.append("    {{%d, %d, %d}, {%d, %d, %d}, %d, %d}," % (a[0], a[1], a[2], b[0], b[1], b[2], int(deg), int(dist)))
    pairs += 1
lines += ["};", "", "}  // namespace field_event_anchors", ""]
with open(OUT, "w") as f:
    f.write("\n".join(lines))
