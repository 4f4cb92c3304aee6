#!/usr/bin/python3
"""Writes npc_anchors.h: reference results for npc_anchors_test.cpp.

Areas: random circles and wedges (shapely polygons of 1024 arc segments;
points mostly towards the facing, kept at least 1 unit or 1 % of the radius from the outline, heights
within or beyond the tolerance of 20), and random convex polygons of integer
corners (shapely's convex hull turned clockwise in x-z), tested at random
points, at their corners and at the middles of their edges with shapely's
`covers` (the outline counts as inside).

Steering: random vehicles, targets, agents, two-point paths, weights,
behaviours, summing methods and options, summed twice in a row (the force
persists) by a float64 numpy model of the behaviours; a case whose result
turns on a comparison within 0.01 of its threshold is drawn again.

Run once by hand (Debian: python3-numpy, python3-shapely); the test reads
the embedded tables.

  /usr/bin/python3 field/npc/anchors/make_npc_anchors.py
"""
import math
import os

import numpy as np
from shapely.geometry import Point, Polygon
from shapely.geometry.polygon import orient

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "npc_anchors.h")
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


def vec(v):
    return "{" + ", ".join(c_float(x) for x in v) + "}"


# ---- sectors -------------------------------------------------------------------


def sector_shape(cx, cz, radius, angle, facing):
    if angle <= 0:
        return Point(cx, cz).buffer(radius, resolution=256)
    pts = [(cx, cz)]
    for i in range(1025):
        a = facing - angle / 2 + angle * i / 1024
        pts.append((cx + radius * math.sin(a), cz + radius * math.cos(a)))
    return Polygon(pts)


sector_cases = []
while len(sector_cases) < 400:
    cx, cy, cz = (f32(v) for v in rng.uniform(-500, 500, 3))
    radius = f32(rng.uniform(20, 300))
    angle = 0.0 if rng.random() < 0.3 else f32(rng.uniform(0.2, 6.0))
    facing = f32(rng.uniform(-7, 7))
    shape = sector_shape(cx, cz, radius, angle, facing)
    for _ in range(8):
        # Directions mostly around the facing, so that wedges see both answers.
        spread = angle * 0.7 if angle > 0 and rng.random() < 0.6 else math.pi
        a = facing + rng.uniform(-1, 1) * spread
        d = rng.uniform(0, 1.3) * radius
        px = f32(cx + d * math.sin(a))
        pz = f32(cz + d * math.cos(a))
        py = f32(cy + rng.uniform(-30, 30))
        p = Point(px, pz)
        if shape.exterior.distance(p) < max(1.0, 0.01 * radius) or abs(abs(py - cy) - 20) < 0.1:
            continue
        inside = shape.contains(p) and abs(py - cy) <= 20
        sector_cases.append(((cx, cy, cz), radius, angle, facing, (px, py, pz), 1 if inside else 0))

# ---- convex polygons -----------------------------------------------------------

polygons = []
polygon_points = []
while len(polygons) < 60:
    n = int(rng.integers(3, 17))
    cx, cz = rng.integers(-400, 400, 2)
    raw = [(int(cx + rng.integers(-150, 151)), int(cz + rng.integers(-150, 151))) for _ in range(n)]
    hull = Polygon(raw).convex_hull
    if hull.geom_type != "Polygon" or hull.area < 100:
        continue
    hull = orient(hull, sign=-1.0)  # clockwise with x right and z up
    corners = list(hull.exterior.coords)[:-1]
    if len(corners) > 16:
        continue
    index = len(polygons)
    y = f32(rng.uniform(-50, 50))
    polygons.append([(x, y, z) for x, z in corners])
    minx, minz, maxx, maxz = hull.bounds
    for _ in range(16):
        px = f32(rng.uniform(minx - 10, maxx + 10))
        pz = f32(rng.uniform(minz - 10, maxz + 10))
        polygon_points.append((index, (px, y, pz), 1 if hull.covers(Point(px, pz)) else 0))
    for i, (x, z) in enumerate(corners):
        nx, nz = corners[(i + 1) % len(corners)]
        for qx, qz in ((x, z), ((x + nx) / 2, (z + nz) / 2)):
            assert hull.covers(Point(qx, qz))
            polygon_points.append((index, (qx, y, qz), 1))

# ---- steering ------------------------------------------------------------------


class Near(Exception):
    pass


def gt(a, b):
    """a > b, refusing a case that sits on the threshold."""
    if abs(a - b) < 0.01:
        raise Near()
    return a > b


