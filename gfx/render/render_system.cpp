#include "gfx/render/render_system.h"

#include <cstring>
#include <mutex>

#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/device/front/device.h"
#include "gfx/device/queue/render_jobs.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/render_services.h"

namespace {

// Which frame each copy holds and which copy is ready, under the frame-slot
// lock. The copy indices themselves and the per-frame blocks follow the
// hand-over in gfx/device/frame_triple_buffer.
std::mutex* SlotLock() {
  static std::mutex m;
  return &m;
}
int gReadyIndex = -1;
bool gNewReady = false;
bool gEverSubmitted = false;
bool gEverAcquired = false;
uint32_t gCopyFrame[3] = {0, 0, 0};
uint32_t gAcquiredFrame = 0;

constexpr uint32_t kPreRenderRingBytes = 64 << 10;

RenderMoviePlayer gMoviePlayer;

void MovieStart(void*, int32_t number) {
  gMoviePlayer.number = number;
  gMoviePlayer.playing = true;
  gMoviePlayer.paused = false;
  ++gMoviePlayer.starts;
}
void MovieStop(void*) {
  gMoviePlayer.playing = false;
  gMoviePlayer.paused = false;
  ++gMoviePlayer.stops;
}
void MoviePause(void*) {
  if (gMoviePlayer.playing) gMoviePlayer.paused = true;
}
void MovieResume(void*) {
  if (gMoviePlayer.playing) gMoviePlayer.paused = false;
}
void MovieText(void*, const char* text, int32_t value) {
  std::strncpy(gMoviePlayer.lastText, text ? text : "", sizeof gMoviePlayer.lastText - 1);
  gMoviePlayer.lastText[sizeof gMoviePlayer.lastText - 1] = '\0';
  gMoviePlayer.lastTextValue = value;
}

}  // namespace

RenderMoviePlayer& GetRenderMoviePlayer() { return gMoviePlayer; }

RenderSystem& RenderSystem::Get() {
  static RenderSystem instance;
  return instance;
}

void RenderSystem::Init(HWND window, int mode, const uint32_t sizes[kSizeCount]) {
  if (initialised_) return;
  window_ = window;
  mode_ = mode;
  if (sizes) std::memcpy(sizes_, sizes, sizeof sizes_);
  GfxInit(window);
  InitCommandQueues();
  MemUpdateStats();
  initialised_ = true;
}

bool RenderSystem::InitCommandQueues() {
  if (!RenderQueuesInit()) return false;
  if (!preRenderRing_.IsReady() && !preRenderRing_.Init(kPreRenderRingBytes, 0)) return false;
  return true;
}

void RenderSystem::BeginUpdateFrame(float dt) {
  uint32_t frame = frameCount_.fetch_add(1) + 1;
  stepLength_ = dt;
  frameTime_ += dt;
  RenderQueuesBeginFrame(frame);
}

void RenderSystem::EndUpdateFrame(int) {
  RenderQueuesEndFrame();
  WaitForCaptureSync();
  preRenderRing_.Publish();
}

// A capture requested in frame N holds the end of frame N + 1 until the draw
// side has drawn frame N; otherwise the work side never waits for the draw
// side, which always takes the newest frame handed over. A draw side that
// stops ends the wait.
void RenderSystem::WaitForCaptureSync() {
  while (drawSideRunning_.load() && captureSyncTarget_ > drawnFrame_.load()) ThreadSleep(1);
  captureSyncTarget_ = captureSyncRequest_.load();
}

bool RenderSystem::SetRenderCallback(int index, Callback fn, void* data) {
  if (index < 0 || index > 1) return false;
  callbacks_[index].fn = fn;
  callbacks_[index].data = data;
  return true;
}

void RenderSystem::RenderFrame() {
  if (renderedFrames_ == 0) StartRenderWorkers();
  savedStates_ = GfxGetRenderStateCache();
  // After the pre-render ring, each render list and each render callback the
  // default render states are applied again, so none leaks into the next.
  if (preRenderRing_.HasCommands()) {
    preRenderRing_.RunAll();
    GfxApplyRenderStateBlock(&gDefaultRenderStates);
  }
  if (RenderRing* ring = GetRenderRing()) ring->RunAll();
  // The 3D pass, the render lists, then the 2D pass on top of it.
  if (callbacks_[1].fn) {
    callbacks_[1].fn(callbacks_[1].data);
    GfxApplyRenderStateBlock(&gDefaultRenderStates);
  }
  for (int i = 0; i < 6; ++i) {
    RenderList* list = GetRenderList(i);
    if (!list || list->GetDrawCount() == 0) continue;
    list->RunAll();
    GfxApplyRenderStateBlock(&gDefaultRenderStates);
  }
  if (callbacks_[0].fn) {
    callbacks_[0].fn(callbacks_[0].data);
    GfxApplyRenderStateBlock(&gDefaultRenderStates);
  }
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
  RenderQueuesFrameDrawn(frame);
}

