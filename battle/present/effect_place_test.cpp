// Placement commands: list order, units on the ground, missing units and
// unknown ops skipped, aiming angles, the five billboards and the lift.
#include "battle/present/effect_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using BTL::EffectGenerateCommand;
using BTL::EffectPlaceContext;

Matrix4 Identity() {
  Matrix4 m;
  MtxIdentity(&m);
  return m;
}

Vec3 Apply(const Matrix4& w, Vec3 p) {
  Vec3 out;
  Vec3TransformCoord(&out, &p, &w);
  return out;
}

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

Matrix4 Place(const std::vector<EffectGenerateCommand>& cmds, const EffectPlaceContext& ctx) {
  Matrix4 w = Identity();
  float user = 0.0f;
  BTL::ApplyGenerateCommands(&w, cmds, ctx, false, &user);
  return w;
}

TEST(EffectPlacement, CommandsApplyInListOrderOnTheRight) {
  EffectPlaceContext ctx;
  const Matrix4 a = Place({{3, 0, 10, 0}, {1, 2, 2, 2}}, ctx);
  const Matrix4 b = Place({{1, 2, 2, 2}, {3, 0, 10, 0}}, ctx);
  // Row vectors: translate then scale moves the origin to (0, 20, 0).
  ExpectNear(Apply(a, {0, 0, 0}), {0, 20, 0}, "translate, scale");
  ExpectNear(Apply(b, {0, 0, 0}), {0, 10, 0}, "scale, translate");
  // Op 0 sets the user factor and no matrix; groups skip it.
  Matrix4 w = Identity();
  float user = 0.0f;
  BTL::ApplyGenerateCommands(&w, {{0, 0.5f, 0, 0}}, ctx, false, &user);
  EXPECT_EQ(user, 0.5f);
  user = 0.0f;
  BTL::ApplyGenerateCommands(&w, {{0, 0.5f, 0, 0}}, ctx, true, &user);
  EXPECT_EQ(user, 0.0f);
}

TEST(EffectPlacement, UnitOpsAndSkippedCommands) {
  EffectPlaceContext ctx;
  ctx.owner = {true, {5, 7, 9}, {0, 0, 0}};
  ctx.target = {true, {-1, 2, 3}, {0, 0, 0}};
  struct Case {
    uint32_t op;
    Vec3 origin;
  };
  for (const Case& c : {Case{14, {5, 7, 9}}, Case{15, {5, 0, 9}}, Case{16, {-1, 2, 3}}, Case{17, {-1, 0, 3}},
                        Case{18, {0, 0, 0}}, Case{0xFFFFFFFFu, {0, 0, 0}}}) {
    ExpectNear(Apply(Place({{c.op, 1, 2, 3}}, ctx), {0, 0, 0}), c.origin, "unit op");
  }
  // Missing units leave W as it was.
  EffectPlaceContext none;
  for (uint32_t op : {4u, 5u, 6u, 7u, 14u, 15u, 16u, 17u, 8u, 9u}) {
    const Matrix4 w = Place({{3, 1, 2, 3}, {op, 0, 0, 0}}, none);
    ExpectNear(Apply(w, {1, 0, 0}), {2, 2, 3}, "skipped");
  }
  // Op 5: heading pi/2 gives no turn (the heading's quarter turn is taken off).
  ctx.owner.rotation = {0, kHalfPi, 0};
  ExpectNear(Apply(Place({{5, 0, 0, 0}}, ctx), {1, 0, 0}), {1, 0, 0}, "heading");
}

