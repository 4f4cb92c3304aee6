/*
 * Shared drawing helpers, in sections that work apart from each other. The stencil setters edit
 * one record, which GfxApplyStencilBits turns into render states. The timers add up ticks between
 * a begin and an end; a latch copies the sums out for readers, after which a reset can clear them
 * for the next round. The antialiasing pass saves the render states, draws, then puts them back.
 * The buffers and the color volume come from the device of GfxGetDevice and report failure by a
 * false or null result. The layout functions are plain arithmetic on their arguments.
 */
#include "gfx/device/front/gfx_helpers.h"

#include <cmath>
#include <cstring>

#include "engine/thread.h"
#include "engine/timer.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"

// ---- stencil bits ------------------------------------------------------------------

namespace {

// The one record behind all the stencil functions. The setters keep three rules: testBits lies
// within testMask, writeBits lies within writeMask, and the two masks share no bit. It starts as
// all zeros, testFunc included, so GfxResetStencilBits has to run before testing for the function
// to be EQUAL.
StencilBitState gStencil{};

constexpr uint32_t kCmpEqual = 3;
constexpr uint32_t kCmpAlways = 8;
constexpr uint32_t kOpKeep = 1;
constexpr uint32_t kOpReplace = 3;

}  // namespace

const StencilBitState& GfxGetStencilBits() { return gStencil; }

void GfxResetStencilBits() {
  gStencil = {kCmpEqual, 0, 0, 0, 0};
  GfxApplyStencilBits();
}

void GfxSetStencilBits(uint32_t bits, int mode) {
  StencilBitState& s = gStencil;
  // Every known mode clears the bits on the side it does not use, so a bit is tested or written
  // but not both. If 0x04 is being written, mode 2 on 0x04 takes it out of both write fields and
  // puts it in testMask with a 0 in testBits.
  switch (mode) {
    case 0:
      s.testMask &= ~bits;
      s.testBits &= ~bits;
      s.writeMask &= ~bits;
      s.writeBits &= ~bits;
      break;
    case 1:
      s.testMask |= bits;
      s.testBits |= bits;
      s.writeMask &= ~bits;
      s.writeBits &= ~bits;
      break;
    case 2:
      s.testMask |= bits;
      s.testBits &= ~bits;
      s.writeMask &= ~bits;
      s.writeBits &= ~bits;
      break;
    case 3:
      s.writeMask |= bits;
      s.writeBits |= bits;
      s.testMask &= ~bits;
      s.testBits &= ~bits;
      break;
    case 4:
      s.writeMask |= bits;
      s.writeBits &= ~bits;
      s.testMask &= ~bits;
      s.testBits &= ~bits;
      break;
    default: break;
  }
  GfxApplyStencilBits();
}

// Changes the record only: unlike GfxSetStencilBits, the render states stay as they are until
// GfxApplyStencilBits runs. The same holds for the next two setters.
void GfxSetStencilWriteBits(uint32_t bits, uint32_t values) {
  StencilBitState& s = gStencil;
  s.writeMask |= bits;
  s.testMask &= ~bits;
  s.testBits &= ~bits;
  // Replaces the chosen bits and keeps the others. With bits 0x30 and values 0x10, bit 0x10 is
  // written as 1 and 0x20 as 0; value bits outside the mask are dropped.
  s.writeBits = (bits & values) | (~bits & s.writeBits);
}

void GfxSetStencilTestBits(uint32_t bits, uint32_t values) {
  StencilBitState& s = gStencil;
  s.testMask |= bits;
  s.writeMask &= ~bits;
  s.writeBits &= ~bits;
  s.testBits = (bits & values) | (~bits & s.testBits);
}

void GfxSetStencilBitsFunc(uint32_t compareFunction) { gStencil.testFunc = compareFunction; }

