"""Shared by the map anchor writers: float literals and random convex areas."""
import numpy as np
from shapely.geometry import MultiPoint
from shapely.geometry.polygon import orient


def c_float(x):
    """A float32 literal for C++ that reads back to the same float."""
    text = "%.9g" % float(np.float32(x))
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def convex_area(rng, corners, min_area, max_ring, min_ring=3):
    """A random convex polygon: the hull of `corners` (a range) integer points
    in -400..399, of at least `min_area` and min_ring..max_ring corners. Returns
    shapely's counter-clockwise polygon and its ring (x, z) without the closing
    point; areas that miss are drawn again."""
    while True:
        n = int(rng.integers(*corners))
        points = [tuple(map(float, rng.integers(-400, 400, size=2))) for _ in range(n)]
        hull = MultiPoint(points).convex_hull
        if hull.geom_type != "Polygon" or hull.area < min_area:
            continue
        poly = orient(hull, sign=1.0)
        ring = list(poly.exterior.coords)[:-1]
        if min_ring <= len(ring) <= max_ring:
            return poly, ring
