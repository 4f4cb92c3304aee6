/*
 * Applies draw modes and reads the result back from the render-state cache, then checks the pass
 * masks, the shader constant flags and the callback list. The state is global and carries over
 * between cases and tests, so the tests set marker values first and the last one puts the pass
 * list back.
 */
#include "gfx/model/model_draw_state.h"

#include <gtest/gtest.h>

#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"

namespace {

TEST(ModelDrawMode, BlendAndAlphaTestPerMode) {
  RenderStateCache& c = GfxGetRenderStateCache();
  struct Case {
    int mode;
    float alpha;
    int strict;
    // Expected blend enable. When it is 0, the six blend values at the end of the row are not
    // compared, because the mode returns before setting them.
    uint8_t blend;
    int32_t alphaMode;
    uint32_t ref;  // checked for alpha mode 1
    uint32_t writes;
    uint32_t src, op, dest, srcA, opA, destA;
  } cases[] = {
      {1, 0.5f, 1, 1, 1, 254, 7, 14, 1, 15, 1, 1, 2}, {1, 1.0f, 0, 0, 1, 128, 7, 0, 0, 0, 0, 0, 0},
      {0, 1.0f, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0},     {2, 1.0f, 0, 1, 1, 0, 7, 5, 1, 6, 1, 1, 2},
      {4, 1.0f, 0, 1, 1, 0, 7, 5, 3, 2, 1, 1, 2},     {7, 1.0f, 0, 1, 2, 0, 7, 2, 1, 1, 1, 1, 2},
      {8, 1.0f, 0, 1, 3, 0, 7, 2, 1, 1, 1, 1, 2},     {10, 1.0f, 0, 1, 0, 0, 7, 2, 1, 6, 1, 1, 2},
      {12, 1.0f, 0, 1, 1, 0, 15, 5, 1, 6, 1, 1, 6},   {13, 1.0f, 0, 1, 1, 0, 15, 5, 1, 2, 1, 1, 6},
  };
  for (const Case& k : cases) {
    // Without this marker, a mode that forgot to write the enable could pass on the value left by
    // the case before.
    GfxSetAlphaBlendEnable(7);  // a value no mode writes
    ApplyModelDrawMode(k.mode, k.alpha, k.strict);
    EXPECT_EQ(c.alphaBlendEnable, k.blend) << k.mode;
    EXPECT_EQ(c.alphaTestMode, k.alphaMode) << k.mode;
    if (k.alphaMode == 1) {
      EXPECT_EQ(c.alphaFunc, 5u) << k.mode;
      EXPECT_EQ(c.alphaRef, k.ref) << k.mode;
    }
    EXPECT_EQ(c.colorWriteEnable, k.writes) << k.mode;
    if (k.blend) {
      const uint32_t got[6] = {c.srcBlend, c.blendOp, c.destBlend, c.srcBlendAlpha, c.blendOpAlpha, c.destBlendAlpha};
      const uint32_t want[6] = {k.src, k.op, k.dest, k.srcA, k.opA, k.destA};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << k.mode << " " << i;
    }
  }
  // Mode 1 keeps the color factors at 1 and puts the alpha in the fourth only; mode 0 puts it in
  // all four.
  ApplyModelDrawMode(1, 0.5f, 1);
  EXPECT_FLOAT_EQ(c.blendFactor[0], 1.0f);
  EXPECT_FLOAT_EQ(c.blendFactor[3], 0.5f);
  ApplyModelDrawMode(0, 0.25f, 0);
  for (float f : c.blendFactor) EXPECT_FLOAT_EQ(f, 0.25f);
  // Above 13 only the color writes change.
  GfxSetColorWriteEnable(15);
  // Both markers differ from what the call could leave by itself: writes must drop from 15 to 7
  // while alpha mode 3 survives.
  GfxSetAlphaTestMode(3);
  ApplyModelDrawMode(14, 1.0f, 0);
  EXPECT_EQ(c.colorWriteEnable, 7u);
  EXPECT_EQ(c.alphaTestMode, 3);
}

TEST(ModelDrawMode, PassMasksAndDrawState) {
  EXPECT_EQ(ModelPassModeMask(100), 386u);
  EXPECT_EQ(ModelPassModeMask(101), 1660u);
  EXPECT_EQ(ModelPassModeMask(0), 1u);
  // 37 & 31 is 5, so pass numbers wrap every 32.
  EXPECT_EQ(ModelPassModeMask(37), 1u << 5);
  BeginModelDrawState();
  EXPECT_EQ(gShaderConstantFlags, uint32_t(-101));
  EndModelDrawState();
  EXPECT_EQ(gShaderConstantFlags, 0xFFFFFFFFu);
}

TEST(ModelDrawPasses, SetSaveAndCount) {
  // Expects the untouched starting state, so no earlier test may leave passes installed.
  EXPECT_EQ(GetModelDrawPassCount(), 1);
  EXPECT_EQ(GetModelDrawPass(0), nullptr);
  ModelDrawPassFn a = [](ModelDescription*, int) {}, b = [](ModelDescription*, int) {};
  ModelDrawPassFn both[2] = {a, b};
  SetModelDrawPasses(2, both);
  ModelDrawPassFn saved[kModelDrawPassSlots] = {};
  ASSERT_EQ(SaveModelDrawPasses(saved), 2);
  EXPECT_EQ(saved[1], b);
  SetModelDrawPass(b);
  EXPECT_EQ(GetModelDrawPassCount(), 1);
  EXPECT_EQ(GetModelDrawPass(0), b);
  // The count 9 is cut to four slots, and the null list empties them.
  SetModelDrawPasses(9, nullptr);
  EXPECT_EQ(GetModelDrawPassCount(), kModelDrawPassSlots);
  // Back to one pass without a function, as at the start.
  SetModelDrawPass(nullptr);
}

}  // namespace
