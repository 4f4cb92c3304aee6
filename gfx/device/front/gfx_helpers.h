// Small services of the device layer that renderers, model drawing and the
// layout code share: the stencil-bit state, the CPU timers of the update and
// draw sides, the screen-space antialiasing pass, the color look-up volume,
// thin vertex and index buffer objects for model meshes, and the helpers that
// place anchored 2D elements in the 1280 x 720 layout space.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/device/d3d9on11/d3d9.h"

namespace KW {
class CTextureBase;
}

// ---- stencil bits ------------------------------------------------------------------

struct StencilBitState {
  uint32_t testFunc;   // D3DCMP value
  uint32_t testMask;   // bits the test compares
  uint32_t testBits;   // the values those bits must have
  uint32_t writeMask;  // bits written
  uint32_t writeBits;  // the values written
};
const StencilBitState& GfxGetStencilBits();

// Test function EQUAL, every mask cleared, applied.
void GfxResetStencilBits();
// Mode 0 releases the bits, 1 tests them for 1, 2 tests them for 0, 3 writes
// 1s, 4 writes 0s; other modes change nothing. Then applied.
void GfxSetStencilBits(uint32_t bits, int mode);
void GfxSetStencilWriteBits(uint32_t bits, uint32_t values);
void GfxSetStencilTestBits(uint32_t bits, uint32_t values);
void GfxSetStencilBitsFunc(uint32_t compareFunction);
// Turns the state into stencil enable, function, reference, mask, ops and
// write mask through the render-state cache.
void GfxApplyStencilBits();

// ---- CPU timers --------------------------------------------------------------------

struct PerfTimer {
  int64_t total;
  int64_t start;
  float seconds;  // latched
  int32_t count;
  int32_t latchedCount;
};
constexpr int kPerfTimerCount = 6;
constexpr int kRenderPerfTimerCount = 9;
extern const char* const kPerfTimerNames[kPerfTimerCount];
extern const char* const kRenderPerfTimerNames[kRenderPerfTimerCount];

void InitPerfTimers();
void ResetPerfTimers();
void ResetRenderPerfTimers();
void LatchPerfTimers();
void LatchRenderPerfTimers();
// Indices outside the sets are ignored (End returns 0).
void PerfTimerBegin(int index);
int64_t PerfTimerEnd(int index);
void RenderPerfTimerBegin(int index);
int64_t RenderPerfTimerEnd(int index);
const PerfTimer* GetPerfTimer(int index);
const PerfTimer* GetRenderPerfTimer(int index);

// ---- screen-space antialiasing ----------------------------------------------------------

void InitPostAntialiasShaders();
int32_t GetPostAntialiasVertexShader();
int32_t GetPostAntialiasPixelShaderBase();
// The pass over the screen capture (a picture of width x height), for
// antialiasing 2 and up unless suppressed; it covers the whole viewport.
void RenderPostAntialias(KW::CTextureBase* capture, uint32_t width, uint32_t height);

// ---- color look-up volume -------------------------------------------------------------

// 24 hues x 5 saturations x 5 values of HSV, opaque. Null (and sizes 0)
// when the device cannot make it.
void MakeColourLookupVolume(IDirect3DVolumeTexture9** texture, uint32_t* width, uint32_t* height, uint32_t* depth);
// The texel color of hue step k, saturation step j, value step i.
uint32_t ColorLookupTexel(int k, int j, int i);

// ---- buffers for model meshes ----------------------------------------------------------

class GfxVertexBuffer {
 public:
  GfxVertexBuffer() = default;
  ~GfxVertexBuffer();
  GfxVertexBuffer(const GfxVertexBuffer&) = delete;
  GfxVertexBuffer& operator=(const GfxVertexBuffer&) = delete;

  // A dynamic buffer of count x stride bytes. False when the device cannot
  // make it.
  bool Create(uint32_t stride, uint32_t count, uint32_t format);
  bool CreateWithData(const void* data, uint32_t stride, uint32_t count, uint32_t format);
  // The whole buffer, discarding its contents; null on failure.
  void* Lock();
  void Unlock();
  void BindStream0();
  void BindStream1();
  void Release();

  IDirect3DVertexBuffer9* buffer = nullptr;
  uint32_t stride = 0;
  uint32_t count = 0;
  uint32_t format = 0;
};

class GfxIndexBuffer {
 public:
  GfxIndexBuffer() = default;
  ~GfxIndexBuffer();
  GfxIndexBuffer(const GfxIndexBuffer&) = delete;
  GfxIndexBuffer& operator=(const GfxIndexBuffer&) = delete;

  bool CreateWithData(const uint16_t* indices, uint32_t primitiveType, uint32_t count);
  // Binds the buffer and draws its indices from the base vertex.
  void Draw(int32_t baseVertex);
  void Release();

  IDirect3DIndexBuffer9* buffer = nullptr;
  uint32_t primitiveType = 0;
  uint32_t count = 0;
};

// Unbinds texture stage 8 (the renderer's record of it included).
void GfxResetTextureStage8();

// ---- pending entries of model drawing ---------------------------------------------------

struct PendingEntryHolder {
  static constexpr int kSlots = 30;
  bool discard;
  int32_t count;
  void* entries[kSlots];
  void* pending;
};
// Moves the pending entry into the list, waiting 1 ms at a time while the
// list is full; in discard mode drops it.
void FlushPendingEntry(PendingEntryHolder* holder);

// ---- screen layout (1280 x 720) ---------------------------------------------------------

// Shifts a centred box into the safe rectangle 64..1216 x 36..684 on each
// axis where it fits.
void ClampRectToScreen(Vec2* centre, float width, float height);
// out := the point of grid cell `anchor` (column anchor / 3, row anchor % 3)
// that `kind` names: 0 centre, 1 bottom centre, 2 top centre, 3 bottom left,
// 4 bottom right, 5 top left, 6 top right. Anchors above 8 and kinds above 6
// leave out untouched.
void SetAnchorFactors(Vec3* out, int anchor, int kind);
// Moves the point (the `kind` point of a width x height box) inside the
// title-safe area (or the screen per axis); returns the sides that moved it:
// 1 min x, 2 max x, 4 min y, 8 max y. Kinds above 6 leave the point alone.
uint32_t ClampPointToLayout(Vec2* point, int kind, float width, float height, bool screenX, bool screenY);
// 257 for anchors 2, 5, 6 and 8; 256 for the others.
uint32_t GetAnchorFlags(int anchor);
