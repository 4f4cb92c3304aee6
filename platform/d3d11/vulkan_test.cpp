// Pixels drawn by the Vulkan back end (lavapipe on machines without a GPU),
// checked against values computed here.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/standin.h"
#include "platform/d3d11/vk_backend.h"
#include "testsupport/require.h"
#include "tools/dxbc_writer.h"

using namespace platform::d3d11;

namespace {

const tools::DxbcProgram kColorVs = tools::PassThroughVertexProgram();
const tools::DxbcProgram kColorPs = {
    {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
     {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0}},
    {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}},
    "ps_4_0\ndcl_constantbuffer cb0[1], immediateIndexed\ndcl_output o0.xyzw\nmov o0.xyzw, cb0[0].xyzw\nret\n",
    {}};
const tools::DxbcProgram kTexturePs = tools::TextureSamplePixelProgram();

struct Vertex {
  float x, y, z, w, u, v;
};

class Vulkan : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    GetConfig().backEnd = BackEnd::kVulkan;
    D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0;
    KW_REQUIRE_TOOL(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, D3D11_SDK_VERSION, &dev_,
                                      nullptr, &ctx_) == S_OK,
                    "a Vulkan device (lavapipe: mesa-vulkan-drivers)");
    vs_ = MakeVs(kColorVs);
    D3D11_INPUT_ELEMENT_DESC el[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    auto blob = tools::AssembleDxbc(kColorVs);
    ASSERT_EQ(S_OK, dev_->CreateInputLayout(el, 2, blob->data(), blob->size(), &layout_));
    D3D11_TEXTURE2D_DESC td{kSize,
                            kSize,
                            1,
                            1,
                            DXGI_FORMAT_R8G8B8A8_UNORM,
                            {1, 0},
                            D3D11_USAGE_DEFAULT,
                            D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE,
                            0,
                            0};
    ASSERT_EQ(S_OK, dev_->CreateTexture2D(&td, nullptr, &target_));
    ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(target_, nullptr, &rtv_));
    D3D11_BUFFER_DESC cb{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ASSERT_EQ(S_OK, dev_->CreateBuffer(&cb, nullptr, &constants_));
    D3D11_RASTERIZER_DESC rs{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ASSERT_EQ(S_OK, dev_->CreateRasterizerState(&rs, &raster_));
    ctx_->IASetInputLayout(layout_);
    ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ctx_->VSSetShader(vs_, nullptr, 0);
    ctx_->RSSetState(raster_);
    ctx_->PSSetConstantBuffers(0, 1, &constants_);
    ctx_->OMSetRenderTargets(1, &rtv_, nullptr);
    SetViewport(0, 0, kSize, kSize);
  }
  void TearDown() override {
    for (IUnknown* u : std::initializer_list<IUnknown*>{vs_, layout_, target_, rtv_, constants_, raster_, vb_})
      if (u) u->Release();
    if (ctx_) ctx_->Release();
    if (dev_) EXPECT_EQ(0u, dev_->Release());
    ResetAll();
  }

  ID3D11VertexShader* MakeVs(const tools::DxbcProgram& p) {
    auto blob = tools::AssembleDxbc(p);
    EXPECT_TRUE(blob.ok());
    ID3D11VertexShader* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateVertexShader(blob->data(), blob->size(), nullptr, &s));
    return s;
  }
  ID3D11PixelShader* MakePs(const tools::DxbcProgram& p) {
    auto blob = tools::AssembleDxbc(p);
    EXPECT_TRUE(blob.ok());
    ID3D11PixelShader* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreatePixelShader(blob->data(), blob->size(), nullptr, &s));
    return s;
  }
  void SetViewport(float x, float y, float w, float h) {
    D3D11_VIEWPORT vp{x, y, w, h, 0, 1};
    ctx_->RSSetViewports(1, &vp);
  }
  void SetColor(const float rgba[4]) {
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(S_OK, ctx_->Map(constants_, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
    std::memcpy(m.pData, rgba, 16);
    ctx_->Unmap(constants_, 0);
  }
  // Draws vertices from a fresh vertex buffer.
  void DrawVertices(const std::vector<Vertex>& v) {
    if (vb_) vb_->Release();
    D3D11_BUFFER_DESC d{UINT(v.size() * sizeof(Vertex)), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_SUBRESOURCE_DATA init{v.data(), 0, 0};
    ASSERT_EQ(S_OK, dev_->CreateBuffer(&d, &init, &vb_));
    UINT stride = sizeof(Vertex), offset = 0;
    ctx_->IASetVertexBuffers(0, 1, &vb_, &stride, &offset);
    ctx_->Draw(UINT(v.size()), 0);
  }
  // A rectangle in clip space as two triangles, texture 0..1 across it.
  static std::vector<Vertex> Rect(float x0, float y0, float x1, float y1, float z = 0.5f) {
    return {{x0, y0, z, 1, 0, 1}, {x0, y1, z, 1, 0, 0}, {x1, y1, z, 1, 1, 0},
            {x0, y0, z, 1, 0, 1}, {x1, y1, z, 1, 1, 0}, {x1, y0, z, 1, 1, 1}};
  }
  uint32_t Pixel(int x, int y) {
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    EXPECT_TRUE(ReadSubresource(target_, 0, 0, &bytes, &pitch, nullptr));
    uint32_t v;
    std::memcpy(&v, bytes.data() + size_t(y) * pitch + size_t(x) * 4, 4);
    return v;
  }

  static constexpr UINT kSize = 8;
  ID3D11Device* dev_ = nullptr;
  ID3D11DeviceContext* ctx_ = nullptr;
  ID3D11VertexShader* vs_ = nullptr;
  ID3D11InputLayout* layout_ = nullptr;
  ID3D11Texture2D* target_ = nullptr;
  ID3D11RenderTargetView* rtv_ = nullptr;
  ID3D11Buffer* constants_ = nullptr;
  ID3D11RasterizerState* raster_ = nullptr;
  ID3D11Buffer* vb_ = nullptr;
};

TEST_F(Vulkan, ClearAndTriangleGiveExactPixels) {
  EXPECT_FALSE(GpuDeviceName(dev_).empty());
  const float blue[4] = {0, 0, 1, 1};
  ctx_->ClearRenderTargetView(rtv_, blue);
  EXPECT_EQ(0xFFFF0000u, Pixel(3, 3));
  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  const float red[4] = {1, 0, 0, 1};
  SetColor(red);
  // The left half of the target: x < 0 in clip space.
  DrawVertices(Rect(-1, -1, 0, 1));
  for (int y : {0, 7})
    for (int x = 0; x < 8; ++x) EXPECT_EQ(x < 4 ? 0xFF0000FFu : 0xFFFF0000u, Pixel(x, y)) << x << "," << y;
  // Direct3D's clip space has y up: the top half is y > 0.
  const float green[4] = {0, 1, 0, 1};
  SetColor(green);
  DrawVertices(Rect(0, 0, 1, 1));
  EXPECT_EQ(0xFF00FF00u, Pixel(6, 1));
  EXPECT_EQ(0xFFFF0000u, Pixel(6, 6));
  // A viewport with a negative offset shifts the drawing left: the rectangle
  // over the whole viewport covers only its visible part.
  ctx_->ClearRenderTargetView(rtv_, blue);
  SetViewport(-4, 0, 8, 8);
  SetColor(red);
  DrawVertices(Rect(0, -1, 1, 1));
  EXPECT_EQ(0xFF0000FFu, Pixel(0, 4));
  EXPECT_EQ(0xFF0000FFu, Pixel(3, 4));
  EXPECT_EQ(0xFFFF0000u, Pixel(4, 4));
  ps->Release();
}

// The threads of the process (the driver's among them).
size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The driver's threads end with the back ends, not with the process: a
// second device's queue thread comes and goes with it, and the last back end
// takes the shared instance and the rest with it; the next one makes a new
// instance. A back end ended while its device lives (the end of the process)
// finishes its GPU work first: what it drew and the buffers' latest bytes
// stay readable, and the device goes on without drawing.
TEST_F(Vulkan, TheDriversThreadsEndWithTheLastBackEnd) {
  ASSERT_TRUE(VulkanInstanceLive());
  const int64_t made = VulkanInstancesMade();
  const size_t withOne = ThreadCount();
  D3D_FEATURE_LEVEL fl = D3D_FEATURE_LEVEL_11_0;
  auto create = [&fl] {
    ID3D11Device* d = nullptr;
    EXPECT_EQ(S_OK, D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &fl, 1, D3D11_SDK_VERSION, &d,
                                      nullptr, nullptr));
    EXPECT_FALSE(GpuDeviceName(d).empty());
    return d;
  };
  ID3D11Device* second = create();
  EXPECT_GT(ThreadCount(), withOne);
  EXPECT_EQ(0u, second->Release());
  EXPECT_EQ(withOne, ThreadCount());
  EXPECT_TRUE(VulkanInstanceLive());
  EXPECT_EQ(made, VulkanInstancesMade());

  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  const float blue[4] = {0, 0, 1, 1}, red[4] = {1, 0, 0, 1};
  ctx_->ClearRenderTargetView(rtv_, blue);
  SetColor(red);
  DrawVertices(Rect(-1, -1, 0, 1));
  ReleaseGpu(dev_);
  EXPECT_TRUE(GpuDeviceName(dev_).empty());
  EXPECT_FALSE(VulkanInstanceLive());
  const size_t none = ThreadCount();
  EXPECT_LT(none, withOne);
  EXPECT_EQ(0xFF0000FFu, Pixel(0, 0));
  EXPECT_EQ(0xFFFF0000u, Pixel(7, 0));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSubresource(constants_, 0, 0, &bytes, nullptr, nullptr));
  ASSERT_EQ(16u, bytes.size());
  EXPECT_EQ(0, std::memcmp(bytes.data(), red, 16));
  DrawVertices(Rect(0, -1, 1, 1));  // headless: nothing drawn, nothing fails
  ps->Release();

  ID3D11Device* third = create();
  EXPECT_TRUE(VulkanInstanceLive());
  EXPECT_EQ(made + 1, VulkanInstancesMade());
  EXPECT_EQ(withOne, ThreadCount());
  EXPECT_EQ(0u, third->Release());
  EXPECT_FALSE(VulkanInstanceLive());
  EXPECT_EQ(none, ThreadCount());
}

