/*
 * Runs callbacks queue by queue in priority order and resolves handles to slots that are reused.
 * TaskCreate and TaskKill leave the linked lists alone: they record a pending entry under the
 * queue's lock, and ApplyPending links or unlinks at the end of TaskRunQueue, so the walk can
 * follow the lists without the lock. A killed task is skipped at once through its dying mark but
 * keeps its slot until then. The run counts in gStats decide when a delayed task may run again.
 * TaskSystemInit has to come first, since it fills the free stacks and creates the locks.
 */
#include "engine/task.h"

#include <cstring>

#include "engine/timer.h"
#include "platform/win32/thread.h"

namespace {

TaskQueue gQueues[kTaskQueueCount];
TaskQueueStats gStats[kTaskQueueCount];
std::atomic<uint8_t> gLoadBusyNow{0};
std::atomic<uint8_t> gLoadBusyNext{0};
TaskRenderHooks gRenderHooks{};

// Serials reach 0x7FFFFFFE and then start again at 1, leaving out 0.
constexpr int64_t kSerialWrap = 0x7FFFFFFF;

// The slot a handle names, or null when the handle is zero, malformed or no
// longer the slot's handle.
Task* SlotOf(TaskHandle h) {
  if (h == 0) return nullptr;
  int q = TaskHandleQueue(h);
  int slot = TaskHandleSlot(h);
  // The handle's bits can name queue 15 or slot 4095, so both are bounded before they index
  // anything.
  if (q >= kTaskQueueCount || slot >= kTaskSlots) return nullptr;
  Task* t = &gQueues[q].slots[slot];
  // The whole handle is compared, serial included, so one kept from an earlier use of the slot
  // fails here.
  return t->handle.load(std::memory_order_acquire) == h ? t : nullptr;
}

Task* AliveSlot(const TaskHandle* h) {
  if (!h) return nullptr;
  Task* t = SlotOf(*h);
  return (t && !t->dying.load(std::memory_order_relaxed)) ? t : nullptr;
}

void ApplyPending(TaskQueue& q) {
  // Additions and removals are counted under the lock; a look without it
  // spares the lock in the common run with nothing to apply.
  if (q.pendingCount.load(std::memory_order_acquire) == 0) return;
  MutexGuard g(&q.lock);
  // Entries are applied in order and added at the tail, so tasks of equal priority run in the
  // order of their creation.
  for (int i = 0; i < q.pendingCount; ++i) {
    const TaskPending& p = q.pending[i];
    Task* t = &q.slots[TaskHandleSlot(p.handle)];
    if (p.op == 0) {
      int pr = t->priority;
      t->next = nullptr;
      t->prev = q.tails[pr];
      if (q.tails[pr])
        q.tails[pr]->next = t;
      else
        q.heads[pr] = t;
      q.tails[pr] = t;
    } else {
      // A removal of a task whose addition was never applied finds it
      // unlinked: only the slot is freed then.
      int pr = t->priority;
      // A task alone in its list has no neighbours, but then it is the head.
      bool linked = t->prev || t->next || q.heads[pr] == t;
      if (linked) {
        if (t->prev)
          t->prev->next = t->next;
        else
          q.heads[pr] = t->next;
        if (t->next)
          t->next->prev = t->prev;
        else
          q.tails[pr] = t->prev;
      }
      t->next = t->prev = nullptr;
      t->handle.store(0, std::memory_order_release);
      --q.liveCount;
      // Free slots lie in freeStack from liveCount upwards. With 3 live tasks the count drops to 2
      // and the slot goes to freeStack[2], the next one TaskCreate hands out.
      q.freeStack[q.liveCount] = TaskHandleSlot(p.handle);
    }
  }
  q.pendingCount.store(0, std::memory_order_release);
}

}  // namespace

void TaskSetRenderHooks(const TaskRenderHooks& hooks) { gRenderHooks = hooks; }
const TaskRenderHooks& TaskGetRenderHooks() { return gRenderHooks; }

void TaskDebugSetSerial(int queue, int64_t serial) {
  if (queue >= 0 && queue < kTaskQueueCount) gQueues[queue].serial = serial;
}

