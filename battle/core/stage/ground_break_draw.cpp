/*
 * Turns the canvas calls into records on one render queue. Begin opens a batch on the ring, then
 * starts the target and posts the matrices and states; Clear and Quad add to it; End closes the
 * batch and notes whether it held. Drawing calls therefore belong between Begin and End, and
 * Overflowed has its answer only after End.
 */
#include "battle/core/stage/ground_break_draw.h"

#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_draw_state.h"

namespace BTL {
namespace {

constexpr int kImmediateQueue = 7;

void SetProjection(void* m) { GfxSetProjectionMatrix(static_cast<const Matrix4*>(m)); }
void SetView(void* m) { GfxSetViewMatrix(static_cast<const Matrix4*>(m)); }

// No culling, no depth test or write, model draw mode 2.
void SetPaintStates(void*) {
  GfxSetCullMode(1);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  ApplyModelDrawMode(2, 1.0f, 0);
}

struct ClearArgs {
  float rgba[4];
  uint32_t flags;
};
void ClearTarget(void* data) {
  const auto* c = static_cast<const ClearArgs*>(data);
  GfxSetClearColor(c->rgba[0], c->rgba[1], c->rgba[2], c->rgba[3]);
  GfxClear(c->flags);
}

// The callback gets a copy held by the queue, because callers may pass locals, such as Clear's c,
// that are gone once they return. A null copy posts nothing.
bool PostCopy(void (*fn)(void*), const void* data, uint32_t bytes) {
  void* copy = RenderQueueCopyData(kImmediateQueue, data, bytes);
  return copy && PostRenderDataCallback(kImmediateQueue, 0, fn, copy);
}

}  // namespace

CBtlBgBreakCanvas::CBtlBgBreakCanvas() {
  // A 0-1 projection with an identity view lets corners in target units serve as positions
  // unchanged.
  MtxOrthoOffCenter(&projection_, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  MtxIdentity(&view_);
  crack_.Init(kGroundBreakCrackTexture, nullptr);
  strip_.Create(4);
  // White, and the crack's corners as the second coordinates.
  static constexpr float kSecond[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    quad_[k].color = 0xFFFFFFFFu;
    quad_[k].w = kSecond[k][0];
    // The second v goes into this field as raw float bits, so an assignment that converts the
    // value would not do.
    std::memcpy(&quad_[k].unused, &kSecond[k][1], sizeof(float));
  }
}

CBtlBgBreakCanvas::~CBtlBgBreakCanvas() {
  strip_.Destroy();
  ground_.Release();
  crack_.Release();
}

void CBtlBgBreakCanvas::Begin() {
  overflow_ = false;
  if (RenderRing* ring = GetRenderRing()) ring->BeginBatch();
  if (CommonRenderTarget* target = GetCommonRenderTarget()) target->BeginRender(true);
  PostCopy(&SetProjection, &projection_, sizeof projection_);
  PostCopy(&SetView, &view_, sizeof view_);
  PostRenderDataCallback(kImmediateQueue, 0, &SetPaintStates, nullptr);
}

void CBtlBgBreakCanvas::Clear(const float rgba[4], uint32_t flags) {
  ClearArgs c{{rgba[0], rgba[1], rgba[2], rgba[3]}, flags};
  PostCopy(&ClearTarget, &c, sizeof c);
}

void CBtlBgBreakCanvas::Quad(const GroundBreakVertex corners[4]) {
  for (int k = 0; k < 4; ++k) {
    // A corner's position is also its ground texture coordinate, so each mark shows the piece of
    // ground it covers.
    quad_[k].x = quad_[k].u = corners[k].x;
    quad_[k].y = quad_[k].v = corners[k].y;
    quad_[k].z = 0.0f;
  }
  strip_.Begin(CSysPrimitive::kTriangleStrip);
  strip_.SetTexture(&ground_, &crack_);
  strip_.AddVertices(quad_, 4);
  strip_.Draw(kImmediateQueue, 0, 2, 0);
}

void CBtlBgBreakCanvas::End() {
  if (CommonRenderTarget* target = GetCommonRenderTarget()) target->EndRender();
  RenderRing* ring = GetRenderRing();
  // A missing ring counts as an overflow, so the marks keep waiting.
  overflow_ = !ring || !ring->EndBatch();
}

}  // namespace BTL
