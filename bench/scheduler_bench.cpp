// One run of a work queue holding 1000 live tasks: the cost per task of the
// scheduler's walk (priority lists, gates, delta time, callback call).
#include <benchmark/benchmark.h>

#include "engine/task.h"
#include "engine/timer.h"

namespace {

volatile int gSink = 0;
void Tiny(TaskHandle) { gSink = gSink + 1; }

void BM_RunQueue1000Tasks(benchmark::State& state) {
  TimerInit();
  TaskSystemInit();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    TaskHandle h;
    TaskCreate(&h, 1, Tiny, i % 256, nullptr, "TaskWorkBench");
  }
  TaskRunQueue(1);  // applies the additions
  for (auto _ : state) TaskRunQueue(1);
  // Seconds per task (printed with an SI suffix: "35n" is 35 ns).
  state.counters["per_task"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunQueue1000Tasks)->Arg(1000);

void BM_CreateKillCycle(benchmark::State& state) {
  TimerInit();
  TaskSystemInit();
  for (auto _ : state) {
    TaskHandle h;
    TaskCreate(&h, 2, Tiny, 128, nullptr, "TaskBusyBench");
    TaskKill(&h);
    TaskRunQueue(2);
  }
}
BENCHMARK(BM_CreateKillCycle);

}  // namespace
