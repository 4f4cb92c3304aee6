#include "gfx/device/d3d9on11/test_device.h"

using namespace gfx::device::d3d9on11;

namespace {

// Packs a float the way SetRenderState() expects float states, the inverse of FloatBits() in
// state.cpp.
DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

class StateTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ReadyToDraw();
  }
  // The result refers to an element of the growing draw list, so read it before the next draw,
  // which may move the elements.
  const d11::DrawRecord& Draw() {
    dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    return Draws().back();
  }
};

TEST_F(StateTest, UnchangedStatesBuildNoStateObjects) {
  // Flushes the groups marked during setup, so the counters below see only later changes.
  Draw();
  d11::ResetCounters();
  dev_->SetRenderState(D3DRS_SRCBLEND, 5);  // its current value
  dev_->SetRenderState(D3DRS_ZFUNC, 4);
  dev_->SetRenderState(D3DRS_CULLMODE, 1);
  // 0 equals the zeroed shadow value, so even a sampler that was never set stays unmarked.
  dev_->SetSamplerState(0, D3DSAMP_ADDRESSU, 0);
  Draw();
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kCreateBlendState));
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kCreateDepthStencilState));
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kCreateRasterizerState));
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kCreateSamplerState));
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kOMSetBlendState));
  // A run of changes between two draws costs one creation per group.
  dev_->SetRenderState(D3DRS_SRCBLEND, 2);
  dev_->SetRenderState(D3DRS_DESTBLEND, 1);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  const d11::DrawRecord& d = Draw();
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kCreateBlendState));
  ASSERT_TRUE(d.hasBlend);
  EXPECT_EQ(D3D11_BLEND_ONE, d.blend.RenderTarget[0].SrcBlend);
  EXPECT_EQ(D3D11_BLEND_ZERO, d.blend.RenderTarget[0].DestBlend);
  EXPECT_TRUE(d.blend.RenderTarget[0].BlendEnable);
  EXPECT_FALSE(d.blend.IndependentBlendEnable);
}

TEST_F(StateTest, SeparateAlphaAndSampleMaskFollowTheBlendGroup) {
  // With separate alpha off these values last only until the flush in Draw(), which copies color
  // factors 5 and 6 over them.
  dev_->SetRenderState(D3DRS_SRCBLENDALPHA, 2);
  dev_->SetRenderState(D3DRS_DESTBLENDALPHA, 2);
  const d11::DrawRecord& a = Draw();
  EXPECT_EQ(D3D11_BLEND_SRC_ALPHA, a.blend.RenderTarget[0].SrcBlendAlpha) << "separate alpha off: color factors";
  EXPECT_EQ(D3D11_BLEND_INV_SRC_ALPHA, a.blend.RenderTarget[0].DestBlendAlpha);
  d11::ResetCounters();
  dev_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1);
  dev_->SetRenderState(D3DRS_MULTISAMPLEMASK, 0x0F);
  Draw();
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kCreateBlendState)) << "neither rebuilds the blend state";
  // Set again because the previous flush replaced them. They now differ from the stored 5 and 6,
  // so the blend group is marked, and its flush also delivers the separate-alpha switch and the
  // 0x0F mask set earlier.
  dev_->SetRenderState(D3DRS_SRCBLENDALPHA, 2);
  dev_->SetRenderState(D3DRS_DESTBLENDALPHA, 1);
  const d11::DrawRecord& b = Draw();
  EXPECT_EQ(D3D11_BLEND_ONE, b.blend.RenderTarget[0].SrcBlendAlpha);
  EXPECT_EQ(D3D11_BLEND_ZERO, b.blend.RenderTarget[0].DestBlendAlpha);
  EXPECT_EQ(0x0Fu, b.sampleMask);
  // Alpha is 0x80, or 128/255, red is 0xFF and blue is 0; the factor array is ordered red, green,
  // blue, alpha.
  dev_->SetRenderState(D3DRS_BLENDFACTOR, 0x80FF0000);  // A8R8G8B8
  const d11::DrawRecord& c = Draw();
  EXPECT_FLOAT_EQ(1.0f, c.blendFactor[0]);
  EXPECT_FLOAT_EQ(0.0f, c.blendFactor[2]);
  EXPECT_FLOAT_EQ(128.0f / 255.0f, c.blendFactor[3]);
  d11::ResetCounters();
  dev_->SetRenderState(D3DRS_BLENDFACTOR, 0x80FF0000);
  Draw();
  EXPECT_EQ(1u, d11::CallCount(d11::Call::kCreateBlendState)) << "the blend factor marks the group on every call";
}

