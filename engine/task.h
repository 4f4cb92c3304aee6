// The task scheduler: per-frame callbacks in seven queues, run from priority
// 255 down to 0, addressed by 64-bit handles.
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/thread.h"

// bits 0-11 slot, 12-43 serial, 44-47 queue; 0 = no task.
using TaskHandle = uint64_t;
using TaskCallback = void (*)(TaskHandle self);

constexpr int kTaskQueueCount = 7;
constexpr int kTaskSlots = 1024;
constexpr int kTaskPriorities = 256;

constexpr int TaskHandleSlot(TaskHandle h) { return static_cast<int>(h & 0xFFF); }
constexpr uint32_t TaskHandleSerial(TaskHandle h) { return static_cast<uint32_t>((h >> 12) & 0xFFFFFFFFull); }
constexpr int TaskHandleQueue(TaskHandle h) { return static_cast<int>((h >> 44) & 0xF); }

// The fields that other threads read while the queue's runner works (the
// handle, the switches, the task being run and the runner) are atomic.
struct Task {
  std::atomic<TaskHandle> handle;
  std::atomic<uint8_t> active;
  std::atomic<uint8_t> dying;
  TaskCallback callback;
  int32_t priority;
  void* userData;
  float deltaTime;
  int64_t lastRun;
  Task* next;
  Task* prev;
  int32_t gateQueue;
  int64_t gateFrame;
};

struct TaskPending {
  int32_t op;  // 0 add, 1 remove
  TaskHandle handle;
};

struct TaskQueue {
  int32_t number;
  int64_t serial;
  Task* tails[kTaskPriorities];
  Task* heads[kTaskPriorities];
  int32_t liveCount;
  std::atomic<Task*> current;
  Task slots[kTaskSlots];
  int32_t freeStack[kTaskSlots];
  TaskPending pending[kTaskSlots];
  std::atomic<int32_t> pendingCount;  // changed under the lock
  Mutex lock;
  std::atomic<uint32_t> runnerThread;  // thread in the middle of a run of this queue, 0 between runs
};

struct TaskQueueStats {
  float lastDuration;
  int64_t startTicks;
  std::atomic<uint8_t> done;
  std::atomic<int64_t> runCount;
};

bool TaskCreate(TaskHandle* out, int queue, TaskCallback callback, int priority, void* userData, const char* debugName);
void TaskKill(const TaskHandle* handle);
bool TaskIsAlive(const TaskHandle* handle);
void TaskSetActive(const TaskHandle* handle, uint8_t value);
bool TaskIsActive(const TaskHandle* handle);
int64_t TaskDelayFrames(const TaskHandle* handle, uint32_t frames, int gateQueue);
void TaskSetUserData(const TaskHandle* handle, void* userData);
void* TaskGetUserData(const TaskHandle* handle);
int32_t TaskGetPriority(const TaskHandle* handle);
float TaskGetDeltaTime(const TaskHandle* handle);
void TaskRunQueue(int queue);
void TaskSystemInit();
int64_t TaskQueueGetFrameCount(int queue);
int32_t TaskQueueGetTaskCount(int queue);
float TaskQueueGetLastDuration(int queue);
int32_t TaskQueueGetRunningPriority(int queue);
int32_t TaskGetCurrentQueue();
int32_t TaskGetCurrentPriority();
TaskHandle* TaskFindByCallback(TaskHandle* out, TaskCallback callback);
void SetLoadBusy(uint8_t value);
uint8_t IsLoadBusy();
void TaskRunDraw3DQueue(void* data = nullptr);
void TaskRunDraw2DQueue(void* data = nullptr);
void TaskQueueMarkDone(int queue);

// The renderer's entry points that the scheduler calls: queue 0 renders the
// frame, and at initialisation queues 4 and 3 are handed to the renderer as
// its render callbacks 1 and 0. The renderer installs them at start-up,
// before TaskSystemInit; without them queue 0 renders nothing.
struct TaskRenderHooks {
  void (*renderFrame)();
  void (*setRenderCallback)(int index, void (*fn)(void* data), void* data);
};
void TaskSetRenderHooks(const TaskRenderHooks& hooks);
const TaskRenderHooks& TaskGetRenderHooks();

// Sets a queue's serial counter (for exercising the wrap without two billion
// creations).
void TaskDebugSetSerial(int queue, int64_t serial);
