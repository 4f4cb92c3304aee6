#!/usr/bin/python3
"""Writes mpv_anchors.h: reference results for part_visibility_test.cpp.

Random convex polygons of integer corners (shapely's convex hull turned
clockwise in x-z, as the file's polygons are) at a random floor height,
tested at random points, at their corners and at the middles of their edges
with shapely's `covers` (the outline counts as inside).

Run once by hand (Debian: python3-numpy, python3-shapely); the test reads
the embedded tables.

  /usr/bin/python3 field/map/anchors/make_mpv_anchors.py
"""
import os

import numpy as np
from shapely.geometry import Point

from anchor_common import c_float, convex_area

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "mpv_anchors.h")
rng = np.random.default_rng(20261216)
lines = []
out = lines.append


out("// Written by make_mpv_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace mpv_anchors {")
out("")
out("// A convex polygon (up to 8 corners, clockwise in x-z) at height y, a")
out("// point, and whether shapely finds the point inside or on the outline.")
out("struct RegionCase {")
out("  int32_t count;")
out("  float corners[8][2];")
out("  float y;")
out("  float point[2];")
out("  int32_t want;")
out("};")
out("inline constexpr RegionCase kRegionCases[] = {")
cases = 0
while cases < 40:
    # shapely's counter-clockwise ring in (x, z), reversed: clockwise, the
    # winding whose triangles face upwards.
    poly, ring = convex_area(rng, (3, 12), 100, 8)
    ring = ring[::-1]
    y = float(rng.integers(-50, 50))
    probes = [tuple(map(float, rng.integers(-450, 450, size=2))) for _ in range(4)]
    probes.append(ring[int(rng.integers(0, len(ring)))])
    a, b = ring[0], ring[1]
    probes.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
    inner = poly.representative_point()
    probes.append((inner.x, inner.y))
    for px, pz in probes:
        want = 1 if poly.covers(Point(px, pz)) else 0
        corner_text = ", ".join("{%s, %s}" % (c_float(x), c_float(z)) for x, z in ring)
        out("    {%d, {%s}, %s, {%s, %s}, %d}," % (len(ring), corner_text, c_float(y), c_float(px), c_float(pz), want))
    cases += 1
out("};")
out("")
out("}  // namespace mpv_anchors")
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
