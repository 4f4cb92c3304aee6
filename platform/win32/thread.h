// Threads, locks, events and semaphores of the platform, on POSIX threads.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::win32 {

using ThreadEntry = uint32_t (*)(void* arg);

// Thread priorities as the game names them (the Windows scale).
enum ThreadPriority : int {
  kPriorityLowest = -2,
  kPriorityBelowNormal = -1,
  kPriorityNormal = 0,
  kPriorityAboveNormal = 1,
  kPriorityHighest = 2,
};

struct Thread;  // opaque

// Creates a thread that does not run until ThreadResume. A stack size below
// the smallest the system takes is raised to it; 0 means the default size.
// Writes the new thread's id to *outId when given. Null on failure.
Thread* ThreadCreateSuspended(ThreadEntry entry, void* arg, size_t stackSize, uint32_t* outId);
// Lets a suspended thread run; returns the previous suspend count (1), or -1.
int ThreadResume(Thread* t);
// Waits for the thread to end, frees it and returns its exit code.
uint32_t ThreadJoin(Thread* t);
// Priority of a thread as recorded (POSIX threads of one process share one
// scheduling class here, so the value is kept, not enforced).
void ThreadSetPriority(Thread* t, int priority);
int ThreadGetPriority(const Thread* t);
// Priority recorded for the calling thread (normal for threads we did not start).
int CurrentThreadPriority();
// The stack size the thread was created with after raising to the minimum.
size_t ThreadStackSize(const Thread* t);
// Names the calling thread (cut to the 15 characters the system keeps).
void SetCurrentThreadName(const char* name);
// Reads the calling thread's name back ("" when it has none).
void GetCurrentThreadName(char* out, size_t size);
uint32_t CurrentThreadId();
// Milliseconds; 0 yields the rest of the time slice.
void Sleep(uint32_t ms);

// Recursive lock.
class CriticalSection {
 public:
  CriticalSection();
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  void Enter();
  bool TryEnter();
  void Leave();

 private:
  alignas(8) unsigned char storage_[64];
};

// Auto-reset event: a Set wakes one waiter, or the next one to wait.
class Event {
 public:
  Event();
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  void Set();
  void Reset();
  void Wait();
  // false on time-out.
  bool WaitFor(uint32_t ms);

 private:
  struct Impl;
  Impl* impl_;
};

// Counting semaphore.
class Semaphore {
 public:
  Semaphore(int initial, int maximum);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;
  // false when the count would pass the maximum (nothing changes then).
  bool Release(int count = 1);
  void Wait();
  bool WaitFor(uint32_t ms);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace platform::win32
