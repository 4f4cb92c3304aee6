/*
 * Drives a frame through the renderer from the side that updates the game to the side that draws.
 * The work side fills the write copy of the scene record between BeginUpdateFrame and
 * EndUpdateFrame, and SubmitRenderFrame hands it over; the draw side takes the newest copy with
 * AcquireRenderFrame, draws it in RenderFrame and shows it in PresentFrame. Frame numbers tie the
 * two together: they tell a redraw from a new frame, mark captures as served and let the work side
 * wait for a capture. Movie control crosses over as commands in the pre-render ring.
 * InstallRenderHooks connects all this to start-up, the tasks and the features.
 */
#include "gfx/render/render_system.h"

#include <string>

#include <cstring>
#include <mutex>

#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"
#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/queue/render_jobs.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/feature_stages.h"
#include "gfx/render/features/sky.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/frame/sys_pack.h"
#include "gfx/render/look_at.h"
#include "gfx/render/movie/movie_player.h"
#include "gfx/render/particles/particle_emitter.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/passes/scene_lights.h"
#include "gfx/render/post/screen_blends.h"
#include "gfx/render/render_services.h"
#include "gfx/render/screen_effect_stages.h"
#include "gfx/render/sky_stages.h"
#include "gfx/render/fog_stages.h"
#include "gfx/render/reflection_stages.h"
#include "gfx/render/water_stages.h"

namespace {

// Which frame each copy holds and which copy is ready, under the frame-slot
// lock. The copy indices themselves and the per-frame blocks follow the
// hand-over in gfx/device/frame_triple_buffer.
std::mutex* SlotLock() {
  // Built at first use, so the lock exists for whichever caller comes first.
  static std::mutex m;
  return &m;
}
// Copy last submitted, -1 before the first submit. It means something to the draw side only while
// gNewReady is set.
int gReadyIndex = -1;
bool gNewReady = false;
bool gEverSubmitted = false;
// Once set, the draw side holds a copy that it may draw again when nothing newer has come.
bool gEverAcquired = false;
// Frame number held by each copy, indexed by the copy index of the hand-over.
uint32_t gCopyFrame[3] = {0, 0, 0};
uint32_t gAcquiredFrame = 0;

constexpr uint32_t kPreRenderRingBytes = 64 << 10;

std::atomic<bool> gMoviePlaying{false};  // set on the draw thread, read by the work thread

// The movie functions run as ring commands inside RenderFrame, not at the time of StartMovie or
// StopMovie, so the flag changes only when the draw side reaches the command.
void MovieStart(void*, int32_t loopMode) {
  GetMoviePlayer().Start(loopMode);
  gMoviePlaying = true;
}
void MovieStop(void*) {
  GetMoviePlayer().StopAndClose();
  gMoviePlaying = false;
}
void MoviePause(void*) {
  if (gMoviePlaying) GetMoviePlayer().Pause();
}
void MovieResume(void*) {
  if (gMoviePlaying) GetMoviePlayer().Resume();
}
// The text is the copy that PostTextCommand placed in the ring, not the caller's string.
void MovieText(void*, const char* text, int32_t value) { GetMoviePlayer().Open(text, value); }

}  // namespace

bool IsRenderMoviePlaying() { return gMoviePlaying; }

namespace {
RenderFrameFeatureHooks gFeatureHooks;
}  // namespace

// Replaces the whole table. To change one hook, read the table, alter it and set it again, as
// InstallRenderHooks does.
void SetRenderFrameFeatureHooks(const RenderFrameFeatureHooks& hooks) { gFeatureHooks = hooks; }
const RenderFrameFeatureHooks& GetRenderFrameFeatureHooks() { return gFeatureHooks; }

RenderSystem& RenderSystem::Get() {
  static RenderSystem instance;
  return instance;
}

