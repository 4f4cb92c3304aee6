// The skit system's costs: one evaluation tick over a schedule of 16
// candidates of 8 conditions each (goal: under 10 us), a full refresh over
// 64 candidates (us), and loading (checking and indexing) a 2,000-record
// list (ms).
#include <benchmark/benchmark.h>

#include "field/skit/skit_list.h"
#include "field/skit/skit_selection.h"
#include "field/skit/skit_test_util.h"

namespace {

// Records whose one set holds eight conditions, all true but the last for
// every other record.
tools::SkitListDesc Desc(int records, int candidates) {
  tools::SkitListDesc d;
  tools::SkitScheduleDesc s{0, 1000, {}};
  for (int i = 0; i < records; ++i) {
    tools::SkitRecordDesc r = SkitRecord("VC" + std::to_string(1000 + i), i % 1024, i % 8, uint16_t(i));
    std::vector<tools::SkitConditionDesc> set;
    for (int k = 0; k < 7; ++k) set.push_back({int16_t(8 + k % 3), 5, 0, 0, 0, ""});
    set.push_back({10, int16_t(i % 2 == 0 ? 3 : 2), -1, 0, 0, ""});
    r.sets = {set};
    d.records.push_back(r);
    if (i < candidates) s.candidates.push_back(uint64_t(i));
  }
  d.schedule = {s};
  return d;
}

void BM_SkitEvaluationTick(benchmark::State& state) {
  SkitGuard g;
  g.Load(Desc(16, 16));
  for (auto _ : state) benchmark::DoNotOptimize(ChatEvaluateTick(false));
}
BENCHMARK(BM_SkitEvaluationTick)->Unit(benchmark::kNanosecond);

void BM_SkitFullRefresh(benchmark::State& state) {
  SkitGuard g;
  g.Load(Desc(64, 64));
  for (auto _ : state) RefreshChatList(true, false, false);
}
BENCHMARK(BM_SkitFullRefresh)->Unit(benchmark::kMicrosecond);

void BM_SkitListLoad(benchmark::State& state) {
  SkitGuard g;
  const tools::Bytes image = tools::WriteSkitList(Desc(2000, 64));
  for (auto _ : state) benchmark::DoNotOptimize(ChatListSetup(image));
}
BENCHMARK(BM_SkitListLoad)->Unit(benchmark::kMillisecond);

}  // namespace
