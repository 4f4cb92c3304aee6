/*
 * Each thread starts in a trampoline that publishes its id, then parks on the record's condition
 * variable until ThreadResume lets it call its entry. Creator and new thread share one
 * heap-allocated Thread, whose mutex guards that handshake. ThreadJoin frees the record, so a
 * created thread needs one join and its pointer is dead afterwards. Events and semaphores pair a
 * mutex and a condition variable with a small state, which a successful wait consumes under the
 * lock.
 */
#include "platform/win32/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

namespace platform::win32 {

namespace {
// The smallest stack a thread gets. Windows reserves at least its default
// stack for every thread whatever commit size is asked; we keep a floor well
// above the POSIX minimum so that small requests stay usable.
constexpr size_t kMinStack = 256 * 1024;

// Set by the trampoline for threads started here, and read by ThreadCreateSuspended as the
// starting priority of a child.
thread_local int tlsPriority = kPriorityNormal;
}  // namespace

struct Thread {
  pthread_t handle{};
  ThreadEntry entry = nullptr;
  void* arg = nullptr;
  size_t stackSize = 0;
  int priority = kPriorityNormal;
  uint32_t id = 0;
  // Written by the thread and read after pthread_join, which orders the two, so it needs no lock.
  uint32_t exitCode = 0;
  std::mutex m;
  std::condition_variable cv;
  bool resumed = false;
  bool idReady = false;
};

// Runs on the new thread. The entry is called after the lock is dropped, so resuming or setting
// the priority never blocks on a running entry.
static void* ThreadTrampoline(void* p) {
  Thread* t = static_cast<Thread*>(p);
  {
    std::unique_lock<std::mutex> lk(t->m);
    t->id = CurrentThreadId();
    t->idReady = true;
    t->cv.notify_all();
    // The wait gives up the mutex while parked; that lets the creator see idReady and ThreadResume
    // set the flag.
    t->cv.wait(lk, [t] { return t->resumed; });
    // Copied after the resume, so a priority set while the thread was suspended is the one it
    // starts with.
    tlsPriority = t->priority;
  }
  t->exitCode = t->entry(t->arg);
  return nullptr;
}

Thread* ThreadCreateSuspended(ThreadEntry entry, void* arg, size_t stackSize, uint32_t* outId) {
  if (!entry) return nullptr;
  Thread* t = new (std::nothrow) Thread;
  if (!t) return nullptr;
  t->entry = entry;
  t->arg = arg;
  t->priority = tlsPriority;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  size_t floor = std::max<size_t>(kMinStack, static_cast<size_t>(PTHREAD_STACK_MIN));
  if (stackSize != 0) {
    size_t sz = std::max(stackSize, floor);
    // Rounds up to a multiple of 4096: 300000 becomes 303104.
    sz = (sz + 4095) & ~size_t(4095);
    pthread_attr_setstacksize(&attr, sz);
  }
  // Read back from the attributes, so a request of 0 records the default size actually used.
  pthread_attr_getstacksize(&attr, &t->stackSize);
  int rc = pthread_create(&t->handle, &attr, ThreadTrampoline, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete t;
    return nullptr;
  }
  std::unique_lock<std::mutex> lk(t->m);
  // The id is known only to the new thread, so creation waits for it to be published; the entry
  // has still not run.
  t->cv.wait(lk, [t] { return t->idReady; });
  if (outId) *outId = t->id;
  return t;
}

int ThreadResume(Thread* t) {
  if (!t) return -1;
  std::lock_guard<std::mutex> lk(t->m);
  if (t->resumed) return 0;
  t->resumed = true;
  t->cv.notify_all();
  return 1;
}

uint32_t ThreadJoin(Thread* t) {
  if (!t) return 0;
  // A thread never resumed would park for ever and the join with it, so joining resumes it first
  // and its entry does run.
  ThreadResume(t);
  pthread_join(t->handle, nullptr);
  uint32_t code = t->exitCode;
  delete t;
  return code;
}

void ThreadSetPriority(Thread* t, int priority) {
  if (!t) return;
  std::lock_guard<std::mutex> lk(t->m);
  t->priority = priority;
}

int ThreadGetPriority(const Thread* t) { return t ? t->priority : kPriorityNormal; }

int CurrentThreadPriority() { return tlsPriority; }

size_t ThreadStackSize(const Thread* t) { return t ? t->stackSize : 0; }

void SetCurrentThreadName(const char* name) {
  if (!name) return;
  char buf[16];
  // strncpy writes no terminator when the name fills the 15 bytes, hence the explicit zero after
  // it.
  std::strncpy(buf, name, sizeof buf - 1);
  buf[sizeof buf - 1] = 0;
  pthread_setname_np(pthread_self(), buf);
}

void GetCurrentThreadName(char* out, size_t size) {
  if (!out || size == 0) return;
  char buf[16] = {};
  if (pthread_getname_np(pthread_self(), buf, sizeof buf) != 0) buf[0] = 0;
  std::strncpy(out, buf, size - 1);
  out[size - 1] = 0;
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

void Sleep(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the time left back into ts, so the loop sleeps only the
  // remainder.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// ---- CriticalSection ------------------------------------------------------

static_assert(sizeof(pthread_mutex_t) <= 64, "CriticalSection storage too small");

// The pthread mutex is built in place inside storage_. Being recursive, it needs one Leave for
// each Enter or successful TryEnter of the owning thread.
CriticalSection::CriticalSection() {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(reinterpret_cast<pthread_mutex_t*>(storage_), &a);
  pthread_mutexattr_destroy(&a);
}
CriticalSection::~CriticalSection() { pthread_mutex_destroy(reinterpret_cast<pthread_mutex_t*>(storage_)); }
void CriticalSection::Enter() { pthread_mutex_lock(reinterpret_cast<pthread_mutex_t*>(storage_)); }
bool CriticalSection::TryEnter() { return pthread_mutex_trylock(reinterpret_cast<pthread_mutex_t*>(storage_)) == 0; }
void CriticalSection::Leave() { pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t*>(storage_)); }

// ---- Event ---------------------------------------------------------------

struct Event::Impl {
  std::mutex m;
  std::condition_variable cv;
  bool signalled = false;
};

Event::Event() : impl_(new Impl) {}
Event::~Event() { delete impl_; }
// The flag stays set until a wait takes it, so two Sets with no wait between them release only one
// waiter.
void Event::Set() {
  std::lock_guard<std::mutex> lk(impl_->m);
  impl_->signalled = true;
  impl_->cv.notify_one();
}
void Event::Reset() {
  std::lock_guard<std::mutex> lk(impl_->m);
  impl_->signalled = false;
}
void Event::Wait() {
  std::unique_lock<std::mutex> lk(impl_->m);
  impl_->cv.wait(lk, [this] { return impl_->signalled; });
  impl_->signalled = false;
}
bool Event::WaitFor(uint32_t ms) {
  std::unique_lock<std::mutex> lk(impl_->m);
  // The predicate is checked once more at the time-out, and a false return leaves the flag as it
  // was.
  if (!impl_->cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return impl_->signalled; })) return false;
  impl_->signalled = false;
  return true;
}

