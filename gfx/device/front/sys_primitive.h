// The 2D primitive batcher. Work-thread code (menus, the battle HUD, slash
// trails, map markers, debug shapes) begins a batch, appends vertices,
// quads or strips with their indices into the builder's own arrays, and
// ends the batch with Draw, which copies the arrays into the frame memory of
// one draw queue and posts one draw command there; the draw thread runs it
// in that queue's place of the next draw frame. One process-wide builder
// serves most callers (GetSysPrimitive); code that needs its own buffers
// creates further instances.
#pragma once
#include <cstdint>

#include "engine/math.h"

class CSysTexObj;

// 32 bytes: position, ARGB color (alpha in the top byte), texture
// coordinate, an extra coordinate w, 4 bytes the builder does not use.
struct SysPrimitiveVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
  float w;
  uint32_t unused;
};
static_assert(sizeof(SysPrimitiveVertex) == 32);

class CSysPrimitive {
 public:
  // Primitive kinds of a batch.
  enum Kind : int32_t {
    kPoints = 0,
    kLineList = 1,
    kLineStrip = 2,
    kTriangleList = 3,
    kTriangleStrip = 4,  // 5 and 6 are triangle strips as well
    kQuadBatch = 6,      // quads (AddQuad*), one strip joined through degenerate triangles
  };
  static constexpr int kSysVertexCapacity = 8192;

  CSysPrimitive() = default;
  // The arrays are freed by Destroy (or TermSysPrimitive), not here.
  virtual ~CSysPrimitive() = default;
  CSysPrimitive(const CSysPrimitive&) = delete;
  CSysPrimitive& operator=(const CSysPrimitive&) = delete;

  // Room for n vertices and 2n indices; false when n is out of range or
  // memory fails (the builder then has no arrays).
  bool Create(int n);
  void Destroy();

  // Starts a batch of the kind; clears the counts, matrix, textures and
  // texture mode.
  void Begin(int kind);
  // World matrix of the batch, kept by pointer until Draw; null = identity.
  void SetMatrix(const Matrix4* matrix) { matrix_ = matrix; }
  void SetTexture(CSysTexObj* texture0, CSysTexObj* texture1) {
    texture0_ = texture0;
    texture1_ = texture1;
  }
  void SetTextureMode(uint8_t flag) { textureMode_ = flag; }

  // Appends n vertices and the indices base .. base + n - 1. Appends
  // nothing (returns 0) when the batch has no room for them; else returns n.
  int AddVertices(const SysPrimitiveVertex* vertices, int n);
  // Appends n vertices and the m indices as given (the caller adds the
  // base). Returns m, or 0 when nothing was appended.
  int AddVerticesIndexed(const SysPrimitiveVertex* vertices, int n, const uint16_t* indices, int m);
  // Appends n vertices and n + 2 indices, the first and last doubled so that
  // strips join through degenerate triangles. Returns n + 2 (0 when full).
  int AddStrip(const SysPrimitiveVertex* vertices, int n);
  // One quad: x, y is its top-left corner (y grows downwards), rotated about
  // its centre by the angle in degrees; corners top-left, bottom-left,
  // top-right, bottom-right with the four colors in that order.
  void AddQuad(float x, float y, float z, float width, float height, float angle, uint32_t color0, uint32_t color1,
               uint32_t color2, uint32_t color3, float u, float v, float du, float dv, float w);
  void AddQuadOneColor(float x, float y, float z, float width, float height, float angle, uint32_t color, float u,
                       float v, float du, float dv, float w);
  // n quads from 64-byte records of 16 words: x, y, z, width, height, -,
  // u, v, w, du, dv, -, angle, color, -, -.
  void AddQuadList(const void* records, int n);
  // n quads from 80-byte records: the first 13 words as above, then four
  // corner colors in words 13 to 16.
  void AddQuadListColors(const void* records, int n);

  // Ends the batch and posts it into draw queue q with sort key k: the
  // world matrix, the texture binds, the draw, the texture unbinds. A batch
  // whose first texture has not been found is dropped.
  void Draw(int queue, int32_t key, int textureKind, uint32_t passFlags);

  // State (tests, statistics).
  int GetVertexCapacity() const { return vertexCapacity_; }
  int GetIndexCapacity() const { return indexCapacity_; }
  int GetVertexCount() const { return vertexCount_; }
  int GetIndexCount() const { return indexCount_; }
  int GetKind() const { return kind_; }
  const SysPrimitiveVertex* GetVertices() const { return vertices_; }
  const uint16_t* GetIndices() const { return indices_; }

 private:
  bool HasRoom(int vertices, int indices) const;
  void PutQuad(float x, float y, float z, float width, float height, float angle, const uint32_t colors[4], float u,
               float v, float du, float dv, float w);

  int32_t vertexCapacity_ = 0;
  int32_t indexCapacity_ = 0;
  SysPrimitiveVertex* vertices_ = nullptr;
  uint16_t* indices_ = nullptr;
  int32_t vertexCount_ = 0;
  int32_t indexCount_ = 0;
  int32_t kind_ = 0;
  const Matrix4* matrix_ = nullptr;
  CSysTexObj* texture0_ = nullptr;
  CSysTexObj* texture1_ = nullptr;
  uint8_t textureMode_ = 0;
};

// The process-wide builder (8192 vertices, 16384 indices once
// InitSysPrimitive has run).
CSysPrimitive* GetSysPrimitive();
bool InitSysPrimitive();
void TermSysPrimitive();

// One screen-space rectangle through the process-wide builder: corners
// (x0, y0)-(x1, y1), texture coordinates (u0, v0)-(u1, v1), one colour,
// `texture` (null: untextured), no matrix; posted to `queue` under `key`.
// Nothing is drawn before InitSysPrimitive.
void DrawScreenQuad(CSysTexObj* texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    uint32_t color, int queue, int32_t key);

// Runs `job` (user) on the draw thread once the update frame current at the
// call has been drawn, repeating it each draw frame until it returns true
// (a missing job counts as done), then `completion` (user) on the work
// thread, repeated until it returns true. With `wait` the call ends the
// update frame itself (RunFrameSync), waits for the job and runs the
// completion once before returning. Nothing is deferred when memory or the
// task pool fails.
using DeferStep = bool (*)(void* user);
void DeferToRenderThread(DeferStep completion, DeferStep job, void* user, bool wait);
