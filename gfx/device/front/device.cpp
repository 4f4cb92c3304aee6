/*
 * Runs the game's front end over a Direct3D 9-style device, with its state gathered in gFront.
 * GfxInit creates the device, the main targets, the shader pack and the optional hooks' resources,
 * in that order. A frame is drawn into the main colour and depth targets; GfxPresent then resolves
 * the colour into a texture, draws that as a centred quad on the back buffer, and puts the former
 * targets, states and programs back. Two stack-like scratch buffers supply short-lived vertex
 * memory. Most calls check for a device and do nothing without one.
 */
#include "gfx/device/front/device.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/thread.h"
#include "engine/timer.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "platform/d3d11/standin.h"
#include "platform/win32/heap.h"
#include "platform/win32/thread.h"
#include "platform/window/window_style.h"

// Holds the built-in defaults until GfxInit replaces them with the state cache as start-up left
// it.
RenderStateCache gDefaultRenderStates = GfxMakeDefaultRenderStates();

namespace {

// Render states beyond the ones the device layer names.
constexpr uint32_t kRsPointSizeMin = 155;
constexpr uint32_t kRsPointSpriteEnable = 156;
constexpr uint32_t kRsMultisampleAntialias = 161;
constexpr uint32_t kRsPointSizeMax = 166;
constexpr uint32_t kD3DCreateDebug = 2;  // passed on as the Direct3D 11 debug-layer flag

constexpr int32_t kProgramPresent = 54000;
constexpr int32_t kProgramDebug = 30300;
constexpr uint32_t kFormatPositionColor = 0x50;  // stride 16
constexpr uint32_t kFormatPositionUv = 0x11;     // stride 20

struct LockPair {
  Mutex device;
  Mutex resource;
  LockPair() {
    MutexInit(&device);
    MutexInit(&resource);
  }
};
// A function-local static is constructed once, on first use, and other threads wait for that. The
// locks therefore work even before GfxCreateDevice runs.
LockPair& Locks() {
  static LockPair locks;
  return locks;
}

struct FrontEnd {
  bool initialised = false;
  bool graphicsDebug = false;
  GfxRendererHooks hooks{};
  IDirect3D9Wrapper* factory = nullptr;
  IDirect3DDevice9Wrapper* device = nullptr;
  HWND window = nullptr;
  IDirect3DSurface9* colourTarget = nullptr;
  IDirect3DTexture9* mainTexture = nullptr;
  IDirect3DSurface9* depthSurface = nullptr;
  IDirect3DVolumeTexture9* colorLookup = nullptr;
  KW::CTextureSystem colorLookupTexture;  // the volume as the texture system binds it
  std::atomic<uint32_t> deviceOwner{0};
  int32_t sceneDepth = 0;
  std::atomic<uint32_t> presentCount{0};
  // For each scratch buffer: bytes in use now, the peak since the last latch, and the peak latched
  // before that. GfxPresent latches the first buffer and GfxLatchScratchHighWater the second.
  uint8_t* scratch = nullptr;
  size_t scratchUsed = 0, scratchHigh = 0, scratchHighLast = 0;
  uint8_t* scratch2 = nullptr;
  size_t scratch2Used = 0, scratch2High = 0, scratch2HighLast = 0;
  // Bytes the device allocations took, as the machine's available memory
  // fell around them; a mark where it rose adds nothing, and the sum stops
  // at its largest value rather than wrapping.
  int64_t graphicsMemory = 0;
  // There is a single mark, so GfxMemoryMarkBegin and GfxMemoryMarkEnd pairs cannot nest: an inner
  // begin overwrites the outer mark.
  uint64_t memoryMark = 0;
  int32_t screenOffset[2] = {0, 0};
  int32_t screenScale[2] = {100, 100};
  bool texelOffset = false;
  char debugText[1024] = {};
  bool debugTextShown = false;
  uint64_t vblankOrigin = 0;
  uint64_t lastShown = 0;  // vertical blank at which the last present is shown
};
FrontEnd gFront;

// Gives 128 for 1 and for 128, and 256 for 129. A size near the top of size_t wraps to a small
// value, which BumpAlloc checks for.
constexpr size_t RoundUp128(size_t n) { return (n + 127) & ~size_t(127); }

uint64_t AvailablePhysicalMemory() { return platform::win32::GetMemoryStatus().availPhys; }

// Adds what the available memory fell by since `before`.
void AddGraphicsMemory(uint64_t before) {
  // The figure covers the whole machine, so memory taken by other processes in the meantime counts
  // too.
  const uint64_t now = AvailablePhysicalMemory();
  const uint64_t consumed = before > now ? before - now : 0;
  const uint64_t room = uint64_t(INT64_MAX) - uint64_t(gFront.graphicsMemory);
  gFront.graphicsMemory += int64_t(consumed < room ? consumed : room);
}

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing.
template <class T>
void SafeRelease(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Selects a program of the shader pack by id; a program the pack does not
// hold (no pack loaded) selects the fallback pair.
void SelectProgram(int32_t id) {
  uint32_t index = FindShaderProgram(id);
  if (index == 0xFFFFFFFFu) {
    SetShaderPair(0, 0);
    return;
  }
  SetShaderProgram(index);
}

// The headless swap chain returns at once. A synchronised present is paced
// here as a swap chain with two frames in its queue paces it: each present is
// shown at the first vertical blank (every 1/60 s from device creation) after
// both now and the blank of the present before it, and the call waits only
// while two frames are already queued ahead of the screen. A frame handed
// over between two blanks is thus shown at the next one, instead of waiting
// for a redraw of the previous frame to reach the screen first.
constexpr uint64_t kQueuedPresents = 2;

// Say a period is 100 ticks, with origin and lastShown at 0. Presents at 10 and 20 are due at
// blanks 100 and 200 and return at once. One at 30 is due at 300, which is 270 away and more than
// two periods, so it waits until 100. From then on a fast caller advances one present per blank.
void WaitVerticalBlank() {
  uint64_t freq = TimerGetFrequencyTicks();
  uint64_t period = freq / 60;
  if (period == 0) return;
  uint64_t now = TimerGetTicks();
  uint64_t firstBlank = ((now - gFront.vblankOrigin) / period + 1) * period + gFront.vblankOrigin;
  // After a long pause firstBlank is the larger, so missed blanks are not caught up.
  uint64_t shown = std::max(firstBlank, gFront.lastShown + period);
  // Recorded before the early return, because a present that does not wait still takes up its
  // blank.
  gFront.lastShown = shown;
  if (shown - now <= kQueuedPresents * period) return;
  // Cannot fall before now, since the test above leaves only cases more than two periods ahead.
  uint64_t until = shown - kQueuedPresents * period;
  uint64_t ms = (until - now) * 1000 / freq;
  if (ms > 0) ThreadSleep(static_cast<uint32_t>(ms));
  while (TimerGetTicks() < until) ThreadSleep(0);
}

// Used for the back buffer and for both main surfaces, so that they all agree. An antialiasing
// value other than 1 means none.
void MultisampleSettings(D3DMULTISAMPLE_TYPE* type, DWORD* quality) {
  bool on = GetDisplaySettings().antialiasing == 1;
  *type = on ? 4 : 0;
  *quality = on ? 4 : 0;
}

// Color target, resolve texture and depth surface at the render size.
void CreateMainTargets() {
  IDirect3DDevice9Wrapper* d = gFront.device;
  UINT w = static_cast<UINT>(GetRenderWidth());
  UINT h = static_cast<UINT>(GetRenderHeight());
  D3DMULTISAMPLE_TYPE ms;
  DWORD quality;
  // Colour and depth must share a sample count to be bound together. The main texture is
  // single-sampled, as the present program reads it like any texture; that is why GfxPresent needs
  // a resolve.
  MultisampleSettings(&ms, &quality);
  d->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, ms, quality, FALSE, &gFront.colourTarget, nullptr);
  d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &gFront.mainTexture, nullptr);
  d->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, ms, quality, FALSE, &gFront.depthSurface, nullptr);
}

