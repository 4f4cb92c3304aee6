// The process's particle workers: the main worker of the scene (6000
// entries, made at renderer start-up), the model-effect pool (1024) and the
// two screen-effect pools (512 each). The small pools advance by 1/60 s per
// frame and are built and drawn back to back from one render-list command.
#pragma once
#include <cstdint>

#include "gfx/render/particles/render_worker.h"

// The main worker (empty until RenderWorkerInit).
RenderWorker* GetRenderWorker();
// Starts the main worker with `entries` entries (the graphics start-up
// passes 6000).
void RenderWorkerInit(int entries);
// The end of the process, after the draw thread ended: every worker's thread
// stopped and joined, its pool freed.
void RenderWorkersTerm();

void InitModelEffectPool();
void TermModelEffectPool();
void UpdateModelEffectPool();
RenderWorker* GetModelEffectPool();
// Posts the model-effect pool's build and draw on `queue` with `key`.
void PostModelEffectPoolDraw(int queue, int32_t key);

void InitScreenEffectPools();
void TermScreenEffectPools();
void UpdateScreenEffectPools();
RenderWorker* GetScreenEffectPoolA();
RenderWorker* GetScreenEffectPoolB();
// Pool A on `queue` with `key`, then pool B on draw queue 1 ("Render 2D")
// with key -32.
void PostScreenEffectPoolDraws(int queue, int32_t key);

// Draw thread: BeginFrame and Draw of the pool with the drawn frame number.
void DrawEffectPool(RenderWorker* pool);
