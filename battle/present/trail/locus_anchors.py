#!/usr/bin/python3
"""Writes locus_anchors.h: reference ribbons for locus_test.cpp.
A trail's bone moves through the positions of each case, one per frame;
its ribbon's curve (newest sample first) is scipy's CubicSpline with
natural ends over the normalised chord lengths, sampled at k / S. Run once
by hand (Debian: python3-scipy, python3-numpy); the test reads the
embedded tables.

  /usr/bin/python3 battle/present/trail/locus_anchors.py
"""
import os

import numpy as np
from scipy.interpolate import CubicSpline

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "locus_anchors.h")


def c_float(x):
    text = "%.9g" % float(np.float32(x))
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def vec(v):
    return "{" + ", ".join(c_float(x) for x in v) + "}"


rng = np.random.default_rng(20261216)
cases = [
    (np.float32([[0, 0, 0], [4, 1, 0], [9, 3, 1], [15, 2, 3], [20, -1, 4], [24, -3, 2]]), 8),
    (np.float32(rng.uniform(-50, 50, size=(32, 3))), 32),
    (np.float32([[0, 0, 0], [1, 0, 0], [2, 0, 0]]), 5),
]
lines = ["// Written by locus_anchors.py; do not edit.", "#pragma once", "#include <cstdint>", "",
         "namespace locus_anchors {", "",
         "struct RibbonCase {", "  int32_t frames;", "  const float (*positions)[3];  // oldest first",
         "  int32_t subdivisions;", "  const float (*curve)[3];  // newest end first", "};"]
for i, (p, s) in enumerate(cases):
    newest = p[::-1].astype(np.float64)
    seg = np.linalg.norm(np.diff(newest, axis=0), axis=1)
    t = np.concatenate([[0.0], np.cumsum(seg)])
    t /= t[-1]
    curve = CubicSpline(t, newest, bc_type="natural")(np.arange(s) / s)
    lines.append("inline constexpr float kPositions%d[][3] = {%s};" % (i, ", ".join(vec(x) for x in p)))
    lines.append("inline constexpr float kCurve%d[][3] = {%s};" % (i, ", ".join(vec(x) for x in curve)))
lines.append("inline constexpr RibbonCase kRibbonCases[] = {")
for i, (p, s) in enumerate(cases):
    lines.append("    {%d, kPositions%d, %d, kCurve%d}," % (len(p), i, s, i))
lines += ["};", "", "}  // namespace locus_anchors", ""]
with open(OUT, "w") as f:
    f.write("\n".join(lines))
