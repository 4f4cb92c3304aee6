// Placement products, aiming angles and camera-facing alignments against
// the numpy tables of effect_anchors.py (row-vector matrices).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "battle/present/effect_anchors.h"
#include "battle/present/effect_place.h"

namespace {

// Copies sixteen floats bit for bit, so the tables must be laid out like Matrix4, with element
// [i][j] at i * 4 + j.
Matrix4 M(const float (&m)[16]) {
  Matrix4 out;
  std::memcpy(&out, m, sizeof out);
  return out;
}

void ExpectNear(const Matrix4& got, const float (&want)[16], float tolerance, int caseNo) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const float w = want[i * 4 + j];
      // The tolerance grows with the expected value: at 2e-3, an expected 100 may be off by 0.202,
      // and an expected 0 by 0.002.
      EXPECT_NEAR(got.m[i][j], w, tolerance * (1.0f + std::fabs(w)))
          << "case " << caseNo << " [" << i << "][" << j << "]";
    }
}

TEST(EffectAnchors, PlacementProductsMatchNumpy) {
  int n = 0;
  for (const auto& c : effect_anchors::kPlacementCases) {
    BTL::EffectPlaceContext ctx;
    ctx.owner = {true, {c.owner[0], c.owner[1], c.owner[2]}, {0.0f, c.ownerHeading, 0.0f}};
    ctx.target = {true, {c.target[0], c.target[1], c.target[2]}, {0.0f, c.targetHeading, 0.0f}};
    std::vector<BTL::EffectGenerateCommand> commands;
    for (int32_t i = 0; i < c.count; ++i)
      commands.push_back({c.commands[i].op, c.commands[i].a, c.commands[i].b, c.commands[i].c});
    Matrix4 w;
    MtxIdentity(&w);
    BTL::ApplyGenerateCommands(&w, commands, ctx, false, nullptr);
    const Matrix4 m = M(c.m);
    // Cases without a matrix of their own pass null, so both forms of the placement product are
    // covered.
    ExpectNear(BTL::EffectPlacementMatrix(w, c.hasM ? &m : nullptr), c.world, 2e-3f, n++);
  }
}

TEST(EffectAnchors, AimingAnglesMatchNumpy) {
  for (const auto& c : effect_anchors::kAimCases) {
    BTL::EffectPlaceContext ctx;
    ctx.owner = {true, {c.owner[0], c.owner[1], c.owner[2]}, {}};
    ctx.target = {true, {c.target[0], c.target[1], c.target[2]}, {}};
    float yaw = 0.0f, pitch = 0.0f;
    BTL::EffectAimAngles(ctx, true, &yaw, &pitch);
    EXPECT_NEAR(yaw, c.yaw, 1e-4f) << c.target[0] << " " << c.target[2];
    EXPECT_NEAR(pitch, c.pitch, 1e-4f) << c.target[0] << " " << c.target[2];
    // pitch still holds the angle from the call above, so an exact zero shows that this call
    // writes it.
    BTL::EffectAimAngles(ctx, false, &yaw, &pitch);
    EXPECT_EQ(pitch, 0.0f);
  }
}

TEST(EffectAnchors, BillboardsMatchNumpy) {
  int n = 0;
  for (const auto& c : effect_anchors::kBillboardCases) {
    BTL::EffectPlaceContext ctx;
    ctx.hasView = true;
    ctx.view = M(c.view);
    for (int type = 0; type < 5; ++type) {
      // AlignToCamera edits the matrix in place, so each type starts from a fresh copy.
      Matrix4 w = M(c.w);
      BTL::AlignToCamera(&w, type, ctx);
      // The case number joins both indices: case 2 with type 3 is reported as 23.
      ExpectNear(w, c.aligned[type], 1e-4f, n * 10 + type);
    }
    ++n;
    // Without a view camera nothing changes.
    Matrix4 w = M(c.w);
    BTL::AlignToCamera(&w, 4, BTL::EffectPlaceContext{});
    // Comparing bytes rather than using a tolerance also catches a rounding change or a flipped
    // sign of zero.
    EXPECT_EQ(std::memcmp(&w, c.w, sizeof w), 0);
  }
}

}  // namespace
