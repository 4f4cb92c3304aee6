// Frame pacing of the real game threads, headless: over 600 work steps, the
// deviation of each step's start from the 1/60 s grid that the step before
// it set (p50 and p99, microseconds), and the process CPU time per second of
// wall time while the threads run with nothing to do.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "app/game_threads.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "gfx/device/front/device.h"
#include "gfx/render/render_system.h"

namespace {

std::mutex gLock;
std::vector<uint64_t> gStarts;

void RecordStart(TaskHandle) {
  std::lock_guard<std::mutex> g(gLock);
  gStarts.push_back(TimerGetTicks());
}

size_t Count() {
  std::lock_guard<std::mutex> g(gLock);
  return gStarts.size();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_FramePacing(benchmark::State& state) {
  constexpr size_t kSteps = 600;
  TimerInit();
  ResetSystemFlags();
  InstallRenderHooks();
  TaskSystemInit();
  GfxInit(nullptr);
  TaskHandle h;
  TaskCreate(&h, 1, RecordStart, 255, nullptr, "TaskWorkPacing");
  for (auto _ : state) {
    gStarts.clear();
    SetSystemFlag(kFlagBootLogos, 1);
    StartGameThreads();
    while (Count() < 5) ThreadSleep(1);
    SetSystemFlag(kFlagBootLogos, 0);
    while (Count() < 30) ThreadSleep(1);  // settled
    double cpu0 = CpuSeconds();
    uint64_t wall0 = TimerGetTicks();
    size_t first = Count();
    while (Count() < first + kSteps + 1) ThreadSleep(5);
    double cpu = CpuSeconds() - cpu0;
    double wall = TimerSecondsBetween(wall0, TimerGetTicks());
    StopGameThreads();

    std::vector<double> dev;
    double stepSpan = 0;
    {
      std::lock_guard<std::mutex> g(gLock);
      stepSpan = TimerSecondsBetween(gStarts[first], gStarts[first + kSteps]);
      for (size_t i = first + 1; i <= first + kSteps; ++i) {
        double dt = static_cast<double>(gStarts[i] - gStarts[i - 1]) / static_cast<double>(TimerGetFrequencyTicks());
        dev.push_back(std::fabs(dt - 1.0 / 60.0) * 1e6);
      }
    }
    std::sort(dev.begin(), dev.end());
    state.counters["p50_dev_us"] = dev[dev.size() / 2];
    state.counters["p99_dev_us"] = dev[dev.size() * 99 / 100];
    state.counters["max_dev_us"] = dev.back();
    state.counters["cpu_s_per_s"] = cpu / wall;
    // Measured between the first and the last step's start, so the polling
    // above does not count against the rate.
    state.counters["steps_per_s"] = static_cast<double>(kSteps) / stepSpan;
  }
}
BENCHMARK(BM_FramePacing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
