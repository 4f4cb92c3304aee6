// The game's canvas of the world map's displays, over the primitive builder,
// the common render target and the navigation, menu and gauge textures.
#include "field/world/navi_canvas.h"

#include <cmath>
#include <cstdio>

#include "engine/math.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/queue/render_ring.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace field::world {
namespace {

// The composition's quads and state callbacks all go to this queue with key 0, so nothing but the
// order of posting tells them apart.
constexpr int kImmediateQueue = 7;
constexpr int kSetEntries = 21;

// Texture objects are set up by name, most of them against one of the three dictionaries, so a
// dictionary is loaded before its objects and released after them. The two flags are separate
// because the gauge comes and goes on its own.
struct NaviTextures {
  CSysTexDic navi, menu, gauge;
  CSysTexObj naviSet[kSetEntries], menuSet[kSetEntries];
  CSysTexObj frame, arrows, highlight, target;
  CSysTexObj gaugeSet[3];
  bool loaded = false, gaugeLoaded = false;
};
NaviTextures* gTex = nullptr;

// Creates the holder on first use. Code that merely asks about textures tests gTex first, so
// asking allocates nothing.
NaviTextures& T() {
  if (gTex == nullptr) gTex = new NaviTextures;
  return *gTex;
}

CSysTexObj* Texture(const NaviQuad& q) {
  if (gTex == nullptr) return nullptr;
  // The id itself is the array index, which holds as long as kNaviSetEntry0 is 0. Ids 21 to 31
  // belong to no texture and end at the null return.
  if (q.texture >= kNaviSetEntry0 && q.texture < kNaviSetEntry0 + kSetEntries)
    return q.menuSet ? &T().menuSet[q.texture] : &T().naviSet[q.texture];
  switch (q.texture) {
    case kNaviMinimapFrame: return &T().frame;
    case kNaviArrows: return &T().arrows;
    case kNaviHighlight: return &T().highlight;
    case kNaviRenderTarget: return &T().target;
    default: break;
  }
  if (q.texture >= kNaviGaugeEntry0 && q.texture < kNaviGaugeEntry0 + 3)
    return &T().gaugeSet[q.texture - kNaviGaugeEntry0];
  return nullptr;
}

void Post(const NaviQuad& q, int queue, int32_t key) {
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim == nullptr || prim->GetVertexCapacity() == 0) return;
  CSysTexObj* tex = Texture(q);
  // A null texture passes for kNaviNoTexture alone. A quad whose texture is missing or not valid
  // is dropped here, before Begin, so no primitive is left half built.
  if (q.texture != kNaviNoTexture && (tex == nullptr || !tex->IsValid())) return;
  prim->Begin(CSysPrimitive::kTriangleStrip);
  // Without a gradient all four corners get color; with one, the second and fourth corner passed
  // to AddQuad get outerColor.
  const uint32_t outer = q.gradient ? q.outerColor : q.color;
  // AddQuad takes sizes where NaviQuad holds two corners, so differences are passed: u0 0.2 and u1
  // 0.8 become a start of 0.2 and an extent of 0.6.
  prim->AddQuad(q.x0, q.y0, 0.0f, q.x1 - q.x0, q.y1 - q.y0, q.rotation, q.color, outer, q.color, outer, q.u0, q.v0,
                q.u1 - q.u0, q.v1 - q.v0, 0.0f);
  prim->SetTexture(tex, nullptr);
  prim->SetMatrix(nullptr);
  prim->Draw(queue, key, 0, 0);
}