void BindMainTargets() {
  IDirect3DDevice9Wrapper* d = gFront.device;
  if (!d) return;
  d->SetRenderTarget(0, gFront.colourTarget);
  d->SetDepthStencilSurface(gFront.depthSurface);
}

struct DebugVertex {
  float x, y, z;
  uint32_t color;
};
// The debug format has a stride of 16, and the sphere's 96 bytes per cell are six of these
// vertices.
static_assert(sizeof(DebugVertex) == 16);

}  // namespace

// ---- start-up ------------------------------------------------------------------

IDirect3DDevice9Wrapper* GfxGetDevice() { return gFront.device; }
// Read when GfxCreateDevice makes the device; a later change has no effect on that device.
void GfxSetGraphicsDebug(bool on) { gFront.graphicsDebug = on; }
bool GfxGetGraphicsDebug() { return gFront.graphicsDebug; }
// Copies the hooks. Those used at start-up must be set before GfxInit, which skips any that are
// null.
void GfxSetRendererHooks(const GfxRendererHooks& hooks) { gFront.hooks = hooks; }
const GfxRendererHooks& GfxGetRendererHooks() { return gFront.hooks; }

void GfxInit(HWND window) {
  if (gFront.initialised) return;
  InitRenderers(window);
  if (gFront.hooks.loadSysPack) gFront.hooks.loadSysPack();
  if (gFront.hooks.initCustomScreenTextures) gFront.hooks.initCustomScreenTextures();
  if (gFront.hooks.renderWorkerInit) gFront.hooks.renderWorkerInit(6000);
  // Taken after the hooks have run, so states they changed become part of the defaults.
  gDefaultRenderStates = GfxGetRenderStateCache();
  gFront.initialised = true;
}

