#include "gfx/render/features/sky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/sky_draw.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/features/sky_test_env.h"

namespace gfx::render::features {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Arc parameters of the 18 profile points, from sky_anchors.py.
constexpr float kArc[18] = {0.0f,       0.06212806f, 0.1240739f, 0.1856816f, 0.2468447f, 0.3075229f,
                            0.3677496f, 0.4276285f,  0.4873182f, 0.5126818f, 0.5723715f, 0.6322504f,
                            0.6924771f, 0.7531553f,  0.8143184f, 0.8759261f, 0.9378719f, 1.0f};

std::unique_ptr<SkyGeometry> NewGeometry() {
  auto g = std::make_unique<SkyGeometry>();
  SkyGeometry::Init(g.get());
  return g;
}

TEST(SkyDomeTest, ProfileRunsFromZenithToNadirWithAnchoredArc) {
  float r[18], h[18], arc[18];
  SkyDomeProfile(r, h, arc);
  EXPECT_NEAR(r[0], 0.0f, 1e-6f);
  EXPECT_NEAR(h[0], 1.0f, 1e-6f);
  EXPECT_NEAR(r[8], 1.0f, 1e-6f);
  EXPECT_NEAR(h[8], 0.04f, 1e-6f);
  EXPECT_NEAR(h[9], -0.04f, 1e-6f);
  EXPECT_NEAR(h[17], -1.0f, 1e-6f);
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(arc[i], kArc[i], 2e-6f) << i;
}

TEST(SkyDomeTest, KeysColourTheProfile) {
  std::vector<SkyDomeVertex> v(SkyGeometry::kDomeVertexCapacity);
  // No keys: opaque black, 17 point pairs x 17 segments x 2.
  ASSERT_EQ(BuildSkyDome(nullptr, 0, v.data()), 17 * 17 * 2);
  for (int i = 0; i < 17 * 17 * 2; ++i) EXPECT_EQ(v[i].color, kBlack) << i;
  // The first ring pair is the zenith and the next point, swept round.
  EXPECT_NEAR(v[0].y, 1.0f, 1e-6f);
  EXPECT_NEAR(v[1].x, std::sin(3.14159265f / 16), 1e-6f);

  // One key: that colour everywhere (one extra point).
  SkyDomeKey one{0.3f, {1.0f, 0.5f, 0.0f}};
  const int n = BuildSkyDome(&one, 1, v.data());
  ASSERT_EQ(n, 18 * 17 * 2);
  for (int i = 0; i < n; ++i) EXPECT_EQ(v[i].color, GfxColorFromFloat4(1, 0.5f, 0, 1)) << i;
  // The extra point lies on the profile between points 4 and 5 at 0.3.
  float r[18], h[18], arc[18];
  SkyDomeProfile(r, h, arc);
  const float f = (0.3f - arc[4]) / (arc[5] - arc[4]);
  EXPECT_NEAR(v[4 * 34 + 1].y, h[4] + (h[5] - h[4]) * f, 1e-6f);

  // Keys at 0 and 1 blend linearly in between; a key exactly on point 6
  // duplicates the point with the same colour: no seam.
  SkyDomeKey keys[3] = {{0.0f, {0, 0, 0}}, {arc[6], {0, 0, 1}}, {1.0f, {1, 1, 1}}};
  const int m = BuildSkyDome(keys, 3, v.data());
  // Extra points: the key at 0 (strictly below point 1) and the one on
  // point 6 (before point 7); the key at 1 never.
  ASSERT_EQ(m, (18 + 2 - 1) * 17 * 2);
  auto ringPoint = [&](int p) { return p == 0 ? v[0] : v[(p - 1) * 34 + 1]; };
  const SkyDomeVertex onPoint = ringPoint(7), extra = ringPoint(8);
  EXPECT_FLOAT_EQ(onPoint.y, extra.y);
  EXPECT_FLOAT_EQ(onPoint.x, extra.x);
  EXPECT_EQ(onPoint.color, GfxColorFromFloat4(0, 0, 1, 1));
  EXPECT_EQ(extra.color, onPoint.color);
  // Point 3 (parameter arc[3]) between keys 0 and 1: blue = arc[3] / arc[6].
  EXPECT_EQ(ringPoint(4).color, GfxColorFromFloat4(0, 0, arc[3] / arc[6], 1));
  EXPECT_LE(m, SkyGeometry::kDomeVertexCapacity);
  // Sixteen keys inside the dome fill the capacity and never pass it.
  SkyDomeKey many[16];
  for (int i = 0; i < 16; ++i) many[i] = {0.01f + i * 0.06f, {1, 1, 1}};
  EXPECT_EQ(BuildSkyDome(many, 16, v.data()), (18 + 16 - 1) * 17 * 2);
}

TEST(SkyGeometryTest, CloudGridsAndSideCylinders) {
  auto g = NewGeometry();
  struct Case {
    int columns, rows, segments, sideRows;
  } cases[] = {{16, 8, 16, 4}, {32, 16, 16, 8}, {32, 32, 16, 12}, {64, 64, 12, 12}};
  for (int k = 0; k < 4; ++k) {
    const Case& c = cases[k];
    const std::vector<SkyVertex>& v = g->cloudVertices[k];
    ASSERT_EQ(v.size(), size_t(c.columns + 1) * (c.rows + 1)) << k;
    const std::vector<uint16_t>& ix = g->cloudIndices[k];
    ASSERT_EQ(ix.size(), size_t(c.rows * (2 * c.columns + 3) + (c.rows - 1))) << k;
    for (const SkyVertex& p : v) {
      EXPECT_FLOAT_EQ(p.y, 1.0f - 4.0f * (p.x * p.x + p.z * p.z));
      const uint32_t alpha = p.color >> 24;
      if (p.y <= 0.0f) EXPECT_EQ(alpha, 0u);
      if (p.y >= 0.4f) EXPECT_EQ(alpha, 255u);
    }
    EXPECT_EQ(v[0].color >> 24, 0u) << "corners lie below 0";
    // Row 0: the pairs, then the join; row 1 starts by repeating its next.
    const int C = c.columns;
    EXPECT_EQ(ix[0], C + 1);
    EXPECT_EQ(ix[1], 0);
    EXPECT_EQ(ix[2 * C + 2], C);
    EXPECT_EQ(ix[2 * C + 3], 2 * (C + 1));
    for (uint16_t i : ix) EXPECT_LT(i, v.size());
    const std::vector<SkyVertex>& s = g->sideVertices[k];
    ASSERT_EQ(s.size(), size_t(c.sideRows) * (c.segments + 1) * 2) << k;
    EXPECT_FLOAT_EQ(s[0].y, 0.5f);
    EXPECT_EQ(s.back().color >> 24, 0u) << "the bottom edge is transparent";
    EXPECT_EQ(s[0].color >> 24, 255u);
  }
  for (const WeatherParticles& w : g->weather) {
    EXPECT_EQ(w.particles[1023].seed, -1.0f);
    EXPECT_EQ(w.lastSerial, 0xFFFFFFFFu);
  }
  EXPECT_EQ(g->dome[1].builtSerial, -1);
}

TEST(SkyGeometryTest, GradientNudgeAndFarPlane) {
  const float white[3] = {1, 1, 1};
  struct Case {
    float in[3];
    float a, b, c;
  } cases[] = {{{0.2f, 0.5f, 0.9f}, 0.2f, 0.5f, 0.9f},
               {{0.5f, 0.5f, 0.5f}, 0.499f, 0.5f, 0.501f},
               {{0.8f, 0.5f, 0.1f}, 0.499f, 0.5f, 0.501f}};
  for (const Case& c : cases) {
    const SkyGradientConstants k = MakeSkyGradient(c.in, white, white, white, 0.25f);
    EXPECT_EQ(k.c[0][0], c.b);
    EXPECT_EQ(k.c[0][1], 0.25f);
    // 0 at b and 1 at a on the first ramp, 1 at c on the second.
    EXPECT_NEAR(c.a * k.c[1][0] + k.c[1][1], 1.0f, 1e-3f);
    EXPECT_NEAR(c.b * k.c[1][0] + k.c[1][1], 0.0f, 1e-3f);
    EXPECT_NEAR(c.c * k.c[1][2] + k.c[1][3], 1.0f, 1e-3f);
    for (float x : k.c[1]) EXPECT_TRUE(std::isfinite(x));
    EXPECT_EQ(k.c[4][3], 1.0f);
  }
  Matrix4 p;
  MtxPerspectiveFov(&p, 1.0f, 1.5f, 1.0f, 100.0f);
  const Matrix4 f = FarPlaneProjection(p);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(f.m[r][2], p.m[r][3]);
    EXPECT_EQ(f.m[r][3], p.m[r][3]);
    EXPECT_EQ(f.m[r][0], p.m[r][0]);
  }
}

