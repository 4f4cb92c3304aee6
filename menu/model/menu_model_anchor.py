#!/usr/bin/python3
"""Writes menu_model_anchor.inc: the menu model's turn and its place on the
circle, computed with numpy in float32, the anchor of the menu model tests.

A turn step adds 0.06666667 radians for -1 and subtracts it for +1 (each
step rounded to float32, as the model keeps its angle); 0 sets the angle
back to 0. Monsters 276, 277, 364 and 365 stand at (35 sin a, 0, 35 cos a);
every other model stays at the origin. The party members' camera looks from
(116, 100, 59) at (-411, 151, 1191); its distance and the direction it
looks in are anchored too.

Run from this folder with the system Python (numpy installed):
/usr/bin/python3 menu_model_anchor.py > menu_model_anchor.inc
"""
import numpy as np

f32 = np.float32
STEP = f32(0.06666667)
RADIUS = f32(35)
CIRCLE = {276, 277, 364, 365}

# (model id, the turn steps in order)
TURNS = [
    (276, [1] * 15),
    (277, [-1] * 15),
    (364, [-1] * 40),
    (365, [1, 1, -1, 1, 0, -1, -1]),
    (275, [1] * 15),
    (2, [-1] * 7),
    (433, [1] * 100),
]


def turn(steps):
    a = f32(0)
    for s in steps:
        if s == 0:
            a = f32(0)
        elif s > 0:
            a = f32(a - STEP)
        else:
            a = f32(a + STEP)
    return a


def lit(v):
    text = repr(float(f32(v)))
    return text + "f"


print("// Made by menu_model_anchor.py with numpy; do not edit.")
print("constexpr MenuTurnCase kMenuTurnCases[] = {")
for model, steps in TURNS:
    a = turn(steps)
    if model in CIRCLE:
        x = RADIUS * np.sin(a, dtype=f32)
        z = RADIUS * np.cos(a, dtype=f32)
    else:
        x = z = f32(0)
    seq = ", ".join(str(s) for s in steps)
    print("    {%d, %d, {%s}, %s, %s, %s}," % (model, len(steps), seq, lit(a), lit(x), lit(z)))
print("};")
eye = np.array([116, 100, 59], dtype=f32)
focus = np.array([-411, 151, 1191], dtype=f32)
d = (focus - eye).astype(f32)
length = np.sqrt(np.sum(d * d, dtype=f32), dtype=f32)
unit = (d / length).astype(f32)
print("constexpr float kMenuCameraDistance = %s;" % lit(length))
print("constexpr float kMenuCameraDirection[3] = {%s};" % ", ".join(lit(v) for v in unit))