TEST_F(Vulkan, AFrameStillDrawingAfterTheWaitIsWaitedForNotGivenUp) {
  // Every frame not finished at once counts as slow: the back end must wait
  // on and keep drawing, not take the device for lost (and free what the
  // frame still reads).
  GetConfig().slowFrameNs = 0;
  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  const float colors[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const uint32_t expected[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
  for (int i = 0; i < 3; ++i) {
    SetColor(colors[i]);
    for (int n = 0; n < 50; ++n) DrawVertices(Rect(-1, -1, 1, 1));
    EXPECT_EQ(expected[i], Pixel(5, 2)) << i;
  }
  ps->Release();
}

// A 4 x 4 texture drawn over the 8 x 8 target: each texel covers 2 x 2
// pixels with point sampling.
struct TextureCase {
  const char* name;
  DXGI_FORMAT format;
  std::vector<uint8_t> bytes;
  UINT pitch;
  std::vector<uint32_t> texels;  // expected, RGBA8
};

std::vector<TextureCase> TextureCases() {
  std::vector<TextureCase> cases;
  TextureCase rgba{"rgba8", DXGI_FORMAT_R8G8B8A8_UNORM, {}, 16, {}};
  for (int i = 0; i < 16; ++i) {
    uint32_t t = 0xFF000000u | uint32_t(i * 16) | (uint32_t(255 - i * 16) << 8);
    rgba.texels.push_back(t);
    for (int b = 0; b < 4; ++b) rgba.bytes.push_back(uint8_t(t >> (8 * b)));
  }
  cases.push_back(rgba);
  // One BC1 block: color 0 red, color 1 blue; the left two columns use
  // color 0, the right two color 1.
  TextureCase bc1{"bc1", DXGI_FORMAT_BC1_UNORM, {0x00, 0xF8, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50}, 8, {}};
  for (int i = 0; i < 16; ++i) bc1.texels.push_back(i % 4 < 2 ? 0xFF0000FFu : 0xFFFF0000u);
  cases.push_back(bc1);
  return cases;
}

TEST_F(Vulkan, PointSampledTextureGivesItsTexels) {
  for (const TextureCase& c : TextureCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t>& texels = c.texels;
    D3D11_TEXTURE2D_DESC td{4, 4, 1, 1, c.format, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    D3D11_SUBRESOURCE_DATA init{c.bytes.data(), c.pitch, 0};
    ID3D11Texture2D* tex = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateTexture2D(&td, &init, &tex));
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateShaderResourceView(tex, nullptr, &srv));
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          D3D11_TEXTURE_ADDRESS_CLAMP,
                          0,
                          1,
                          D3D11_COMPARISON_NEVER,
                          {0, 0, 0, 0},
                          0,
                          1000};
    ID3D11SamplerState* sampler = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateSamplerState(&sd, &sampler));
    ID3D11PixelShader* ps = MakePs(kTexturePs);
    ctx_->PSSetShader(ps, nullptr, 0);
    ctx_->PSSetShaderResources(0, 1, &srv);
    ctx_->PSSetSamplers(0, 1, &sampler);
    DrawVertices(Rect(-1, -1, 1, 1));
    // Each texel covers 2 x 2 pixels; texture v runs down the target.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(texels[(y / 2) * 4 + x / 2], Pixel(x, y)) << x << "," << y;
    ps->Release();
    sampler->Release();
    srv->Release();
    tex->Release();
  }
}

