#!/usr/bin/python3
"""Writes effect_anchors.h: reference results for effect_anchor_test.cpp.

Placement: random lists of placement commands (scalings, Euler rotations
with their angles rounded to 1/65536 of a turn, translations, the owner's
and target's heading and position, aiming with and without pitch) are
multiplied in numpy as row-vector matrices, W := W x C in list order, then
x M and the 3.0 lift. Aiming: yaw and pitch from numpy's arctan2 of the
cross product's length and the dot product. Billboards: the five camera
alignments of random scaled, turned and moved matrices under random view
matrices, in float64 numpy. Run once by hand (Debian: python3-numpy); the
test reads the embedded tables.

  /usr/bin/python3 battle/present/effect_anchors.py
"""
import math
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "effect_anchors.h")
rng = np.random.default_rng(20261216)
lines = []
out = lines.append
TWO_PI = 6.2831855
HALF_PI = 1.5707964


def f32(x):
    return float(np.float32(x))


def c_float(x):
    text = "%.9g" % f32(x)
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def vec(v):
    return "{" + ", ".join(c_float(x) for x in v) + "}"


def mat(m):
    return "{" + ", ".join(c_float(x) for x in np.asarray(m).reshape(16)) + "}"


# Row-vector matrices: a point p lands at p @ M.
def rx(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]], dtype=np.float64)


def ry(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1]], dtype=np.float64)


def rz(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]], dtype=np.float64)


def scaling(x, y, z):
    return np.diag([x, y, z, 1.0])


def translation(x, y, z):
    m = np.eye(4)
    m[3, :3] = [x, y, z]
    return m


def quantise(a):
    # Radians to 65536 units per turn, rounded half away from zero, then
    # halved by an arithmetic shift in the engine's quaternion.
    units = np.float32(a) * (np.float32(65536.0) / np.float32(TWO_PI))
    r = int(math.floor(abs(float(units)) + 0.5)) * (1 if units >= 0 else -1)
    return 2 * (r >> 1) * 2 * math.pi / 65536.0


def euler(a, b, c):
    return rx(quantise(a)) @ ry(quantise(b)) @ rz(quantise(c))


def unit(v):
    n = np.linalg.norm(v)
    return v / n if n > 0 else v


def aim(owner, target, with_pitch):
    base = np.array([1.0, 0.0, 0.0])
    full = np.asarray(target, dtype=np.float64) - np.asarray(owner, dtype=np.float64)
    d = unit(np.array([full[0], 0.0, full[2]]))
    cr = np.cross(base, d)
    yaw = math.atan2(np.linalg.norm(cr), np.dot(base, d))
    if cr[1] < 0:
        yaw = TWO_PI - yaw
    pitch = 0.0
    if with_pitch:
        e = unit(full)
        e = np.append(e, 1.0) @ ry(-yaw)
        e = e[:3]
        c2 = np.cross(base, e)
        pitch = math.atan2(np.linalg.norm(c2), np.dot(base, e))
        if c2[2] < 0:
            pitch = -pitch
    return yaw, pitch


out("// Written by effect_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace effect_anchors {")
out("")

# ---- placement --------------------------------------------------------------
out("// Commands {op, a, b, c} over an owner and a target (position, heading),")
out("// with or without a matrix M, and the object matrix numpy gives.")
out("struct Command {")
out("  uint32_t op;")
out("  float a, b, c;")
out("};")
out("struct PlacementCase {")
out("  float owner[3];")
out("  float ownerHeading;")
out("  float target[3];")
out("  float targetHeading;")
out("  Command commands[5];")
out("  int32_t count;")
out("  bool hasM;")
out("  float m[16];")
out("  float world[16];")
out("};")
out("inline constexpr PlacementCase kPlacementCases[] = {")
ops = [1, 2, 3, 5, 7, 10, 11, 14, 15, 16, 17]
for case in range(24):
    owner = np.float32(rng.uniform(-20, 20, size=3))
    target = np.float32(rng.uniform(-20, 20, size=3))
    oh, th = f32(rng.uniform(-3, 3)), f32(rng.uniform(-3, 3))
    count = int(rng.integers(1, 6))
    cmds = []
    w = np.eye(4)
    for _ in range(count):
        op = int(rng.choice(ops))
        a, b, c = (f32(x) for x in rng.uniform(-2, 2, size=3))
        if op == 1:
            a, b, c = (f32(x) for x in rng.uniform(0.2, 3, size=3))
            cm = scaling(a, b, c)
        elif op == 2:
            cm = euler(a, b, c)
        elif op == 3:
            a, b, c = (f32(x) for x in rng.uniform(-10, 10, size=3))
            cm = translation(a, b, c)
        elif op == 5:
            cm = ry(f32(oh - HALF_PI))
        elif op == 7:
            cm = ry(f32(th - HALF_PI))
        elif op in (10, 11):
            yaw, pitch = aim(owner, target, op == 10)
            cm = rz(pitch) @ ry(yaw)
        else:
            u = owner if op in (14, 15) else target
            cm = translation(u[0], 0.0 if op in (15, 17) else u[1], u[2])
        cmds.append((op, a, b, c))
        w = w @ cm
    has_m = bool(rng.integers(0, 2))
    m = euler(*rng.uniform(-1, 1, size=3)) @ translation(*rng.uniform(-5, 5, size=3)) if has_m else np.eye(4)
    m = np.float32(m).astype(np.float64)
    world = w @ m @ translation(0, 3.0, 0)
    cmd_text = ", ".join("{%d, %s, %s, %s}" % (op, c_float(a), c_float(b), c_float(c)) for op, a, b, c in cmds)
    for _ in range(5 - count):
        cmd_text += ", {0, 0.0f, 0.0f, 0.0f}"
    out("    {%s, %s, %s, %s, {%s}, %d, %s, %s, %s}," % (vec(owner), c_float(oh), vec(target), c_float(th), cmd_text,
                                                      count, "true" if has_m else "false", mat(m), mat(world)))