// Stencil has a single reference value, so test and write values are merged into it and the two
// masks keep them apart. Testing 0x01 for 1 while writing 0x04 gives reference 0x05, compare mask
// 0x01 and write mask 0x04: the compare ignores 0x04, and REPLACE stores only 0x04. This works
// because the two masks are disjoint.
void GfxApplyStencilBits() {
  const StencilBitState& s = gStencil;
  GfxSetStencilEnable((s.testMask | s.testBits | s.writeMask | s.writeBits) != 0 ? 1 : 0);
  // With nothing to test the function becomes ALWAYS, so that draws which only write bits are not
  // rejected by the stored testFunc.
  if (s.testMask || s.testBits)
    GfxSetStencilFunc(s.testFunc, s.testBits | s.writeBits, s.testMask);
  else
    GfxSetStencilFunc(kCmpAlways, s.writeBits, s.testMask);
  // The write happens only where both the stencil and the depth test pass; the other two outcomes
  // keep the old value. Writing zeros also comes this way, since writeMask is set even when
  // writeBits is 0.
  if (s.writeMask || s.writeBits) {
    GfxSetStencilOp(kOpKeep, kOpKeep, kOpReplace);
    GfxSetStencilWriteMask(s.writeMask);
  } else {
    GfxSetStencilOp(kOpKeep, kOpKeep, kOpKeep);
    GfxSetStencilWriteMask(0);
  }
}

// ---- CPU timers --------------------------------------------------------------------

const char* const kPerfTimerNames[kPerfTimerCount] = {
    "M_HIERARCHY_BONE_MATRIX", "M_HIERARCHY_DYNAMIC_BONE", "M_HIERARCHY_POST",
    "M_HIERARCHY_ANIMATION",   "M_EMITTER_UPDATE",         "M_PCON_UPDATE",
};
// The size comes from kRenderPerfTimerCount, so a name added here needs the count raised too, and
// a count raised alone leaves null names at the end.
const char* const kRenderPerfTimerNames[kRenderPerfTimerCount] = {
    "R_RENDER_INTEGRATION",    "R_SHAPE_SET_RENDER",    "R_SHAPE_SET_SKIN",
    "R_SHAPE_SET_BLEND_SHAPE", "R_SHAPE_SET_PRIMITIVE", "R_SHAPE_SET_SORT",
    "R_MATERIAL_SET_SETTING",  "R_SETTING_REGISTER",    "R_PCON_RENDER",
};

namespace {

// Two separate sets, so the update side and the draw side can each be reset and latched without
// touching the other's sums.
PerfTimer gUpdateTimers[kPerfTimerCount];
PerfTimer gDrawTimers[kRenderPerfTimerCount];

// Leaves seconds and latchedCount alone, so the last latched result stays readable while a new
// round is being summed.
void ResetSet(PerfTimer* set, int n) {
  for (int i = 0; i < n; ++i) {
    set[i].total = 0;
    set[i].count = 0;
  }
}

void LatchSet(PerfTimer* set, int n) {
  float frequency = TimerGetFrequency();
  for (int i = 0; i < n; ++i) {
    // Ticks divided by the timer frequency give seconds; a frequency of zero or less gives 0
    // instead of a division by zero. The running sums are not cleared here, so latch before
    // resetting or the round is lost.
    set[i].seconds = frequency > 0.0f ? static_cast<float>(set[i].total) / frequency : 0.0f;
    set[i].latchedCount = set[i].count;
  }
}

void Begin(PerfTimer* set, int n, int index) {
  if (index < 0 || index >= n) return;
  // Each slot has one start time, so a second begin on the same index before its end replaces the
  // first. The count goes up here, which means it counts begins, not finished spans.
  set[index].start = static_cast<int64_t>(TimerGetTicks());
  ++set[index].count;
}

int64_t End(PerfTimer* set, int n, int index) {
  if (index < 0 || index >= n) return 0;
  int64_t elapsed = static_cast<int64_t>(TimerGetTicks()) - set[index].start;
  // Adds to the sum, so several begin and end pairs in one round build up in total, while the
  // return value is this span alone.
  set[index].total += elapsed;
  return elapsed;
}

}  // namespace