TEST_F(Vulkan, DepthTestAndOcclusionQueryCountSamples) {
  D3D11_TEXTURE2D_DESC dd{
      kSize, kSize, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
  ID3D11Texture2D* depth = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateTexture2D(&dd, nullptr, &depth));
  ID3D11DepthStencilView* dsv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateDepthStencilView(depth, nullptr, &dsv));
  ctx_->OMSetRenderTargets(1, &rtv_, dsv);
  ctx_->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, 1.0f, 0);
  const float black[4] = {0, 0, 0, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  ctx_->ClearRenderTargetView(rtv_, black);
  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  SetColor(red);
  DrawVertices(Rect(-1, -1, 0, 1, 0.25f));  // near, left half
  D3D11_QUERY_DESC qd{D3D11_QUERY_OCCLUSION, 0};
  ID3D11Query* query = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateQuery(&qd, &query));
  ctx_->Begin(query);
  SetColor(green);
  DrawVertices(Rect(-1, -1, 1, 1, 0.75f));  // far, everywhere: hidden on the left
  ctx_->End(query);
  uint64_t samples = 0;
  ASSERT_EQ(S_OK, ctx_->GetData(query, &samples, sizeof samples, 0));
  EXPECT_EQ(uint64_t(kSize * kSize / 2), samples);
  EXPECT_EQ(0xFF0000FFu, Pixel(1, 1));
  EXPECT_EQ(0xFF00FF00u, Pixel(6, 1));
  // The depth the near rectangle left, read back into the 24-bit layout.
  std::vector<uint8_t> bytes;
  UINT pitch = 0;
  ASSERT_TRUE(ReadSubresource(depth, 0, 0, &bytes, &pitch, nullptr));
  uint32_t d = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
  EXPECT_NEAR(0.25, d / 16777215.0, 1e-6);
  query->Release();
  ps->Release();
  dsv->Release();
  depth->Release();
}

TEST_F(Vulkan, AlphaBlendingMixesWithTheTarget) {
  D3D11_BLEND_DESC bd{};
  bd.RenderTarget[0] = {TRUE,
                        D3D11_BLEND_SRC_ALPHA,
                        D3D11_BLEND_INV_SRC_ALPHA,
                        D3D11_BLEND_OP_ADD,
                        D3D11_BLEND_ONE,
                        D3D11_BLEND_ZERO,
                        D3D11_BLEND_OP_ADD,
                        0xF};
  ID3D11BlendState* blend = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateBlendState(&bd, &blend));
  const float white[4] = {1, 1, 1, 1}, halfRed[4] = {1, 0, 0, 0.25f};
  ctx_->ClearRenderTargetView(rtv_, white);
  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  ctx_->OMSetBlendState(blend, nullptr, 0xFFFFFFFF);
  SetColor(halfRed);
  DrawVertices(Rect(-1, -1, 1, 1));
  uint32_t p = Pixel(2, 2);
  EXPECT_EQ(255u, p & 0xFF);
  EXPECT_NEAR(191, int((p >> 8) & 0xFF), 1);  // 0.75 of white
  EXPECT_NEAR(191, int((p >> 16) & 0xFF), 1);
  ps->Release();
  blend->Release();
}

