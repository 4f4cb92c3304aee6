// The demo battle's start-up in the game program itself ("--demo-battle" on
// the demo data folder tools/demodata makes, headless, in a child process
// of its own): from the first start-up step to the start-up's end and to
// the first fighting frame (battle state 3), in work frames and seconds,
// against the same battle started with the battle root's own steps only
// (every step hook taken out: no stage, units, effects, camera, HUD or
// transition) in the same run. Reported: the full start-up's frames, the
// frames of them its polls waited, its seconds to its end and to the first
// fighting frame, the root-only start-up's frames and seconds, and the
// ratios of the full start-up's seconds (to the fight: ratio; to its end:
// startup_ratio) to the root-only start-up's.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/program.h"
#include "bench/demo_data_folder.h"
#include "battle/core/init_sequence.h"
#include "battle/core/main_state.h"
#include "battle/core/step_hooks.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "engine/timer.h"

namespace {

// What a child reports through its pipe.
struct StartUpFigures {
  int ok = 0;
  uint32_t frames = 0, waits = 0;  // the start-up sequence's own count
  int64_t framesToDone = 0, framesToFight = -1;
  double secondsToDone = 0, secondsToFight = -1;
};

bool gRootOnly = false;
int gPipe = -1;
bool gInstalled = false;
uint64_t gStartTicks = 0;
int64_t gStartFrame = -1;
StartUpFigures gFigures;

int64_t WorkFrame() { return TaskQueueGetFrameCount(1); }

void Report() {
  gFigures.ok = 1;
  (void)!write(gPipe, &gFigures, sizeof gFigures);
  close(gPipe);
  kill(getpid(), SIGTERM);
}

void OnStep(const char* sequence, uint32_t step) {
  if (std::strcmp(sequence, "start-up") != 0 || step != 1 || gStartFrame >= 0) return;
  gStartTicks = TimerGetTicks();
  gStartFrame = WorkFrame();
}

void OnDone(const char* sequence, uint32_t frames, uint32_t waits) {
  if (std::strcmp(sequence, "start-up") != 0 || gStartFrame < 0 || gFigures.frames != 0) return;
  gFigures.frames = frames;
  gFigures.waits = waits;
  gFigures.framesToDone = WorkFrame() - gStartFrame;
  gFigures.secondsToDone = TimerSecondsBetween(gStartTicks, TimerGetTicks());
}

// A work-queue task after the battle's work: once the game has installed
// its battle hooks (before any battle), this run's take their place; then
// each frame it looks for the first fighting frame. A root-only battle
// that never fights reports at 600 frames after its start-up's end.
void Watch(TaskHandle) {
  if (!gInstalled) {
    if (!BTL::GetBtlStepHooks().createStage) return;
    gInstalled = true;
    if (gRootOnly) BTL::SetBtlStepHooks(BTL::BtlStepHooks{});
    BTL::SetInitStepHook(OnStep);
    BTL::SetInitDoneHook(OnDone);
    return;
  }
  if (gStartFrame < 0 || gPipe < 0) return;
  const BTL::CBtlMainState* state = BTL::GetBtlMainState();
  if (gFigures.frames != 0 && state && state->GetBattleState() == 3) {
    gFigures.framesToFight = WorkFrame() - gStartFrame;
    gFigures.secondsToFight = TimerSecondsBetween(gStartTicks, TimerGetTicks());
    Report();
    gPipe = -1;
  } else if (gFigures.frames != 0 && WorkFrame() - gStartFrame > gFigures.framesToDone + 600) {
    Report();
    gPipe = -1;
  }
}

[[noreturn]] void RunChild(const std::string& folder, bool rootOnly, int fd) {
  if (chdir(folder.c_str()) != 0) _exit(3);
  const std::string user = folder + (rootOnly ? "/user-root" : "/user-full");
  setenv("HOME", user.c_str(), 1);
  setenv("XDG_DATA_HOME", user.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("KW_D3D11_BACKEND", "headless", 1);
  gRootOnly = rootOnly;
  gPipe = fd;
  std::thread watch([] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (WorkFrame() <= 0 && std::chrono::steady_clock::now() < giveUp) ThreadSleep(10);
    TaskHandle h;
    if (WorkFrame() > 0) TaskCreate(&h, 1, Watch, 255, nullptr, "TaskWorkBattleStartUp");
  });
  char program[] = "zandu", logos[] = "--skip-logos", battle[] = "--demo-battle";
  char* argv[] = {program, logos, battle, nullptr};
  const int code = RunProgram(3, argv);
  watch.join();
  std::fflush(nullptr);
  _exit(code);
}

bool RunOnce(const std::string& folder, bool rootOnly, StartUpFigures* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunChild(folder, rootOnly, fds[1]);
  }
  close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  const bool answered = poll(&p, 1, 240000) == 1 && read(fds[0], out, sizeof *out) == sizeof *out;
  close(fds[0]);
  if (!answered) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return answered && out->ok;
}

void BM_DemoBattleStartUp(benchmark::State& state) {
  for (auto _ : state) {
    const bench::DemoDataFolder demo("battle_startup_bench");
    const std::string& folder = demo.root();
    StartUpFigures full, root;
    const bool made = demo.ok();
    // Each from nothing, as the program starts: this process has made no
    // thread or device before it forks.
    const bool ran = made && RunOnce(folder, false, &full) && RunOnce(folder, true, &root);
    if (!ran || full.secondsToFight < 0) {
      state.SkipWithError(made ? "the demo battle did not reach its fight" : demo.error());
      return;
    }
    state.counters["startup_frames"] = full.frames;
    state.counters["startup_waits"] = full.waits;
    state.counters["s_startup"] = full.secondsToDone;
    state.counters["frames_to_fight"] = double(full.framesToFight);
    state.counters["s_to_fight"] = full.secondsToFight;
    state.counters["root_only_frames"] = root.frames;
    state.counters["root_only_s"] = root.secondsToDone;
    state.counters["ratio"] = root.secondsToDone > 0 ? full.secondsToFight / root.secondsToDone : 0;
    state.counters["startup_ratio"] = root.secondsToDone > 0 ? full.secondsToDone / root.secondsToDone : 0;
  }
}
// First, so that the children are forked from a process with no device or
// game thread yet.
BENCHMARK(BM_DemoBattleStartUp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