void TaskSystemInit() {
  for (int i = 0; i < kTaskQueueCount; ++i) {
    TaskQueue& q = gQueues[i];
    // The memset below overwrites the mutex, so an initialised one is ended first.
    if (q.lock.initialised) MutexTerm(&q.lock);
    std::memset(static_cast<void*>(&q), 0, sizeof q);
    q.number = i;
    q.serial = 1;
    for (int s = 0; s < kTaskSlots; ++s) q.freeStack[s] = s;
    MutexInit(&q.lock);
    gStats[i].lastDuration = 0.0f;
    gStats[i].startTicks = 0;
    // Starts as done, so that TaskGetCurrentQueue does not take a queue that has never run for a
    // running one.
    gStats[i].done = 1;
    gStats[i].runCount = 0;
  }
  gLoadBusyNow = 0;
  gLoadBusyNext = 0;
  if (gRenderHooks.setRenderCallback) {
    gRenderHooks.setRenderCallback(1, TaskRunDraw3DQueue, nullptr);
    gRenderHooks.setRenderCallback(0, TaskRunDraw2DQueue, nullptr);
  }
}

bool TaskCreate(TaskHandle* out, int queue, TaskCallback callback, int priority, void* userData,
                const char* /*debugName*/) {
  if (!callback) return false;
  // Queue 0 renders the frame and walks no list, so its tasks go to queue 4, and their handles say
  // 4.
  if (queue == 0) queue = 4;
  if (queue < 0 || queue >= kTaskQueueCount) return false;
  if (priority < 0) priority = 0;
  if (priority > 255) priority = 255;
  TaskQueue& q = gQueues[queue];
  MutexGuard g(&q.lock);
  // The queue has 1024 slots and 1024 pending entries; a creation beyond
  // either limit is refused rather than overrunning them.
  if (q.liveCount >= kTaskSlots || q.pendingCount >= kTaskSlots) return false;
  int slot = q.freeStack[q.liveCount];
  uint32_t serial = static_cast<uint32_t>(q.serial);
  if (++q.serial >= kSerialWrap) q.serial = 1;
  ++q.liveCount;
  // Queue 2, serial 5 and slot 7 give 0x200000005007.
  TaskHandle h =
      (static_cast<TaskHandle>(queue) << 44) | (static_cast<TaskHandle>(serial) << 12) | static_cast<TaskHandle>(slot);
  Task* t = &q.slots[slot];
  t->callback = callback;
  t->active.store(1, std::memory_order_relaxed);
  t->dying.store(0, std::memory_order_relaxed);
  t->priority = priority;
  t->userData = userData;
  t->deltaTime = 0.0f;
  // Counting from creation makes the first deltaTime the time since then.
  t->lastRun = static_cast<int64_t>(TimerGetTicks());
  // Released after the fields above, so a thread that matches this handle in SlotOf sees them
  // filled in.
  t->handle.store(h, std::memory_order_release);
  t->gateQueue = queue;
  // The runner wants a count above this value. A task created at count 10 is linked at the end of
  // the next run to finish, the count becomes 11, and the run after that calls it.
  t->gateFrame = gStats[queue].runCount.load(std::memory_order_relaxed);
  t->next = t->prev = nullptr;
  *out = h;
  const int32_t pending = q.pendingCount.load(std::memory_order_relaxed);
  q.pending[pending] = TaskPending{0, h};
  q.pendingCount.store(pending + 1, std::memory_order_release);
  return true;
}