// The pixel program reads TEXCOORD from its register 1; the vertex program
// writes it to register 2 and COLOR to register 1: linked by semantic, the
// pixel gets the TEXCOORD value (red), not COLOR's (green).
TEST_F(Vulkan, VertexOutputsReachPixelInputsBySemantic) {
  const tools::DxbcProgram vs = {
      {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0xF, 0xF}},
      {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
       {"COLOR", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0},
       {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 2, 0xF, 0}},
      "vs_4_0\ndcl_input v0.xyzw\ndcl_output_siv o0.xyzw, position\ndcl_output o1.xyzw\ndcl_output o2.xyzw\n"
      "mov o0.xyzw, v0.xyzw\nmov o1.xyzw, l(0.0, 1.0, 0.0, 1.0)\nmov o2.xyzw, l(1.0, 0.0, 0.0, 1.0)\nret\n",
      {}};
  const tools::DxbcProgram ps = {{{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
                                  {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0xF}},
                                 {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}},
                                 "ps_4_0\ndcl_input_ps linear v1.xyzw\ndcl_output o0.xyzw\nmov o0.xyzw, v1.xyzw\nret\n",
                                 {}};
  ID3D11VertexShader* v = MakeVs(vs);
  ID3D11PixelShader* p = MakePs(ps);
  ctx_->VSSetShader(v, nullptr, 0);
  ctx_->PSSetShader(p, nullptr, 0);
  DrawVertices(Rect(-1, -1, 1, 1));
  EXPECT_EQ(0xFF0000FFu, Pixel(4, 4));
  p->Release();
  v->Release();
}

TEST_F(Vulkan, RejectedBytecodeFailsCreation) {
  auto blob = tools::AssembleDxbc(kColorPs);
  ASSERT_TRUE(blob.ok());
  tools::Bytes badSum = *blob;
  badSum[9] ^= 0x40;
  ID3D11PixelShader* ps = nullptr;
  EXPECT_EQ(E_INVALIDARG, dev_->CreatePixelShader(badSum.data(), badSum.size(), nullptr, &ps));
  EXPECT_EQ(nullptr, ps);
  ASSERT_FALSE(ValidationErrors().empty());
  EXPECT_NE(ValidationErrors().back().find("checksum"), std::string::npos) << ValidationErrors().back();
  tools::Bytes cut(blob->begin(), blob->end() - 12);
  EXPECT_EQ(E_INVALIDARG, dev_->CreatePixelShader(cut.data(), cut.size(), nullptr, &ps));
}

// A volume texture bound where the pixel program declares a 2D texture is a
// validation error: the draw is skipped with the layer's message, the
// driver never sees the mismatched image, and the target keeps its pixels.
// The same view drawn by a program declaring a volume texture draws.
TEST_F(Vulkan, ViewOfAnotherDimensionThanDeclaredSkipsTheDraw) {
  const uint32_t texel = 0xFF00FF00u;  // green, RGBA8
  const std::vector<uint32_t> texels(4 * 4 * 2, texel);
  D3D11_TEXTURE3D_DESC td{4, 4, 2, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
                          0, 0};
  D3D11_SUBRESOURCE_DATA init{texels.data(), 16, 64};
  ID3D11Texture3D* tex = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateTexture3D(&td, &init, &tex));
  ID3D11ShaderResourceView* srv = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateShaderResourceView(tex, nullptr, &srv));
  ctx_->PSSetShaderResources(0, 1, &srv);
  const float blue[4] = {0, 0, 1, 1};
  ctx_->ClearRenderTargetView(rtv_, blue);
  ClearValidationErrors();

  ID3D11PixelShader* flat = MakePs(kTexturePs);
  ctx_->PSSetShader(flat, nullptr, 0);
  DrawVertices(Rect(-1, -1, 1, 1));
  EXPECT_EQ(0xFFFF0000u, Pixel(3, 3));
  const std::vector<std::string> errors = ValidationErrors();
  ASSERT_EQ(1u, errors.size());
  EXPECT_EQ("Draw: the pixel shader declares resource t0 as TEXTURE2D but the bound view is TEXTURE3D: draw skipped",
            errors[0]);

  tools::DxbcProgram volumeProgram = kTexturePs;
  volumeProgram.source =
      "ps_4_0\ndcl_sampler s0, mode_default\ndcl_resource_texture3d (float,float,float,float) t0\n"
      "dcl_input_ps linear v1.xy\ndcl_output o0.xyzw\ndcl_temps 1\nmov r0.xy, v1.xyxx\nmov r0.z, l(0.25)\n"
      "sample o0.xyzw, r0.xyzx, t0.xyzw, s0\nret\n";
  ID3D11PixelShader* volume = MakePs(volumeProgram);
  ctx_->PSSetShader(volume, nullptr, 0);
  ClearValidationErrors();
  DrawVertices(Rect(-1, -1, 1, 1));
  EXPECT_TRUE(ValidationErrors().empty());
  EXPECT_EQ(texel, Pixel(3, 3));
  for (IUnknown* u : std::initializer_list<IUnknown*>{flat, volume, srv, tex}) u->Release();
}

