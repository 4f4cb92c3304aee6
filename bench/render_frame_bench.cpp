// The render frame core at full pools, on the headless device, side by side
// with what it is measured against:
// - RenderSystem::RenderFrame with 2048 model instances and 1024 light sets
//   (counter: the share of a 16.7 ms frame, goal at most 0.25);
// - SubmitRenderFrame at full pools against memcpy of the same bytes (goal
//   at most 1.25x);
// - RenderList::RunAll of 50,000 commands against std::stable_sort of the
//   same key/record pairs (goal at most 1.5x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/render_system.h"

namespace {

constexpr uint32_t kSizes[RenderSystem::kSizeCount] = {0x40000, 0x40000, 0x200000, 0x100000, 0x40000,
                                                       0x80000, 0x80000, 1024,     512};
int gModel = 0;

// The renderer with full pools: every instance in a light set.
void FillPools() {
  static bool done = false;
  if (done) return;
  done = true;
  InstallRenderHooks();
  RenderSystem& rs = RenderSystem::Get();
  rs.Init(nullptr, 1, kSizes);
  rs.SetGamePhaseSource([] { return int32_t{1}; });
  KW::CRenderModelManager* m = KW::CRenderModelManager::Get();
  std::vector<KW::CRenderModelManager::Handle> sets;
  for (int i = 0; i < 1024; ++i) sets.push_back(m->CreateLightSet(0));
  for (int i = 0; i < 2048; ++i) {
    KW::CRenderModelManager::Handle h = m->CreateModelInstance(&gModel, 0, (i * 7919) % 4096);
    m->AttachToLightSet(sets[static_cast<size_t>(i) % sets.size()], h);
  }
}

void Frame() {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
}

void BM_RenderFrameFullPools(benchmark::State& state) {
  FillPools();
  Frame();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Frame();
    AcquireRenderFrame(3);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RenderSystem::Get().RenderFrame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Time per frame over 1/60 s.
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) * 60.0;
}
BENCHMARK(BM_RenderFrameFullPools)->Unit(benchmark::kMicrosecond);

// Bytes the hand-over copies per frame at full pools: every instance's and
// light set's per-frame data, the counts and the scene record.
size_t HandOverBytes() {
  return 2048 * sizeof(KW::CRenderModelManager::InstanceData) + 1024 * sizeof(KW::CRenderModelManager::LightSetData) +
         sizeof(KW::CRenderModelManager::Counts) + sizeof(SceneRecord);
}

void BM_SubmitRenderFrame(benchmark::State& state) {
  FillPools();
  for (auto _ : state) SubmitRenderFrame();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * HandOverBytes()));
}
BENCHMARK(BM_SubmitRenderFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
  const size_t n = HandOverBytes();
  std::vector<uint8_t> from(n, 1), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

constexpr int kCommands = 50000;
int gSink = 0;
void Count(uint8_t) { ++gSink; }

void BM_RenderListRunAll(benchmark::State& state) {
  FrameHandOverResetForTest();
  RenderList list;
  list.Init(4u << 20, 0);
  list.Open();
  for (int i = 0; i < kCommands; ++i) {
    uint8_t* body = list.AllocCommand(
        static_cast<int32_t>((i * 7919) % 1000 - 500),
        [](uint8_t* e) -> uint8_t* {
          Count(0);
          return e;
        },
        0);
    if (!body) break;
  }
  list.Close();
  FrameHandOverAcquire(FrameHandOverSubmit());
  for (auto _ : state) list.RunAll();
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_RenderListRunAll)->Unit(benchmark::kMicrosecond);

void BM_StableSortPairs(benchmark::State& state) {
  std::vector<std::pair<int32_t, uint8_t*>> pairs(kCommands), work;
  for (int i = 0; i < kCommands; ++i)
    pairs[static_cast<size_t>(i)] = {static_cast<int32_t>((i * 7919) % 1000 - 500), nullptr};
  for (auto _ : state) {
    work = pairs;
    std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_StableSortPairs)->Unit(benchmark::kMicrosecond);

}  // namespace
