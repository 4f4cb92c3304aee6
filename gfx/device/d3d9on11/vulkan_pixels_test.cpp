// Pixels the Direct3D 9-style device draws through the Direct3D 11 layer's
// Vulkan back end (lavapipe without a GPU), against values computed here.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gfx/device/d3d9on11/dds.h"
#include "gfx/device/d3d9on11/test_device.h"
#include "testsupport/require.h"
#include "testsupport/temp_dir.h"
#include "tools/dxbc_writer.h"

using namespace gfx::device::d3d9on11;

namespace {

// Direct3D 9 texture address modes.
constexpr DWORD kWrap = 1, kMirror = 2, kClamp = 3, kBorder = 4;

class VulkanPixels : public DeviceTest {
 protected:
  void SetUp() override {
    d11::ResetAll();
    d11::GetConfig().backEnd = d11::BackEnd::kVulkan;
    baseline_ = d11::LiveObjects();
    factory_ = new IDirect3D9Wrapper;
    D3DPRESENT_PARAMETERS pp = PresentParams(8, 8);
    IDirect3DDevice9* out = nullptr;
    KW_REQUIRE_TOOL(factory_->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), 0, &pp, &out) == S_OK,
                    "a Vulkan device (lavapipe: mesa-vulkan-drivers)");
    dev_ = static_cast<IDirect3DDevice9Wrapper*>(out);
    ReadyToDraw();
  }
  void TearDown() override {
    DeviceTest::TearDown();
    d11::ResetAll();
  }
  IDirect3DSurface9Wrapper* Target(UINT samples) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, samples, 0, FALSE, &s, nullptr));
    return static_cast<IDirect3DSurface9Wrapper*>(Own(s));
  }
  IDirect3DSurface9Wrapper* Depth(UINT samples) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, samples, 0, FALSE, &s, nullptr));
    return static_cast<IDirect3DSurface9Wrapper*>(Own(s));
  }
  // The left half of the target (clip x < 0) at depth z, as two triangles.
  void DrawLeftHalf(float z) {
    const float v[6][3] = {{-1, -1, z}, {-1, 1, z}, {0, 1, z}, {-1, -1, z}, {0, 1, z}, {0, -1, z}};
    ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, 12));
  }
  // Programs showing texture t0 (sampler s0) at the first texture
  // coordinate; the position passes through as clip space.
  void UseTexturedPrograms() {
    tools::DxbcProgram v;
    v.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0x7, 0x7},
                {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0x3}};
    v.outputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0},
                 {"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 1, 0x3, 0xC}};
    v.source =
        "vs_4_0\ndcl_input v0.xyz\ndcl_input v1.xy\ndcl_output_siv o0.xyzw, position\ndcl_output o1.xy\n"
        "mov o0.xyz, v0.xyzx\nmov o0.w, l(1.0)\nmov o1.xy, v1.xyxx\nret\n";
    tools::DxbcProgram p = tools::TextureSamplePixelProgram();
    auto vs = tools::AssembleDxbc(v);
    auto ps = tools::AssembleDxbc(p);
    ASSERT_TRUE(vs && ps);
    IDirect3DVertexShader9Wrapper* vsw = nullptr;
    IDirect3DPixelShader9Wrapper* psw = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateVertexShaderFromBytecode(vs->data(), UINT(vs->size()), &vsw));
    ASSERT_EQ(S_OK, dev_->CreatePixelShaderFromBytecode(ps->data(), UINT(ps->size()), &psw));
    dev_->SetVertexShader(Own(vsw));
    dev_->SetPixelShader(Own(psw));
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0},
    };
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(S_OK, dev_->CreateVertexDeclaration(elements, &decl));
    dev_->SetVertexDeclaration(Own(decl));
  }
  // Point sampling with the given address mode on both axes.
  void PointSampler(DWORD address) {
    for (D3DSAMPLERSTATETYPE t : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
      dev_->SetSamplerState(0, t, D3DTEXF_POINT);
    for (D3DSAMPLERSTATETYPE t : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW})
      dev_->SetSamplerState(0, t, address);
  }
  // The whole target, texture coordinates from (lo, lo) at the top left to
  // (hi, hi) at the bottom right.
  void DrawTexturedQuad(float lo, float hi) {
    const float v[4][5] = {{-1, 1, 0, lo, lo}, {1, 1, 0, hi, lo}, {-1, -1, 0, lo, hi}, {1, -1, 0, hi, hi}};
    ASSERT_EQ(S_OK, dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 20));
  }
  IDirect3DTexture9* Texture(UINT size, D3DFORMAT format, DWORD usage) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(S_OK, dev_->CreateTexture(size, size, 1, usage, format, D3DPOOL_DEFAULT, &t, nullptr));
    return Own(t);
  }
  static uint32_t At(const std::vector<uint8_t>& px, UINT x, UINT y) {
    uint32_t v;
    std::memcpy(&v, &px[(y * 8 + x) * 4], 4);
    return v;
  }
};

