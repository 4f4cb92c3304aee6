/*
 * Gathers vertices and 16-bit indices in two fixed arrays and gives a draw queue its own copy, so
 * the arrays can be refilled as soon as Draw returns. Create must succeed first; then Begin, the
 * Add calls and Draw follow in that order. A piece that does not fit is left out whole, and Draw
 * does not empty the batch, which is left to the next Begin. The deferred jobs at the end are
 * separate: a draw-side and a work-side task share one heap record that carries the callbacks
 * between threads.
 */
#include "gfx/device/front/sys_primitive.h"

#include <cmath>
#include <new>
#include <cstring>

#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
// Keeps 2 * n within an int and the byte counts in Draw within 32 bits: 16777216 vertices of 32
// bytes take 536870912 bytes.
constexpr int kMaxCapacity = 1 << 24;

// Draw-side body of the set-world-matrix command.
void SetWorldMatrixCommand(void* matrix) { GfxSetWorldMatrix(static_cast<const Matrix4*>(matrix)); }

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Reads word i of a record, so word 13 starts at byte 52. Going through memcpy avoids any
// alignment or aliasing demand on the caller's buffer.
float WordF(const uint8_t* rec, int i) {
  float v;
  std::memcpy(&v, rec + 4 * i, 4);
  return v;
}
uint32_t WordU(const uint8_t* rec, int i) {
  uint32_t v;
  std::memcpy(&v, rec + 4 * i, 4);
  return v;
}

}  // namespace

bool CSysPrimitive::Create(int n) {
  // Runs before the range check, so a refused n also leaves the builder without arrays.
  Destroy();
  if (n <= 0 || n > kMaxCapacity) return false;
  vertices_ = static_cast<SysPrimitiveVertex*>(MemAlloc(static_cast<uint64_t>(n) * sizeof(SysPrimitiveVertex), 16));
  indices_ = static_cast<uint16_t*>(MemAlloc(static_cast<uint64_t>(n) * 2 * sizeof(uint16_t), 16));
  if (!vertices_ || !indices_) {
    // One of the two allocations may have succeeded; Destroy frees whichever is not null.
    Destroy();
    return false;
  }
  // Capacities are set only once both arrays exist, which is why DrawScreenQuad can take a
  // capacity of 0 to mean not created.
  vertexCapacity_ = n;
  indexCapacity_ = 2 * n;
  vertexCount_ = indexCount_ = 0;
  return true;
}

void CSysPrimitive::Destroy() {
  if (vertices_) MemFree(vertices_);
  if (indices_) MemFree(indices_);
  vertices_ = nullptr;
  indices_ = nullptr;
  vertexCapacity_ = indexCapacity_ = 0;
  vertexCount_ = indexCount_ = 0;
}

void CSysPrimitive::Begin(int kind) {
  kind_ = kind;
  vertexCount_ = indexCount_ = 0;
  matrix_ = nullptr;
  texture0_ = texture1_ = nullptr;
  textureMode_ = 0;
}

// Compares against the remaining space instead of adding to the counts, so a huge request cannot
// overflow: with 8190 of 8192 vertices used, 4 > 2 is refused. Refusing negative counts also keeps
// the later size_t casts from turning them into enormous copies.
bool CSysPrimitive::HasRoom(int vertices, int indices) const {
  if (!vertices_ || !indices_ || vertices < 0 || indices < 0) return false;
  return vertices <= vertexCapacity_ - vertexCount_ && indices <= indexCapacity_ - indexCount_;
}

int CSysPrimitive::AddVertices(const SysPrimitiveVertex* vertices, int n) {
  if (!vertices || !HasRoom(n, n)) return 0;
  uint16_t base = static_cast<uint16_t>(vertexCount_);
  std::memcpy(vertices_ + vertexCount_, vertices, static_cast<size_t>(n) * sizeof *vertices);
  for (int i = 0; i < n; ++i) indices_[indexCount_ + i] = static_cast<uint16_t>(base + i);
  vertexCount_ += n;
  indexCount_ += n;
  return n;
}

// Indices count from the start of the batch, so the caller reads GetVertexCount before the call to
// get the base. They are copied without a range check. With n = 0 the call adds indices to
// vertices already present, and vertices may then be null.
int CSysPrimitive::AddVerticesIndexed(const SysPrimitiveVertex* vertices, int n, const uint16_t* indices, int m) {
  if ((n > 0 && !vertices) || (m > 0 && !indices) || !HasRoom(n, m)) return 0;
  if (n > 0) std::memcpy(vertices_ + vertexCount_, vertices, static_cast<size_t>(n) * sizeof *vertices);
  if (m > 0) std::memcpy(indices_ + indexCount_, indices, static_cast<size_t>(m) * sizeof *indices);
  vertexCount_ += n;
  indexCount_ += m;
  return m;
}

