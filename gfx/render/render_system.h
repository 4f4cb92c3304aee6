// The frame renderer object as the engine core and the game threads see it:
// update frames on the work side, the three-copy frame hand-over between the
// work and draw threads, the scene record (per-frame scene state in a block
// of three copies), the frame body of the draw side with its render lists,
// callbacks and captures, present, and the display-change re-creation of
// the screen targets.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/queue/render_ring.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/scene_record.h"
#include "platform/window/window.h"

// Entries of the frame that belong to the renderer's later features: the
// particle worker of the scene record (advanced at the end of an update
// frame, started on the frame at the start of a drawn one), the sky state's
// advance, the scene lights' gathering and the movie picture's update (0
// when the movie has ended, stopped or failed). Unset entries do nothing;
// the features install theirs at start-up.
struct RenderFrameFeatureHooks {
  void (*advanceParticles)(float dt) = nullptr;
  void (*advanceSky)(float dt) = nullptr;
  void (*beginParticleFrame)(uint32_t frame) = nullptr;
  void (*gatherLights)() = nullptr;
  int (*updateMovieFrame)() = nullptr;
};
void SetRenderFrameFeatureHooks(const RenderFrameFeatureHooks& hooks);
const RenderFrameFeatureHooks& GetRenderFrameFeatureHooks();

class RenderSystem {
 public:
  using Callback = void (*)(void* data);
  static constexpr int kSizeCount = 9;

  // The one renderer of the process.
  static RenderSystem& Get();

  // Stores the window and the nine sizes, creates the graphics device on
  // the window, sets up the scene record (three copies when multithreaded,
  // one otherwise) and the render lists and refreshes the memory
  // statistics. Once.
  void Init(HWND window, int multithreaded, const uint32_t sizes[kSizeCount]);
  // The scene record block with its initial values in every copy (Init does
  // it; tests call it without a device).
  void InitSceneRecord();
  bool IsInitialised() const { return initialised_; }
  HWND GetWindow() const { return window_; }
  const uint32_t* GetSizes() const { return sizes_; }

  // Creates the render lists, the immediate ring and the pre-render ring
  // (Init does it; tests call it without a device). False when memory fails.
  bool InitCommandQueues();

  // Work side: counts the frame, stores the step length and opens the
  // render lists for writing.
  void BeginUpdateFrame(float dt);
  // Work side: closes the render lists, publishes the rings' write
  // positions, then waits with 1 ms sleeps until the draw side has drawn
  // every frame handed over before the one just built; the wait ends when
  // the draw side stops running.
  void EndUpdateFrame(int mode);
  void WaitForCaptureSync();
  uint32_t GetFrameCount() const { return frameCount_.load(); }
  // Update-frame number of the last frame the draw side finished.
  uint32_t GetDrawnFrameCount() const { return drawnFrame_.load(); }
  float GetStepLength() const { return stepLength_; }

  // Registers the callback that the frame renderer calls at place `index`
  // (1 = the end of the 3D pass, 0 = after the 2D list). Other indices are
  // refused.
  bool SetRenderCallback(int index, Callback fn, void* data);
  // Renders the acquired frame (draw thread): display change, the scene
  // record's camera and screen offset, the pre-render ring, list 0, the 3D
  // stage while pass bit 0 is set and the game phase is non-zero (else a
  // clear with the record's values), the 2D stage while pass bit 1 is set,
  // the frame-end captures. A record without content draws nothing.
  void RenderFrame();
  // Parts of the frame body.
  void DrawRenderList(int index);
  // A pass-callback entry: the list runs once between pre and post.
  struct PassCallback {
    void (*pre)(RenderSystem* rs, void* arg);
    void* preArg;
    void (*post)(RenderSystem* rs, void* arg);
    void* postArg;
  };
  // Runs list `index` once per entry (`count` times without calls when
  // `entries` is null) with the pass filter masks set.
  void RunCallbackList(int index, int captureSet, int count, const PassCallback* entries, uint32_t include,
                       uint32_t exclude, uint32_t colorSlot);
  void RunRenderCallback(int index);
  void RunPreRenderRing();

