/*
 * Tests the projection maths on fixed inputs, then runs whole passes and inspects the recorded
 * draws. The inputs at the top and the layer values from Layers are shared, so numbers proved in
 * the maths tests come back as the expected shader constants in the draw tests. The fixture
 * supplies a depth capture, a pattern texture, a projection with near plane 1 and a freshly reset
 * record. The last test covers the defaults of the record itself.
 */
#include "gfx/render/features/projection.h"

#include "gfx/device/texture/texture.h"
#include "gfx/render/features/feature_draw_test.h"

namespace {

using feature_test::ExpectReg;
using feature_test::Ps;
using feature_test::Reg;

// Unit length, as 0.64 + 0.36 is 1, and at right angles to kDepth.
constexpr float kUp[3] = {0.0f, 0.8f, 0.6f};
constexpr float kDepth[3] = {1.0f, 0.0f, 0.0f};
constexpr float kOrigin[3] = {1.0f, 2.0f, 3.0f};
constexpr float kSize[3] = {2.0f, 4.0f, 5.0f};
constexpr float kPixel[4] = {0.5f, 1.5f, 2.5f, 3.5f};

// Layer values 0.1 (k + 1) (j + 1) / 4, as in projection_anchors.py.
template <int N>
void Layers(float (&out)[N][3]) {
  // Within a layer each row holds a different value, so reading the wrong row changes the result.
  // The last entry of an eight-row set is 0.1 * 3 * 8 / 4 = 0.6.
  for (int j = 0; j < N; ++j)
    for (int k = 0; k < 3; ++k) out[j][k] = 0.1f * float(k + 1) * float(j + 1) / 4.0f;
}

TEST(ProjectionMath, LightMatrixAndItsUpBranches) {
  // From projection_anchors.py.
  const float want[4][4] = {{0.25f, 0, -0.5f, 0}, {0, -0.12f, 0, 0}, {0, 0.16f, 0, 0}, {-0.25f, -0.24f, 0.5f, 1}};
  // Here f is 0.36 and up x is 0, so the first column is just 1/4 on x. The second is (0, -0.6,
  // 0.8) / 5, which gives -0.12 and 0.16.
  const Matrix4 p = ProjectionLightMatrix(kUp, kDepth, kOrigin, kSize);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p.m[r][c], want[r][c], 1e-6f) << r << c;
  // Straight up or down: the f == 0 branch, (h, 0, 0) and (0, 0, g).
  for (float y : {1.0f, -1.0f}) {
    const float up[3] = {0, y, 0};
    const Matrix4 q = ProjectionLightMatrix(up, kDepth, kOrigin, kSize);
    EXPECT_FLOAT_EQ(q.m[0][0], 0.25f) << y;
    EXPECT_FLOAT_EQ(q.m[2][1], 0.2f) << y;
    EXPECT_EQ(q.m[1][0], 0.0f) << y;
    EXPECT_EQ(q.m[1][1], 0.0f) << y;
    // Origin x of 1 times the 0.25 above, negated. A wrong sign would shift the light instead of
    // centring it on its origin.
    EXPECT_FLOAT_EQ(q.m[3][0], -0.25f) << y;
  }
}

TEST(ProjectionMath, WaveConstantsAtChosenTimes) {
  float light[8][3], animated[6][3];
  Layers(light);
  Layers(animated);
  const float wave[4] = {1.2f, 0.4f, 2.5f, 0.2f};
  struct Case {
    // A pointer to rows of three lets the eight-row and six-row sets share one table; count says
    // how many rows may be read.
    const float (*layers)[3];
    int count;
    double t, cu, cv;
    // Light and animated rows at the same time differ only by drift and anchor. At t = 0.75, layer
    // 0 has 0.175 * 0.75 = 0.13125 plus 0.025 * 2.75 = 0.06875, which is the 0.2 between 0.8483889
    // and 0.6483889.
    float uv[3][2];
  } cases[] = {
      {light, 8, 0.75, 2.75, 1.82, {{0.8483889f, 0.8755229f}, {1.022803f, 0.9894795f}, {1.076948f, 1.064375f}}},
      {light, 8, 12.3, 2.75, 1.82, {{0.869635f, 1.034255f}, {1.068585f, 1.11257f}, {1.247462f, 0.9778565f}}},
      {animated, 6, 0.75, 0, 0, {{0.6483889f, 0.6345229f}, {0.622803f, 0.5074795f}, {0.4769475f, 0.341375f}}},
      {animated, 6, 12.3, 0, 0, {{0.648385f, 0.4832552f}, {0.6260851f, 0.01056953f}, {0.5837116f, 0.3248565f}}},
  };
  for (const Case& c : cases) {
    const ProjectionWaveConstants w = ComputeProjectionWave(c.layers, c.count, wave, 10.0f, 30.0f, c.t, c.cu, c.cv);
    for (int k = 0; k < 3; ++k) {
      // The first two values pass through unchanged from rows 0 and 1 of the layer.
      EXPECT_FLOAT_EQ(w.c132[k][0], 0.025f * float(k + 1)) << c.t;
      EXPECT_FLOAT_EQ(w.c132[k][1], 0.05f * float(k + 1)) << c.t;
      EXPECT_NEAR(w.c132[k][2], c.uv[k][0], 2e-5f) << c.count << " t " << c.t << " layer " << k;
      EXPECT_NEAR(w.c132[k][3], c.uv[k][1], 2e-5f) << c.count << " t " << c.t << " layer " << k;
    }
    EXPECT_FLOAT_EQ(w.c138[0], 1.0f / 60);
    // Three times near is 30 and the range is 90 - 30 = 60, hence -30 / 60.
    EXPECT_FLOAT_EQ(w.c138[1], -0.5f);
  }
}

