/*
 * Checks the task system through its public calls: handle layout, run order, killing, delays,
 * sleeping tasks, search and render hooks. The fixture reinitialises the system for each test, so
 * slots and serials start afresh. A new task is linked at the end of one run of its queue and
 * first called in the next, which is why tests run a queue once before they expect a callback.
 * Callbacks report through file-level globals, and the run counters among them are zeroed by the
 * tests that read them.
 */
#include "engine/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "engine/timer.h"

namespace {

std::vector<std::string> gLog;

struct Named {
  const char* name;
};

// Dereferences the user data, so a task with this callback may only run if it was created with a
// Named. The tests that pass nullptr here never run the queue.
void LogTask(TaskHandle self) { gLog.push_back(static_cast<Named*>(TaskGetUserData(&self))->name); }

class TaskTest : public ::testing::Test {
 protected:
  // The hooks are emptied before the init because the init registers callbacks through them;
  // otherwise the fakes installed by one test would still be called in the next.
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    gLog.clear();
  }
};

TEST_F(TaskTest, HandleLayoutAndQueueZeroBecomesFour) {
  TaskHandle h = 0;
  ASSERT_TRUE(TaskCreate(&h, 1, LogTask, 10, nullptr, "TaskWorkA"));
  EXPECT_EQ(TaskHandleQueue(h), 1);
  EXPECT_EQ(TaskHandleSlot(h), 0);
  EXPECT_EQ(TaskHandleSerial(h), 1u);
  EXPECT_EQ(h >> 48, 0u);
  // Queue 1 starts at bit 44, serial 1 at bit 12, and slot 0 fills the low bits: 0x100000001000.
  EXPECT_EQ(h, (uint64_t(1) << 44) | (uint64_t(1) << 12));

  TaskHandle h2 = 0;
  ASSERT_TRUE(TaskCreate(&h2, 1, LogTask, 10, nullptr, "TaskWorkB"));
  EXPECT_EQ(TaskHandleSlot(h2), 1);
  EXPECT_EQ(TaskHandleSerial(h2), 2u);

  TaskHandle d = 0;
  ASSERT_TRUE(TaskCreate(&d, 0, LogTask, 10, nullptr, "TaskDrawA"));
  EXPECT_EQ(TaskHandleQueue(d), 4);

  // A null callback makes the creation fail; the preset 77 shows whether the output was touched on
  // the way.
  TaskHandle none = 77;
  EXPECT_FALSE(TaskCreate(&none, 1, nullptr, 0, nullptr, "x"));
  EXPECT_EQ(none, 77u);  // nothing written
}

TEST_F(TaskTest, PrioritiesClampAndRunOrder) {
  static Named a{"a"}, b{"b"}, c{"c"}, d{"d"}, lo{"lo"}, hi{"hi"};
  TaskHandle h;
  TaskCreate(&h, 1, LogTask, -5, &lo, "lo");
  // The clamp already shows on a pending task: -5 reads back as 0 before any run.
  EXPECT_EQ(TaskGetPriority(&h), 0);
  TaskCreate(&h, 1, LogTask, 254, &a, "a");
  TaskCreate(&h, 1, LogTask, 100, &b, "b");
  TaskCreate(&h, 1, LogTask, 100, &c, "c");
  TaskCreate(&h, 1, LogTask, 255, &d, "d");
  TaskCreate(&h, 1, LogTask, 300, &hi, "hi");
  EXPECT_EQ(TaskGetPriority(&h), 255);

  TaskRunQueue(1);  // additions are applied at the end of this run
  EXPECT_TRUE(gLog.empty());
  TaskRunQueue(1);
  // Highest priority goes first and equal ones keep creation order: 300 was clamped to 255, so
  // "hi" ties with "d" and follows it, as "c" follows "b" at 100.
  EXPECT_EQ(gLog, (std::vector<std::string>{"d", "hi", "a", "b", "c", "lo"}));
  // The first run called nothing but still counts as a frame.
  EXPECT_EQ(TaskQueueGetFrameCount(1), 2);
  EXPECT_EQ(TaskQueueGetTaskCount(1), 6);
}

TaskHandle gChild = 0;
int gChildRuns = 0;
void Child(TaskHandle) { ++gChildRuns; }
void Spawner(TaskHandle self) {
  // The handle doubles as a flag: once it is nonzero, later runs of the spawner create no second
  // child.
  if (gChild == 0) TaskCreate(&gChild, 1, Child, 255, nullptr, "child");
  (void)self;
}

