#!/usr/bin/python3
"""Writes menu_anchor.inc: menu object world matrices and eased transition
keys computed with numpy in float32, the anchor of the menu object tests.

Row vectors (a point is p @ M): an object's local matrix is the rotation
about z by its rotation in degrees (x 0.017453292) followed by the
translation to its current position; a child's world matrix is its local
matrix times its parent's world matrix. An open transition writes
start + (rest - start) x e(t) with t = (counter - delay) / length and
e = t (kind 0), 1 - (1 - t)^p (kind 1), t^p (kind 2), p = exponent field + 1.

Run from this folder with the system Python (numpy installed):
/usr/bin/python3 menu_anchor.py > menu_anchor.inc
"""
import numpy as np

f32 = np.float32


def local(rotation, x, y, z):
    a = f32(rotation) * f32(0.017453292)
    c, s = np.cos(a, dtype=f32), np.sin(a, dtype=f32)
    r = np.identity(4, dtype=f32)
    r[0, :2] = (c, s)
    r[1, :2] = (-s, c)
    t = np.identity(4, dtype=f32)
    t[3, :3] = (x, y, z)
    return (r @ t).astype(f32)


# (parent rotation, x, y, z), (child rotation, x, y, z)
TREES = [
    ((0, 100, 50, 0), (0, 10, 20, 0)),
    ((90, 640, 360, 0), (0, 100, 0, 0)),
    ((30, -20, 15, 2), (-45, 12.5, -7.25, 1)),
    ((180, 0, 0, 0), (270, 300, 200, 0)),
]

# (kind, exponent field, delay, length, start, rest, counter)
EASES = [
    (0, 1, 10, 20, 0.0, 100.0, 15),
    (1, 1, 10, 20, 0.0, 100.0, 15),
    (2, 1, 10, 20, 0.0, 100.0, 15),
    (1, 2, 0, 9, -480.0, 96.0, 4),
    (2, 2, 0, 9, -480.0, 96.0, 4),
    (1, 3, 5, 7, 1.0, 0.25, 8),
    (2, 0, 3, 12, 720.0, 40.0, 10),
]


def ease(kind, exponent, t):
    p = exponent + 1
    if kind == 0:
        return t
    if kind == 1:
        return f32(1) - (f32(1) - t) ** f32(p)
    if kind == 2:
        return t ** f32(p)
    return f32(1)


def flt(v):
    s = "%.9g" % float(v)
    if "." not in s and "e" not in s:
        s += ".0"
    return s + "f"


def fmt(values):
    return ", ".join(flt(v) for v in values)


print("// Made by menu_anchor.py with numpy; do not edit.")
print("constexpr MenuMatrixCase kMenuMatrixCases[] = {")
for parent, child in TREES:
    p = local(*parent)
    world = (local(*child) @ p).astype(f32)
    print("    {{%s}, {%s}, {%s}}," % (fmt(parent), fmt(child), fmt(world.flatten())))
print("};")
print("constexpr MenuEaseCase kMenuEaseCases[] = {")
for kind, exponent, delay, length, start, rest, counter in EASES:
    t = f32(counter - delay) / f32(length)
    value = f32(start) + (f32(rest) - f32(start)) * ease(kind, exponent, t)
    print("    {%d, %d, %d, %d, %s, %s, %d, %s}," % (kind, exponent, delay, length, flt(start), flt(rest), counter,
                                                  flt(value)))
print("};")
