// The placement matrix: rotation about y, x, z, then scale, then translation.
#include "field/object/rot_trans_matrix.h"

#include <gtest/gtest.h>

#include "engine/math.h"

namespace {

// Checks the builder against the same product composed step by step with the engine's matrix
// calls, comparing all sixteen elements, and then with parts left out.
void ExpectNear(const Matrix4& a, const Matrix4& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-6f) << r << "," << c;
}

TEST(RotTransMatrix, PartsApplyInOrder) {
  // Three different angles and three unequal scales make the product depend on the order of its
  // factors, so a swapped pair shows up as a mismatch.
  const Vec3 rotation{0.3f, 1.1f, -0.7f}, scale{2.0f, 3.0f, 4.0f}, position{5.0f, 6.0f, 7.0f};
  Matrix4 expected, part, got;
  MtxRotationY(&expected, rotation.y);
  MtxMultiply(&expected, &expected, MtxRotationX(&part, rotation.x));
  MtxMultiply(&expected, &expected, MtxRotationZ(&part, rotation.z));
  MtxMultiply(&expected, &expected, MtxScaling(&part, 2.0f, 3.0f, 4.0f));
  MtxMultiply(&expected, &expected, MtxTranslation(&part, 5.0f, 6.0f, 7.0f));
  EXPECT_EQ(BuildRotTransMatrix(&got, &position, &rotation, &scale), &got);
  ExpectNear(got, expected);
  // Each part only when given; none gives the identity.
  BuildRotTransMatrix(&got, &position, nullptr, nullptr);
  // expected is only storage from here on: each call overwrites it and returns its address, which
  // is dereferenced in place.
  ExpectNear(got, *MtxTranslation(&expected, 5.0f, 6.0f, 7.0f));
  BuildRotTransMatrix(&got, nullptr, nullptr, &scale);
  ExpectNear(got, *MtxScaling(&expected, 2.0f, 3.0f, 4.0f));
  BuildRotTransMatrix(&got, nullptr, nullptr, nullptr);
  ExpectNear(got, *MtxIdentity(&expected));
}

}  // namespace
