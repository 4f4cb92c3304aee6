#!/usr/bin/python3
"""Checks a dump of the encounter transition's picture with shapely (GEOS).

The dump has one line per face, "face x0 y0 x1 y1 ...", and one per probe
point, "point x y k" with k the face the game's point-in-face test put it
in (-1: none). Every face must be a valid polygon of positive area, the
interiors disjoint, the union the whole 1280 x 720 screen, and each probe
point inside exactly the face the game named (points within 1e-3 of a
face's boundary are not judged). Exits 0 when all holds, else prints the
first fault and exits 1.

  /usr/bin/python3 encount_faces_check.py DUMP
"""
import sys

from shapely.geometry import Point, Polygon
from shapely.ops import unary_union


def main(path):
    faces, points = [], []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "face":
                xy = list(map(float, parts[1:]))
                faces.append(Polygon(list(zip(xy[0::2], xy[1::2]))))
            elif parts[0] == "point":
                points.append((float(parts[1]), float(parts[2]), int(parts[3])))
    total = 0.0
    for i, p in enumerate(faces):
        if not p.is_valid:
            print("face %d is not a valid polygon" % i)
            return 1
        total += p.area
    union = unary_union(faces)
    if abs(union.area - 921600.0) > 1.0:
        print("union area %f" % union.area)
        return 1
    if abs(total - union.area) > 1.0:
        print("faces overlap: %f against %f" % (total, union.area))
        return 1
    for x, y, k in points:
        pt = Point(x, y)
        holders = [i for i, p in enumerate(faces) if p.contains(pt)]
        near = [i for i, p in enumerate(faces) if p.distance(pt) < 1e-3]
        if any(faces[i].exterior.distance(pt) < 1e-3 for i in near):
            continue
        if holders != ([k] if k >= 0 else []):
            print("point %f %f: shapely %s, game %d" % (x, y, holders, k))
            return 1
    print("%d faces, %d points" % (len(faces), len(points)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
