#!/usr/bin/python3
"""Writes talk_anchors.h: reference choices for talk_targets_test.cpp.

Random players (position, heading, radius) and two to four requested
targets around them (positions and radii); numpy (float64) works out each
target's distance (norm of the offset less both radii) and angle
(|arctan2(dx, dz) - heading|, not wrapped) and walks them in order as the
conversation task does: a target more than 3.0 beyond the best distance, or
turned farther from the heading than the best, is passed over; otherwise it
becomes the best (a later one wins a tie). A case whose choice turns on a
comparison within 0.01 is drawn again.

Run once by hand (Debian: python3-numpy); the test reads the embedded table.

  /usr/bin/python3 field/event/anchors/make_talk_anchors.py
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "talk_anchors.h")
rng = np.random.default_rng(20261219)


def choose(player, heading, pr, targets):
    best, best_d, best_a, margin = -1, 3.4028235e38, 2 * np.pi, np.inf
    for i, (t, tr) in enumerate(targets):
        d = np.linalg.norm(t - player) - pr - tr
        a = abs(np.arctan2(t[0] - player[0], t[2] - player[2]) - heading)
        if best >= 0:
            margin = min(margin, abs(d - (best_d + 3.0)), abs(a - best_a))
        if d > best_d + 3.0 or a > best_a:
            continue
        best, best_d, best_a = i, d, a
    return best, margin


cases = []
while len(cases) < 24:
    player = np.array([rng.uniform(-500, 500), rng.uniform(-20, 20), rng.uniform(-500, 500)])
    heading = rng.uniform(-np.pi, np.pi)
    pr = rng.uniform(5, 30)
    n = int(rng.integers(2, 5))
    targets = []
    for _ in range(n):
        r = rng.uniform(20, 90)
        ang = heading + rng.uniform(-1.5, 1.5)
        t = player + np.array([r * np.sin(ang), rng.uniform(-10, 10), r * np.cos(ang)])
        targets.append((t, rng.uniform(5, 30)))
    best, margin = choose(player, heading, pr, targets)
    if margin < 0.01:
        continue
    cases.append((player, heading, pr, targets, best))

f32 = lambda x: "%.9gf" % np.float32(x)
lines = [
    "// Written by make_talk_anchors.py; do not edit.",
    "#pragma once",
    "#include <cstdint>",
    "",
    "namespace field_event_anchors {",
    "",
    "// A player and its requested targets (position and radius), and the",
    "// index of the target numpy chooses.",
    "struct TalkCase {",
    "  float player[3];",
    "  float heading, radius;",
    "  int32_t count;",
    "  float targets[4][4];  // x, y, z, radius",
    "  int32_t chosen;",
    "};",
    "inline constexpr TalkCase kTalkCases[] = {",
]
for player, heading, pr, targets, best in cases:
    ts = ", ".join("{%s, %s, %s, %s}" % (f32(t[0]), f32(t[1]), f32(t[2]), f32(r)) for t, r in targets)
    lines.append("    {{%s, %s, %s}, %s, %s, %d, {%s}, %d}," %
                 (f32(player[0]), f32(player[1]), f32(player[2]), f32(heading), f32(pr), len(targets), ts, best))
lines += ["};", "", "}  // namespace field_event_anchors", ""]
with open(OUT, "w") as out:
    out.write("\n".join(lines))
