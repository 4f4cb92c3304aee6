// The encounter transition's render commands: built on the work thread
// with copies of their data, run on the draw thread.
#include "battle/present/encount/encount_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/core/main_root.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/post/filter_pass.h"
#include "gfx/render/post/screen_blends.h"
#include "gfx/render/render_system.h"
#include "gfx/render/screen_camera_2d.h"

namespace BTL {
namespace {

namespace d3d = gfx::render::d3d;

// The depth band of the shard glow's depth blend.
constexpr float kGlowNear = 1999.0f, kGlowFar = 2000.0f;

// Packs a colour with alpha in the top byte, then red, green and blue. Each part is clamped to
// 0..1 and rounded to the nearest step: 0.980392 gives 250, so the flash (0.980392, 0.980392, 1)
// at alpha 1 becomes 0xFFFAFAFF.
uint32_t Argb(float r, float g, float b, float a) {
  auto c = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Copies `bytes` into the queue's frame memory; null when there is no room.
template <class T>
T* Copy(const T* data, uint32_t count) {
  // The copy is byte by byte, so T must be plain data; pointers inside it are copied as they are
  // and must themselves point into frame memory.
  return static_cast<T*>(RenderQueueCopyData(kEncountDrawQueue, data, uint32_t(sizeof(T)) * count));
}

// Queues `fn` with its own copy of `body`. `fn` gets an untyped pointer and must cast it back to
// the same T. When there is no room the command is dropped and false returned; the callers below
// ignore that, so the frame just lacks that layer.
template <class T>
bool Post(int32_t key, void (*fn)(void*), const T& body) {
  T* copy = Copy(&body, 1);
  return copy && PostRenderDataCallback(kEncountDrawQueue, key, fn, copy);
}

// ---- begin and end ----

struct BeginBlock {
  // The work thread fills in only `picture`. RunBegin writes the states and matrices into the
  // queued block on the draw thread, and RunEnd reads them from that same block.
  RenderStateCache saved;
  Matrix4 view, projection;
  KW::CTextureBase* picture;
};

void RunBegin(void* data) {
  auto* b = static_cast<BeginBlock*>(data);
  // Saved before the default block is applied; the other way round RunEnd would bring back the
  // defaults instead of the caller's states.
  b->saved = GfxGetRenderStateCache();
  GfxApplyRenderStateBlock(RenderSystem::Get().GetDefaultRenderStates());
  GfxGetViewMatrix(&b->view);
  GfxGetProjectionMatrix(&b->projection);
  // The stencil must start at zero: RunShards writes 1 where a shard shows, and RunShardGlow draws
  // only where it finds that 1.
  GfxClear(d3d::kClearZBuffer | d3d::kClearStencil);
  const ScreenCamera2D& camera = GetScreenCamera2D();
  GfxSetViewMatrix(&camera.view);
  GfxSetProjectionMatrix(&camera.projection);
  // Depth stays off for the flat layers; RunShards turns it on for itself and off again.
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  // The camera mirrors y: triangles of either winding are drawn.
  GfxSetCullMode(d3d::kCullNone);
  GfxSetTexture(0, b->picture);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
}

void RunEnd(void* data) {
  auto* b = static_cast<BeginBlock*>(data);
  GfxSetTexture(0, nullptr);
  GfxApplyRenderStateBlock(&b->saved);
  GfxSetViewMatrix(&b->view);
  GfxSetProjectionMatrix(&b->projection);
}

// ---- backdrop and picture ----

struct ColorVertex {
  float x, y, z;
  uint32_t color;
};
// The stride goes to the draw call as a bare number, so the struct must match it: three floats and
// a packed colour, 16 bytes.
static_assert(sizeof(ColorVertex) == kEncountColorStride);

struct TextureVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
// As above, with two more floats for the texture coordinates: 24 bytes.
static_assert(sizeof(TextureVertex) == kEncountTextureStride);

struct BackdropBody {
  ColorVertex quad[4];
};

void RunBackdrop(void* data) {
  const auto* b = static_cast<const BackdropBody*>(data);
  ApplyModelDrawMode(2, 1.0f, 0);
  GfxSetWorldMatrix(&GetScreenCamera2D().base);
  DrawWithProgram(b->quad, kEncountColorSlot, 4, kEncountColorFormat, kEncountColorStride, d3d::kTriangleStrip);
}

struct PictureBody {
  TextureVertex quad[4];
};

void RunPicture(void* data) {
  const auto* b = static_cast<const PictureBody*>(data);
  ApplyModelDrawMode(0, 1.0f, 0);
  GfxSetWorldMatrix(&GetScreenCamera2D().base);
  DrawWithProgram(b->quad, kEncountTextureSlot, 4, kEncountTextureFormat, kEncountTextureStride, d3d::kTriangleStrip);
}

// ---- shards ----

struct ShardDraw {
  // Worked out when the command is queued, so the draw thread never reads the transition's own
  // shards.
  Matrix4 world;
  float offset[2];
  // A shard's vertices lie in one run from firstVertex: the front face, the back face, then the
  // sides. With 5 face vertices the front is 0-4, the back 5-9 and the sides 10-29. Index values
  // count from firstVertex.
  uint32_t firstVertex, faceVertices, sideVertices;
  uint32_t firstIndex, frontIndices, firstBackIndex, backIndices;
};

struct ShardsBody {
  // These three point to copies in the queue's frame memory, as does the body itself, so they hold
  // only for the frame they were queued in.
  const EncountShardVertex* vertices;
  const uint16_t* indices;
  const ShardDraw* shards;
  uint32_t shardCount;
  float light[4];
};

// The call takes two four-float constants at once; only the first two floats carry the offset.
void SetPictureOffset(float x, float y) {
  const float pair[8] = {x, y, 0, 0, 0, 0, 0, 0};
  GfxSetVSConstPair(0, pair);
}

void RunShards(void* data) {
  const auto* b = static_cast<const ShardsBody*>(data);
  GfxSetZEnable(1);
  GfxSetZWriteEnable(1);
  // A pixel that passes the depth test gets stencil value 1, and one that fails keeps what it had.
  // After the loop the 1s outline the shards for the glow.
  GfxSetStencilEnable(1);
  GfxSetStencilFunc(d3d::kCmpAlways, 1, 1);
  GfxSetStencilOp(d3d::kStencilKeep, d3d::kStencilKeep, d3d::kStencilReplace);
  GfxSetStencilWriteMask(1);
  ApplyModelDrawMode(0, 1.0f, 0);
  Vec3 light{-1, 1, 1};
  Vec3Normalize(&light, &light);
  GfxSetLightDirection(0, &light);
  GfxShaderSwitchB0(false);
  GfxSetVertexShaderConstantF(19, b->light, 1);
  for (uint32_t i = 0; i < b->shardCount; ++i) {
    const ShardDraw& s = b->shards[i];
    const EncountShardVertex* v = b->vertices + s.firstVertex;
    GfxSetWorldMatrix(&s.world);
    // The front face reads the picture shifted by the offset, the back face by its negative.
    SetPictureOffset(s.offset[0], s.offset[1]);
    DrawIndexedWithProgram(v, b->indices + s.firstIndex, int(s.faceVertices), d3d::kTriangleList, int(s.frontIndices),
                           kEncountShardFormat, kEncountShardStride, kEncountTextureSlot);
    SetPictureOffset(-s.offset[0], -s.offset[1]);
    // The vertex count is doubled because back face indices run past the front face's vertices, up
    // to twice the face count.
    DrawIndexedWithProgram(v, b->indices + s.firstBackIndex, int(2 * s.faceVertices), d3d::kTriangleList,
                           int(s.backIndices), kEncountShardFormat, kEncountShardStride, kEncountTextureSlot);
    // The sides follow both faces, hence the start at twice the face count. The offset is not set
    // again, so they use the back face's.
    DrawWithProgram(v + 2 * s.faceVertices, kEncountTextureSlot, int(s.sideVertices), kEncountShardFormat,
                    kEncountShardStride, d3d::kTriangleStrip);
  }
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetStencilEnable(0);
}

// ---- glow, lines and the final filter (the screen targets' work target) ----

RenderTarget* WorkTarget() { return &GetScreenTargets().postHalfTarget; }
// Both the glow filter and the final filter work through this one capture, so its content does not
// last from one command to the next.
KW::CCaptureTexture* FilterCapture() { return &GetScreenTargets().captureSet1Textures[0]; }

// Adds the work target's picture to the screen, times (a, b, c, d).
void AddWorkTarget(float a, float b, float c, float d) {
  GfxSetAlphaBlendEnable(1);
  // Colour is source plus destination; the alpha part takes zero of the source and all of the
  // destination, so the screen's alpha stays as it was.
  GfxSetBlendFunc(d3d::kOne, d3d::kAdd, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
  RenderTextureBlend(&WorkTarget()->texture, a, b, c, d, true);
  GfxSetAlphaBlendEnable(0);
}

// Filters whatever target is current, so it must be called between BeginRender and EndRender of
// the work target.
void RunGlowFilter(const EncountPhase& p) {
  const float* c = p.glowFilterColor;
  ApplyFilter(FilterCapture(), int32_t(p.glowFilterType), p.glowFilterValue, p.glowFilterMode ? 2 : 0, c[0], c[1], c[2],
              1.0f);
}

struct GlowBody {
  EncountPhase phase;
  float fade;
};

void RunShardGlow(void* data) {
  const auto* b = static_cast<const GlowBody*>(data);
  ScreenTargets& t = GetScreenTargets();
  // Colour and depth are captured while the screen is still the target; after BeginRender the work
  // target has taken its place.
  t.screenColorCapture.Capture(0);
  t.screenDepthCapture.Capture(0);
  RenderTarget::BeginRender(WorkTarget(), false);
  RenderPostZBlend(&t.screenColorCapture, &t.screenDepthCapture, kGlowNear, kGlowFar, nullptr, 0, 0.0f, 0, false,
                   false);
  RunGlowFilter(b->phase);
  RenderTarget::EndRender(WorkTarget());
  GfxSetStencilEnable(1);
  // Only pixels marked by RunShards in this frame pass, and the keep operations leave the marks
  // unchanged. The shards must therefore be queued before the glow.
  GfxSetStencilFunc(d3d::kCmpEqual, 1, 1);
  GfxSetStencilOp(d3d::kStencilKeep, d3d::kStencilKeep, d3d::kStencilKeep);
  AddWorkTarget(b->phase.blend[0], b->phase.blend[1], b->phase.blend[2], b->fade);
  GfxSetStencilEnable(0);
}

struct LinesBody {
  EncountPhase phase;
  const EncountLineVertex* vertices;
  const uint16_t* indices;
  uint32_t vertexCount, indexCount;
  bool direct;
};
// The lines are drawn with the backdrop's format and stride, so their vertex must have the same
// size.
static_assert(sizeof(EncountLineVertex) == kEncountColorStride);

void DrawLinesFourTimes(const LinesBody& b) {
  ApplyModelDrawMode(3, 1.0f, 0);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  const Matrix4& base = GetScreenCamera2D().base;
  for (const auto& o : kEncountLineOffsets) {
    Matrix4 shift, world;
    MtxTranslation(&shift, o[0], o[1], 0.0f);
    // The shift comes before the base matrix, so the offsets are in canvas units. In a work target
    // 640 wide, half a canvas unit is a quarter of a pixel, and the four passes soften the lines'
    // edges.
    MtxMultiply(&world, &shift, &base);
    GfxSetWorldMatrix(&world);
    DrawIndexedWithProgram(b.vertices, b.indices, int(b.vertexCount), d3d::kLineList, int(b.indexCount),
                           kEncountColorFormat, kEncountColorStride, kEncountColorSlot);
  }
}

void RunLines(void* data) {
  const auto* b = static_cast<const LinesBody*>(data);
  RenderTarget::BeginRender(WorkTarget(), false);
  // Cleared to zero because the result is added to the screen: where there is no line, nothing is
  // added.
  GfxSetClearColor(0, 0, 0, 0);
  GfxClear(d3d::kClearTarget);
  DrawLinesFourTimes(*b);
  RunGlowFilter(b->phase);
  RenderTarget::EndRender(WorkTarget());
  AddWorkTarget(b->phase.blend[0], b->phase.blend[1], b->phase.blend[2], 1.0f);
  // By now the screen is the target again, so this pass lays the sharp lines over their own glow.
  if (b->direct) DrawLinesFourTimes(*b);
}

struct FilterBody {
  uint8_t secondPath;
  int32_t filterType;
  float filterValue;
  int32_t postType;
  float post[3];
  float strength;
};

void RunFinalFilter(void* data) {
  const auto* b = static_cast<const FilterBody*>(data);
  ScreenTargets& t = GetScreenTargets();
  // Takes the screen with everything queued before it, shards, glow and lines included, so this
  // command must come last before the end.
  t.screenColorCapture.Capture(0);
  RenderTarget::BeginRender(WorkTarget(), false);
  if (b->secondPath) {
    RenderTextureBlendEx(&t.screenColorCapture, 1.0f, 1.0f, 1.0f, 1.0f, false);
  } else {
    RenderTextureBlend(&t.screenColorCapture, 1.0f, 1.0f, 1.0f, 1.0f, false);
  }
  ApplyFilter(FilterCapture(), b->filterType, b->filterValue, 0, 1.0f, 1.0f, 1.0f, 1.0f);
  RenderTarget::EndRender(WorkTarget());
  // Gets both the filtered picture and the unfiltered capture, with the strength already scaled by
  // the progress.
  RenderPostEffectQuad(&WorkTarget()->texture, b->postType, b->post[0], b->post[1], b->post[2], b->strength,
                       &t.screenColorCapture);
}

}  // namespace

Matrix4 EncountShardWorld(const EncountShard& shard) {
  Matrix4 turn, world;
  MtxRotationQuat(&turn, &shard.rotation);
  // The matrices work on row vectors, so the translation sits in the fourth row. Vertices are
  // relative to the shard's centre: with centre (300, 200, -40) and a quarter turn about z, the
  // vertex (10, 0, 2) lands at x 300, z -38 and 10 units from 200 in y.
  turn.m[3][0] = shard.centre.x;
  turn.m[3][1] = shard.centre.y;
  turn.m[3][2] = shard.centre.z;
  MtxMultiply(&world, &turn, &GetScreenCamera2D().base);
  return world;
}

void EncountRenderSink::Begin(int32_t key) {
  key_ = key;
  // Asked anew each frame, since the picture may come and go. Without one, Picture, Shards and
  // RequestCapture do nothing, while the other layers are still queued.
  current_ = picture_ ? picture_() : nullptr;
  saved_ = nullptr;
  BeginBlock block{};
  block.picture = current_;
  BeginBlock* copy = Copy(&block, 1);
  // The block is remembered only once its command is queued, so End never restores from a block
  // that RunBegin did not fill.
  if (copy && PostRenderDataCallback(kEncountDrawQueue, key_, &RunBegin, copy)) saved_ = copy;
}

void EncountRenderSink::Backdrop(const float rgb[3], float alpha) {
  const uint32_t c = Argb(rgb[0], rgb[1], rgb[2], alpha);
  const float w = kEncountWidth, h = kEncountHeight;
  // The corners go in strip order: the first three make one triangle, the last three the other,
  // and together they cover the canvas.
  Post(key_, &RunBackdrop, BackdropBody{{{0, 0, 0, c}, {w, 0, 0, c}, {0, h, 0, c}, {w, h, 0, c}}});
}

void EncountRenderSink::Picture() {
  if (!current_) return;
  const uint32_t c = 0xFFFFFFFFu;
  const float w = kEncountWidth, h = kEncountHeight;
  Post(key_, &RunPicture,
       PictureBody{{{0, 0, 0, c, 0, 0}, {w, 0, 0, c, 1, 0}, {0, h, 0, c, 0, 1}, {w, h, 0, c, 1, 1}}});
}

void EncountRenderSink::Shards(const EncountShardVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                               uint32_t indexCount, const EncountShard* shards, uint32_t shardCount,
                               const float light[4]) {
  if (!current_ || shardCount == 0) return;
  ShardsBody body{};
  body.vertices = Copy(vertices, vertexCount);
  body.indices = Copy(indices, indexCount);
  // With no source data this only reserves room; the loop below fills it.
  auto* draws =
      static_cast<ShardDraw*>(RenderQueueCopyData(kEncountDrawQueue, nullptr, shardCount * sizeof(ShardDraw)));
  if (!body.vertices || !body.indices || !draws) return;
  uint32_t n = 0;
  for (uint32_t i = 0; i < shardCount; ++i) {
    const EncountShard& s = shards[i];
    // Only shards whose ranges lie inside the copied arrays.
    const uint32_t faceVertices = s.frontCount;
    // Each start is compared before it is subtracted, so the unsigned differences cannot wrap, and
    // the vertex need is computed in 64 bits. A shard of 5 face vertices needs 30: with 100
    // vertices a start of 70 passes, while 71 leaves 29 and the shard is skipped.
    if (s.backCount != faceVertices || s.sideCount != 4 * faceVertices || s.firstVertex > vertexCount ||
        6 * uint64_t(faceVertices) > vertexCount - s.firstVertex || s.firstIndex > indexCount ||
        s.frontIndexCount > indexCount - s.firstIndex || s.firstBackIndex > indexCount ||
        s.backIndexCount > indexCount - s.firstBackIndex)
      continue;
    const Vec2 off = CBtlEncountShatter::PictureOffset(s.rotation);
    // Kept shards are packed together, so `n` may end below `shardCount` and only the first `n`
    // entries are drawn.
    draws[n++] = ShardDraw{EncountShardWorld(s), {off.x, off.y},    s.firstVertex,    faceVertices,    s.sideCount,
                           s.firstIndex,         s.frontIndexCount, s.firstBackIndex, s.backIndexCount};
  }
  body.shards = draws;
  body.shardCount = n;
  std::memcpy(body.light, light, sizeof body.light);
  Post(key_, &RunShards, body);
}

void EncountRenderSink::ShardGlow(const EncountPhase& phase, float fade) {
  Post(key_, &RunShardGlow, GlowBody{phase, fade});
}

void EncountRenderSink::Lines(const EncountLineVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                              uint32_t indexCount, const EncountPhase& phase, bool direct) {
  if (vertexCount == 0 || indexCount < 2) return;
  // One index out of range drops the whole set of lines, not just its own segment.
  for (uint32_t i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) return;
  // Lines are pairs of indices, so an odd last one is cut off: 7 becomes 6.
  LinesBody body{phase, Copy(vertices, vertexCount), Copy(indices, indexCount), vertexCount, indexCount & ~1u, direct};
  if (!body.vertices || !body.indices) return;
  Post(key_, &RunLines, body);
}

// The post effect's strength grows with `progress`: at 0.5 a configured 0.607843 is passed on as
// about 0.304. The filter itself is not scaled.
void EncountRenderSink::FinalFilter(const EncountConfig& config, float progress) {
  Post(key_, &RunFinalFilter,
       FilterBody{config.finalSecondPath,
                  int32_t(config.finalFilterType),
                  config.finalFilterValue,
                  int32_t(config.postA),
                  {config.postB, config.postC, config.postD},
                  config.postStrength * progress});
}

void EncountRenderSink::End() {
  if (saved_) PostRenderDataCallback(kEncountDrawQueue, key_, &RunEnd, saved_);
  // The block lives in frame memory, so the pointer is dropped here; a second End without a new
  // Begin queues nothing.
  saved_ = nullptr;
}

void EncountRenderSink::RequestCapture() {
  // Uses the picture found by the last Begin and goes straight to the render system, not through
  // the draw queue.
  if (current_) RenderSystem::Get().RequestCaptureInto(current_, 1);
}

EncountDrawSink& RendererEncountSink() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // main root is looked up at each Begin, and while there is none the sink simply has no picture.
  static EncountRenderSink sink([]() -> KW::CCaptureTexture* {
    CBtlMainRoot* root = GetBtlMainRoot();
    return root ? root->GetCaptureTexture() : nullptr;
  });
  return sink;
}

}  // namespace BTL
