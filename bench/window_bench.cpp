// One frame of the window system with ten system-frame demo windows, each
// with a text page and an arrow cursor (the work task's update and the draw
// task's draw lists), side by side with posting the same strips straight
// through the 2D batcher. Goals: at most 1.5x the direct posting, and at
// most 0.02 of a 16.7 ms frame; the "frame_share" counter reports the
// latter. Time per iteration = one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"
#include "tools/shader_pack_writer.h"
#include "ui/window/window_demo.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_style.h"

namespace {

constexpr int kWindows = 10;

struct Setup {
  KW::CTextureSystem texture;
  CSysTexObj frame;
  CSysTexObj pointer;
  CSysTexObj bar;
  Setup() {
    GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5151)));
    tools::Bytes pack = tools::WritePlainShaderPack({1000});
    LoadShaderPackFromMemory(pack.data(), pack.size());
    int program = static_cast<int>(FindShaderProgram(1000));
    for (int slot = 0; slot < kPrimitiveProgramSlots; ++slot) SetPrimitiveProgram(slot, program);
    RenderSystem::Get().InitCommandQueues();
    InitSysPrimitive();
    for (const char* name : {"U_WINDOWFUKIDASHI10", "U_COMALLCUR00", "U_COMALLWIN04"})
      GetSharedTexDic()->Register(name, &texture);
    frame.Init("U_WINDOWFUKIDASHI10", nullptr);
    pointer.Init("U_COMALLCUR00", nullptr);
    bar.Init("U_COMALLWIN04", nullptr);
    CWindowManager& m = GetWindowManager();
    for (int i = 0; i < kWindows; ++i) m.Entry(MakeDemoWindow("Window text", i % 9, CWindowDemo::Options{true}), i + 1);
    // Open every frame.
    for (int i = 0; i < 3; ++i) m.Work();
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;
  return *s;
}

void EndFrame() {
  RenderSystem::Get().EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
}

void BM_WindowSystemFrame(benchmark::State& state) {
  GetSetup();
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    WindowSystemWork();
    WindowSystemWorkDraw();
    EndFrame();
  }
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0167,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WindowSystemFrame)->Unit(benchmark::kMicrosecond);

void BM_SameStripsDirect(benchmark::State& state) {
  Setup& s = GetSetup();
  std::vector<std::vector<SysPrimitiveVertex>> frames;
  for (int i = 0; i < kWindows; ++i) {
    std::vector<SysPrimitiveVertex> v(42);
    BuildSystemFrame(*GetScreenAnchor(i % 9), 200, 80, v.data());
    frames.push_back(v);
  }
  SysPrimitiveVertex quad[4] = {};
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    CSysPrimitive* p = GetSysPrimitive();
    for (const std::vector<SysPrimitiveVertex>& v : frames) {
      p->Begin(CSysPrimitive::kTriangleStrip);
      p->SetTexture(&s.frame, nullptr);
      p->AddVertices(v.data(), 42);
      p->Draw(1, 25, 0, 0);
      for (CSysTexObj* t : {&s.bar, &s.pointer}) {
        p->Begin(CSysPrimitive::kTriangleStrip);
        p->SetTexture(t, nullptr);
        p->AddVertices(quad, 4);
        p->Draw(1, 27, 0, 0);
      }
    }
    EndFrame();
  }
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0167,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SameStripsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