void InitRenderers(HWND window) {
  GfxInitDevice(window);
  InitShaderPack();
  if (gFront.hooks.initFeatureRenderers) gFront.hooks.initFeatureRenderers();
  InitPerfTimers();
  InitPostAntialiasShaders();
}

void GfxInitDevice(HWND window) {
  GfxCreateDevice(window);
  GfxResetTransformState();
  RenderStateCache defaults = GfxMakeDefaultRenderStates();
  GfxApplyRenderStateBlock(&defaults);
}

// On failure the device stays null and the factory is released, so a later call tries again from
// the beginning. Steps 5 to 10 all need the device, and step 6 must follow the settings that give
// the targets their size.
void GfxCreateDevice(HWND window) {
  if (gFront.device) return;  // one device per process
  // 1. Locks, memory mark.
  Locks();
  gFront.graphicsMemory = 0;
  uint64_t memoryBefore = AvailablePhysicalMemory();
  gFront.window = window;

  // 2. The factory; adapter 0's mode and capabilities (not used further).
  gFront.factory = new IDirect3D9Wrapper;
  D3DDISPLAYMODE mode{};
  gFront.factory->GetAdapterDisplayMode(0, &mode);

  // 3. Present parameters from the display settings.
  const DisplaySettings& ds = GetDisplaySettings();
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = static_cast<UINT>(ds.resX);
  pp.BackBufferHeight = static_cast<UINT>(ds.resY);
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  MultisampleSettings(&pp.MultiSampleType, &pp.MultiSampleQuality);
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = window;
  // The device is created windowed in every mode; GfxApplyWindowMode in step 5 switches to full
  // screen when the settings ask for it.
  pp.Windowed = TRUE;
  // The depth surface comes from CreateMainTargets, at the render size instead of the back
  // buffer's.
  pp.EnableAutoDepthStencil = FALSE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.Flags = 0;
  pp.FullScreen_RefreshRateInHz = 0;
  pp.PresentationInterval = 1;

  // 4. The device.
  IDirect3DDevice9* created = nullptr;
  DWORD behaviour = gFront.graphicsDebug ? kD3DCreateDebug : 0;
  // A success code with a null device counts as a failure too.
  if (FAILED(gFront.factory->CreateDevice(0, D3DDEVTYPE_HAL, window, behaviour, &pp, &created)) || !created) {
    // Nothing draws without a device; the front end's calls do nothing.
    SafeRelease(gFront.factory);
    return;
  }
  gFront.device = static_cast<IDirect3DDevice9Wrapper*>(created);
  IDirect3DDevice9Wrapper* d = gFront.device;
  // The headless Direct3D 11 keeps a record of every draw unless told not
  // to; over a session of the game that record would grow without end.
  platform::d3d11::SetDrawRecording(d->GetImmediateContext(), false);

  // 5. Window mode and vertical sync.
  GfxApplyWindowMode();
  GfxApplyVsync();

  // 6. Main targets.
  CreateMainTargets();
  BindMainTargets();

  // 7. Render states outside the cache.
  d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1);
  d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsMultisampleAntialias), 1);
  // Direct3D 9 takes float-valued states as the bits of the float, hence the hexadecimal value
  // here and for the point size below.
  d->SetRenderState(D3DRS_DEPTHBIAS, 0x33800000u);
  d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsPointSpriteEnable), 1);
  d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsPointSizeMin), 0);
  d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsPointSizeMax), 0x43800000u);

  // 8. Samplers 8 and up (the device keeps 8-15 and the vertex samplers).
  for (uint32_t s = 8; s <= 260; ++s) {
    // The range runs to 260 because Direct3D 9 numbers its vertex texture samplers 257 to 260.
    GfxApplySamplerAddress(s, 1, 1, 1);
    GfxApplySamplerFilter(s, 2, 2, 2);
    d->SetSamplerState(s, D3DSAMP_BORDERCOLOR, 0);
  }

  // 9. Viewport and scissor.
  GfxResetViewport();
  GfxResetScissor();

  // 10. Lights.
  const Vec3 down{0.0f, -1.0f, 0.0f};
  GfxSetLightDirection(0, &down);
  GfxSetPointLightsEnabled(false);
  GfxClearLights();

  // 11. Scratch buffers, memory, screen offset, present count.
  gFront.scratch2 = new (std::align_val_t{128}) uint8_t[kGfxScratch2Bytes];
  gFront.scratch = new (std::align_val_t{128}) uint8_t[kGfxScratchBytes];
  gFront.scratchUsed = gFront.scratch2Used = 0;
  // Closes the measurement opened in step 1. It takes in the targets and scratch buffers but not
  // the look-up volume, which is made afterwards.
  AddGraphicsMemory(memoryBefore);
  gFront.screenOffset[0] = gFront.screenOffset[1] = 0;
  gFront.screenScale[0] = gFront.screenScale[1] = 100;
  gFront.texelOffset = false;
  gFront.presentCount.store(1);
  gFront.vblankOrigin = TimerGetTicks();
  // Makes the first present due no earlier than one period after creation.
  gFront.lastShown = gFront.vblankOrigin;

  // 12. The color look-up volume for the texture system.
  uint32_t w = 0, h = 0, depth = 0;
  MakeColourLookupVolume(&gFront.colorLookup, &w, &h, &depth);
  gFront.colorLookupTexture.Init(gFront.colorLookup, w, h);

  // 13. Statistics.
  gFront.scratchHigh = gFront.scratchHighLast = 0;
  gFront.scratch2High = gFront.scratch2HighLast = 0;
}

