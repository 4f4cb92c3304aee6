// Device buffers of one model mesh: the main vertex stream made from the
// model data, an optional second stream of 24-byte vertices that the CPU
// rewrites while the model deforms, and one 16-bit index buffer per subset.
//
// Subset table (model data): u32 subset count N, then N entries {u16 vertex
// count, u16 index count}, then the subsets' indices one after another.
// Each subset's indices are rebased by the vertex counts of the subsets
// before it (0xFFFF, a strip cut, is kept).
//
// Second-stream sources: bit 0x200 morphed data, either interleaved
// {position, normal} or planar blocks (g positions, g normals, u32 next g)
// that creation interleaves in place; bit 0x80 skinned groups (four u32
// counts, then entries of 24 + 4k bytes for k = 1..4 bone kinds).
//
// Every view is the extent that the data may be read in: walks stop at the
// vertex count and at the end of their source, subsets are checked against
// their table. A mesh whose data does not fit is left empty and draws
// nothing.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "gfx/device/front/gfx_helpers.h"

// Texture-coordinate fix the model loader asks for while it builds one of
// two particular models (mode 1 mesh 49, mode 2 mesh 0).
struct ModelMeshFix {
  int mode = 0;
  int meshIndex = -1;
};

struct ModelMeshSource {
  base::ByteView vertices;            // main stream, main stride x vertex count bytes
  uint8_t* second = nullptr;          // second source inside the model data, or null
  size_t secondSize = 0;              // its extent
  uint32_t vertexFormat = 0;          // bit 0x80 or 0x200: the mesh has a second stream
  uint32_t mainStride = 0;            // bytes per vertex of the main stream
  uint32_t vertexCount = 0;           //
  uint32_t secondStride = 24;         // bytes per vertex of the second stream
  base::ByteView subsets;             // subset table with its indices
  uint32_t primitiveType = 5;         // 4 triangle list, 5 triangle strip
  int32_t meshParameter = 0;          // kept for the model runtime
  base::ByteView secondHeader;        // the first group's four counts or the first block count
  bool swap = false;                  // main stream big-endian: every 32-bit word swapped
  GfxVertexBuffer* shared = nullptr;  // adopted main buffer (never released here)
  ModelMeshFix fix;
};

class ModelMesh {
 public:
  ModelMesh() = default;
  ~ModelMesh() { Release(); }
  ModelMesh(ModelMesh&& other) noexcept;
  ModelMesh& operator=(ModelMesh&& other) noexcept;
  ModelMesh(const ModelMesh&) = delete;
  ModelMesh& operator=(const ModelMesh&) = delete;

  // Builds every buffer under the resource-creation lock. On an error the
  // mesh is left empty (it draws nothing).
  static base::Status Create(ModelMesh* mesh, const ModelMeshSource& source);
  // Releases the second stream, the main buffer when this mesh made it and
  // every index buffer. A pending CPU copy is freed as well.
  void Release();

  // The CPU copy (vertex count x 24 bytes) for the first caller since the
  // last upload; null for every later caller and for meshes without a
  // second stream.
  float* AcquireVertexUpload();
  // Moves a filled CPU copy into the second stream and frees it; keeps the
  // stamp in every case.
  void UploadVertices(uint64_t stamp = 0);
  void BindVertexFormat();
  void Draw();
  // The draw side may still use the mesh: bound for the frame being drawn,
  // or an upload granted and not yet made.
  bool IsUploaded() const;

  uint32_t vertexFormat() const { return format_; }
  uint32_t vertexCount() const { return vertexCount_; }
  uint32_t mainStride() const { return mainStride_; }
  uint32_t subsetCount() const { return subsetCount_; }
  uint32_t primitiveType() const { return primitiveType_; }
  int32_t meshParameter() const { return meshParameter_; }
  uint32_t indexBytes() const { return indexBytes_; }
  uint64_t uploadStamp() const { return uploadStamp_; }
  bool deformed() const { return (format_ & 0x280) != 0 && secondStream_.buffer != nullptr; }
  bool ownsMainBuffer() const { return ownsMain_; }
  const GfxVertexBuffer* mainBuffer() const { return main_; }
  const GfxVertexBuffer& secondStream() const { return secondStream_; }
  // The second stream's contents as the device holds them (empty without one).
  std::vector<float> ReadSecondStream() const;
  const GfxIndexBuffer* indexBuffer(uint32_t subset) const {
    return subset < subsetCount_ ? &indexBuffers_[subset] : nullptr;
  }

 private:
  base::Status Build(const ModelMeshSource& source);
  void FreeCpuCopy();

  uint32_t format_ = 0, mainStride_ = 0, vertexCount_ = 0, secondStride_ = 0;
  uint32_t primitiveType_ = 5;
  int32_t meshParameter_ = 0;
  float* cpuCopy_ = nullptr;
  bool cpuFromMainHeap_ = false;
  uint32_t indexBytes_ = 0;
  uint64_t drawStamp_ = 0;
  uint64_t uploadStamp_ = 0;
  GfxVertexBuffer secondStream_;
  GfxVertexBuffer* main_ = nullptr;
  bool ownsMain_ = false;
  std::unique_ptr<GfxIndexBuffer[]> indexBuffers_;
  uint32_t subsetCount_ = 0;
  std::atomic<int32_t> uploadCounter_{0};
};
