// The frame renderer object as the engine core sees it: the render callbacks
// that run the 3D and 2D draw queues inside a frame.
#pragma once
#include <cstdint>

class RenderSystem {
 public:
  using Callback = void (*)(void* data);

  // The one renderer of the process.
  static RenderSystem& Get();

  // Registers the callback that the frame renderer calls at place `index`
  // (1 = the 3D pass, 0 = the 2D pass). Other indices are refused.
  bool SetRenderCallback(int index, Callback fn, void* data);
  // Renders the acquired frame: the 3D pass (callback 1), then the 2D pass
  // (callback 0).
  void RenderFrame();

  uint32_t GetRenderedFrameCount() const { return renderedFrames_; }

 private:
  struct Slot {
    Callback fn = nullptr;
    void* data = nullptr;
  };
  Slot callbacks_[2];
  uint32_t renderedFrames_ = 0;
};

// Installs the renderer's entry points into the engine's task scheduler
// (queue 0 renders the frame; queues 4 and 3 are the render callbacks).
void InstallRenderHooks();