// A second call returns at once, so later sizes or a different window have no effect. When given,
// sizes must hold kSizeCount values.
void RenderSystem::Init(HWND window, int multithreaded, const uint32_t sizes[kSizeCount]) {
  if (initialised_) return;
  window_ = window;
  if (sizes) std::memcpy(sizes_, sizes, sizeof sizes_);
  GfxInit(window);
  multithreaded_ = multithreaded;
  // Without a second thread one copy serves both sides; otherwise there are three.
  blockFlags_ = multithreaded ? 0 : FrameTripleBuffer::kSingle;
  InitSceneRecord();
  // The model manager gets twice the two sizes: instances and light sets.
  const uint32_t instances = sizes_[7] ? sizes_[7] * 2 : 2048, lightSets = sizes_[8] ? sizes_[8] * 2 : 1024;
  KW::CRenderModelManager::Get()->Init(blockFlags_, instances, lightSets);
  // Needs the scene record from above, since the feature blocks lie inside it.
  InitFeatureBlocks();
  SceneLights::Get().Init(this, blockFlags_);
  callbacks_[0] = callbacks_[1] = Slot{};
  InitCommandQueues();
  for (uint32_t& f : lastCaptureFrames_) f = 0;
  drawnFrame_.store(0);
  captureSyncRequest_.store(0);
  captureSyncTarget_ = 0;
  SkyGeometry::Init(&GetSkyGeometry());
  MemUpdateStats();
  GetMoviePlayer().Init();
  initialised_ = true;
}

void RenderSystem::InitSceneRecord() {
  // Allocates only once, but the defaults below are written on every call; ResetForTest relies on
  // that. If the allocation fails there is nothing to fill.
  if (!sceneBlock_.data && !FrameTripleBuffer::Init(&sceneBlock_, nullptr, sizeof(SceneRecord), blockFlags_)) return;
  const uint32_t copies = (sceneBlock_.flags & FrameTripleBuffer::kSingle) ? 1 : 3;
  for (uint32_t i = 0; i < copies; ++i) {
    SceneRecord record;
    record.SetDefaults();
    // Steps by the block's stride, which need not equal the record's size. The bytewise copy
    // requires a record without owning members.
    std::memcpy(sceneBlock_.data + static_cast<size_t>(sceneBlock_.stride) * i, &record, sizeof record);
  }
}

void RenderSystem::InitFeatureBlocks() {
  RunFeatureBlockResets(&GetSceneRecord().featureBlocks);
  ResetShadowParams(GetSceneRecord().featureBlocks.shadowParams);
}

SceneRecord& RenderSystem::GetSceneRecord() {
  // Setters may run before Init, so the record is created on demand.
  if (!sceneBlock_.data) InitSceneRecord();
  return *reinterpret_cast<SceneRecord*>(sceneBlock_.work);
}

SceneRecord& RenderSystem::GetDrawnSceneRecord() {
  if (!sceneBlock_.data) InitSceneRecord();
  // Before a copy has been handed to the draw side the draw pointer can be null; the write copy
  // then stands in.
  return *reinterpret_cast<SceneRecord*>(sceneBlock_.draw ? sceneBlock_.draw : sceneBlock_.work);
}

bool RenderSystem::InitCommandQueues() {
  // Lists 0..5 and the ring take the sizes Init was given (built-in ones
  // when none were).
  const bool sized = sizes_[0] != 0;
  if (!RenderQueuesInit(sized ? sizes_ : nullptr, sized ? sizes_[6] : 0)) return false;
  // A ring that is ready is kept, so a repeated call does not set it up anew.
  if (!preRenderRing_.IsReady() && !preRenderRing_.Init(kPreRenderRingBytes, 0)) return false;
  return true;
}

void RenderSystem::BeginUpdateFrame(float dt) {
  ResetPerfTimers();
  // fetch_add returns the old value, so the first frame is number 1. Number 0 is left to mean that
  // nothing has been drawn or requested yet.
  uint32_t frame = frameCount_.fetch_add(1) + 1;
  stepLength_ = dt;
  SceneRecord& record = GetSceneRecord();
  record.frameNumber = frame;
  record.dt = dt;
  // Adds up the steps, so a step of 0 holds the scene time still while the frame number still
  // grows.
  record.time += dt;
  KW::CRenderModelManager::Get()->SetUpdateFrame(frame);
  RenderQueuesBeginFrame(frame);
}