const char* RenderSystem::PostTextCommand(const char* text, int32_t value) {
  if (!text) return nullptr;
  size_t len = std::strlen(text);
  if (len >= 0xFFFF0000u) return nullptr;
  preRenderRing_.BeginBatch();
  char* copy = reinterpret_cast<char*>(preRenderRing_.CopyData(text, static_cast<uint32_t>(len + 1)));
  if (copy) RingPostCallbackText(&preRenderRing_, &MovieText, nullptr, copy, value);
  return preRenderRing_.EndBatch() ? copy : nullptr;
}

bool RenderSystem::StartMovie(int32_t number) {
  movieRequested_ = true;
  return RingPostCallbackInt(&preRenderRing_, &MovieStart, nullptr, number);
}

bool RenderSystem::StopMovie() {
  movieRequested_ = false;
  return RingPostCallback(&preRenderRing_, &MovieStop, nullptr);
}

void RenderSystem::RequestCaptureInto(KW::CCaptureTexture* texture, int32_t point) {
  capture_ = CaptureRequest{point, texture, GetFrameCount()};
  captureSyncRequest_.store(GetFrameCount());
}

RenderStateCache* RenderSystem::GetDefaultRenderStates() { return &gDefaultRenderStates; }

void RenderSystem::SetCameraPosition(const float position[3]) {
  for (int i = 0; i < 3; ++i) cameraPosition_[i] = position[i];
}

void RenderSystem::GetCameraPosition(float out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = cameraPosition_[i];
}

bool RenderSystem::PauseMovie() { return RingPostCallback(&preRenderRing_, &MoviePause, nullptr); }
bool RenderSystem::ResumeMovie() { return RingPostCallback(&preRenderRing_, &MovieResume, nullptr); }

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
  movieRequested_ = false;
  gMoviePlayer = RenderMoviePlayer{};
  capture_ = CaptureRequest{};
  captureSyncRequest_.store(0);
  captureSyncTarget_ = 0;
  frameTime_ = 0.0;
}

void SubmitRenderFrame() {
  std::lock_guard<std::mutex> g(*SlotLock());
  int finished = FrameHandOverWorkIndex();
  gCopyFrame[finished] = RenderSystem::Get().GetFrameCount();
  gReadyIndex = FrameHandOverSubmit();
  gNewReady = true;
  gEverSubmitted = true;
}

bool AcquireRenderFrame(int mode) {
  {
    std::lock_guard<std::mutex> g(*SlotLock());
    if (gNewReady) {
      FrameHandOverAcquire(gReadyIndex);
      gNewReady = false;
      gEverAcquired = true;
      gAcquiredFrame = gCopyFrame[gReadyIndex];
      return true;
    }
    if (mode != 0 && gEverAcquired) return true;
    if (gEverSubmitted) return false;
  }
  ThreadSleep(1);
  return false;
}

int GetWorkCopyIndex() { return FrameHandOverWorkIndex(); }
int GetDrawCopyIndex() { return FrameHandOverDrawIndex(); }

uint32_t GetAcquiredFrameNumber() {
  std::lock_guard<std::mutex> g(*SlotLock());
  return gAcquiredFrame;
}

void ResetFrameHandOverForTest() {
  std::lock_guard<std::mutex> g(*SlotLock());
  FrameHandOverResetForTest();
  gReadyIndex = -1;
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
  GfxSetRendererHooks(GfxRendererHooks{InitFeatureRenderers, LoadSysPack, InitCustomScreenTextures, RenderWorkerInit,
                                       GfxResetTextureStage8Impl});
  TaskSetRenderHooks(TaskRenderHooks{RenderFrameHook, SetRenderCallbackHook});
  SetFrameRenderHooks(
      FrameRenderHooks{FrameCountHook, DrawnFrameHook, BeginUpdateHook, EndUpdateHook, SubmitRenderFrame});
}