// ---- frame -------------------------------------------------------------------------

void GfxBeginTiling() {
  // No tiles are set up: the call goes straight on to GfxEndTiling, which binds the main targets
  // and resets viewport and scissor.
  GfxBeginEvent(0, L"Begin Tiling");
  GfxEndTiling();
}

void GfxEndTiling() {
  BindMainTargets();
  GfxResetViewport();
  GfxResetScissor();
}

void GfxBeginScene() {
  GfxBeginEvent(0, L"Begin Scene");
  if (gFront.device) gFront.device->BeginScene();
  // Counted outside the device check, as in GfxEndScene, so the depth stays balanced without a
  // device.
  ++gFront.sceneDepth;
}

void GfxEndScene() {
  --gFront.sceneDepth;
  if (gFront.device) gFront.device->EndScene();
  GfxBeginEvent(0, L"End Scene");
}

int32_t GfxGetSceneDepth() { return gFront.sceneDepth; }

// Returns the peak use of the first scratch buffer since the previous present. Without a device it
// waits for the blank and returns 0, and the present is not counted.
uint32_t GfxPresent() {
  IDirect3DDevice9Wrapper* d = gFront.device;
  if (!d) {
    // Nothing to show; the draw loop still keeps the display's rhythm.
    WaitVerticalBlank();
    return 0;
  }
  // 1.
  GfxBeginEvent(0, L"Present");
  // A copy, not a reference: the setters below change the live cache.
  RenderStateCache saved = GfxGetRenderStateCache();
  // 2. The back buffer as target, no depth.
  IDirect3DSurface9* backBuffer = nullptr;
  d->GetBackBuffer(0, 0, 0, &backBuffer);
  d->SetRenderTarget(0, backBuffer);
  // The depth surface has the render size, which can differ from the back buffer's, and the copy
  // needs no depth.
  d->SetDepthStencilSurface(nullptr);
  // GetBackBuffer hands over a reference, as in Direct3D 9; it is dropped once the surface is
  // bound.
  SafeRelease(backBuffer);
  // 3. Resolve the main target into the main texture.
  int32_t vs = GetShaderState().currentVS;
  int32_t ps = GetShaderState().currentPS;
  // Replaces the current programs, which is why their ids were read first; step 11 puts them back.
  SelectProgram(kProgramPresent);
  if (gFront.mainTexture && gFront.colourTarget) {
    IDirect3DSurface9* level0 = nullptr;
    gFront.mainTexture->GetSurfaceLevel(0, &level0);
    if (level0) d->StretchRect(gFront.colourTarget, nullptr, level0, nullptr, D3DTEXF_NONE);
    SafeRelease(level0);
  }
  // 4. States of the copy.
  d->SetTexture(0, gFront.mainTexture);
  // Mode 4 is border addressing in Direct3D 9, so a sample past the picture's edge cannot wrap
  // round to the opposite side.
  GfxSetSamplerAddress(0, 4, 4, 4);
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  GfxSetPixelShaderConstantF(128, white, 1);
  GfxSetCullMode(1);
  // Blending, alpha test and depth go off so that no state left by the frame can drop or mix
  // pixels of the copy.
  GfxSetAlphaBlendEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  // 5. The picture centred in the display.
  const DisplaySettings& ds = GetDisplaySettings();
  int32_t rw = GetRenderWidth();
  int32_t rh = GetRenderHeight();
  // Half of the unused space goes on each side: a 1024 x 576 picture on a 1024 x 768 display gets
  // left 0 and top 96.
  int32_t left = (ds.resX - rw) / 2;
  int32_t top = (ds.resY - rh) / 2;
  GfxSetViewport(static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(rw),
                 static_cast<uint32_t>(rh), 0.0f, 1.0f);
  RECT picture{left, top, left + rw, top + rh};
  GfxSetScissorRect(&picture);
  // 6-7.
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  GfxRenderScreen(0.0f);
  // 8. Back to the main targets.
  GfxSetViewport(0, 0, static_cast<uint32_t>(rw), static_cast<uint32_t>(rh), 0.0f, 1.0f);
  RECT full{0, 0, rw, rh};
  GfxSetScissorRect(&full);
  // The next present resolves into this texture, so it must not stay bound as a shader input.
  d->SetTexture(0, nullptr);
  BindMainTargets();
  // 9-10.
  GfxApplyRenderStateBlock(&saved);
  d->Present(nullptr, nullptr, nullptr, nullptr);
  // Paced only when the device has a present interval, which GfxApplyVsync sets from the vsync
  // setting.
  if (d->presentInterval) WaitVerticalBlank();
  // 11.
  SetShaderPair(vs, ps);
  ApplyShaderConstants();
  // 12.
  gFront.presentCount.fetch_add(1);
  size_t high = gFront.scratchHigh;
  gFront.scratchHighLast = high;
  // Starts a new peak for the next frame. Only the peak is cleared; blocks still in use stay
  // allocated.
  gFront.scratchHigh = 0;
  return static_cast<uint32_t>(high);
}

