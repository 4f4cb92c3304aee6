#include "gfx/render/post/fog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/features/feature_draw_test.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

namespace gfx::render::post {
namespace {

namespace d11 = platform::d3d11;
using feature_test::Reg;

// With this matrix P[2][2] is about 1.0101 and P[3][2] about -1.0101, so near 10 gives 1.0101 -
// 0.10101 = 0.90909. In the radial case 10 is first divided by the corner ray's length,
// sqrt(1/1.5² + 1 + 1/2²) = 1.3017, which gives 7.682 and a depth of 0.87862. The rows with near
// 1000 show that a depth above 1 is passed on unclamped.
TEST(FogTest, StartDepthByNearFarAndRadial) {
  // Anchors: P[3][2] / n + P[2][2], n along the corner ray when radial.
  struct Case {
    float nearD, farD;
    bool radial;
    float z;
  } cases[] = {
      {10, 50, false, 0.9090909090909092f},
      {10, 50, true, 0.8786153253214368f},
      {1000, 10000, false, 1.0090909090909093f},
      {1000, 10000, true, 1.0087861532532145f},
      {50, 50, false, 0.0f},    // near == far: the whole screen
      {60, 50, false, 0.0f},    // near > far
      {0, 50, true, 0.0f},      // radial near 0
      {-5, 50, true, 0.0f},     // radial near below 0
      {0.5f, 50, false, 0.0f},  // below 0 raised to 0
  };
  const Matrix4 p = feature_test::TestProjection();
  for (const Case& c : cases)
    EXPECT_NEAR(FogStartDepth(p, c.nearD, c.farD, c.radial), c.z, 1e-6f) << c.nearD << " " << c.farD << " " << c.radial;
}

// The ids follow 51000 + 100 * pass, plus 10 with a ramp and 20 when radial: pass 2 with both is
// 51000 + 200 + 10 + 20 = 51230.
TEST(FogTest, ProgramsByRampAndRadialAndRampCoordinate) {
  struct Case {
    int pass;
    bool ramp, radial;
    int32_t id;
  } cases[] = {{0, true, false, 51010}, {0, true, true, 51030},  {0, false, false, 51000}, {0, false, true, 51020},
               {1, true, false, 51110}, {1, false, true, 51120}, {2, true, true, 51230},   {2, false, false, 51200}};
  for (const Case& c : cases) EXPECT_EQ(FogProgramId(c.pass, c.ramp, c.radial), c.id) << c.pass;
  // Row 3 with offset 1 lands on (2 * 3 + 1 + 0.5) / 16, the centre of texel 7 in a ramp 16 high.
  EXPECT_FLOAT_EQ(FogRampCoordinate(3, 1.0f, 16), 7.5f / 16.0f);
  EXPECT_FLOAT_EQ(FogRampCoordinate(0, 1.0f, 4), 1.5f / 4.0f);
  // A height of 0, which stands for no ramp, must give 0 and not a division by zero.
  EXPECT_EQ(FogRampCoordinate(3, 1.0f, 0), 0.0f);
}

// Gives each draw test a device, the programs and system textures the fogs look up, default states
// and an empty draw log.
class FogDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device outlives a single test, so it is created only when none exists yet; the window
    // handle is just a non-null number.
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    ASSERT_NE(GfxGetDevice(), nullptr);
    std::vector<int32_t> ids = {51000, 51010, 51020, 51030, 51100, 51110, 51120, 51130, 51200, 51210,
                                51220, 51230, 52000, 53000, 54000, 54100, 55000, 55010, 55020, 55030,
                                58000, 58010, 58040, 58020, 58030, 58050, 58060, 60000};
    const tools::Bytes pack = tools::WriteDeclaringShaderPack(ids);
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitFeaturePrograms();
    tools::SysPackDesc desc;
    desc.textures = tools::AllSysPackTextures();
    const tools::SysPackFiles f = tools::WriteSysPack(desc);
    ASSERT_TRUE(LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()}).ok());
    // Because the device is shared, states and stencil bits left by an earlier test are put back
    // to defaults before anything is measured.
    const RenderStateCache defaults = GfxMakeDefaultRenderStates();
    GfxApplyRenderStateBlock(&defaults);
    GfxResetStencilBits();
    const Matrix4 p = feature_test::TestProjection();
    GfxSetProjectionMatrix(&p);
    ctx_ = GfxGetDevice()->context;
    // Recording starts last, so the setup above leaves nothing in the log.
    d11::SetDrawRecording(ctx_, true);
    d11::ClearDraws(ctx_);
  }
  void TearDown() override {
    d11::SetDrawRecording(ctx_, false);
    ReleaseSysPack();
  }
  const std::vector<d11::DrawRecord>& Draws() { return d11::Draws(ctx_); }
  static Reg Ps(const d11::DrawRecord& d, int r) { return feature_test::Ps(d, r); }
  static Reg Vs(const d11::DrawRecord& d, int r) { return feature_test::Vs(d, r); }
  static void ExpectReg(const Reg& got, const Reg& want, const char* what) {
    feature_test::ExpectReg(got, want, what, 1e-5f);
  }
  // Every fog draw tests stencil bit 64 against 0 and runs depth-tested
  // without depth writes; afterwards the bits are released.
  void ExpectFogStates() {
    for (const d11::DrawRecord& d : Draws()) {
      ASSERT_TRUE(d.hasDepthStencil);
      EXPECT_TRUE(d.depthStencil.StencilEnable);
      // An EQUAL test whose mask includes 64 and whose reference has that bit clear rejects a
      // pixel that carries the bit.
      EXPECT_EQ(d.depthStencil.StencilReadMask & 64u, 64u);
      EXPECT_EQ(d.depthStencil.FrontFace.StencilFunc, D3D11_COMPARISON_EQUAL);
      EXPECT_EQ(d.stencilRef & 64u, 0u);
      EXPECT_TRUE(d.depthStencil.DepthEnable);
      EXPECT_EQ(d.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
    }
    // The stencil bits are shared state, so a fog that kept its test bit would mask the draws that
    // come after it.
    EXPECT_EQ(GfxGetStencilBits().testMask & 64u, 0u);
  }
  // The quad's depth: the z of its first vertex (position, uv).
  float QuadDepth(const d11::DrawRecord& d) {
    const d11::BoundVertexBuffer& b = d.vertexBuffers[0];
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    // An unreadable buffer gives -1, which FogStartDepth can't return, so the depth comparison in
    // the test fails instead of passing by chance.
    if (!b.buffer || !d11::ReadSubresource(b.buffer, 0, 0, &bytes, &pitch, nullptr)) return -1.0f;
    // The z follows x and y, 4 bytes each, hence the 8 added to the start of the draw's first
    // vertex.
    const size_t at = b.offset + size_t(d.start) * b.stride + 8;
    float z = -1.0f;
    if (at + 4 <= bytes.size()) std::memcpy(&z, bytes.data() + at, 4);
    return z;
  }
  ID3D11DeviceContext* ctx_ = nullptr;
};