// The 2D batcher's volume pair: a glyph's w, the middle of its slice of a
// 16-slice volume, reaches the sampler as the middle of the same slice of a
// volume of any depth, with linear filtering between slices.
TEST_F(Vulkan, VolumeGlyphProgramsSampleTheSliceTheVertexNames) {
  struct GlyphVertex {
    float x, y, z;
    uint32_t color;
    float u, v, w;
  };
  auto vsBlob = tools::AssembleDxbc(tools::ColorTexturedVertexProgram(true));
  ASSERT_TRUE(vsBlob.ok()) << vsBlob.error().what;
  ID3D11VertexShader* vs = MakeVs(tools::ColorTexturedVertexProgram(true));
  ID3D11PixelShader* ps = MakePs(tools::ColorTexturedPixelProgram(true));
  D3D11_INPUT_ELEMENT_DESC el[] = {{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                                   {"COLOR", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
                                   {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0}};
  ID3D11InputLayout* layout = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateInputLayout(el, 3, vsBlob->data(), vsBlob->size(), &layout));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  D3D11_BUFFER_DESC cbd{sizeof identity, D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA cbInit{identity, 0, 0};
  ID3D11Buffer* matrix = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateBuffer(&cbd, &cbInit, &matrix));
  D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                        D3D11_TEXTURE_ADDRESS_WRAP,
                        D3D11_TEXTURE_ADDRESS_WRAP,
                        D3D11_TEXTURE_ADDRESS_WRAP,
                        0,
                        1,
                        D3D11_COMPARISON_NEVER,
                        {0, 0, 0, 0},
                        0,
                        1000};
  ID3D11SamplerState* sampler = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateSamplerState(&sd, &sampler));
  ctx_->IASetInputLayout(layout);
  ctx_->VSSetShader(vs, nullptr, 0);
  ctx_->VSSetConstantBuffers(0, 1, &matrix);
  ctx_->PSSetShader(ps, nullptr, 0);
  ctx_->PSSetSamplers(0, 1, &sampler);
  // Slice k of a volume is filled with red k x 15 (RGBA8).
  auto sliceTexel = [](uint32_t k) { return 0xFF000000u | (k * 15); };
  for (const UINT depth : {1u, 2u, 16u}) {
    std::vector<uint32_t> texels;
    for (UINT k = 0; k < depth; ++k) texels.insert(texels.end(), 16, sliceTexel(k));
    D3D11_TEXTURE3D_DESC td{
        4, 4, depth, 1, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    D3D11_SUBRESOURCE_DATA init{texels.data(), 16, 64};
    ID3D11Texture3D* tex = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateTexture3D(&td, &init, &tex));
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateShaderResourceView(tex, nullptr, &srv));
    ctx_->PSSetShaderResources(0, 1, &srv);
    for (UINT slice = 0; slice < depth; ++slice) {
      const float w = (float(slice) + 0.5f) / 16;
      const std::vector<GlyphVertex> quad = {{-1, -1, 0.5f, 0xFFFFFFFFu, 0, 1, w}, {-1, 1, 0.5f, 0xFFFFFFFFu, 0, 0, w},
                                             {1, 1, 0.5f, 0xFFFFFFFFu, 1, 0, w},   {-1, -1, 0.5f, 0xFFFFFFFFu, 0, 1, w},
                                             {1, 1, 0.5f, 0xFFFFFFFFu, 1, 0, w},   {1, -1, 0.5f, 0xFFFFFFFFu, 1, 1, w}};
      D3D11_BUFFER_DESC vd{
          UINT(quad.size() * sizeof(GlyphVertex)), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
      D3D11_SUBRESOURCE_DATA vInit{quad.data(), 0, 0};
      ID3D11Buffer* vb = nullptr;
      ASSERT_EQ(S_OK, dev_->CreateBuffer(&vd, &vInit, &vb));
      UINT stride = sizeof(GlyphVertex), offset = 0;
      ctx_->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
      ctx_->Draw(UINT(quad.size()), 0);
      EXPECT_EQ(sliceTexel(slice), Pixel(3, 3)) << "depth " << depth << " slice " << slice;
      vb->Release();
    }
    srv->Release();
    tex->Release();
  }
  for (IUnknown* u : std::initializer_list<IUnknown*>{vs, ps, layout, matrix, sampler}) u->Release();
}