uint32_t GfxGetPresentCount() { return gFront.presentCount.load(); }

// Rebuilds what depends on the display settings: the back buffer at display size and the main
// targets at render size. CreateMainTargets does not bind them; the next BindMainTargets does,
// through GfxEndTiling or GfxPresent.
void GfxResetDevice() {
  IDirect3DDevice9Wrapper* d = gFront.device;
  if (!d) return;
  const DisplaySettings& ds = GetDisplaySettings();
  SafeRelease(gFront.colourTarget);
  SafeRelease(gFront.depthSurface);
  d->ResizeBuffers(static_cast<UINT>(ds.resX), static_cast<UINT>(ds.resY), ds.antialiasing == 1);
  SafeRelease(gFront.mainTexture);
  CreateMainTargets();
  GfxSetViewport(0, 0, static_cast<uint32_t>(GetRenderWidth()), static_cast<uint32_t>(GetRenderHeight()), 0.0f, 1.0f);
}

// Modes 0 and 2 restyle and resize the window here; mode 1 leaves the window to SetDisplayMode.
// The changed flag is cleared last, to mark the new settings as applied.
void GfxApplyWindowMode() {
  const DisplaySettings& ds = GetDisplaySettings();
  if (ds.windowMode == 0 || ds.windowMode == 2) {
    uint32_t style =
        ds.windowMode == 2
            ? platform::window::WS_POPUP
            : (platform::window::WS_CAPTION | platform::window::WS_SYSMENU | platform::window::WS_MINIMIZEBOX);
    platform::window::SetWindowLongW(gFront.window, platform::window::GWL_STYLE, static_cast<int32_t>(style));
    platform::window::SetWindowPos(gFront.window, nullptr, 0, 0, ds.resX, ds.resY, platform::window::SWP_SHOWWINDOW);
  }
  if (gFront.device)
    gFront.device->SetDisplayMode(ds.windowMode == 1, static_cast<UINT>(ds.resX), static_cast<UINT>(ds.resY));
  SetDisplayModeChanged(false);
}

void GfxApplyVsync() {
  if (gFront.device) gFront.device->SetPresentInterval(GetDisplaySettings().vsync == 1);
}

// Colour, depth and stencil values come from the state cache, so a caller sets them there first;
// flags only choose which buffers are cleared.
void GfxClear(uint32_t flags) {
  if (!gFront.device) return;
  const RenderStateCache& c = GfxGetRenderStateCache();
  uint32_t color = GfxColorFromFloat4(c.clearColor[0], c.clearColor[1], c.clearColor[2], c.clearColor[3]);
  gFront.device->Clear(0, nullptr, flags, color, c.clearDepth, c.clearStencil);
}

// ---- locks -------------------------------------------------------------------------

uint32_t GfxLockDevice() {
  MutexLock(&Locks().device);
  uint32_t id = platform::win32::CurrentThreadId();
  // Written under the lock, so it names the holder. GfxUnlockDevice leaves it in place, so
  // afterwards it names the last holder.
  gFront.deviceOwner.store(id);
  return id;
}