TEST_F(TaskTest, TaskCreatedDuringRunFirstRunsInTheNext) {
  gChild = 0;
  gChildRuns = 0;
  TaskHandle s;
  // At 10 the spawner ranks below its child at 255, so the child's place in the order cannot be
  // what delays it; only the linking at the end of the run does.
  TaskCreate(&s, 1, Spawner, 10, nullptr, "spawner");
  TaskRunQueue(1);
  TaskRunQueue(1);  // spawner runs, creates child (priority above it)
  EXPECT_EQ(gChildRuns, 0);
  TaskRunQueue(1);
  EXPECT_EQ(gChildRuns, 1);
}

TEST_F(TaskTest, KilledBeforeFirstRunNeverRunsAndSlotIsFreedAfterTheRun) {
  static Named a{"a"};
  TaskHandle h;
  TaskCreate(&h, 1, LogTask, 10, &a, "a");
  EXPECT_TRUE(TaskIsAlive(&h));
  TaskKill(&h);
  EXPECT_FALSE(TaskIsAlive(&h));
  EXPECT_EQ(TaskGetUserData(&h), nullptr);
  // A killed task keeps its place in the count until the queue has run.
  EXPECT_EQ(TaskQueueGetTaskCount(1), 1);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(TaskQueueGetTaskCount(1), 0);

  // The slot is reused with a new serial: the old handle stays dead.
  TaskHandle h2;
  TaskCreate(&h2, 1, LogTask, 10, &a, "a");
  // Same slot, other serial: this difference alone tells the old handle from the new one.
  EXPECT_EQ(TaskHandleSlot(h2), TaskHandleSlot(h));
  EXPECT_NE(h2, h);
  EXPECT_FALSE(TaskIsAlive(&h));
  EXPECT_TRUE(TaskIsAlive(&h2));
}

int gSelfRuns = 0;
bool gAliveAfterKill = true;
// Reads its own state straight after the kill, which works only because a kill from inside the
// callback returns instead of waiting for that callback to end.
void SelfKiller(TaskHandle self) {
  ++gSelfRuns;
  TaskKill(&self);
  gAliveAfterKill = TaskIsAlive(&self);
}

TEST_F(TaskTest, SelfKillFinishesCallbackAndSlotIsReusedOnlyAfterTheRun) {
  gSelfRuns = 0;
  TaskHandle h;
  TaskCreate(&h, 1, SelfKiller, 10, nullptr, "self");
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(gSelfRuns, 1);
  EXPECT_FALSE(gAliveAfterKill);
  TaskRunQueue(1);
  EXPECT_EQ(gSelfRuns, 1);
  EXPECT_EQ(TaskQueueGetTaskCount(1), 0);
}

TEST_F(TaskTest, SelfKillInADrawQueueRunOnAnotherThreadKindDoesNotWait) {
  // Queue 5 belongs to the draw thread; run here on a thread of another
  // kind, the task's own kill must still not wait for itself.
  gSelfRuns = 0;
  TaskHandle h;
  TaskCreate(&h, 5, SelfKiller, 10, nullptr, "self");
  TaskRunQueue(5);
  TaskRunQueue(5);
  EXPECT_EQ(gSelfRuns, 1);
  EXPECT_FALSE(gAliveAfterKill);
}

TEST_F(TaskTest, SerialWrapsToOne) {
  // The serial after 0x7FFFFFFE is 1, so neither 0x7FFFFFFF nor 0 is handed out here.
  TaskDebugSetSerial(1, 0x7FFFFFFE);
  TaskHandle a, b;
  TaskCreate(&a, 1, LogTask, 0, nullptr, "a");
  TaskCreate(&b, 1, LogTask, 0, nullptr, "b");
  EXPECT_EQ(TaskHandleSerial(a), 0x7FFFFFFEu);
  EXPECT_EQ(TaskHandleSerial(b), 1u);
}

int gGatedRuns = 0;
int gDelayFrames = -1;  // applied by the task to itself on its next run
int gDelayQueue = 7;
int64_t gGate = 0;
// A request in gDelayFrames is used once: setting it back to -1 keeps the following runs from
// delaying the task again.
void Gated(TaskHandle self) {
  ++gGatedRuns;
  if (gDelayFrames >= 0) {
    gGate = TaskDelayFrames(&self, static_cast<uint32_t>(gDelayFrames), gDelayQueue);
    gDelayFrames = -1;
  }
}

