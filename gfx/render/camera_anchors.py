#!/usr/bin/python3
"""Writes camera_anchors.h: reference view and projection matrices of named
cameras and the screen points of world points, for
named_camera_anchors_test.cpp.

Everything is computed in numpy float64 from the rules alone (not from the
engine's math): the view is a left-handed look-at (rows x, y, z of the
camera's axes, the last row minus the eye projected on them); the
projection narrows the field of view (a1 = atan(aspect tan(fov 0.9666 / 2)),
a2 = atan(2.4 / aspect tan a1)), builds a left-handed perspective of
vertical angle 2 a2 and aspect 1 / aspect, and exchanges m00 and m11; a far
clip equal to the near one becomes near + 1. Points go through view x
projection (row vectors) to (hw x / w + hw, hh - hh y / w, z) with hw, hh
half the render size, and come back through the inverse of the product.

Run once by hand (Debian: python3-numpy); the tests read the embedded tables.

  /usr/bin/python3 gfx/render/camera_anchors.py
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "camera_anchors.h")

rng = np.random.default_rng(20261216)
lines = []
out = lines.append


def f32(x):
    return float(np.float32(x))


def c_float(x):
    text = "%.9g" % f32(x)
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def look_at_lh(eye, at, up):
    z = at - eye
    z = z / np.linalg.norm(z)
    x = np.cross(up, z)
    x = x / np.linalg.norm(x)
    y = np.cross(z, x)
    m = np.identity(4)
    m[0:3, 0] = x
    m[0:3, 1] = y
    m[0:3, 2] = z
    m[3, 0:3] = [-x.dot(eye), -y.dot(eye), -z.dot(eye)]
    return m


def projection(fov, near, far, width, height):
    if far == near:
        far = near + 1.0
    aspect = width / height
    a1 = np.arctan(aspect * np.tan(fov * 0.9666 * 0.5))
    a2 = np.arctan((2.4 / aspect) * np.tan(a1))
    y_scale = 1.0 / np.tan(a2)  # cot of half the vertical angle
    x_scale = y_scale / (1.0 / aspect)
    q = far / (far - near)
    m = np.zeros((4, 4))
    m[0, 0] = x_scale
    m[1, 1] = y_scale
    m[2, 2] = q
    m[2, 3] = 1.0
    m[3, 2] = -q * near
    m[0, 0], m[1, 1] = m[1, 1], m[0, 0]
    return m


def screen(both, point, width, height):
    p = np.append(point, 1.0) @ both
    hw, hh = width / 2.0, height / 2.0
    return np.array([hw * p[0] / p[3] + hw, hh - hh * p[1] / p[3], p[2]]), p[2] / p[3]


def unproject(both, sx, sy, z, width, height):
    hw, hh = width / 2.0, height / 2.0
    ndc = np.array([(sx - hw) / hw, -(sy - hh) / hh, z, 1.0])
    p = ndc @ np.linalg.inv(both)
    return p[0:3] / p[3]


def matrix(m):
    return "{" + ", ".join(c_float(v) for v in m.reshape(16)) + "}"


def vec(v):
    return "{" + ", ".join(c_float(x) for x in v) + "}"


# Cases: hand-picked views (level, from above, from below and behind, a far
# clip equal to the near one, narrow and wide angles, several render sizes)
# and random ones.
cases = [
    ((0, 10, -20), (0, 0, 0), 1.0471976, 1.0, 1000.0, 1280, 720),
    ((0, 0, -10), (0, 0, 0), 0.7853982, 1.0, 10000.0, 1280, 720),
    ((300, 800, 450), (20, 90, -35), 0.7853982, 10.0, 100000.0, 1920, 1080),
    ((-50, -20, 400), (0, 30, 0), 0.35, 5.0, 5.0, 800, 600),
    ((1, 2, 3), (4, -5, 6), 1.9, 0.5, 50.0, 1024, 768),
    ((0, 0, 0), (0, 0, 10), 1.0, 10.0, 1000.0, 640, 480),
]
for _ in range(10):
    eye = rng.uniform(-2000, 2000, 3).round(2)
    look = eye + rng.uniform(-800, 800, 3).round(2)
    fov = float(rng.uniform(0.3, 1.6))
    near = float(rng.choice([1.0, 5.0, 10.0]))
    far = float(rng.choice([1000.0, 10000.0, 100000.0]))
    size = [(1280, 720), (1920, 1080), (800, 600), (1600, 900)][int(rng.integers(0, 4))]
    cases.append((tuple(eye), tuple(look), fov, near, far, size[0], size[1]))

out("// Written by camera_anchors.py; do not edit.")
out("#pragma once")
out("")
out("namespace camera_anchors {")
out("")
out("// A camera (eye, look point, field of view, clips, render size) with its")
out("// view and projection matrices (row-major, row vectors) and three world")
out("// points: their screen points (x, y, undivided z) and the depth after")
out("// the division (unprojecting the screen point at that depth gives the")
out("// world point back).")
out("struct CameraPoint {")
out("  float world[3];")
out("  float screen[3];")
out("  float depth;")
out("};")
out("struct CameraCase {")
out("  float eye[3], look[3];")
out("  float fov, nearZ, farZ;")
out("  float width, height;")
out("  float view[16];")
out("  float projection[16];")
out("  CameraPoint points[3];")
out("};")
out("inline constexpr CameraCase kCameraCases[] = {")
for eye, look, fov, near, far, width, height in cases:
    # The inputs as the engine receives them: float32.
    e = np.array([f32(v) for v in eye])
    l = np.array([f32(v) for v in look])
    fov, near, far = f32(fov), f32(near), f32(far)
    view = look_at_lh(e, l, np.array([0.0, 1.0, 0.0]))
    proj = projection(fov, near, far, float(width), float(height))
    both = view @ proj
    forward = (l - e) / np.linalg.norm(l - e)
    points = []
    for _ in range(3):
        # In front of the camera, within its clips.
        reach = far if far > near else near + 1.0
        span = min(reach - near, 2000.0)
        dist = rng.uniform(near + 0.1 * span, near + 0.9 * span)
        side = rng.uniform(-0.3, 0.3, 3) * dist
        w = np.array([f32(v) for v in e + forward * dist + side])
        s, depth = screen(both, w, width, height)
        back = unproject(both, s[0], s[1], depth, width, height)
        assert np.allclose(back, w, atol=1e-6 * max(1.0, np.abs(w).max()))
        points.append((w, s, depth))
    out("    {%s, %s, %s, %s, %s, %s, %s," % (vec(e), vec(l), c_float(fov), c_float(near), c_float(far),
                                            c_float(width), c_float(height)))
    out("     %s," % matrix(view))
    out("     %s," % matrix(proj))
    out("     {%s}}," % ", ".join("{%s, %s, %s}" % (vec(w), vec(s), c_float(d)) for w, s, d in points))
out("};")
out("")
out("}  // namespace camera_anchors")

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