// Runs the colour fog flat and radial with one set of parameters; the log is cleared for each case
// so that the draw count of 1 holds for both.
TEST_F(FogDrawTest, ColorFogDrawsOneQuadWithItsConstants) {
  PostFogParams p;
  p.enabled = 1;
  p.color[0] = 0.25f;
  p.color[1] = 0.5f;
  p.color[2] = 0.75f;
  p.nearDistance = 10;
  p.farDistance = 50;
  p.rampRow = 1;
  p.rampOffset = 1;
  struct Case {
    bool radial;
    uint32_t program;
    float z;
  } cases[] = {{false, 51010, 0.9090909090909092f}, {true, 51030, 0.8786153253214368f}};
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    p.radial = c.radial;
    RenderPostFog(p, nullptr);
    ASSERT_EQ(Draws().size(), 1u);
    const d11::DrawRecord& d = Draws()[0];
    EXPECT_EQ(d.tag[0], c.program);
    EXPECT_NEAR(QuadDepth(d), c.z, 1e-6f);
    // The values are near, far - near = 40, then 1 / P[3][2] = -0.99 and -P[2][2] / P[3][2] = 1,
    // the last two of which turn a stored depth back into a reciprocal view depth.
    ExpectReg(Ps(d, 128), {10, 40, -0.99f, 1.0f}, "c128");
    // Row 1 with offset 1 in a ramp 4 high gives (2 + 1 + 0.5) / 4.
    ExpectReg(Ps(d, 129), {0.25f, 0.5f, 0.75f, 3.5f / 4.0f}, "c129");  // ramp of height 4
    if (c.radial) ExpectReg(Ps(d, 130), {2 / 1.5f, 1.0f, -1 / 1.5f, -0.5f}, "c130");
    ASSERT_TRUE(d.hasBlend);
    const D3D11_RENDER_TARGET_BLEND_DESC& b = d.blend.RenderTarget[0];
    EXPECT_TRUE(b.BlendEnable);
    EXPECT_EQ(b.SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(b.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
    // Alpha blends with zero and one, so the fog leaves the target's alpha as it was.
    EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ZERO);
    EXPECT_EQ(b.DestBlendAlpha, D3D11_BLEND_ONE);
    ExpectFogStates();
  }
}

