// The demo model drawn through the Direct3D 9-style device on the Vulkan
// back end (lavapipe without a GPU): the model object's draw commands run
// from the draw queues into a small target, and every pixel clearly inside
// or outside the model's projected triangles is checked against the
// silhouette computed here. Skipped where no Vulkan device exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "testsupport/require.h"
#include "tools/demo_model.h"
#include "tools/dxbc_writer.h"

namespace {

namespace d11 = platform::d3d11;

constexpr UINT kSize = 16;
constexpr uint32_t kClear = 0xFF204080;

// Program 2000: the position (a row vector, w = 1) times the rows c0..c3 of
// the vertex constants; every pixel white.
tools::Bytes ModelShaderPack() {
  tools::DxbcProgram vs;
  vs.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0x7, 0x7}};
  vs.outputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0}};
  vs.source =
      "vs_4_0\n"
      "dcl_constantbuffer cb0[4], immediateIndexed\n"
      "dcl_input v0.xyz\n"
      "dcl_output_siv o0.xyzw, position\n"
      "dcl_temps 1\n"
      "mul r0.xyzw, v0.xxxx, cb0[0].xyzw\n"
      "mad r0.xyzw, v0.yyyy, cb0[1].xyzw, r0.xyzw\n"
      "mad r0.xyzw, v0.zzzz, cb0[2].xyzw, r0.xyzw\n"
      "add o0.xyzw, r0.xyzw, cb0[3].xyzw\n"
      "ret\n";
  tools::DxbcProgram ps;
  ps.inputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0}};
  ps.outputs = {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}};
  ps.source =
      "ps_4_0\n"
      "dcl_constantbuffer cb0[1], immediateIndexed\n"
      "dcl_output o0.xyzw\n"
      "mov o0.xyzw, cb0[0].xyzw\n"
      "ret\n";
  auto v = tools::AssembleDxbc(vs);
  auto p = tools::AssembleDxbc(ps);
  EXPECT_TRUE(v.ok() && p.ok());
  if (!v.ok() || !p.ok()) return {};
  tools::ShaderPackDesc d;
  d.programs = {{2000, 0, 0}, {54000, 0, 0}, {30300, 0, 0}};
  d.vertexSelectors = {0x8001};
  d.pixelSelectors = {0x8001};
  d.vertexShaders = {*v, *v};
  d.pixelShaders = {*p, *p};
  return tools::WriteShaderPack(d);
}

struct Tri {
  float x[3], y[3];
};

// Signed distance of (px, py) inside the triangle (positive inside, either
// winding), in the units of the coordinates.
float Inside(const Tri& t, float px, float py) {
  const float area = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]);
  const float s = area < 0 ? -1.0f : 1.0f;
  float d = 1e9f;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const float ex = t.x[j] - t.x[i], ey = t.y[j] - t.y[i];
    const float len = std::sqrt(ex * ex + ey * ey);
    const float e = s * (ex * (py - t.y[i]) - ey * (px - t.x[i])) / len;
    d = std::min(d, e);
  }
  return d;
}

class ModelPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    d11::GetConfig().backEnd = d11::BackEnd::kVulkan;
    DisplaySettings& ds = GetDisplaySettings();
    ds.resX = 64;
    ds.resY = 36;
    ds.antialiasing = 0;
    ds.windowMode = 0;
    ds.vsync = 0;
    GfxInit(gfx::device::FakeWindow());
    if (!GfxGetDevice()) return;
    tools::Bytes pack = ModelShaderPack();
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitModelShader();
  }
  void SetUp() override {
    KW_REQUIRE_TOOL(GfxGetDevice() != nullptr, "a Vulkan device (lavapipe: mesa-vulkan-drivers)");
  }
};