void GfxUnlockDevice() { MutexUnlock(&Locks().device); }
void GfxReleaseDriver() {
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) platform::d3d11::ReleaseGpu(device->GetD3D11Device());
}
uint32_t GfxGetDeviceOwner() { return gFront.deviceOwner.load(); }
void GfxEnterResourceLock() { MutexLock(&Locks().resource); }
void GfxLeaveResourceLock() { MutexUnlock(&Locks().resource); }
void GfxBeginDeviceAccess() {}
void GfxEndDeviceAccess() {}

void GfxMemoryMarkBegin() { gFront.memoryMark = AvailablePhysicalMemory(); }

void GfxMemoryMarkEnd() { AddGraphicsMemory(gFront.memoryMark); }

int64_t GfxGetGraphicsMemory() { return gFront.graphicsMemory; }

// ---- drawing from user memory -----------------------------------------------------------

uint32_t GfxPrimitiveCount(uint32_t type, uint32_t n) {
  // Leftover vertices are ignored: 7 make 2 triangles as a list and 5 as a strip. The comparisons
  // keep n - 1 and n - 2 from wrapping for tiny counts. An unknown type gives 0, which the callers
  // treat as nothing to draw.
  switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return n / 2;
    case D3DPT_LINESTRIP: return n >= 1 ? n - 1 : 0;
    case D3DPT_TRIANGLELIST: return n / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n >= 2 ? n - 2 : 0;
    default: return 0;
  }
}

void GfxDrawPrimitiveUP(const void* vertices, uint32_t type, uint32_t vertexCount, uint32_t stride) {
  GfxBeginEvent(0, L"RenderVerticesUP");
  uint32_t primitives = GfxPrimitiveCount(type, vertexCount);
  if (gFront.device && vertices && primitives)
    gFront.device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), primitives, vertices, stride);
}

void GfxDrawIndexedPrimitiveUP(const void* vertices, const uint16_t* indices, uint32_t vertexCount, uint32_t type,
                               uint32_t indexCount, uint32_t stride) {
  if (indexCount == 0 || !indices || !vertices || !gFront.device) return;
  // Caps long draws instead of refusing them. A triangle list still ends on a whole triangle, as
  // 65535 is 3 * 21845.
  if (indexCount > 65535) indexCount = 65535;
  uint32_t primitives = GfxPrimitiveCount(type, indexCount);
  if (!primitives) return;
  gFront.device->DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), 0, vertexCount, primitives, indices,
                                        D3DFMT_INDEX16, vertices, stride);
}

void GfxSetTexture(int stage, KW::CTextureBase* texture) {
  if (texture) {
    texture->Bind(stage);
  } else if (gFront.device) {
    gFront.device->SetTexture(static_cast<DWORD>(stage), nullptr);
  }
}

void GfxResetStreams() {
  IDirect3DDevice9Wrapper* d = gFront.device;
  if (!d) return;
  d->SetStreamSource(0, nullptr, 0, 0);
  d->SetStreamSource(1, nullptr, 0, 0);
  d->SetIndices(nullptr);
  for (DWORD stage = 0; stage < 8; ++stage) d->SetTexture(stage, nullptr);
}

void GfxSetMipLodBias(float bias) {
  if (!gFront.device) return;
  uint32_t bits;
  // The sampler state wants the float's bits: 1.0f goes out as 0x3F800000, where a cast would send
  // 1.
  std::memcpy(&bits, &bias, sizeof bits);
  for (DWORD s = 0; s < 16; ++s) gFront.device->SetSamplerState(s, D3DSAMP_MIPMAPLODBIAS, bits);
}

// Draws a quad over the unit square with the program and texture the caller has selected. A z
// above 1 draws nothing.
void GfxRenderScreen(float z) {
  if (z > 1.0f || !gFront.device) return;
  GfxPushScreenTransform();
  // Four vertices of five floats take 80 bytes, which BumpAlloc would round up to 128 in any case.
  float* v = static_cast<float*>(GfxFrameAlloc(128));
  if (v) {
    SetVertexFormat(kFormatPositionUv);
    ApplyShaderConstants();
    float du = 0.0f, dv = 0.0f;
    if (gFront.texelOffset) {
      D3DVIEWPORT9 vp{};
      gFront.device->GetViewport(&vp);
      // Turns a shift in texels into texture coordinates: 3 texels in a viewport 1920 wide is 3 /
      // 1920 = 0.0015625. A zero size leaves the shift at 0.
      if (vp.Width) du = static_cast<float>(gFront.screenOffset[0]) / static_cast<float>(vp.Width);
      if (vp.Height) dv = static_cast<float>(gFront.screenOffset[1]) / static_cast<float>(vp.Height);
    }
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      float* p = v + i * 5;
      p[0] = corners[i][0];
      p[1] = corners[i][1];
      p[2] = z;
      p[3] = corners[i][0] + du;
      p[4] = corners[i][1] + dv;
    }
    GfxBeginEvent(0, L"RenderScreen");
    gFront.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 20);
    GfxFrameFree(128);
  }
  // Reached also when the allocation fails, so each push has its pop.
  GfxPopScreenTransform();
}

