// Model shadows: the geometry of views, boxes, foot points and the circle
// grid, and the caster and receiver passes read back from the Direct3D 11
// layer's draw log (programs, blend factors, stencil references, draws).
#include "gfx/render/passes/model_shadows.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/pass_test_env.h"
#include "gfx/render/render_system.h"

namespace {

namespace d11 = platform::d3d11;
namespace passes = gfx::render::passes;
using Manager = KW::CRenderModelManager;

TEST(ShadowGeometryTest, CircleGridAndStrip) {
  passes::CircleVertex v[9];
  passes::ShadowCircleGrid(2, 0.1f, 0.2f, v);
  EXPECT_EQ(v[0].color, 0x000000FFu);
  EXPECT_EQ(v[8].x, 1.0f);
  EXPECT_EQ(v[8].v, 1.0f);
  EXPECT_FLOAT_EQ(v[4].x, 0.4f);
  EXPECT_FLOAT_EQ(v[4].y, 0.7f);
  EXPECT_EQ(v[4].u, 0.5f);
  EXPECT_EQ(v[4].v, 0.5f);
  EXPECT_EQ(sizeof(passes::CircleVertex), 24u);
  const uint16_t strip[19] = {1, 0, 4, 3, 0xFFFF, 3, 4, 6, 7, 0xFFFF, 1, 2, 4, 5, 0xFFFF, 5, 4, 8, 7};
  for (int i = 0; i < 19; ++i) EXPECT_EQ(passes::kShadowCircleIndices[i], strip[i]) << i;
}

// The receiver box is drawn under the default cull mode (counter-clockwise
// faces culled): seen from outside, every face of the strip must be
// clockwise, else only the far faces are drawn, which lie behind the
// receiving ground, and the depth test leaves no shadow at all. In box space
// (kept by the box's world, whose determinant is positive) clockwise from
// outside is a right-handed normal (b - a) x (c - a) pointing out.
TEST(ShadowGeometryTest, BoxStripFacesOutwards) {
  auto corner = [](uint16_t v, int axis) { return (v >> axis) & 1 ? 0.5f : -0.5f; };
  int faces = 0;
  for (int i = 0; i + 2 < 14; ++i) {
    uint16_t a = passes::kShadowBoxIndices[i], b = passes::kShadowBoxIndices[i + 1],
             c = passes::kShadowBoxIndices[i + 2];
    if (i % 2) std::swap(b, c);  // a strip's odd triangles are wound the other way
    float e1[3], e2[3], centre[3];
    for (int k = 0; k < 3; ++k) {
      e1[k] = corner(b, k) - corner(a, k);
      e2[k] = corner(c, k) - corner(a, k);
      centre[k] = corner(a, k) + corner(b, k) + corner(c, k);
    }
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0f) << "triangle " << i;
    for (int k = 0; k < 3; ++k)
      if (n[k] != 0.0f) faces |= 1 << (2 * k + (n[k] > 0));
  }
  EXPECT_EQ(faces, 0x3F);  // all six sides
}