TEST(ProjectionMath, BlendTypes) {
  struct Case {
    int32_t type;
    bool set;
    uint32_t blend[3];
  } cases[] = {{0, true, {2, 1, 2}}, {1, true, {2, 3, 2}}, {2, true, {2, 1, 6}},  {3, true, {1, 1, 4}},
               {4, true, {9, 1, 2}}, {5, true, {2, 1, 4}}, {6, false, {5, 5, 5}}, {-1, false, {5, 5, 5}}};
  // Held by reference, so the reads in the loop see the state after each call and not a copy from
  // before it.
  const RenderStateCache& c = GfxGetRenderStateCache();
  for (const Case& k : cases) {
    // Fills all six fields with 5 so that one left unwritten can be told from one written; the two
    // unknown types expect the 5s to survive.
    GfxSetBlendFunc(5, 5, 5, 5, 5, 5);
    SetProjectionBlend(k.type);
    const uint32_t got[6] = {c.srcBlend, c.blendOp, c.destBlend, c.srcBlendAlpha, c.blendOpAlpha, c.destBlendAlpha};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], k.blend[i]) << k.type;
    if (k.set) {
      EXPECT_EQ(got[3], 1u);
      EXPECT_EQ(got[5], 2u);
    } else {
      EXPECT_EQ(got[3], 5u) << "type " << k.type << " keeps the whole blend";
    }
    // These switches are checked for unknown types too, since only the blend function depends on
    // the type.
    EXPECT_EQ(c.alphaBlendEnable, 1);
    EXPECT_EQ(c.zEnable, 1);
    EXPECT_EQ(c.zWriteEnable, 0);
  }
}

