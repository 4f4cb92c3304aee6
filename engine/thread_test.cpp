/*
 * Checks thread start and join, locks, events, semaphores, the job queue and worker groups against
 * real threads. Threads report through a Seen on the test's stack or through an atomic counter,
 * and results are read only after a join or WaitAll. Timed waits of 1 ms show that an object is
 * not signalled without blocking the test.
 */
#include "engine/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

struct Seen {
  // 99 lies outside -2..2, so a thread that never wrote its priority would be noticed.
  int priority = 99;
  char name[32] = {};
};

uint32_t Observe(void* p) {
  Seen* s = static_cast<Seen*>(p);
  s->priority = platform::win32::CurrentThreadPriority();
  platform::win32::GetCurrentThreadName(s->name, sizeof s->name);
  return 7;
}

TEST(Thread, PriorityNumbersNamesAndExitCode) {
  struct Case {
    int number;
    int expected;
  } cases[] = {{1, THREAD_PRIORITY_LOWEST},  {2, THREAD_PRIORITY_BELOW_NORMAL},
               {3, THREAD_PRIORITY_NORMAL},  {4, THREAD_PRIORITY_ABOVE_NORMAL},
               {5, THREAD_PRIORITY_HIGHEST}, {0, THREAD_PRIORITY_NORMAL /* the creator's */}};
  for (const Case& c : cases) {
    Seen seen;
    ThreadRecord rec;
    ThreadCreate(&rec, Observe, &seen, c.number, 0x20000, "WorkThread");
    EXPECT_EQ(rec.priority, c.expected) << c.number;
    EXPECT_EQ(rec.stackSize, 0x20000u);
    EXPECT_STREQ(rec.name, "WorkThread");
    EXPECT_EQ(ThreadJoin(&rec), 7u);
    EXPECT_EQ(ThreadJoin(&rec), 0u);  // the record no longer names a thread
    EXPECT_EQ(seen.priority, c.expected) << c.number;
    EXPECT_STREQ(seen.name, "WorkThread");
  }
}

uint32_t SpawnChildWithInheritedPriority(void* p) {
  Seen* s = static_cast<Seen*>(p);
  ThreadRecord child;
  ThreadCreate(&child, Observe, s, 0, 0, "VX::File::RequestManager");
  // The join must come before the return, as the child's record lives on this stack.
  ThreadJoin(&child);
  return 0;
}

TEST(Thread, PriorityZeroTakesTheCreatorsPriorityAndLongNamesAreCut) {
  Seen seen;
  ThreadRecord rec;
  // Number 2 gives this thread -1, and the child, started with 0, must take over that value rather
  // than the test thread's.
  ThreadCreate(&rec, SpawnChildWithInheritedPriority, &seen, 2, 0, "BusyThread");
  ThreadJoin(&rec);
  EXPECT_EQ(seen.priority, THREAD_PRIORITY_BELOW_NORMAL);
  // Names are cut to 15 characters, here "VX::File::Reque".
  EXPECT_STREQ(seen.name, std::string("VX::File::RequestManager").substr(0, 15).c_str());
}

TEST(Thread, SmallStacksAreRaisedAndJoinOfAnUnstartedRecordIsZero) {
  platform::win32::Thread* t =
      platform::win32::ThreadCreateSuspended([](void*) -> uint32_t { return 3; }, nullptr, 8192, nullptr);
  ASSERT_NE(t, nullptr);
  // 8192 bytes were asked for, yet the thread gets at least 65536.
  EXPECT_GE(platform::win32::ThreadStackSize(t), size_t(64 * 1024));
  platform::win32::ThreadResume(t);
  EXPECT_EQ(platform::win32::ThreadJoin(t), 3u);

  ThreadRecord never;
  // Join decides by the handle, so a record that was never started must be zeroed first.
  std::memset(&never, 0, sizeof never);
  EXPECT_EQ(ThreadJoin(&never), 0u);
}