  // ---- the passes of "Render 3D" (passes/render_passes.cpp) ----
  // Shadow maps, reflections and the instance commands of lists 3 and 4
  // (a frame drawn again reuses them); the main pass; the post effects.
  void RenderShadowsAndReflections();
  void RenderMainPass();
  void RenderPostEffects();
  // Every 3D stage in its fixed order, each switched by a bit of `flags`;
  // the per-entry stages run once per pass-callback entry (`count` times
  // without calls when `entries` is null).
  void RenderFullPass(int captureSet, uint32_t flags, uint32_t groupMask, uint32_t required, uint32_t excluded,
                      uint32_t colorSlot, int32_t skyView, int32_t drawVariant, int count, const PassCallback* entries,
                      const PassCallback* skyEntries);
  // Once per entry, a model draw inside the bracket of the draw variant: 0
  // depth only, 1 the model state then the model-set shading, 2 the model
  // state; others nothing.
  void RenderModelSet(uint32_t meshPassMask, uint32_t groupMask, uint32_t drawValue, uint32_t required,
                      uint32_t excluded, uint32_t colorSlot, uint32_t layerKey, int32_t drawVariant, int count,
                      const PassCallback* entries);
  void RenderZPass(uint32_t flags, uint32_t groupMask, uint32_t required, uint32_t excluded, int count,
                   const PassCallback* entries);
  void RenderSkyPass(int32_t skyView, int count, const PassCallback* entries);
  void RenderWater();
  void RenderShadow(int captureSet, int count, const PassCallback* entries);
  void RenderFogSet(int captureSet, uint32_t flags);
  void RenderRefraction(int captureSet, uint32_t required, uint32_t excluded, int count, const PassCallback* entries);
  // The water views alone: the mirrored one when an enabled water has
  // reflection on, the one below the surface when one has refraction on.
  void RenderReflectWorldStep();
  void RenderUnderSurfaceStep();
  void RenderGlowEntries();
  // Model draws for feature renderers (no hooks).
  void DrawModels(uint32_t meshPassMask, uint32_t groupMask, uint32_t drawValue, uint32_t required, uint32_t excluded,
                  uint32_t colorSlot, uint32_t layerKey);
  void DrawModelInstance(uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask, uint32_t drawValue,
                         uint32_t required, uint32_t excluded, uint32_t colorSlot, uint32_t layerKey);
  // Instance commands of the callback lists: one command per matching
  // instance, appended to the drawn copy of `list` with the instance's
  // draw-order value as key; it runs `draw` with the stored values.
  using InstanceDrawFn = void (*)(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                                  uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                  uint32_t layerKey);
  void PostInstanceDraws(int list, InstanceDrawFn draw, uint32_t meshPassMask, uint32_t groupMask, uint32_t drawValue,
                         uint32_t required, uint32_t excluded, uint32_t colorSlot, uint32_t layerKey);
  static void DrawInstanceModelState(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                                     uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                     uint32_t layerKey);
  static void DrawInstanceShaded(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                                 uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                 uint32_t layerKey);
  static void DrawInstanceModelStateHooked(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask,
                                           uint32_t groupMask, uint32_t drawValue, uint32_t required, uint32_t excluded,
                                           uint32_t colorSlot, uint32_t layerKey);
  static void DrawInstanceShadedHooked(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                                       uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                       uint32_t layerKey);
  static void DrawInstanceDepthOnly(RenderSystem* rs, uintptr_t instance, uint32_t meshPassMask, uint32_t groupMask,
                                    uint32_t drawValue, uint32_t required, uint32_t excluded, uint32_t colorSlot,
                                    uint32_t layerKey);
  // Set only while the shadow maps are drawn.
  static bool IsShadowPass();
  // Clears target, depth and stencil with the drawn record's clear values
  // (alpha 1.0) / with the given colour and the record's stencil.
  void ClearScreen();
  void ClearWithColor(float r, float g, float b);
  // View and projection of the drawn record onto the device.
  void ApplySceneCamera();
  // True while the frame being drawn has the frame number of the one
  // drawn before.
  bool IsRedrawn() const { return redrawn_; }
  // The renderer's pre-render command ring (movie and text commands).
  RenderRing* GetPreRenderRing() { return &preRenderRing_; }

