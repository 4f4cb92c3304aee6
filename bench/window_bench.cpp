// One frame of the window system with ten system-frame demo windows, each
// with a text page and an arrow cursor (the work task's update and the draw
// task's draw lists), side by side with posting the same strips straight
// through the 2D batcher. Goals: at most 1.5x the direct posting, and at
// most 0.02 of a 16.7 ms frame; the "frame_share" counter reports the
// latter. Time per iteration = one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/window_frame_setup.h"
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
    bench::InitWindowFrameDevice(&texture, {"U_WINDOWFUKIDASHI10", "U_COMALLCUR00", "U_COMALLWIN04"});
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

void BM_WindowSystemFrame(benchmark::State& state) {
  GetSetup();
  bench::MeasureWindowSystemFrames(state);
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
    bench::EndWindowFrame();
  }
  bench::SetFrameShareCounter(state);
}
BENCHMARK(BM_SameStripsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
