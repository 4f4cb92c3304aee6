/*
 * Checks the render-state cache and the lazy transform state against a started device. Tests call
 * the public setters and then compare two sides: the cache, which holds what was asked for, and
 * the device's state shadow, which holds what was sent. The matrix tests read the dirty mask as
 * well, to see which results count as stale. The device is shared by the suite, so SetUp brings
 * both sides back to defaults before a test runs.
 */
#include "gfx/device/front/render_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/device/front/front_test_env.h"

namespace {

class RenderStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gfx::device::StartDevice(1280, 720, 0); }
  static void TearDownTestSuite() { TermShaderPack(); }
  void SetUp() override {
    // Must come before the block is applied, since that sends the sampler filters and reads this
    // setting. Otherwise the 8 left by an earlier test would make the filters anisotropic again.
    GetDisplaySettings().anisotropic = 0;
    GfxResetTransformState();
    RenderStateCache defaults = GfxMakeDefaultRenderStates();
    GfxApplyRenderStateBlock(&defaults);
  }
  // Needs the device from SetUpTestSuite; the pointer is not tested for null.
  DeviceStateShadow& Shadow() { return GfxGetDevice()->stateShadow; }
};

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  MtxTranslation(&m, x, y, z);
  return m;
}

// Compares with a tolerance because the expected and actual matrices may be computed along
// different routes, such as one inverse of the product against a product of two inverses.
void ExpectNear(const Matrix4& a, const Matrix4& b, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
}

TEST_F(RenderStateTest, DirtyMasksOfMatrixChanges) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*set)();
    uint32_t dirty;
  } cases[] = {
      {"view",
       [] {
         Matrix4 m = Translation(1, 2, 3);
         GfxSetViewMatrix(&m);
       },
       0xF7},
      {"projection",
       [] {
         Matrix4 m = Translation(1, 2, 3);
         GfxSetProjectionMatrix(&m);
       },
       0xA5},
      {"world",
       [] {
         Matrix4 m = Translation(1, 2, 3);
         GfxSetWorldMatrix(&m);
       },
       0x6B},
  };
  for (const Case& c : cases) {
    // The setters add bits to the mask, so without this reset a case would also show the bits of
    // the one before it.
    GfxResetTransformState();
    c.set();
    EXPECT_EQ(GfxGetTransformDirty(), c.dirty) << c.name;
  }
  // Each getter clears its own bit, recomputing what it builds on.
  GfxResetTransformState();
  Matrix4 view = Translation(0, 0, 10), proj, world = Translation(5, 0, 0);
  MtxPerspectiveFov(&proj, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&proj);
  GfxSetWorldMatrix(&world);
  Matrix4 vp, wvp, wvpInv;
  MtxMultiply(&vp, &view, &proj);
  MtxMultiply(&wvp, &world, &vp);
  MtxInverse(&wvpInv, &wvp);
  ExpectNear(*GfxGetWorldViewProjMatrix(), wvp, "WVP");
  // The three setters together mark all eight bits, 0xFF. Asking for WVP also refreshes VP, which
  // leaves 0xFA.
  EXPECT_EQ(GfxGetTransformDirty() & 0x05u, 0u);  // WVP and VP done
  ExpectNear(*GfxGetWorldViewProjInverseMatrix(), wvpInv, "WVP inverse");
  // The WVP inverse pulls in the world inverse (0x08) and the VP inverse (0x80) and clears its own
  // 0x20: 0xFA without 0xA8 is 0x52.
  EXPECT_EQ(GfxGetTransformDirty(), 0x52u);  // WV, view inverse and WV inverse left
  // Setting the projection afterwards leaves the world-view products alone.
  GfxSetProjectionMatrix(&proj);
  EXPECT_EQ(GfxGetTransformDirty(), 0x52u | 0xA5u);
}

TEST_F(RenderStateTest, BoundWorldMatrixIsWrittenThrough) {
  Matrix4 world = Translation(1, 0, 0), inverse = Translation(-1, 0, 0);
  GfxBindWorldMatrix(&world, &inverse);
  EXPECT_EQ(GfxGetTransformDirty() & 0x08u, 0u);  // the inverse is taken as given
  // Compares addresses: the getter hands back the caller's own matrix, not a copy.
  EXPECT_EQ(GfxGetWorldInverseMatrix(), &inverse);
  Matrix4 moved = Translation(0, 4, 0);
  GfxSetWorldMatrix(&moved);
  EXPECT_EQ(world.m[3][1], 4.0f);
  // Called for its side effect. Setting the world marked the inverse stale, and this call computes
  // it into the bound local, where the next line finds -4.
  GfxGetWorldInverseMatrix();
  EXPECT_EQ(inverse.m[3][1], -4.0f);
  // Also drops the pointers to the two locals before they go out of scope.
  GfxResetWorldMatrix();
  EXPECT_NE(GfxGetWorldMatrix(), &world);
}