void RenderSystem::EndUpdateFrame(int) {
  KW::CRenderModelManager::Get()->EndFrame();
  // Particles are skipped for a step of 0, whereas the sky hook below is called even then.
  if (stepLength_ != 0.0f && gFeatureHooks.advanceParticles) gFeatureHooks.advanceParticles(stepLength_);
  if (gFeatureHooks.advanceSky) gFeatureHooks.advanceSky(stepLength_);
  RenderQueuesEndFrame();
  WaitForCaptureSync();
  preRenderRing_.Publish();
  GfxLatchScratchHighWater();
  LatchPerfTimers();
}

// A capture requested in frame N holds the end of frame N + 1 until the draw
// side has drawn frame N; otherwise the work side never waits for the draw
// side, which always takes the newest frame handed over. A draw side that
// stops ends the wait.
void RenderSystem::WaitForCaptureSync() {
  while (drawSideRunning_.load() && captureSyncTarget_ > drawnFrame_.load()) ThreadSleep(1);
  // Taken over after the wait, which gives the delay of one frame. For a request in frame 10 the
  // end of frame 10 only stores the target, and the end of frame 11 waits until drawnFrame_
  // reaches 10.
  captureSyncTarget_ = captureSyncRequest_.load();
}

bool RenderSystem::SetRenderCallback(int index, Callback fn, void* data) {
  // There are two slots. A null function empties a slot, as RunRenderCallback skips it.
  if (index < 0 || index > 1) return false;
  callbacks_[index].fn = fn;
  callbacks_[index].data = data;
  return true;
}

void RenderSystem::HandleDisplayChange() {
  // Everything below, the shadow maps included, waits for this flag; a pending reset alone does
  // not start it.
  if (!IsDisplayModeChanged()) return;
  DisplaySettings& ds = GetDisplaySettings();
  // In this mode the wanted size is replaced by the desktop's, and this must happen before the
  // captures and the device are rebuilt from it.
  if (ds.windowMode == 2) {
    DisplaySettings desktop = GetDesktopSize();
    ds.resX = desktop.resX;
    ds.resY = desktop.resY;
  }
  RecreateScreenCaptures();
  GfxResetDevice();
  GfxApplyWindowMode();
  GfxApplyVsync();
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) {
    device->SetRenderTarget(0, nullptr);
    device->SetDepthStencilSurface(nullptr);
  }
  SetDisplayModeChanged(false);
  DebugPrintf("display reset: %dx%d, window mode %d\n", int(ds.resX), int(ds.resY), int(ds.windowMode));
  GfxSetViewport(0, 0, static_cast<uint32_t>(GetRenderWidth()), static_cast<uint32_t>(GetRenderHeight()), 0.0f, 1.0f);
  if (IsDisplayResetPending()) {
    RecreateShadowMaps();
    SetDisplayResetPending(false);
  }
}