void TaskKill(const TaskHandle* handle) {
  if (!handle || !SlotOf(*handle)) return;
  TaskHandle h = *handle;
  int qi = TaskHandleQueue(h);
  TaskQueue& q = gQueues[qi];
  Task* t = &q.slots[TaskHandleSlot(h)];
  // Wait while another thread runs this task's callback; a thread never
  // waits for a run of the queue it is itself in the middle of.
  if (TaskGetCurrentQueue() != qi && q.runnerThread != platform::win32::CurrentThreadId()) {
    while (*handle != 0 && q.current == t && t->handle == h) ThreadSleep(1);
  }
  MutexGuard g(&q.lock);
  // A run may have freed the slot before the lock was taken.
  if (t->handle != h) return;
  t->dying.store(1, std::memory_order_relaxed);
  int w = 0;
  // Drops any earlier entry for this handle, so a second kill cannot free the slot twice and a
  // task killed before it was linked leaves only the removal. With at most one entry per live
  // task, the array always has room for the new one.
  for (int i = 0; i < q.pendingCount; ++i)
    if (q.pending[i].handle != h) q.pending[w++] = q.pending[i];
  q.pending[w] = TaskPending{1, h};
  q.pendingCount.store(w + 1, std::memory_order_release);
}

bool TaskIsAlive(const TaskHandle* handle) { return AliveSlot(handle) != nullptr; }

void TaskSetActive(const TaskHandle* handle, uint8_t value) {
  if (Task* t = AliveSlot(handle)) t->active = value;
}

bool TaskIsActive(const TaskHandle* handle) {
  Task* t = AliveSlot(handle);
  return t ? t->active != 0 : false;
}

int64_t TaskDelayFrames(const TaskHandle* handle, uint32_t frames, int gateQueue) {
  Task* t = AliveSlot(handle);
  if (!t) return 0;
  // 7 is what TaskGetCurrentQueue returns for no queue; it and numbers out of range select the
  // task's own queue.
  if (gateQueue == 7 || gateQueue < 0 || gateQueue >= kTaskQueueCount) gateQueue = TaskHandleQueue(*handle);
  t->gateQueue = gateQueue;
  // At count 10 a delay of 2 gives 12, and the strict comparison in TaskRunQueue lets the callback
  // through at 13.
  t->gateFrame = gStats[gateQueue].runCount + static_cast<int64_t>(frames);
  return t->gateFrame;
}

void TaskSetUserData(const TaskHandle* handle, void* userData) {
  if (Task* t = AliveSlot(handle)) t->userData = userData;
}

void* TaskGetUserData(const TaskHandle* handle) {
  Task* t = AliveSlot(handle);
  return t ? t->userData : nullptr;
}

int32_t TaskGetPriority(const TaskHandle* handle) {
  Task* t = AliveSlot(handle);
  return t ? t->priority : 0;
}

float TaskGetDeltaTime(const TaskHandle* handle) {
  Task* t = AliveSlot(handle);
  return t ? t->deltaTime : 0.0f;
}

void TaskQueueMarkDone(int queue) {
  if (queue < 0 || queue >= kTaskQueueCount) return;
  TaskQueueStats& s = gStats[queue];
  // The first call in a run fixes the duration; later ones change nothing until the queue starts
  // again.
  if (s.done) return;
  s.lastDuration = TimerSecondsBetween(static_cast<uint64_t>(s.startTicks), TimerGetTicks());
  s.done.store(1, std::memory_order_release);
}

