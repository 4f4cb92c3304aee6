#!/usr/bin/python3
"""Writes scope_anchors.h: reference answers for the scope table's area test
in main_root_test.cpp. Convex scope areas (hulls of seeded random points on
the x-z plane, written in both windings) and probe positions, with whether
shapely's Polygon.contains holds for each. Probes within 1e-3 of an edge are
left out (the boundary is not a question the table answers). Run once by hand
(Debian: python3-shapely); the test reads the embedded table.

  /usr/bin/python3 battle/core/scope_anchors.py
"""
import os
import random

from shapely.geometry import MultiPoint, Point, Polygon

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "scope_anchors.h")


def main():
    rng = random.Random(20261216)
    areas = []
    while len(areas) < 12:
        n = rng.randint(3, 16)
        pts = [(rng.uniform(-500, 500), rng.uniform(-500, 500)) for _ in range(n * 2)]
        hull = MultiPoint(pts).convex_hull
        if hull.geom_type != "Polygon":
            continue
        ring = list(hull.exterior.coords)[:-1][:16]
        poly = Polygon(ring)
        if len(ring) < 3 or not poly.is_valid or poly.area < 1.0:
            continue
        ring = [(float(f"{x:.3f}"), float(f"{z:.3f}")) for x, z in ring]
        poly = Polygon(ring)
        for r in (ring, list(reversed(ring))):
            probes = []
            while len(probes) < 24:
                p = Point(rng.uniform(-600, 600), rng.uniform(-600, 600))
                p = Point(float(f"{p.x:.3f}"), float(f"{p.y:.3f}"))
                if poly.exterior.distance(p) < 1e-3:
                    continue
                probes.append((p.x, p.y, poly.contains(p)))
            areas.append((r, probes))
    lines = [
        "// Written by scope_anchors.py: convex scope areas and probes with",
        "// shapely's Polygon.contains for each. Do not edit.",
        "#pragma once",
        "",
        "namespace scope_anchors {",
        "struct Probe {",
        "  float x, z;",
        "  bool inside;",
        "};",
        "struct Area {",
        "  int count;",
        "  float points[16][2];",
        "  Probe probes[24];",
        "};",
        "inline const Area kAreas[] = {",
    ]
    for ring, probes in areas:
        pts = ", ".join(f"{{{x!r}f, {z!r}f}}" for x, z in ring)
        prs = ", ".join(f"{{{x!r}f, {z!r}f, {'true' if c else 'false'}}}" for x, z, c in probes)
        lines.append(f"    {{{len(ring)}, {{{pts}}}, {{{prs}}}}},")
    lines += ["};", "}  // namespace scope_anchors", ""]
    with open(OUT, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