TEST_F(TaskTest, DelayFramesFromItsOwnCallbackSkipsThatManyRuns) {
  gGatedRuns = 0;
  TaskHandle h;
  TaskCreate(&h, 1, Gated, 10, nullptr, "gated");
  TaskRunQueue(1);
  gDelayFrames = 2;
  // Queue 7 here means the task's own queue, as the gate below is built from the run count of
  // queue 1.
  gDelayQueue = 7;
  TaskRunQueue(1);  // runs, delays itself by two
  EXPECT_EQ(gGatedRuns, 1);
  EXPECT_EQ(gGate, 1 + 2);  // run count during that run was 1
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 1);
  // Counting runs from 0, run 1 set the gate to 3, runs 2 and 3 were skipped, and run 4 is the
  // first whose number lies past the gate.
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 2);

  gDelayFrames = 0;  // frames 0 skips nothing beyond the current run
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 4);

  // Gated on queue 6: runs again only after one more completed run of 6.
  gDelayFrames = 1;
  gDelayQueue = 6;
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 5);
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 5);
  TaskRunQueue(6);
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 5);
  // Queue 6 had completed no run when the gate became 0 + 1. One run only brings its count level
  // with the gate; this second one takes it to 2, past it.
  TaskRunQueue(6);
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 6);

  TaskHandle dead = 0;
  EXPECT_EQ(TaskDelayFrames(&dead, 3, 7), 0);
}

TEST_F(TaskTest, InactiveTaskStaysAliveAndItsDeltaCoversTheWholeGap) {
  gGatedRuns = 0;
  TaskHandle h;
  TaskCreate(&h, 1, Gated, 10, nullptr, "t");
  TaskRunQueue(1);
  TaskRunQueue(1);
  TaskSetActive(&h, 0);
  EXPECT_FALSE(TaskIsActive(&h));
  EXPECT_TRUE(TaskIsAlive(&h));
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 1);
  // The gap read around the sleep lies inside the one between the two runs.
  const auto sleepStart = std::chrono::steady_clock::now();
  ThreadSleep(30);
  const double gap = std::chrono::duration<double>(std::chrono::steady_clock::now() - sleepStart).count();
  TaskSetActive(&h, 1);
  TaskRunQueue(1);
  EXPECT_EQ(gGatedRuns, 2);
  // The delta is measured from the last call of the task, not from the last run of the queue, so
  // the skipped run and the sleep both fall into it. The factor allows a deviation of a tenth of a
  // percent.
  EXPECT_GE(TaskGetDeltaTime(&h), gap * 0.999);
}

TEST_F(TaskTest, LoadBusyLatchHoldsThroughTheNextWorkRun) {
  SetLoadBusy(1);
  EXPECT_TRUE(IsLoadBusy());
  TaskRunQueue(1);  // now := next (1), next := 0
  EXPECT_TRUE(IsLoadBusy());
  TaskRunQueue(2);  // other queues do not move the latch
  EXPECT_TRUE(IsLoadBusy());
  TaskRunQueue(1);
  EXPECT_FALSE(IsLoadBusy());
  // A request withdrawn before any run has taken it over leaves nothing behind, neither now nor
  // after the next run.
  SetLoadBusy(1);
  SetLoadBusy(0);
  EXPECT_FALSE(IsLoadBusy());
  TaskRunQueue(1);
  EXPECT_FALSE(IsLoadBusy());
}

void FindMe(TaskHandle) {}
void Other(TaskHandle) {}

TEST_F(TaskTest, FindByCallbackSeesPendingAndLinkedTasks) {
  // The preset 5 makes the written 0 visible when nothing matches.
  TaskHandle out = 5;
  EXPECT_EQ(*TaskFindByCallback(&out, FindMe), 0u);
  TaskHandle o, a;
  TaskCreate(&o, 2, Other, 1, nullptr, "o");
  TaskCreate(&a, 6, FindMe, 1, nullptr, "a");
  EXPECT_EQ(*TaskFindByCallback(&out, FindMe), a);  // pending
  TaskRunQueue(6);
  EXPECT_EQ(*TaskFindByCallback(&out, FindMe), a);  // linked
  TaskKill(&a);
  // A killed task can still be found until its queue runs, so a hit does not prove that the task
  // is alive.
  EXPECT_EQ(*TaskFindByCallback(&out, FindMe), a);  // only a dying match
  TaskRunQueue(6);
  EXPECT_EQ(*TaskFindByCallback(&out, FindMe), 0u);
}

