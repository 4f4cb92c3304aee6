// The main particle worker and the three small pools.
#include "gfx/render/particles/particle_pools.h"

#include "engine/frame.h"
#include "gfx/device/queue/render_queue.h"

namespace {

// Made once and kept to the end of the process; their threads wait on their
// own events until RenderWorkersTerm.
RenderWorker& gMainWorker = *new RenderWorker;
// Construction starts no thread and takes no entries; Init does both. Until then Spawn returns
// null and the other calls return early.
RenderWorker& gModelEffectPool = *new RenderWorker;
RenderWorker& gScreenPoolA = *new RenderWorker;
RenderWorker& gScreenPoolB = *new RenderWorker;

// Without the hook the frame is 0, and the build then skips entries whose firstFrame is above 0.
uint32_t DrawnFrame() {
  const FrameRenderHooks& hooks = GetFrameRenderHooks();
  return hooks.getDrawnFrameCount ? hooks.getDrawnFrameCount() : 0;
}

// The queue carries the pool's address as an integer. It stays valid until the command runs
// because the workers are never deleted.
void DrawPoolCommand(uint64_t value) { DrawEffectPool(reinterpret_cast<RenderWorker*>(uintptr_t(value))); }

}  // namespace

RenderWorker* GetRenderWorker() { return &gMainWorker; }
void RenderWorkerInit(int entries) {
  // A negative count would turn into a huge unsigned one. Init itself refuses more than 10000
  // entries or a second start.
  if (entries > 0) gMainWorker.Init(uint32_t(entries));
}

// Term returns at once on a worker that is not running, so pools already ended by their own calls
// may be ended again here.
void RenderWorkersTerm() {
  gMainWorker.Term();
  gModelEffectPool.Term();
  gScreenPoolA.Term();
  gScreenPoolB.Term();
}

void InitModelEffectPool() { gModelEffectPool.Init(1024); }
void TermModelEffectPool() { gModelEffectPool.Term(); }
// This ages entries and may spawn trail children. Motion waits for the next build, which takes all
// the time gathered since the last.
void UpdateModelEffectPool() { gModelEffectPool.Advance(1.0f / 60.0f); }
RenderWorker* GetModelEffectPool() { return &gModelEffectPool; }
void PostModelEffectPoolDraw(int queue, int32_t key) {
  PostRenderCallbackArgs(queue, key, DrawPoolCommand, uint64_t(uintptr_t(&gModelEffectPool)));
}

void InitScreenEffectPools() {
  gScreenPoolA.Init(512);
  gScreenPoolB.Init(512);
}
void TermScreenEffectPools() {
  gScreenPoolA.Term();
  gScreenPoolB.Term();
}
void UpdateScreenEffectPools() {
  gScreenPoolA.Advance(1.0f / 60.0f);
  gScreenPoolB.Advance(1.0f / 60.0f);
}
RenderWorker* GetScreenEffectPoolA() { return &gScreenPoolA; }
RenderWorker* GetScreenEffectPoolB() { return &gScreenPoolB; }
void PostScreenEffectPoolDraws(int queue, int32_t key) {
  PostRenderCallbackArgs(queue, key, DrawPoolCommand, uint64_t(uintptr_t(&gScreenPoolA)));
  PostRenderCallbackArgs(1, -32, DrawPoolCommand, uint64_t(uintptr_t(&gScreenPoolB)));
}

void DrawEffectPool(RenderWorker* pool) {
  if (!pool) return;
  // Read once for both calls: Draw gives up without drawing if its number differs from the one
  // BeginFrame stored.
  const uint32_t frame = DrawnFrame();
  pool->BeginFrame(frame);
  pool->Draw(frame);
}