// Clears the latched values as well, which the two reset functions do not.
void InitPerfTimers() {
  std::memset(gUpdateTimers, 0, sizeof gUpdateTimers);
  std::memset(gDrawTimers, 0, sizeof gDrawTimers);
}
void ResetPerfTimers() { ResetSet(gUpdateTimers, kPerfTimerCount); }
void ResetRenderPerfTimers() { ResetSet(gDrawTimers, kRenderPerfTimerCount); }
void LatchPerfTimers() { LatchSet(gUpdateTimers, kPerfTimerCount); }
void LatchRenderPerfTimers() { LatchSet(gDrawTimers, kRenderPerfTimerCount); }
void PerfTimerBegin(int index) { Begin(gUpdateTimers, kPerfTimerCount, index); }
int64_t PerfTimerEnd(int index) { return End(gUpdateTimers, kPerfTimerCount, index); }
void RenderPerfTimerBegin(int index) { Begin(gDrawTimers, kRenderPerfTimerCount, index); }
int64_t RenderPerfTimerEnd(int index) { return End(gDrawTimers, kRenderPerfTimerCount, index); }
const PerfTimer* GetPerfTimer(int index) {
  return index >= 0 && index < kPerfTimerCount ? &gUpdateTimers[index] : nullptr;
}
const PerfTimer* GetRenderPerfTimer(int index) {
  return index >= 0 && index < kRenderPerfTimerCount ? &gDrawTimers[index] : nullptr;
}

// ---- screen-space antialiasing ----------------------------------------------------------

namespace {

// The pixel shader index is this base plus the level minus 2, so the variants must lie one after
// another in level order.
int32_t gPostAntialiasVS = 173;
int32_t gPostAntialiasPSBase = 179;

}  // namespace

void InitPostAntialiasShaders() {
  gPostAntialiasVS = 173;
  gPostAntialiasPSBase = 179;
}

int32_t GetPostAntialiasVertexShader() { return gPostAntialiasVS; }
int32_t GetPostAntialiasPixelShaderBase() { return gPostAntialiasPSBase; }

void RenderPostAntialias(KW::CTextureBase* capture, uint32_t width, uint32_t height) {
  (void)width;  // the pass draws over the viewport, which the caller sized to the picture
  (void)height;
  int32_t level = GetDisplaySettings().antialiasing;
  if (level < 2 || IsPostAntialiasSuppressed()) return;
  // A level from the settings file past the pack's pass variants has no
  // shader to run.
  if (level - 2 >= static_cast<int32_t>(kShaderPackPixelShaders) - gPostAntialiasPSBase) return;
  // A copy taken before the pass touches any state, from which GfxApplyRenderStateBlock restores
  // below. The shader pair is not put back: after the pass the current shaders are still those of
  // the pass, and the caller has to set its own.
  RenderStateCache saved = GfxGetRenderStateCache();
  // Level 2 takes the base shader 179, level 3 takes 180, and so on.
  SetShaderPair(gPostAntialiasVS, gPostAntialiasPSBase + level - 2);
  GfxSetTexture(0, capture);
  GfxSetSamplerAddress(0, 3, 3, 3);
  GfxSetCullMode(1);
  GfxSetAlphaBlendEnable(0);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxBeginEvent(0, L"FXAA");
  GfxRenderScreen(0.0f);
  GfxApplyRenderStateBlock(&saved);
  // Unbinds the capture, so it is not left as a shader input when it is next drawn into.
  GfxSetTexture(0, nullptr);
}

// ---- color look-up volume -------------------------------------------------------------

