// Thread, mutex and condition classes of the sound library.
#include "sound/library/sound_thread.h"

#include <cstdio>
#include <cstring>

CwoSound2Thread::CwoSound2Thread(uint32_t stackSize) : stackSize_(stackSize) {
  std::snprintf(name_, sizeof name_, "CwoSound2Thread:%p", static_cast<void*>(this));
}

CwoSound2Thread::~CwoSound2Thread() {
  // The stop request comes first, since both waits below last until Run returns. A detached thread
  // is waited for too, because it still uses this object.
  RequestStop();
  if (thread_) platform::win32::ThreadJoin(thread_);
  if (detached_) platform::win32::ThreadJoin(detached_);
}

uint32_t CwoSound2Thread::Entry(void* self) {
  auto* t = static_cast<CwoSound2Thread*>(self);
  platform::win32::SetCurrentThreadName(t->name_);
  uint32_t code = t->Run();
  t->finished_.store(true);
  return code;
}

int CwoSound2Thread::Start() {
  if (thread_) return -1;
  stop_.store(false);
  finished_.store(false);
  // Created suspended so that the priority is in place before Run begins.
  thread_ = platform::win32::ThreadCreateSuspended(Entry, this, stackSize_, nullptr);
  if (thread_ == nullptr) return -1;
  platform::win32::ThreadSetPriority(thread_, priority_);
  platform::win32::ThreadResume(thread_);
  return 0;
}

int CwoSound2Thread::Join() {
  if (thread_ == nullptr) return -1;
  platform::win32::ThreadJoin(thread_);
  thread_ = nullptr;
  stop_.store(false);
  return 0;
}

void CwoSound2Thread::Detach() {
  if (thread_ == nullptr) return;
  // There is room for one detached thread, so detaching another first waits for the earlier one to
  // end.
  if (detached_) platform::win32::ThreadJoin(detached_);
  detached_ = thread_;
  thread_ = nullptr;
}

void CwoSound2Thread::SetPriority(int priority) {
  // Remembered even without a thread; Start applies it.
  priority_ = priority;
  if (thread_ && !stop_.load()) platform::win32::ThreadSetPriority(thread_, priority);
}

void CwoSound2Thread::SetName(const char* name) {
  if (name == nullptr) return;
  std::strncpy(name_, name, sizeof name_ - 1);
  // strncpy adds no terminator when the name fills the space; 31 characters are kept.
  name_[sizeof name_ - 1] = '\0';
}

uint32_t CwoSound2Thread::Run() {
  while (!stop_.load()) platform::win32::Sleep(1);
  return 0;
}

void CwoSound2Mutex::Lock() {
  std::unique_lock<std::mutex> g(lock_);
  std::thread::id me = std::this_thread::get_id();
  if (depth_ > 0 && owner_ == me) {
    ++depth_;
    return;
  }
  // lock_ guards the bookkeeping and is given up during this wait, so the owner can get in to
  // unlock.
  free_.wait(g, [&] { return depth_ == 0; });
  owner_ = me;
  depth_ = 1;
}

bool CwoSound2Mutex::Unlock() {
  std::lock_guard<std::mutex> g(lock_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
  if (--depth_ == 0) {
    owner_ = std::thread::id();
    free_.notify_one();
  }
  return true;
}

bool CwoSound2Mutex::TryLock() {
  std::lock_guard<std::mutex> g(lock_);
  std::thread::id me = std::this_thread::get_id();
  if (depth_ > 0 && owner_ != me) return false;
  owner_ = me;
  // A repeated success by the owner counts too, and needs its own Unlock.
  ++depth_;
  return true;
}

void CwoSound2Cond::Signal() {
  std::lock_guard<std::mutex> g(lock_);
  // Two signals before a wait count as one.
  signalled_ = true;
  wake_.notify_one();
}

void CwoSound2Cond::Wait() {
  {
    std::unique_lock<std::mutex> g(lock_);
    // Holding the event's lock while the mutex goes: a signal cannot fall
    // between the release and the wait.
    mutex_->Unlock();
    wake_.wait(g, [&] { return signalled_; });
    signalled_ = false;
  }
  // Taken after lock_ is released: a thread that signals while holding the mutex would otherwise
  // deadlock with this one.
  mutex_->Lock();
}
