#!/usr/bin/python3
"""Writes battle_math_anchors.h: reference results for battle_math_test.cpp.
The spline samples come from scipy's CubicSpline (natural ends) over the
normalised chord lengths of the control points, the arc cosines from numpy,
the rotations from scipy.spatial.transform.Rotation (angles first rounded to
the engine's 65536 units per turn and halved by its shift), and the closest points of planar segments
and polylines (z = 0) from shapely's distance and nearest_points. Run once by
hand (Debian: python3-scipy, python3-numpy, python3-shapely); the test reads
the embedded tables.

  /usr/bin/python3 battle/core/battle_math_anchors.py
"""
import math
import os

import numpy as np
from scipy.interpolate import CubicSpline
from scipy.spatial.transform import Rotation
from shapely.geometry import LineString
from shapely.ops import nearest_points

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "battle_math_anchors.h")


def f32(x):
    return float(np.float32(x))


def c_float(x):
    text = "%.9g" % x
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def vec(v):
    return "{" + ", ".join(c_float(f32(x)) for x in v) + "}"


rng = np.random.default_rng(20261216)
lines = []
out = lines.append
out("// Written by battle_math_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace anchors {")
out("")

# ---- ResamplePath against a natural cubic spline ---------------------------
paths = [
    np.array([[0, 0, 0], [1, 2, 0], [3, 3, 1], [4, 1, 2], [6, 0, 0]], dtype=np.float32),
    np.array([[-5, 1, 2], [-2, 4, -1], [0, 0, 3], [2, -3, 1], [6, -1, -2], [7, 2, 0], [9, 5, 1]], dtype=np.float32),
    np.array([[0, 0, 0], [10, 0, 0]], dtype=np.float32),
    np.float32(rng.uniform(-20, 20, size=(32, 3))),
]
counts = [8, 12, 5, 64]
out("struct SplineCase {")
out("  int32_t pointCount;")
out("  const float (*points)[3];")
out("  int32_t count;")
out("  const float (*samples)[3];")
out("};")
for i, (p, count) in enumerate(zip(paths, counts)):
    pd = p.astype(np.float64)
    seg = np.linalg.norm(np.diff(pd, axis=0), axis=1)
    seg[seg == 0] = 1e-6
    t = np.concatenate([[0.0], np.cumsum(seg)])
    t /= t[-1]
    cs = CubicSpline(t, pd, bc_type="natural")
    u = np.arange(count) / count
    s = cs(u)
    out("inline constexpr float kSplinePoints%d[][3] = {%s};" % (i, ", ".join(vec(x) for x in p)))
    out("inline constexpr float kSplineSamples%d[][3] = {%s};" % (i, ", ".join(vec(x) for x in s)))
out("inline constexpr SplineCase kSplineCases[] = {")
for i, (p, count) in enumerate(zip(paths, counts)):
    out("    {%d, kSplinePoints%d, %d, kSplineSamples%d}," % (len(p), i, count, i))
out("};")
out("")

# ---- FastAcos against numpy ----------------------------------------------------
xs = [-1.0, -0.999, -0.9, -0.7071, -0.5, -0.25, -1e-3, 0.0, 1e-4, 0.1, 0.3, 0.5, 0.75, 0.9, 0.99, 0.9999, 1.0]
xs += list(rng.uniform(-1, 1, size=15))
out("struct AcosCase {")
out("  float x;")
out("  double acos;")
out("};")
out("inline constexpr AcosCase kAcosCases[] = {")
for x in xs:
    xf = f32(x)
    out("    {%s, %.17g}," % (c_float(xf), float(np.arccos(np.float64(xf)))))
out("};")
out("")

# ---- rotations ------------------------------------------------------------------------
def unit(v):
    v = np.asarray(v, dtype=np.float64)
    return v / np.linalg.norm(v)


out("struct FromToCase {")
out("  float to[3];")
out("  float from[3];")
out("  float quat[4];")
out("};")
out("inline constexpr FromToCase kFromToCases[] = {")
pairs = [([0, 1, 0], [1, 0, 0]), ([0, 0, 1], [0, 1, 0]), ([1, 1, 0], [1, 0, 0]), ([-1, 2, 3], [4, -1, 0.5])]
pairs += [(rng.normal(size=3), rng.normal(size=3)) for _ in range(6)]
for to, frm in pairs:
    to32, frm32 = np.float32(unit(to)), np.float32(unit(frm))
    a, b = frm32.astype(np.float64), to32.astype(np.float64)
    n = np.cross(a, b)
    angle = math.atan2(np.linalg.norm(n), np.dot(a, b))
    q = Rotation.from_rotvec(unit(n) * angle).as_quat()
    out("    {%s, %s, %s}," % (vec(to32), vec(frm32), vec(q)))
out("};")
out("")