def norm(v):
    n = np.linalg.norm(v)
    return v / n if n > 0 else np.zeros(3)


def model(c, force, index):
    pos, vel = np.array(c["pos"]), np.array(c["vel"])
    speed = np.linalg.norm(vel)
    max_speed, max_force = c["maxSpeed"], c["maxForce"]
    target = np.array(c["target"])

    def seek(p):
        return norm(p - pos) * max_speed - vel

    def flee(p):
        return norm(pos - p) * max_speed - vel

    def arrive(p):
        d = np.linalg.norm(p - pos)
        s = min(d / (c["deceleration"] * 0.3), speed)
        return (p - pos) * (s / d) - vel

    def evade():
        apos, avel = np.array(c["agentPos"]), np.array(c["agentVel"])
        to_agent = apos - pos
        if gt(np.dot(to_agent, to_agent), 10000.0):
            return np.zeros(3)
        look = np.linalg.norm(to_agent) / max_speed + np.linalg.norm(avel)
        return norm(pos - (apos + avel * look)) * max_speed - vel

    def follow(index):
        # Two points, no loop: the path stops on its last one.
        w = np.array(c["waypoints"][index])
        dist = np.linalg.norm(w - pos)
        step = speed * 0.016666668
        advanced = min(index + 1, 1) if not gt(dist - step - c["tolerance"], step) else index
        return seek(w), advanced

    def accumulate(f, add):
        remaining = max_force - np.linalg.norm(f)
        if not gt(remaining, 0.0):
            return f, False
        if gt(remaining, np.linalg.norm(add)):
            return f + add, True
        return f + norm(add) * remaining, True

    b, w = c["behaviours"], c["weights"]
    on = lambda bit: (b >> bit) & 1
    if c["method"] == 1:
        if on(6) and c["hasAgent"]:
            force = force + evade() * w[6]
        if on(0):
            force = force + seek(target) * w[0]
        if on(1):
            force = force + flee(target) * w[1]
        if on(2):
            force = force + arrive(target) * w[2]
        if on(4):
            f, index = follow(index)
            force = force + f * w[4]
        if gt(np.linalg.norm(force), max_force):
            force = norm(force) * max_force
    else:
        order = [6, 1, 0, 2, 4]
        for bit in order:
            if not on(bit) or (bit == 6 and not c["hasAgent"]):
                continue
            if bit == 4:
                f, index = follow(index)
            else:
                f = {6: evade, 1: lambda: flee(target), 0: lambda: seek(target), 2: lambda: arrive(target)}[bit]()
            force, ok = accumulate(force, f * w[bit])
            if not ok and c["options"] & 4:
                break
    force = force.copy()
    if c["options"] & 1 and speed > 0:
        if c["frames"] < 12:
            g = math.sin(c["frames"] * math.pi / 2 / 12)
            force[0] *= g
            force[2] *= g
        if gt(abs(c["angleY"] - c["angleX"]), 0.10471976):
            force[0] *= c["turnRate"]
            force[2] *= c["turnRate"]
    if c["options"] & 2 and c["damping"] > 0:
        keep = 1 - min(1.0, c["damping"])
        force[0] *= keep
        force[2] *= keep
    return force, index


def draw_steering():
    u = lambda lo, hi: f32(rng.uniform(lo, hi))
    v = lambda lo, hi: [u(lo, hi) for _ in range(3)]
    c = {
        "pos": v(-200, 200),
        "vel": v(-60, 60) if rng.random() < 0.8 else [0.0, 0.0, 0.0],
        "maxSpeed": u(50, 300),
        "maxForce": u(30, 400),
        "turnRate": u(0.1, 1.0),
        "damping": u(0, 2) if rng.random() < 0.7 else 0.0,
        "angleX": u(-3, 3),
        "angleY": u(-3, 3),
        "frames": int(rng.integers(0, 20)),
        "target": v(-300, 300),
        "hasAgent": bool(rng.random() < 0.8),
        "behaviours": int(rng.choice([1, 2, 4, 16, 64])) | int(rng.integers(0, 128)) & 0x57,
        "options": int(rng.integers(0, 8)),
        "method": int(rng.choice([1, 2])),
        "deceleration": int(rng.integers(1, 4)),
        "weights": [u(0.2, 2.0) for _ in range(7)],
        "tolerance": u(0, 3),
    }
    if rng.random() < 0.5:
        c["angleY"] = f32(c["angleX"] + rng.uniform(-0.05, 0.05))
    c["agentPos"] = [f32(p + rng.uniform(-80, 80)) for p in c["pos"]]
    c["agentVel"] = v(-40, 40)
    # The first waypoint often within a step of the vehicle, so paths advance.
    near = rng.random() < 0.5
    first = [f32(p + rng.uniform(-1.5, 1.5)) for p in c["pos"]] if near else v(-300, 300)
    c["waypoints"] = [first, v(-300, 300)]
    return c