int CSysPrimitive::AddStrip(const SysPrimitiveVertex* vertices, int n) {
  // A strip needs at least one vertex, because the closing index is base + n - 1.
  if (!vertices || n <= 0 || !HasRoom(n, n + 2)) return 0;
  uint16_t base = static_cast<uint16_t>(vertexCount_);
  std::memcpy(vertices_ + vertexCount_, vertices, static_cast<size_t>(n) * sizeof *vertices);
  // An even n adds an even number of indices, so a following strip keeps its winding; an odd n
  // shifts the next one by one position and reverses it.
  uint16_t* out = indices_ + indexCount_;
  *out++ = base;
  for (int i = 0; i < n; ++i) *out++ = static_cast<uint16_t>(base + i);
  *out = static_cast<uint16_t>(base + n - 1);
  vertexCount_ += n;
  indexCount_ += n + 2;
  return n + 2;
}

// Common end of the quad calls. A quad without room is dropped silently, and those already in the
// batch stay.
void CSysPrimitive::PutQuad(float x, float y, float z, float width, float height, float angle, const uint32_t colors[4],
                            float u, float v, float du, float dv, float w) {
  if (!HasRoom(4, 6)) return;
  float hw = width / 2.0f;
  float hh = height / 2.0f;
  float cx = x + hw;
  float cy = y + hh;
  // Top-left, bottom-left, top-right, bottom-right.
  float ox[4] = {-hw, -hw, hw, hw};
  float oy[4] = {-hh, hh, -hh, hh};
  // Offsets are relative to the centre, so turning them leaves the centre in place. With y
  // downwards a positive angle turns clockwise: for a 20 x 10 quad at 90 degrees, the top-left
  // offset (-10, -5) becomes (5, -10).
  if (angle != 0.0f) {
    float a = angle * kDegToRad;
    float c = std::cos(a);
    float s = std::sin(a);
    for (int i = 0; i < 4; ++i) {
      float rx = ox[i] * c - oy[i] * s;
      float ry = ox[i] * s + oy[i] * c;
      ox[i] = rx;
      oy[i] = ry;
    }
  }
  // du and dv are extents, not end coordinates: u = 0.25 with du = 0.5 spans 0.25 to 0.75, and a
  // negative du mirrors the picture.
  const float us[4] = {u, u, u + du, u + du};
  const float vs[4] = {v, v + dv, v, v + dv};
  SysPrimitiveVertex* out = vertices_ + vertexCount_;
  for (int i = 0; i < 4; ++i) out[i] = SysPrimitiveVertex{cx + ox[i], cy + oy[i], z, colors[i], us[i], vs[i], w, 0};
  uint16_t base = static_cast<uint16_t>(vertexCount_);
  uint16_t* idx = indices_ + indexCount_;
  // Same layout as AddStrip with four vertices. Two quads give 0 0 1 2 3 3 4 4 5 6 7 7, where the
  // triangles between the 2 and the 5, such as 3 3 4, repeat an index and cover no area.
  idx[0] = base;
  idx[1] = base;
  idx[2] = static_cast<uint16_t>(base + 1);
  idx[3] = static_cast<uint16_t>(base + 2);
  idx[4] = static_cast<uint16_t>(base + 3);
  idx[5] = static_cast<uint16_t>(base + 3);
  vertexCount_ += 4;
  indexCount_ += 6;
}

void CSysPrimitive::AddQuad(float x, float y, float z, float width, float height, float angle, uint32_t color0,
                            uint32_t color1, uint32_t color2, uint32_t color3, float u, float v, float du, float dv,
                            float w) {
  const uint32_t colors[4] = {color0, color1, color2, color3};
  PutQuad(x, y, z, width, height, angle, colors, u, v, du, dv, w);
}

void CSysPrimitive::AddQuadOneColor(float x, float y, float z, float width, float height, float angle, uint32_t color,
                                    float u, float v, float du, float dv, float w) {
  const uint32_t colors[4] = {color, color, color, color};
  PutQuad(x, y, z, width, height, angle, colors, u, v, du, dv, w);
}

// Each record goes through PutQuad by itself, so a list too long for the batch is cut at the last
// quad that fits. Null records add nothing.
void CSysPrimitive::AddQuadList(const void* records, int n) {
  const uint8_t* rec = static_cast<const uint8_t*>(records);
  for (int i = 0; rec && i < n; ++i, rec += 64) {
    uint32_t c = WordU(rec, 13);
    const uint32_t colors[4] = {c, c, c, c};
    PutQuad(WordF(rec, 0), WordF(rec, 1), WordF(rec, 2), WordF(rec, 3), WordF(rec, 4), WordF(rec, 12), colors,
            WordF(rec, 6), WordF(rec, 7), WordF(rec, 9), WordF(rec, 10), WordF(rec, 8));
  }
}