TEST(Thread, EventsAreAutoResetAndSemaphoresCount) {
  EventRecord e;
  EventCreate(&e);
  EXPECT_FALSE(e.handle->WaitFor(1));
  EventSignal(&e);
  EXPECT_TRUE(e.handle->WaitFor(1));
  EXPECT_FALSE(e.handle->WaitFor(1));  // reset by the wait
  EventDestroy(&e);
  EXPECT_EQ(e.initialised, 0u);

  SemaphoreRecord s;
  // Starts at 1 of at most 2: one signal fits, the next is refused, so exactly two waits pass and
  // the third times out.
  SemaphoreCreate(&s, 1, 2);
  EXPECT_EQ(SemaphoreSignal(&s), 1);
  EXPECT_EQ(SemaphoreSignal(&s), 0);  // past the maximum
  EXPECT_TRUE(s.handle->WaitFor(1));
  EXPECT_TRUE(s.handle->WaitFor(1));
  EXPECT_FALSE(s.handle->WaitFor(1));
  SemaphoreDestroy(&s);
}

TEST(Thread, MutexIsRecursive) {
  Mutex m;
  MutexInit(&m);
  MutexLock(&m);
  // The same thread may lock again without blocking, but each lock needs its own unlock.
  MutexLock(&m);
  MutexUnlock(&m);
  MutexUnlock(&m);
  MutexTerm(&m);
  MutexTerm(&m);  // a second term of an unmarked mutex does nothing
  EXPECT_EQ(m.initialised, 0u);
}

TEST(JobQueue, OrderAndTickets) {
  JobQueue* q = nullptr;
  JobQueue::Create(&q);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(JobQueue::Pop(q), nullptr);
  Job a{nullptr, nullptr, 0}, b{nullptr, nullptr, 0};
  JobQueue::Push(q, &a);
  JobQueue::Push(q, &b);
  EXPECT_EQ(JobQueue::Count(q), 2u);
  EXPECT_EQ(JobQueue::Pop(q), &a);
  EXPECT_EQ(JobQueue::Pop(q), &b);
  // Sets the counter to -1, which makes the next ticket 0.
  JobQueue::ResetTicket(q);
  EXPECT_EQ(JobQueue::NextTicket(q), 0);
  EXPECT_EQ(JobQueue::NextTicket(q), 1);
  JobQueue::Destroy(q);
}

std::atomic<int> gJobsRun{0};
void CountJob(void*) { gJobsRun.fetch_add(1); }

TEST(WorkerGroup, BurstsRunEveryJobAndNamesFollowTheIndex) {
  JobQueue* q = nullptr;
  JobQueue::Create(&q);
  WorkerGroup* g = nullptr;
  WorkerGroup::Create(&g);
  WorkerGroup::WaitAll(g);  // nothing pending: returns at once
  ASSERT_TRUE(WorkerGroup::Start(g, 4, q));
  uint32_t ids[4] = {};
  WorkerGroup::GetThreadIds(g, ids);
  for (uint32_t id : ids) EXPECT_NE(id, 0u);
  EXPECT_STREQ(g->workers[3]->thread.name, "ThreadGroupWorker_4");

  gJobsRun = 0;
  std::vector<Job> jobs(100, Job{nullptr, CountJob, 0});
  for (int round = 0; round < 3; ++round) {
    // The same Job objects can be pushed again each round because the WaitAll of the previous
    // round has seen them all finished.
    for (Job& j : jobs) JobQueue::Push(q, &j);
    WorkerGroup::Wake(g, 4);
    // The caller helps, as the draw thread does.
    while (Job* j = JobQueue::Pop(q)) j->function(j->argument);
    // An empty queue does not mean finished work: workers may still be inside their last job, so
    // the count is read only after this wait.
    WorkerGroup::WaitAll(g);
    EXPECT_EQ(gJobsRun.load(), 100 * (round + 1));
  }

  // Jobs still queued at destruction run before the workers quit.
  for (Job& j : jobs) JobQueue::Push(q, &j);
  // No Wake is needed before it, since Destroy wakes the workers itself; the 100 queued jobs bring
  // the 300 to 400. The queue goes last because the workers still pop from it.
  WorkerGroup::Destroy(g);
  EXPECT_EQ(gJobsRun.load(), 400);
  JobQueue::Destroy(q);
}

}  // namespace