// The same parameters go through both variants, so a difference between the two draws comes from
// the variant alone.
TEST_F(FogDrawTest, HsvFogsDifferInConstantsAndBlend) {
  HsvFogParams p;
  p.enabled = 1;
  p.hue = 0.5f;
  p.saturation = 0.8f;
  p.value = 1.2f;
  p.nearDistance = 60;  // beyond far: the whole screen at depth 0
  p.farDistance = 50;
  RenderHsvFogA(p, nullptr, nullptr);
  RenderHsvFogB(p, nullptr, nullptr);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[0].tag[0], 51110u);
  EXPECT_EQ(Draws()[1].tag[0], 51210u);
  // Variant A receives saturation and value as offsets from 1, here -0.2 and 0.2, while variant B
  // receives them unchanged.
  ExpectReg(Ps(Draws()[0], 129), {0.5f, 0.8f - 1.0f, 1.2f - 1.0f, 1.5f / 4.0f}, "A c129");
  ExpectReg(Ps(Draws()[1], 129), {0.5f, 0.8f, 1.2f, 1.5f / 4.0f}, "B c129");
  // A draw with no recorded blend state and one with blending switched off both count as opaque
  // here.
  EXPECT_FALSE(Draws()[0].hasBlend && Draws()[0].blend.RenderTarget[0].BlendEnable);
  ASSERT_TRUE(Draws()[1].hasBlend);
  EXPECT_TRUE(Draws()[1].blend.RenderTarget[0].BlendEnable);
  for (const d11::DrawRecord& d : Draws()) EXPECT_EQ(QuadDepth(d), 0.0f);
  ExpectFogStates();
}

// The first five calls rely on default parameters being disabled. The last one is enabled but has
// both filters off, which must also end before a draw.
TEST_F(FogDrawTest, DisabledEffectsAndSoftFogWithoutFiltersDrawNothing) {
  RenderPostFog(PostFogParams{}, nullptr);
  RenderHsvFogA(HsvFogParams{}, nullptr, nullptr);
  RenderHsvFogB(HsvFogParams{}, nullptr, nullptr);
  RenderAlphaFog(AlphaFogParams{}, nullptr, nullptr);
  RenderSoftFog(SoftFogParams{}, nullptr, nullptr, nullptr);
  SoftFogParams soft;
  soft.enabled = 1;
  soft.keepEdgeSoft = soft.median = 0;
  RenderSoftFog(soft, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Draws().empty());
  // An early return must not leave a stencil test bit behind either.
  EXPECT_EQ(GfxGetStencilBits().testMask, 0u);
}

TEST_F(FogDrawTest, SoftFogFiltersThenCopiesBackAndBlendsByDepth) {
  KW::CCaptureTexture first, second;
  // The two sides differ, so swapping width and height in the texel step below would be noticed.
  ASSERT_TRUE(first.Create(0, 64, 32, 21));
  ASSERT_TRUE(second.Create(0, 64, 32, 21));
  SoftFogParams p;
  p.enabled = 1;
  p.nearDistance = 10;
  p.farDistance = 50;
  struct Case {
    bool keepEdge, median;
    std::vector<uint32_t> programs;  // filter passes before the copy and blend
  } cases[] = {{true, true, {52000, 53000}}, {true, false, {52000}}, {false, true, {53000}}};
  for (const Case& c : cases) {
    d11::ClearDraws(ctx_);
    p.keepEdgeSoft = c.keepEdge;
    p.median = c.median;
    RenderSoftFog(p, &first, &second, nullptr);
    // Two draws follow the filters in each case: the copy back and the depth blend.
    ASSERT_EQ(Draws().size(), c.programs.size() + 2);
    for (size_t i = 0; i < c.programs.size(); ++i) {
      const d11::DrawRecord& d = Draws()[i];
      EXPECT_EQ(d.tag[0], c.programs[i]);
      EXPECT_NEAR(QuadDepth(d), 0.9090909090909092f, 1e-6f);
      const float radius = c.programs[i] == 52000 ? 2.5f : 1.5f;
      // The radius is turned into texture coordinates per axis, for example 2.5 / 64 across and
      // 2.5 / 32 down for program 52000.
      ExpectReg(Vs(d, 128), {radius / 64, radius / 32, 0, 0}, "vs c128");
      if (c.programs[i] == 52000) ExpectReg(Ps(d, 128), {0, 0, 1, 0}, "ps c128");
    }
    // The unfiltered picture back (no depth test), then the depth blend.
    EXPECT_NEAR(QuadDepth(Draws().back()), 0.9090909090909092f, 1e-6f);
    EXPECT_TRUE(Draws().back().depthStencil.StencilEnable);
    EXPECT_EQ(GfxGetStencilBits().testMask & 64u, 0u);
  }
  first.Release();
  second.Release();
}

// A null capture and a null depth texture are enough here, since only the quad's depth and the
// states are checked.
TEST_F(FogDrawTest, AlphaFogBlendsTheSkyCaptureByDepth) {
  AlphaFogParams p;
  p.enabled = 1;
  p.nearDistance = 10;
  p.farDistance = 50;
  RenderAlphaFog(p, nullptr, nullptr);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_NEAR(QuadDepth(Draws()[0]), 0.9090909090909092f, 1e-6f);
  ExpectFogStates();
}

}  // namespace
}  // namespace gfx::render::post