// The composition's states: an orthographic projection over the target's
// pixels (top 0, bottom 1024), identity view and world, no culling, no
// depth test or writes, linear filtering on sampler 0.
void SetTargetStates(void*) {
  static Matrix4 projection, identity;
  MtxOrthoOffCenter(&projection, 0.0f, 1024.0f, 1024.0f, 0.0f, 0.0f, 1.0f);
  MtxIdentity(&identity);
  GfxSetProjectionMatrix(&projection);
  GfxSetViewMatrix(&identity);
  GfxSetWorldMatrix(&identity);
  GfxSetCullMode(1);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetSamplerFilter(0, 2, 2, 0);
}
void ClearStates(void*) {
  GfxSetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  GfxClear(7);
}
// Runs as a queue callback, so data must still be readable then; the posting methods pass a copy
// made by the queue and not their own parameter.
void BlendStates(void* data) {
  GfxSetAlphaBlendEnable(1);
  switch (*static_cast<const NaviBlend*>(data)) {
    case NaviBlend::kColorOnly: GfxSetBlendFunc(5, 1, 6, 1, 1, 2); break;
    case NaviBlend::kAlphaAccumulate: GfxSetBlendFunc(1, 1, 2, 2, 1, 2); break;
    case NaviBlend::kAdditive: GfxSetBlendFunc(5, 1, 2, 1, 1, 2); break;
    case NaviBlend::kNormal: GfxSetBlendFunc(5, 1, 6, 1, 1, 2); break;
  }
}

class GameCanvas final : public NaviCanvas {
 public:
  // The ring's batch opens before the target begins, and EndTarget closes the two in reverse, so
  // calls must come in pairs. Either object may be null and is then skipped.
  void BeginTarget() override {
    if (RenderRing* ring = GetRenderRing()) ring->BeginBatch();
    if (CommonRenderTarget* t = GetCommonRenderTarget()) t->BeginRender(false);
    PostRenderDataCallback(kImmediateQueue, 0, &SetTargetStates, nullptr);
  }
  void ClearTarget() override { PostRenderDataCallback(kImmediateQueue, 0, &ClearStates, nullptr); }
  void SetBlend(NaviBlend blend) override {
    // The parameter dies when this method returns, hence the copy. If no copy can be made nothing
    // is posted, and the blend set before stays in force.
    if (void* copy = RenderQueueCopyData(kImmediateQueue, &blend, sizeof blend))
      PostRenderDataCallback(kImmediateQueue, 0, &BlendStates, copy);
  }
  void TargetQuad(const NaviQuad& q) override { Post(q, kImmediateQueue, 0); }
  void EndTarget() override {
    if (CommonRenderTarget* t = GetCommonRenderTarget()) t->EndRender();
    if (RenderRing* ring = GetRenderRing()) ring->EndBatch();
  }
  void ScreenQuad(const NaviQuad& q) override { Post(q, q.queue, q.order); }
  void ScreenBlend(NaviBlend blend, int32_t queue, int32_t order) override {
    // The copy comes from the same queue that the callback is posted to, which here is the
    // caller's choice.
    if (void* copy = RenderQueueCopyData(queue, &blend, sizeof blend))
      PostRenderDataCallback(queue, order, &BlendStates, copy);
  }
  // Uses the same lookup as drawing, so a size is found for the same ids. On false, width and
  // height are left unwritten.
  bool TextureSize(int32_t texture, bool menuSet, float* width, float* height) override {
    NaviQuad q;
    q.texture = texture;
    q.menuSet = menuSet;
    CSysTexObj* tex = Texture(q);
    TexDicEntry* entry = tex ? tex->GetEntry() : nullptr;
    if (entry == nullptr || entry->objects[0] == nullptr) return false;
    *width = float(entry->objects[0]->GetWidth());
    *height = float(entry->objects[0]->GetHeight());
    return true;
  }
};
GameCanvas gGameCanvas;
NaviCanvas* gCanvas = nullptr;

}  // namespace

NaviCanvas* GetNaviCanvas() { return gCanvas ? gCanvas : &gGameCanvas; }
// Keeps the bare pointer and takes no ownership: the canvas must outlive its use, or be replaced
// by null first.
void SetNaviCanvas(NaviCanvas* canvas) { gCanvas = canvas; }