void TaskRunQueue(int queue) {
  if (queue < 0 || queue >= kTaskQueueCount) return;
  TaskQueueStats& s = gStats[queue];
  s.startTicks = static_cast<int64_t>(TimerGetTicks());
  s.done.store(0, std::memory_order_release);
  if (queue == 1) {
    // A value from SetLoadBusy survives the first start of queue 1 after it and is gone at the
    // second.
    gLoadBusyNow = gLoadBusyNext.exchange(0);
  }
  if (queue == 0) {
    if (gRenderHooks.renderFrame) gRenderHooks.renderFrame();
    TaskQueueMarkDone(0);
    s.runCount.store(s.runCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return;
  }
  TaskQueue& q = gQueues[queue];
  // Put back at the end, so a nested run of this queue does not erase the outer runner.
  const uint32_t outerRunner = q.runnerThread;
  q.runnerThread.store(platform::win32::CurrentThreadId(), std::memory_order_release);
  float freq = TimerGetFrequency();
  for (int p = kTaskPriorities - 1; p >= 0; --p) {
    for (Task* t = q.heads[p]; t;) {
      q.current.store(t, std::memory_order_release);
      // A task passed over keeps its lastRun, so its next deltaTime covers the whole pause.
      if (!t->dying.load(std::memory_order_relaxed) && t->active.load(std::memory_order_relaxed) &&
          t->gateFrame < gStats[t->gateQueue].runCount.load(std::memory_order_relaxed)) {
        int64_t now = static_cast<int64_t>(TimerGetTicks());
        t->deltaTime = static_cast<float>(static_cast<uint64_t>(now - t->lastRun)) / freq;
        t->lastRun = now;
        t->callback(t->handle.load(std::memory_order_relaxed));
      }
      // Still valid when the callback killed its own task, because TaskKill only queues the
      // unlinking.
      t = t->next;
    }
    q.current.store(nullptr, std::memory_order_release);
  }
  ApplyPending(q);
  q.runnerThread.store(outerRunner, std::memory_order_release);
  TaskQueueMarkDone(queue);
  // One writer: the thread that runs the queue.
  s.runCount.store(s.runCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void TaskRunDraw3DQueue(void*) { TaskRunQueue(4); }
void TaskRunDraw2DQueue(void*) { TaskRunQueue(3); }

int64_t TaskQueueGetFrameCount(int queue) {
  return (queue >= 0 && queue < kTaskQueueCount) ? gStats[queue].runCount.load() : 0;
}

int32_t TaskQueueGetTaskCount(int queue) {
  // Counts from creation until the slot is freed, so tasks not yet linked and killed ones still
  // waiting are included.
  return (queue >= 0 && queue < kTaskQueueCount) ? gQueues[queue].liveCount : 0;
}

float TaskQueueGetLastDuration(int queue) {
  return (queue >= 0 && queue < kTaskQueueCount) ? gStats[queue].lastDuration : 0.0f;
}

int32_t TaskQueueGetRunningPriority(int queue) {
  if (queue < 0 || queue >= kTaskQueueCount) return -1;
  Task* t = gQueues[queue].current;
  return t ? t->priority : -1;
}

int32_t TaskGetCurrentQueue() {
  int kind = GetThreadKind();
  for (int q = 1; q < kTaskQueueCount; ++q) {
    if (gStats[q].done) continue;
    // Threads of kind 1 own queues 1 and 6, kind 2 owns queue 2, and kind 0 the rest. The lowest
    // unfinished match wins: with 3 and 4 both open, kind 0 gets 3.
    int owner = (q == 1 || q == 6) ? 1 : (q == 2 ? 2 : 0);
    if (owner == kind) return q;
  }
  return 7;
}

int32_t TaskGetCurrentPriority() {
  int q = TaskGetCurrentQueue();
  return q == 7 ? -1 : TaskQueueGetRunningPriority(q);
}

TaskHandle* TaskFindByCallback(TaskHandle* out, TaskCallback callback) {
  TaskHandle found = 0;
  for (int qi = 0; qi < kTaskQueueCount; ++qi) {
    TaskQueue& q = gQueues[qi];
    MutexGuard g(&q.lock);
    // A task created since the last run is not in the lists yet, so the pending entries are
    // searched first.
    for (int i = 0; i < q.pendingCount; ++i) {
      Task* t = &q.slots[TaskHandleSlot(q.pending[i].handle)];
      if (t->handle == q.pending[i].handle && t->callback == callback) {
        found = q.pending[i].handle;
        break;
      }
    }
    // A pending match may be a removal; its task is no longer alive, so the lists are searched as
    // well.
    if (!TaskIsAlive(&found)) {
      for (int p = 0; p < kTaskPriorities; ++p) {
        for (Task* t = q.heads[p]; t; t = t->next) {
          if (t->callback == callback) {
            found = t->handle;
            break;
          }
        }
      }
    }
    if (TaskIsAlive(&found)) break;
  }
  *out = found;
  return out;
}

void SetLoadBusy(uint8_t value) {
  gLoadBusyNow = value;
  gLoadBusyNext = value;
}
uint8_t IsLoadBusy() { return gLoadBusyNow; }