void RenderSystem::RenderFrame() {
  // Comes before the device access begins, because it may reset the device.
  HandleDisplayChange();
  GfxBeginDeviceAccess();
  SceneRecord& record = GetDrawnSceneRecord();
  if (!record.hasContent) {
    // A capture waiting on this frame must not wait for ever.
    drawnFrame_.store(record.frameNumber);
    GfxEndDeviceAccess();
    return;
  }
  // Compared before the store below, which would make the numbers equal every time. The test of
  // renderedFrames_ keeps the first frame from counting as a redraw when both numbers are still 0.
  redrawn_ = drawnFrame_.load() == record.frameNumber && renderedFrames_ != 0;
  drawnFrame_.store(record.frameNumber);
  KW::CRenderModelManager::Get()->SetDrawnFrame(record.frameNumber);

  // Two sets of states are in play: scene drawing starts from the defaults, while lists, rings and
  // callbacks run on the states found here. They are put back at the end of the frame.
  savedStates_ = GfxGetRenderStateCache();
  listBaseStates_ = gDefaultRenderStates;
  GfxApplyRenderStateBlock(&gDefaultRenderStates);
  GfxSetScreenOffset(record.screenOffset[0], record.screenOffset[1], record.screenScale[0], record.screenScale[1]);
  GfxResetStencilBits();
  ApplySceneCamera();
  if (gFeatureHooks.beginParticleFrame) gFeatureHooks.beginParticleFrame(record.frameNumber);
  if (gFeatureHooks.gatherLights) gFeatureHooks.gatherLights();

  // Runs ahead of the movie test below, so a movie started by a command in the ring already takes
  // effect in this frame.
  RunPreRenderRing();
  if (RenderRing* ring = GetRenderRing()) {
    if (ring->HasCommands()) {
      GfxApplyRenderStateBlock(&savedStates_);
      ring->RunAll();
      GfxApplyRenderStateBlock(&gDefaultRenderStates);
    }
  }
  DrawRenderList(0);  // "Pre Render"
  // A return of 0 means no more pictures; clearing the flag here lets the 3D scene draw again in
  // this same frame.
  if (gMoviePlaying && gFeatureHooks.updateMovieFrame && gFeatureHooks.updateMovieFrame() == 0) {
    gMoviePlaying = false;  // "Render Movie": ended, stopped or failed
    movieRequested_ = false;
  }

  // Without a phase function the phase is 0, which keeps the 3D scene off.
  const int32_t phase = gamePhase_ ? gamePhase_() : 0;
  if ((record.passFlags & SceneRecord::kDraw3D) && !gMoviePlaying && phase != 0) {
    RenderScene3D();
  } else {
    // The target must still be cleared when no 3D is drawn, or the 2D list would be drawn over old
    // content.
    ClearScreen();
  }
  if (record.passFlags & SceneRecord::kDraw2D) {  // "Render 2D"
    DrawRenderList(2);
    RunRenderCallback(0);
  }
  // Comes after the 2D drawing, so captures with key 1 contain it.
  CustomCapture(1);  // "Custom Capture"
  GfxApplyRenderStateBlock(&savedStates_);
  GfxEndDeviceAccess();
  ++renderedFrames_;
}

// "Render 3D": the model meshes' preparation jobs, then the shadow and
// reflection set-up, the main pass and the post effects.
void RenderSystem::RenderScene3D() {
  // Applied again because commands of the render ring may have changed the matrices; unlike the
  // lists, that ring runs without saving them.
  ApplySceneCamera();
  KW::CRenderModelManager* models = KW::CRenderModelManager::Get();
  models->UpdateVisibility();
  models->RefreshMasks();
  // The workers start with the first 3D frame, before the first jobs are run.
  if (renderedFrames3D_++ == 0) StartRenderWorkers();
  models->PrepareMeshes();
  // Has to follow PrepareMeshes and precede the passes, which draw the prepared meshes.
  RunRenderJobs();
  RenderShadowsAndReflections();
  RenderMainPass();
  RenderPostEffects();
}

void RenderSystem::DrawRenderList(int index) {
  RenderList* list = GetRenderList(index);
  // An empty list returns before any state is touched.
  if (!list || list->GetDrawCount() == 0) return;
  Matrix4 view, projection;
  GfxGetViewMatrix(&view);
  GfxGetProjectionMatrix(&projection);
  // The list runs on the states saved at the start of the frame, and both states and matrices are
  // put back, so its commands may change them freely.
  GfxApplyRenderStateBlock(&savedStates_);
  list->RunAll();
  GfxApplyRenderStateBlock(&gDefaultRenderStates);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
}

// Runs the same list once per entry, with the entry's pre and post calls around it. Without
// entries it still runs count times, and a count of 0 draws nothing.
void RenderSystem::RunCallbackList(int index, int captureSet, int count, const PassCallback* entries, uint32_t include,
                                   uint32_t exclude, uint32_t colorSlot) {
  RenderList* list = GetRenderList(index);
  if (!list || list->GetDrawCount() == 0) return;
  Matrix4 view, projection;
  GfxGetViewMatrix(&view);
  GfxGetProjectionMatrix(&projection);
  // Set before the list runs, because the filter belongs to the pass and is read while the list's
  // draws are made.
  SetPassFilter(PassFilter{include, exclude, colorSlot, captureSet});
  const RenderStateCache kept = GfxGetRenderStateCache();
  GfxSetAlphaBlendEnable(0);
  GfxSetAlphaTestEnable(false);
  for (int i = 0; i < count; ++i) {
    const PassCallback* e = entries ? &entries[i] : nullptr;
    if (e && e->pre) e->pre(this, e->preArg);
    // Taken after the pre call, so whatever that call sets becomes the base states that
    // GetDefaultRenderStates hands out during this run.
    listBaseStates_ = GfxGetRenderStateCache();
    list->RunAll();
    if (e && e->post) e->post(this, e->postArg);
  }
  GfxApplyRenderStateBlock(&kept);
  listBaseStates_ = gDefaultRenderStates;
  // Clears the masks and the colour slot but keeps the capture set.
  SetPassFilter(PassFilter{0, 0, 0, GetPassFilter().captureSet});
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
}

