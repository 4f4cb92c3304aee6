#!/usr/bin/python3
"""Writes map_anchors.h: reference results for map_anchors_test.cpp.

- Part world matrices: Scale x RotY x RotX x RotZ x Translation x world in
  numpy float64, row vectors (a point is a row times the matrix, the
  translation in the last row), rotations as the engine's left-handed
  rotation matrices.
- Camera areas: random convex polygons of integer corners (shapely's
  counter-clockwise ring in x-z, as the demo map's areas are) at height 0,
  each probed at random points and inside points with shapely's `covers`.
- Area-blend weights: two such areas, the weight of the first at a random
  point, d_B / (d_A + d_B), with d the distance from the point to the
  area's outline (shapely's `exterior.distance`).

Run once by hand (Debian: python3-numpy, python3-shapely); the test reads
the embedded tables.

  /usr/bin/python3 field/map/anchors/make_map_anchors.py
"""
import math
import os

import numpy as np
from shapely.geometry import Point

from anchor_common import c_float, convex_area

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "map_anchors.h")
rng = np.random.default_rng(20261219)
lines = []
out = lines.append


def floats(values):
    return "{" + ", ".join(c_float(v) for v in values) + "}"


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]], dtype=np.float64)


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1]], dtype=np.float64)


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]], dtype=np.float64)


def scaling(s):
    return np.diag([s[0], s[1], s[2], 1.0])


def translation(p):
    m = np.identity(4)
    m[3, :3] = p
    return m


def ring_text(ring):
    return "{" + ", ".join("{%s, %s}" % (c_float(x), c_float(z)) for x, z in ring) + "}"


out("// Written by make_map_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace map_anchors {")
out("")
out("// A part's scale, rotation (x, y, z in radians), position and world")
out("// matrix, and numpy's Scale x RotY x RotX x RotZ x Translation x world.")
out("struct PartMatrixCase {")
out("  float scale[3], rotation[3], position[3];")
out("  float world[4][4];")
out("  float want[4][4];")
out("};")
out("inline constexpr PartMatrixCase kPartMatrixCases[] = {")
for _ in range(24):
    s = rng.uniform(0.25, 3.0, size=3)
    r = rng.uniform(-math.pi, math.pi, size=3)
    p = rng.uniform(-2000, 2000, size=3)
    w = rot_y(float(rng.uniform(-math.pi, math.pi))) @ translation(rng.uniform(-500, 500, size=3))
    s32, r32, p32 = (np.float32(v).astype(np.float64) for v in (s, r, p))
    w32 = w.astype(np.float32).astype(np.float64)
    want = scaling(s32) @ rot_y(r32[1]) @ rot_x(r32[0]) @ rot_z(r32[2]) @ translation(p32) @ w32
    out("    {%s, %s, %s, {%s}, {%s}}," % (floats(s32), floats(r32), floats(p32),
                                        ", ".join(floats(row) for row in w32),
                                        ", ".join(floats(row) for row in want)))
out("};")
out("")
out("// A convex camera area (up to 8 corners, counter-clockwise in x-z) at")
out("// height 0, a point, and whether shapely finds it inside or on the outline.")
out("struct AreaCase {")
out("  int32_t count;")
out("  float corners[8][2];")
out("  float point[2];")
out("  int32_t want;")
out("};")
out("inline constexpr AreaCase kAreaCases[] = {")
for _ in range(30):
    poly, ring = convex_area(rng, (3, 10), 2000, 8)
    probes = [tuple(map(float, rng.integers(-450, 450, size=2))) for _ in range(4)]
    inner = poly.representative_point()
    probes.append((inner.x, inner.y))
    for px, pz in probes:
        # Keep off the outline itself, where float rounding decides.
        if poly.exterior.distance(Point(px, pz)) < 0.01:
            continue
        want = 1 if poly.covers(Point(px, pz)) else 0
        out("    {%d, %s, {%s, %s}, %d}," % (len(ring), ring_text(ring), c_float(px), c_float(pz), want))
out("};")
out("")
out("// Two camera areas (records 0 and 1), a point and the weight of record 0:")
out("// d1 / (d0 + d1), the distances from the point to each outline.")
out("struct BlendCase {")
out("  int32_t countA, countB;")
out("  float cornersA[8][2], cornersB[8][2];")
out("  float point[2];")
out("  float want;")
out("};")
out("inline constexpr BlendCase kBlendCases[] = {")
for _ in range(40):
    a, ring_a = convex_area(rng, (3, 10), 2000, 8)
    b, ring_b = convex_area(rng, (3, 10), 2000, 8)
    px, pz = (float(v) for v in rng.uniform(-450, 450, size=2))
    da = a.exterior.distance(Point(px, pz))
    db = b.exterior.distance(Point(px, pz))
    if da + db < 1.0:
        continue
    out("    {%d, %d, %s, %s, {%s, %s}, %s}," % (len(ring_a), len(ring_b), ring_text(ring_a), ring_text(ring_b),
                                             c_float(px), c_float(pz), c_float(db / (da + db))))
out("};")
out("")
out("}  // namespace map_anchors")
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
