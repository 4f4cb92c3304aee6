// The battle runtime core against baselines timed in the same run, back to
// back; each benchmark reports ours_ns and baseline_ns per item and their
// ratio:
//   - a frame of the battle task tree (the reap and the five phases) over
//     1000 tasks, each doing the same tiny work in its Update, against one run
//     of the engine scheduler's queue holding 1000 tasks of that work. Goal: 20
//     ns a task for the tree;
//   - an allocate and a release on the battle id pool against a plain
//     free-list vector;
//   - ResamplePath of 128 samples over 32 control points against GSL's natural
//     cubic spline (gsl_interp_cspline) set up and sampled over the same
//     parameters;
//   - FastAcos against libm's acosf.
#include <benchmark/benchmark.h>
#include <gsl/gsl_interp.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/fsm/id_manager.h"
#include "battle/core/task.h"
#include "engine/task.h"
#include "engine/timer.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

void Report(benchmark::State& state, double ours, double baseline, double items) {
  const double runs = double(state.iterations()) * items;
  state.counters["ours_ns"] = ours / runs;
  state.counters["baseline_ns"] = baseline / runs;
  state.counters["ratio"] = ours / baseline;
}

volatile int gSink = 0;
void Tiny(TaskHandle) { gSink = gSink + 1; }

struct Work : BTL::CTask {
  using CTask::CTask;
  void Update() override { gSink = gSink + 1; }
};

void BM_TaskTreeFrameVsScheduler(benchmark::State& state) {
  constexpr int kTasks = 1000;
  TimerInit();
  TaskSystemInit();
  for (int i = 0; i < kTasks; ++i) {
    TaskHandle h;
    TaskCreate(&h, 1, Tiny, i % 256, nullptr, "TaskWorkBench");
  }
  TaskRunQueue(1);
  // A tree of the battle's shape: one root, groups of 50 below it.
  BTL::CTaskSystem system;
  BTL::CTask* root = new Work(&system);
  int made = 1;
  while (made < kTasks) {
    BTL::CTask* group = new Work(root);
    ++made;
    for (int i = 0; i < 49 && made < kTasks; ++i, ++made) new Work(group);
  }
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    system.Reap();
    system.RunPhase1();
    system.RunPhase2();
    system.RunPhase3();
    system.RunPhase4();
    system.RunPhase5();
    const auto t1 = Clock::now();
    TaskRunQueue(1);
    const auto t2 = Clock::now();
    ours += Ns(t0, t1);
    baseline += Ns(t1, t2);
  }
  Report(state, ours, baseline, kTasks);
}
BENCHMARK(BM_TaskTreeFrameVsScheduler);

void BM_IdPoolVsFreeList(benchmark::State& state) {
  constexpr int kLive = 100;  // a battle's units and tasks live side by side
  BTL::CIDManager pool;
  pool.Init(1, 0xFFFFFFFF);
  std::vector<uint64_t> held;
  for (int i = 0; i < kLive; ++i) held.push_back(pool.Allocate());
  std::vector<uint32_t> freeList;
  std::vector<uint32_t> heldPlain;
  for (int i = 0; i < kLive; ++i) heldPlain.push_back(uint32_t(i + 1));
  constexpr int kCycles = 1000;
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
      const size_t slot = size_t(i * 37) % kLive;
      pool.Release(held[slot]);
      held[slot] = pool.Allocate();
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
      const size_t slot = size_t(i * 37) % kLive;
      freeList.push_back(heldPlain[slot]);  // release
      heldPlain[slot] = freeList.back();    // allocate: the last freed id
      freeList.pop_back();
    }
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(held.data());
    benchmark::DoNotOptimize(heldPlain.data());
    ours += Ns(t0, t1);
    baseline += Ns(t1, t2);
  }
  Report(state, ours, baseline, kCycles);
}
BENCHMARK(BM_IdPoolVsFreeList);

void BM_ResamplePathVsGsl(benchmark::State& state) {
  constexpr int kPoints = 32, kSamples = 128;
  std::vector<Vec3> points(kPoints);
  for (int i = 0; i < kPoints; ++i)
    points[size_t(i)] = {float(i) * 3.0f, std::sin(float(i) * 0.7f) * 5.0f, std::cos(float(i) * 0.3f) * 4.0f};
  std::vector<Vec3> out(kSamples);
  gsl_interp* interp = gsl_interp_alloc(gsl_interp_cspline, kPoints);
  gsl_interp_accel* accel = gsl_interp_accel_alloc();
  std::vector<double> t(kPoints), coord(kPoints), gslOut(size_t(3 * kSamples));
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    BTL::ResamplePath(out.data(), points.data(), kSamples, kPoints);
    benchmark::DoNotOptimize(out.data());
    const auto t1 = Clock::now();
    // The same work: chord-length parameters, three splines, 128 samples.
    t[0] = 0;
    for (int i = 1; i < kPoints; ++i) {
      const Vec3 &a = points[size_t(i - 1)], &b = points[size_t(i)];
      t[size_t(i)] =
          t[size_t(i - 1)] +
          std::sqrt(double((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)));
    }
    for (double& v : t) v /= t[kPoints - 1];
    for (int axis = 0; axis < 3; ++axis) {
      for (int i = 0; i < kPoints; ++i) coord[size_t(i)] = (&points[size_t(i)].x)[axis];
      gsl_interp_init(interp, t.data(), coord.data(), kPoints);
      gsl_interp_accel_reset(accel);
      for (int k = 0; k < kSamples; ++k)
        gslOut[size_t(3 * k + axis)] = gsl_interp_eval(interp, t.data(), coord.data(), double(k) / kSamples, accel);
    }
    benchmark::DoNotOptimize(gslOut.data());
    const auto t2 = Clock::now();
    ours += Ns(t0, t1);
    baseline += Ns(t1, t2);
  }
  gsl_interp_accel_free(accel);
  gsl_interp_free(interp);
  Report(state, ours, baseline, kSamples);
}
BENCHMARK(BM_ResamplePathVsGsl);

void BM_FastAcosVsAcosf(benchmark::State& state) {
  constexpr int kValues = 4096;
  std::vector<float> xs(kValues);
  for (int i = 0; i < kValues; ++i) xs[size_t(i)] = -1.0f + 2.0f * float(i) / float(kValues - 1);
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    float a = 0, b = 0;
    const auto t0 = Clock::now();
    for (float x : xs) a += BTL::FastAcos(x);
    benchmark::DoNotOptimize(a);
    const auto t1 = Clock::now();
    for (float x : xs) b += acosf(x);
    benchmark::DoNotOptimize(b);
    const auto t2 = Clock::now();
    ours += Ns(t0, t1);
    baseline += Ns(t1, t2);
  }
  Report(state, ours, baseline, kValues);
}
BENCHMARK(BM_FastAcosVsAcosf);

}  // namespace
