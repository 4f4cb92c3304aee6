#!/usr/bin/python3
# Anchors of mirror_test.cpp: the mirror plane of a scaled, turned and moved
# node matrix (row vectors), computed with numpy.
import numpy as np

def rot_y(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1]])

scale = np.diag([2.0, 1.0, 0.5, 1.0])
move = np.eye(4)
move[3, :3] = [1, 2, 3]
m = rot_y(0.5) @ scale @ move
n = np.array([0, 0, -1, 0]) @ np.linalg.inv(m).T
n = n[:3] / np.linalg.norm(n[:3])
print("point", m[3, :3])
print("normal", ["%.7g" % v for v in n])
