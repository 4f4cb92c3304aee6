// The graphics device front end: the layer every renderer, menu, HUD and
// model drawer calls instead of the device. It owns the one device (the
// Direct3D 9-style device over Direct3D 11), the game's main color target,
// its resolve texture and depth buffer, the device lock the draw thread holds
// for its whole life, two scratch buffers for geometry drawn from user
// memory, and the present step that scales the 16:9 picture into the window.
// All state is process-wide; there is exactly one device.
#pragma once
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/device/d3d9on11/device.h"
#include "gfx/device/front/render_state.h"
#include "platform/window/window.h"

namespace KW {
class CTextureBase;
class CTextureSystem;
}  // namespace KW

// The device, or null before GfxCreateDevice.
IDirect3DDevice9Wrapper* GfxGetDevice();

// The "graphicsdebug" command-line switch: the device is created with the
// Direct3D 11 debug layer.
void GfxSetGraphicsDebug(bool on);
bool GfxGetGraphicsDebug();

// ---- start-up -----------------------------------------------------------------

// The renderer's parts of start-up that live above this layer; the renderer
// installs them before GfxInit. Null entries do nothing.
struct GfxRendererHooks {
  void (*initFeatureRenderers)();  // inside InitRenderers, after the shader pack
  void (*loadSysPack)();
  void (*initCustomScreenTextures)();
  void (*renderWorkerInit)(int entries);
  void (*resetTextureStage8)();  // unbinds stage 8 and the renderer's record of it
};
const GfxRendererHooks& GfxGetRendererHooks();
void GfxSetRendererHooks(const GfxRendererHooks& hooks);

// Graphics start-up, once (later calls return at once): the renderers
// (InitRenderers), the system pack, the screen textures, the render worker,
// then the render-state cache is copied into gDefaultRenderStates.
void GfxInit(HWND window);
// GfxInitDevice, InitShaderPack, the feature renderers, InitPerfTimers and
// InitPostAntialiasShaders, in this order.
void InitRenderers(HWND window);
// Creates the device, then sets the transform state to identity and the
// render-state cache to its defaults and applies them.
void GfxInitDevice(HWND window);
// Creates the device, the main targets, the scratch buffers and the color
// look-up volume from the display settings.
void GfxCreateDevice(HWND window);

// The block the renderer re-applies after each render list, render callback
// and the pre-render ring.
extern RenderStateCache gDefaultRenderStates;

// ---- frame --------------------------------------------------------------------

// Bind the main color target and depth surface and reset viewport and
// scissor to the device's viewport.
void GfxBeginTiling();
void GfxEndTiling();
void GfxBeginScene();
void GfxEndScene();
int32_t GfxGetSceneDepth();
// Resolves the main target and draws it letterboxed into the back buffer,
// presents, counts the present; returns the scratch high-water mark of the
// frame.
uint32_t GfxPresent();
// Starts at 1 when the device is created; +1 per present.
uint32_t GfxGetPresentCount();
// Rebuilds the main targets after a display-mode change.
void GfxResetDevice();
// Applies the window mode of the display settings to the window and the
// device's full-screen state; clears the display-mode-changed flag.
void GfxApplyWindowMode();
void GfxApplyVsync();
// Clears the whole target (D3DCLEAR flags) with the cached clear values.
void GfxClear(uint32_t flags);

// ---- locks ----------------------------------------------------------------------

// Enters the device lock; returns the caller's thread id.
uint32_t GfxLockDevice();
void GfxUnlockDevice();
uint32_t GfxGetDeviceOwner();
// The end of the process, on the main thread holding the device lock after
// the draw thread ended: the device's GPU work is finished and its graphics
// driver closed (its threads joined); the device object stays, drawing
// nothing.
void GfxReleaseDriver();
void GfxEnterResourceLock();
void GfxLeaveResourceLock();
// Markers around device-resource access; they do nothing.
void GfxBeginDeviceAccess();
void GfxEndDeviceAccess();
// Measure the physical memory device allocations consume between them.
void GfxMemoryMarkBegin();
void GfxMemoryMarkEnd();
// Bytes; never negative, and it saturates rather than wraps.
int64_t GfxGetGraphicsMemory();

