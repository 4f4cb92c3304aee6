/*
 * Wraps the platform's threads, locks, events and semaphores in plain records, and builds a job
 * queue and worker groups on them. Jobs are pushed to a queue as pointers, Wake signals the
 * workers, each drains the shared queue and then signals done, and WaitAll collects those signals.
 * The queue must outlive the group that uses it. Pushing alone wakes no one, so Wake has to
 * follow, and WaitAll has to follow each Wake.
 */
#include "engine/thread.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Runs on the new thread and reads the record there, so the record must stay in place while the
// thread needs it.
uint32_t ThreadEntryTrampoline(void* p) {
  ThreadRecord* rec = static_cast<ThreadRecord*>(p);
  // The thread's own priority and name, as the record says.
  platform::win32::SetCurrentThreadName(rec->name);
  return rec->entry(rec->argument);
}

}  // namespace

int ThreadCreate(ThreadRecord* rec, ThreadEntryFn entry, void* arg, int priority, uint32_t stackSize,
                 const char* name) {
  std::memset(rec, 0, sizeof *rec);
  ThreadStart(rec, entry, arg, priority, stackSize, name);
  return 1;
}

int ThreadStart(ThreadRecord* rec, ThreadEntryFn entry, void* arg, int priority, uint32_t stackSize, const char* name) {
  // 1 becomes -2 and 5 becomes 2; 0 reads the priority of the thread that is calling now.
  rec->priority = priority != 0 ? priority - 3 : platform::win32::CurrentThreadPriority();
  rec->name = name;
  rec->stackSize = stackSize;
  rec->entry = entry;
  rec->argument = arg;
  // Created suspended so that the handle, id and priority are in place before the entry function
  // can run.
  rec->handle = platform::win32::ThreadCreateSuspended(ThreadEntryTrampoline, rec, stackSize, &rec->threadId);
  if (!rec->handle) return -1;
  platform::win32::ThreadSetPriority(rec->handle, rec->priority);
  return platform::win32::ThreadResume(rec->handle);
}

uint32_t ThreadJoin(ThreadRecord* rec) {
  if (!rec || !rec->handle) return 0;
  uint32_t code = platform::win32::ThreadJoin(rec->handle);
  // The thread object is gone: the record forgets it, so a second join
  // answers 0 instead of following a freed handle.
  rec->handle = nullptr;
  return code;
}

void ThreadSleep(uint32_t ms) { platform::win32::Sleep(ms); }

bool MutexInit(Mutex* m) {
  m->cs = new platform::win32::CriticalSection;
  m->initialised = 1;
  return true;
}

// The flag makes a repeated call harmless, but the lock must not be held or used any more.
void MutexTerm(Mutex* m) {
  if (!m->initialised) return;
  delete m->cs;
  m->cs = nullptr;
  m->initialised = 0;
}

void MutexLock(Mutex* m) { m->cs->Enter(); }
void MutexUnlock(Mutex* m) { m->cs->Leave(); }

int SemaphoreCreate(SemaphoreRecord* s, int initial, int maximum) {
  s->handle = new platform::win32::Semaphore(initial, maximum);
  s->initialised = 1;
  return 1;
}
int SemaphoreWait(SemaphoreRecord* s) {
  s->handle->Wait();
  return 0;
}
// Returns 0 when the release is refused because the count is already at its maximum.
int SemaphoreSignal(SemaphoreRecord* s) { return s->handle->Release(1) ? 1 : 0; }
int SemaphoreDestroy(SemaphoreRecord* s) {
  delete s->handle;
  s->handle = nullptr;
  s->initialised = 0;
  return 1;
}

int EventCreate(EventRecord* e) {
  e->handle = new platform::win32::Event;
  e->initialised = 1;
  return 1;
}
int EventWait(EventRecord* e) {
  e->handle->Wait();
  return 0;
}
int EventSignal(EventRecord* e) {
  e->handle->Set();
  return 1;
}
int EventReset(EventRecord* e) {
  e->handle->Reset();
  return 1;
}
int EventDestroy(EventRecord* e) {
  delete e->handle;
  e->handle = nullptr;
  e->initialised = 0;
  return 1;
}

// ---- JobQueue -------------------------------------------------------------

JobQueue** JobQueue::Create(JobQueue** out) {
  JobQueue* q = new JobQueue;
  MutexInit(&q->lock);
  *out = q;
  return out;
}

// Frees the queue only; jobs still in it belong to whoever pushed them.
void JobQueue::Destroy(JobQueue* q) {
  if (!q) return;
  MutexTerm(&q->lock);
  delete q;
}