// ---- Semaphore -------------------------------------------------------------

struct Semaphore::Impl {
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
  int maximum = 0;
};

Semaphore::Semaphore(int initial, int maximum) : impl_(new Impl) {
  impl_->maximum = maximum;
  impl_->count = std::clamp(initial, 0, maximum);
}
Semaphore::~Semaphore() { delete impl_; }
bool Semaphore::Release(int count) {
  std::lock_guard<std::mutex> lk(impl_->m);
  // Comparing with the room left, not with a sum, cannot overflow for a large count. With maximum
  // 10 and 8 held, 2 is accepted and 3 refused.
  if (count <= 0 || count > impl_->maximum - impl_->count) return false;
  impl_->count += count;
  if (count == 1)
    impl_->cv.notify_one();
  else
    impl_->cv.notify_all();
  return true;
}
void Semaphore::Wait() {
  std::unique_lock<std::mutex> lk(impl_->m);
  impl_->cv.wait(lk, [this] { return impl_->count > 0; });
  --impl_->count;
}
bool Semaphore::WaitFor(uint32_t ms) {
  std::unique_lock<std::mutex> lk(impl_->m);
  if (!impl_->cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return impl_->count > 0; })) return false;
  --impl_->count;
  return true;
}

}  // namespace platform::win32