TEST_F(StateTest, DepthBiasTruncatesTowardZero) {
  // Covers a tiny fraction, both signs and saturation. -2.5 tells truncation (-2) from rounding
  // down (-3), and 1e20 lies outside the INT range.
  const std::pair<float, INT> cases[] = {{0x1p-24f, 0}, {3.7f, 3}, {-2.5f, -2}, {1e20f, INT32_MAX}};
  for (const auto& c : cases) {
    dev_->SetRenderState(D3DRS_DEPTHBIAS, Bits(c.first));
    const d11::DrawRecord& d = Draw();
    ASSERT_TRUE(d.hasRasterizer);
    EXPECT_EQ(c.second, d.rasterizer.DepthBias) << c.first;
  }
  dev_->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, Bits(1.5f));
  EXPECT_EQ(1.5f, Draw().rasterizer.SlopeScaledDepthBias);
}

TEST_F(StateTest, OneSidedStencilCopiesTheFrontFace) {
  dev_->SetRenderState(D3DRS_STENCILENABLE, 1);
  dev_->SetRenderState(D3DRS_STENCILPASS, 3);
  // Stored in the back face, then replaced by the front face's 3 when the draw flushes in
  // one-sided mode.
  dev_->SetRenderState(D3DRS_CCW_STENCILPASS, 7);
  dev_->SetRenderState(D3DRS_STENCILREF, 9);
  const d11::DrawRecord& a = Draw();
  EXPECT_EQ(D3D11_STENCIL_OP_REPLACE, a.depthStencil.BackFace.StencilPassOp);
  EXPECT_EQ(9u, a.stencilRef);
  dev_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 1);
  // The shadow's back face now holds the copied 3, so the 7 has to be sent again after two-sided
  // mode is on.
  dev_->SetRenderState(D3DRS_CCW_STENCILPASS, 7);
  EXPECT_EQ(D3D11_STENCIL_OP_INCR, Draw().depthStencil.BackFace.StencilPassOp);
}

TEST_F(StateTest, SamplerFiltersAndSamplerNumbers) {
  // Expected values are sums of the min (0x10), mag (0x4) and mip (0x1) bits, as in 0x15 for all
  // linear; 0x55 is the anisotropic filter. The NONE case shows that it counts as linear for mips.
  struct Case {
    DWORD minF, magF, mipF;
    UINT filter;
  } cases[] = {
      {D3DTEXF_ANISOTROPIC, D3DTEXF_POINT, D3DTEXF_POINT, 0x55}, {D3DTEXF_POINT, D3DTEXF_ANISOTROPIC, 0, 0x55},
      {D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_NONE, 0x11},       {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, 0},
      {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_POINT, 0x4},       {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 0x15},
  };
  // Address mode 0 is not valid in Direct3D 11, so pixel sampler 0 and the four vertex samplers
  // get mode 1 before anything marks them for creation.
  for (DWORD s : {0u, 257u, 258u, 259u, 260u})
    for (auto t : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW}) dev_->SetSamplerState(s, t, 1);
  for (const Case& c : cases) {
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, c.minF);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, c.magF);
    dev_->SetSamplerState(0, D3DSAMP_MIPFILTER, c.mipF);
    // Anisotropic filtering needs a maximum from 1 to 16, and the zeroed shadow holds 0.
    dev_->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4);
    const d11::DrawRecord& d = Draw();
    ASSERT_TRUE(d.psSamplerBound[0]);
    EXPECT_EQ(c.filter, UINT(d.psSamplers[0].Filter)) << c.minF << c.magF << c.mipF;
  }
  dev_->SetSamplerState(258, D3DSAMP_MAXMIPLEVEL, 3);
  // Blue and alpha are 0xFF, which is why components 2 and 3 are checked for 1.0.
  dev_->SetSamplerState(258, D3DSAMP_BORDERCOLOR, 0xFF0000FF);
  const d11::DrawRecord& d = Draw();
  ASSERT_TRUE(d.vsSamplerBound[1]) << "sampler 258 is vertex sampler 1";
  EXPECT_EQ(3.0f, d.vsSamplers[1].MinLOD);
  EXPECT_EQ(1.0f, d.vsSamplers[1].BorderColor[2]);
  EXPECT_EQ(1.0f, d.vsSamplers[1].BorderColor[3]);
  d11::ResetCounters();
  // 16 lies just past the pixel samplers and 256 just before the first vertex sampler, 257.
  dev_->SetSamplerState(16, D3DSAMP_MINFILTER, 2);
  dev_->SetSamplerState(256, D3DSAMP_MINFILTER, 2);
  dev_->SetSamplerState(258, D3DSAMP_BORDERCOLOR, 0xFF0000FF);
  Draw();
  EXPECT_EQ(0u, d11::CallCount(d11::Call::kCreateSamplerState)) << "16, 256 and an equal color change nothing";
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(14), 0));
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(210), 0));
  EXPECT_EQ(S_OK, dev_->SetRenderState(D3DRS_ALPHAFUNC, 3)) << "accepted and ignored";
}