// Computes no size of its own: it passes the viewport the device holds now through GfxSetViewport.
void GfxResetViewport() {
  if (!gFront.device) return;
  D3DVIEWPORT9 vp{};
  gFront.device->GetViewport(&vp);
  GfxSetViewport(vp.X, vp.Y, vp.Width, vp.Height, vp.MinZ, vp.MaxZ);
}

void GfxResetScissor() {
  if (!gFront.device) return;
  D3DVIEWPORT9 vp{};
  gFront.device->GetViewport(&vp);
  // A viewport has a corner and a size, a scissor two corners: 0, 96 with 1024 x 576 becomes 0,
  // 96, 1024, 672.
  RECT r{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
         static_cast<LONG>(vp.Y + vp.Height)};
  GfxSetScissorRect(&r);
}

void GfxSetScreenOffset(int32_t x, int32_t y, int32_t scaleX, int32_t scaleY) {
  gFront.screenOffset[0] = x;
  gFront.screenOffset[1] = y;
  // Zero and negative scales are raised to 1.
  gFront.screenScale[0] = scaleX < 2 ? 1 : scaleX;
  gFront.screenScale[1] = scaleY < 2 ? 1 : scaleY;
}

bool GfxGetTexelOffsetFlag() { return gFront.texelOffset; }

// ---- scratch memory -----------------------------------------------------------------------

namespace {

// Hands out memory from the top of a stack. A request of 200 bytes moves the top by 256; one of 0
// returns the current top without moving it. On failure it returns null and changes nothing, so
// callers must test the result.
void* BumpAlloc(uint8_t* base, size_t capacity, size_t* used, size_t* high, size_t n) {
  if (!base) return nullptr;
  size_t rounded = RoundUp128(n);
  // The first test catches a size that wrapped in rounding. The second subtracts instead of
  // adding, which cannot overflow because *used never exceeds the capacity.
  if (rounded < n || rounded > capacity - *used) return nullptr;
  void* p = base + *used;
  *used += rounded;
  if (*used > *high) *high = *used;
  return p;
}

// Takes a size, not a pointer, and lowers the top. Blocks must therefore be freed in reverse order
// with the size they were allocated with. Freeing more than is in use empties the buffer.
void BumpFree(size_t* used, size_t n) {
  size_t rounded = RoundUp128(n);
  *used = rounded > *used ? 0 : *used - rounded;
}

}  // namespace

void* GfxFrameAlloc(size_t n) {
  return BumpAlloc(gFront.scratch, kGfxScratchBytes, &gFront.scratchUsed, &gFront.scratchHigh, n);
}
void GfxFrameFree(size_t n) { BumpFree(&gFront.scratchUsed, n); }
void* GfxFrameAlloc2(size_t n) {
  return BumpAlloc(gFront.scratch2, kGfxScratch2Bytes, &gFront.scratch2Used, &gFront.scratch2High, n);
}
void GfxFrameFree2(size_t n) { BumpFree(&gFront.scratch2Used, n); }

// The second buffer's counterpart to the latch in GfxPresent; it too leaves current allocations
// alone.
void GfxLatchScratchHighWater() {
  gFront.scratch2HighLast = gFront.scratch2High;
  gFront.scratch2High = 0;
}

size_t GfxGetScratchUsed() { return gFront.scratchUsed; }
size_t GfxGetScratch2High() { return gFront.scratch2High; }
size_t GfxGetScratch2HighLast() { return gFront.scratch2HighLast; }
size_t GfxGetScratchHighLast() { return gFront.scratchHighLast; }

// ---- debug drawing ----------------------------------------------------------------------

void GfxDrawDebugPrimitive(const void* vertices, uint32_t type, uint32_t primitiveCount) {
  GfxBeginEvent(0, L"RenderDebugPrimitive");
  // Counts primitives, unlike GfxDrawPrimitiveUP, which counts vertices. The vertices must be laid
  // out as DebugVertex. The debug program stays selected afterwards.
  if (!gFront.device || !vertices || !primitiveCount) return;
  SelectProgram(kProgramDebug);
  SetVertexFormat(kFormatPositionColor);
  ApplyShaderConstants();
  gFront.device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), primitiveCount, vertices, sizeof(DebugVertex));
}

