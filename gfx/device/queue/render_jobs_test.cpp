#include "gfx/device/queue/render_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/win32/thread.h"

namespace {

std::atomic<int> gRuns{0};
std::atomic<uint32_t> gLastThread{0};

void CountJob(void*) {
  ThreadSleep(2);
  gLastThread = platform::win32::CurrentThreadId();
  gRuns.fetch_add(1);
}

TEST(RenderJobs, HoldRunsNothingAndRunningWaitsForTheWokenWorkers) {
  StartRenderWorkers();
  StartRenderWorkers();  // once only
  ASSERT_EQ(GetRenderWorkerGroup()->workers.size(), 4u);
  std::vector<Job> jobs(8, Job{nullptr, &CountJob, 0});

  // Held: nothing runs on the calling thread.
  SetRenderHold(true);
  JobQueue::Push(GetRenderJobQueue(), &jobs[0]);
  RunRenderJobs();
  EXPECT_EQ(gRuns.load(), 0);
  SetRenderHold(false);
  RunRenderJobs();
  EXPECT_EQ(gRuns.load(), 1);
  EXPECT_EQ(gLastThread.load(), platform::win32::CurrentThreadId());

  // Jobs pushed and handed to the workers are all done when RunRenderJobs
  // returns, whoever ran them.
  for (int i = 1; i < 8; ++i) JobQueue::Push(GetRenderJobQueue(), &jobs[i]);
  WorkerGroup::Wake(GetRenderWorkerGroup(), 4);
  RunRenderJobs();
  EXPECT_EQ(gRuns.load(), 8);
  EXPECT_EQ(JobQueue::Count(GetRenderJobQueue()), 0u);
}

}  // namespace