// Stores the pointer, not a copy: the job must stay valid until it has been run.
void JobQueue::Push(JobQueue* q, Job* job) {
  MutexGuard g(&q->lock);
  q->jobs.push_back(job);
}

Job* JobQueue::Pop(JobQueue* q) {
  MutexGuard g(&q->lock);
  if (q->jobs.empty()) return nullptr;
  Job* j = q->jobs.front();
  q->jobs.pop_front();
  return j;
}

size_t JobQueue::Count(JobQueue* q) {
  MutexGuard g(&q->lock);
  return q->jobs.size();
}

// After a reset to -1 the next ticket is 0, whereas a newly created queue, starting at 0, hands
// out 1 first.
int64_t JobQueue::ResetTicket(JobQueue* q) { return q->ticket.exchange(-1); }
int64_t JobQueue::NextTicket(JobQueue* q) { return q->ticket.fetch_add(1) + 1; }

// ---- WorkerGroup ----------------------------------------------------------

namespace {

// String literals, because the thread record keeps only the pointer. The eight entries match the
// limit in Start.
const char* const kWorkerNames[8] = {
    "ThreadGroupWorker_1", "ThreadGroupWorker_2", "ThreadGroupWorker_3", "ThreadGroupWorker_4",
    "ThreadGroupWorker_5", "ThreadGroupWorker_6", "ThreadGroupWorker_7", "ThreadGroupWorker_8",
};

uint32_t WorkerMain(void* p) {
  Worker* w = static_cast<Worker*>(p);
  for (;;) {
    EventWait(&w->wake);
    EventReset(&w->wake);
    while (Job* job = JobQueue::Pop(w->queue)) {
      // Each quit job ends one worker, as it is popped only once. Done is signalled before leaving
      // so that WaitAll does not hang on this worker.
      if (job->kind == 1) {
        EventSignal(&w->done);
        return 0;
      }
      job->function(job->argument);
    }
    EventSignal(&w->done);
  }
}

}  // namespace

WorkerGroup** WorkerGroup::Create(WorkerGroup** out) {
  *out = new WorkerGroup;
  return out;
}

bool WorkerGroup::Start(WorkerGroup* g, int count, JobQueue* queue) {
  if (count < 0) count = 0;
  if (count > 8) count = 8;
  g->workers.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Queue and events must be set before ThreadStart, since WorkerMain uses them at once.
    Worker* w = new Worker{};
    w->queue = queue;
    w->index = i;
    EventCreate(&w->wake);
    EventCreate(&w->done);
    g->workers[static_cast<size_t>(i)] = w;
    ThreadStart(&w->thread, WorkerMain, w, 0, 0x80000, kWorkerNames[i]);
  }
  return true;
}

void WorkerGroup::Wake(WorkerGroup* g, int count) {
  if (count > static_cast<int>(g->workers.size())) count = static_cast<int>(g->workers.size());
  if (count < 0) count = 0;
  // Always the first workers are woken, and WaitAll waits from index 0 for the same number: with 3
  // pending it waits for workers 0, 1 and 2.
  g->pending = count;
  for (int i = 0; i < count; ++i) EventSignal(&g->workers[static_cast<size_t>(i)]->wake);
}

void WorkerGroup::WaitAll(WorkerGroup* g) {
  size_t i = 0;
  while (g->pending != 0 && i < g->workers.size()) {
    EventWait(&g->workers[i]->done);
    --g->pending;
    ++i;
  }
  g->pending = 0;
}

// The caller's array needs room for one id per worker.
uint32_t* WorkerGroup::GetThreadIds(WorkerGroup* g, uint32_t* out) {
  for (size_t i = 0; i < g->workers.size(); ++i) out[i] = g->workers[i]->thread.threadId;
  return out;
}

void WorkerGroup::Destroy(WorkerGroup* g) {
  if (!g) return;
  if (!g->workers.empty()) {
    // The quit jobs go behind the jobs already queued, so those are taken first. The vector owns
    // them and must live until the workers have popped them, which WaitAll ensures.
    std::vector<Job> quits(g->workers.size(), Job{nullptr, nullptr, 1});
    for (size_t i = 0; i < g->workers.size(); ++i) JobQueue::Push(g->workers[i]->queue, &quits[i]);
    Wake(g, static_cast<int>(g->workers.size()));
    WaitAll(g);
    for (Worker* w : g->workers) {
      // Join comes before the events are destroyed because a worker is still running when it
      // signals done.
      ThreadJoin(&w->thread);
      EventDestroy(&w->done);
      EventDestroy(&w->wake);
      delete w;
    }
  }
  delete g;
}