  // Movie control, posted into the pre-render ring for the draw side.
  // PostTextCommand copies the text into the ring; null when it is full.
  const char* PostTextCommand(const char* text, int32_t value);
  bool StartMovie(int32_t number);
  bool StopMovie();
  bool PauseMovie();
  bool ResumeMovie();
  bool IsMovieRequested() const { return movieRequested_; }

  // Capture requests of the frame being built: capture 0..2 at capture
  // point `key` (0 after the post effects, 1 at frame end). Each request is
  // served once, at the first drawn frame that carries it. Capture 2 copies
  // into the caller's texture.
  void RequestCapture(int capture, int32_t key);
  void RequestScreenCapture(int32_t key) { RequestCapture(0, key); }
  void RequestCaptureInto(KW::CCaptureTexture* texture, int32_t key);
  // Work side: the end of the next frame waits, as after a capture request,
  // until the draw side has drawn the frame being built now.
  void HoldNextFrameEnd();
  // Draw side: performs the captures whose key is `key`.
  void CustomCapture(int32_t key);
  uint32_t GetLastCaptureFrame(int capture) const { return lastCaptureFrames_[capture]; }
  // Sum of the step lengths of the update frames begun (seconds).
  double GetFrameTime() const { return SceneRecordRef().time; }
  // The render states as they were at the start of the frame being drawn,
  // and what commands restore: the default block, or during a callback list
  // the states in force when the list began.
  RenderStateCache* GetSavedRenderStates() { return &savedStates_; }
  RenderStateCache* GetDefaultRenderStates();
  uint32_t GetRenderedFrameCount() const { return renderedFrames_; }
  // Draw side after the scene: presents and marks the acquired frame drawn.
  void PresentFrame(bool paused);

  // The draw thread announces itself while it runs; the work side's wait
  // for it ends when it stops.
  void SetDrawSideRunning(bool running) { drawSideRunning_.store(running); }
  bool IsDrawSideRunning() const { return drawSideRunning_.load(); }

  // Scene record setters (write copy).
  void SetViewMatrix(const Matrix4& view);
  void SetProjectionMatrix(const Matrix4& projection);
  void SetFrameInterval(int interval);
  void SetClearStencil(int value);
  void SetClearColor(float r, float g, float b);
  void SetProjectionParams(double a, double b, double c);
  void SetScreenOffset(int x, int y, int scaleX, int scaleY);
  void SetPassFlags(int32_t flags);
  void SetExtraDrawFlags(int32_t flags);
  // The particle worker of the scene (null selects the main worker).
  void SetRenderWorker(RenderWorker* worker);
  void SetSceneValid(int32_t valid);
  bool IsSceneValid();
  bool IsDrawnSceneValid();
  void GetViewMatrix(Matrix4* out);
  void GetProjectionMatrix(Matrix4* out);
  void CopyCameraPosition(float out[3]);
  // The write copy of the scene record (work side) and the copy being drawn
  // (draw side; the write copy before the first acquire).
  SceneRecord& GetSceneRecord();
  SceneRecord& GetDrawnSceneRecord();
  uint32_t GetBlockFlags() const { return blockFlags_; }

  // Each feature's reset of its block in the write copy (start-up).
  void InitFeatureBlocks();
  // The blocks of the write copy of the scene record. The indexed ones
  // answer null for an index out of range.
  uint8_t* GetDrawEnvHeader() { return Blocks().drawEnvHeader; }
  uint8_t* GetFogEntryA() { return Blocks().fogEntryA; }
  uint8_t* GetFogEntryB(int i) { return Indexed(Blocks().fogEntryB, i); }
  uint8_t* GetFogEntryC() { return Blocks().fogEntryC; }
  uint8_t* GetFogEntryD() { return Blocks().fogEntryD; }
  uint8_t* GetFogEntryE() { return Blocks().fogEntryE; }
  uint8_t* GetFogEntryE2() { return Blocks().fogEntryE2; }
  uint8_t* GetFogEntryF() { return Blocks().fogEntryF; }
  uint8_t* GetPostEffectA(int i) { return Indexed(Blocks().postEffectA, i); }
  uint8_t* GetPostEffectB(int i) { return Indexed(Blocks().postEffectB, i); }
  uint8_t* GetPostEffectD() { return Blocks().postEffectD; }
  uint8_t* GetWaterFog() { return Blocks().waterFog; }
  uint8_t* GetWaterSurfaceA(int i) { return Indexed(Blocks().waterSurfaceA, i); }
  uint8_t* GetWaterSurfaceB(int i) { return Indexed(Blocks().waterSurfaceB, i); }
  uint8_t* GetWaterSurfaceC(int i) { return Indexed(Blocks().waterSurfaceC, i); }
  uint8_t* GetShadowParams() { return Blocks().shadowParams; }
  SkyEnvironment* GetSkyParams() { return &Blocks().skyParams; }
  uint8_t* GetEnvParams() { return Blocks().envParams; }
  uint8_t* GetDrawEnvExtra() { return Blocks().drawEnvExtra; }
  uint8_t* GetDrawEnvExtra2() { return Blocks().drawEnvExtra2; }
  uint8_t* GetSceneBlock() { return Blocks().sceneBlock; }

