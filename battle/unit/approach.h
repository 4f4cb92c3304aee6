// The shortest distance between two units' footprints: the rectangles of
// their bounds (x and z) placed in the world by their instance matrices.
#pragma once
#include "engine/math.h"

namespace BTL {

// 0, with the two matrices' translations as the points, when a corner of
// either footprint lies inside the other; otherwise the distance between
// the two corner polylines nearest each other and the closest point on
// each (x, z). Corners keep the height their matrices give them.
float ComputeApproach(Vec2* ownPoint, Vec2* otherPoint, const Vec2& ownMin, const Vec2& ownMax, const Matrix4& own,
                      const Vec2& otherMin, const Vec2& otherMax, const Matrix4& other);

}  // namespace BTL
