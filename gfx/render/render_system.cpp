#include "gfx/render/render_system.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "engine/csys.h"
#include "engine/frame.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/device/device.h"

namespace {

// Hand-over state, under the frame-slot lock.
std::mutex* SlotLock() {
  static std::mutex m;
  return &m;
}
std::vector<FrameTripleBuffer*> gBlocks;
int gWorkIndex = 0;
int gDrawIndex = -1;
int gReadyIndex = -1;
bool gNewReady = false;
bool gEverSubmitted = false;
bool gEverAcquired = false;
uint32_t gCopyFrame[3] = {0, 0, 0};
uint32_t gAcquiredFrame = 0;

void PointWork(FrameTripleBuffer* b) { b->work = b->data ? b->data + b->stride * static_cast<size_t>(gWorkIndex) : nullptr; }
void PointDraw(FrameTripleBuffer* b) {
  b->draw = (b->data && gDrawIndex >= 0) ? b->data + b->stride * static_cast<size_t>(gDrawIndex) : nullptr;
}

}  // namespace

RenderSystem& RenderSystem::Get() {
  static RenderSystem instance;
  return instance;
}

void RenderSystem::Init(plat::HWND window, int mode, const uint32_t sizes[kSizeCount]) {
  if (initialised_) return;
  window_ = window;
  mode_ = mode;
  if (sizes) std::memcpy(sizes_, sizes, sizeof sizes_);
  GfxInit(window);
  KW::CSys::UpdateMemoryStats();
  initialised_ = true;
}

void RenderSystem::BeginUpdateFrame(float dt) {
  frameCount_.fetch_add(1);
  stepLength_ = dt;
}

void RenderSystem::EndUpdateFrame(int) {
  while (drawSideRunning_.load() && drawnFrame_.load() + 2 < frameCount_.load()) ThreadSleep(1);
}

bool RenderSystem::SetRenderCallback(int index, Callback fn, void* data) {
  if (index < 0 || index > 1) return false;
  callbacks_[index].fn = fn;
  callbacks_[index].data = data;
  return true;
}

void RenderSystem::RenderFrame() {
  // The 3D pass draws first, then the 2D pass on top of it.
  if (callbacks_[1].fn) callbacks_[1].fn(callbacks_[1].data);
  if (callbacks_[0].fn) callbacks_[0].fn(callbacks_[0].data);
  ++renderedFrames_;
}

void RenderSystem::PresentFrame(bool) {
  GfxPresent();
  uint32_t frame;
  {
    std::lock_guard<std::mutex> g(*SlotLock());
    frame = gAcquiredFrame;
  }
  drawnFrame_.store(frame);
}

void RenderSystem::SetFrameInterval(int interval) { context_.frameInterval = interval; }
void RenderSystem::SetClearStencil(int value) { context_.clearStencil = value; }
void RenderSystem::SetClearColor(float r, float g, float b) {
  context_.clearColor[0] = r;
  context_.clearColor[1] = g;
  context_.clearColor[2] = b;
}
void RenderSystem::SetScreenOffset(int x, int y, int scaleX, int scaleY) {
  context_.screenOffset[0] = x;
  context_.screenOffset[1] = y;
  context_.screenScale[0] = scaleX;
  context_.screenScale[1] = scaleY;
}

void RenderSystem::ResetForTest() {
  callbacks_[0] = callbacks_[1] = Slot{};
  renderedFrames_ = 0;
  frameCount_.store(0);
  drawnFrame_.store(0);
  drawSideRunning_.store(false);
  stepLength_ = 0.0f;
  context_ = RenderFrameContext{};
}

void FrameTripleBuffer::Register(FrameTripleBuffer* block) {
  if (!block) return;
  std::lock_guard<std::mutex> g(*SlotLock());
  for (FrameTripleBuffer* b : gBlocks)
    if (b == block) return;
  gBlocks.push_back(block);
  PointWork(block);
  PointDraw(block);
}

void FrameTripleBuffer::Unregister(FrameTripleBuffer* block) {
  std::lock_guard<std::mutex> g(*SlotLock());
  for (size_t i = 0; i < gBlocks.size(); ++i) {
    if (gBlocks[i] == block) {
      gBlocks.erase(gBlocks.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void FrameTripleBuffer::CopyElements(FrameTripleBuffer* block, int from, int to) {
  if (!block || !block->data || from == to || from < 0 || from > 2 || to < 0 || to > 2) return;
  std::memmove(block->data + block->stride * static_cast<size_t>(to),
               block->data + block->stride * static_cast<size_t>(from), block->stride);
}

void SubmitRenderFrame() {
  std::lock_guard<std::mutex> g(*SlotLock());
  gCopyFrame[gWorkIndex] = RenderSystem::Get().GetFrameCount();
  gReadyIndex = gWorkIndex;
  gNewReady = true;
  gEverSubmitted = true;
  int next = 0;
  while (next == gDrawIndex || next == gWorkIndex) ++next;
  for (FrameTripleBuffer* b : gBlocks) FrameTripleBuffer::CopyElements(b, gWorkIndex, next);
  gWorkIndex = next;
  for (FrameTripleBuffer* b : gBlocks) PointWork(b);
}

bool AcquireRenderFrame(int mode) {
  {
    std::lock_guard<std::mutex> g(*SlotLock());
    if (gNewReady) {
      gDrawIndex = gReadyIndex;
      gNewReady = false;
      gEverAcquired = true;
      gAcquiredFrame = gCopyFrame[gDrawIndex];
      for (FrameTripleBuffer* b : gBlocks) PointDraw(b);
      return true;
    }
    if (mode != 0 && gEverAcquired) return true;
    if (gEverSubmitted) return false;
  }
  ThreadSleep(1);
  return false;
}

int GetWorkCopyIndex() {
  std::lock_guard<std::mutex> g(*SlotLock());
  return gWorkIndex;
}

int GetDrawCopyIndex() {
  std::lock_guard<std::mutex> g(*SlotLock());
  return gDrawIndex;
}

uint32_t GetAcquiredFrameNumber() {
  std::lock_guard<std::mutex> g(*SlotLock());
  return gAcquiredFrame;
}

void ResetFrameHandOverForTest() {
  std::lock_guard<std::mutex> g(*SlotLock());
  gBlocks.clear();
  gWorkIndex = 0;
  gDrawIndex = gReadyIndex = -1;
  gNewReady = gEverSubmitted = gEverAcquired = false;
  gCopyFrame[0] = gCopyFrame[1] = gCopyFrame[2] = 0;
  gAcquiredFrame = 0;
}

namespace {
void RenderFrameHook() { RenderSystem::Get().RenderFrame(); }
void SetRenderCallbackHook(int index, void (*fn)(void*), void* data) {
  RenderSystem::Get().SetRenderCallback(index, fn, data);
}
uint32_t FrameCountHook() { return RenderSystem::Get().GetFrameCount(); }
uint32_t DrawnFrameHook() { return RenderSystem::Get().GetDrawnFrameCount(); }
void BeginUpdateHook(float dt) { RenderSystem::Get().BeginUpdateFrame(dt); }
void EndUpdateHook() { RenderSystem::Get().EndUpdateFrame(0); }
}  // namespace

void InstallRenderHooks() {
  TaskSetRenderHooks(TaskRenderHooks{RenderFrameHook, SetRenderCallbackHook});
  SetFrameRenderHooks(FrameRenderHooks{FrameCountHook, DrawnFrameHook, BeginUpdateHook, EndUpdateHook, SubmitRenderFrame});
}
