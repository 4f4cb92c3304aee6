#!/usr/bin/python3
"""Writes navi_clip_anchors.h: reference results for the world map's tests.

Quad clips: random axis-aligned quads and areas (centre, width, height);
shapely's intersection of the two boxes gives the clipped quad, and which
sides moved gives the cut bits (1 top, 2 bottom, 4 left, 8 right). Quads
that do not meet the area are marked empty.

Brush copies: a cell brush (64 x 80, top-left at (32 c - 16, 32 r - 16)) in
the 1024 x 1024 target; its intersection with the target plus, for every
side the brush crosses, the intersection of the brush shifted by 1024
across that side: the summed area shapely gives.

Map coordinates: random world positions on a world of 8000 x 6000 in blocks
of 1000 x 1000; numpy float64 gives u = (w/2 + x) / w, v = (d/2 - z) / d, the
grid cell floor(32 u) and floor(32 v) wrapped into 0-31, and the block index
trunc((x + w/2) / b) mod count, its centre and the offset in half-blocks.
Cases within 1e-3 of a cell or block edge are drawn again.

Run once by hand (Debian: python3-numpy, python3-shapely); the tests read
the embedded tables.

  /usr/bin/python3 field/world/anchors/make_navi_anchors.py
"""
import math
import os

import numpy as np
from shapely.geometry import box

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "navi_clip_anchors.h")
rng = np.random.default_rng(20261219)
lines = []
out = lines.append


def f(x):
    text = "%.9g" % float(np.float32(x))
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


out("// Written by make_navi_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("// A quad (x0, y0, x1, y1), an area (centre x, y, width, height), the")
out("// clipped quad shapely's intersection gives and the cut bits.")
out("struct NaviClipAnchor {")
out("  float quad[4];")
out("  float area[4];")
out("  float clipped[4];")
out("  uint32_t bits;")
out("  bool empty;")
out("};")
out("inline constexpr NaviClipAnchor kNaviClipAnchors[] = {")
for k in range(48):
    cx, cy = (float(v) for v in rng.integers(100, 900, size=2))
    aw, ah = (float(v) for v in rng.integers(100, 800, size=2))
    w, h = (float(v) for v in rng.integers(8, 400, size=2))
    # Most quads straddle the area's edges; every eighth lies wholly apart.
    spread = 3000 if k % 8 == 7 else 0
    x0 = float(rng.integers(int(cx - aw / 2 - w), int(cx + aw / 2) + 1)) + spread
    y0 = float(rng.integers(int(cy - ah / 2 - h), int(cy + ah / 2) + 1))
    q = box(x0, y0, x0 + w, y0 + h)
    a = box(cx - aw / 2, cy - ah / 2, cx + aw / 2, cy + ah / 2)
    inter = q.intersection(a)
    empty = inter.is_empty or inter.area == 0.0
    if empty:
        c = (0.0, 0.0, 0.0, 0.0)
        bits = 0
    else:
        c = inter.bounds  # minx, miny, maxx, maxy
        bits = 0
        bits |= 1 if c[1] > y0 else 0
        bits |= 2 if c[3] < y0 + h else 0
        bits |= 4 if c[0] > x0 else 0
        bits |= 8 if c[2] < x0 + w else 0
    out("    {{%s, %s, %s, %s}, {%s, %s, %s, %s}, {%s, %s, %s, %s}, %du, %s}," %
        (f(x0), f(y0), f(x0 + w), f(y0 + h), f(cx), f(cy), f(aw), f(ah), f(c[0]), f(c[1]), f(c[2]), f(c[3]), bits,
         "true" if empty else "false"))
out("};")
out("")
out("// A cell and the area its brush and wrapped copies cover in the target.")
out("struct NaviBrushAnchor {")
out("  int32_t column, row;")
out("  float area;")
out("};")
out("inline constexpr NaviBrushAnchor kNaviBrushAnchors[] = {")
target = box(0, 0, 1024, 1024)
cells = [(0, 0), (31, 31), (0, 31), (31, 0), (0, 12), (31, 7), (15, 0), (9, 31), (16, 16)]
for c, r in cells:
    x0, y0 = 32 * c - 16, 32 * r - 16
    brush = box(x0, y0, x0 + 64, y0 + 80)
    total = brush.intersection(target).area
    shifts = []
    if y0 < 0:
        shifts.append((0, 1024))
    if y0 + 80 > 1024:
        shifts.append((0, -1024))
    if x0 < 0:
        shifts.append((1024, 0))
    if x0 + 64 > 1024:
        shifts.append((-1024, 0))
    for dx, dy in shifts:
        total += box(x0 + dx, y0 + dy, x0 + dx + 64, y0 + dy + 80).intersection(target).area
    out("    {%d, %d, %s}," % (c, r, f(total)))
out("};")
out("")
out("// A world position, its map coordinates, its grid cell and its block.")
out("struct WorldMapAnchor {")
out("  float x, z;")
out("  float u, v;")
out("  int32_t column, row;")
out("  int32_t blockX, blockZ;")
out("  float centreX, centreZ, offsetX, offsetZ;")
out("};")
out("inline constexpr WorldMapAnchor kWorldMapAnchors[] = {")
W, D, B = 8000.0, 6000.0, 1000.0
n = 0
while n < 40:
    x = float(np.float32(rng.uniform(-6000, 6000)))
    z = float(np.float32(rng.uniform(-4500, 4500)))
    u = (W / 2 + x) / W
    v = (D / 2 - z) / D
    if min(abs(32 * u - round(32 * u)), abs(32 * v - round(32 * v))) < 1e-3:
        continue
    if min(abs((x + W / 2) / B - round((x + W / 2) / B)), abs((z + D / 2) / B - round((z + D / 2) / B))) < 1e-3:
        continue
    col = int(math.floor(32 * u)) % 32
    row = int(math.floor(32 * v)) % 32

    def block(coord, size):
        count = int(size / B)
        index = int(np.trunc((coord + size * 0.5) / B)) % count
        if index < 0:
            index += count
        centre = (index + 0.5) * B - size * 0.5
        return index, centre, (coord - centre) / (B * 0.5)

    bx, cx, ox = block(x, W)
    bz, cz, oz = block(z, D)
    out("    {%s, %s, %s, %s, %d, %d, %d, %d, %s, %s, %s, %s}," %
        (f(x), f(z), f(u), f(v), col, row, bx, bz, f(cx), f(cz), f(ox), f(oz)))
    n += 1
out("};")

with open(OUT, "w") as fh:
    fh.write("\n".join(lines) + "\n")
