#!/usr/bin/python3
"""Writes unit_anchors.h: reference results for astar_test.cpp and
unit_target_test.cpp.

Routes: random layouts of blocked circles (a cell is blocked when its centre
lies inside a circle) on the two grids the unit root builds (radius 1100:
24 x 24 cells, 1400: 30 x 30), with start and goal cells drawn among the
free ones; networkx finds whether a route exists on the 8-neighbour graph of
free cells (diagonals allowed past blocked corners) and the Euclidean length
of the shortest one. Footprints: shapely's Polygon.distance between two
rectangles placed by a yaw and a translation at one height, for side-by-side,
corner-to-corner and rotated placements and for random ones.

Run once by hand (Debian: python3-networkx, python3-shapely, python3-numpy);
the tests read the embedded tables.

  /usr/bin/python3 battle/unit/unit_anchors.py
"""
import math
import os

import networkx as nx
import numpy as np
from shapely.geometry import Polygon

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "unit_anchors.h")

rng = np.random.default_rng(20261216)
lines = []
out = lines.append


def f32(x):
    return float(np.float32(x))


def c_float(x):
    text = "%.9g" % f32(x)
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


out("// Written by unit_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace unit_anchors {")
out("")

# ---- routes -------------------------------------------------------------------
out("// A layout: the grid (stage radius), the blocked cells as a string of")
out("// '#' and '.' by row, and searches with whether networkx found a route")
out("// and its Euclidean length.")
out("struct RouteSearch {")
out("  int32_t start, goal;")
out("  bool reachable;")
out("  float length;")
out("};")
out("struct RouteLayout {")
out("  float radius;")
out("  const char* cells;")
out("  const RouteSearch* searches;")
out("  int32_t searchCount;")
out("};")


def grid(radius):
    w = 2.0 * radius * 1.1
    n = int(w / 100.0)
    return w, n, w / n