steering_cases = []
while len(steering_cases) < 300:
    c = draw_steering()
    try:
        f1, i1 = model(c, np.zeros(3), 0)
        f2, i2 = model(c, f1, i1)
    except Near:
        continue
    c["want1"], c["index1"], c["want2"], c["index2"] = list(f1), i1, list(f2), i2
    steering_cases.append(c)

# ---- the header ----------------------------------------------------------------

out("// Written by make_npc_anchors.py; do not edit.")
out("#pragma once")
out("#include <cstdint>")
out("")
out("namespace npc_anchors {")
out("")
out("// A sector (angle 0: a circle) facing `facing`, height tolerance 20, and")
out("// whether shapely finds the point inside.")
out("struct SectorCase {")
out("  float centre[3];")
out("  float radius, angle, facing;")
out("  float point[3];")
out("  int32_t want;")
out("};")
out("inline constexpr SectorCase kSectorCases[] = {")
for centre, radius, angle, facing, point, want in sector_cases:
    out("    {%s, %s, %s, %s, %s, %d}," % (vec(centre), c_float(radius), c_float(angle), c_float(facing), vec(point), want))
out("};")
out("")
out("// Convex polygons, clockwise in x-z, all at one height.")
out("struct PolygonShape {")
out("  float points[16][3];")
out("  int32_t count;")
out("};")
out("inline constexpr PolygonShape kPolygons[] = {")
for poly in polygons:
    out("    {{%s}, %d}," % (", ".join(vec(p) for p in poly), len(poly)))
out("};")
out("struct PolygonPoint {")
out("  int32_t polygon;")
out("  float point[3];")
out("  int32_t want;")
out("};")
out("inline constexpr PolygonPoint kPolygonPoints[] = {")
for index, point, want in polygon_points:
    out("    {%d, %s, %d}," % (index, vec(point), want))
out("};")
out("")
out("// A vehicle, its steering set-up and the forces of two calls in a row")
out("// (with the path's waypoint index after each).")
out("struct SteeringCase {")
out("  float pos[3], vel[3];")
out("  float maxSpeed, maxForce, turnRate, damping, angleX, angleY;")
out("  int32_t frames;")
out("  float target[3];")
out("  bool hasAgent;")
out("  float agentPos[3], agentVel[3];")
out("  uint32_t behaviours, options;")
out("  int32_t method, deceleration;")
out("  float weights[7];")
out("  float waypoints[2][3];")
out("  float tolerance;")
out("  float want1[3];")
out("  int32_t index1;")
out("  float want2[3];")
out("  int32_t index2;")
out("};")
out("inline constexpr SteeringCase kSteeringCases[] = {")
for c in steering_cases:
    out(
        "    {%s, %s, %s, %s, %s, %s, %s, %s, %d, %s, %s, %s, %s, %du, %du, %d, %d, {%s}, {%s, %s}, %s, %s, %d, %s, %d},"
        % (
            vec(c["pos"]),
            vec(c["vel"]),
            c_float(c["maxSpeed"]),
            c_float(c["maxForce"]),
            c_float(c["turnRate"]),
            c_float(c["damping"]),
            c_float(c["angleX"]),
            c_float(c["angleY"]),
            c["frames"],
            vec(c["target"]),
            "true" if c["hasAgent"] else "false",
            vec(c["agentPos"]),
            vec(c["agentVel"]),
            c["behaviours"],
            c["options"],
            c["method"],
            c["deceleration"],
            ", ".join(c_float(x) for x in c["weights"]),
            vec(c["waypoints"][0]),
            vec(c["waypoints"][1]),
            c_float(c["tolerance"]),
            vec(c["want1"]),
            c["index1"],
            vec(c["want2"]),
            c["index2"],
        )
    )
out("};")
out("")
out("}  // namespace npc_anchors")

with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
print("wrote", OUT, len(sector_cases), "sector,", len(polygon_points), "polygon,", len(steering_cases), "steering cases")
