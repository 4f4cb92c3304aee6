// Frame pacing of the real game threads: over 600 work steps, the deviation
// of each step's start from the 1/60 s grid that the step before it set (p50
// and p99, microseconds), steps per second, and the process CPU time per
// second of wall time.
// - BM_DemoScenePacing: the game program itself (start-up, the game
//   threads, shutdown) with the demo scene ("--demo-scene") on the demo data
//   folder tools/demodata makes, drawn by the Vulkan back end (lavapipe
//   where no GPU is), headless (SDL's dummy video and audio drivers) with
//   its default settings, in a child process of its own; also the frames
//   the draw thread presented per second. Goals (#10, #12): 60 steps per
//   second, p99 deviation under 1 ms.
// - BM_FramePacing: the game threads alone with nothing to do, on the device
//   GfxInit picks (the label names it): the idle figure.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/game_threads.h"
#include "app/program.h"
#include "bench/demo_data_folder.h"
#include "bench/render_device.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "gfx/device/front/device.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"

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

// The pacing figures of steps first..first+kSteps of gStarts.
constexpr size_t kSteps = 600;
struct Pacing {
  double p50 = 0, p99 = 0, max = 0, stepsPerS = 0;
};
Pacing PacingOf(size_t first) {
  std::lock_guard<std::mutex> g(gLock);
  std::vector<double> dev;
  for (size_t i = first + 1; i <= first + kSteps; ++i) {
    double dt = static_cast<double>(gStarts[i] - gStarts[i - 1]) / static_cast<double>(TimerGetFrequencyTicks());
    dev.push_back(std::fabs(dt - 1.0 / 60.0) * 1e6);
  }
  std::sort(dev.begin(), dev.end());
  Pacing p;
  p.p50 = dev[dev.size() / 2];
  p.p99 = dev[dev.size() * 99 / 100];
  p.max = dev.back();
  // Measured between the first and the last step's start, so the polling
  // does not count against the rate.
  p.stepsPerS = static_cast<double>(kSteps) / TimerSecondsBetween(gStarts[first], gStarts[first + kSteps]);
  return p;
}

// What the child running the demo scene reports through its pipe.
struct DemoFigures {
  int ok = 0;
  Pacing pacing;
  double presentsPerS = 0, cpuPerS = 0;
  char device[96] = {};
};

// The child's watcher: once the work steps have begun, a task of the work
// queue notes each step's start; after 3 s (the demo character made, the
// scene settled) 600 steps are measured, then the game is asked to quit as
// SIGTERM asks it.
void WatchDemoScene(int fd) {
  DemoFigures f;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (TaskQueueGetFrameCount(1) == 0 && std::chrono::steady_clock::now() < giveUp) ThreadSleep(10);
  TaskHandle h;
  if (TaskQueueGetFrameCount(1) > 0 && TaskCreate(&h, 1, RecordStart, 255, nullptr, "TaskWorkPacing")) {
    ThreadSleep(3000);
    const double cpu0 = CpuSeconds();
    const uint64_t wall0 = TimerGetTicks();
    const uint32_t presents0 = GfxGetPresentCount();
    const size_t first = Count();
    while (Count() < first + kSteps + 1 && std::chrono::steady_clock::now() < giveUp + std::chrono::seconds(60))
      ThreadSleep(5);
    const double wall = TimerSecondsBetween(wall0, TimerGetTicks());
    f.presentsPerS = static_cast<double>(GfxGetPresentCount() - presents0) / wall;
    f.cpuPerS = (CpuSeconds() - cpu0) / wall;
    if (Count() >= first + kSteps + 1) {
      f.pacing = PacingOf(first);
      f.ok = 1;
    }
    std::snprintf(f.device, sizeof f.device, "%s", ReadBenchDevice().label.c_str());
  }
  (void)!write(fd, &f, sizeof f);
  close(fd);
  kill(getpid(), SIGTERM);
}

[[noreturn]] void RunDemoSceneChild(const std::string& folder, int fd) {
  if (chdir(folder.c_str()) != 0) _exit(3);
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_DATA_HOME", (folder + "/user").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("KW_D3D11_BACKEND", "vulkan", 1);
  std::thread watch(WatchDemoScene, fd);
  char program[] = "zandu", option[] = "--demo-scene";
  char* argv[] = {program, option, nullptr};
  const int code = RunProgram(2, argv);
  watch.join();
  std::fflush(nullptr);
  _exit(code);
}

void BM_DemoScenePacing(benchmark::State& state) {
  for (auto _ : state) {
    const bench::DemoDataFolder demo("frame_bench");
    const std::string& folder = demo.root();
    int fds[2];
    if (!demo.ok() || pipe(fds) != 0) {
      state.SkipWithError(demo.ok() ? "no pipe" : demo.error());
      return;
    }
    // Before this process has started any thread or device: the child
    // starts the game from nothing, as the program does.
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      RunDemoSceneChild(folder, fds[1]);
    }
    close(fds[1]);
    DemoFigures f;
    pollfd p{fds[0], POLLIN, 0};
    const bool answered = poll(&p, 1, 240000) == 1 && read(fds[0], &f, sizeof f) == sizeof f;
    close(fds[0]);
    if (!answered) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!answered || !f.ok) {
      state.SkipWithError("the demo scene did not run 600 steps");
      return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::fprintf(stderr, "frame_bench: the game ended with %d\n", status);
    state.SetLabel(std::string(f.device) + ", demo scene");
    state.counters["p50_dev_us"] = f.pacing.p50;
    state.counters["p99_dev_us"] = f.pacing.p99;
    state.counters["max_dev_us"] = f.pacing.max;
    state.counters["steps_per_s"] = f.pacing.stepsPerS;
    state.counters["presents_per_s"] = f.presentsPerS;
    state.counters["cpu_s_per_s"] = f.cpuPerS;
  }
}
// First, so that the child is forked from a process with no device or game
// thread yet.
BENCHMARK(BM_DemoScenePacing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FramePacing(benchmark::State& state) {
  TimerInit();
  ResetSystemFlags();
  InstallRenderHooks();
  TaskSystemInit();
  GfxInit(nullptr);
  state.SetLabel(ReadBenchDevice().label + ", idle");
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
    const Pacing p = PacingOf(first);
    state.counters["p50_dev_us"] = p.p50;
    state.counters["p99_dev_us"] = p.p99;
    state.counters["max_dev_us"] = p.max;
    state.counters["cpu_s_per_s"] = cpu / wall;
    state.counters["steps_per_s"] = p.stepsPerS;
  }
}
BENCHMARK(BM_FramePacing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
