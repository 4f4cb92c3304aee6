// The scene-object kinds at work:
// - one field frame of the effect system over 1000 scene objects of kinds
//   0 to 7 (clocks and calcs, every phase task, every draw task, the
//   release queue) on the headless device: the mean and the 99th
//   percentile of the frame over 10,000 frames (goal: about 3 ms of the
//   16.7 ms frame), and the heap allocations of a steady frame (goal 0);
// - the whole field frame: the same scene objects with 128 NPCs (half in
//   goal mode, half in state-machine mode, round a walking player), 512
//   scopes watching them and 128 encounter symbols, measured the same way;
// - SpawnMapGadgets of 256 placements sharing one key (one effect and 256
//   borrowed instances) against creating an effect for each placement one
//   by one (256: the effect pool holds no more); "ratio" is the first over
//   the second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/npc_ground.h"
#include "bench/render_device.h"
#include "bench/scope_field.h"
#include "bench/symbol_ring.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "field/map/gadget_data.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_resources.h"
#include "field/object/map_gadgets.h"
#include "field/object/model_kinds.h"
#include "field/object/polygon_kinds.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/model/chara_pack.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/named_camera.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/gadget_placement_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/packed_writer.h"

namespace {

using Manager = KW::CRenderModelManager;
constexpr const char* kModel = "EF_BENCH/MDL_BENCH";

struct Scene {
  tools::Bytes pack;
  uint64_t source = 0;  // an effect with four models
  std::vector<uint64_t> objects;
  EffectPartsCommon common;
  EffectPartsPolygon polygon;
  EffectPartsDef def{1, &common, &polygon};
  uint64_t camera = 0;
};

bool Start() {
  static const bool started = [] {
    MainHeapInit();
    SetBenchDisplay();
    GfxInit(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    InitSysPrimitive();
    return Manager::Get()->Init(0, 2048, 256);
  }();
  return started;
}

tools::Bytes ModelPack() {
  std::array<tools::Bytes, 10> parts = tools::DemoModelEntries();
  tools::ClipImage clip;
  clip.length = 2000.0f;
  parts[7] = tools::WriteMotionClip(clip);
  return tools::WriteModelEffectPack("EF_BENCH", kModel, std::vector<tools::Bytes>(parts.begin(), parts.end()));
}

void Reset() {
  TaskSystemInit();
  EffectObjectPoolReset();
  SceneObjectPoolReset();
  EffectCalcPoolReset();
  GadgetSceneInit();
  GadgetTextureInit();
  GadgetMotionInit();
}

// 1000 objects: 160 models, 160 borrowers, 100 level switches, 80 model
// objects, 180 polygons, 20 offscreen models, 150 sprites and 150 plates, a
// calc on every fourth.
bool Build(Scene* s) {
  Reset();
  // The offscreen target the offscreen models draw through; the frame below
  // runs the effect system's tasks' work itself, so they go again.
  EffectSystemStart();
  TaskSystemInit();
  CameraPoolInit();
  if (!AcquireCamera(&s->camera, "bench")) return false;
  CameraSetView(s->camera, Vec3{0, 200, -800}, Vec3{0, 0, 0}, 0.7853982f, 10.0f, 10000.0f);
  gCurrentFieldCamera = s->camera;
  s->pack = ModelPack();
  if (!CreateEffectFromData(&s->source, s->pack.data(), s->pack.size(), nullptr, kEffectKeepResources)) return false;
  InitEffectPartsCommon(&s->common);
  InitEffectPartsPolygon(&s->polygon);
  static EffectCalc calc;
  std::vector<uint64_t> models;
  const struct {
    int kind, count;
  } plan[] = {{1, 160}, {2, 160}, {3, 100}, {4, 80}, {0, 180}, {5, 20}, {6, 150}, {7, 150}};
  for (const auto& step : plan) {
    for (int i = 0; i < step.count; ++i) {
      EffectParam p;
      if (step.kind == 6)
        SetEffectParamFromParts(&p, &s->def);
      else
        InitEffectParamsForKind(&p, step.kind);
      p.position[0] = float(i % 40) * 50.0f - 1000.0f;
      p.position[2] = float(i / 40) * 50.0f;
      if (step.kind == 1 || step.kind == 4 || step.kind == 5) p.name = kModel;
      if (step.kind == 2) p.kindData = models[size_t(i) % models.size()];
      if (step.kind == 3) {
        p.kindData = s->source;
        p.levels[0] = 600.0f;
        p.levels[1] = 2000.0f;
      }
      if (i % 4 == 0) {
        InitEffectCalc(&calc, i % 3, &p.rotation[1]);
        p.calcs = &calc;
        p.calcCount = 1;
      }
      uint64_t h = 0;
      if (!SceneObjectCreate(&h, &p, nullptr, step.kind == 1 ? s->source : 0)) return false;
      if (step.kind == 1) models.push_back(h);
      s->objects.push_back(h);
    }
  }
  return s->objects.size() == 1000;
}

void Teardown(Scene* s) {
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
  Manager::Get()->SetDrawnFrame(Manager::Get()->GetUpdateFrame() + 1);
  for (int i = 0; i < 4; ++i) {
    TaskRunQueue(1);
    TaskRunQueue(5);
  }
  EffectObjectPoolReset();
  ReleaseCamera(&s->camera);
  gCurrentFieldCamera = 0;
}

void FieldFrame() {
  WorkEffectSystem();
  for (int k = 0; k < kSceneObjectKinds; ++k) {
    WorkSceneObjectPhase(k, 0);
    WorkSceneObjectPhase(k, 1);
  }
  for (int k = 0; k < kSceneObjectKinds; ++k) DrawSceneObjects(k);
  TaskRunQueue(1);
}

// Runs `frame` 10,000 times after `settle` frames: the mean and the 99th
// percentile of the frame and the allocations per frame as counters.
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame frame, int settle = 60) {
  for (int i = 0; i < settle; ++i) frame();
  using Clock = std::chrono::steady_clock;
  std::vector<double> frames;
  frames.reserve(10000);
  uint64_t allocations = 0;
  for (auto _ : state) {
    frames.clear();
    bench::gAllocations = 0;
    bench::gCounting = true;
    for (int f = 0; f < 10000; ++f) {
      const auto t0 = Clock::now();
      frame();
      frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    bench::gCounting = false;
    allocations = bench::gAllocations.load();
  }
  double sum = 0;
  for (double f : frames) sum += f;
  std::sort(frames.begin(), frames.end());
  state.counters["mean_us"] = frames.empty() ? 0 : sum / double(frames.size());
  state.counters["p99_us"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
  state.counters["allocations_per_frame"] = frames.empty() ? 0 : double(allocations) / double(frames.size());
}

void BM_SceneKindsFieldFrame(benchmark::State& state) {
  Scene s;
  if (!Start() || !Build(&s)) {
    state.SkipWithError("the scene was not made");
    return;
  }
  MeasureFrames(state, FieldFrame);
  state.counters["objects"] = SceneObjectCount();
  state.counters["offscreen_target"] = GetEffectRenderTarget() ? 1 : 0;
  Teardown(&s);
}
BENCHMARK(BM_SceneKindsFieldFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The work of one field frame: the scene objects, the NPCs' AI and
// movement, the scopes and the encounter symbols.
void BM_WholeFieldFrame(benchmark::State& state) {
  Scene s;
  if (!Start()) {
    state.SkipWithError("no device");
    return;
  }
  ResetSystemFlags();
  if (!Build(&s)) {
    state.SkipWithError("the scene was not made");
    return;
  }
  {
    bench::NpcGround npcs(true, false);
    std::vector<CharaHandle> watched(std::begin(npcs.charas), std::end(npcs.charas));
    watched.insert(watched.begin(), npcs.player);
    bench::ScopeField scopes(&watched);
    bench::SymbolRing symbols(false);
    int frame = 0;
    // The work queue runs the NPCs' task, the scopes' and the symbols' with
    // the scene objects' release work.
    MeasureFrames(
        state,
        [&] {
          npcs.WalkPlayer(frame++);
          bench::gSymbolPlayer = GetCharaObject(&npcs.player)->position;
          FieldFrame();
          npcs.FollowAi();
        },
        600);  // the AI settles as in BM_NpcAi
    int moving = 0;
    for (CharaHandle c : npcs.charas) {
      const CharaObject* o = GetCharaObject(&c);
      moving += o && (o->velocity.x != 0.0f || o->velocity.z != 0.0f);
    }
    state.counters["npcs"] = double(GetNpcCount(-1));
    state.counters["moving"] = moving;
    state.counters["scopes"] = double(GetScopeCount());
    state.counters["symbols"] = double(GetEncounterSymbolCount());
    state.counters["objects"] = SceneObjectCount();
  }
  Teardown(&s);
}
BENCHMARK(BM_WholeFieldFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// 256 placements sharing one key.
std::vector<tools::GadgetPlacementRow> Placements() {
  std::vector<tools::GadgetPlacementRow> rows(256);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].name = "G_BENCH";
    rows[i].key = "BENCH_ROW";
    rows[i].position[0] = float(i) * 10.0f;
  }
  return rows;
}

// Every effect and scene object released, the draw side caught up.
void DropAll() {
  EffectIterator it;
  std::vector<uint64_t> all;
  for (EffectIteratorBegin(&it, 0); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it))
    all.push_back(EffectIteratorHandle(&it));
  for (uint64_t& e : all) EffectObjectRelease(&e, false);
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
  Manager::Get()->SetDrawnFrame(Manager::Get()->GetUpdateFrame() + 1);
  for (int i = 0; i < 4; ++i) TaskRunQueue(1);
  Reset();
}

void BM_SpawnMapGadgetsAgainstOneByOne(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no device");
    return;
  }
  // The gadget is a registered character pack member, unpacked for each
  // effect both ways.
  const tools::Bytes packed = tools::WritePackedStored(ModelPack());
  CharaPack members{nullptr, 0, false, false};
  RegisterCharaPackMember(&members, "G_BENCH", packed.data(), uint32_t(packed.size()), {});
  const tools::Bytes file = tools::WriteGadgetPlacements(Placements());
  GadgetDataView view;
  view.Bind(file.data(), file.size());
  using Clock = std::chrono::steady_clock;
  double spawn = 0, single = 0;
  int32_t made = 0;
  Reset();
  for (auto _ : state) {
    // One by one: an effect for each placement.
    const auto t0 = Clock::now();
    for (int i = 0; i < 256; ++i) {
      EffectArg arg;
      InitEffectParams(&arg);
      arg.matrix.m[3][0] = float(i) * 10.0f;
      uint64_t e = 0;
      CreateEffectFromPackedData(&e, "G_BENCH", packed.data(), packed.size(), &arg);
    }
    const auto t1 = Clock::now();
    DropAll();
    uint64_t handles[kMapGadgetEffectLimit];
    const auto t2 = Clock::now();
    made = SpawnMapGadgets(view, handles, kMapGadgetEffectLimit);
    const auto t3 = Clock::now();
    DropAll();
    single += std::chrono::duration<double>(t1 - t0).count();
    spawn += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
  }
  UnregisterCharaPackMembers(&members);
  state.counters["effects"] = made;
  state.counters["ratio"] = single > 0 ? spawn / single : 0;
}
BENCHMARK(BM_SpawnMapGadgetsAgainstOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