int gRendered = 0;
int gCallbacksSet = 0;
void FakeRender() { ++gRendered; }
void FakeSetCallback(int, void (*)(void*), void*) { ++gCallbacksSet; }
int g3D = 0;
void Draw3D(TaskHandle) { ++g3D; }

TEST_F(TaskTest, QueueZeroRendersThroughTheHookAndQueuesAreRenderCallbacks) {
  gRendered = gCallbacksSet = g3D = 0;
  TaskSetRenderHooks(TaskRenderHooks{FakeRender, FakeSetCallback});
  // The init in SetUp ran with empty hooks, so a second one is needed for the fakes to see the
  // registration.
  TaskSystemInit();
  EXPECT_EQ(gCallbacksSet, 2);
  // The render hook is called although no task was created, and the run counts as a frame.
  TaskRunQueue(0);
  EXPECT_EQ(gRendered, 1);
  EXPECT_EQ(TaskQueueGetFrameCount(0), 1);
  TaskHandle h;
  TaskCreate(&h, 0, Draw3D, 1, nullptr, "TaskDraw3D");
  // Queue 0 was turned into 4 at creation, and this call runs that queue: once to link the task,
  // once to call it.
  TaskRunDraw3DQueue();
  TaskRunDraw3DQueue();
  EXPECT_EQ(g3D, 1);
}

// -2 differs from the -1 that stands for no running task, so a callback that never ran would be
// noticed.
int gRunningPriority = -2;
int gCurrentQueue = -2;
void Introspect(TaskHandle) {
  gRunningPriority = TaskGetCurrentPriority();
  gCurrentQueue = TaskGetCurrentQueue();
}

TEST_F(TaskTest, CurrentQueueAndPriorityDuringARun) {
  TaskHandle h;
  TaskCreate(&h, 1, Introspect, 42, nullptr, "i");
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(gRunningPriority, 42);
  EXPECT_EQ(gCurrentQueue, 1);
  EXPECT_EQ(TaskGetCurrentQueue(), 7);
  EXPECT_EQ(TaskGetCurrentPriority(), -1);
  EXPECT_EQ(TaskQueueGetRunningPriority(1), -1);
}

// 0 is not started, 1 inside the callback, 2 finished. It is atomic because the runner thread
// writes it while the test polls.
std::atomic<int> gSlowState{0};
void Slow(TaskHandle) {
  gSlowState = 1;
  ThreadSleep(50);
  gSlowState = 2;
}

uint32_t RunQueue2(void*) {
  TaskRunQueue(2);
  return 0;
}

TEST_F(TaskTest, KillFromAnotherThreadWaitsForTheRunningCallback) {
  gSlowState = 0;
  TaskHandle h;
  TaskCreate(&h, 2, Slow, 1, nullptr, "slow");
  TaskRunQueue(2);  // link it
  ThreadRecord rec;
  ThreadCreate(&rec, RunQueue2, nullptr, 0, 0, "runner");
  while (gSlowState == 0) ThreadSleep(1);
  // The callback is now inside its 50 ms sleep, so reading 2 right after the kill shows that the
  // kill blocked until the callback ended.
  TaskKill(&h);
  EXPECT_EQ(gSlowState.load(), 2);
  EXPECT_FALSE(TaskIsAlive(&h));
  ThreadJoin(&rec);
}

TEST_F(TaskTest, StaleAndZeroHandlesAreRefused) {
  TaskHandle zero = 0;
  TaskKill(&zero);
  EXPECT_FALSE(TaskIsAlive(&zero));
  EXPECT_FALSE(TaskIsActive(&zero));
  EXPECT_EQ(TaskGetPriority(&zero), 0);
  EXPECT_EQ(TaskGetDeltaTime(&zero), 0.0f);
  TaskHandle bogus = (uint64_t(15) << 44) | 5;  // queue 15 does not exist
  EXPECT_FALSE(TaskIsAlive(&bogus));
  TaskKill(&bogus);
  TaskSetUserData(&bogus, &bogus);
  EXPECT_EQ(TaskGetUserData(&bogus), nullptr);
}

}  // namespace