TEST_F(VulkanPixels, ClearAndTriangle) {
  IDirect3DSurface9Wrapper* rt = Target(0);
  dev_->SetRenderTarget(0, rt);
  ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0));
  EXPECT_EQ(0xFF204080u, At(ReadPacked(rt->texture, 0, 32, 8), 5, 5));
  DrawLeftHalf(0.5f);  // the pack's default pixel program writes white
  std::vector<uint8_t> px = ReadPacked(rt->texture, 0, 32, 8);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x) EXPECT_EQ(x < 4 ? 0xFFFFFFFFu : 0xFF204080u, At(px, x, y)) << x << "," << y;
}

TEST_F(VulkanPixels, MultisampledDepthCopyOfDrawnDepth) {
  IDirect3DSurface9Wrapper* rt = Target(4);
  IDirect3DSurface9Wrapper* src = Depth(4);
  IDirect3DSurface9Wrapper* dst = Depth(0);
  dev_->SetRenderTarget(0, rt);
  dev_->SetDepthStencilSurface(src);
  ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
  DrawLeftHalf(0.25f);
  ASSERT_EQ(S_OK, dev_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_NONE));
  // Every sample of a pixel holds the same depth, so the mean is that depth.
  std::vector<uint8_t> out = ReadPacked(dst->texture, 0, 32, 8);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x)
      EXPECT_NEAR(x < 4 ? 0.25 : 1.0, double(At(out, x, y) & 0xFFFFFF) / 16777215.0, 1e-6) << x << "," << y;
}

// The present path of the front end: a multisampled target resolved into a
// render-target texture, which a textured quad then copies to the back
// buffer.
TEST_F(VulkanPixels, ResolvedTargetCopiedThroughATexture) {
  IDirect3DSurface9Wrapper* ms = Target(4);
  dev_->SetRenderTarget(0, ms);
  ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0));
  DrawLeftHalf(0.5f);
  IDirect3DTexture9* main = Texture(8, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET);
  IDirect3DSurface9* level0 = nullptr;
  ASSERT_EQ(S_OK, main->GetSurfaceLevel(0, &level0));
  Own(level0);
  ASSERT_EQ(S_OK, dev_->StretchRect(ms, nullptr, level0, nullptr, D3DTEXF_NONE));
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(S_OK, dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE(0), &back));
  Own(back);
  dev_->SetRenderTarget(0, back);
  ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0));
  UseTexturedPrograms();
  dev_->SetTexture(0, main);
  PointSampler(kBorder);
  DrawTexturedQuad(0.0f, 1.0f);
  std::vector<uint8_t> px = ReadPacked(static_cast<IDirect3DSurface9Wrapper*>(back)->texture, 0, 32, 8);
  for (UINT y = 0; y < 8; ++y)
    for (UINT x = 0; x < 8; ++x) EXPECT_EQ(x < 4 ? 0xFFFFFFFFu : 0xFF204080u, At(px, x, y)) << x << "," << y;
  dev_->SetTexture(0, nullptr);
}