TEST_F(StateTest, AlphaTestInPixelB2AndClipPlanesInVertexB2) {
  const d11::DrawRecord& first = Draw();
  EXPECT_EQ(nullptr, first.psConstants[2].buffer) << "no alpha-test call yet";
  EXPECT_EQ(nullptr, first.vsConstants[2].buffer);
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  dev_->SetRenderState(D3DRS_ALPHAREF, 51);
  const float plane0[4] = {1, 2, 3, 4};
  const float plane2[4] = {-1, 0, 0.5f, 8};
  dev_->SetClipPlane(0, plane0);
  dev_->SetClipPlane(2, plane2);
  // Bits 0 and 2, matching the two planes set above.
  dev_->SetRenderState(D3DRS_CLIPPLANEENABLE, 5);
  const d11::DrawRecord& d = Draw();
  const std::vector<uint8_t>& alpha = d.psConstants[2].bytes;
  ASSERT_EQ(32u, alpha.size());
  uint32_t enable;
  float ref;
  std::memcpy(&enable, &alpha[0], 4);
  std::memcpy(&ref, &alpha[4], 4);
  EXPECT_EQ(1u, enable);
  EXPECT_FLOAT_EQ(0.2f, ref);
  const std::vector<uint8_t>& clip = d.vsConstants[2].bytes;
  // 16 bytes for the mask plus four planes of 16 bytes each.
  ASSERT_EQ(80u, clip.size());
  uint32_t mask;
  float p[4];
  std::memcpy(&mask, &clip[0], 4);
  EXPECT_EQ(5u, mask);
  std::memcpy(p, &clip[16], 16);
  EXPECT_EQ(0, std::memcmp(p, plane0, 16));
  // Plane 2 starts at 16 + 2 * 16. Plane 1 was never set, so this also proves that planes keep
  // their own index and are not packed together.
  std::memcpy(p, &clip[48], 16);
  EXPECT_EQ(0, std::memcmp(p, plane2, 16));
  EXPECT_EQ(D3DERR_INVALIDCALL, dev_->SetClipPlane(4, plane0));
}

TEST_F(DeviceTest, InvalidZeroStatesBindTheDefaults) {
  // Nothing set: the zero descriptions are refused and null objects bound.
  allowErrors_ = true;
  // No render state is set before the draw. Blend, depth-stencil and rasterizer are still flushed
  // because Reset() marks them.
  dev_->SetVertexShader(MakeVertexShader());
  dev_->SetVertexDeclaration(MakeDeclaration());
  dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  const d11::DrawRecord& d = Draws().back();
  EXPECT_FALSE(d.hasBlend);
  EXPECT_FALSE(d.hasDepthStencil);
  EXPECT_FALSE(d.hasRasterizer) << "fill and cull mode 0 are refused too";
}

}  // namespace
