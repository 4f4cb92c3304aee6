#!/usr/bin/python3
"""Writes field_meet_anchors.h: reference results for field_meet_anchors_test.cpp.

Polygon scopes: random convex polygons of 3-16 integer corners (shapely's
convex hull turned clockwise in x-z, the winding that contains points),
tested at random points, at a corner and at the middle of an edge with
shapely's `covers` (the outline counts as inside).

Walls: random walls between two integer points and a height; shapely's
flat-capped buffer of 5 around the wall's line in x-z gives the four
corners the wall's box must have.

Encounter angles: a symbol 5-45 units from the player at a random side, the
player's and the symbol's headings over several turns, a random rear-sector
width; numpy's arctan2 in float64 decides whether the contact is from the
front and whether the player struck the symbol from behind (105 degrees).
Cases within 1e-3 rad of a threshold are drawn again.

Run once by hand (Debian: python3-numpy, python3-shapely); the test reads
the embedded tables.

  /usr/bin/python3 field/map/anchors/make_field_meet_anchors.py
"""
import math
import os

import numpy as np
from shapely.geometry import LineString, Point
from shapely.geometry.polygon import orient

from anchor_common import c_float, convex_area

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "field_meet_anchors.h")
rng = np.random.default_rng(20261218)
lines = []
out = lines.append


def wrap(x):
    r = np.fmod(x + np.pi, 2 * np.pi)
    return r - np.pi if r >= 0 else r + np.pi


out("// Written by make_field_meet_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace field_meet_anchors {")
out("")
out("// A convex polygon (x, z corners, the containing winding) and whether")
out("// shapely covers the point.")
out("struct PolygonCase {")
out("  int32_t count;")
out("  float corners[16][2];")
out("  float point[2];")
out("  int32_t want;")
out("};")
out("inline constexpr PolygonCase kPolygonCases[] = {")
cases = 0
while cases < 40:
    poly, ring = convex_area(rng, (3, 24), 0, 16)
    poly = orient(poly, sign=-1.0)  # clockwise in x-z
    ring = list(poly.exterior.coords)[:-1]
    probes = [tuple(map(float, rng.integers(-450, 450, size=2))) for _ in range(4)]
    probes.append(ring[int(rng.integers(0, len(ring)))])
    k = int(rng.integers(0, len(ring)))
    a, b = ring[k], ring[(k + 1) % len(ring)]
    probes.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
    inner = poly.representative_point()
    probes.append((inner.x, inner.y))
    corner_text = ", ".join("{%s, %s}" % (c_float(x), c_float(z)) for x, z in ring)
    for px, pz in probes:
        # A point closer than 0.01 to the outline (but not on it) is left out.
        d = poly.exterior.distance(Point(px, pz))
        if 0 < d < 0.01:
            continue
        want = 1 if poly.covers(Point(px, pz)) else 0
        out("    {%d, {%s}, {%s, %s}, %d}," % (len(ring), corner_text, c_float(px), c_float(pz), want))
    cases += 1
out("};")
out("")
out("// A wall from a to b of the height, and its footprint's corners (x, z) in")
out("// any order.")
out("struct WallCase {")
out("  float a[3], b[3];")
out("  float height;")
out("  float corners[4][2];")
out("};")
out("inline constexpr WallCase kWallCases[] = {")
walls = 0
while walls < 30:
    a = [float(v) for v in rng.integers(-500, 500, size=3)]
    b = [float(v) for v in rng.integers(-500, 500, size=3)]
    if math.hypot(b[0] - a[0], b[2] - a[2]) < 10:
        continue
    height = float(rng.integers(10, 200))
    box = LineString([(a[0], a[2]), (b[0], b[2])]).buffer(5.0, cap_style=2)
    corners = list(orient(box, sign=-1.0).exterior.coords)[:-1]
    if len(corners) != 4:
        continue
    ctext = ", ".join("{%s, %s}" % (c_float(x), c_float(z)) for x, z in corners)
    out("    {{%s, %s, %s}, {%s, %s, %s}, %s, {%s}}," % (*map(c_float, a), *map(c_float, b), c_float(height), ctext))
    walls += 1
out("};")
out("")
out("// A symbol at distance `gap` and side `side` (radians from straight ahead)")
out("// of a player at `player` facing `heading`; the symbol faces `symbolHeading`;")
out("// the rear sector is `rear` wide. Wanted: the approach (0 front, 2 behind)")
out("// and the flags (0x80: struck from behind).")
out("struct ApproachCase {")
out("  float player[3];")
out("  float heading, side, gap, symbolHeading, rear;")
out("  int32_t approach;")
out("  uint32_t flags;")
out("};")
out("inline constexpr ApproachCase kApproachCases[] = {")
STRUCK = 1.8325958
made = 0
while made < 200:
    p = np.array([float(v) for v in rng.integers(-2000, 2000, size=3)], dtype=np.float32).astype(np.float64)
    heading = float(np.float32(rng.uniform(-3 * np.pi, 3 * np.pi)))
    side = float(np.float32(rng.uniform(-np.pi, np.pi)))
    gap = float(np.float32(rng.uniform(5, 45)))
    sym_heading = float(np.float32(rng.uniform(-3 * np.pi, 3 * np.pi)))
    rear = float(np.float32(2.0943952 if rng.uniform() < 0.5 else rng.uniform(0.3, 3.0)))
    # The symbol's position as the test computes it, in float32.
    ang = np.float32(heading + side)
    e = np.array([np.float32(p[0] + np.float32(gap) * np.float32(np.sin(ang))), p[1],
                  np.float32(p[2] + np.float32(gap) * np.float32(np.cos(ang)))], dtype=np.float64)
    v = e - p
    d = wrap(heading - np.arctan2(v[0], v[2]))
    limit = (2 * np.pi - rear) / 2
    if abs(abs(d) - limit) < 1e-3:
        continue
    front = abs(d) <= limit
    w = p - e
    d2 = wrap(sym_heading - np.arctan2(w[0], w[2]))
    if abs(abs(d2) - STRUCK) < 1e-3 or abs(abs(d) - np.pi) < 1e-3 or abs(abs(d2) - np.pi) < 1e-3:
        continue
    flags = 0x80 if front and abs(d2) > STRUCK else 0
    out("    {{%s, %s, %s}, %s, %s, %s, %s, %s, %d, 0x%x}," %
        (*map(c_float, p), c_float(heading), c_float(side), c_float(gap), c_float(sym_heading), c_float(rear),
         0 if front else 2, flags))
    made += 1
out("};")
out("")
out("}  // namespace field_meet_anchors")
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
