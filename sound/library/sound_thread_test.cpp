/*
 * Drives the library's thread, mutex and condition classes with real threads and checks the states
 * they report. Counting supplies a body that ends by itself, while the base body runs until told
 * to stop. The lock and signal tests bring in a second std::thread, because ownership and waking
 * show only between two threads.
 */
#include "sound/library/sound_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

struct Counting : CwoSound2Thread {
  std::atomic<int> runs{0};
  Counting() : CwoSound2Thread(16) {}
  uint32_t Run() override {
    ++runs;
    // Join gives 0 for an ended thread, so this 7 is not passed back through it.
    return 7;
  }
};

TEST(SoundThread, StartJoinPriorityAndName) {
  Counting t;
  EXPECT_EQ(std::strncmp(t.name(), "CwoSound2Thread:0x", 18), 0);
  EXPECT_EQ(t.GetPriority(), 3);
  EXPECT_EQ(t.Join(), -1);  // never started
  ASSERT_EQ(t.Start(), 0);
  while (!t.IsFinished()) std::this_thread::yield();
  EXPECT_EQ(t.Join(), 0);  // already ended: at once
  EXPECT_EQ(t.runs.load(), 1);
  t.SetPriority(2);
  EXPECT_EQ(t.GetPriority(), 2);
  t.SetName("a name much longer than thirty-one characters");
  EXPECT_EQ(std::strlen(t.name()), 31u);

  CwoSound2Thread waiting(0);  // the base body waits for a stop request
  ASSERT_EQ(waiting.Start(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(waiting.IsFinished());
  waiting.RequestStop();
  EXPECT_TRUE(waiting.IsStopRequested());
  EXPECT_EQ(waiting.Join(), 0);
  EXPECT_FALSE(waiting.IsStopRequested());
  EXPECT_TRUE(waiting.IsFinished());
}

TEST(SoundThread, MutexIgnoresAReleaseByAnotherThread) {
  CwoSound2Mutex m;
  m.Lock();
  m.Lock();  // recursive
  // Both start true, so the false checks below hold only if the other thread really wrote them.
  bool other = true, tried = true;
  std::thread([&] {
    other = m.Unlock();
    tried = m.TryLock();
  }).join();
  EXPECT_FALSE(other);
  EXPECT_FALSE(tried);
  EXPECT_TRUE(m.Unlock());
  EXPECT_TRUE(m.Unlock());
  EXPECT_FALSE(m.Unlock());  // not held
  std::thread([&] { tried = m.TryLock() && m.Unlock(); }).join();
  EXPECT_TRUE(tried);
}

TEST(SoundThread, ConditionKeepsOnePendingSignal) {
  CwoSound2Mutex m;
  CwoSound2Cond c(&m);
  c.Signal();
  c.Signal();  // still one
  m.Lock();
  c.Wait();  // takes the pending signal at once
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    m.Lock();
    c.Wait();
    woke = true;
    m.Unlock();
  });
  m.Unlock();
  // The waiter cannot lock m before the Unlock above; the pause gives it time to reach Wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke.load());  // the second signal was not kept
  c.Signal();
  waiter.join();
  EXPECT_TRUE(woke.load());
}

}  // namespace
