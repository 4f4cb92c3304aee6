// Kinds 0 (textured polygon) and 6 (effect parts sprite) of the scene
// objects and the parts structures.
#include "field/object/polygon_kinds.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "battle/present/hud/hud_text.h"
#include "field/object/scene_objects.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_struct.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_language.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/model_draw_state.h"

namespace {

// Scene objects of the flat kinds pass through a table of callbacks: create puts a work struct
// into the object's own storage, update turns the live parameters and transform into vertices,
// colours and a world matrix, draw hands these to the shared primitive batcher, and release frees
// what the work struct owns. The order matters, because draw uses what the last update left
// behind. Kind 0 and the text plate share the polygon code, while the parts sprite draws corners
// from a block copied out of its definition at creation. The exported functions let other code
// reach live objects by handle and prepare the parts structures before an object is made.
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
// The work struct is built by placement new inside the object's fixed storage, so it must fit
// there. No destructor is run on it here, which is why the release callbacks free its pointers by
// hand.
static_assert(sizeof(PolygonWork) <= kSceneObjectWorkSize);

struct PartsWork {
  CSysTexObj* texture;
  float frame;
  Matrix4 world;
  EffectPartsBlock* block;
};
static_assert(sizeof(PartsWork) <= kSceneObjectWorkSize);

// W has to be the struct that the create callback of this kind built, since the cast checks
// nothing. Callers test the result for null before using it.
template <typename W>
W* WorkOf(uint64_t handle, int kind) {
  return reinterpret_cast<W*>(SceneObjectGetKindWork(handle, kind));
}

// The shared dictionary's texture of the name, or null.
CSysTexObj* LookUpTexture(const char* name) {
  // A null or empty name is a valid request for an untextured shape, so it ends here without a
  // search. A found entry is wrapped in a new object that the caller owns and gives back through
  // FreeTexture.
  if (!name || !*name) return nullptr;
  TexDicEntry* entry = FindTextureEntry(nullptr, name);
  if (!entry) return nullptr;
  auto* t = new CSysTexObj;
  t->SetEntry(entry);
  return t;
}

// Clears the caller's pointer as well, so a second call only deletes null.
void FreeTexture(CSysTexObj** t) {
  delete *t;
  *t = nullptr;
}

// The test is written as a negation so that NaN, which fails every comparison, becomes 0 rather
// than reaching the integer conversion in the packers.
float Clamp01(float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Multiplies the object's colour by the transform's and packs alpha, red, green, blue from the top
// byte down. The fraction is cut off: 0.5 * 1.0 * 255 = 127.5 gives 0x7F, so half red with the
// rest full is 0xFF7FFFFF.
uint32_t PackedColour(const EffectParam& p, const EffectArg& a) {
  const auto c = [&](int i, int shift) { return uint32_t(Clamp01(p.colour[i] * a.colour[i]) * 255.0f) << shift; };
  return c(3, 24) | c(0, 16) | c(1, 8) | c(2, 0);
}

// The shape of n vertices (n + 2 in the array above 4): kind 0 centred
// with y up; a text plate (kind 7) on the unit square from its corner, or
// centred with plate flag bit 1.
void BuildShape(PolygonWork* w, int n, int kind = 0, bool centred = false) {
  // The old array goes first and the count is recorded even if nothing gets built. A count that
  // cannot be built therefore leaves no vertices and is not tried again on each update.
  delete[] w->vertices;
  w->vertices = nullptr;
  w->allocated = 0;
  w->builtFor = n;
  // Above four corners the array also holds the centre and a repeat of the first rim vertex, so 5
  // corners take 7 vertices.
  const int size = n > 4 ? n + 2 : n;
  // The limit applies to the enlarged size: with room for 8192 vertices, 8190 corners just fit and
  // 8191 do not.
  if (n < 3 || size > kMaxPolygonVertices) return;
  w->vertices = new SysPrimitiveVertex[size_t(size)]();
  w->allocated = size;
  SysPrimitiveVertex* v = w->vertices;
  if (n == 3) {
    static const float kPolygon[3][2] = {{0, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    static const float kPlate[3][2] = {{0.5f, 0}, {1, 1}, {0, 1}};
    const auto& xy = kind == 7 ? kPlate : kPolygon;
    for (int i = 0; i < 3; ++i) v[i].x = xy[i][0], v[i].y = xy[i][1];
  } else if (n == 4) {
    static const float kPolygon[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    static const float kCentred[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static const float kPlate[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto& xy = kind != 7 ? kPolygon : centred ? kCentred : kPlate;
    for (int i = 0; i < 4; ++i) v[i].x = xy[i][0], v[i].y = xy[i][1];
  } else {
    // Vertex 0 stays at the origin from the zeroing allocation and serves as the centre. The rim
    // starts at the top in v[1] and goes round by 2 * pi / n, so corner i lies in v[i + 1]. Plates
    // of more than four corners get this same centred ring.
    v[1].y = 0.5f;
    for (int i = 1; i < n; ++i) {
      const float a = 2.0f * kPi * float(i) / float(n);
      v[i + 1].x = 0.5f * std::sin(a);
      v[i + 1].y = 0.5f * std::cos(a);
    }
    // Closes the ring, so the last triangle of the fan ends exactly where the first began.
    v[n + 1] = v[1];
  }
}

// Runs on every update, not just after a rebuild, because colour and texture coordinates can
// change while the shape stays the same.
void ColourShape(PolygonWork* w, const EffectParam& p, const EffectArg& a) {
  const uint32_t colour = PackedColour(p, a);
  SysPrimitiveVertex* v = w->vertices;
  for (int i = 0; i < w->allocated; ++i) {
    v[i].color = colour;
    v[i].w = 1.0f;
    // The parameters are read for at most four vertices. Larger shapes take the first two pairs
    // and repeat them alternately, so vertices 0, 2, 4 share one pair and 1, 3, 5 the other.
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
  // Shapes above four corners arrive with their two extra vertices, so n is 4 only for a real
  // quad.
  if (n == 4) {
    prim->Begin(CSysPrimitive::kTriangleStrip);
    const SysPrimitiveVertex order[4] = {v[0], v[1], v[3], v[2]};
    prim->AddVertices(order, 4);
    return;
  }
  prim->Begin(CSysPrimitive::kTriangleList);
  const int triangles = n - 2;
  // Begin has already run, so leaving here keeps the new batch empty instead of drawing part of
  // the shape.
  if (3 * triangles > prim->GetIndexCapacity()) return;
  // One shared table, large enough for the biggest shape BuildShape makes, keeps these indices off
  // the stack. It is rewritten on each call, so two calls must not overlap.
  static uint16_t indices[3 * kMaxPolygonVertices];
  for (int i = 0; i < triangles; ++i) {
    // Every triangle starts at vertex 0. Seven vertices give five triangles and 15 indices, the
    // last three being 0, 5, 6.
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

// The shape is first built here, since the zeroed work struct says it was built for 0 vertices.
// Until this has run, draw finds no array and adds nothing.
void Kind0Update(uint64_t handle) {
  PolygonWork* w = WorkOf<PolygonWork>(handle, 0);
  if (!w) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  if (p->vertexCount != w->builtFor) BuildShape(w, p->vertexCount);
  if (w->vertices) ColourShape(w, *p, *a);
  w->world = BuildSceneObjectMatrix(*p, *a, true);
}

// Serves kind 0 and the plate's polygon, which differ only in the queue. The mode bits of
// transform and parameters are combined, so either side can add some.
void DrawPolygon(uint64_t handle, PolygonWork* w, int queue) {
  CSysPrimitive* prim = GetSysPrimitive();
  if (!w || !w->vertices || !prim) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  const uint32_t mode = uint32_t(a->drawMode | p->drawMode);
  // The state goes to the same queue and priority as the shape, and is posted before it.
  PostRenderCallbackArgs(queue, p->drawPriority, ApplyFlatState, mode);
  AddShape(prim, w->vertices, w->allocated);
  prim->SetTexture(w->texture, nullptr);
  prim->SetMatrix(&w->world);
  prim->Draw(queue, p->drawPriority, 0, 0);
}

void Kind0Draw(uint64_t handle) { DrawPolygon(handle, WorkOf<PolygonWork>(handle, 0), kPolygonQueue); }

void Kind0Matrix(Matrix4* out, uint64_t handle) {
  if (const PolygonWork* w = WorkOf<PolygonWork>(handle, 0)) *out = w->world;
}

// The owned memory has to go before SceneObjectFinishRelease, which is called even when no work
// struct is found. It takes a pointer to a handle, hence the local copy.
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

// Types 0 and 1 are the ones whose corners are copied, moved and drawn. Another type still ages,
// fades and expires.
bool HasHandlers(const EffectPartsBlock* b) { return b->type == 0 || b->type == 1; }

bool Kind6Create(uint64_t handle) {
  auto* w = new (SceneObjectGetWork(handle)) PartsWork{};
  MtxIdentity(&w->world);
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectPartsDef* def = DefOf(p);
  // The work struct is already zeroed at this point, so a failed create leaves null pointers in
  // it.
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
  // The age is cut to whole frames for the life test: at half speed an age of 59.5 counts as 59,
  // and a life of 60 has not ended yet.
  const int frame = int(w->frame);
  if (b.life != 0 && frame >= b.life) {
    uint64_t h = handle;
    // Releasing frees the block and the texture, so neither w nor b may be used afterwards; hence
    // the immediate return.
    SceneObjectRelease(&h, false);
    return;
  }
  // The fades change the object's live colour rather than a copy, so their steps add up. With
  // fadeIn 10, a change of 0.01 and speed 1, the updates at ages 0 to 9 take 0.5 to 0.6. Nothing
  // is clamped until the colour is packed.
  if (w->frame < float(b.fadeIn))
    for (int i = 0; i < 4; ++i) p->colour[i] += s * b.fadeInChange[i];
  // The test for life 0 is needed: with fadeOut 10 the start would otherwise be -10, and an
  // unlimited sprite would darken from its first frame. With life 60 the fade covers ages 50 to
  // 59.
  if (b.life != 0 && frame >= b.life - b.fadeOut)
    for (int i = 0; i < 4; ++i) p->colour[i] -= s * b.fadeOutChange[i];
  if (HasHandlers(&b)) {
    // The block has room for four corners, so any other count from the parameters is cut to 0 to 4
    // before it is used as an index.
    const int corners = p->vertexCount < 0 ? 0 : (p->vertexCount > 4 ? 4 : p->vertexCount);
    for (int c = 0; c < corners; ++c)
      for (int k = 0; k < 3; ++k) b.positions[c][k] += b.velocities[c][k];
  }
  w->world = BuildSceneObjectMatrix(*p, *a, true);
  // The age grows last, so the first update works at age 0.
  w->frame += s;
}

void Kind6Draw(uint64_t handle) {
  PartsWork* w = WorkOf<PartsWork>(handle, 6);
  CSysPrimitive* prim = GetSysPrimitive();
  if (!w || !w->block || !prim) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  // The draw mode comes from the block's blend alone: 1 gives mode 3, any other value mode 2.
  PostRenderCallbackArgs(kPolygonQueue, p->drawPriority, ApplyFlatState, w->block->blend == 1 ? 3 : 2);
  if (!HasHandlers(w->block)) return;
  const int n = p->vertexCount < 0 ? 0 : (p->vertexCount > 4 ? 4 : p->vertexCount);
  if (n < 3) return;
  // The vertices are put together anew for each draw, because the corners live in the block, where
  // updates and outside code may have moved them.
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
  // The corners go round the sprite: a strip takes four of them in the
  // order 0, 1, 3, 2, as the polygon kind does (in the order 0, 1, 2, 3 the
  // strip's second triangle would fold back over the first).
  if (n == 4) std::swap(v[2], v[3]);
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

// ---- kind 7 ----

constexpr size_t kTextBlockSize = 260;
// Bounds the search for a terminator, so a text without one cannot be read on without end.
constexpr size_t kTextScanLimit = 4096;

// The text block's fields (the block is a script struct of its own).
template <typename T>
T BlockValue(const uint8_t* b, size_t at) {
  T v;
  std::memcpy(&v, b + at, sizeof v);
  return v;
}
template <typename T>
void SetBlockValue(uint8_t* b, size_t at, T v) {
  std::memcpy(b + at, &v, sizeof v);
}

// Holds the block that outside code writes and the results the update derives from it. The block's
// address is handed out, so a holder stays in place from create to release.
struct TextHolder {
  int32_t enabled = 0;
  uint8_t block[kTextBlockSize] = {};
  std::string own;  // a text handed over by native code
  std::string shown;
  float width = 0, height = 0;
};

// The settings a font text was laid out with.
struct FontLayoutKey {
  float glyphWidth = 0, glyphHeight = 0, charSpacing = 0, lineSpacing = 0;
  int32_t revealWait = 0;
  bool proportional = false, keepIconSize = false, rubyBand = false, shadow = false;
  bool operator==(const FontLayoutKey&) const = default;
};

struct FontHolder : TextHolder {
  FontLayoutKey laidOut;
  CFontString text;
  Matrix4 matrix;
  uint32_t colour = 0xFFFFFFFFu;
};

struct BattleTextHolder : TextHolder {
  BTL::CBtl2DString text;
  float position[3] = {};
};

// The holders contain strings and text objects that need destructors, so they live on the heap and
// release deletes them.
struct PlateWork {
  PolygonWork polygon;
  FontHolder* font;
  BattleTextHolder* battle;
};
static_assert(sizeof(PlateWork) <= kSceneObjectWorkSize);

// The shown byte stays 0, so a new plate shows no text. Of the text colour at 36 to 48 only alpha
// is set, which makes it opaque black until the block is given a colour.
void FontDefaults(uint8_t* b) {
  std::memset(b, 0, kTextBlockSize);
  SetBlockValue(b, 16, 30.0f);
  SetBlockValue(b, 20, 30.0f);
  SetBlockValue(b, 48, 1.0f);
  for (size_t at = 72; at < 88; at += 4) SetBlockValue(b, at, 1.0f);
  SetBlockValue(b, 92, 2.0f);
  SetBlockValue(b, 96, 2.0f);
  for (size_t at = 100; at < 116; at += 4) SetBlockValue(b, at, 1.0f);
  SetBlockValue(b, 120, 1.0f);
  SetBlockValue(b, 124, 1.0f);
  SetBlockValue(b, 128, 1.0f);
}

void BattleTextDefaults(uint8_t* b) {
  std::memset(b, 0, kTextBlockSize);
  // Flag 4 turns the shadow on. Bit 2 stays clear, which means proportional spacing.
  SetBlockValue(b, 12, uint32_t(4));
  SetBlockValue(b, 120, 1.0f);
  SetBlockValue(b, 124, 1.0f);
  SetBlockValue(b, 128, 1.0f);
  SetBlockValue(b, 144, 1.0f);
  SetBlockValue(b, 148, 20.0f);
  SetBlockValue(b, 160, 1280.0f);
  SetBlockValue(b, 164, 720.0f);
  SetBlockValue(b, 168, 26.0f);
}

// The block's text: the holder's own copy, or a text inside a loaded
// script image up to its terminator; anything else shows nothing.
std::string BlockText(const TextHolder& h) {
  const auto p = BlockValue<uint64_t>(h.block, 4);
  if (p == 0) return {};
  // Compares addresses, not contents: the plate's own copy lies outside any script image and would
  // fail the test below.
  if (p == reinterpret_cast<uintptr_t>(h.own.c_str())) return h.own;
  std::string out;
  // Each byte's address is checked before it is read, so a text running off the end of an image
  // stops there. Without a terminator within 4096 bytes the result is empty, not a cut text.
  for (uint64_t a = p; a - p < kTextScanLimit && DremaIsLoadedImageAddress(a); ++a) {
    const char ch = *reinterpret_cast<const char*>(a);
    if (ch == '\0') return out;
    out.push_back(ch);
  }
  return {};
}

uint32_t PackColour(const float* c) {
  const auto ch = [&](int i, int shift) { return uint32_t(Clamp01(c[i]) * 255.0f) << shift; };
  return ch(3, 24) | ch(0, 16) | ch(1, 8) | ch(2, 0);
}

// Here the data word holds flag bits, where kind 6 keeps an address in it.
uint8_t PlateFlags(const EffectParam& p) { return uint8_t(p.kindData & 0xFF); }

bool Kind7Create(uint64_t handle) {
  auto* w = new (SceneObjectGetWork(handle)) PlateWork{};
  MtxIdentity(&w->polygon.world);
  w->font = new FontHolder;
  MtxIdentity(&w->font->matrix);
  FontDefaults(w->font->block);
  w->battle = new BattleTextHolder;
  BattleTextDefaults(w->battle->block);
  w->battle->text.Reset();
  w->polygon.texture = LookUpTexture(SceneObjectGetParams(handle)->name);
  return true;
}

void UpdateFontText(const EffectParam& p, const EffectArg& a, FontHolder* f) {
  const uint8_t* b = f->block;
  // A hidden text is not updated at all, so its size stays as last measured, or 0 if it was never
  // shown.
  f->enabled = b[136];
  if (!f->enabled) return;
  Matrix4 t, plate, r;
  // The text's own transform is scale, then rotation, then the block's point. The plate's is
  // rotation, then position, then the object's matrix, without the plate's scale.
  MtxScaling(&t, BlockValue<float>(b, 120), BlockValue<float>(b, 124), BlockValue<float>(b, 128));
  MtxMultiply(&t, &t, MtxRotationZ(&r, BlockValue<float>(b, 32)));
  MtxMultiply(&t, &t, MtxTranslation(&r, BlockValue<float>(b, 52), BlockValue<float>(b, 56), BlockValue<float>(b, 60)));
  MtxRotationZ(&plate, p.rotation[2]);
  MtxMultiply(&plate, &plate, MtxTranslation(&r, p.position[0], p.position[1], p.position[2]));
  MtxMultiply(&plate, &plate, &a.matrix);
  const int32_t mode = BlockValue<int32_t>(b, 0);
  float colour[4];
  for (int i = 0; i < 4; ++i) colour[i] = BlockValue<float>(b, 36 + 4 * size_t(i));
  // Mode 1 places the text relative to the plate, mode 2 by its own transform alone, and any other
  // mode exactly on the plate.
  if (mode == 1) {
    MtxMultiply(&f->matrix, &t, &plate);
  } else {
    f->matrix = mode == 2 ? t : plate;
  }
  // A text placed on its own also keeps its own colour; the others fade along with the object.
  if (mode != 2)
    for (int i = 0; i < 4; ++i) colour[i] *= a.colour[i];
  f->colour = PackColour(colour);
  CFontString& s = f->text;
  const std::string text = BlockText(*f);
  const auto flags = BlockValue<uint32_t>(b, 12);
  s.keepIconSize = flags & 1;
  s.proportional = !(flags & 2);
  s.shadow = (flags & 4) != 0;
  s.rubyBand = (flags & 8) != 0;
  for (uint32_t& c : s.colors) c = f->colour;
  float outline[4];
  for (int i = 0; i < 4; ++i) outline[i] = BlockValue<float>(b, 100 + 4 * size_t(i));
  s.outlineColor = PackColour(outline);
  s.glyphWidth = BlockValue<float>(b, 16);
  s.glyphHeight = BlockValue<float>(b, 20);
  // A zero in the block means no override: the text object keeps the shadow offset it has. The
  // reveal wait below follows the same rule.
  s.shadowOffset = BlockValue<float>(b, 64) != 0.0f ? BlockValue<float>(b, 64) : s.shadowOffset;
  s.outlineWidth = BlockValue<float>(b, 88);
  s.charSpacing = BlockValue<float>(b, 92);
  s.lineSpacing = BlockValue<float>(b, 96);
  s.textAlpha = BlockValue<float>(b, 84);
  if (const auto wait = BlockValue<int32_t>(b, 28)) s.revealWait = wait;
  // The text is laid out with the block's settings (glyph size, spacing,
  // proportional and the other flags): laid out again when the text or any
  // of them changed, so a text set before its settings is not left laid out
  // with the defaults.
  const FontLayoutKey key{s.glyphWidth,   s.glyphHeight,  s.charSpacing, s.lineSpacing, s.revealWait,
                          s.proportional, s.keepIconSize, s.rubyBand,    s.shadow};
  if (text != f->shown || !(key == f->laidOut)) {
    f->shown = text;
    f->laidOut = key;
    s.SetText(text.c_str());
  }
  const Matrix4& m = f->matrix;
  // The text object takes no matrix, so position, scale and angle are taken out of it. The
  // position is the fourth row, and the scales are the lengths of the first two rows. A first row
  // of (0, 2) gives scale 2 and a quarter turn.
  s.posX = m.m[3][0];
  s.posY = m.m[3][1];
  s.posZ = m.m[3][2];
  s.scaleX = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]);
  s.scaleY = std::sqrt(m.m[1][0] * m.m[1][0] + m.m[1][1] * m.m[1][1]);
  s.rotation = std::atan2(m.m[0][1], m.m[0][0]);
  int32_t align = BlockValue<int32_t>(b, 24);
  // In language 2 the right-aligned menu values line up inside 180 units.
  const float x = BlockValue<float>(b, 52);
  if (GetTextLanguage() == 2 && (x == 416.0f || x == 417.0f)) align = 180;
  if (align != 0) s.AlignLines(align);
  s.ApplyAlign();
  // Measured after layout and alignment, so the stored size belongs to the text as it will be
  // drawn.
  const CFontString::Size size = s.GetSize();
  f->width = size.width;
  f->height = size.height;
}

void UpdateBattleText(const EffectParam& p, BattleTextHolder* t) {
  const uint8_t* b = t->block;
  t->enabled = b[136];
  if (!t->enabled) return;
  const int32_t mode = BlockValue<int32_t>(b, 0);
  for (int i = 0; i < 3; ++i) {
    const float point = BlockValue<float>(b, 52 + 4 * size_t(i));
    // Only the plate's position counts here, not its rotation or the object's matrix. With the
    // plate at 100 and the point at 20, mode 1 gives 120, mode 2 gives 20 and any other mode 100.
    t->position[i] = mode == 1 ? p.position[i] + point : mode == 2 ? point : p.position[i];
  }
  BTL::CBtl2DString& s = t->text;
  const std::string text = BlockText(*t);
  // The text object's own string is compared too, so the text is set again if that string no
  // longer matches the block.
  if (text != t->shown || s.GetText() != text) {
    t->shown = text;
    s.SetText(text.c_str());
  }
  s.SetAnchorPoint(BlockValue<int32_t>(b, 28));
  s.SetLineAlignment(BlockValue<int32_t>(b, 24));
  s.SetColorRow(BlockValue<int32_t>(b, 140));
  s.SetSlant(BlockValue<float>(b, 148));
  s.SetAlpha(BlockValue<float>(b, 144));
  s.SetSpaceWidth(BlockValue<float>(b, 168));
  s.SetScaleXY(BlockValue<float>(b, 120), BlockValue<float>(b, 124));
  s.SetClipRect(BlockValue<float>(b, 152), BlockValue<float>(b, 156), BlockValue<float>(b, 160),
                BlockValue<float>(b, 164));
  const auto flags = BlockValue<uint32_t>(b, 12);
  s.SetProportionalSpacing(!(flags & 2));
  s.SetShadow((flags & 4) != 0);
  s.SetItalic((flags & 0x40) != 0);
  s.EnableClamp((flags & 0x80) != 0);
  s.SetPosition(t->position[0], t->position[1]);
  s.Layout();
  t->width = s.GetWidth();
  t->height = s.GetHeight();
}

void Kind7Update(uint64_t handle) {
  PlateWork* w = WorkOf<PlateWork>(handle, 7);
  if (!w) return;
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  PolygonWork& poly = w->polygon;
  const bool centred = (PlateFlags(*p) & 2) != 0;
  if (p->vertexCount != poly.builtFor) BuildShape(&poly, p->vertexCount, 7, centred);
  if (poly.vertices) ColourShape(&poly, *p, *a);
  poly.world = BuildSceneObjectMatrix(*p, *a, false);
  UpdateFontText(*p, *a, w->font);
  UpdateBattleText(*p, w->battle);
}

void Kind7Draw(uint64_t handle) {
  PlateWork* w = WorkOf<PlateWork>(handle, 7);
  const EffectParam* p = SceneObjectGetParams(handle);
  const EffectArg* a = SceneObjectGetTransform(handle);
  // The work pointer is tested first and the flags after it; hidden in either the parameters or
  // the transform hides polygon and texts together.
  if (!w || ((p->flags | a->flags) & kSceneFlagHidden)) return;
  const uint8_t plate = PlateFlags(*p);
  const int queue = (plate & 1) ? 6 : 1;
  if (!(plate & 4)) DrawPolygon(handle, &w->polygon, queue);
  if (w->font->enabled) {
    // Flag 0x10 puts the text into the plate's queue instead of queue 1, and 0x20 gives it the
    // plate's priority instead of the block's own at 132.
    const auto flags = BlockValue<uint32_t>(w->font->block, 12);
    const int32_t priority = (flags & 0x20) ? p->drawPriority : BlockValue<int32_t>(w->font->block, 132);
    w->font->text.Draw((flags & 0x10) ? queue : 1, priority);
  }
  if (w->battle->enabled) w->battle->text.Draw();
}

void Kind7Matrix(Matrix4* out, uint64_t handle) {
  if (const PlateWork* w = WorkOf<PlateWork>(handle, 7)) *out = w->polygon.world;
}

void Kind7Release(uint64_t handle, bool) {
  if (PlateWork* w = WorkOf<PlateWork>(handle, 7)) {
    delete[] w->polygon.vertices;
    w->polygon.vertices = nullptr;
    FreeTexture(&w->polygon.texture);
    // The blocks are reported while their holders still exist, because script code may have been
    // given their addresses. Deleting the holders first would leave nothing valid to report.
    for (TextHolder* h : {static_cast<TextHolder*>(w->font), static_cast<TextHolder*>(w->battle)})
      DremaMarkStructDirty(reinterpret_cast<uintptr_t>(h->block));
    delete w->font;
    delete w->battle;
    w->font = nullptr;
    w->battle = nullptr;
  }
  uint64_t h = handle;
  SceneObjectFinishRelease(&h);
}

// The handle is checked before its work is looked up. Index 1 picks the battle text and every
// other index the font text. Pointers into the holder end with the object's release.
TextHolder* HolderOf(uint64_t handle, int index) {
  PlateWork* w = SceneObjectIsActive(handle) ? WorkOf<PlateWork>(handle, 7) : nullptr;
  if (!w) return nullptr;
  return index == 1 ? static_cast<TextHolder*>(w->battle) : static_cast<TextHolder*>(w->font);
}

}  // namespace

void InitEffectPartsCommon(EffectPartsCommon* c) {
  std::memset(c, 0, sizeof *c);
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::memcpy(c->corners, corners, sizeof corners);
  for (float& v : c->colour) v = 1.0f;
  for (float& v : c->scale) v = 1.0f;
}

// The default corners go round a square 100 units wide, centred on the origin, in the same order
// as the default quad of kind 0.
void InitEffectPartsPolygon(EffectPartsPolygon* p) {
  std::memset(p, 0, sizeof *p);
  const float corners[4][3] = {{-50, 50, 0}, {50, 50, 0}, {50, -50, 0}, {-50, -50, 0}};
  std::memcpy(p->positions, corners, sizeof corners);
  for (auto& c : p->colours)
    for (float& v : c) v = 1.0f;
}

void InitEffectPartsBlock(EffectPartsBlock* b, const EffectPartsDef& def) {
  *b = EffectPartsBlock{};
  // The type is copied even without a common or polygon block; the fields of a missing block stay
  // zero, and so do the corners of types other than 0 and 1.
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

// The defaults are set first, so fields changed before this call are lost and later changes hold.
// The name and the definition are kept as pointers, so both must remain valid until the object has
// been created.
void SetEffectParamFromParts(EffectParam* p, const EffectPartsDef* def) {
  InitEffectParamsForKind(p, 6);
  if (const EffectPartsCommon* c = def->common) {
    p->name = c->textureName;
    // Adds to the kind's default flags rather than replacing them.
    p->flags |= c->objectFlags;
    p->drawPriority = c->drawPriority;
    std::memcpy(p->colour, c->colour, sizeof p->colour);
    std::memcpy(p->position, c->position, sizeof p->position);
    std::memcpy(p->rotation, c->rotation, sizeof p->rotation);
    std::memcpy(p->scale, c->scale, sizeof p->scale);
    // Without useCorners the kind's default texture coordinates stay in place.
    if (c->useCorners) std::memcpy(p->uv, c->corners, sizeof p->uv);
  }
  p->vertexCount = def->type == 0 ? 3 : 4;
  p->kindData = uint64_t(reinterpret_cast<uintptr_t>(def));
}

void FillPolygonKinds(SceneObjectKind* k0, SceneObjectKind* k6, SceneObjectKind* k7) {
  k7->create = Kind7Create;
  k7->release = Kind7Release;
  k7->phase0Suspended = Kind7Update;
  k7->phase0Active = Kind7Update;
  k7->drawEach = Kind7Draw;
  k7->getMatrix = Kind7Matrix;
  k0->create = Kind0Create;
  k0->release = Kind0Release;
  k0->phase0Suspended = Kind0Update;
  k0->phase0Active = Kind0Update;
  k0->drawEach = Kind0Draw;
  k0->getMatrix = Kind0Matrix;
  k6->create = Kind6Create;
  k6->release = Kind6Release;
  // Kinds 0 and 7 use one update for both phase-0 slots. Kind 6 fills only the active one, so no
  // suspended callback is set here to advance its age, fades or corners.
  k6->phase0Active = Kind6Update;
  k6->drawEach = Kind6Draw;
  k6->getMatrix = Kind6Matrix;
}

// The array belongs to the object and is replaced when an update sees a new vertex count, so the
// pointer should not be kept across updates.
const SysPrimitiveVertex* PolygonVertices(uint64_t handle, int* count) {
  const PolygonWork* w = SceneObjectIsActive(handle) ? WorkOf<PolygonWork>(handle, 0) : nullptr;
  *count = w ? w->allocated : 0;
  return w ? w->vertices : nullptr;
}

EffectPartsBlock* SceneObjectGetPartsBlock(uint64_t handle) {
  const PartsWork* w = SceneObjectIsActive(handle) ? WorkOf<PartsWork>(handle, 6) : nullptr;
  return w ? w->block : nullptr;
}

uint8_t* SceneObjectGetTextBlock(uint64_t handle, int index) {
  TextHolder* h = HolderOf(handle, index);
  return h ? h->block : nullptr;
}

bool SceneObjectGetTextSize(uint64_t handle, int index, float* width, float* height) {
  const TextHolder* h = HolderOf(handle, index);
  if (!h) return false;
  *width = h->width;
  *height = h->height;
  return true;
}

void SceneObjectSetPlateText(uint64_t handle, int index, const char* text, bool shown) {
  TextHolder* h = HolderOf(handle, index);
  if (!h) return;
  // The copy comes first because assigning can move the string's buffer; the address stored next
  // must be the new one, or BlockText would not recognise it. A null text becomes an empty one.
  // Layout waits for the next update.
  h->own = text ? text : "";
  SetBlockValue(h->block, 4, uint64_t(reinterpret_cast<uintptr_t>(h->own.c_str())));
  h->block[136] = shown ? 1 : 0;
}
