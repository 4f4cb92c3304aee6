// Thread records, locks, events, semaphores, the job queue and worker groups.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/win32/thread.h"

// Thread priorities on the Windows scale (ThreadStart maps numbers 1..5 onto
// them by subtracting 3).
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

using ThreadEntryFn = uint32_t (*)(void* arg);

struct ThreadRecord {
  platform::win32::Thread* handle;
  uint32_t threadId;
  uint32_t stackSize;
  int32_t priority;
  ThreadEntryFn entry;
  void* argument;
  const char* name;
};

// Zeroes the record and starts the thread. Priority number 0 takes the
// calling thread's priority; 1..5 are lowest..highest.
int ThreadCreate(ThreadRecord* rec, ThreadEntryFn entry, void* arg, int priority, uint32_t stackSize, const char* name);
int ThreadStart(ThreadRecord* rec, ThreadEntryFn entry, void* arg, int priority, uint32_t stackSize, const char* name);
// Waits for the thread, returns its exit code and clears the record's handle
// (0 for a never-started or already joined record).
uint32_t ThreadJoin(ThreadRecord* rec);
inline uint32_t ThreadWait(ThreadRecord* rec) { return ThreadJoin(rec); }
void ThreadSleep(uint32_t ms);

// Recursive lock.
struct Mutex {
  platform::win32::CriticalSection* cs = nullptr;
  uint32_t initialised = 0;
};
bool MutexInit(Mutex* m);
void MutexTerm(Mutex* m);
void MutexLock(Mutex* m);
void MutexUnlock(Mutex* m);

// Scoped lock of a Mutex.
class MutexGuard {
 public:
  explicit MutexGuard(Mutex* m) : m_(m) { MutexLock(m_); }
  ~MutexGuard() { MutexUnlock(m_); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;

 private:
  Mutex* m_;
};

struct SemaphoreRecord {
  platform::win32::Semaphore* handle = nullptr;
  uint32_t initialised = 0;
};
int SemaphoreCreate(SemaphoreRecord* s, int initial, int maximum);
int SemaphoreWait(SemaphoreRecord* s);
int SemaphoreSignal(SemaphoreRecord* s);
int SemaphoreDestroy(SemaphoreRecord* s);

struct EventRecord {
  platform::win32::Event* handle = nullptr;
  uint32_t initialised = 0;
};
int EventCreate(EventRecord* e);
int EventWait(EventRecord* e);
int EventSignal(EventRecord* e);
int EventReset(EventRecord* e);
int EventDestroy(EventRecord* e);

struct Job {
  void* argument;
  void (*function)(void* argument);
  int32_t kind;  // 1 = quit the worker, anything else = run
};

struct JobQueue {
  std::deque<Job*> jobs;
  Mutex lock;
  std::atomic<int64_t> ticket{0};

  static JobQueue** Create(JobQueue** out);
  static void Destroy(JobQueue* q);
  static void Push(JobQueue* q, Job* job);
  static Job* Pop(JobQueue* q);
  static size_t Count(JobQueue* q);
  static int64_t ResetTicket(JobQueue* q);
  static int64_t NextTicket(JobQueue* q);
};

struct Worker {
  JobQueue* queue;
  EventRecord wake;
  EventRecord done;
  ThreadRecord thread;
  int index;
};

struct WorkerGroup {
  std::vector<Worker*> workers;
  int32_t pending = 0;

  static WorkerGroup** Create(WorkerGroup** out);
  static bool Start(WorkerGroup* g, int count, JobQueue* queue);
  static void Wake(WorkerGroup* g, int count);
  static void WaitAll(WorkerGroup* g);
  static uint32_t* GetThreadIds(WorkerGroup* g, uint32_t* out);
  static void Destroy(WorkerGroup* g);
};