uint32_t ColorLookupTexel(int k, int j, int i) {
  // Steps 0..4 map to 0, 0.25, 0.5, 0.75 and 1, both ends included. Hue divides by 24, not 23,
  // because it is a circle: step 24 would be red again.
  float v = static_cast<float>(i) * 0.25f;
  float s = static_cast<float>(j) * 0.25f;
  float h = static_cast<float>(k) / 24.0f;
  // Standard HSV to RGB. Each sector spans 4 hue steps and f is the position inside it. For k, j,
  // i of 2, 2, 2: h * 6 is 0.5, so sector 0 and f 0.5; v and s are 0.5, which gives p 0.25 and t
  // 0.375, and the color (0.5, 0.375, 0.25).
  int sector = static_cast<int>(std::floor(h * 6.0f));
  float f = h * 6.0f - static_cast<float>(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  float r, g, b;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return GfxColorFromFloat4(r, g, b, 1.0f);
}

void MakeColourLookupVolume(IDirect3DVolumeTexture9** texture, uint32_t* width, uint32_t* height, uint32_t* depth) {
  constexpr uint32_t kW = 24, kH = 5, kD = 5;
  // Outputs are cleared first, so every early return below leaves null and zero sizes. The size
  // pointers may be null; a null texture pointer ends the call.
  if (texture) *texture = nullptr;
  if (width) *width = 0;
  if (height) *height = 0;
  if (depth) *depth = 0;
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!device || !texture) return;
  IDirect3DVolumeTexture9* volume = nullptr;
  if (FAILED(device->CreateVolumeTexture(kW, kH, kD, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr)) ||
      !volume)
    return;
  // A row needs at least 24 * 4 = 96 bytes and a slice at least 5 rows. Smaller pitches would make
  // the fill overlap itself, so they count as failure.
  D3DLOCKED_BOX box{};
  if (FAILED(volume->LockBox(0, &box, nullptr, 0)) || !box.pBits || box.RowPitch < int(kW * 4) ||
      box.SlicePitch < box.RowPitch * int(kH)) {
    volume->Release();
    return;
  }
  auto* base = static_cast<uint8_t*>(box.pBits);
  for (uint32_t i = 0; i < kD; ++i) {
    for (uint32_t j = 0; j < kH; ++j) {
      // Rows and slices are found by the locked pitches, which may be larger than the packed size.
      // Depth is value, height is saturation and width is hue.
      auto* row = reinterpret_cast<uint32_t*>(base + size_t(i) * box.SlicePitch + size_t(j) * box.RowPitch);
      for (uint32_t k = 0; k < kW; ++k) row[k] = ColorLookupTexel(int(k), int(j), int(i));
    }
  }
  volume->UnlockBox(0);
  *texture = volume;
  if (width) *width = kW;
  if (height) *height = kH;
  if (depth) *depth = kD;
}

// ---- buffers for model meshes ----------------------------------------------------------

GfxVertexBuffer::~GfxVertexBuffer() { Release(); }

void GfxVertexBuffer::Release() {
  if (buffer) buffer->Release();
  buffer = nullptr;
}

// Drops any earlier buffer first, so one object can be created again. Stride, count and format are
// stored even when the creation then fails; buffer is null in that case.
bool GfxVertexBuffer::Create(uint32_t vertexStride, uint32_t vertexCount, uint32_t formatWord) {
  Release();
  stride = vertexStride;
  count = vertexCount;
  format = formatWord;
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  // The product is taken in 64 bits. 0x10000 * 0x10000 would wrap to 0 in 32 bits; here it is 4
  // GiB and is refused, as is an empty buffer.
  uint64_t bytes = uint64_t(vertexStride) * vertexCount;
  if (!device || bytes == 0 || bytes > 0xFFFFFFFFu) return false;
  return SUCCEEDED(device->CreateVertexBuffer(static_cast<UINT>(bytes), D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer,
                                              nullptr)) &&
         buffer;
}

bool GfxVertexBuffer::CreateWithData(const void* data, uint32_t vertexStride, uint32_t vertexCount,
                                     uint32_t formatWord) {
  if (!data || !Create(vertexStride, vertexCount, formatWord)) return false;
  void* p = Lock();
  if (!p) return false;
  std::memcpy(p, data, size_t(vertexStride) * vertexCount);
  Unlock();
  return true;
}

