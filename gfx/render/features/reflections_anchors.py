#!/usr/bin/python3
# Anchors of reflections_test.cpp, computed with numpy (row vectors): the
# water plane of a turned and moved surface node at height 5, and a point
# seen through the view mirrored in that plane.
import numpy as np

def rot_x(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]])

move = np.eye(4)
move[3, :3] = [1, 2, 3]
m = rot_x(1.2) @ move
p = np.array([0, 5, 0, 1]) @ m
p = p[:3] / p[3]
n = np.array([0, 0, -1, 0]) @ np.linalg.inv(m).T
n = n[:3] / np.linalg.norm(n[:3])
print("point", ["%.7g" % v for v in p])
print("normal", ["%.7g" % v for v in n])

# The mirrored view: reflection in the plane (p, n) times the kept view
# (a move by (0, -1, 0)); the point (2, 7, 1) seen through it.
d = -p @ n
r = np.eye(4)
r[:3, :3] -= 2 * np.outer(n, n)
r[3, :3] = -2 * d * n
kept = np.eye(4)
kept[3, :3] = [0, -1, 0]
seen = np.array([2, 7, 1, 1]) @ r @ kept
print("seen", ["%.7g" % v for v in seen[:3]])
