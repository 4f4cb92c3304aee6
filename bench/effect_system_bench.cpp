// The effect system:
// - one frame of "TaskWorkEffectSystem" and the per-kind phase tasks over
//   1000 flat scene objects holding 4096 calcs between them (goal: 1 ms);
// - FindGadgetEntry over a list of 2000 gadgets against a std::map lookup
//   of the same names; "ratio" is the first over the second;
// - loading one effect pack (eight models, four motions, a texture
//   dictionary) a second time, when its resources are found by name in the
//   shared caches, against the first load that makes them; "ratio" is the
//   second over the first;
// - the heap allocations of a steady frame (none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_atari.h"
#include "field/object/gadget_list.h"
#include "field/object/gadget_resources.h"
#include "field/object/gadget_scripts.h"
#include "field/object/polygon_kinds.h"
#include "tools/effect_pack_writer.h"

namespace {

// 1000 scene objects of the kinds that need no pack (polygons, parts
// sprites and text plates; the model kinds are in scene_kinds_bench) with
// 4096 calcs between them.
bool MakeObjects(std::vector<uint64_t>* objects) {
  TaskSystemInit();
  EffectObjectPoolReset();
  SceneObjectPoolReset();
  EffectCalcPoolReset();
  EffectParam p;
  EffectCalc calcs[5];
  static EffectPartsCommon common;
  static EffectPartsPolygon polygon;
  static EffectPartsDef def{1, &common, &polygon};
  InitEffectPartsCommon(&common);
  InitEffectPartsPolygon(&polygon);
  for (int i = 0; i < 1000; ++i) {
    if (i % 3 == 2)
      SetEffectParamFromParts(&p, &def);
    else
      InitEffectParamsForKind(&p, i % 3 == 0 ? 0 : 7);
    const int count = i < 96 ? 5 : 4;  // 96 x 5 + 904 x 4 = 4096
    for (int c = 0; c < count; ++c) InitEffectCalc(&calcs[c], c % 3, &p.colour[c % 4]);
    p.calcs = calcs;
    p.calcCount = uint16_t(count);
    uint64_t h = 0;
    if (!SceneObjectCreate(&h, &p, nullptr, 0)) return false;
    objects->push_back(h);
  }
  return true;
}

void Frame() {
  WorkEffectSystem();
  for (int k = 0; k < kSceneObjectKinds; ++k) {
    WorkSceneObjectPhase(k, 0);
    WorkSceneObjectPhase(k, 1);
  }
}

void BM_EffectSystemFrame(benchmark::State& state) {
  std::vector<uint64_t> objects;
  if (!MakeObjects(&objects)) {
    state.SkipWithError("pool full");
    return;
  }
  for (auto _ : state) Frame();
  state.counters["calcs"] = EffectCalcUsedCount();
  for (uint64_t& h : objects) SceneObjectRelease(&h, true);
}
BENCHMARK(BM_EffectSystemFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the gadget scripts' and hit volumes' passes, counting
// heap allocations: a steady frame makes none ("allocations" per frame).
void BM_EffectSystemSteadyFrameAllocations(benchmark::State& state) {
  std::vector<uint64_t> objects;
  if (!MakeObjects(&objects)) {
    state.SkipWithError("pool full");
    return;
  }
  Frame();
  bench::gAllocations = 0;
  bench::gCounting = true;
  for (auto _ : state) {
    Frame();
    WorkGadgetScripts();
    WorkGadgetAtari();
  }
  bench::gCounting = false;
  state.counters["allocations"] =
      benchmark::Counter(double(bench::gAllocations.load()), benchmark::Counter::kAvgIterations);
  for (uint64_t& h : objects) SceneObjectRelease(&h, true);
}
BENCHMARK(BM_EffectSystemSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

void BM_FindGadgetEntryAgainstStdMap(benchmark::State& state) {
  std::vector<tools::GadgetListRow> rows(2000);
  std::vector<std::string> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].name = "KK_GADGET_" + std::to_string(i * 7919 % 2000);
    rows[i].member = "EF_" + rows[i].name;
    names.push_back(rows[i].name);
  }
  const tools::Bytes image = tools::WriteGadgetList(rows);
  base::Result<GadgetList> list = GadgetList::Parse(image.data(), image.size());
  if (!list) {
    state.SkipWithError("refused");
    return;
  }
  struct Less {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
  };
  std::map<std::string, size_t, Less> plainMap;
  for (size_t i = 0; i < names.size(); ++i) plainMap[names[i]] = i;
  using Clock = std::chrono::steady_clock;
  double ours = 0, plain = 0;
  GadgetListEntry e;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t hits = 0;
    for (const std::string& n : names) hits += list->Find(n.c_str(), &e);
    const auto t1 = Clock::now();
    for (const std::string& n : names) hits += plainMap.find(n) != plainMap.end();
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(hits);
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_FindGadgetEntryAgainstStdMap)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EffectPackSecondLoad(benchmark::State& state) {
  TaskSystemInit();
  std::vector<tools::EffectPackEntry> entries;
  entries.push_back({"TEX", "tex", tools::Bytes(256, 1)});
  entries.push_back({"", "tex_data", tools::Bytes(4096, 2)});
  for (int m = 0; m < 8; ++m) {
    std::vector<tools::Bytes> parts(10, tools::Bytes(2048, uint8_t(m)));
    tools::AddEffectModel(&entries, "BENCH_MODEL_" + std::to_string(m), parts);
  }
  for (int m = 0; m < 4; ++m) entries.push_back({"MTN", "BENCH_MOTION_" + std::to_string(m), tools::Bytes(8192, 3)});
  entries.push_back({"END", "end", {0}});
  const tools::Bytes pack = tools::WriteEffectPack("EF_BENCH", entries);
  using Clock = std::chrono::steady_clock;
  double first = 0, second = 0;
  for (auto _ : state) {
    EffectObjectPoolReset();
    SceneObjectPoolReset();
    EffectCalcPoolReset();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    uint64_t a = 0, b = 0;
    const auto t0 = Clock::now();
    const bool madeA = CreateEffectFromData(&a, pack.data(), pack.size(), nullptr, kEffectKeepResources);
    const auto t1 = Clock::now();
    const bool madeB = CreateEffectFromData(&b, pack.data(), pack.size(), nullptr, kEffectKeepResources);
    const auto t2 = Clock::now();
    if (!madeA || !madeB || GadgetSceneUsedCount() != 8) {
      state.SkipWithError("pack refused");
      return;
    }
    first += std::chrono::duration<double>(t1 - t0).count();
    second += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["ratio"] = first > 0 ? second / first : 0;
  EffectObjectPoolReset();
  SceneObjectPoolReset();
  GadgetSceneInit();
  GadgetTextureInit();
  GadgetMotionInit();
}
BENCHMARK(BM_EffectPackSecondLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