void GfxDrawDebugSphere(float cx, float cy, float cz, float radius, float r, float g, float b, float a, int slices,
                        int stacks) {
  if (!gFront.device || slices <= 0 || stacks <= 0) return;
  uint32_t color = GfxColorFromFloat4(r, g, b, a);
  size_t cells = static_cast<size_t>(slices) * static_cast<size_t>(stacks);
  // Each cell is two triangles, so 6 * 16 = 96 bytes. With 16 slices and 8 stacks that is 128
  // cells and 12,288 bytes. Testing the cell count first keeps the multiplication below within
  // range.
  if (cells > kGfxScratchBytes / 96) return;  // more than the scratch holds
  size_t bytes = cells * 96;
  auto* v = static_cast<DebugVertex*>(GfxFrameAlloc(bytes));
  if (!v) return;
  const float pi = 3.14159265358979f;
  // alpha runs down from the +y pole and beta turns round the y axis; alpha 0 gives (cx, cy +
  // radius, cz) whatever beta is.
  auto corner = [&](float alpha, float beta) {
    return DebugVertex{cx + radius * std::cos(beta) * std::sin(alpha), cy + radius * std::cos(alpha),
                       cz + radius * std::sin(beta) * std::sin(alpha), color};
  };
  DebugVertex* out = v;
  for (int i = 0; i < stacks; ++i) {
    // The first and last stacks touch the poles, where two corners of a cell coincide and one of
    // its two triangles has no area.
    float a0 = i * pi / stacks, a1 = (i + 1) * pi / stacks;
    for (int k = 0; k < slices; ++k) {
      float b0 = 2 * pi * k / slices, b1 = 2 * pi * (k + 1) / slices;
      *out++ = corner(a0, b0);
      *out++ = corner(a0, b1);
      *out++ = corner(a1, b1);
      *out++ = corner(a0, b0);
      *out++ = corner(a1, b1);
      *out++ = corner(a1, b0);
    }
  }
  SelectProgram(kProgramDebug);
  SetVertexFormat(kFormatPositionColor);
  ApplyShaderConstants();
  gFront.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(cells * 2), v, sizeof(DebugVertex));
  // Must pass the size given to GfxFrameAlloc, and only after the draw has read the vertices.
  GfxFrameFree(bytes);
}

void GfxDrawDebugBox(float x0, float y0, float z0, float x1, float y1, float z1, float r, float g, float b, float a) {
  if (!gFront.device) return;
  uint32_t color = GfxColorFromFloat4(r, g, b, a);
  DebugVertex v[8];
  // The bits of i choose the corner: 4 for x, 2 for y, 1 for z. Corner 5 is therefore (x1, y0,
  // z1).
  for (int i = 0; i < 8; ++i) v[i] = {i & 4 ? x1 : x0, i & 2 ? y1 : y0, i & 1 ? z1 : z0, color};
  // Six indices per face, two triangles each. The first six use corners 0 to 3, where bit 4 is
  // clear, and so form the x0 face.
  static const uint16_t kIndices[36] = {0, 1, 3, 0, 3, 2, 0, 4, 5, 0, 5, 1, 1, 5, 7, 1, 7, 3,
                                        3, 7, 6, 3, 6, 2, 2, 6, 4, 2, 4, 0, 4, 6, 7, 4, 7, 5};
  SelectProgram(kProgramDebug);
  SetVertexFormat(kFormatPositionColor);
  ApplyShaderConstants();
  gFront.device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 8, 12, kIndices, D3DFMT_INDEX16, v, sizeof(DebugVertex));
}

// ---- colors and text ----------------------------------------------------------------------

uint32_t GfxColorFromFloat4(float r, float g, float b, float a) {
  const float rgba[4] = {r, g, b, a};
  return GfxColorFromFloats(rgba);
}

void GfxColorToFloat4(float* r, float* g, float* b, float* a, uint32_t color) {
  float c[4];
  SplitColor(color, c);
  // Any output pointer may be null when that channel is not wanted.
  if (r) *r = c[0];
  if (g) *g = c[1];
  if (b) *b = c[2];
  if (a) *a = c[3];
}

void GfxDebugPrintf(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  // Replaces the previous text; anything past 1023 characters is cut off and the result is still
  // terminated.
  std::vsnprintf(gFront.debugText, sizeof gFront.debugText, format, args);
  va_end(args);
  gFront.debugTextShown = true;
}

const char* GfxGetDebugText() { return gFront.debugText; }

// These getters add no reference. GfxResetDevice releases the targets and the main texture, so a
// pointer must not be kept across it.
IDirect3DSurface9* GfxGetColorTarget() { return gFront.colourTarget; }
IDirect3DTexture9* GfxGetMainTexture() { return gFront.mainTexture; }
IDirect3DSurface9* GfxGetDepthSurface() { return gFront.depthSurface; }
IDirect3DVolumeTexture9* GfxGetColorLookupVolume() { return gFront.colorLookup; }
KW::CTextureSystem* GfxGetColorLookupTexture() { return &gFront.colorLookupTexture; }