void CSysPrimitive::AddQuadListColors(const void* records, int n) {
  const uint8_t* rec = static_cast<const uint8_t*>(records);
  // The fourth color, word 16, starts at byte 64, just past the shorter record, hence the longer
  // stride.
  for (int i = 0; rec && i < n; ++i, rec += 80) {
    const uint32_t colors[4] = {WordU(rec, 13), WordU(rec, 14), WordU(rec, 15), WordU(rec, 16)};
    PutQuad(WordF(rec, 0), WordF(rec, 1), WordF(rec, 2), WordF(rec, 3), WordF(rec, 4), WordF(rec, 12), colors,
            WordF(rec, 6), WordF(rec, 7), WordF(rec, 9), WordF(rec, 10), WordF(rec, 8));
  }
}

void CSysPrimitive::Draw(int queue, int32_t key, int textureKind, uint32_t passFlags) {
  if (!vertices_ || !indices_ || vertexCount_ <= 0 || indexCount_ <= 0) return;
  if (texture0_ && !texture0_->IsValid()) return;  // still loading or missing: dropped
  // A kind outside 0..6 still posts its matrix and texture commands, but no
  // draw.
  const bool drawn = kind_ >= 0 && kind_ <= 6;

  // Format and slot are chosen together. The texture mode outranks textureKind: with the mode set,
  // a kind of 2 still gives 0x850 and slot 3. Without a first texture neither is looked at.
  uint32_t format = 0x50;
  int slot = 0;
  if (texture0_) {
    format = 0x51;
    slot = 1;
    if (textureMode_) {
      // A volume texture: the vertex's third coordinate w picks the slice,
      // so the format carries it.
      format = 0x850;
      slot = 3;
    } else if (textureKind == 1) {
      format = 0x850;
      slot = 2;
    } else if (textureKind == 2) {
      format = 0x52;
      slot = 5;
    }
  }

  // The copies first, so that a queue without room gets nothing at all.
  uint32_t vertexBytes = static_cast<uint32_t>(vertexCount_) * sizeof(SysPrimitiveVertex);
  auto* vcopy = static_cast<SysPrimitiveVertex*>(RenderQueueCopyVertices(queue, vertices_, vertexBytes));
  if (!vcopy) return;
  const uint16_t* icopy = nullptr;
  // Points are drawn straight from the vertices, so they need no index copy.
  if (drawn && kind_ != kPoints) {
    icopy = static_cast<const uint16_t*>(
        RenderQueueCopyIndices(queue, indices_, static_cast<uint32_t>(indexCount_) * sizeof(uint16_t)));
    if (!icopy) return;
  }
  // The caller's matrix is read here, so it must live until this call. Identity is posted when
  // there is none, so that the batch does not inherit the world matrix of an earlier one.
  Matrix4* world = static_cast<Matrix4*>(RenderQueueCopyData(queue, matrix_ ? matrix_ : &kIdentity, sizeof(Matrix4)));
  if (!world) return;

  // Matrix and textures must take effect before the draw and the unbinds after it; everything goes
  // under one key in that order.
  PostRenderDataCallback(queue, key, &SetWorldMatrixCommand, world);
  if (texture0_) texture0_->Set(queue, key, 0);
  if (texture1_) texture1_->Set(queue, key, 1);

  // A texture still fading in fades the copied vertices, not the builder's.
  if (texture0_) {
    float fade = texture0_->GetAlpha();
    if (fade != 1.0f) {
      for (int i = 0; i < vertexCount_; ++i) {
        // Scales alpha alone: color 0x80FFFFFF with a fade of 0.5 gives 128 * 0.5 = 64, so
        // 0x40FFFFFF. The clamp comes before the conversion because an out-of-range float to
        // integer cast is undefined.
        float a = static_cast<float>(vertices_[i].color >> 24) * fade;
        uint32_t alpha = a >= 255.0f ? 255u : (a > 0.0f ? static_cast<uint32_t>(a) : 0u);
        vcopy[i].color = (vertices_[i].color & 0x00FFFFFFu) | (alpha << 24);
      }
    }
  }

  if (drawn && kind_ == kPoints) {
    PostDrawCommand(queue, key, &PrimitiveDrawCallback, vcopy, 1, vertexCount_, 0x50, 32, slot, passFlags);
  } else if (drawn) {
    // Indexed by kind, with one entry for each value that passes the 0 to 6 check above; kinds 4,
    // 5 and 6 share the strip type.
    static constexpr int kPrimitiveType[7] = {1, 2, 3, 4, 5, 5, 5};
    PostIndexedDrawCommand(queue, key, &PrimitiveDrawIndexedCallback, vcopy, icopy, vertexCount_, kPrimitiveType[kind_],
                           indexCount_, format, 32, slot, passFlags);
  }

  if (texture0_) PostSetNullTextureCommand(queue, key, 0);
  if (texture1_) PostSetNullTextureCommand(queue, key, 1);
}

