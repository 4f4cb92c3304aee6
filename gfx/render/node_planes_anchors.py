#!/usr/bin/python3
# Anchors of node_planes_test.cpp, computed with numpy (row vectors): the
# map model's nodes posed from their bind pose (rotation by 1.2 about x for
# the mirror and the water surface, the mirror moved up by 4; the volume
# scaled by 2 and moved by (0, 0, 3)) under the instance matrix, a move by
# (1, 2, 3). View and projection are the identity, so clip planes are the
# world planes.
import numpy as np

def rot_x(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]])

def move(x, y, z):
    m = np.eye(4)
    m[3, :3] = [x, y, z]
    return m

instance = move(1, 2, 3)
mirror = rot_x(1.2) @ move(0, 4, 0) @ instance
surface = rot_x(1.2) @ instance
volume = np.diag([2.0, 2.0, 2.0, 1.0]) @ move(0, 0, 3) @ instance

def normal_of(m):
    n = np.array([0, 0, -1, 0]) @ np.linalg.inv(m).T
    return n[:3] / np.linalg.norm(n[:3])

def fmt(v):
    return ", ".join("%.7g" % x for x in v)

# The mirror's clip plane: through its point, facing against its normal.
p, n = mirror[3, :3], normal_of(mirror)
print("mirror clip", fmt(list(-n) + [n @ p]))

# The water plane at height 5 with clip offset 1.5: the mirrored entry's
# plane 0 (through p + 1.5 n facing against n) and the slab's plane 0
# (through p facing along n).
q = np.array([0, 5, 0, 1]) @ surface
p, n = q[:3] / q[3], normal_of(surface)
print("water mirrored", fmt(list(-n) + [n @ (p + 1.5 * n)]))
print("water slab", fmt(list(n) + [-(n @ p)]))

bias = np.array([[1, 0, 0, 0], [0, -1, 0, 0], [0, 0, 2, 0], [0.5, 0.5, 0, 1]])
for row in np.linalg.inv(volume) @ bias:
    print("volume", fmt(row))