// DISCARD hands out memory with undefined contents, so the caller must write everything it will
// draw, not just the changed part.
void* GfxVertexBuffer::Lock() {
  if (!buffer) return nullptr;
  void* p = nullptr;
  if (FAILED(buffer->Lock(0, 0, &p, D3DLOCK_DISCARD))) return nullptr;
  return p;
}

void GfxVertexBuffer::Unlock() {
  if (buffer) buffer->Unlock();
}

void GfxVertexBuffer::BindStream0() {
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->SetStreamSource(0, buffer, 0, stride);
}

void GfxVertexBuffer::BindStream1() {
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->SetStreamSource(1, buffer, 0, stride);
}

GfxIndexBuffer::~GfxIndexBuffer() { Release(); }

void GfxIndexBuffer::Release() {
  if (buffer) buffer->Release();
  buffer = nullptr;
}

// Indices are 16 bits wide, hence two bytes each. Null or empty input returns false after the old
// buffer has already been released.
bool GfxIndexBuffer::CreateWithData(const uint16_t* indices, uint32_t type, uint32_t indexCount) {
  Release();
  primitiveType = type;
  count = indexCount;
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  uint64_t bytes = uint64_t(indexCount) * 2;
  if (!device || !indices || bytes == 0 || bytes > 0xFFFFFFFFu) return false;
  if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(bytes), D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                       &buffer, nullptr)) ||
      !buffer)
    return false;
  void* p = nullptr;
  if (FAILED(buffer->Lock(0, 0, &p, D3DLOCK_DISCARD)) || !p) return false;
  std::memcpy(p, indices, static_cast<size_t>(bytes));
  buffer->Unlock();
  return true;
}

void GfxIndexBuffer::Draw(int32_t baseVertex) {
  IDirect3DDevice9Wrapper* device = GfxGetDevice();
  if (!device || !buffer) return;
  // Direct3D 9 draws by primitives, not indices: 6 indices make 2 triangles as a list, and 4 make
  // 2 as a strip. Too few indices for one primitive draw nothing.
  uint32_t primitives = GfxPrimitiveCount(primitiveType, count);
  if (!primitives) return;
  device->SetIndices(buffer);
  device->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(primitiveType), baseVertex, 0, count, 0, primitives);
}

// An installed hook does the whole job in place of the direct unbind; the device call is only for
// when there is none.
void GfxResetTextureStage8() {
  if (GfxGetRendererHooks().resetTextureStage8) {
    GfxGetRendererHooks().resetTextureStage8();
    return;
  }
  if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->SetTexture(8, nullptr);
}

// ---- pending entries ----------------------------------------------------------------------

void FlushPendingEntry(PendingEntryHolder* holder) {
  if (!holder) return;
  while (holder->pending) {
    if (holder->discard) {
      // The release hook has nothing to do.
      holder->pending = nullptr;
    } else if (holder->count >= 0 && holder->count < PendingEntryHolder::kSlots) {
      holder->entries[holder->count++] = holder->pending;
      holder->pending = nullptr;
    } else {
      // Nothing in this loop frees a slot. The wait ends only when other code lowers count, sets
      // discard or clears pending, so a thread that must do that itself may not call this with a
      // full list.
      ThreadSleep(1);
    }
  }
}

// ---- screen layout ----------------------------------------------------------------------

