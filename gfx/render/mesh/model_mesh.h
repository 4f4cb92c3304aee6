// Mesh objects of model descriptions: the device buffers of one mesh built
// from its geometry, and for meshes whose positions and normals are
// computed on the CPU, a dynamic stream that the deformation writes each
// frame through a vertex upload.
//
// Geometry layout (the data the model-pack writer produces): stream-0
// vertices (vertex count x the static stride of the vertex-format word),
// then a u32 index count and that many u16 indices. Subset table: a u32
// count, then per subset {u32 first index, u32 index count}. Both come from
// model data and are checked against their blocks before anything is made.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

struct ModelMeshCreateInfo {
  base::ByteView geometry;    // from the mesh's offset to the end of entry 2
  base::ByteView source;      // deformation source (not read here)
  uint32_t vertexFormat = 0;  // mesh record +36
  uint32_t value32 = 0;       // mesh record +32
  uint32_t vertexCount = 0;   // mesh record +40
  uint32_t stride = 24;       // deformed stream stride
  base::ByteView subsets;     // first sub-table
  int layoutMode = 5;         // 4 or 5
  uint32_t value44 = 0;       // mesh record +44
  const uint8_t* headerWord16 = nullptr;
  int flag = 0;
};

// Bytes per vertex of stream 0 for a vertex-format word.
uint32_t ModelMeshStaticStride(uint32_t format);
// Whether the format draws its positions and normals from the CPU stream.
inline bool ModelMeshIsDeformed(uint32_t format) { return (format & 0x280) != 0 && (format & 0x530) == 0x30; }

class ModelMesh {
 public:
  ModelMesh() = default;
  ~ModelMesh() { Release(); }
  ModelMesh(ModelMesh&& other) noexcept;
  ModelMesh& operator=(ModelMesh&& other) noexcept;
  ModelMesh(const ModelMesh&) = delete;
  ModelMesh& operator=(const ModelMesh&) = delete;

  // Checks the geometry and subsets and builds the buffers (none without a
  // device: the mesh then keeps only its CPU copy).
  static base::Status Create(ModelMesh* mesh, const ModelMeshCreateInfo& info);
  void Release();

  // Copies the CPU vertex copy into the dynamic stream (lock with discard).
  void UploadVertices();
  // The CPU vertex copy (24 bytes per vertex) for the first caller of the
  // frame, null for later callers and for meshes without a CPU stream.
  float* AcquireVertexUpload();
  // Fills the CPU copy and the dynamic stream with a starting shape, which
  // stays drawn while no deformation writes the stream.
  void SeedVertices(const float* vertices, uint32_t count);
  void BindVertexFormat();
  void Draw();
  bool IsUploaded() const;

  uint32_t vertexFormat() const { return format_; }
  uint32_t vertexCount() const { return vertexCount_; }
  uint32_t subsetCount() const { return uint32_t(subsets_.size() / 2); }
  bool deformed() const { return deformed_; }
  const float* cpuVertices() const { return cpu_.data(); }
  bool hasBuffers() const { return vb_ != nullptr; }

 private:
  uint32_t format_ = 0, vertexCount_ = 0, staticStride_ = 0;
  bool deformed_ = false;
  std::vector<uint32_t> subsets_;  // first, count pairs
  std::vector<float> cpu_;
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DVertexBuffer9* dynamic_ = nullptr;
  IDirect3DIndexBuffer9* ib_ = nullptr;
  std::atomic<uint32_t> uploadFrame_{0};
  std::atomic<bool> pending_{false};
  uint32_t stamp_ = 0;
};