TEST(ShadowGeometryTest, FootPointStraightBelowItsLightIsRound) {
  const float pos[3] = {1, 2, 3};
  for (float y : {1.0f, -1.0f}) {
    const float dir[3] = {0.0f, y, 0.0f};
    const Matrix4 w = passes::FootShadowWorld(pos, dir, 0.3f, 0.9f, 0.5f);
    EXPECT_FLOAT_EQ(w.m[0][0], 0.3f);
    EXPECT_FLOAT_EQ(w.m[0][2], 0.0f);
    EXPECT_FLOAT_EQ(w.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(w.m[1][2], 0.3f);  // radius a both ways
    EXPECT_FLOAT_EQ(w.m[2][1], -1.0f);
    EXPECT_FLOAT_EQ(w.m[3][2], 3.0f);
  }
  // Leaning along x: stretched to b along the lean.
  const float lean[3] = {1.0f, 0.0f, 0.0f};
  const Matrix4 w = passes::FootShadowWorld(pos, lean, 0.3f, 0.9f, 0.5f);
  EXPECT_FLOAT_EQ(w.m[1][0], 0.9f);
  EXPECT_FLOAT_EQ(w.m[0][2], -0.3f);
}

TEST(ShadowGeometryTest, ViewsRefuseLightFromBelow) {
  Matrix4 identity, view, projection;
  MtxIdentity(&identity);
  const float up[3] = {0, 1, 0}, down[3] = {0.2f, -1, 0};
  EXPECT_FALSE(passes::DirectionalShadowView(identity, up, 4, &view, &projection));
  ASSERT_TRUE(passes::DirectionalShadowView(identity, down, 4, &view, &projection));
  // The eye sits 5 widths back along the light; the shadow plane's origin
  // lands at depth 5 w.
  const Vec3 origin{0, 0, 0};
  Vec3 eye;
  Vec3TransformPoint(&eye, &origin, &view);
  EXPECT_NEAR(eye.z, 20.0f, 1e-4f);
  EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
  const float below[3] = {0, -5, 0}, above[3] = {1, 5, 0};
  EXPECT_FALSE(passes::PointShadowView(identity, below, 4, &view, &projection));
  EXPECT_TRUE(passes::PointShadowView(identity, above, 4, &view, &projection));
}

TEST(ShadowGeometryTest, BoxCuttingTheNearPlane) {
  Matrix4 projection, view, box, wvp, tmp;
  MtxPerspectiveFov(&projection, 1.0f, 16.0f / 9.0f, 1.0f, 100.0f);
  MtxIdentity(&view);
  // A box of 10 around the camera: the near-plane corners lie inside.
  MtxScaling(&box, 10, 10, 10);
  MtxMultiply(&tmp, &box, &view);
  MtxMultiply(&wvp, &tmp, &projection);
  EXPECT_TRUE(passes::ShadowBoxCutsNearPlane(wvp, 0.5f));
  // Far in front: no.
  Matrix4 move;
  MtxTranslation(&move, 0, 0, 50);
  MtxMultiply(&tmp, &box, &move);
  MtxMultiply(&wvp, &tmp, &projection);
  EXPECT_FALSE(passes::ShadowBoxCutsNearPlane(wvp, 0.5f));
  // A thin slab crossing the near plane in view: an edge crosses inside.
  MtxScaling(&box, 0.2f, 0.2f, 4.0f);
  MtxTranslation(&move, 0.3f, 0, 0.5f);
  MtxMultiply(&tmp, &box, &move);
  MtxMultiply(&wvp, &tmp, &projection);
  EXPECT_TRUE(passes::ShadowBoxCutsNearPlane(wvp, 0.5f));
}

// ---- passes ------------------------------------------------------------------------

const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

ModelDrawHooks DrawingHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void*, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = 4;
    *required = *excluded = 0;
    *pass = 0xFFFF;
  };
  h.drawMeshes = [](void*, uint32_t, bool (*)(uint32_t, void*), void*, int32_t) {
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
  };
  return h;
}

class ShadowPassTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pass_test::StartDevice(
        {0, 1000, 30400, 62000, 62001, 62002, 62003, 57000, 57010, 57020, 57100, 57110, 57120, 57200});
  }
  void SetUp() override {
    pass_test::ResetRenderer();
    RenderSystem& rs = RenderSystem::Get();
    ASSERT_TRUE(Manager::Get()->Init(0, 64, 64));
    ASSERT_TRUE(SceneLights::Get().Init(&rs, 0));
    SetModelDrawHooks(DrawingHooks());
    const RenderStateCache defaults = GfxMakeDefaultRenderStates();
    GfxApplyRenderStateBlock(&defaults);
    GfxResetStencilBits();  // as every frame starts
    d11::ClearValidationErrors();
  }
  void TearDown() override {
    SetModelDrawHooks(ModelDrawHooks{});
    SceneLights::Get().Term();
    Manager::Get()->Term();
  }
  // `sets` light sets of main-light kind `kind`, each with one member.
  void AddLightSets(int sets, int32_t kind) {
    Manager* m = Manager::Get();
    for (int i = 0; i < sets; ++i) {
      Manager::Handle ls = m->CreateLightSet(0);
      m->SetLight(ls, Manager::MainLight{kind, {2.0f, 1.0f, 2.0f}, {0.5f, 0.5f, 0.5f}, 8});
      m->AttachToLightSet(ls, m->CreateModelInstance(&model_, 0, i));
    }
  }
  void DrawFrame() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    Manager::Get()->EndFrame();
    SubmitRenderFrame();
    ASSERT_TRUE(AcquireRenderFrame(3));
    Manager::Get()->RefreshMasks();
    SceneLights::Get().Gather();
    d11::ClearDraws(Ctx());
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  static std::vector<d11::DrawRecord> WithProgram(uint32_t id) {
    std::vector<d11::DrawRecord> out;
    for (const auto& d : d11::Draws(Ctx()))
      if (d.tag[0] == id) out.push_back(d);
    return out;
  }
  int model_ = 0;
};

TEST_F(ShadowPassTest, CastersTakeChannelsAndCapturesInListOrder) {
  const float dir[3] = {0.2f, -1.0f, 0.1f};
  SceneLights::Get().SetDirectionalLight(0, dir, 1.0f, 0.0f, 1);
  AddLightSets(6, 1);
  DrawFrame();
  ScreenTargets& t = GetScreenTargets();
  RenderShadowMaps(kDefaultShadowParams, &RenderSystem::Get(), &t.shadowTargetSmall, t.smallShadowCaptures,
                   &t.shadowTargetLarge, t.largeShadowCaptures);
  const auto casters = WithProgram(1000);
  ASSERT_EQ(casters.size(), 6u);
  for (size_t n = 0; n < casters.size(); ++n) {
    for (size_t c = 0; c < 4; ++c)
      EXPECT_NEAR(casters[n].blendFactor[c], c == n % 4 ? 1.0f : 0.0f, 1.0f / 255) << n << " " << c;
    EXPECT_EQ(casters[n].stencilRef, n + 1);
    EXPECT_EQ(casters[n].depthStencil.StencilEnable, TRUE);
    EXPECT_EQ(casters[n].depthStencil.FrontFace.StencilFunc, D3D11_COMPARISON_GREATER);
    EXPECT_EQ(casters[n].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_BLEND_FACTOR);
    EXPECT_EQ(casters[n].tag[1], 1u);  // world-view-projection only
  }
  // A full flush of four channels after the fourth, a partial one of two.
  const auto circles = WithProgram(30400);
  ASSERT_EQ(circles.size(), 6u);
  EXPECT_EQ(circles[0].count, 19u);
  EXPECT_NEAR(circles[5].blendFactor[1], 1.0f, 1.0f / 255);
  EXPECT_EQ(circles[0].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_DEST_COLOR);
  EXPECT_EQ(circles[0].blend.RenderTarget[0].DestBlend, D3D11_BLEND_INV_BLEND_FACTOR);
  EXPECT_EQ(gShaderConstantFlags, 0xFFFFFFFFu);
}

TEST_F(ShadowPassTest, StencilRestartsAt256AndExtraLightSetsCastNothing) {
  for (int i = 0; i < 8; ++i) {
    const float dir[3] = {0.05f * float(i), -1.0f, 0.0f};
    SceneLights::Get().SetDirectionalLight(i, dir, 1.0f, 0.0f, 1);
  }
  AddLightSets(33, 1);
  AddLightSets(9, 2);
  DrawFrame();
  ScreenTargets& t = GetScreenTargets();
  RenderShadowMaps(kDefaultShadowParams, &RenderSystem::Get(), &t.shadowTargetSmall, t.smallShadowCaptures,
                   &t.shadowTargetLarge, t.largeShadowCaptures);
  const auto casters = WithProgram(1000);
  // 32 small light sets of 8 lights, then 8 large ones.
  ASSERT_EQ(casters.size(), 32u * 8 + 8u * 8);
  for (size_t i = 0; i < 255; ++i) ASSERT_EQ(casters[i].stencilRef, i + 1) << i;
  EXPECT_EQ(casters[255].stencilRef, 1u);
  EXPECT_EQ(casters[256].stencilRef, 1u);  // the large pass starts again
  EXPECT_NEAR(casters[0].blendFactor[0], 1.0f / 8, 1.0f / 255);
}

