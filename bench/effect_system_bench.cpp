// The effect system:
// - one frame of "TaskWorkEffectSystem" and the per-kind phase tasks over
//   1000 scene objects holding 4096 calcs between them (goal: 1 ms);
// - FindGadgetEntry over a list of 2000 gadgets against a std::map lookup
//   of the same names; "ratio" is the first over the second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_list.h"
#include "tools/effect_pack_writer.h"

namespace {

void BM_EffectSystemFrame(benchmark::State& state) {
  TaskSystemInit();
  EffectObjectPoolReset();
  SceneObjectPoolReset();
  EffectCalcPoolReset();
  EffectParam p;
  EffectCalc calcs[5];
  std::vector<uint64_t> objects;
  for (int i = 0; i < 1000; ++i) {
    InitEffectParamsForKind(&p, i % 8);
    const int count = i < 96 ? 5 : 4;  // 96 x 5 + 904 x 4 = 4096
    for (int c = 0; c < count; ++c) InitEffectCalc(&calcs[c], c % 3, &p.colour[c % 4]);
    p.calcs = calcs;
    p.calcCount = uint16_t(count);
    uint64_t h = 0;
    if (!SceneObjectCreate(&h, &p, nullptr, 0)) {
      state.SkipWithError("pool full");
      return;
    }
    objects.push_back(h);
  }
  for (auto _ : state) {
    WorkEffectSystem();
    for (int k = 0; k < kSceneObjectKinds; ++k) {
      WorkSceneObjectPhase(k, 0);
      WorkSceneObjectPhase(k, 1);
    }
  }
  state.counters["calcs"] = EffectCalcUsedCount();
  for (uint64_t& h : objects) SceneObjectRelease(&h, true);
}
BENCHMARK(BM_EffectSystemFrame)->Unit(benchmark::kMicrosecond);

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

}  // namespace

BENCHMARK_MAIN();
