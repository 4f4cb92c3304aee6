/*
 * Holds one device object and the global state around it: two locks, the scene depth, the present
 * count and the time origin of a simulated 60 Hz display. Start-up runs from GfxInit through
 * GfxInitDevice to GfxCreateDevice. After that, each GfxPresent applies a posted full-screen
 * request, waits for the next blank and counts itself. Requests travel through two atomics in the
 * device object, so the posting thread and the presenting thread share no lock.
 */
#include "gfx/device/device.h"

#include <cmath>

#include "engine/thread.h"
#include "engine/timer.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/thread.h"

namespace {

bool gInitialised = false;
bool gGraphicsDebug = false;
IDirect3DDevice9Wrapper* gDevice = nullptr;
plat::HWND gWindow = nullptr;
Mutex gDeviceLock;
Mutex gResourceLock;
std::atomic<uint32_t> gDeviceOwner{0};
std::atomic<int32_t> gSceneDepth{0};
std::atomic<uint32_t> gPresentCount{0};
uint64_t gVblankOrigin = 0;

// Sleeps until the next 1/60 s boundary counted from device creation.
void WaitVerticalBlank() {
  uint64_t freq = TimerGetFrequencyTicks();
  uint64_t period = freq / 60;
  if (period == 0) return;
  uint64_t now = TimerGetTicks();
  // Rounds up to the next whole period after the origin. With 10,000,000 ticks per second a period
  // is 166,666; at 400,000 ticks past the origin two periods are complete, so the target is the
  // third, at 499,998. A time exactly on a boundary waits a whole period.
  uint64_t next = ((now - gVblankOrigin) / period + 1) * period + gVblankOrigin;
  // Truncated to whole milliseconds, so the sleep asks for no more than the time left; the loop
  // below yields away the remainder.
  uint64_t ms = (next - now) * 1000 / freq;
  if (ms > 0) ThreadSleep(static_cast<uint32_t>(ms));
  while (TimerGetTicks() < next) ThreadSleep(0);
}

}  // namespace

uint32_t IDirect3DDevice9Wrapper::SetFullscreenRequest(int state) {
  uint32_t old = requestWord_.exchange(0);
  requestedState_.store(state);
  return old;
}

void IDirect3DDevice9Wrapper::CancelFullscreenRequest() { requestWord_.fetch_or(1); }

// fetch_or reads and idles the word in one step, so of two callers only one gets the request. When
// it returns false, *state is left as it was.
bool IDirect3DDevice9Wrapper::TakeFullscreenRequest(int* state) {
  if (requestWord_.fetch_or(1) & 1) return false;
  if (state) *state = requestedState_.load();
  return true;
}

IDirect3DDevice9Wrapper* GfxGetDevice() { return gDevice; }

void GfxSetGraphicsDebug(bool on) { gGraphicsDebug = on; }
bool GfxGetGraphicsDebug() { return gGraphicsDebug; }

void GfxInit(plat::HWND window) {
  if (gInitialised) return;
  SteamAPI_Init();
  GfxInitDevice(window);
  gInitialised = true;
}

void GfxInitDevice(plat::HWND window) { GfxCreateDevice(window); }

void GfxCreateDevice(plat::HWND window) {
  if (!gDeviceLock.initialised) MutexInit(&gDeviceLock);
  if (!gResourceLock.initialised) MutexInit(&gResourceLock);
  gWindow = window;
  // A repeated call keeps the existing device but restarts the present count and the blank origin.
  if (!gDevice) gDevice = new IDirect3DDevice9Wrapper;
  gPresentCount.store(1);
  gVblankOrigin = TimerGetTicks();
}

uint32_t GfxLockDevice() {
  if (!gDeviceLock.initialised) MutexInit(&gDeviceLock);
  MutexLock(&gDeviceLock);
  uint32_t id = plat::CurrentThreadId();
  // Stored while the lock is held. Unlocking does not clear it, so GfxGetDeviceOwner names the
  // last thread that locked.
  gDeviceOwner.store(id);
  return id;
}

void GfxUnlockDevice() { MutexUnlock(&gDeviceLock); }
uint32_t GfxGetDeviceOwner() { return gDeviceOwner.load(); }

void GfxEnterResourceLock() {
  if (!gResourceLock.initialised) MutexInit(&gResourceLock);
  MutexLock(&gResourceLock);
}
void GfxLeaveResourceLock() { MutexUnlock(&gResourceLock); }

void GfxBeginDeviceAccess() {}
void GfxEndDeviceAccess() {}

void GfxBeginScene() { gSceneDepth.fetch_add(1); }
void GfxEndScene() { gSceneDepth.fetch_sub(1); }
int32_t GfxGetSceneDepth() { return gSceneDepth.load(); }

uint32_t GfxPresent() {
  if (gDevice) {
    int state = 0;
    if (gDevice->TakeFullscreenRequest(&state)) gDevice->SetFullscreenState(state != 0);
  }
  WaitVerticalBlank();
  gPresentCount.fetch_add(1);
  return 0;
}

uint32_t GfxGetPresentCount() { return gPresentCount.load(); }

void GfxSetTexture(int, const void*) {}

uint32_t GfxColorFromFloat4(float r, float g, float b, float a) {
  auto channel = [](float v) -> uint32_t {
    // The negated test sends NaN to 0 as well; converting NaN to an integer would be undefined.
    if (!(v >= 0.0f)) return 0;  // also NaN
    if (v > 1.0f) return 255;
    return static_cast<uint32_t>(v * 255.0f);
  };
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}