def quantise(a):
    # Radians to 65536 units per turn, rounded half away from zero; the
    # engine's quaternion then takes half of that by an arithmetic shift.
    units = np.float32(a) * (np.float32(65536.0) / np.float32(6.2831855))
    r = int(math.floor(abs(float(units)) + 0.5)) * (1 if units >= 0 else -1)
    return 2 * (r >> 1) * 2 * math.pi / 65536.0


out("struct EulerCase {")
out("  float angles[3];")
out("  float quat[4];")
out("  float v[3];")
out("  float turned[3];")
out("};")
out("inline constexpr EulerCase kEulerCases[] = {")
eulers = [(0.5, 0, 0), (0, 0.5, 0), (0, 0, 0.5), (0.3, -1.2, 2.0), (3.0, 0.1, -0.7)]
eulers += [tuple(rng.uniform(-3, 3, size=3)) for _ in range(5)]
for e in eulers:
    ef = [f32(x) for x in e]
    rot = Rotation.from_euler("xyz", [quantise(x) for x in ef])
    v = np.float32(rng.uniform(-5, 5, size=3))
    out("    {%s, %s, %s, %s}," % (vec(ef), vec(rot.as_quat()), vec(v), vec(rot.apply(v.astype(np.float64)))))
out("};")
out("")

# ---- planar closest points (z = 0) ------------------------------------------------------
out("struct SegmentCase {")
out("  float a0[2], a1[2], b0[2], b1[2];")
out("  double distance;")
out("  double pa[2], pb[2];")
out("};")
out("inline constexpr SegmentCase kSegmentCases[] = {")
segs = [
    ((0, 0), (4, 0), (1, 1), (3, 2)),     # b above a
    ((0, 0), (4, 0), (5, 1), (7, 3)),     # end to end
    ((0, 0), (4, 4), (0, 4), (4, 0)),     # crossing
    ((-2, 1), (1, -3), (2, 2), (5, 0)),
    ((0, 0), (1, 0), (3, -1), (3, 5)),    # end to interior
]
while len(segs) < 12:
    s = [tuple(np.float32(rng.uniform(-10, 10, size=2))) for _ in range(4)]
    d0 = np.array(s[1]) - np.array(s[0])
    d1 = np.array(s[3]) - np.array(s[2])
    if abs(d0[0] * d1[1] - d0[1] * d1[0]) > 1.0:  # not near parallel: one answer
        segs.append(tuple(s))
for a0, a1, b0, b1 in segs:
    la, lb = LineString([a0, a1]), LineString([b0, b1])
    pa, pb = nearest_points(la, lb)
    out("    {{%s}, {%s}, {%s}, {%s}, %.17g, {%.17g, %.17g}, {%.17g, %.17g}}," % (
        ", ".join(c_float(f32(x)) for x in a0), ", ".join(c_float(f32(x)) for x in a1),
        ", ".join(c_float(f32(x)) for x in b0), ", ".join(c_float(f32(x)) for x in b1),
        la.distance(lb), pa.x, pa.y, pb.x, pb.y))
out("};")
out("")

out("struct PolylineCase {")
out("  int32_t countA;")
out("  const float (*a)[2];")
out("  int32_t countB;")
out("  const float (*b)[2];")
out("  double distance;")
out("  double pa[2], pb[2];")
out("};")
polys = [
    ([(0, 0), (2, 3), (5, 3), (6, 0)], [(1, 6), (3, 5), (6, 7)]),
    ([(-4, -4), (-1, 0), (-3, 4)], [(2, -5), (1, 1), (4, 4), (8, 2)]),
]
for _ in range(3):
    a = [tuple(x) for x in np.float32(rng.uniform(-10, 0, size=(5, 2)))]
    b = [tuple(x) for x in np.float32(rng.uniform(1, 10, size=(6, 2)))]
    polys.append((a, b))
for i, (a, b) in enumerate(polys):
    out("inline constexpr float kPolyA%d[][2] = {%s};" % (i, ", ".join("{%s, %s}" % (c_float(f32(p[0])), c_float(f32(p[1]))) for p in a)))
    out("inline constexpr float kPolyB%d[][2] = {%s};" % (i, ", ".join("{%s, %s}" % (c_float(f32(p[0])), c_float(f32(p[1]))) for p in b)))
out("inline constexpr PolylineCase kPolylineCases[] = {")
for i, (a, b) in enumerate(polys):
    la = LineString([(f32(p[0]), f32(p[1])) for p in a])
    lb = LineString([(f32(p[0]), f32(p[1])) for p in b])
    pa, pb = nearest_points(la, lb)
    out("    {%d, kPolyA%d, %d, kPolyB%d, %.17g, {%.17g, %.17g}, {%.17g, %.17g}}," % (
        len(a), i, len(b), i, la.distance(lb), pa.x, pa.y, pb.x, pb.y))
out("};")
out("")
out("}  // namespace anchors")

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
print("wrote", OUT)