TEST(EffectPlacement, AimAngles) {
  struct Case {
    Vec3 target;
    float yaw;
  };
  for (const Case& c : {Case{{-10, 0, 0}, kPi}, Case{{0, 0, 10}, kTwoPi - kHalfPi}, Case{{10, 5, 0}, 0.0f},
                        Case{{0, 0, -10}, kHalfPi}}) {
    EffectPlaceContext ctx;
    ctx.owner = {true, {0, 0, 0}, {}};
    ctx.target = {true, c.target, {}};
    float yaw = -1, pitch = -1;
    BTL::EffectAimAngles(ctx, false, &yaw, &pitch);
    EXPECT_NEAR(yaw, c.yaw, 1e-5) << c.target.x << "," << c.target.z;
    EXPECT_EQ(pitch, 0.0f);
  }
  // With pitch: a target 45 degrees up ahead.
  EffectPlaceContext ctx;
  ctx.owner = {true, {1, 1, 1}, {}};
  ctx.target = {true, {11, 11, 1}, {}};
  float yaw = 0, pitch = 0;
  BTL::EffectAimAngles(ctx, true, &yaw, &pitch);
  EXPECT_NEAR(yaw, 0.0f, 1e-5);
  EXPECT_NEAR(pitch, kPi / 4, 1e-3);
  // The level aim turns +X towards the target.
  ctx.target = {true, {1, 1, 11}, {}};
  const Matrix4 w = Place({{11, 0, 0, 0}}, ctx);
  ExpectNear(Apply(w, {1, 0, 0}), {0, 0, 1}, "aim");
}

TEST(EffectPlacement, BillboardsFaceTheCamera) {
  EffectPlaceContext ctx;
  ctx.hasView = true;
  Matrix4 yaw, pitch;
  MtxRotationY(&yaw, 0.7f);
  MtxRotationX(&pitch, 0.3f);
  MtxMultiply(&ctx.view, &yaw, &pitch);
  Matrix4 start;
  MtxScaling(&start, 2, 2, 2);
  start.m[3][0] = 4;
  start.m[3][1] = 5;
  start.m[3][2] = 6;
  struct Case {
    int32_t type;
    int fixedRow;  // the row the billboard keeps on its axis (-1: none)
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, -1}, Case{4, -1}}) {
    Matrix4 w = start;
    BTL::AlignToCamera(&w, c.type, ctx);
    EXPECT_FLOAT_EQ(w.m[3][0], 4) << c.type;
    EXPECT_FLOAT_EQ(w.m[3][2], 6) << c.type;
    // Type 0 keeps the third element of its first row as the camera gives it.
    if (c.fixedRow >= 0) {
      for (int j = 0; j < (c.type == 0 ? 2 : 3); ++j)
        EXPECT_NEAR(w.m[c.fixedRow][j], j == c.fixedRow ? 2.0f : 0.0f, 1e-5) << c.type;
    }
    // The rows stay at right angles.
    for (int i = c.type == 0 ? 1 : 0; i < 3; ++i)
      for (int k = i + 1; k < 3; ++k) {
        const float dot = w.m[i][0] * w.m[k][0] + w.m[i][1] * w.m[k][1] + w.m[i][2] * w.m[k][2];
        EXPECT_NEAR(dot, 0.0f, 1e-4) << c.type;
      }
    if (c.type == 4) {
      // Fully facing: W's rotation times the view is the scale alone.
      Matrix4 wv;
      MtxMultiply(&wv, &w, &ctx.view);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(wv.m[i][j], i == j ? 2.0f : 0.0f, 1e-4);
    }
  }
  // Without a view nothing changes.
  EffectPlaceContext noView;
  Matrix4 w = start;
  BTL::AlignToCamera(&w, 4, noView);
  EXPECT_EQ(std::memcmp(&w, &start, sizeof w), 0);
}

TEST(EffectPlacement, EveryEffectStandsThreeAboveItsPoint) {
  Matrix4 cmds;
  MtxTranslation(&cmds, 1, 2, 3);
  Matrix4 m;
  MtxRotationY(&m, kHalfPi);
  ExpectNear(Apply(BTL::EffectPlacementMatrix(cmds, nullptr), {0, 0, 0}), {1, 5, 3}, "no matrix");
  const Vec3 p = Apply(BTL::EffectPlacementMatrix(cmds, &m), {0, 0, 0});
  EXPECT_NEAR(p.y, 5.0f, 1e-5);  // the lift comes after M, upwards in the world
}

}  // namespace
