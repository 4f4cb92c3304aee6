// The render frame core at full pools, side by side with what it is
// measured against:
// - RenderSystem::RenderFrame with 2048 model instances and 1024 light sets
//   (counter: the share of a 16.7 ms frame, goal at most 0.25). The
//   instances are real models loaded through the model pack reader and
//   drawn through the model manager's model-description hooks, as the game
//   draws them: the demo character's body (the demo model pack, a skinned
//   quad, a morphed and a blended triangle) and the map's plate (the ground
//   and mirror model of the demo data), both written by the writers
//   tools/demodata uses. The device is the headless one unless
//   KW_D3D11_BACKEND names another (the label says which); on Vulkan each
//   frame is presented, so that its drawing is in the figure;
// - SubmitRenderFrame at full pools against memcpy of the same bytes (goal
//   at most 1.25x);
// - RenderList::RunAll of 50,000 commands against std::stable_sort of the
//   same key/record pairs (goal at most 1.5x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/render_device.h"
#include "bench/sky_setup.h"
#include "engine/math.h"
#include "engine/memory.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/model_draw_hooks.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"
#include "tools/demo_model.h"

namespace {

constexpr uint32_t kSizes[RenderSystem::kSizeCount] = {0x40000, 0x40000, 0x200000, 0x100000, 0x40000,
                                                       0x80000, 0x80000, 1024,     512};

// The two real models: their records and model objects live for the process.
struct LoadedModel {
  std::unique_ptr<CSysModelData> data;
  std::unique_ptr<CSysModelObj> obj;
};
LoadedModel gBody, gPlate;
BenchDevice gDevice;
std::vector<std::pair<KW::CRenderModelManager::Handle, Matrix4>> gPlaced;

bool LoadModel(const tools::ModelPackFiles& files, LoadedModel* out) {
  out->data = std::make_unique<CSysModelData>();
  base::Status s =
      out->data->Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size());
  out->obj = std::make_unique<CSysModelObj>();
  if (s) s = out->obj->Create(out->data.get());
  if (!s) std::fprintf(stderr, "render_frame_bench: model: %s\n", s.error().ToString().c_str());
  return bool(s);
}

// The renderer with full pools: every instance in a light set. Render keys
// as the demo stage gives them: the body in the main pass's group 4 with
// pass bit 4, the plate in group 4 with pass bit 0x20 (the ground).
bool FillPools() {
  static bool done = false, ok = false;
  if (done) return ok;
  done = true;
  if (!std::getenv("KW_D3D11_BACKEND")) platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
  MainHeapInit();
  SetBenchDisplay();
  InstallRenderHooks();
  RenderSystem& rs = RenderSystem::Get();
  rs.Init(nullptr, 1, kSizes);
  platform::d3d11::SetDrawRecording(GfxGetDevice()->context, false);
  std::vector<int32_t> programs{0, 2000};
  for (int e = 0; e < kFeatureProgramEntries; ++e) {
    const FeatureProgramEntry& entry = GetFeatureProgramEntry(e);
    programs.insert(programs.end(), entry.ids, entry.ids + entry.count);
  }
  LoadBenchPacks(programs);
  InitModelShader();
  InitCustomScreenTextures();
  gfx::render::InstallModelDescriptionDrawHooks();
  rs.SetGamePhaseSource([] { return int32_t{1}; });
  gDevice = ReadBenchDevice();
  if (!LoadModel(tools::DemoModelPack(), &gBody) || !LoadModel(tools::DemoPlatePack(), &gPlate)) return false;
  gBody.obj->SetFrame(500.0f);
  gPlate.obj->SetFrame(0.0f);
  KW::CRenderModelManager* m = KW::CRenderModelManager::Get();
  std::vector<KW::CRenderModelManager::Handle> sets;
  for (int i = 0; i < 1024; ++i) sets.push_back(m->CreateLightSet(0));
  for (int i = 0; i < 2048; ++i) {
    const bool plate = i % 8 == 7;
    ModelDescription* model = plate ? &gPlate.obj->instance()->model : &gBody.obj->instance()->model;
    KW::CRenderModelManager::Handle h =
        m->CreateModelInstance(model, plate ? 0x10002020u : 0x10002004u, (i * 7919) % 4096);
    if (!h) return false;
    Matrix4 at;
    MtxTranslation(&at, float(i % 64) - 32.0f, 0.0f, float(i / 64) + 2.0f);
    gPlaced.emplace_back(h, at);
    m->AttachToLightSet(sets[static_cast<size_t>(i) % sets.size()], h);
  }
  ok = true;
  return ok;
}

void Frame() {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  KW::CRenderModelManager* m = KW::CRenderModelManager::Get();
  for (const auto& [h, at] : gPlaced) m->SetMatrix(h, at);
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
}

void BM_RenderFrameFullPools(benchmark::State& state) {
  if (!FillPools()) {
    state.SkipWithError("the models did not load");
    return;
  }
  state.SetLabel(gDevice.label);
  Frame();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Frame();
    AcquireRenderFrame(3);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RenderSystem::Get().RenderFrame();
    // On a drawing device the frame is handed to it (the headless device
    // keeps the measure as it was: the frame core alone).
    PresentOnDevice(gDevice);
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