TEST(ProjectionMath, NearPlaneTest) {
  Matrix4 projection, view, world, wvp, a;
  MtxPerspectiveFov(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
  MtxIdentity(&view);
  // The view is 1 radian wide, so the near rectangle at z = 1 reaches about 0.546 each way. The
  // box of size 0.2 at x = 0.2 covers x 0.1 to 0.3 there: no corner lies inside it, but its edges
  // cross within view, so only the edge test finds it.
  struct Case {
    float x, y, z, scale;
    bool cuts;
  } cases[] = {
      {0, 0, 20, 2, false},      // ahead of the camera
      {0, 0, 0, 4, true},        // the camera inside
      {0, 0, 1, 1.5f, true},     // straddling the near plane in view
      {0.2f, 0, 1, 0.2f, true},  // crossing the near plane without holding its corners
      {30, 0, 1, 1.5f, false},   // crossing the near plane's level far off to the side
      {0, 0, -20, 2, false},     // behind the camera
  };
  for (const Case& c : cases) {
    Matrix4 s, t;
    MtxScaling(&s, c.scale, c.scale, c.scale);
    MtxTranslation(&t, c.x, c.y, c.z);
    // Scale comes first, then the move. With row vectors the other order would scale the position
    // as well.
    MtxMultiply(&world, &s, &t);
    MtxMultiply(&a, &world, &view);
    MtxMultiply(&wvp, &a, &projection);
    EXPECT_EQ(ProjectionBoxCutsNearPlane(wvp), c.cuts) << c.x << " " << c.z;
  }
}

class ProjectionDrawTest : public feature_test::FeatureDrawTest {
 protected:
  void SetUp() override {
    FeatureDrawTest::SetUp();
    // The size sets the expected c140: 1/64 and 1/32, then half of each.
    ASSERT_TRUE(depth_.Create(0, 64, 32, 21));
    ASSERT_TRUE(pattern_.Create(0, 16, 16, 21));
    MtxPerspectiveFov(&projection_, 1.0f, 1.0f, 1.0f, 100.0f);
    GfxSetProjectionMatrix(&projection_);
    record_.Reset();
  }
  void TearDown() override {
    depth_.Release();
    pattern_.Release();
    FeatureDrawTest::TearDown();
  }
  // Builds a cube with edge `scale`, centred on the z axis at `z`. Size 2 at 20 lies wholly in
  // front of the near plane, while size 4 at 0 reaches from -2 to 2 and is cut by it.
  ProjectionVolume Volume(float z, float scale, KW::CTextureBase* texture) {
    ProjectionVolume v;
    Matrix4 s, t;
    MtxScaling(&s, scale, scale, scale);
    MtxTranslation(&t, 0, 0, z);
    MtxMultiply(&v.world, &s, &t);
    v.texture = texture;
    return v;
  }
  KW::CCaptureTexture depth_, pattern_;
  Matrix4 projection_;
  ProjectionRecord record_;
};

TEST_F(ProjectionDrawTest, KindsRunInOrderWithTheirProgramsSamplersAndConstants) {
  float light[8][3], animated[6][3];
  Layers(light);
  Layers(animated);
  record_.volume.enabled = 1;
  record_.SetVolume(0.25f, 0.5f, 0.75f, 1.0f, 0, 16);
  record_.light.enabled = 1;
  // The zero near the end is the stencil bits, so this kind should draw with no stencil test,
  // unlike the volumes with their bit 16.
  record_.SetLight(3, kOrigin, kUp, kDepth, kSize[0], kSize[1], kSize[2], light, 1.2f, 0.4f, 2.5f, 0.2f, 10, 30, kPixel,
                   1, 1, 1, 0.5f, 3, 0, 0);
  record_.animated.enabled = 1;
  record_.SetAnimatedVolume(animated, 1.2f, 0.4f, 2.5f, 0.2f, 10, 30, kPixel, 1, 1, 1, 1, 1, 0);
  // One volume for each path: the box, the full-screen quad, and the early return for a null
  // texture.
  const ProjectionVolume volumes[] = {Volume(20, 2, &pattern_), Volume(0, 4, &pattern_), Volume(20, 2, nullptr)};
  // Time 12.3 matches a row of the wave test, and (10, 5, -3) yields its anchor: 10 * 0.25 + 0.25
  // = 2.75, and 5 * 0.12 + 3 * 0.16 + 0.74 = 1.82. Its layer values can therefore be reused below.
  RenderProjection(record_, 12.3, &depth_, 10, 5, -3, volumes);

  const auto& draws = Draws();
  // Kind 0: the box, then the quad of the volume around the camera; the
  // volume without a texture draws nothing. Kind 1: one quad. Kind 2: as 0.
  ASSERT_EQ(draws.size(), 5u);
  const uint32_t programs[5] = {64000, 64000, 64010, 64010, 64010};
  for (int i = 0; i < 5; ++i) {
    const auto& d = draws[size_t(i)];
    EXPECT_EQ(d.tag[0], programs[i]) << i;
    EXPECT_TRUE(d.psSamplerBound[0]);
    EXPECT_EQ(d.psSamplers[0].AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    EXPECT_NE(d.psResources[0], nullptr);
    ExpectReg(Ps(d, 140), {1.0f / 64, 1.0f / 32, 0.5f / 64, 0.5f / 32}, "ps c140");
    EXPECT_TRUE(d.depthStencil.DepthEnable);
    EXPECT_EQ(d.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
  }
  EXPECT_TRUE(draws[0].indexed);
  EXPECT_EQ(draws[0].count, 20u);
  // An unindexed draw tells the full-screen quad from the box, which goes through the index strip.
  EXPECT_FALSE(draws[1].indexed);
  ExpectReg(Ps(draws[0], 139), {0.25f, 0.5f, 0.75f, 1.0f}, "kind 0 colour");
  EXPECT_EQ(draws[0].psSamplers[1].AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
  EXPECT_EQ(draws[0].psSamplers[1].AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(draws[0].psSamplers[1].BorderColor[3], 0.0f);
  // Masked volumes test stencil bit 16 for 0.
  EXPECT_TRUE(draws[0].depthStencil.StencilEnable);
  EXPECT_EQ(draws[0].depthStencil.StencilReadMask & 16, 16);
  EXPECT_EQ(draws[0].stencilRef & 16, 0u);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].SrcBlend, D3D11_BLEND_ONE);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);

  const auto& lightDraw = draws[2];
  EXPECT_EQ(lightDraw.psSamplers[1].AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
  EXPECT_FALSE(lightDraw.depthStencil.StencilEnable);
  ExpectReg(Ps(lightDraw, 132), {0.025f, 0.05f, 0.869635f, 1.034255f}, "kind 1 c132", 2e-5f);
  ExpectReg(Ps(lightDraw, 134), {0.075f, 0.15f, 1.247462f, 0.9778565f}, "kind 1 c134", 2e-5f);
  ExpectReg(Ps(lightDraw, 138), {1.0f / 60, -0.5f, 0, 0}, "c138");
  ExpectReg(Ps(lightDraw, 139), {1, 1, 1, 0.5f}, "c139");
  ExpectReg(Ps(lightDraw, 141), {0.5f, 1.5f, 2.5f, 3.5f}, "c141");
  EXPECT_EQ(lightDraw.blend.RenderTarget[0].SrcBlend, D3D11_BLEND_ZERO);
  EXPECT_EQ(lightDraw.blend.RenderTarget[0].DestBlend, D3D11_BLEND_INV_SRC_COLOR);
  // c128..c131: the screen back to the pattern through the light.
  Matrix4 inverse, m;
  MtxInverse(&inverse, &projection_);
  const Matrix4 pb = [&] {
    Matrix4 p = ProjectionLightMatrix(kUp, kDepth, kOrigin, kSize), b = ProjectionBiasMatrix(), out;
    MtxMultiply(&out, &p, &b);
    return out;
  }();
  // Only the projection is inverted here, so the expected matrix holds for an identity view.
  MtxMultiply(&m, &inverse, &pb);
  for (int r = 0; r < 4; ++r)
    ExpectReg(Ps(lightDraw, 128 + r), {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}, "c128+", 1e-5f);

  const auto& animatedDraw = draws[3];
  EXPECT_EQ(animatedDraw.psSamplers[1].AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
  // Register 133 is the second layer, at the same time but without drift or anchor, so it differs
  // from the light's.
  ExpectReg(Ps(animatedDraw, 133), {0.05f, 0.1f, 0.6260851f, 0.01056953f}, "kind 2 c133", 2e-5f);
  EXPECT_EQ(animatedDraw.blend.RenderTarget[0].BlendOp, D3D11_BLEND_OP_REV_SUBTRACT);

  // Everything put back.
  EXPECT_EQ(GfxGetStencilBits().testMask, 0u);
  // Each kind switched blending on, so finding it off shows that the saved state came back.
  EXPECT_EQ(GfxGetRenderStateCache().alphaBlendEnable, 0);
  EXPECT_EQ(GfxGetRenderStateCache().zWriteEnable, defaults_.zWriteEnable);
}

TEST_F(ProjectionDrawTest, LightTextureOutsideTheTableAndDisabledKindsDrawNothing) {
  float light[8][3];
  Layers(light);
  // Number 12 is the first one past the table. The light carries stencil bit 16, so the mask check
  // below would catch a return that came after the bits were set.
  record_.light.enabled = 1;
  record_.SetLight(12, kOrigin, kUp, kDepth, 1, 100, 100, light, 1.2f, 0.4f, 2.5f, 0.2f, 10, 30, kPixel, 1, 1, 1, 1, 0,
                   16, 0);
  // A drawable volume is passed although both volume kinds are disabled, which proves that the
  // enabled flags stop it.
  const ProjectionVolume volumes[] = {Volume(20, 2, &pattern_)};
  RenderProjection(record_, 1.0, &depth_, 0, 0, 0, volumes);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(GfxGetStencilBits().testMask, 0u);
  // The last number inside the table. The same record now draws once, so the number alone caused
  // the empty result.
  record_.light.textureNumber = 11;
  RenderProjection(record_, 1.0, &depth_, 0, 0, 0, volumes);
  EXPECT_EQ(Draws().size(), 1u);
}

TEST(ProjectionRecordTest, ResetDefaults) {
  ProjectionRecord r;
  // Switched on first, so the zero sum below can only come from Reset.
  r.volume.enabled = r.light.enabled = r.animated.enabled = 1;
  r.Reset();
  EXPECT_EQ(r.volume.enabled + r.light.enabled + r.animated.enabled, 0);
  EXPECT_EQ(r.light.size[0], 1.0f);
  EXPECT_EQ(r.light.size[2], 100.0f);
  // The last row and layer, which shows that the defaults fill the whole array.
  EXPECT_EQ(r.light.layers[7][2], 0.1f);
  EXPECT_EQ(r.animated.layers[5][0], 0.1f);
  EXPECT_EQ(r.light.pixel[3], 1.0f);
  EXPECT_EQ(r.animated.color[0], 1.0f);
  EXPECT_EQ(r.volume.color[0], 0.0f);
}

}  // namespace