namespace {

constexpr float kSafeLeft = 64.0f, kSafeRight = 1216.0f, kSafeTop = 36.0f, kSafeBottom = 684.0f;
constexpr float kThird = 1280.0f / 3.0f, kSixth = 1280.0f / 6.0f;
// Left, middle and right x of each cell for three columns of 1280 / 3. The outer edges are pulled
// in to 128 and 1152, so cells at the border start inside the title-safe area. The y tables do the
// same for rows of 240 with 54 and 666.
const float kX0[3] = {128.0f, kThird, 2.0f * kThird};
const float kX1[3] = {kSixth, 640.0f, 1280.0f - kSixth};
const float kX2[3] = {kThird, 2.0f * kThird, 1152.0f};
const float kY1[3] = {54.0f, 240.0f, 480.0f};
const float kY2[3] = {120.0f, 360.0f, 600.0f};
const float kY3[3] = {240.0f, 480.0f, 666.0f};

// Centre 60 with size 100 has its low edge at 10; against the limit 64 it moves by 54 to 114. A
// size over the limit is left where it is, as it could not satisfy both edges.
void ClampAxis(float* c, float size, float lo, float hi, float limit) {
  if (size > limit) return;
  if (*c - size / 2 < lo) *c += lo - (*c - size / 2);
  if (*c + size / 2 > hi) *c -= (*c + size / 2) - hi;
}

}  // namespace

void ClampRectToScreen(Vec2* centre, float width, float height) {
  if (!centre) return;
  ClampAxis(&centre->x, width, kSafeLeft, kSafeRight, kSafeRight - kSafeLeft);
  ClampAxis(&centre->y, height, kSafeTop, kSafeBottom, kSafeBottom - kSafeTop);
}

void SetAnchorFactors(Vec3* out, int anchor, int kind) {
  if (!out || anchor < 0 || anchor > 8 || kind < 0 || kind > 6) return;
  // One pair of tables per kind. Anchor 2 with kind 1 is column 0, row 2: kX1[0] is about 213.3
  // and kY3[2] is 666.
  static const float* const kXs[7] = {kX1, kX1, kX1, kX0, kX2, kX0, kX2};
  static const float* const kYs[7] = {kY2, kY3, kY1, kY3, kY3, kY1, kY1};
  *out = Vec3{kXs[kind][anchor / 3], kYs[kind][anchor % 3], 0.0f};
}

uint32_t ClampPointToLayout(Vec2* point, int kind, float w, float h, bool screenX, bool screenY) {
  if (!point || kind < 0 || kind > 6) return 0;
  // The limits are for the point, not the box, so each kind insets them by the part of the box on
  // that side. For kind 0 and a 100 x 40 box in the title-safe area, x runs from 128 + 50 = 178 to
  // 1102 and y from 74 to 646.
  float left = screenX ? 0.0f : 128.0f, right = screenX ? 1280.0f : 1152.0f;
  float top = screenY ? 0.0f : 54.0f, bottom = screenY ? 720.0f : 666.0f;
  float minX, maxX, minY, maxY;
  switch (kind) {
    case 0: minX = left + w / 2, maxX = right - w / 2, minY = top + h / 2, maxY = bottom - h / 2; break;
    case 1: minX = left + w / 2, maxX = right - w / 2, minY = top + h, maxY = bottom; break;
    case 2: minX = left + w / 2, maxX = right - w / 2, minY = top, maxY = bottom - h; break;
    case 3: minX = left, maxX = right - w, minY = top + h, maxY = bottom; break;
    case 4: minX = left + w, maxX = right, minY = top + h, maxY = bottom; break;
    case 5: minX = left, maxX = right - w, minY = top, maxY = bottom - h; break;
    default: minX = left + w, maxX = right, minY = top, maxY = bottom - h; break;
  }
  uint32_t moved = 0;
  if (point->x < minX) {
    point->x = minX;
    moved |= 1;
  }
  // Tested after the minimum and against the updated value. A box wider than the area has maxX
  // below minX, so both flags are set and the maximum wins.
  if (point->x > maxX) {
    point->x = maxX;
    moved |= 2;
  }
  if (point->y < minY) {
    point->y = minY;
    moved |= 4;
  }
  if (point->y > maxY) {
    point->y = maxY;
    moved |= 8;
  }
  return moved;
}

// In the column and row scheme of SetAnchorFactors, 2, 5 and 8 are the bottom row and 6 is the top
// right cell.
uint32_t GetAnchorFlags(int anchor) { return (anchor == 2 || anchor == 5 || anchor == 6 || anchor == 8) ? 257u : 256u; }