out("};")
out("")

# ---- aiming -----------------------------------------------------------------
out("struct AimCase {")
out("  float owner[3];")
out("  float target[3];")
out("  float yaw, pitch;")
out("};")
out("inline constexpr AimCase kAimCases[] = {")
pairs = [([0, 0, 0], [-5, 0, 0]), ([0, 0, 0], [0, 0, 5]), ([1, 2, 3], [1, 2, 3]), ([0, 0, 0], [3, 4, 0]),
         ([0, 0, 0], [0, -2, -7])]
pairs += [(rng.uniform(-20, 20, size=3), rng.uniform(-20, 20, size=3)) for _ in range(12)]
for o, t in pairs:
    o32, t32 = np.float32(o), np.float32(t)
    yaw, pitch = aim(o32, t32, True)
    out("    {%s, %s, %s, %s}," % (vec(o32), vec(t32), c_float(yaw), c_float(pitch)))
out("};")
out("")

# ---- billboards --------------------------------------------------------------
def align(w, v, kind):
    w = w.copy()
    if kind == 3:
        t = (v @ w).T
        z = unit(t[2, :3])
        x = np.cross([0.0, 1.0, 0.0], z)
        x = unit(x) if np.linalg.norm(x) > 0 else np.array([1.0, 0.0, 0.0])
        y = np.cross(z, x)
        r = np.eye(4)
        r[0, :3], r[1, :3], r[2, :3] = x, y, z
        wr = w @ r
        w[:3, :] = wr[:3, :]
        return w
    s = np.linalg.norm(w[:3, :3], axis=1)
    n = np.eye(4)
    n[:3, :3] = w[:3, :3] / s[:, None]
    r = (n @ v).T
    r[3, :3] = 0
    r[:3, 3] = 0
    r[3, 3] = 1
    if kind == 0:
        r[0, 0] = 1
        r[0, 1] = r[1, 0] = r[2, 0] = r[1, 2] = 0
        l = math.hypot(r[2, 1], r[2, 2])
        if l:
            r[1, 1] = r[2, 2] / l
            r[2, 1] = r[2, 1] / l
            r[1, 2] = -r[2, 1]
            r[2, 2] = r[1, 1]
    elif kind == 1:
        r[0, 1] = r[2, 1] = r[1, 0] = r[1, 2] = 0
        r[1, 1] = 1
        l = math.hypot(r[2, 0], r[2, 2])
        if l:
            r[2, 2] /= l
            r[2, 0] /= l
            r[0, 0] = r[2, 2]
    elif kind == 2:
        r[0, 2] = r[1, 2] = r[2, 0] = r[2, 1] = 0
        r[2, 2] = 1
        l = math.hypot(r[0, 0], r[0, 1])
        if l:
            r[1, 1] = r[0, 0] / l
            r[1, 0] = -r[0, 1] / l
            r[0, 0] /= l
            r[0, 1] /= l
    return scaling(*s) @ r @ scaling(*(1 / s)) @ w


out("// W and a view matrix V, and W after each alignment type 0-4.")
out("struct BillboardCase {")
out("  float w[16];")
out("  float view[16];")
out("  float aligned[5][16];")
out("};")
out("inline constexpr BillboardCase kBillboardCases[] = {")
for case in range(10):
    w = scaling(*rng.uniform(0.5, 3, size=3)) @ euler(*rng.uniform(-3, 3, size=3)) @ translation(
        *rng.uniform(-10, 10, size=3))
    v = euler(*rng.uniform(-1, 1, size=3)) @ translation(*rng.uniform(-30, 30, size=3))
    w, v = np.float32(w).astype(np.float64), np.float32(v).astype(np.float64)
    aligned = ", ".join(mat(align(w, v, k)) for k in range(5))
    out("    {%s, %s, {%s}}," % (mat(w), mat(v), aligned))
out("};")
out("")
out("}  // namespace effect_anchors")

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
