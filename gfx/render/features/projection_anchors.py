#!/usr/bin/python3
"""Anchors of projection_test.cpp, computed with numpy: the kind-1 light
projection matrix (row vectors) for up (0, 0.8, 0.6), depth (1, 0, 0),
origin (1, 2, 3) and sizes (2, 4, 5); the anchor of camera values
(10, 5, -3) through it and the bias; and the wave constants c132..c134 of
kind 1 (with that anchor) and kind 2 (no anchor, no speed) at t = 0.75 and
t = 12.3 for layer values 0.1 (k + 1) (j + 1) / 4 and wave factors
(1.2, 0.4, 2.5, 0.2)."""
import numpy as np


def light_matrix(a, b, o, size):
    ax, ay, az = a
    l, h, g = 1 / size[0], 1 / size[1], 1 / size[2]
    f = az * az + ax * ax
    if f != 0:
        c0 = h * np.array([(az * az / f) * (1 - ay) + ay, -ax, (az * ax / f) * (ay - 1)])
        c1 = g * np.array([(az * ax / f) * (ay - 1), -az, (ax * ax / f) * (1 - ay) + ay])
    else:
        c0 = np.array([h, 0, 0])
        c1 = np.array([0, 0, g])
    c2 = -l * np.array(b)
    p = np.zeros((4, 4))
    p[:3, 0], p[:3, 1], p[:3, 2] = c0, c1, c2
    p[3] = [-np.dot(o, c0), -np.dot(o, c1), -np.dot(o, c2), 1]
    return p


bias = np.array([[1, 0, 0, 0], [0, -1, 0, 0], [0, 0, 2, 0], [0.5, 0.5, 0, 1]])
H = [1.01, 1.05, 1.03]
W = [1.06, 1.02, 1.04]
A, B, C, D = 1.2, 0.4, 2.5, 0.2


def layers(count):
    return [[0.1 * (k + 1) * (j + 1) / 4 for k in range(3)] for j in range(count)]


def wave(vals, t, cu, cv, speed):
    out = []
    for k in range(3):
        v = lambda j: vals[j][k] if j < len(vals) else 0.0
        def coord(o, f, amp, sp, anchor, hk):
            return (np.fmod(v(sp) * t, 1) + (1 - v(o)) / 2 + np.fmod(v(o) * anchor, 1) +
                    v(amp) * (np.cos(2 * np.pi * v(f) * t) + B * np.cos(2 * np.pi * (hk + A) * v(f) * t) +
                              D * np.cos(2 * np.pi * (hk + C) * v(f) * t)))
        out.append([v(0), v(1), coord(0, 2, 4, 6, cu, H[k]), coord(1, 3, 5, 7, cv, W[k])])
    return out


p = light_matrix([0, 0.8, 0.6], [1, 0, 0], [1, 2, 3], [2, 4, 5])
print("P", ", ".join("{%s}" % ", ".join("%.8gf" % x for x in row) for row in p))
anchor = np.array([10, 5, -3, 1]) @ p @ bias
print("anchor", anchor[:2])
for t in (0.75, 12.3):
    print("kind1 t=%g" % t, wave(layers(8), t, anchor[0], anchor[1], True))
    print("kind2 t=%g" % t, wave(layers(6), t, 0, 0, False))