TEST_F(RenderStateTest, NestedScreenTransformsRestoreOnLastPop) {
  Matrix4 view = Translation(0, 0, 10);
  GfxSetViewMatrix(&view);
  GfxPushScreenTransform();
  GfxPushScreenTransform();
  EXPECT_EQ(GfxGetTransformDirty(), 0u);
  // (0.5, 0.5) maps to the clip-space origin; (0, 0) to the top left.
  Vec4 centre, corner;
  Vec3 c{0.5f, 0.5f, 0.25f}, tl{0, 0, 0};
  Vec3TransformToVec4(&centre, &c, GfxGetWorldViewProjMatrix());
  Vec3TransformToVec4(&corner, &tl, GfxGetWorldViewProjMatrix());
  // 0.5 x 2 - 1 = 0 for x and 0.5 x -2 + 1 = 0 for y, while z passes through. For the corner just
  // the translation (-1, 1) is left.
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  EXPECT_FLOAT_EQ(centre.y, 0.0f);
  EXPECT_FLOAT_EQ(centre.z, 0.25f);
  EXPECT_FLOAT_EQ(corner.x, -1.0f);
  EXPECT_FLOAT_EQ(corner.y, 1.0f);
  Matrix4 product;
  // The projection and its inverse are separate hand-written constants, so multiplying them shows
  // whether they still belong together.
  MtxMultiply(&product, GfxGetWorldViewProjMatrix(), GfxGetWorldViewProjInverseMatrix());
  Matrix4 identity;
  // MtxIdentity fills the local as well, and the check after the inner pop relies on that.
  ExpectNear(product, *MtxIdentity(&identity), "S x S inverse");

  GfxPopScreenTransform();
  Matrix4 current;
  GfxGetViewMatrix(&current);
  ExpectNear(current, identity, "inner pop keeps the screen view");
  GfxPopScreenTransform();
  GfxGetViewMatrix(&current);
  ExpectNear(current, view, "last pop restores the view");
  // The push had cleared the mask and the getters since then set no bits, so exactly the bits of
  // the last pop remain.
  EXPECT_EQ(GfxGetTransformDirty(), 0xF7u);
  EXPECT_EQ(GfxGetScreenTransformDepth(), 0);
}

TEST_F(RenderStateTest, AnisotropyTurnsTheFilters) {
  // Sends nothing by itself; the next filter call picks it up.
  GetDisplaySettings().anisotropic = 8;
  GfxSetSamplerFilter(0, 2, 2, 2);
  const SamplerRecord& s0 = Shadow().samplers[0];
  // 3 is D3DTEXF_ANISOTROPIC, in place of the 2 (linear) that was asked for. The mip filter keeps
  // its 2.
  EXPECT_EQ(s0.minFilter, 3u);
  EXPECT_EQ(s0.magFilter, 3u);
  EXPECT_EQ(s0.mipFilter, 2u);
  EXPECT_EQ(s0.desc.MaxAnisotropy, 8u);
  // The cache keeps what was asked for; without anisotropy it is sent as is.
  EXPECT_EQ(GfxGetRenderStateCache().samplers[0].minFilter, 2u);
  GetDisplaySettings().anisotropic = 0;
  GfxSetSamplerFilter(1, 1, 2, 0);
  const SamplerRecord& s1 = Shadow().samplers[1];
  EXPECT_EQ(s1.minFilter, 1u);
  EXPECT_EQ(s1.magFilter, 2u);
  EXPECT_EQ(s1.mipFilter, 0u);
  // Samplers past 7 are not in the cache.
  GfxSetSamplerFilter(8, 1, 1, 1);
  // The call asked for 1, so a 2 here shows that nothing was sent to sampler 8.
  EXPECT_EQ(Shadow().samplers[8].minFilter, 2u);
}