uint32_t ClipQuadToArea(NaviQuad* q, float cx, float cy, float w, float h) {
  const float left = cx - w * 0.5f, right = cx + w * 0.5f, top = cy - h * 0.5f, bottom = cy + h * 0.5f;
  uint32_t bits = 0;
  // Sizes and texture spans are taken before the first cut, because opposite sides are both cut in
  // proportion to the whole quad.
  const float qw = q->x1 - q->x0, qh = q->y1 - q->y0;
  const float du = q->u1 - q->u0, dv = q->v1 - q->v0;
  // A quad from y 0 to 100 with v 0 to 1 and an area top of 25 gets y0 25 and v0 0.25. A quad
  // wholly outside comes out with its sides crossed, so callers compare the corners before
  // drawing. Rotation plays no part.
  if (q->y0 < top && qh > 0.0f) {
    q->v0 += dv * (top - q->y0) / qh;
    q->y0 = top;
    bits |= 1;
  }
  if (q->y1 > bottom && qh > 0.0f) {
    q->v1 -= dv * (q->y1 - bottom) / qh;
    q->y1 = bottom;
    bits |= 2;
  }
  if (q->x0 < left && qw > 0.0f) {
    q->u0 += du * (left - q->x0) / qw;
    q->x0 = left;
    bits |= 4;
  }
  if (q->x1 > right && qw > 0.0f) {
    q->u1 -= du * (q->x1 - right) / qw;
    q->x1 = right;
    bits |= 8;
  }
  return bits;
}

void LoadNaviTextures() {
  NaviTextures& t = T();
  if (t.loaded) return;
  t.navi.Load("sim:/UI/WorldNavi.txm", "sim:/UI/WorldNavi.txv", true);
  t.menu.Load("sim:/UI/WorldMap.txm", "sim:/UI/WorldMap.txv", true);
  char name[32];
  // Names carry two digits, so k = 7 gives "U_WORLDNAVI07" and "U_WORLDMAP07".
  for (int k = 0; k < kSetEntries; ++k) {
    std::snprintf(name, sizeof name, "%s%02d", "U_WORLDNAVI", k);
    t.naviSet[k].Init(name, &t.navi);
    std::snprintf(name, sizeof name, "%s%02d", "U_WORLDMAP", k);
    t.menuSet[k].Init(name, &t.menu);
  }
  // These four are not tied to the two dictionaries loaded above; they are set up by name with no
  // dictionary given.
  t.frame.Init("U_USUALNAVIMAP00", nullptr);
  t.arrows.Init("U_USUALNAVIMAP01", nullptr);
  t.highlight.Init("U_WORLDNAVI21", nullptr);
  t.target.Init(CommonRenderTarget::GetName(), nullptr);
  t.loaded = true;
}

// Releases the contents but keeps the holder for the next load. Clearing loaded at the end makes a
// second call harmless.
void ReleaseNaviTextures() {
  if (gTex == nullptr || !gTex->loaded) return;
  NaviTextures& t = T();
  for (int k = 0; k < kSetEntries; ++k) {
    t.naviSet[k].Release();
    t.menuSet[k].Release();
  }
  for (CSysTexObj* o : {&t.frame, &t.arrows, &t.highlight, &t.target}) o->Release();
  t.navi.Release();
  t.menu.Release();
  t.loaded = false;
}
// Both tests are needed: loading the gauge alone also creates the holder, with loaded still false.
bool AreNaviTexturesLoaded() { return gTex != nullptr && gTex->loaded; }

void LoadGaugeTextures() {
  NaviTextures& t = T();
  if (t.gaugeLoaded) return;
  t.gauge.Load("sim:/UI/EventSuitou.txm", "sim:/UI/EventSuitou.txv", true);
  char name[32];
  for (int k = 0; k < 3; ++k) {
    std::snprintf(name, sizeof name, "U_EVENTSUITOU%02d", k);
    t.gaugeSet[k].Init(name, &t.gauge);
  }
  t.gaugeLoaded = true;
}

void ReleaseGaugeTextures() {
  // Independent of the navigation sets, which stay loaded.
  if (gTex == nullptr || !gTex->gaugeLoaded) return;
  for (CSysTexObj& o : T().gaugeSet) o.Release();
  T().gauge.Release();
  T().gaugeLoaded = false;
}

}  // namespace field::world
