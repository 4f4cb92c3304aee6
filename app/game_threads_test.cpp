/*
 * Checks the start table and the stop order with fake thread bodies, then runs the real ones and
 * watches them from inside. For the second part the fixture plants small tasks in queues 1, 5 and
 * 6 and a render hook, which record step times and count runs while the test thread sets system
 * flags or asks for a stall. The test thread paces itself mainly by the recorded steps and reads
 * their values under the lock the work task takes.
 */
#include "app/game_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/timer.h"
#include "gfx/device/front/device.h"
#include "gfx/render/render_system.h"
#include "platform/win32/thread.h"

namespace {

// ---- start and stop order, names, stacks, priorities ----

std::mutex gLogLock;
std::vector<std::string> gExitOrder;
std::vector<std::string> gNames;

void Note(std::vector<std::string>* v, const std::string& s) {
  std::lock_guard<std::mutex> g(gLogLock);
  v->push_back(s);
}

// Notes the thread's name as the system reports it, then waits for its flag. The label goes in
// before the thread returns, so successive joins fix the order of the exit list.
uint32_t FakeBody(std::atomic<uint8_t>* stop, const char* label) {
  char name[32];
  platform::win32::GetCurrentThreadName(name, sizeof name);
  Note(&gNames, name);
  while (!stop->load()) ThreadSleep(1);
  Note(&gExitOrder, label);
  return 0;
}

TEST(GameThreads, StartBusyWorkDrawAndStopDrawWorkBusy) {
  ASSERT_STREQ(kGameThreads[0].name, "BusyThread");
  ASSERT_STREQ(kGameThreads[1].name, "WorkThread");
  ASSERT_STREQ(kGameThreads[2].name, "DrawThread");
  EXPECT_EQ(kGameThreads[0].stackSize, 0x40000u);
  EXPECT_EQ(kGameThreads[1].stackSize, 0x80000u);
  EXPECT_EQ(kGameThreads[2].stackSize, 0x20000u);
  EXPECT_EQ(kGameThreads[0].priority, 2);
  EXPECT_EQ(kGameThreads[1].priority, 0);
  EXPECT_EQ(kGameThreads[2].priority, 0);
  EXPECT_EQ(kGameThreads[0].entry, &BusyThreadMain);
  EXPECT_EQ(kGameThreads[1].entry, &WorkThreadMain);
  EXPECT_EQ(kGameThreads[2].entry, &DrawThreadMain);

  GameThreadInfo fakes[3] = {kGameThreads[0], kGameThreads[1], kGameThreads[2]};
  fakes[0].entry = [](void*) { return FakeBody(&gBusyStop, "busy"); };
  fakes[1].entry = [](void*) { return FakeBody(&gWorkStop, "work"); };
  fakes[2].entry = [](void*) { return FakeBody(&gDrawStop, "draw"); };
  StartGameThreads(fakes);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(gGameThreadRecords[i].name, kGameThreads[i].name);
    EXPECT_EQ(platform::win32::ThreadStackSize(gGameThreadRecords[i].handle) >= kGameThreads[i].stackSize, true);
  }
  EXPECT_EQ(gGameThreadRecords[0].priority, -1);  // one step below normal
  EXPECT_EQ(gGameThreadRecords[1].priority, platform::win32::CurrentThreadPriority());
  StopGameThreads();
  EXPECT_EQ(gExitOrder, (std::vector<std::string>{"draw", "work", "busy"}));
  std::sort(gNames.begin(), gNames.end());
  EXPECT_EQ(gNames, (std::vector<std::string>{"BusyThread", "DrawThread", "WorkThread"}));
}

// ---- the real thread bodies ----

struct StepRecord {
  uint64_t start;
  float dt;
};
std::mutex gStepLock;
std::vector<StepRecord> gSteps;
// These run counters are not reset between tests, so the tests compare differences.
std::atomic<int> gQueue6Runs{0};
std::atomic<int> gQueue5Runs{0};
std::atomic<int> gRendered{0};
std::atomic<int> gStallMs{0};

void WorkTask(TaskHandle) {
  {
    std::lock_guard<std::mutex> g(gStepLock);
    gSteps.push_back(StepRecord{TimerGetTicks(), RenderSystem::Get().GetStepLength()});
  }
  // The exchange makes one request stall one step only. The sleep comes after the record and
  // outside the lock, so StepCount already includes the stalled step and does not block during it.
  if (int ms = gStallMs.exchange(0)) ThreadSleep(static_cast<uint32_t>(ms));
}

size_t StepCount() {
  std::lock_guard<std::mutex> g(gStepLock);
  return gSteps.size();
}

// Counts on from the steps recorded so far: with 7 recorded, a wait for 3 returns at 10. There is
// no time limit, so the work thread must be running.
void WaitSteps(size_t n) {
  size_t target = StepCount() + n;
  while (StepCount() < target) ThreadSleep(1);
}

class RunningThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    TimerInit();
    ResetSystemFlags();
    RenderSystem::Get().ResetForTest();
    ResetFrameHandOverForTest();
    TaskSetRenderHooks(TaskRenderHooks{[] { gRendered.fetch_add(1); }, nullptr});
    TaskSystemInit();
    TaskHandle h;
    TaskCreate(&h, 1, WorkTask, 100, nullptr, "TaskWorkTest");
    TaskCreate(
        &h, 6, [](TaskHandle) { gQueue6Runs.fetch_add(1); }, 100, nullptr, "TaskDrawListTest");
    TaskCreate(
        &h, 5, [](TaskHandle) { gQueue5Runs.fetch_add(1); }, 100, nullptr, "TaskAfterPresentTest");
    gSteps.clear();
    // The draw thread shows the boot logos first; a short logo phase.
    SetSystemFlag(kFlagBootLogos, 1);
    StartGameThreads();
    WaitSteps(3);
    SetSystemFlag(kFlagBootLogos, 0);
  }
  void TearDown() override {
    // The threads end first, so no draw pass can be using the hooks while they are replaced.
    StopGameThreads();
    TaskSetRenderHooks(TaskRenderHooks{});
  }
};

TEST_F(RunningThreads, AStopDuringTheBootLogosIsNotHeldUpByThem) {
  // The logo phase runs once, at the start of the draw thread, so the fixture's threads are
  // stopped and new ones started with the flag up.
  StopGameThreads();
  // The logos show and would stay up for good: the stop ends them.
  SetSystemFlag(kFlagBootLogos, 1);
  StartGameThreads();
  WaitSteps(3);
  // A stop held up by the logos would never return.
  StopGameThreads();
  EXPECT_TRUE(GetSystemFlag(kFlagBootLogos));  // ended by the stop, not by the logos going
  SetSystemFlag(kFlagBootLogos, 0);
  StartGameThreads();  // for TearDown
}

TEST_F(RunningThreads, StepLengthIsZeroWhilePausedAndTheStepStillRuns) {
  WaitSteps(5);
  SetSystemFlag(kFlagPaused, 1);
  WaitSteps(2);  // the step under way may have read the flag before
  // The next five entries are the ones checked: with 12 recorded here, indices 12 to 16, all taken
  // before the flag is cleared.
  size_t from = StepCount();
  int q6 = gQueue6Runs.load();
  WaitSteps(5);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagStepFrozen, 1);
  WaitSteps(2);
  size_t frozenFrom = StepCount();
  WaitSteps(5);
  SetSystemFlag(kFlagStepFrozen, 0);
  WaitSteps(3);
  std::lock_guard<std::mutex> g(gStepLock);
  EXPECT_EQ(gSteps[2].dt, 0.016666668f);
  for (size_t i = from; i < from + 5; ++i) EXPECT_EQ(gSteps[i].dt, 0.0f) << i;
  for (size_t i = frozenFrom; i < frozenFrom + 5; ++i) EXPECT_EQ(gSteps[i].dt, 0.0f) << i;
  EXPECT_EQ(gSteps.back().dt, 0.016666668f);
  EXPECT_GE(gQueue6Runs.load() - q6, 5);  // draw lists are still built
}

TEST_F(RunningThreads, AnOverlongStepIsNotCaughtUp) {
  WaitSteps(3);
  gStallMs.store(100);
  WaitSteps(12);
  std::lock_guard<std::mutex> g(gStepLock);
  size_t stall = 0;
  // The gap is measured to the following record, so if entry 6 slept, stall becomes 7.
  for (size_t i = 1; i < gSteps.size(); ++i)
    if (TimerSecondsBetween(gSteps[i - 1].start, gSteps[i].start) > 0.09f) stall = i;
  ASSERT_GT(stall, 0u);
  // The step after the stall keeps 1/60 s, and the ones after it are spaced
  // by the step time again instead of racing to make up the lost time.
  for (size_t i = stall; i < stall + 8 && i < gSteps.size(); ++i) EXPECT_EQ(gSteps[i].dt, 0.016666668f);
  // A 100 ms stall loses about six steps' worth of time, and catching up would show as a run of
  // gaps far below 16.7 ms. One gap under 12 ms is tolerated.
  int quick = 0;
  for (size_t i = stall + 1; i < gSteps.size(); ++i)
    if (TimerSecondsBetween(gSteps[i - 1].start, gSteps[i].start) < 0.012f) ++quick;
  EXPECT_LE(quick, 1);
}

TEST_F(RunningThreads, DrawThreadDrawsTheLastFrameAgainWhenNoneIsNew) {
  WaitSteps(3);
  gStallMs.store(300);  // the work side builds nothing for a while
  WaitSteps(1);
  // 50 ms to settle and 150 ms to count add up to 200 ms, inside the 300 ms stall, so the frame
  // count should stand still while drawing goes on.
  ThreadSleep(50);
  uint32_t frames = RenderSystem::Get().GetFrameCount();
  int rendered = gRendered.load();
  int after = gQueue5Runs.load();
  ThreadSleep(150);
  EXPECT_EQ(RenderSystem::Get().GetFrameCount(), frames);
  EXPECT_GE(gRendered.load() - rendered, 4);  // ~9 presents at 60 Hz
  EXPECT_GE(gQueue5Runs.load() - after, gRendered.load() - rendered);
}

}  // namespace