TEST_F(ModelPixels, DemoModelSilhouette) {
  FrameHandOverResetForTest();
  ASSERT_TRUE(RenderQueuesInit());
  IDirect3DDevice9Wrapper* dev = GfxGetDevice();
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(S_OK, dev->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, 0, 0, FALSE, &target, nullptr));

  tools::ModelPackFiles files = tools::DemoModelPack();
  CSysModelData data;
  ASSERT_TRUE(data.Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size()).ok());
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&data).ok());
  obj.SetFrame(0.0f);  // arm straight, no smile: the face keeps its rest shape
  // The camera: view and projection identity, the world moves the model
  // down by 0.75 and to depth 0.5, so clip = (x, y - 0.75, 0.5).
  Matrix4 world, identity;
  MtxIdentity(&identity);
  MtxIdentity(&world);
  world.m[3][1] = -0.75f;
  world.m[3][2] = 0.5f;
  obj.SetMatrix(world);
  RenderQueuesBeginFrame(1);
  obj.Draw(0, 0);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());

  dev->SetRenderTarget(0, target);
  dev->SetDepthStencilSurface(nullptr);
  GfxSetViewport(0, 0, kSize, kSize, 0.0f, 1.0f);
  GfxSetViewMatrix(&identity);
  GfxSetProjectionMatrix(&identity);
  GfxSetZEnable(0);
  GfxSetCullMode(1);
  ASSERT_EQ(S_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0));
  GetRenderRing()->RunAll();
  for (int i = 0; i < 6; ++i) GetRenderList(i)->RunAll();

  std::vector<uint8_t> raw;
  UINT pitch = 0;
  ASSERT_TRUE(
      d11::ReadSubresource(static_cast<IDirect3DSurface9Wrapper*>(target)->texture, 0, 0, &raw, &pitch, nullptr));
  // Opaque in pass 0: the skinned quad (x -0.5..0.5, y 0..1) and the face
  // on the arm bone one unit up ((-0.25, 1), (0.25, 1), (0, 1.5)); then
  // in pass 101 the glow ((-1, 0), (1, 0), (0, 2)) blended at alpha 0.5 over
  // everything. In clip space (y - 0.75):
  const Tri opaque[] = {{{-0.5f, 0.5f, -0.5f}, {-0.75f, -0.75f, 0.25f}},
                        {{-0.5f, 0.5f, 0.5f}, {0.25f, -0.75f, 0.25f}},
                        {{-0.25f, 0.25f, 0.0f}, {0.25f, 0.25f, 0.75f}}};
  const Tri glow = {{-1.0f, 1.0f, 0.0f}, {-0.75f, -0.75f, 1.25f}};
  auto blend = [](uint32_t dst) {  // white at alpha 0.5 over dst, per channel
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 24; c += 8) out |= uint32_t(std::lround(0.5 * 255 + 0.5 * ((dst >> c) & 0xFF))) << c;
    return out;
  };
  int counts[3] = {};  // opaque, glow only, outside
  for (UINT y = 0; y < kSize; ++y) {
    for (UINT x = 0; x < kSize; ++x) {
      const float cx = (float(x) + 0.5f) / (kSize / 2.0f) - 1.0f, cy = 1.0f - (float(y) + 0.5f) / (kSize / 2.0f);
      float d = -1e9f;
      for (const Tri& t : opaque) d = std::max(d, Inside(t, cx, cy));
      const float g = Inside(glow, cx, cy);
      if (std::abs(d) < 0.02f || std::abs(g) < 0.02f) continue;  // on an edge: the rasteriser's rules decide
      uint32_t px;
      std::memcpy(&px, &raw[size_t(y) * pitch + size_t(x) * 4], 4);
      const int kind = d > 0 ? 0 : g > 0 ? 1 : 2;
      const uint32_t want = kind == 0 ? 0xFFFFFFFFu : kind == 1 ? blend(kClear) : kClear;
      for (int c = 0; c < 32; c += 8)  // blending may round either way
        EXPECT_NEAR(double((px >> c) & 0xFF), double((want >> c) & 0xFF), kind == 1 ? 1.0 : 0.0)
            << std::hex << px << " at " << std::dec << x << "," << y;
      ++counts[kind];
    }
  }
  EXPECT_GT(counts[0], 20);
  EXPECT_GT(counts[1], 20);
  EXPECT_GT(counts[2], 40);
  obj.ReleaseNow();
  target->Release();
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

}  // namespace