// An indexed strip is cut at index 0xFFFF, as Direct3D 11 always does: two
// quads in one strip leave the space between them clear. The vertex buffer
// holds 65536 vertices, the last one at the top middle, so a strip that read
// 0xFFFF as a vertex would fan three triangles over the middle columns.
TEST_F(Vulkan, IndexedStripsAreCutAtTheLargestIndex) {
  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  const float black[4] = {0, 0, 0, 1};
  ctx_->ClearRenderTargetView(rtv_, black);
  const float white[4] = {1, 1, 1, 1};
  SetColor(white);
  std::vector<Vertex> v(65536, Vertex{0, 1, 0.5f, 1, 0, 0});
  // Left quad over columns 0-1, right quad over columns 6-7, full height.
  const float xs[2][2] = {{-1, -0.5f}, {0.5f, 1}};
  for (int q = 0; q < 2; ++q) {
    v[q * 4 + 0] = {xs[q][0], -1, 0.5f, 1, 0, 0};
    v[q * 4 + 1] = {xs[q][0], 1, 0.5f, 1, 0, 0};
    v[q * 4 + 2] = {xs[q][1], -1, 0.5f, 1, 0, 0};
    v[q * 4 + 3] = {xs[q][1], 1, 0.5f, 1, 0, 0};
  }
  const uint16_t indices[9] = {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7};
  D3D11_BUFFER_DESC vd{UINT(v.size() * sizeof(Vertex)), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA vinit{v.data(), 0, 0};
  ASSERT_EQ(S_OK, dev_->CreateBuffer(&vd, &vinit, &vb_));
  D3D11_BUFFER_DESC id{sizeof(indices), D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
  D3D11_SUBRESOURCE_DATA iinit{indices, 0, 0};
  ID3D11Buffer* ib = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateBuffer(&id, &iinit, &ib));
  UINT stride = sizeof(Vertex), offset = 0;
  ctx_->IASetVertexBuffers(0, 1, &vb_, &stride, &offset);
  ctx_->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 0);
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  ctx_->DrawIndexed(9, 0, 0);
  for (int y : {1, 4, 6})
    for (int x = 0; x < 8; ++x) EXPECT_EQ(x < 2 || x > 5 ? 0xFFFFFFFFu : 0xFF000000u, Pixel(x, y)) << x << "," << y;
  ib->Release();
  ps->Release();
}

// Draws repeating the previous one's state are held back and recorded
// together: all of them land, and in order with the calls between them
// (new constants, a clear, a read-back).
TEST_F(Vulkan, RepeatedDrawsLandInOrderAroundChanges) {
  ID3D11PixelShader* ps = MakePs(kColorPs);
  ctx_->PSSetShader(ps, nullptr, 0);
  constexpr UINT kQuadVertices = 6, kPixels = kSize * kSize;
  D3D11_BUFFER_DESC d{kPixels * kQuadVertices * sizeof(Vertex),
                      D3D11_USAGE_DYNAMIC,
                      D3D11_BIND_VERTEX_BUFFER,
                      D3D11_CPU_ACCESS_WRITE,
                      0,
                      0};
  ASSERT_EQ(S_OK, dev_->CreateBuffer(&d, nullptr, &vb_));
  UINT stride = sizeof(Vertex), offset = 0;
  ctx_->IASetVertexBuffers(0, 1, &vb_, &stride, &offset);
  // Quad i covers pixel (i % 8, i / 8); written as the draw before it.
  auto drawPixel = [&](UINT i, D3D11_MAP type) {
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(S_OK, ctx_->Map(vb_, 0, type, 0, &m));
    float x0 = -1 + 0.25f * float(i % kSize), y1 = 1 - 0.25f * float(i / kSize);
    std::vector<Vertex> v = Rect(x0, y1 - 0.25f, x0 + 0.25f, y1);
    std::memcpy(static_cast<Vertex*>(m.pData) + i * kQuadVertices, v.data(), v.size() * sizeof(Vertex));
    ctx_->Unmap(vb_, 0);
    ctx_->Draw(kQuadVertices, i * kQuadVertices);
  };
  const float blue[4] = {0, 0, 1, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  ctx_->ClearRenderTargetView(rtv_, blue);
  SetColor(red);
  // More draws than one held-back run.
  for (int pass = 0; pass < 5; ++pass)
    for (UINT i = 0; i < kPixels; ++i)
      drawPixel(i, pass == 0 && i == 0 ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE);
  for (UINT i = 0; i < kPixels; ++i) EXPECT_EQ(0xFF0000FFu, Pixel(i % kSize, i / kSize)) << i;
  // Draws, then new constants, then more draws: each keeps its colour.
  ctx_->ClearRenderTargetView(rtv_, blue);
  for (UINT i = 0; i < 8; ++i) drawPixel(i, D3D11_MAP_WRITE_NO_OVERWRITE);
  SetColor(green);
  for (UINT i = 8; i < 16; ++i) drawPixel(i, D3D11_MAP_WRITE_NO_OVERWRITE);
  // Draws around a clear of another target all land.
  for (UINT i = 16; i < 24; ++i) drawPixel(i, D3D11_MAP_WRITE_NO_OVERWRITE);
  const float black[4] = {0, 0, 0, 1};
  D3D11_TEXTURE2D_DESC td{
      kSize, kSize, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
  ID3D11Texture2D* other = nullptr;
  ID3D11RenderTargetView* otherView = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateTexture2D(&td, nullptr, &other));
  ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(other, nullptr, &otherView));
  ctx_->ClearRenderTargetView(otherView, black);
  for (UINT i = 24; i < 32; ++i) drawPixel(i, D3D11_MAP_WRITE_NO_OVERWRITE);
  for (UINT i = 0; i < 32; ++i) EXPECT_EQ(i < 8 ? 0xFF0000FFu : 0xFF00FF00u, Pixel(i % kSize, i / kSize)) << i;
  EXPECT_EQ(0xFFFF0000u, Pixel(0, 4));
  // Draws followed by a clear of their target leave only the clear.
  for (UINT i = 0; i < 8; ++i) drawPixel(i, D3D11_MAP_WRITE_NO_OVERWRITE);
  ctx_->ClearRenderTargetView(rtv_, blue);
  for (UINT i = 0; i < 8; ++i) EXPECT_EQ(0xFFFF0000u, Pixel(i, 0)) << i;
  otherView->Release();
  other->Release();
  ps->Release();
}