class RenderSkyTest : public SkyDrawTest {
 protected:
  void SetUp() override {
    SkyDrawTest::SetUp();
    env_ = std::make_unique<SkyEnvironment>();
    SkyState::Init(env_.get());
    geo_ = NewGeometry();
    Matrix4 p;
    MtxPerspectiveFov(&p, 1.0f, 1.5f, 1.0f, 100.0f);
    GfxSetProjectionMatrix(&p);
  }
  // A sky with a dome, a sun, a moon, one cloud and one side layer.
  static void FullSky(SkyState* s) {
    SkyDomeKey keys[2] = {{0.0f, {0, 0, 1}}, {1.0f, {1, 1, 1}}};
    s->SetDomeGradient(keys, 2, 40000.0f);
    s->domeEnabled = 1;
    s->SetSun(1, 0.5f, 0.6f, 40000.0f, 2000.0f, 1, 1, 0.5f, 1, 0, 0);
    s->sun.enabled = 1;
    s->SetMoon(2, 2.5f, 0.3f, 40000.0f, 1000.0f, 1, 1, 1, 0.5f);
    s->moon.enabled = 1;
    SkyCloudLayer c = s->cloud[0];
    c.texture = 1;
    c.alphaMap = 2;
    c.mesh = 1;
    c.height = 500.0f;
    c.radius = 3000.0f;
    c.cover = 0.05f;
    c.repeatU = 2.0f;
    c.scrollU = 0.25f;
    c.gradient[0] = c.gradient[1] = 0.5f;
    s->SetCloudLayer(0, c);
    s->cloud[0].scrollU = 0.25f;
    s->cloud[0].enabled = 1;
    SkySideLayer side = s->side[0];
    side.texture = 3;
    side.mesh = 3;
    s->SetSideLayer(0, side);
    s->side[0].enabled = 1;
  }
  const float camera_[3] = {10.0f, 20.0f, 30.0f};
  std::unique_ptr<SkyEnvironment> env_;
  std::unique_ptr<SkyGeometry> geo_;
};

