// The draw side's job queue and worker group: model preparation and mesh
// deformation push jobs to the queue and wake the workers; the draw thread
// runs the jobs left in the queue itself and then waits for the workers.
#pragma once
#include "engine/thread.h"

// Created on first use (thread-safe), destroyed at process exit.
JobQueue* GetRenderJobQueue();
WorkerGroup* GetRenderWorkerGroup();
// Starts the group's four workers on the job queue, once; the renderer
// calls it on its first frame.
void StartRenderWorkers();

// While the render hold flag is set, RunRenderJobs sleeps 1 ms instead.
void SetRenderHold(bool on);
bool IsRenderHold();
// Pops and runs every queued job on the calling thread, then waits until
// every worker woken since the last wait has finished.
void RunRenderJobs();