TEST_F(ShadowPassTest, ReceiversDrawTheBoxAndFootShadows) {
  const float dir[3] = {0.0f, -1.0f, 0.0f};
  SceneLights::Get().SetDirectionalLight(0, dir, 1.0f, 0.0f, 1);
  AddLightSets(2, 1);
  Manager* m = Manager::Get();
  const float feet[1][3] = {{0, 0, 0}}, dirs[1][3] = {{0, 1, 0}};
  DrawFrame();
  // The second light set's foot point (written to the drawn copy: this test
  // reads what the draw side sees).
  std::vector<Manager::Handle> sets;
  m->ForEachDrawnLightSet(
      [](Manager::Handle h, void* p) { static_cast<std::vector<Manager::Handle>*>(p)->push_back(h); }, &sets);
  ASSERT_EQ(sets.size(), 2u);
  Manager::LightSetData* d = m->GetDrawnLightSetData(sets[1]);
  d->footPointCount = 1;
  for (int k = 0; k < 3; ++k) {
    d->footPositions[0][k] = feet[0][k];
    d->footDirections[0][k] = dirs[0][k];
  }
  // A camera far above, looking down.
  Matrix4 view, projection;
  const Vec3 eye{0, 500, -1}, at{0, 0, 0}, up{0, 1, 0};
  MtxLookAt(&view, &eye, &at, &up);
  MtxPerspectiveFov(&projection, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
  ScreenTargets& t = GetScreenTargets();
  RenderShadowReceivers(kDefaultShadowParams, &RenderSystem::Get(), &t.captureSet0Textures[3], t.smallShadowCaptures,
                        t.largeShadowCaptures);
  const auto& draws = d11::Draws(Ctx());
  ASSERT_EQ(draws.size(), 3u);
  for (const std::string& e : d11::ValidationErrors()) ADD_FAILURE() << e;
  EXPECT_TRUE(draws[0].hasDepthStencil);
  EXPECT_EQ(draws[0].tag[0], 62000u);
  EXPECT_EQ(draws[1].tag[0], 62001u);
  EXPECT_EQ(draws[2].tag[0], 62000u);  // the foot shadow, channel 0
  EXPECT_TRUE(draws[0].indexed);
  EXPECT_EQ(draws[0].count, 14u);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].DestBlend, D3D11_BLEND_SRC_COLOR);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_ZERO);
  EXPECT_TRUE(draws[0].depthStencil.DepthEnable);
  EXPECT_EQ(draws[0].depthStencil.StencilReadMask & 32, 32);
  EXPECT_EQ(draws[0].psSamplers[1].AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
  EXPECT_EQ(GfxGetStencilBits().testMask & 32, 0u);  // released

  // The camera inside the first box: the full-screen fallback.
  d11::ClearDraws(Ctx());
  const Vec3 inside{0, 0, -0.5f}, ahead{0, 0, 5};
  MtxLookAt(&view, &inside, &ahead, &up);
  GfxSetViewMatrix(&view);
  RenderShadowReceivers(kDefaultShadowParams, &RenderSystem::Get(), &t.captureSet0Textures[3], t.smallShadowCaptures,
                        nullptr);
  ASSERT_FALSE(d11::Draws(Ctx()).empty());
  EXPECT_EQ(d11::Draws(Ctx())[0].tag[0], 62000u);
  EXPECT_FALSE(d11::Draws(Ctx())[0].indexed);
}

}  // namespace