TEST_F(RenderSkyTest, DrawsDomeBodiesCloudsAndSidesInOrderOnTheFarPlane) {
  FullSky(&env_->current);
  env_->current.baseHeight = 100.0f;
  env_->current.mirrorHeight = 1000.0f;
  RenderSky(*env_, camera_, nullptr, 0.0, geo_.get(), 0);
  const auto& d = Draws();
  ASSERT_EQ(d.size(), 5u);
  const uint32_t programs[5] = {16000, 14000, 14000, 12100, 12000};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d[i].tag[0], programs[i]) << i;
    ASSERT_TRUE(d[i].hasDepthStencil) << i;
    EXPECT_TRUE(d[i].depthStencil.DepthEnable) << i;
    EXPECT_EQ(d[i].depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO) << i;
    ASSERT_TRUE(d[i].hasBlend);
    EXPECT_EQ(d[i].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(d[i].blend.RenderTarget[0].DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(d[i].blend.RenderTarget[0].SrcBlendAlpha, D3D11_BLEND_ZERO);
    EXPECT_EQ(d[i].blend.RenderTarget[0].DestBlendAlpha, D3D11_BLEND_ONE);
  }
  // Dome: one strip, tint and intensity in c128.
  EXPECT_EQ(d[0].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  EXPECT_EQ(d[0].count, 18u * 17 * 2);
  EXPECT_EQ(PS(d[0], 128), (std::vector<float>{1, 1, 1, 1}));
  // Sun: no flicker; a quad centred along its direction from the sky centre.
  EXPECT_EQ(PS(d[1], 128)[0], 0.0f);
  EXPECT_EQ(d[1].count, 4u);
  const auto sun = Vertices<SkyVertex>(d[1]);
  ASSERT_EQ(sun.size(), 4u);
  const float cx = (sun[0].x + sun[3].x) / 2, cy = (sun[0].y + sun[3].y) / 2;
  EXPECT_NEAR(cx, 10.0f + std::cos(0.6f) * std::cos(0.5f) * 40000.0f, 0.05f);
  EXPECT_NEAR(cy, 120.0f + std::sin(0.6f) * 40000.0f, 0.05f);
  EXPECT_EQ(sun[0].color, GfxColorFromFloat4(1, 1, 0.5f, 1));
  // Cloud: indexed strip with the grid's indices and the vertex constants.
  EXPECT_TRUE(d[3].indexed);
  EXPECT_EQ(d[3].count, geo_->cloudIndices[1].size());
  EXPECT_NEAR(VS(d[3], 128)[1], 1.0f - 0.05f / 0.2f, 1e-6f);
  EXPECT_EQ(VS(d[3], 129), (std::vector<float>{2.0f, 1.0f, 2.0f * 0.25f - 1.0f, -0.5f}));
  EXPECT_NEAR(PS(d[3], 129)[0], 1.0f / -0.001f, 1.0f) << "equal positions are pulled apart";
  EXPECT_TRUE(d[3].vsSamplerBound[0]);
  EXPECT_EQ(d[3].vsSamplers[0].AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
  EXPECT_NE(d[3].vsResources[0], nullptr);
  // Side: strip of the cylinder, wrap in U and clamp in V.
  EXPECT_EQ(d[4].count, geo_->sideVertices[3].size());
  EXPECT_EQ(d[4].psSamplers[0].AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
  EXPECT_EQ(d[4].psSamplers[0].AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
  // Every draw's clip z equals its w: c0..c3 hold the rows of the
  // world-view-projection, whose z column is its w column.
  for (const auto& draw : d)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(VS(draw, r)[2], VS(draw, r)[3]) << r;
  EXPECT_EQ(geo_->dome[0].builtSerial, int32_t(env_->current.domeSerial));
}

TEST_F(RenderSkyTest, CrossFadeAndViewModeAndBadIndices) {
  FullSky(&env_->current);
  env_->BeginCrossFade();
  struct Case {
    float crossFade;
    size_t draws;
  } cases[] = {{0.0f, 5}, {0.0001f, 5}, {0.00011f, 10}, {1.0f, 10}};
  for (const Case& c : cases) {
    env_->crossFade = c.crossFade;
    d11::ClearDraws(ctx_);
    RenderSky(*env_, camera_, nullptr, 0.0, geo_.get(), 0);
    ASSERT_EQ(Draws().size(), c.draws) << c.crossFade;
    if (c.draws == 10) EXPECT_EQ(PS(Draws()[5], 128)[3], c.crossFade) << "previous dome last, at the fade weight";
  }
  EXPECT_EQ(geo_->dome[1].builtSerial, int32_t(env_->previous.domeSerial));

  // View mode 1: raised by mirrorHeight, tint 1.
  env_->crossFade = 0.0f;
  env_->current.mirrorHeight = 500.0f;
  env_->current.SetTint(1, 0.5f, 0.25f, 1.0f);
  d11::ClearDraws(ctx_);
  RenderSky(*env_, camera_, nullptr, 0.0, geo_.get(), 1);
  ASSERT_EQ(Draws().size(), 5u);
  EXPECT_EQ(PS(Draws()[0], 128), (std::vector<float>{0.5f, 0.25f, 1.0f, 1.0f}));
  const auto sun = Vertices<SkyVertex>(Draws()[1]);
  ASSERT_EQ(sun.size(), 4u);
  EXPECT_NEAR((sun[0].y + sun[3].y) / 2, 520.0f + std::sin(0.6f) * 40000.0f, 0.05f);

  // Texture indices outside their tables and meshes outside 0..3 skip the
  // layer; the rest still draws.
  SkyState& s = env_->current;
  s.sun.texture = 10;
  s.moon.texture = -1;
  s.cloud[0].alphaMap = 11;
  s.side[0].mesh = 4;
  d11::ClearDraws(ctx_);
  RenderSky(*env_, camera_, nullptr, 0.0, geo_.get(), 0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].tag[0], 16000u);
}

// Sky models: every mesh set drawn records its mask and the world matrix the
// sky's per-mesh hook makes of an identity mesh world.
std::vector<uint32_t> gSkyMasks;
std::vector<Matrix4> gSkyWorlds;
std::vector<int> gSkyMaterialStates;
ModelDrawHooks SkyModelHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void*, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = 0xFFFF;
    *required = *excluded = 0;
    *pass = 0xFFFF;
  };
  h.drawMeshes = [](void*, uint32_t mask, bool (*)(uint32_t, void*), void*, int32_t) {
    gSkyMasks.push_back(mask);
    gSkyMaterialStates.push_back(GfxGetRenderStateCache().modelDrawModeEnable);
    Matrix4 identity;
    MtxIdentity(&identity);
    GfxSetWorldMatrix(&identity);
    if (ModelDrawPassFn fn = GetModelDrawPass(0)) fn(nullptr, 0);
    gSkyWorlds.push_back(*GfxGetWorldMatrix());
  };
  return h;
}

TEST_F(RenderSkyTest, SkyModelsDrawThroughTheHookMatrix) {
  FrameHandOverResetForTest();
  KW::CRenderModelManager m;
  ASSERT_TRUE(m.Init(0, 8, 4));
  SetModelDrawHooks(SkyModelHooks());
  int id = 0;
  m.CreateModelInstance(&id, 0, 0);
  m.EndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  m.SetDrawnFrame(1);
  m.RefreshMasks();
  SkyState& s = env_->current;
  s.mirrorHeight = 500.0f;
  s.modelLayerHeight = 7.0f;
  SkyObjectLayer o = s.object[2];
  o.height = 50.0f;
  s.SetObjectLayer(2, o);
  s.object[2].enabled = 1;
  gSkyMasks.clear();
  gSkyWorlds.clear();
  gSkyMaterialStates.clear();
  const int passesBefore = GetModelDrawPassCount();
  const ModelDrawPassFn firstBefore = GetModelDrawPass(0);
  // View mode 1 raises the sky-object layer with the sky, not the
  // sky-model layer, which stays at the camera height.
  RenderSky(*env_, camera_, &m, 0.0, geo_.get(), 1);
  ASSERT_EQ(gSkyMasks, (std::vector<uint32_t>{2, 1u << 2, 1}));
  // The object layer's draw leaves the models' material states off.
  EXPECT_EQ(gSkyMaterialStates[1], 0);
  EXPECT_EQ(GfxGetRenderStateCache().modelDrawModeEnable, gSkyMaterialStates[0]);
  const float heights[3] = {27.0f, 570.0f, 27.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gSkyWorlds[i].m[3][0], 10.0f) << i;
    EXPECT_EQ(gSkyWorlds[i].m[3][1], heights[i]) << i;
    EXPECT_EQ(gSkyWorlds[i].m[3][2], 30.0f) << i;
  }
  EXPECT_EQ(GetModelDrawPassCount(), passesBefore) << "the hook is removed after the draws";
  EXPECT_EQ(GetModelDrawPass(0), firstBefore);
  m.Term();
  SetModelDrawHooks(ModelDrawHooks{});
  FrameHandOverResetForTest();
}

TEST_F(RenderSkyTest, SunFlickerFollowsTheWave) {
  SkyState& s = env_->current;
  s.SetSun(0, 0, 0.5f, 40000.0f, 100.0f, 1, 1, 1, 1, 2.0f, 0.5f);
  s.sun.enabled = 1;
  RenderSky(*env_, camera_, nullptr, 1.25, geo_.get(), 0);
  ASSERT_EQ(Draws().size(), 1u);
  const double w = 2.0 * 1.25;
  const float f = float(std::fabs(0.3 * std::sin(3.7 * w) + 0.5 * std::cos(w) + 0.2 * std::cos(10.2 * w)) * 0.5);
  EXPECT_NEAR(PS(Draws()[0], 128)[0], -f, 1e-6f);
  EXPECT_EQ(SkyFlicker(0.0f, 1.0f, 3.0), 0.0f);
  EXPECT_EQ(SkyFlicker(1.0f, 0.0f, 3.0), 0.0f);
}

}  // namespace
}  // namespace gfx::render::features