void RenderSystem::RunRenderCallback(int index) {
  if (index < 0 || index > 1 || !callbacks_[index].fn) return;
  GfxApplyRenderStateBlock(&savedStates_);
  callbacks_[index].fn(callbacks_[index].data);
  GfxApplyRenderStateBlock(&gDefaultRenderStates);
  // The callback may set its own matrices, so the scene camera is applied again for whatever
  // follows.
  ApplySceneCamera();
}

void RenderSystem::RunPreRenderRing() {
  if (!preRenderRing_.HasCommands()) return;
  Matrix4 view, projection;
  GfxGetViewMatrix(&view);
  GfxGetProjectionMatrix(&projection);
  GfxApplyRenderStateBlock(&savedStates_);
  preRenderRing_.RunAll();
  GfxApplyRenderStateBlock(&gDefaultRenderStates);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
}

void RenderSystem::ClearScreen() {
  const SceneRecord& r = GetDrawnSceneRecord();
  ClearWithColor(r.clearColor[0], r.clearColor[1], r.clearColor[2]);
}

// Clears colour, depth and stencil together. The stencil value comes from the drawn record even
// when the caller picks the colour, as the reflection stages do.
void RenderSystem::ClearWithColor(float r, float g, float b) {
  GfxSetClearColor(r, g, b, 1.0f);
  GfxSetClearStencil(static_cast<uint32_t>(GetDrawnSceneRecord().clearStencil));
  GfxClear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
}

void RenderSystem::ApplySceneCamera() {
  const SceneRecord& r = GetDrawnSceneRecord();
  GfxSetViewMatrix(&r.view);
  GfxSetProjectionMatrix(&r.projection);
}

// Notes the request in the write copy, so the capture is made when that frame is drawn. An index
// out of range is ignored.
void RenderSystem::RequestCapture(int capture, int32_t key) {
  if (capture < 0 || capture >= SceneRecord::kCaptureCount) return;
  SceneRecord& r = GetSceneRecord();
  r.captureKeys[capture] = key;
  r.captureRequestFrames[capture] = r.frameNumber;
  // This number makes the end of the next frame wait until the requesting frame has been drawn.
  captureSyncRequest_.store(r.frameNumber);
}

// The same wait without a capture, for a caller that needs the current frame drawn before going
// on.
void RenderSystem::HoldNextFrameEnd() { captureSyncRequest_.store(GetSceneRecord().frameNumber); }

void RenderSystem::RequestCaptureInto(KW::CCaptureTexture* texture, int32_t key) {
  // Only the pointer is stored and the draw side uses it later, so the texture must live until
  // this frame has been drawn.
  GetSceneRecord().capture2Texture = texture;
  RequestCapture(2, key);
}

void RenderSystem::CustomCapture(int32_t key) {
  const SceneRecord& r = GetDrawnSceneRecord();
  ScreenTargets& t = GetScreenTargets();
  for (int i = 0; i < SceneRecord::kCaptureCount; ++i) {
    // Serves a request once, even if its frame is drawn again: after a request from frame 7 the
    // stored number is 7, and the redraw fails the test. A request frame of 0 means none was made.
    if (r.captureKeys[i] != key || r.captureRequestFrames[i] <= lastCaptureFrames_[i]) continue;
    if (i == 0) {
      t.customScreenCapture.Capture(0);
    } else if (i == 1) {
      // A half-size copy of the picture.
      t.screenColorCapture.Capture(0);
      // The half-size target may not exist; the full-size capture is made regardless.
      if (t.customHalfTarget.color) {
        RenderTarget::BeginRender(&t.customHalfTarget, false);
        RenderPostCopy(&t.screenColorCapture, false);
        RenderTarget::EndRender(&t.customHalfTarget);
      }
    } else if (r.capture2Texture) {
      r.capture2Texture->Capture(0);
    }
    // Marked as served even when there was no target to write to, so it is not tried again.
    lastCaptureFrames_[i] = r.captureRequestFrames[i];
  }
}

