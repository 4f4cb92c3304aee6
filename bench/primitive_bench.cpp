// The 2D primitive batcher under a full HUD-sized load: 10,000 textured
// quads per frame through the process-wide builder (batches of 2,000 quads
// into draw queue 6), with the frame's open, close and hand-over. The second
// case also runs the frame on the draw side through the device (draw
// recording of the Direct3D 11 stand-in off). Time per iteration = one frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"

namespace {

constexpr int kQuads = 10000;
constexpr int kQuadsPerBatch = CSysPrimitive::kSysVertexCapacity / 4;

struct Setup {
  KW::CTextureSystem texture;
  CSysTexObj object;
  Setup() {
    GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    tools::Bytes pack = tools::WritePlainShaderPack({1000});
    LoadShaderPackFromMemory(pack.data(), pack.size());
    int program = static_cast<int>(FindShaderProgram(1000));
    for (int slot = 0; slot < kPrimitiveProgramSlots; ++slot) SetPrimitiveProgram(slot, program);
    RenderSystem::Get().InitCommandQueues();
    InitSysPrimitive();
    GetSharedTexDic()->Register("BENCH_HUD_TEXTURE", &texture);
    object.Init("BENCH_HUD_TEXTURE", nullptr);
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;
  return *s;
}

void BuildFrame(CSysTexObj* texture) {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  CSysPrimitive* prim = GetSysPrimitive();
  for (int done = 0; done < kQuads;) {
    prim->Begin(CSysPrimitive::kTriangleStrip);
    prim->SetTexture(texture, nullptr);
    for (int i = 0; i < kQuadsPerBatch && done < kQuads; ++i, ++done) {
      float x = static_cast<float>(done % 100) * 12.0f;
      float y = static_cast<float>(done / 100) * 7.0f;
      prim->AddQuadOneColor(x, y, 0.0f, 10.0f, 6.0f, (done & 7) ? 0.0f : 15.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f,
                            0.0f);
    }
    prim->Draw(6, 0, 0, 0);
  }
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
}

void BM_Batch10000TexturedQuads(benchmark::State& state) {
  Setup& s = GetSetup();
  for (auto _ : state) {
    BuildFrame(&s.object);
    AcquireRenderFrame(3);  // the draw side takes the frame without drawing
  }
  state.counters["quads"] = kQuads;
}
BENCHMARK(BM_Batch10000TexturedQuads)->Unit(benchmark::kMillisecond);

void BM_Batch10000TexturedQuadsAndDraw(benchmark::State& state) {
  Setup& s = GetSetup();
  for (auto _ : state) {
    BuildFrame(&s.object);
    AcquireRenderFrame(3);
    RenderSystem::Get().RenderFrame();
  }
  state.counters["quads"] = kQuads;
}
BENCHMARK(BM_Batch10000TexturedQuadsAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
