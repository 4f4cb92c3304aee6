// The graphics device front end as far as start-up, the frame loop and the
// window procedure use it: the one device object, the device and resource
// locks held by the draw thread, scene brackets, present and the colour
// packing. Drawing itself comes with the device layer; until then the
// device draws nothing and its present keeps the 60 Hz vertical-blank
// rhythm of a synchronised swap chain.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/window/window.h"

// The device object. The window procedure (main thread) posts full-screen
// requests that the next present applies once.
class IDirect3DDevice9Wrapper {
 public:
  // Marks a request pending (the word becomes 0), stores the state and
  // returns the former word.
  uint32_t SetFullscreenRequest(int state);
  // Withdraws any pending request (sets bit 0 of the word).
  void CancelFullscreenRequest();
  // Present's side: true (with the state) when a request was pending; the
  // word is idle again afterwards.
  bool TakeFullscreenRequest(int* state);
  bool IsFullscreen() const { return fullscreen_; }
  void SetFullscreenState(bool on) { fullscreen_ = on; }

 private:
  std::atomic<uint32_t> requestWord_{1};
  std::atomic<int> requestedState_{0};
  bool fullscreen_ = false;
};

// The device, or null before GfxInit.
IDirect3DDevice9Wrapper* GfxGetDevice();

// The "graphicsdebug" command-line switch of the device layer.
void GfxSetGraphicsDebug(bool on);
bool GfxGetGraphicsDebug();

// Start-up, once (later calls return at once): Steam initialisation and the
// device on the window.
void GfxInit(plat::HWND window);
void GfxInitDevice(plat::HWND window);
void GfxCreateDevice(plat::HWND window);

// The device lock; returns the caller's thread id.
uint32_t GfxLockDevice();
void GfxUnlockDevice();
uint32_t GfxGetDeviceOwner();
void GfxEnterResourceLock();
void GfxLeaveResourceLock();
// Markers around device-resource access; they do nothing.
void GfxBeginDeviceAccess();
void GfxEndDeviceAccess();

void GfxBeginScene();
void GfxEndScene();
int32_t GfxGetSceneDepth();
// Presents (waiting for the next 1/60 s vertical blank), applies a pending
// full-screen request and counts the present; returns the scratch high-water
// mark of the frame (0 here).
uint32_t GfxPresent();
// Starts at 1 once the device exists.
uint32_t GfxGetPresentCount();

// Texture stage binding; null unbinds.
void GfxSetTexture(int stage, const void* texture);

// A << 24 | R << 16 | G << 8 | B; each channel 0 below 0.0, 255 above 1.0,
// else trunc(value * 255).
uint32_t GfxColorFromFloat4(float r, float g, float b, float a);