void RenderSystem::PresentFrame(bool paused) {
  const SceneRecord& record = GetDrawnSceneRecord();
  if (record.hasContent) {
    GfxBeginDeviceAccess();
    GfxSetFrameInterval(record.frameInterval);
    GfxPresent();
    GfxEndDeviceAccess();
  }
  // The target is rebuilt after the present, when this frame no longer draws into it, and is put
  // off while paused.
  if (IsCustomHalfTargetPending() && !paused) RecreateCustomHalfTarget();
  uint32_t frame;
  {
    std::lock_guard<std::mutex> g(*SlotLock());
    frame = gAcquiredFrame;
  }
  // Covers an acquired frame that RenderFrame did not draw; a capture wait on it would otherwise
  // go on. The number is only ever raised here.
  if (frame > drawnFrame_.load()) drawnFrame_.store(frame);
  RenderQueuesFrameDrawn(frame);
}

const char* RenderSystem::PostTextCommand(const char* text, int32_t value) {
  if (!text) return nullptr;
  size_t len = std::strlen(text);
  // Keeps len + 1, which includes the closing zero, within the 32-bit size that CopyData takes.
  if (len >= 0xFFFF0000u) return nullptr;
  // The text and the command that uses it go in as one batch. If either does not fit, the result
  // is null and the caller knows that nothing will be opened.
  preRenderRing_.BeginBatch();
  char* copy = reinterpret_cast<char*>(preRenderRing_.CopyData(text, static_cast<uint32_t>(len + 1)));
  if (copy) RingPostCallbackText(&preRenderRing_, &MovieText, nullptr, copy, value);
  return preRenderRing_.EndBatch() ? copy : nullptr;
}

bool RenderSystem::StartMovie(int32_t number) {
  // Set at once on the calling side, while gMoviePlaying follows when the draw side runs the
  // command. The number arrives in MovieStart as the loop mode.
  movieRequested_ = true;
  return RingPostCallbackInt(&preRenderRing_, &MovieStart, nullptr, number);
}

bool RenderSystem::StopMovie() {
  movieRequested_ = false;
  return RingPostCallback(&preRenderRing_, &MovieStop, nullptr);
}

// Returns the base states of the list being run, not the fixed defaults: inside RunCallbackList
// these include what the entry's pre call set.
RenderStateCache* RenderSystem::GetDefaultRenderStates() { return &listBaseStates_; }

bool RenderSystem::PauseMovie() { return RingPostCallback(&preRenderRing_, &MoviePause, nullptr); }
bool RenderSystem::ResumeMovie() { return RingPostCallback(&preRenderRing_, &MovieResume, nullptr); }