TEST_F(RenderStateTest, ClipPlaneGoesToClipSpace) {
  Matrix4 proj, view = Translation(0, 0, 5);
  MtxScaling(&proj, 2, 4, 1);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&proj);
  // x = 1 in world space is x = 2 in clip space; z = 0 is z = 5.
  const float planeX[4] = {1, 0, 0, -1};
  const float planeZ[4] = {0, 0, 1, 0};
  GfxSetClipPlane(0, planeX);
  GfxSetClipPlane(1, planeZ);
  const float(*p)[4] = Shadow().clipPlanes;
  // World x is half of clip x, so the plane's x coefficient halves and its constant stays -1: 0.5
  // x 2 - 1 = 0 at clip x = 2.
  EXPECT_FLOAT_EQ(p[0][0], 0.5f);
  EXPECT_FLOAT_EQ(p[0][1], 0.0f);
  EXPECT_FLOAT_EQ(p[0][3], -1.0f);
  EXPECT_FLOAT_EQ(p[1][2], 1.0f);
  // World z is clip z - 5, which moves -5 into the constant.
  EXPECT_FLOAT_EQ(p[1][3], -5.0f);
}

TEST_F(RenderStateTest, AlphaTestModeAndFrameInterval) {
  GfxSetAlphaTestMode(1);
  EXPECT_EQ(Shadow().alphaTestEnable, 1u);
  GfxSetAlphaTestMode(5);
  EXPECT_EQ(GfxGetRenderStateCache().alphaTestMode, 5);
  // The test was on before mode 5, so a wrongly sent 0 would show up here.
  EXPECT_EQ(Shadow().alphaTestEnable, 1u);  // unchanged
  GfxSetAlphaTestMode(2);
  EXPECT_EQ(Shadow().alphaTestEnable, 0u);

  GfxSetFrameInterval(2);
  EXPECT_EQ(GfxGetTargetFrameRate(), 30);
  GfxSetFrameInterval(3);
  EXPECT_EQ(GfxGetRenderStateCache().frameInterval, 3);
  // Interval 3 follows 2, so the rate is still the 30 set by that one.
  EXPECT_EQ(GfxGetTargetFrameRate(), 30);
  GfxSetFrameInterval(4);
  EXPECT_EQ(GfxGetTargetFrameRate(), 20);
  GfxSetFrameInterval(1);
  EXPECT_EQ(GfxGetTargetFrameRate(), 60);
}

TEST_F(RenderStateTest, SavedBlockAppliesBack) {
  // The values differ from the defaults, so applying the defaults in between really changes the
  // state and the second apply has something to restore.
  GfxSetCullMode(1);
  GfxSetBlendFunc(5, 1, 6, 2, 1, 1);
  GfxSetAlphaBlendEnable(1);
  GfxSetStencilFunc(3, 0x44, 0x0F);
  GfxSetCCWStencilFunc(6, 7, 8);
  GfxSetSamplerAddress(3, 3, 3, 4);
  GfxSetSamplerBorderColor(3, 0xFF00FF00);
  GfxSetClearColor(0.5f, 0, 0, 1);
  RenderStateCache saved = GfxGetRenderStateCache();

  RenderStateCache defaults = GfxMakeDefaultRenderStates();
  GfxApplyRenderStateBlock(&defaults);
  EXPECT_EQ(UINT(Shadow().rasterizer.CullMode), 3u);  // D3D9 values in the shadow
  EXPECT_FALSE(Shadow().blend.RenderTarget[0].BlendEnable);

  GfxApplyRenderStateBlock(&saved);
  // Comparing the whole record covers the fields that are not sent too, such as the
  // counter-clockwise reference, the border color and the clear color.
  EXPECT_EQ(std::memcmp(&GfxGetRenderStateCache(), &saved, sizeof saved), 0);
  EXPECT_EQ(UINT(Shadow().rasterizer.CullMode), 1u);
  EXPECT_TRUE(Shadow().blend.RenderTarget[0].BlendEnable);
  EXPECT_EQ(Shadow().stencilRef, 0x44u);
  EXPECT_EQ(UINT(Shadow().samplers[3].desc.AddressW), 4u);
  // Applying the cache onto itself is harmless.
  GfxApplyRenderStateBlock(&GfxGetRenderStateCache());
  EXPECT_EQ(std::memcmp(&GfxGetRenderStateCache(), &saved, sizeof saved), 0);
}

TEST_F(RenderStateTest, MaterialBlendSwitchIsKeptInTheSavedBlock) {
  RenderStateCache saved = GfxGetRenderStateCache();
  // Has to start at 1; otherwise the last check would pass without the block having restored
  // anything.
  ASSERT_EQ(saved.modelDrawModeEnable, 1);
  GfxSetMaterialBlendEnable(false);
  // Checked in the cache because this switch sends nothing to the device.
  EXPECT_EQ(GfxGetRenderStateCache().modelDrawModeEnable, 0);
  GfxApplyRenderStateBlock(&saved);  // a feature's end puts it back
  EXPECT_EQ(GfxGetRenderStateCache().modelDrawModeEnable, 1);
}

}  // namespace
