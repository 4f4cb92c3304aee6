// The sound library's thread, mutex and condition classes on the platform's
// threads: a thread whose run operation a subclass replaces (stop request,
// priority, name), a recursive mutex that ignores a release by a thread that
// does not own it, and a condition that is an auto-reset event keeping at
// most one pending signal.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/win32/thread.h"

class CwoSound2Thread {
 public:
  explicit CwoSound2Thread(uint32_t stackSize);
  virtual ~CwoSound2Thread();
  CwoSound2Thread(const CwoSound2Thread&) = delete;
  CwoSound2Thread& operator=(const CwoSound2Thread&) = delete;

  // 0, or -1 when the thread could not be made.
  int Start();
  void RequestStop() { stop_.store(true); }
  bool IsStopRequested() const { return stop_.load(); }
  // 0 once the thread ended (at once when it already had); -1 without one.
  int Join();
  // Lets the thread run on unowned; it is waited for when this object goes.
  void Detach();
  bool IsFinished() const { return finished_.load(); }
  void SetPriority(int priority);
  int GetPriority() const { return priority_; }
  void SetName(const char* name);
  const char* name() const { return name_; }
  uint32_t stackSize() const { return stackSize_; }

 protected:
  // The thread's body; the base waits for a stop request and returns 0.
  virtual uint32_t Run();

 private:
  static uint32_t Entry(void* self);

  platform::win32::Thread* thread_ = nullptr;
  platform::win32::Thread* detached_ = nullptr;
  int priority_ = 3;
  uint32_t stackSize_;
  char name_[32] = {};
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
};

class CwoSound2Mutex {
 public:
  CwoSound2Mutex() = default;
  virtual ~CwoSound2Mutex() = default;
  CwoSound2Mutex(const CwoSound2Mutex&) = delete;
  CwoSound2Mutex& operator=(const CwoSound2Mutex&) = delete;

  void Lock();
  // False (nothing changes) when the calling thread does not own it.
  bool Unlock();
  bool TryLock();

 private:
  friend class CwoSound2Cond;
  std::mutex lock_;
  std::condition_variable free_;
  std::thread::id owner_;
  uint32_t depth_ = 0;
};

class CwoSound2Cond {
 public:
  explicit CwoSound2Cond(CwoSound2Mutex* mutex) : mutex_(mutex) {}
  virtual ~CwoSound2Cond() = default;
  CwoSound2Cond(const CwoSound2Cond&) = delete;
  CwoSound2Cond& operator=(const CwoSound2Cond&) = delete;

  void Signal();
  // Called with the mutex held: releases it and waits for a signal in one
  // step, then takes the mutex again.
  void Wait();

 private:
  CwoSound2Mutex* mutex_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool signalled_ = false;
};
