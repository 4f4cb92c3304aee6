/*
 * Holds one shared job queue with its worker group and empties the queue on the calling thread.
 * Jobs are pushed from elsewhere; RunRenderJobs pops them alongside the woken workers, then waits
 * for those workers, and does neither while the hold flag is set.
 */
#include "gfx/device/queue/render_jobs.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

struct RenderJobs {
  JobQueue* queue = nullptr;
  WorkerGroup* group = nullptr;
  bool started = false;
  std::mutex startLock;
};

void DestroyRenderJobs();

RenderJobs& Jobs() {
  static RenderJobs* jobs = [] {
    auto* j = new RenderJobs;
    JobQueue::Create(&j->queue);
    WorkerGroup::Create(&j->group);
    std::atexit(&DestroyRenderJobs);
    return j;
  }();
  return *jobs;
}

void DestroyRenderJobs() {
  RenderJobs& j = Jobs();
  WorkerGroup::Destroy(j.group);
  JobQueue::Destroy(j.queue);
  // The state object itself is not freed, so later calls still reach it and see null pointers.
  j.group = nullptr;
  j.queue = nullptr;
}

std::atomic<bool> gHold{false};

}  // namespace

JobQueue* GetRenderJobQueue() { return Jobs().queue; }
WorkerGroup* GetRenderWorkerGroup() { return Jobs().group; }

void StartRenderWorkers() {
  RenderJobs& j = Jobs();
  std::lock_guard<std::mutex> g(j.startLock);
  if (j.started || !j.group) return;
  WorkerGroup::Start(j.group, 4, j.queue);
  j.started = true;
}

void SetRenderHold(bool on) { gHold.store(on); }
bool IsRenderHold() { return gHold.load(); }

void RunRenderJobs() {
  if (gHold.load()) {
    ThreadSleep(1);
    return;
  }
  RenderJobs& j = Jobs();
  if (!j.queue) return;
  while (Job* job = JobQueue::Pop(j.queue)) {
    // Jobs of kind 1 and jobs without a function are taken off the queue but not run.
    if (job->kind != 1 && job->function) job->function(job->argument);
  }
  // Workers woken earlier may still run jobs they took from the queue: the
  // frame must not go on before they are done, queue empty or not.
  WorkerGroup::WaitAll(j.group);
}
