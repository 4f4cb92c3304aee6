/*
 * Compares the constants, program slots, blends and vertices of the post passes with expected
 * numbers, then draws two effects and inspects the recorded draws. The functions that only compute
 * are called without a device; the drawing test makes sure one exists first. The blend numbers in
 * the effect type table are what the passes hand to the render states, and the drawing test shows
 * how those of type 2 arrive as D3D11 blend fields.
 */
#include "gfx/render/post/screen_blends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "gfx/device/front/device.h"
#include "gfx/render/features/feature_draw_test.h"
#include "gfx/device/front/render_state.h"
#include "platform/d3d11/standin.h"

namespace {

TEST(ScreenBlendsTest, DepthBlendConstantsAndQuadDepth) {
  const Matrix4 p = feature_test::TestProjection();
  const PostZBlendSetup s = ComputePostZBlend(p, 10.0f, 50.0f, true, 3.0f, 1.0f, 16.0f, false);
  EXPECT_EQ(s.slot, 10);
  EXPECT_FLOAT_EQ(s.c128[0], -0.99f);
  EXPECT_FLOAT_EQ(s.c128[1], 1.0f);
  // Ramp row 3 with offset 1 gives (2 * 3 + 1 + 0.5) / 16 = 0.46875.
  EXPECT_FLOAT_EQ(s.c128[2], 7.5f / 16.0f);
  EXPECT_FLOAT_EQ(s.c129[0], 1.0f / 40.0f);
  // Scale and offset turn a distance d into d / 40 - 0.25, which is 0 at the near distance 10 and
  // 1 at the far distance 50.
  EXPECT_FLOAT_EQ(s.c129[1], -0.25f);
  EXPECT_NEAR(s.quadDepth, -100.0f / 99.0f / 10.0f + 100.0f / 99.0f, 1e-6f);
  // Radial: the near distance along the frustum's corner ray, and the ray
  // constants.
  const PostZBlendSetup r = ComputePostZBlend(p, 10.0f, 50.0f, false, 0, 0, 0, true);
  EXPECT_EQ(r.slot, 10);
  // The corner ray is about 1.3017 times as long as its view depth, so a radial distance of 10 is
  // reached there at depth 7.682. The quad has to lie at that smaller depth, or the corners would
  // miss the start of the blend.
  const float m = 10.0f / std::sqrt(1.0f / 2.25f + 1.0f + 0.25f);
  EXPECT_NEAR(r.quadDepth, -100.0f / 99.0f / m + 100.0f / 99.0f, 1e-6f);
  EXPECT_FLOAT_EQ(r.c130[0], 2.0f / 1.5f);
  EXPECT_FLOAT_EQ(r.c130[3], -0.5f);
  // far <= near, or a near distance of 0: every pixel, at depth 0.
  struct Case {
    float nearD, farD;
  } cases[] = {{10, 10}, {20, 10}, {0, 10}};
  for (const Case& c : cases) EXPECT_EQ(ComputePostZBlend(p, c.nearD, c.farD, false, 0, 0, 0, false).quadDepth, 0.0f);
  EXPECT_EQ(ComputePostZBlend(p, 1, 2, true, 0, 0, 4, true).slot, 12);
  EXPECT_EQ(ComputePostZBlend(p, 1, 2, false, 0, 0, 0, false).slot, 9);
}

TEST(ScreenBlendsTest, PostEffectTypesPickProgramAndBlend) {
  struct Case {
    int32_t type;
    int slot;
    uint32_t src, op, dest;
  } cases[] = {{0, 13, 5, 1, 6}, {1, 13, 5, 1, 2}, {2, 13, 5, 3, 2}, {3, 14, 9, 1, 6},
               {4, 15, 5, 1, 6}, {8, 19, 5, 1, 6}, {9, 13, 5, 1, 6}, {-1, 13, 5, 1, 6}};
  // Types 9 and -1 are outside the table and must fall back to the slot and blend of type 0.
  for (const Case& c : cases) {
    const PostEffectBlend b = PostEffectBlendOf(c.type);
    EXPECT_EQ(b.slot, c.slot) << c.type;
    EXPECT_EQ(b.src, c.src) << c.type;
    EXPECT_EQ(b.op, c.op) << c.type;
    EXPECT_EQ(b.dest, c.dest) << c.type;
  }
}

TEST(ScreenBlendsTest, ASubtractingEffectDrawsOneQuadWithItsBlend) {
  if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  ASSERT_NE(GfxGetDevice(), nullptr);
  ID3D11DeviceContext* ctx = GfxGetDevice()->context;
  platform::d3d11::SetDrawRecording(ctx, true);
  // Drops whatever was recorded before, so the count below covers this effect alone.
  platform::d3d11::ClearDraws(ctx);
  RenderPostEffectQuad(nullptr, 2, 1, 0, 0, 0.5f, nullptr);
  const auto& draws = platform::d3d11::Draws(ctx);
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_TRUE(draws[0].hasBlend);
  EXPECT_TRUE(draws[0].blend.RenderTarget[0].BlendEnable);
  // Type 2 yields screen - source * alpha: screen 0.5, source 0.8 and alpha 0.5 leave 0.1.
  EXPECT_EQ(draws[0].blend.RenderTarget[0].BlendOp, D3D11_BLEND_OP_REV_SUBTRACT);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
  // The rotated quad: one strip of four vertices.
  platform::d3d11::ClearDraws(ctx);
  RenderPostEffectRotatedQuad(nullptr, 0, 0.3f, 2, 1440, 0.5f, 0.25f, 1, 1, 1, 1, nullptr);
  ASSERT_EQ(platform::d3d11::Draws(ctx).size(), 1u);
  EXPECT_EQ(platform::d3d11::Draws(ctx)[0].count, 4u);
  EXPECT_EQ(platform::d3d11::Draws(ctx)[0].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  platform::d3d11::SetDrawRecording(ctx, false);
}

TEST(ScreenBlendsTest, RotatedQuadVertices) {
  // From numpy: display 1280 x 720, source height 360, angle 0.3, b 2,
  // c 1440, d 0.5, e 0.25.
  constexpr float kExpected[4][4] = {{-0.7882585f, -0.8879574f, 0.0f, 7.361111f},
                                     {1.122415f, -1.938696f, 0.0f, -6.861111f},
                                     {-0.4557982f, 1.022716f, 1.0f, 7.361111f},
                                     {1.454875f, -0.02802297f, 1.0f, -6.861111f}};
  const RotatedQuad q = ComputeRotatedQuad(1280, 720, 360, 0.3f, 2, 1440, 0.5f, 0.25f);
  // The fourth values lie evenly about e: 0.25 + 7.111111 and 0.25 - 7.111111.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(q.v[i][j], kExpected[i][j], 2e-5f) << i << "," << j;
}

}  // namespace
