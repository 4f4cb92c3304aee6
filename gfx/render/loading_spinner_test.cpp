/*
 * Checks the spinner's pulse, quad corners and colors at two render sizes, then the matrices and
 * depth switches of its pixel space. No texture or draw call is involved.
 */
#include "gfx/render/loading_spinner.h"

#include <gtest/gtest.h>

#include "engine/math.h"
#include "gfx/device/front/render_state.h"

namespace {

TEST(LoadingSpinner, TriangleWaveAndQuad) {
  EXPECT_FLOAT_EQ(SpinnerLevel(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(SpinnerLevel(0.2f), 0.5f);
  EXPECT_FLOAT_EQ(SpinnerLevel(0.4f), 1.0f);
  EXPECT_NEAR(SpinnerLevel(0.6f), 0.5f, 1e-5f);
  // This is the end of the 48-frame period, where rounding may leave the phase just under 48 or
  // wrap it to 0. Both give a level near 0, hence the wider tolerance.
  EXPECT_NEAR(SpinnerLevel(0.8f), 0.0f, 1e-4f);

  SpinnerVertex q[4];
  BuildSpinnerQuad(kSpinnerRows[0], 0.0f, 1280.0f, 720.0f, q);
  EXPECT_FLOAT_EQ(q[0].x, 1024.0f);
  EXPECT_FLOAT_EQ(q[0].y, 544.0f);
  EXPECT_FLOAT_EQ(q[3].x, 1152.0f);
  EXPECT_FLOAT_EQ(q[3].y, 672.0f);
  EXPECT_EQ(q[1].u, 1.0f);
  EXPECT_EQ(q[2].v, 1.0f);
  EXPECT_EQ(q[0].color, 0x78FFFFFFu);  // alpha 120/255
  BuildSpinnerQuad(kSpinnerRows[1], 1.0f, 2560.0f, 1440.0f, q);
  EXPECT_FLOAT_EQ(q[0].x, 2048.0f);
  EXPECT_FLOAT_EQ(q[3].y, 1088.0f + 256.0f);
  // Level 1 gives the base plus the whole range. The expected value repeats that sum and its
  // truncation rather than naming a fixed byte.
  EXPECT_EQ(q[0].color >> 24, static_cast<uint32_t>((0.19607843f + 0.70588237f) * 255.0f));
}

TEST(LoadingSpinner, PixelSpaceMapsTheRenderSizeOntoTheScreenWithYDown) {
  GfxResetTransformState();
  // Both switches start at 1, so the zeros checked at the end must come from SetSpinnerPixelSpace.
  GfxSetZEnable(1);
  GfxSetZWriteEnable(1);
  SetSpinnerPixelSpace(1280.0f, 720.0f);
  struct Case {
    float px, py;
    float x, y;  // clip space
  } cases[] = {{640, 360, 0, 0}, {640, 0, 0, 1}, {640, 720, 0, -1}, {0, 360, -1, 0}, {1280, 360, 1, 0}};
  for (const Case& c : cases) {
    Vec3 p{c.px, c.py, 0.0f};
    Vec4 clip;
    Vec3TransformToVec4(&clip, &p, GfxGetWorldViewProjMatrix());
    EXPECT_NEAR(clip.x / clip.w, c.x, 1e-5f) << c.px << "," << c.py;
    EXPECT_NEAR(clip.y / clip.w, c.y, 1e-5f) << c.px << "," << c.py;
    EXPECT_GE(clip.z / clip.w, 0.0f);  // inside the depth range
    EXPECT_LE(clip.z / clip.w, 1.0f);
  }
  EXPECT_EQ(GfxGetRenderStateCache().zEnable, 0);
  EXPECT_EQ(GfxGetRenderStateCache().zWriteEnable, 0);
}

}  // namespace