// This setter and those below change the write copy only, so the draw side sees the new value once
// the frame has been handed over.
void RenderSystem::SetViewMatrix(const Matrix4& view) { GetSceneRecord().SetView(view); }
void RenderSystem::SetProjectionMatrix(const Matrix4& projection) { GetSceneRecord().SetProjection(projection); }
void RenderSystem::SetFrameInterval(int interval) { GetSceneRecord().frameInterval = interval; }
void RenderSystem::SetClearStencil(int value) { GetSceneRecord().clearStencil = value; }
void RenderSystem::SetClearColor(float r, float g, float b) {
  SceneRecord& rec = GetSceneRecord();
  rec.clearColor[0] = r;
  rec.clearColor[1] = g;
  rec.clearColor[2] = b;
}
void RenderSystem::SetProjectionParams(double a, double b, double c) {
  SceneRecord& rec = GetSceneRecord();
  rec.projectionParams[0] = a;
  rec.projectionParams[1] = b;
  rec.projectionParams[2] = c;
}
void RenderSystem::SetScreenOffset(int x, int y, int scaleX, int scaleY) {
  SceneRecord& rec = GetSceneRecord();
  rec.screenOffset[0] = x;
  rec.screenOffset[1] = y;
  rec.screenScale[0] = scaleX;
  rec.screenScale[1] = scaleY;
}
void RenderSystem::SetPassFlags(int32_t flags) { GetSceneRecord().passFlags = flags; }
void RenderSystem::SetExtraDrawFlags(int32_t flags) { GetSceneRecord().extraDrawFlags = flags; }
void RenderSystem::SetRenderWorker(RenderWorker* worker) { GetSceneRecord().particleWorker = worker; }
void RenderSystem::SetSceneValid(int32_t valid) { GetSceneRecord().hasContent = static_cast<uint8_t>(valid); }
bool RenderSystem::IsSceneValid() { return GetSceneRecord().hasContent != 0; }
// Asks about the copy being drawn, which may still differ from what SetSceneValid last wrote.
bool RenderSystem::IsDrawnSceneValid() { return GetDrawnSceneRecord().hasContent != 0; }
void RenderSystem::GetViewMatrix(Matrix4* out) { *out = GetSceneRecord().view; }
void RenderSystem::GetProjectionMatrix(Matrix4* out) { *out = GetSceneRecord().projection; }
void RenderSystem::CopyCameraPosition(float out[3]) {
  const SceneRecord& rec = GetSceneRecord();
  for (int i = 0; i < 3; ++i) out[i] = rec.cameraPosition[i];
}

// Leaves queues, window and sizes alone and resets the counters, callbacks, movie flags and scene
// record.
void RenderSystem::ResetForTest() {
  callbacks_[0] = callbacks_[1] = Slot{};
  renderedFrames_ = 0;
  renderedFrames3D_ = 0;
  frameCount_.store(0);
  drawnFrame_.store(0);
  drawSideRunning_.store(false);
  stepLength_ = 0.0f;
  redrawn_ = false;
  InitSceneRecord();
  movieRequested_ = false;
  gMoviePlaying = false;
  for (uint32_t& f : lastCaptureFrames_) f = 0;
  captureSyncRequest_.store(0);
  captureSyncTarget_ = 0;
  gamePhase_ = nullptr;
}

void SubmitRenderFrame() {
  std::lock_guard<std::mutex> g(*SlotLock());
  // Read before the hand-over, which gives the work side another copy to write; afterwards the
  // index would name the wrong one.
  int finished = FrameHandOverWorkIndex();
  gCopyFrame[finished] = RenderSystem::Get().GetFrameCount();
  // A frame that the draw side has not fetched yet is replaced here, so slow drawing skips frames
  // and does not queue them.
  gReadyIndex = FrameHandOverSubmit();
  gNewReady = true;
  gEverSubmitted = true;
}

bool AcquireRenderFrame(int mode) {
  {
    std::lock_guard<std::mutex> g(*SlotLock());
    // With a media error set, the caller's mode no longer counts and the held copy is drawn again.
    if (gMediaErrorFlag.load() != 0) mode = 3;
    if (gNewReady) {
      FrameHandOverAcquire(gReadyIndex);
      gNewReady = false;
      gEverAcquired = true;
      gAcquiredFrame = gCopyFrame[gReadyIndex];
      return true;
    }
    // Mode 0 accepts new frames only. Any other mode also returns true for the copy already held,
    // and RenderFrame then recognises it by its number.
    if (mode != 0 && gEverAcquired) return true;
  }
  // Sleeps after the lock is released, so that SubmitRenderFrame can get in meanwhile.
  ThreadSleep(1);
  return false;
}

int GetWorkCopyIndex() { return FrameHandOverWorkIndex(); }
int GetDrawCopyIndex() { return FrameHandOverDrawIndex(); }

uint32_t GetAcquiredFrameNumber() {
  std::lock_guard<std::mutex> g(*SlotLock());
  return gAcquiredFrame;
}

