// The frame renderer object as the engine core and the game threads see it:
// update frames on the work side, the three-copy frame hand-over between the
// work and draw threads, the render callbacks that run the 3D and 2D draw
// queues inside a frame, present, and the per-frame context values the draw
// environment sets.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/queue/render_ring.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture.h"
#include "platform/window/window.h"

// What the draw environment hands to the renderer for the frame.
struct RenderFrameContext {
  int32_t frameInterval = 1;
  int32_t clearStencil = 0;
  float clearColor[3] = {1.0f, 1.0f, 1.0f};
  int32_t screenOffset[2] = {0, 0};
  int32_t screenScale[2] = {100, 100};
  int32_t menuBackgroundMode = 0;
  double worldMapValues[3] = {0.0, 0.0, 0.0};
  uint8_t envSwitchA = 0;
  uint8_t envSwitchB = 0;
  uint8_t envSwitchC = 0;
  float envColorFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint8_t charaDrawA = 0;
  uint8_t charaDrawB = 0;
};

class RenderSystem {
 public:
  using Callback = void (*)(void* data);
  static constexpr int kSizeCount = 9;

  // The one renderer of the process.
  static RenderSystem& Get();

  // Stores the window and the nine sizes, creates the graphics device on
  // the window and refreshes the memory statistics. Once.
  void Init(HWND window, int mode, const uint32_t sizes[kSizeCount]);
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
  // (1 = the 3D pass, 0 = the 2D pass). Other indices are refused.
  bool SetRenderCallback(int index, Callback fn, void* data);
  // Renders the acquired frame: the pre-render ring, the immediate ring, the
  // 3D pass (callback 1), the render lists 0..5, then the 2D pass
  // (callback 0).
  void RenderFrame();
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

  // Scene record: a capture request at a capture point of the frame being
  // built into the caller's capture texture, stamped with the frame number.
  struct CaptureRequest {
    int32_t point = 0;
    KW::CCaptureTexture* texture = nullptr;
    uint32_t frame = 0;
  };
  void RequestCaptureInto(KW::CCaptureTexture* texture, int32_t point);
  const CaptureRequest& GetCaptureRequest() const { return capture_; }
  // Sum of the step lengths of the update frames begun (seconds).
  double GetFrameTime() const { return frameTime_; }
  void SetCameraPosition(const float position[3]);
  void GetCameraPosition(float out[3]) const;
  // The render states as they were at the start of the frame being drawn,
  // and the defaults re-applied between the parts of a frame.
  RenderStateCache* GetSavedRenderStates() { return &savedStates_; }
  RenderStateCache* GetDefaultRenderStates();
  uint32_t GetRenderedFrameCount() const { return renderedFrames_; }
  // Draw side after the scene: presents and marks the acquired frame drawn.
  void PresentFrame(bool paused);

  // The draw thread announces itself while it runs; the work side's wait
  // for it ends when it stops.
  void SetDrawSideRunning(bool running) { drawSideRunning_.store(running); }
  bool IsDrawSideRunning() const { return drawSideRunning_.load(); }

  // Frame values set by the draw environment.
  void SetFrameInterval(int interval);
  void SetClearStencil(int value);
  void SetClearColor(float r, float g, float b);
  void SetScreenOffset(int x, int y, int scaleX, int scaleY);
  RenderFrameContext& GetFrameContext() { return context_; }

  // Back to the state before Init (for tests).
  void ResetForTest();

 private:
  struct Slot {
    Callback fn = nullptr;
    void* data = nullptr;
  };
  Slot callbacks_[2];
  uint32_t renderedFrames_ = 0;
  bool initialised_ = false;
  HWND window_ = nullptr;
  int mode_ = 0;
  uint32_t sizes_[kSizeCount] = {};
  std::atomic<uint32_t> frameCount_{0};
  std::atomic<uint32_t> drawnFrame_{0};
  std::atomic<bool> drawSideRunning_{false};
  float stepLength_ = 0.0f;
  RenderFrameContext context_;
  RenderRing preRenderRing_;
  bool movieRequested_ = false;
  CaptureRequest capture_;
  std::atomic<uint32_t> captureSyncRequest_{0};  // frame of the latest capture request
  uint32_t captureSyncTarget_ = 0;               // frame the next frame end waits to see drawn
  double frameTime_ = 0.0;
  float cameraPosition_[3] = {0.0f, 0.0f, 0.0f};
  RenderStateCache savedStates_ = GfxMakeDefaultRenderStates();
};

// The renderer's movie player as the pre-render commands reach it. Movie
// playback comes with the movie work; until then the player keeps what it
// was asked, and the draw side's playing mark.
struct RenderMoviePlayer {
  int32_t number = -1;
  bool playing = false;  // draw-side playing mark
  bool paused = false;
  int32_t starts = 0;
  int32_t stops = 0;
  char lastText[128] = {};
  int32_t lastTextValue = 0;
};
RenderMoviePlayer& GetRenderMoviePlayer();

// Work side, end of the update frame: marks the frame built as ready and
// moves the work side to a copy that is neither drawn nor the one just built.
void SubmitRenderFrame();
// Draw side: true for a newly submitted frame; with a non-zero mode also
// true when none is new but one was drawn before (drawn again). Before any
// frame was submitted it sleeps 1 ms and returns false.
bool AcquireRenderFrame(int mode);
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
