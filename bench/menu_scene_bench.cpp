// The menu mode: MenuSystemUpdate plus MenuSystemDraw of one frame (the pad
// refresh, the effect pools, the camera and the three render set-ups posted
// into the draw lists), and an open-close cycle of a scene (OpenMenuScene,
// the start task's two runs, Close), against the 16.7 ms frame with a goal
// under 0.2 ms each. "frame_share" is the part of a frame one iteration
// takes, "allocations" the heap allocations of one iteration.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/alloc_count.h"
#include "bench/menu_device_setup.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/render_system.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/lib_camera.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_system.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/install.h"
#include "menu/scene/menu_mode.h"

namespace {

using bench::gAllocations;
using bench::gCounting;

struct Setup {
  Setup() {
    StartMenuBenchDevice();
    CreateLibCamera();
    MenuIF::SetSystemSeSink([](int32_t) {});
    SetMenuRootFactory(26, MakeInstallRoot);
    CreateSceneManager();
    CreateMenuManager();
  }
};

void EnsureSetup() {
  static Setup* s = new Setup;
  (void)s;
}

void Counters(benchmark::State& state, uint64_t iterations) {
  state.counters["allocations"] = iterations ? double(gAllocations.load()) / double(iterations) : 0;
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0166667,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MenuSystemFrame(benchmark::State& state) {
  EnsureSetup();
  RenderSystem& rs = RenderSystem::Get();
  uint64_t n = 0;
  gAllocations = 0;
  for (auto _ : state) {
    rs.BeginUpdateFrame(1.0f / 60.0f);
    gCounting = true;
    MenuSystemUpdate();
    MenuSystemDraw();
    gCounting = false;
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    AcquireRenderFrame(3);
    ++n;
  }
  Counters(state, n);
}
BENCHMARK(BM_MenuSystemFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneOpenCloseCycle(benchmark::State& state) {
  EnsureSetup();
  uint64_t n = 0;
  gAllocations = 0;
  for (auto _ : state) {
    gCounting = true;
    MenuSceneRecord* record = OpenMenuScene(15);
    TaskRunQueue(1);
    TaskRunQueue(1);
    record->Close();
    TaskRunQueue(1);
    TaskRunQueue(6);
    gCounting = false;
    ++n;
  }
  Counters(state, n);
}
BENCHMARK(BM_SceneOpenCloseCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