  // The game phase the 3D stage waits for; without a source it is 0.
  void SetGamePhaseSource(int32_t (*source)()) { gamePhase_ = source; }
  bool HasGamePhaseSource() const { return gamePhase_ != nullptr; }

  // Back to the state before Init (for tests).
  void ResetForTest();

 private:
  struct Slot {
    Callback fn = nullptr;
    void* data = nullptr;
  };
  FeatureBlocks& Blocks() { return GetSceneRecord().featureBlocks; }
  template <int N, size_t B>
  static uint8_t* Indexed(uint8_t (&blocks)[N][B], int i) {
    return i >= 0 && i < N ? blocks[i] : nullptr;
  }
  const SceneRecord& SceneRecordRef() const { return const_cast<RenderSystem*>(this)->GetSceneRecord(); }
  void HandleDisplayChange();
  void RenderScene3D();

  Slot callbacks_[2];
  uint32_t renderedFrames_ = 0;
  bool initialised_ = false;
  HWND window_ = nullptr;
  int multithreaded_ = 0;
  uint32_t blockFlags_ = 0;
  FrameTripleBuffer sceneBlock_;
  bool redrawn_ = false;
  uint32_t renderedFrames3D_ = 0;
  uint32_t lastCaptureFrames_[SceneRecord::kCaptureCount] = {};
  int32_t (*gamePhase_)() = nullptr;
  uint32_t sizes_[kSizeCount] = {};
  std::atomic<uint32_t> frameCount_{0};
  std::atomic<uint32_t> drawnFrame_{0};
  std::atomic<bool> drawSideRunning_{false};
  float stepLength_ = 0.0f;
  RenderRing preRenderRing_;
  std::atomic<bool> movieRequested_{false};      // set by the work thread, cleared by the draw thread
  std::atomic<uint32_t> captureSyncRequest_{0};  // frame of the latest capture request
  uint32_t captureSyncTarget_ = 0;               // frame the next frame end waits to see drawn
  RenderStateCache savedStates_ = GfxMakeDefaultRenderStates();
  RenderStateCache listBaseStates_ = GfxMakeDefaultRenderStates();
};

// The draw side's movie-playing flag: set by the start command, cleared by
// the stop command; pause and resume reach the movie player only while set.
bool IsRenderMoviePlaying();

// Work side, end of the update frame: marks the frame built as ready and
// moves the work side to a copy that is neither drawn nor the one just built.
void SubmitRenderFrame();
// Draw side: true for a newly submitted frame; with a non-zero mode (or
// while the file layer's media-error latch is set) also true when none is
// new but one was drawn before (drawn again). Otherwise it sleeps 1 ms and
// returns false.
bool AcquireRenderFrame(int mode);
// Start-up: write copy 0, nothing handed over or drawn, the media-error
// latch cleared.
void InitFrameSlots();
// Copy indices and frame numbers, for tests.
int GetWorkCopyIndex();
int GetDrawCopyIndex();
uint32_t GetAcquiredFrameNumber();
void ResetFrameHandOverForTest();

// Installs the renderer's entry points into the layers below it: the
// graphics start-up's (GfxSetRendererHooks), the scheduler's (queue 0
// renders the frame; queues 4 and 3 are the render callbacks) and the frame
// services' (frame counts, update frames, hand-over).
void InstallRenderHooks();
// The renderer's start-up steps in the order the device start-up ran them
// ("feature renderers, system pack, ..."), for the start-up report.
const std::string& GetRendererStartupTrace();