// Multisampled contents live on the device: copies between multisampled
// textures happen there, so that a resolve of the copy shows the source.
TEST_F(Vulkan, MultisampledCopiesCarryTheSamples) {
  D3D11_TEXTURE2D_DESC td{
      kSize, kSize, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {4, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
  ID3D11Texture2D* tex[2] = {};
  ID3D11RenderTargetView* view[2] = {};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(S_OK, dev_->CreateTexture2D(&td, nullptr, &tex[i]));
    ASSERT_EQ(S_OK, dev_->CreateRenderTargetView(tex[i], nullptr, &view[i]));
  }
  const float blue[4] = {0, 0, 1, 1}, red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  struct Case {
    const char* call;
    const float* color;
    uint32_t want;
  };
  for (const Case& c : {Case{"CopyResource", red, 0xFF0000FFu}, Case{"CopySubresourceRegion", green, 0xFF00FF00u}}) {
    SCOPED_TRACE(c.call);
    ctx_->ClearRenderTargetView(view[0], c.color);
    ctx_->ClearRenderTargetView(view[1], blue);
    if (c.color == red)
      ctx_->CopyResource(tex[1], tex[0]);
    else
      ctx_->CopySubresourceRegion(tex[1], 0, 0, 0, 0, tex[0], 0, nullptr);
    ctx_->ResolveSubresource(target_, 0, tex[1], 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(c.want, Pixel(0, 0));
    EXPECT_EQ(c.want, Pixel(7, 7));
  }
  EXPECT_TRUE(ValidationErrors().empty()) << ValidationErrors().front();
  for (int i = 0; i < 2; ++i) {
    view[i]->Release();
    tex[i]->Release();
  }
}

}  // namespace

// ---- geometry programs ---------------------------------------------------------------

class VulkanGeometry : public Vulkan {
 protected:
  void SetUp() override {
    Vulkan::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto blob = tools::AssembleDxbc(tools::PointToQuadGeometryProgram());
    ASSERT_TRUE(blob.ok()) << blob.error().what;
    ASSERT_EQ(S_OK, dev_->CreateGeometryShader(blob->data(), blob->size(), nullptr, &gs_));
    D3D11_BUFFER_DESC cb{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ASSERT_EQ(S_OK, dev_->CreateBuffer(&cb, nullptr, &gsConstants_));
    ctx_->GSSetConstantBuffers(0, 1, &gsConstants_);
    ps_ = MakePs(kColorPs);
    ctx_->PSSetShader(ps_, nullptr, 0);
  }
  void TearDown() override {
    for (IUnknown* u : std::initializer_list<IUnknown*>{gs_, gsConstants_, ps_})
      if (u) u->Release();
    Vulkan::TearDown();
  }
  // The quads' half sizes in clip units, read by the geometry program.
  void SetHalfSize(float x, float y) {
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_EQ(S_OK, ctx_->Map(gsConstants_, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
    const float v[4] = {x, y, 0, 0};
    std::memcpy(m.pData, v, 16);
    ctx_->Unmap(gsConstants_, 0);
  }
  // Which of the 8 x 8 pixels have `color`, as rows of '#' and '.'.
  std::string Coverage(uint32_t color) {
    std::string rows;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) rows += Pixel(x, y) == color ? '#' : '.';
      rows += '\n';
    }
    return rows;
  }

  ID3D11GeometryShader* gs_ = nullptr;
  ID3D11Buffer* gsConstants_ = nullptr;
  ID3D11PixelShader* ps_ = nullptr;
};

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr float kRedRgba[4] = {1, 0, 0, 1};
constexpr float kBlueRgba[4] = {0, 0, 1, 1};

// Two points, at pixel corners (2, 2) and (6, 6), each widened by the
// geometry program into a quad whose half size comes from its constant
// buffer: one pixel, then two pixels each way.
TEST_F(VulkanGeometry, PointsWidenIntoQuadsOfTheConstantBuffersSize) {
  ctx_->ClearRenderTargetView(rtv_, kBlueRgba);
  SetColor(kRedRgba);
  ctx_->GSSetShader(gs_, nullptr, 0);
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  const std::vector<Vertex> points = {{-0.5f, 0.5f, 0.5f, 1, 0, 0}, {0.5f, -0.5f, 0.5f, 1, 0, 0}};
  SetHalfSize(0.25f, 0.25f);
  DrawVertices(points);
  EXPECT_EQ(
      "........\n"
      ".##.....\n"
      ".##.....\n"
      "........\n"
      "........\n"
      ".....##.\n"
      ".....##.\n"
      "........\n",
      Coverage(kRed));
  ctx_->ClearRenderTargetView(rtv_, kBlueRgba);
  SetHalfSize(0.5f, 0.25f);
  DrawVertices(points);
  EXPECT_EQ(
      "........\n"
      "####....\n"
      "####....\n"
      "........\n"
      "........\n"
      "....####\n"
      "....####\n"
      "........\n",
      Coverage(kRed));
  EXPECT_TRUE(ValidationErrors().empty()) << ValidationErrors().front();
}

// Unbinding the geometry program gives the plain pipeline back (the cached
// pipelines differ by their geometry program), and binding it again the
// widened one.
TEST_F(VulkanGeometry, DrawsWithoutTheGeometryStageAfterOneWithIt) {
  ctx_->ClearRenderTargetView(rtv_, kBlueRgba);
  SetColor(kRedRgba);
  SetHalfSize(0.25f, 0.25f);
  const std::vector<Vertex> point = {{-0.5f, 0.5f, 0.5f, 1, 0, 0}};
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  ctx_->GSSetShader(gs_, nullptr, 0);
  DrawVertices(point);
  // The right half as two triangles, no geometry program.
  ctx_->GSSetShader(nullptr, nullptr, 0);
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  const float green[4] = {0, 1, 0, 1};
  SetColor(green);
  DrawVertices(Rect(0, -1, 1, 1));
  EXPECT_EQ(
      "....####\n"
      "....####\n"
      "....####\n"
      "....####\n"
      "....####\n"
      "....####\n"
      "....####\n"
      "....####\n",
      Coverage(kGreen));
  EXPECT_EQ(
      "........\n"
      ".##.....\n"
      ".##.....\n"
      "........\n"
      "........\n"
      "........\n"
      "........\n"
      "........\n",
      Coverage(kRed));
  // And with it again, the quad.
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
  SetColor(kRedRgba);
  ctx_->GSSetShader(gs_, nullptr, 0);
  DrawVertices({{0.5f, 0.5f, 0.5f, 1, 0, 0}});
  EXPECT_EQ(kRed, Pixel(5, 1));
  EXPECT_EQ(kRed, Pixel(6, 2));
  EXPECT_EQ(kGreen, Pixel(7, 1));
  EXPECT_TRUE(ValidationErrors().empty()) << ValidationErrors().front();
}

// Primitives other than those the geometry program takes: the draw is
// skipped with the layer's message, as the runtime refuses it.
TEST_F(VulkanGeometry, TopologyOtherThanTheProgramTakesSkipsTheDraw) {
  ctx_->ClearRenderTargetView(rtv_, kBlueRgba);
  SetColor(kRedRgba);
  SetHalfSize(0.25f, 0.25f);
  ctx_->GSSetShader(gs_, nullptr, 0);
  ctx_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  ClearValidationErrors();
  DrawVertices(Rect(-1, -1, 1, 1));
  EXPECT_EQ(0xFFFF0000u, Pixel(4, 4));
  const std::vector<std::string> errors = ValidationErrors();
  ASSERT_EQ(1u, errors.size());
  EXPECT_EQ("Draw: the geometry shader takes points but the primitive topology is TRIANGLELIST: draw skipped",
            errors[0]);
}

// Each triangle drawn twice, the copy moved right by cb0[0].x. The stages
// link by semantic: TEXCOORD (red) leaves the vertex program at o2 (after
// COLOR, green), enters the geometry program at v[n][1], leaves it at o3 and
// enters the pixel program at v1.
TEST_F(VulkanGeometry, TrianglesDrawnTwiceWithStagesLinkedBySemantic) {
  const tools::DxbcProgram vs = {
      {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0xF, 0xF}},
      {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
       {"COLOR", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0},
       {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 2, 0xF, 0}},
      "vs_4_0\ndcl_input v0.xyzw\ndcl_output_siv o0.xyzw, position\ndcl_output o1.xyzw\ndcl_output o2.xyzw\n"
      "mov o0.xyzw, v0.xyzw\nmov o1.xyzw, l(0.0, 1.0, 0.0, 1.0)\nmov o2.xyzw, l(1.0, 0.0, 0.0, 1.0)\nret\n",
      {}};
  std::string copies;
  for (bool moved : {false, true}) {
    for (int i = 0; i < 3; ++i) {
      const std::string v = "v[" + std::to_string(i) + "]";
      copies += "mov r0.xyzw, " + v + "[0].xyzw\n";
      if (moved) copies += "add r0.x, r0.x, cb0[0].x\n";
      copies += "mov o0.xyzw, r0.xyzw\nmov o3.xyzw, " + v + "[1].xyzw\nemit\n";
    }
    copies += "cut\n";
  }
  const tools::DxbcProgram gs = {
      {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0xF},
       {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0xF}},
      {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
       {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 3, 0xF, 0}},
      "gs_4_0\ndcl_constantbuffer cb0[1], immediateIndexed\ndcl_input_siv v[3][0].xyzw, position\n"
      "dcl_input v[3][1].xyzw\ndcl_temps 1\ndcl_inputprimitive triangle\ndcl_outputtopology trianglestrip\n"
      "dcl_output_siv o0.xyzw, position\ndcl_output o3.xyzw\ndcl_maxout 6\n" +
          copies + "ret\n",
      {}};
  const tools::DxbcProgram ps = {{{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
                                  {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0xF, 0xF}},
                                 {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}},
                                 "ps_4_0\ndcl_input_ps linear v1.xyzw\ndcl_output o0.xyzw\nmov o0.xyzw, v1.xyzw\nret\n",
                                 {}};
  ID3D11VertexShader* v = MakeVs(vs);
  ID3D11PixelShader* p = MakePs(ps);
  auto blob = tools::AssembleDxbc(gs);
  ASSERT_TRUE(blob.ok()) << blob.error().what;
  ID3D11GeometryShader* g = nullptr;
  ASSERT_EQ(S_OK, dev_->CreateGeometryShader(blob->data(), blob->size(), nullptr, &g));
  ctx_->VSSetShader(v, nullptr, 0);
  ctx_->GSSetShader(g, nullptr, 0);
  ctx_->PSSetShader(p, nullptr, 0);
  ctx_->ClearRenderTargetView(rtv_, kBlueRgba);
  SetHalfSize(1.0f, 0);  // the copy's move: half the target
  DrawVertices(Rect(-1, -1, -0.5f, 1));
  const std::string rows = Coverage(kRed);
  for (int y = 0; y < 8; ++y) EXPECT_EQ("##..##..", rows.substr(y * 9, 8)) << rows;
  EXPECT_TRUE(ValidationErrors().empty()) << ValidationErrors().front();
  for (IUnknown* u : std::initializer_list<IUnknown*>{v, g, p}) u->Release();
}
