// Kinds 0 (textured polygon) and 6 (effect parts sprite) of the scene
// objects and the parts structures.
#include "field/object/polygon_kinds.h"

#include <cmath>
#include <cstring>
#include <new>

#include "field/object/scene_objects.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/model_draw_state.h"

namespace {

constexpr int kPolygonQueue = 2;
constexpr float kPi = 3.14159265f;
// The most vertices a polygon's array may hold: what one batch can take.
constexpr int kMaxPolygonVertices = CSysPrimitive::kSysVertexCapacity;

struct PolygonWork {
  CSysTexObj* texture;
  SysPrimitiveVertex* vertices;
  int32_t builtFor;  // the vertex count the array was built for
  int32_t allocated;
  Matrix4 world;
};
static_assert(sizeof(PolygonWork) <= kSceneObjectWorkSize);

struct PartsWork {
  CSysTexObj* texture;
  float frame;
  Matrix4 world;
  EffectPartsBlock* block;
};
static_assert(sizeof(PartsWork) <= kSceneObjectWorkSize);

template <typename W>
W* WorkOf(uint64_t handle, int kind) {
  return reinterpret_cast<W*>(SceneObjectGetKindWork(handle, kind));
}

// The shared dictionary's texture of the name, or null.
CSysTexObj* LookUpTexture(const char* name) {
  if (!name || !*name) return nullptr;
  TexDicEntry* entry = FindTextureEntry(nullptr, name);
  if (!entry) return nullptr;
  auto* t = new CSysTexObj;
  t->SetEntry(entry);
  return t;
}

void FreeTexture(CSysTexObj** t) {
  delete *t;
  *t = nullptr;
}

float Clamp01(float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

uint32_t PackedColour(const EffectParam& p, const EffectArg& a) {
  const auto c = [&](int i, int shift) { return uint32_t(Clamp01(p.colour[i] * a.colour[i]) * 255.0f) << shift; };
  return c(3, 24) | c(0, 16) | c(1, 8) | c(2, 0);
}

// The shape of n vertices (n + 2 in the array above 4), centred, y up.
void BuildShape(PolygonWork* w, int n) {
  delete[] w->vertices;
  w->vertices = nullptr;
  w->allocated = 0;
  w->builtFor = n;
  const int size = n > 4 ? n + 2 : n;
  if (n < 3 || size > kMaxPolygonVertices) return;
  w->vertices = new SysPrimitiveVertex[size_t(size)]();
  w->allocated = size;
  SysPrimitiveVertex* v = w->vertices;
  if (n == 3) {
    const float xy[3][2] = {{0, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 3; ++i) v[i].x = xy[i][0], v[i].y = xy[i][1];
  } else if (n == 4) {
    const float xy[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) v[i].x = xy[i][0], v[i].y = xy[i][1];
  } else {
    v[1].y = 0.5f;
    for (int i = 1; i < n; ++i) {
      const float a = 2.0f * kPi * float(i) / float(n);
      v[i + 1].x = 0.5f * std::sin(a);
      v[i + 1].y = 0.5f * std::cos(a);
    }
    v[n + 1] = v[1];
  }
}

void ColourShape(PolygonWork* w, const EffectParam& p, const EffectArg& a) {
  const uint32_t colour = PackedColour(p, a);
  SysPrimitiveVertex* v = w->vertices;
  for (int i = 0; i < w->allocated; ++i) {
    v[i].color = colour;
    v[i].w = 1.0f;
    if (w->builtFor <= 4 || i < 2) {
      v[i].u = p.uv[i][0];
      v[i].v = p.uv[i][1];
    } else {
      v[i].u = v[i - 2].u;
      v[i].v = v[i - 2].v;
    }
  }
}

// The draw state of a flat kind: blending and alpha test by the mode.
void ApplyFlatState(uint64_t mode) {
  const int m = int(mode);
  GfxSetAlphaTestEnable(m != 0);
  GfxSetAlphaBlendEnable(m != 0 ? 1 : 0);
  ApplyModelDrawMode(m, 1.0f, 0);
}

// Four vertices go as a strip in the order 0, 1, 3, 2; any other count of
// 3 or more as a fan around vertex 0. A batch without room draws nothing.
void AddShape(CSysPrimitive* prim, const SysPrimitiveVertex* v, int n) {
  if (n == 4) {
    prim->Begin(CSysPrimitive::kTriangleStrip);
    const SysPrimitiveVertex order[4] = {v[0], v[1], v[3], v[2]};
    prim->AddVertices(order, 4);
    return;
  }
  prim->Begin(CSysPrimitive::kTriangleList);
  const int triangles = n - 2;
  if (3 * triangles > prim->GetIndexCapacity()) return;
  static uint16_t indices[3 * kMaxPolygonVertices];
  for (int i = 0; i < triangles; ++i) {
    indices[3 * i] = 0;
    indices[3 * i + 1] = uint16_t(i + 1);
    indices[3 * i + 2] = uint16_t(i + 2);
  }
  prim->AddVerticesIndexed(v, n, indices, 3 * triangles);
}

// ---- kind 0 ----

bool Kind0Create(uint64_t handle) {
  auto* w = new (SceneObjectGetWork(handle)) PolygonWork{};
  MtxIdentity(&w->world);
  w->texture = LookUpTexture(SceneObjectGetParams(handle)->name);
  return true;
}

void Kind0Update(uint64_t handle) {
  PolygonWork* w = WorkOf<PolygonWork>(handle, 0);
  if (!w) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  if (p->vertexCount != w->builtFor) BuildShape(w, p->vertexCount);
  if (w->vertices) ColourShape(w, *p, *a);
  w->world = BuildSceneObjectMatrix(*p, *a);
}

void Kind0Draw(uint64_t handle) {
  PolygonWork* w = WorkOf<PolygonWork>(handle, 0);
  CSysPrimitive* prim = GetSysPrimitive();
  if (!w || !w->vertices || !prim) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  const uint32_t mode = uint32_t(a->drawMode | p->drawMode);
  PostRenderCallbackArgs(kPolygonQueue, p->drawPriority, ApplyFlatState, mode);
  AddShape(prim, w->vertices, w->allocated);
  prim->SetTexture(w->texture, nullptr);
  prim->SetMatrix(&w->world);
  prim->Draw(kPolygonQueue, p->drawPriority, 0, 0);
}

void Kind0Matrix(Matrix4* out, uint64_t handle) {
  if (const PolygonWork* w = WorkOf<PolygonWork>(handle, 0)) *out = w->world;
}

void Kind0Release(uint64_t handle, bool) {
  if (PolygonWork* w = WorkOf<PolygonWork>(handle, 0)) {
    delete[] w->vertices;
    w->vertices = nullptr;
    FreeTexture(&w->texture);
  }
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
}

// ---- kind 6 ----

const EffectPartsDef* DefOf(const EffectParam* p) {
  return reinterpret_cast<const EffectPartsDef*>(uintptr_t(p->kindData));
}

bool HasHandlers(const EffectPartsBlock* b) { return b->type == 0 || b->type == 1; }

bool Kind6Create(uint64_t handle) {
  auto* w = new (SceneObjectGetWork(handle)) PartsWork{};
  MtxIdentity(&w->world);
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectPartsDef* def = DefOf(p);
  if (!def) return false;
  w->block = new EffectPartsBlock{};
  InitEffectPartsBlock(w->block, *def);
  w->texture = LookUpTexture(def->common ? def->common->textureName : nullptr);
  return true;
}

void Kind6Update(uint64_t handle) {
  PartsWork* w = WorkOf<PartsWork>(handle, 6);
  if (!w || !w->block) return;
  EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  EffectPartsBlock& b = *w->block;
  const float s = a->speed;
  const int frame = int(w->frame);
  if (b.life != 0 && frame >= b.life) {
    uint64_t h = handle;
    SceneObjectRelease(&h, false);
    return;
  }
  if (w->frame < float(b.fadeIn))
    for (int i = 0; i < 4; ++i) p->colour[i] += s * b.fadeInChange[i];
  if (b.life != 0 && frame >= b.life - b.fadeOut)
    for (int i = 0; i < 4; ++i) p->colour[i] -= s * b.fadeOutChange[i];
  if (HasHandlers(&b)) {
    const int corners = p->vertexCount < 0 ? 0 : (p->vertexCount > 4 ? 4 : p->vertexCount);
    for (int c = 0; c < corners; ++c)
      for (int k = 0; k < 3; ++k) b.positions[c][k] += b.velocities[c][k];
  }
  w->world = BuildSceneObjectMatrix(*p, *a);
  w->frame += s;
}

void Kind6Draw(uint64_t handle) {
  PartsWork* w = WorkOf<PartsWork>(handle, 6);
  CSysPrimitive* prim = GetSysPrimitive();
  if (!w || !w->block || !prim) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  PostRenderCallbackArgs(kPolygonQueue, p->drawPriority, ApplyFlatState, w->block->blend == 1 ? 3 : 2);
  if (!HasHandlers(w->block)) return;
  const int n = p->vertexCount < 0 ? 0 : (p->vertexCount > 4 ? 4 : p->vertexCount);
  if (n < 3) return;
  SysPrimitiveVertex v[4] = {};
  const uint32_t colour = PackedColour(*p, *a);
  for (int i = 0; i < n; ++i) {
    v[i].x = w->block->positions[i][0];
    v[i].y = w->block->positions[i][1];
    v[i].z = w->block->positions[i][2];
    v[i].color = colour;
    v[i].u = p->uv[i][0];
    v[i].v = p->uv[i][1];
    v[i].w = 1.0f;
  }
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->AddVertices(v, n);
  prim->SetTexture(w->texture, nullptr);
  prim->SetMatrix(&w->world);
  prim->Draw(kPolygonQueue, p->drawPriority, 0, 0);
}

void Kind6Matrix(Matrix4* out, uint64_t handle) {
  if (const PartsWork* w = WorkOf<PartsWork>(handle, 6)) *out = w->world;
}

void Kind6Release(uint64_t handle, bool) {
  if (PartsWork* w = WorkOf<PartsWork>(handle, 6)) {
    FreeTexture(&w->texture);
    delete w->block;
    w->block = nullptr;
  }
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
}

}  // namespace

void InitEffectPartsCommon(EffectPartsCommon* c) {
  std::memset(c, 0, sizeof *c);
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::memcpy(c->corners, corners, sizeof corners);
  for (float& v : c->colour) v = 1.0f;
  for (float& v : c->scale) v = 1.0f;
}

void InitEffectPartsPolygon(EffectPartsPolygon* p) {
  std::memset(p, 0, sizeof *p);
  const float corners[4][3] = {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}, {-50, -50, 0}};
  std::memcpy(p->positions, corners, sizeof corners);
  for (auto& c : p->colours)
    for (float& v : c) v = 1.0f;
}

void InitEffectPartsBlock(EffectPartsBlock* b, const EffectPartsDef& def) {
  *b = EffectPartsBlock{};
  b->type = def.type;
  if (const EffectPartsCommon* c = def.common) {
    b->partsFlags = c->partsFlags;
    b->blend = c->blend;
    b->life = c->life;
    b->fadeIn = c->fadeIn;
    std::memcpy(b->fadeInChange, c->fadeInChange, sizeof b->fadeInChange);
    b->fadeOut = c->fadeOut;
    std::memcpy(b->fadeOutChange, c->fadeOutChange, sizeof b->fadeOutChange);
    const float* vectors[7] = {c->vectorA, c->vectorB, c->vectorC, c->vectorD, c->vectorE, c->vectorF, c->vectorG};
    for (int i = 0; i < 7; ++i) std::memcpy(b->vectors[i], vectors[i], sizeof b->vectors[i]);
  }
  if ((def.type == 0 || def.type == 1) && def.polygon) {
    std::memcpy(b->positions, def.polygon->positions, sizeof b->positions);
    std::memcpy(b->velocities, def.polygon->velocities, sizeof b->velocities);
    std::memcpy(b->colours, def.polygon->colours, sizeof b->colours);
  }
}

void SetEffectParamFromParts(EffectParam* p, const EffectPartsDef* def) {
  InitEffectParamsForKind(p, 6);
  if (const EffectPartsCommon* c = def->common) {
    p->name = c->textureName;
    p->flags |= c->objectFlags;
    p->drawPriority = c->drawPriority;
    std::memcpy(p->colour, c->colour, sizeof p->colour);
    std::memcpy(p->position, c->position, sizeof p->position);
    std::memcpy(p->rotation, c->rotation, sizeof p->rotation);
    std::memcpy(p->scale, c->scale, sizeof p->scale);
    if (c->useCorners) std::memcpy(p->uv, c->corners, sizeof p->uv);
  }
  p->vertexCount = def->type == 0 ? 3 : 4;
  p->kindData = uint64_t(reinterpret_cast<uintptr_t>(def));
}

void FillPolygonKinds(SceneObjectKind* k0, SceneObjectKind* k6) {
  k0->create = Kind0Create;
  k0->release = Kind0Release;
  k0->phase0Suspended = Kind0Update;
  k0->phase0Active = Kind0Update;
  k0->drawEach = Kind0Draw;
  k0->getMatrix = Kind0Matrix;
  k6->create = Kind6Create;
  k6->release = Kind6Release;
  k6->phase0Active = Kind6Update;
  k6->drawEach = Kind6Draw;
  k6->getMatrix = Kind6Matrix;
}

const SysPrimitiveVertex* PolygonVertices(uint64_t handle, int* count) {
  const PolygonWork* w = SceneObjectIsActive(handle) ? WorkOf<PolygonWork>(handle, 0) : nullptr;
  *count = w ? w->allocated : 0;
  return w ? w->vertices : nullptr;
}

const EffectPartsBlock* SceneObjectGetPartsBlock(uint64_t handle) {
  const PartsWork* w = SceneObjectIsActive(handle) ? WorkOf<PartsWork>(handle, 6) : nullptr;
  return w ? w->block : nullptr;
}