def centre(i, n, size):
    return (i % n) * size + size / 2, (i // n) * size + size / 2


def route_graph(blocked, n, size):
    g = nx.Graph()
    for i in range(n * n):
        if blocked[i]:
            continue
        g.add_node(i)
        r, c = divmod(i, n)
        for dr, dc in ((0, 1), (1, -1), (1, 0), (1, 1)):
            rr, cc = r + dr, c + dc
            if 0 <= rr < n and 0 <= cc < n and not blocked[rr * n + cc]:
                ax, az = centre(i, n, size)
                bx, bz = centre(rr * n + cc, n, size)
                g.add_edge(i, rr * n + cc, weight=math.hypot(ax - bx, az - bz))
    return g


layouts = []
for radius in (1100.0, 1400.0):
    w, n, size = grid(radius)
    for k in range(6):
        blocked = [False] * (n * n)
        circles = int(rng.integers(4, 16))
        for _ in range(circles):
            cx, cz = rng.uniform(0, w, size=2)
            cr = rng.uniform(60, 420)
            for i in range(n * n):
                x, z = centre(i, n, size)
                if math.hypot(x - cx, z - cz) <= cr:
                    blocked[i] = True
        if k == 5:
            # A wall across the grid with no gap: half the searches fail.
            col = n // 2
            for r in range(n):
                blocked[r * n + col] = True
        g = route_graph(blocked, n, size)
        free = [i for i in range(n * n) if not blocked[i]]
        searches = []
        for _ in range(12):
            s, t = rng.choice(free, size=2, replace=False)
            s, t = int(s), int(t)
            try:
                length = nx.dijkstra_path_length(g, s, t)
                searches.append((s, t, True, length))
            except nx.NetworkXNoPath:
                searches.append((s, t, False, 0.0))
        layouts.append((radius, n, blocked, searches))

for j, (radius, n, blocked, searches) in enumerate(layouts):
    rows = "".join("#" if b else "." for b in blocked)
    out("inline constexpr RouteSearch kRouteSearches%d[] = {" % j)
    for s, t, ok, length in searches:
        out("    {%d, %d, %s, %s}," % (s, t, "true" if ok else "false", c_float(length)))
    out("};")
    out('inline constexpr const char* kRouteCells%d = "%s";' % (j, rows))
out("inline constexpr RouteLayout kRouteLayouts[] = {")
for j, (radius, n, blocked, searches) in enumerate(layouts):
    out("    {%s, kRouteCells%d, kRouteSearches%d, %d}," % (c_float(radius), j, j, len(searches)))
out("};")
out("")

# ---- footprints -----------------------------------------------------------------
out("// Two footprints: bounds (min x, min z, max x, max z), each placed by a")
out("// row-vector matrix (yaw about the vertical, translation in row 3), and")
out("// shapely's distance between them; `exact` marks the placements where")
out("// the nearest corners' polylines hold the nearest points.")
out("struct FootprintCase {")
out("  float own[4];")
out("  float ownMatrix[16];")
out("  float other[4];")
out("  float otherMatrix[16];")
out("  float distance;")
out("  bool exact;")
out("};")


def matrix(yaw, tx, tz):
    c, s = math.cos(yaw), math.sin(yaw)
    return [c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, tx, 0, tz, 1]


def polygon(b, m):
    pts = []
    for x, z in ((b[0], b[1]), (b[0], b[3]), (b[2], b[3]), (b[2], b[1])):
        x32, z32 = f32(x), f32(z)
        pts.append((x32 * m[0] + z32 * m[8] + m[12], x32 * m[2] + z32 * m[10] + m[14]))
    return Polygon(pts)


cases = []


def add(own, ownm, other, otherm, exact):
    ownm = [f32(v) for v in ownm]
    otherm = [f32(v) for v in otherm]
    d = polygon(own, ownm).distance(polygon(other, otherm))
    cases.append((own, ownm, other, otherm, d, exact))


box = [-50.0, -30.0, 50.0, 30.0]
add(box, matrix(0, 0, 0), box, matrix(0, 300, 0), True)          # side by side along x
add(box, matrix(0, 0, 0), box, matrix(0, 0, 200), True)          # side by side along z
add(box, matrix(0, 0, 0), box, matrix(0, 250, 160), True)        # corner to corner
add(box, matrix(0, 0, 0), box, matrix(0, -250, -160), True)
add(box, matrix(0, 0, 0), [-20, -20, 20, 20], matrix(math.pi / 4, 200, 0), True)  # rotated, corner first
add(box, matrix(math.pi / 6, 0, 0), box, matrix(-math.pi / 5, 320, 40), True)
add(box, matrix(math.pi / 2, 100, 100), [-80, -10, 80, 10], matrix(0.3, 100, 400), True)
add([-10, -10, 10, 10], matrix(0, 0, 0), [-300, -300, 300, 300], matrix(0, 0, 500), True)
for _ in range(40):
    a = sorted(rng.uniform(-80, 80, size=2)), sorted(rng.uniform(-80, 80, size=2))
    b = sorted(rng.uniform(-80, 80, size=2)), sorted(rng.uniform(-80, 80, size=2))
    own = [a[0][0] - 5, a[1][0] - 5, a[0][1] + 5, a[1][1] + 5]
    other = [b[0][0] - 5, b[1][0] - 5, b[0][1] + 5, b[1][1] + 5]
    ang = rng.uniform(0, 2 * math.pi)
    dist = rng.uniform(260, 600)
    ownm = matrix(rng.uniform(-math.pi, math.pi), rng.uniform(-300, 300), rng.uniform(-300, 300))
    otherm = matrix(rng.uniform(-math.pi, math.pi), ownm[12] + dist * math.cos(ang), ownm[14] + dist * math.sin(ang))
    add(own, ownm, other, otherm, False)


def floats(v):
    return "{" + ", ".join(c_float(x) for x in v) + "}"


out("inline constexpr FootprintCase kFootprintCases[] = {")
for own, ownm, other, otherm, d, exact in cases:
    out("    {%s, %s, %s, %s, %s, %s}," % (floats(own), floats(ownm), floats(other), floats(otherm), c_float(d),
                                         "true" if exact else "false"))
out("};")
out("")
out("}  // namespace unit_anchors")
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
