#!/usr/bin/python3
"""Prints the anchors embedded in the sky, weather and lens-flare tests, in
double precision with Python's math and math.fmod: the dome profile and its
arc parameters, the sky clock over chosen steps, the weather's first spawn
from the 15-bit generator seeded with 1 and one simulation step, and a lens
flare's placement."""
import math

# Dome profile: q = 0.04, 8 steps.
q, N = 200.0 / 5000.0, 8
pts = [(math.sin(i * math.pi / 2 / N), math.cos(i * math.pi / 2 / N) * (1 - q) + q) for i in range(N + 1)]
pts += [(math.cos(j * math.pi / 2 / N), -q - math.sin(j * math.pi / 2 / N) * (1 - q)) for j in range(N + 1)]
arc = [0.0]
for a, b in zip(pts, pts[1:]):
    arc.append(arc[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
print("// dome arc parameters")
print(", ".join("%.7gf" % (x / arc[-1]) for x in arc))

# Sky clock: value after each step, scroll = fmod(scroll + dt / period, 1 / repeat).
def scroll(period, repeat, steps):
    v, out = 0.0, []
    for dt in steps:
        v += dt / period
        if repeat != 0:
            v = math.fmod(v, 1 / repeat)
        out.append(v)
    return out

def turn(period, steps):
    v, out = 0.0, []
    for dt in steps:
        v = math.fmod(v + dt * 2 * math.pi / period, 2 * math.pi)
        out.append(v)
    return out

steps = [0.75, 1.5, 2.25, 0.4]
print("// scroll period 10 repeat 4; period 10 repeat 0; period -4 repeat 1; period 2 repeat 0; turn period 3; turn period -5")
for seq in (scroll(10, 4, steps), scroll(10, 0, steps), scroll(-4, 1, steps), scroll(2, 0, steps), turn(3, steps), turn(-5, steps)):
    print("{" + ", ".join("%.7gf" % x for x in seq) + "},")

# The 15-bit generator seeded with 1.
state = 1
def rand():
    global state
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return (state >> 16) & 0x7FFF

# A dead particle's spawn: seed, age, x, y, z, rotation; then y += lifetime x age x wind.y / cellH, wrapped.
lifetime, wind_y, cell_h, rot_range = 2.0, -100.0, 500.0, 1.0
wrap = lambda v: math.fmod(math.fmod(v, 1) + 1, 1)
vals = [rand() / 32767 for _ in range(6)]
seed, age, x, y, z, r = vals
rot = r * rot_range - rot_range / 2
y = wrap(y + lifetime * age * wind_y / cell_h)
print("// first spawn: seed, age, x, y, z, rotation")
print(", ".join("%.7gf" % v for v in (seed, age, x, y, z, rot)))

# One live step of that particle: dt 0.5, W 1000, H 1000, cells 2 x 2, camera still, sway 10, freq 10.
dt, W, cells, amp, fx, fz, spin = 0.5, 1000.0, 2, 10.0, 10, 10, 0.0
cell_w = W / cells
age2 = age + dt / lifetime
if age2 < 1:
    y2 = y + wind_y * dt / cell_h
    phase = (y2 + seed) * math.pi
    sway = dt * amp * 60
    z2 = wrap(z + math.cos(fz * 2 * phase) * sway / cell_w)
    x2 = wrap(x + math.cos(fx * 2 * phase) * sway / cell_w)
    y2 = wrap(y2)
    rot2 = math.fmod(rot + dt * spin + 20 * math.pi, 2 * math.pi)
    print("// after one step: age, x, y, z, rotation")
    print(", ".join("%.7gf" % v for v in (age2, x2, y2, z2, rot2)))

# Lens flare: camera at the origin looking down +z (identity view), a
# perspective projection (fov 60 degrees, aspect 16:9, near 1, far 1000),
# display 1280 x 720; the sun at azimuth 80, elevation 10 degrees, distance
# 1000, size 100; edge powers 1 and 2.
fov, aspect, zn, zf = math.pi / 3, 16 / 9, 1.0, 1000.0
ys = 1 / math.tan(fov / 2)
xs = ys / aspect
az, el, dist, size = math.radians(80), math.radians(10), 1000.0, 100.0
P = (math.cos(el) * math.cos(az) * dist, math.sin(el) * dist, math.cos(el) * math.sin(az) * dist)
sx, sy = P[0] * xs / P[2], P[1] * ys / P[2]
u, v = sx * 0.5 + 0.5, 0.5 - sy * 0.5
W, H = 1280.0, 720.0
px, py = u * W, v * H
R = H * size * ys * 0.5 / P[2]
fade = (1 - abs(py / (H / 2) - 1)) ** 2 * (1 - abs(px / (W / 2) - 1)) ** 1
print("// flare: u, v, px, py, diameter, fade")
print(", ".join("%.7gf" % t for t in (u, v, px, py, R, fade)))