// ---- drawing from user memory ------------------------------------------------------

// Primitive count for a vertex (or index) count: point list n, line list
// n / 2, line strip n - 1, triangle list n / 3, strip and fan n - 2 (0 when
// there are too few).
uint32_t GfxPrimitiveCount(uint32_t primitiveType, uint32_t count);
void GfxDrawPrimitiveUP(const void* vertices, uint32_t primitiveType, uint32_t vertexCount, uint32_t stride);
// Nothing for no indices; the index count is capped at 65535.
void GfxDrawIndexedPrimitiveUP(const void* vertices, const uint16_t* indices, uint32_t vertexCount,
                               uint32_t primitiveType, uint32_t indexCount, uint32_t stride);
// A texture object binds itself; null unbinds the stage.
void GfxSetTexture(int stage, KW::CTextureBase* texture);
void GfxResetStreams();
void GfxSetMipLodBias(float bias);
// Draws the selected shader program over the whole viewport as a textured
// quad; nothing for z above 1.
void GfxRenderScreen(float z);
void GfxResetViewport();
void GfxResetScissor();
void GfxSetScreenOffset(int32_t x, int32_t y, int32_t scaleX, int32_t scaleY);
bool GfxGetTexelOffsetFlag();

// ---- scratch memory (bump allocation, released in reverse order) -------------------

constexpr size_t kGfxScratchBytes = 1u << 20;
constexpr size_t kGfxScratch2Bytes = 256u << 10;
// Null when the request does not fit in what is left.
void* GfxFrameAlloc(size_t n);
void GfxFrameFree(size_t n);
void* GfxFrameAlloc2(size_t n);
void GfxFrameFree2(size_t n);
void GfxLatchScratchHighWater();
size_t GfxGetScratchUsed();
size_t GfxGetScratch2High();
size_t GfxGetScratch2HighLast();
size_t GfxGetScratchHighLast();

// ---- debug drawing (solid color, position + color vertices) ----------------------

void GfxDrawDebugPrimitive(const void* vertices, uint32_t primitiveType, uint32_t primitiveCount);
void GfxDrawDebugSphere(float cx, float cy, float cz, float radius, float r, float g, float b, float a, int slices,
                        int stacks);
void GfxDrawDebugBox(float x0, float y0, float z0, float x1, float y1, float z1, float r, float g, float b, float a);

// ---- colors and text ----------------------------------------------------------------

// A << 24 | R << 16 | G << 8 | B; each channel 0 below 0.0 (and for a
// NaN), 255 above 1.0, else trunc(value * 255).
uint32_t GfxColorFromFloat4(float r, float g, float b, float a);
// The same from r, g, b, a in a row, inline for loops over many colours.
inline uint32_t GfxColorFromFloats(const float* rgba) {
#if defined(__SSE2__)
  __m128 v = _mm_loadu_ps(rgba);
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));  // max gives its 0 for a NaN
  __m128i i = _mm_cvttps_epi32(_mm_mul_ps(v, _mm_set1_ps(255.0f)));
  i = _mm_shuffle_epi32(i, _MM_SHUFFLE(3, 0, 1, 2));  // b, g, r, a: the packed word's bytes in memory order
  i = _mm_packs_epi32(i, i);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
#else
  auto channel = [](float v) -> uint32_t {
    if (!(v >= 0.0f)) return 0;
    if (v > 1.0f) return 255;
    return static_cast<uint32_t>(v * 255.0f);
  };
  return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
#endif
}
void GfxColorToFloat4(float* r, float* g, float* b, float* a, uint32_t color);
void GfxDebugPrintf(const char* format, ...);
const char* GfxGetDebugText();

// ---- the main targets (for the renderer and tests) ----------------------------------

IDirect3DSurface9* GfxGetColorTarget();
IDirect3DTexture9* GfxGetMainTexture();
IDirect3DSurface9* GfxGetDepthSurface();
// The 24 x 5 x 5 color look-up volume made at device creation.
IDirect3DVolumeTexture9* GfxGetColorLookupVolume();
// The texture system the volume was handed to (24 wide, 5 high): binding it
// binds the volume.
KW::CTextureSystem* GfxGetColorLookupTexture();
