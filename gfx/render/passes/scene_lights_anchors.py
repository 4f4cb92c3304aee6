#!/usr/bin/python3
"""Prints the anchors of scene_lights_test: the stretched, tilted shadow
matrix of a light set at (1, 0, 2) under one directional light (0.6, -1, 0.6)
with main-light values (200, 100, 100), light tilt 0.5 and stretch on,
computed in double precision (row vectors, translation in row 3)."""
import math


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def ident():
    return [[1.0 if i == j else 0.0 for j in range(4)] for i in range(4)]


d = [0.6, -1.0, 0.6]
n = math.sqrt(sum(v * v for v in d))
sx, sy, sz = [v / n for v in d]
pos = [1.0, 0.0, 2.0]
width, length, tilt = 200.0, 100.0, 0.5
t = min(4.0, -math.sqrt(sx * sx + sz * sz) / sy)
length += math.sqrt(tilt) * width * t * 0.5
widen = math.sqrt(1 - tilt) * t
if widen > 1:
    width *= widen
A, B = -tilt * sx, -tilt * sz
C = math.sqrt(1 - A * A - B * B)
if sy > 0:
    C = -C
E = A * A + B * B
R = ident()
if abs(C) <= 0.999:
    R[0][:3] = [B * B / E * (1 - C) + C, -A, B * A / E * (C - 1)]
    R[1][:3] = [A, C, B]
    R[2][:3] = [B * A / E * (C - 1), -B, A * A / E * (1 - C) + C]
T = ident()
T[3][:3] = [0.35 * width * sx, 0.0, 0.35 * width * sz]
M = mul(T, R)
for k in range(3):
    M[3][k] += pos[k]
print("width %.7g length %.7g" % (width, length))
print("matrix {" + ", ".join("%.7gf" % v for row in M for v in row) + "}")