void InitFrameSlots() {
  // Takes and releases the slot lock itself, so it must not be called with the lock held.
  ResetFrameHandOverForTest();
  gMediaErrorFlag.store(0);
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
// The hook tables take plain functions, so these forward to the single RenderSystem.
void RenderFrameHook() { RenderSystem::Get().RenderFrame(); }
void SetRenderCallbackHook(int index, void (*fn)(void*), void* data) {
  RenderSystem::Get().SetRenderCallback(index, fn, data);
}
uint32_t FrameCountHook() { return RenderSystem::Get().GetFrameCount(); }
uint32_t DrawnFrameHook() { return RenderSystem::Get().GetDrawnFrameCount(); }
void BeginUpdateHook(float dt) { RenderSystem::Get().BeginUpdateFrame(dt); }
void EndUpdateHook() { RenderSystem::Get().EndUpdateFrame(0); }

std::string gStartupTrace;
// Joins the step names in the order they ran, for example "feature renderers, system pack". A step
// is noted before its work starts, so one that fails is still listed.
void Trace(const char* step) {
  if (!gStartupTrace.empty()) gStartupTrace += ", ";
  gStartupTrace += step;
}
void FeatureRenderersStep() {
  Trace("feature renderers");
  InitFeatureRenderers();
}
void SysPackStep() {
  Trace("system pack");
  LoadSysPack();
}
void ScreenTexturesStep() {
  Trace("custom screen textures");
  InitCustomScreenTextures();
}
// The particle worker of the write copy (work side) or of the drawn copy.
RenderWorker* SceneWorker(const SceneRecord& record) {
  // A worker set in the scene record takes precedence; null means the shared one.
  return record.particleWorker ? record.particleWorker : GetRenderWorker();
}
// Runs on the work side and therefore asks the write copy, while the two hooks below run during
// drawing and ask the drawn copy.
void AdvanceParticlesHook(float dt) { SceneWorker(RenderSystem::Get().GetSceneRecord())->Advance(dt); }
void BeginParticleFrameHook(uint32_t frame) {
  SceneWorker(RenderSystem::Get().GetDrawnSceneRecord())->BeginFrame(frame);
}
void DrawParticlesHook(uint32_t frame) { SceneWorker(RenderSystem::Get().GetDrawnSceneRecord())->Draw(frame); }
void RenderWorkerStep(int entries) {
  Trace("render worker");
  RenderWorkerInit(entries);
}
}  // namespace

const std::string& GetRendererStartupTrace() { return gStartupTrace; }

namespace {
// The sky's animation clock runs on the current state of the write copy.
void AdvanceSkyHook(float dt) { SkyState::Advance(&RenderSystem::Get().GetSkyParams()->current, dt); }
}  // namespace

void InstallRenderHooks() {
  // The members are filled by position, so their order here must match the declaration of the
  // struct.
  GfxSetRendererHooks(GfxRendererHooks{FeatureRenderersStep, SysPackStep, ScreenTexturesStep, RenderWorkerStep,
                                       GfxResetTextureStage8Impl});
  TaskSetRenderHooks(TaskRenderHooks{RenderFrameHook, SetRenderCallbackHook});
  gfx::render::particles::InstallParticleEmitterOps();
  InstallLookAtSolverHooks();
  SetFrameRenderHooks(
      FrameRenderHooks{FrameCountHook, DrawnFrameHook, BeginUpdateHook, EndUpdateHook, SubmitRenderFrame});
  // Starts from the current table, so hooks set by others stay in place.
  RenderFrameFeatureHooks features = GetRenderFrameFeatureHooks();
  features.updateMovieFrame = UpdateRenderMovieFrame;
  features.advanceParticles = AdvanceParticlesHook;
  features.beginParticleFrame = BeginParticleFrameHook;
  features.advanceSky = AdvanceSkyHook;
  features.gatherLights = [] { SceneLights::Get().Gather(); };
  SetRenderFrameFeatureHooks(features);
  SetLightSetBindHook(&SceneLights::BindLightSet);
  // Also a read, change and write back. It is finished before the stage installers below add their
  // entries, so none of theirs is overwritten.
  gfx::render::passes::FeatureEntries entries = gfx::render::passes::GetFeatureEntries();
  entries.drawParticles = DrawParticlesHook;
  gfx::render::passes::SetFeatureEntries(entries);
  InstallSkyStages();
  InstallFeatureStages();
  InstallFogStages();
  InstallWaterStages();
  InstallReflectionStages();
  InstallScreenEffectStages();
}