namespace {
CSysPrimitive gSysPrimitive;
}

CSysPrimitive* GetSysPrimitive() { return &gSysPrimitive; }

bool InitSysPrimitive() { return gSysPrimitive.Create(CSysPrimitive::kSysVertexCapacity); }

void TermSysPrimitive() { gSysPrimitive.Destroy(); }

// Restarts the shared builder, so a batch that other code has begun there but not yet drawn is
// lost.
void DrawScreenQuad(CSysTexObj* texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    uint32_t color, int queue, int32_t key) {
  CSysPrimitive* prim = GetSysPrimitive();
  if (prim->GetVertexCapacity() == 0) return;
  // Left edge first, each edge from y0 to y1, the order a two-triangle strip needs.
  const SysPrimitiveVertex v[4] = {{x0, y0, 0, color, u0, v0, 0, 0},
                                   {x0, y1, 0, color, u0, v1, 0, 0},
                                   {x1, y0, 0, color, u1, v0, 0, 0},
                                   {x1, y1, 0, color, u1, v1, 0, 0}};
  prim->Begin(CSysPrimitive::kTriangleStrip);
  prim->AddStrip(v, 4);
  // Has to follow Begin, which clears the textures.
  prim->SetTexture(texture, nullptr);
  prim->SetMatrix(nullptr);
  prim->Draw(queue, key, 0, 0);
}

// ---- deferred draw-side jobs ----------------------------------------------------------

namespace {

// Shared state of one request. The work task frees it; when the caller waits or a task cannot be
// created, DeferToRenderThread does so instead.
struct DeferRecord {
  TaskHandle workTask;
  TaskHandle drawTask;
  DeferStep completion;
  DeferStep job;
  void* user;
  uint32_t frame;
};

// After present on the draw thread: once the frame noted at the request has
// been drawn, runs the job; when it is done the task ends itself.
void DeferDrawSide(TaskHandle self) {
  auto* r = static_cast<DeferRecord*>(TaskGetUserData(&self));
  // A request noted at frame 100 is passed over while the drawn counter is 99 and runs from 100
  // on.
  if (!r || GetRenderDrawnFrameCounter() < r->frame) return;
  if (!r->job || r->job(r->user)) TaskKill(&self);
}

// On the work thread: once the draw side has ended, runs the completion and
// frees the record.
void DeferWorkSide(TaskHandle self) {
  auto* r = static_cast<DeferRecord*>(TaskGetUserData(&self));
  // The draw task still uses the record while it is alive, so nothing may be freed before this
  // test passes.
  if (!r || TaskIsAlive(&r->drawTask)) return;
  if (!r->completion || r->completion(r->user)) {
    MemFree(r);
    TaskKill(&self);
  }
}

}  // namespace

// The user pointer is handed on as it is, so what it points to must stay valid until the
// completion has finished, or the job if there is no completion.
void DeferToRenderThread(DeferStep completion, DeferStep job, void* user, bool wait) {
  uint32_t frame = GetRenderFrameCounter();
  void* memory = MemAlloc(sizeof(DeferRecord), 16);
  if (!memory) return;
  // Filled in completely before the first task is created, since that task may read it from
  // another thread.
  auto* r = new (memory) DeferRecord{0, 0, completion, job, user, frame};
  auto free = [r] { MemFree(r); };
  if (!TaskCreate(&r->drawTask, 5, &DeferDrawSide, 128, r, "DeferToRenderThread")) {
    free();
    return;
  }
  if (wait) {
    // The job waits for the noted frame to be drawn, so the frame has to be ended before the loop
    // starts waiting on it.
    RunFrameSync();
    while (TaskIsAlive(&r->drawTask)) ThreadSleep(0);
    if (completion) completion(user);
    free();
    return;
  }
  if (!TaskCreate(&r->workTask, 1, &DeferWorkSide, 128, r, "DeferToRenderThread")) {
    // Without a work side nobody could free the record: withdraw the job.
    TaskKill(&r->drawTask);
    free();
  }
}
