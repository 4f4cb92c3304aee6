// The menu mode: MenuSystemUpdate plus MenuSystemDraw of one frame (the pad
// refresh, the effect pools, the camera and the three render set-ups posted
// into the draw lists), and an open-close cycle of a scene (OpenMenuScene,
// the start task's two runs, Close), against the 16.7 ms frame with a goal
// under 0.2 ms each. "frame_share" is the part of a frame one iteration
// takes, "allocations" the heap allocations of one iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/render_system.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/lib_camera.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_system.h"
#include "menu/framework/scene_base.h"
#include "menu/scene/install.h"
#include "menu/scene/menu_mode.h"
#include "tools/shader_pack_writer.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};

}  // namespace

void* operator new(size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The scene factory allocates with the no-throw form.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

struct Setup {
  Setup() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    VX::File::Initialize();
    GfxInitDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    tools::Bytes pack = tools::WritePlainShaderPack({1000});
    LoadShaderPackFromMemory(pack.data(), pack.size());
    const int program = static_cast<int>(FindShaderProgram(1000));
    for (int slot = 0; slot < kPrimitiveProgramSlots; ++slot) SetPrimitiveProgram(slot, program);
    RenderSystem::Get().InitCommandQueues();
    InitSysPrimitive();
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
