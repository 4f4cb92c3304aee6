// Where a unit's bones are in the world: a bone's matrix times the unit's
// instance matrix.
#pragma once
#include <cstdint>

#include "engine/math.h"

class Skeleton;

namespace BTL {

// The root bone's id.
constexpr uint32_t kRootBoneId = 4096;

// The world matrix of a bone by index; the instance matrix alone for an
// index the skeleton lacks (or without a skeleton).
Matrix4 BoneWorldAt(const Skeleton* skeleton, int bone, const Matrix4& world);
// The same for a bone found by its id.
Matrix4 BoneWorld(const Skeleton* skeleton, uint32_t id, const Matrix4& world);
// The translation row of a matrix.
inline Vec3 MatrixOrigin(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

}  // namespace BTL