// Point sampling of a 2 x 2 texture over four texture widths in each
// direction (one texel per pixel, sampled at texel centres), against the
// texel each address mode picks.
TEST_F(VulkanPixels, SamplerAddressModes) {
  const uint32_t texels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF};
  IDirect3DTexture9* tex = Texture(2, D3DFMT_A8R8G8B8, 0);
  D3DLOCKED_RECT r{};
  ASSERT_EQ(S_OK, tex->LockRect(0, &r, nullptr, 0));
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch, texels + 2 * y, 8);
  ASSERT_EQ(S_OK, tex->UnlockRect(0));
  IDirect3DSurface9Wrapper* rt = Target(0);
  dev_->SetRenderTarget(0, rt);
  UseTexturedPrograms();
  dev_->SetTexture(0, tex);
  // Pixel x samples texel coordinate x - 1.5: texel index x - 2.
  struct Case {
    DWORD mode;
    int (*pick)(int);  // texel index, or -1 for the border
  };
  const Case cases[] = {
      {kWrap, [](int i) { return ((i % 2) + 2) % 2; }},
      {kClamp, [](int i) { return i < 0   ? 0
                                  : i > 1 ? 1
                                          : i; }},
      {kMirror,
       [](int i) {
         int m = ((i % 4) + 4) % 4;
         return m < 2 ? m : 3 - m;
       }},
      {kBorder, [](int i) { return i < 0 || i > 1 ? -1 : i; }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0));
    PointSampler(c.mode);
    DrawTexturedQuad(-1.0f, 3.0f);
    std::vector<uint8_t> px = ReadPacked(rt->texture, 0, 32, 8);
    for (UINT y = 0; y < 8; ++y)
      for (UINT x = 0; x < 8; ++x) {
        int u = c.pick(int(x) - 2), v = c.pick(int(y) - 2);
        uint32_t want = (u < 0 || v < 0) ? 0u : texels[v * 2 + u];  // the default border: transparent black
        EXPECT_EQ(want, At(px, x, y)) << "mode " << c.mode << " at " << x << "," << y;
      }
  }
  dev_->SetTexture(0, nullptr);
}

// DDS files written by ImageMagick (uncompressed and DXT1), drawn with point
// sampling one texel per pixel: every pixel is the texel ImageMagick itself
// reads back from the file (its DXT1 coder may merge the two colors of a
// block, so the source is not the reference).
TEST_F(VulkanPixels, TexturedQuadFromImageMagickDds) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("convert -list format | grep -q DXT1"),
                  "ImageMagick's convert with its DDS coder (imagemagick)");
  // Four 4 x 4 blocks, each a checkerboard of two colors.
  const uint32_t pairs[4][2] = {
      {0xFF000000, 0xFFFFFFFF}, {0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFF00}, {0xFF00FFFF, 0xFFFF00FF}};
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t c = pairs[(y / 4) * 2 + x / 4][(x + y) % 2];
      const uint8_t px[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
      rgba.insert(rgba.end(), px, px + 4);
    }
  testsupport::TempDir folder("vk_dds_");
  ASSERT_TRUE(folder.Write("src.raw", rgba));
  const std::string dir = folder.Path("");
  auto read = testsupport::ReadBytes;
  IDirect3DSurface9Wrapper* rt = Target(0);
  dev_->SetRenderTarget(0, rt);
  UseTexturedPrograms();
  PointSampler(kClamp);
  for (const char* options : {"-define dds:compression=none", "-alpha off -define dds:compression=dxt1"}) {
    const std::string dds = dir + "out.dds", decoded = dir + "decoded.raw";
    std::string cmd = "convert -size 8x8 -depth 8 rgba:" + dir + "src.raw " + options + " -define dds:mipmaps=0 " +
                      dds + " && convert " + dds + " -depth 8 rgba:" + decoded;
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    std::vector<uint8_t> file = read(dds), want = read(decoded);
    ASSERT_EQ(256u, want.size());
    IDirect3DTexture9Wrapper* tex = nullptr;
    ASSERT_EQ(S_OK, CreateTextureFromDDS(dev_, file.data(), file.size(), &tex)) << options;
    Own(tex);
    ASSERT_EQ(S_OK, dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0));
    dev_->SetTexture(0, tex);
    DrawTexturedQuad(0.0f, 1.0f);
    std::vector<uint8_t> px = ReadPacked(rt->texture, 0, 32, 8);
    for (UINT y = 0; y < 8; ++y)
      for (UINT x = 0; x < 8; ++x) {
        const uint8_t* c = &want[(y * 8 + x) * 4];
        uint32_t texel = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        EXPECT_EQ(texel, At(px, x, y)) << options << " at " << x << "," << y;
      }
    dev_->SetTexture(0, nullptr);
  }
}

}  // namespace
