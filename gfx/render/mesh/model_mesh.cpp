// Model mesh buffers: creation (index rebasing, second-stream conversion,
// big-endian main streams, the two models' texture fix), the upload
// hand-shake between the deformation jobs and the draw side, and drawing.
#include "gfx/render/mesh/model_mesh.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"

namespace {

// Either bit gives a mesh a second stream. Build tests 0x200 first, so a format with both bits is
// read as morphed data, not as skinned groups.
constexpr uint32_t kSecondStreamBits = 0x280;
constexpr uint16_t kStripCut = 0xFFFF;

base::Status Fail(const char* what, size_t offset) { return base::Error::At(what, offset); }

float Length3(const uint8_t* p) {
  const float x = base::LoadF32LE(p), y = base::LoadF32LE(p + 4), z = base::LoadF32LE(p + 8);
  return std::sqrt(x * x + y * y + z * z);
}

// Planar data has positions where interleaved data has its normals: the
// triples at floats 3, 9 and 15 (those inside the source) are tested.
bool LooksPlanar(const uint8_t* src, size_t size) {
  // In interleaved data these floats hold the normals of vertices 0, 1 and 2. Unit normals have
  // length 1, so a length above 1.5 can only be a position. A source whose tested triples are all
  // short counts as interleaved.
  for (size_t f : {3u, 9u, 15u})
    if (base::InBounds(size, f * 4, 12) && Length3(src + f * 4) > 1.5f) return true;
  return false;
}

// Interleaves planar blocks into out (stride floats per vertex) and back
// over each block in the source.
void ConvertPlanar(uint8_t* src, size_t size, uint32_t first, uint32_t vertexCount, uint32_t stride, float* out) {
  size_t pos = 0;
  uint32_t filled = 0;
  uint32_t g = first;
  std::vector<uint8_t> block;
  // filled never exceeds vertexCount, so the subtraction cannot wrap. Once every vertex is filled
  // the limit is 0 and the walk ends, whatever the last count word says.
  while (g != 0 && g <= vertexCount - filled) {
    const size_t bytes = size_t(g) * 24;
    // The block must fit together with the count word behind it, which is read below without
    // another check. A block of 3 needs 72 + 4 bytes.
    if (!base::InBounds(size, pos, bytes + 4)) break;
    uint8_t* a = src + pos;
    // The block is built in scratch memory because source and destination overlap: vertex 0's
    // normal would land on position 1 before that was read.
    block.resize(bytes);
    for (uint32_t j = 0; j < g; ++j) {
      std::memcpy(&block[24 * size_t(j)], a + 12 * size_t(j), 12);
      std::memcpy(&block[24 * size_t(j) + 12], a + 12 * size_t(g) + 12 * size_t(j), 12);
      // out is packed without the count words, so it is indexed by vertices filled so far, while
      // the source position also steps over 4 bytes per block.
      std::memcpy(out + size_t(filled + j) * (stride / 4), &block[24 * size_t(j)], 24);
    }
    std::memcpy(a, block.data(), bytes);
    filled += g;
    pos += bytes;
    g = base::LoadU32LE(src + pos);
    pos += 4;
  }
}

// Compacts skinned groups into out: the first stride bytes of each entry.
void CompactGroups(const uint8_t* src, size_t size, const uint32_t first[4], uint32_t vertexCount, uint32_t stride,
                   float* out) {
  uint32_t counts[4] = {first[0], first[1], first[2], first[3]};
  size_t pos = 0;
  uint32_t filled = 0;
  while (filled < vertexCount) {
    uint64_t consumed = 0;
    for (int k = 0; k < 4; ++k) {
      // Entries grow with the bone kind: at stride 24 they take 28, 32, 36 and 40 bytes. Only the
      // first 24 are copied, but pos must step over the whole entry.
      const size_t entry = size_t(stride) + 4 * size_t(k + 1);
      for (uint32_t j = 0; j < counts[k]; ++j) {
        if (filled >= vertexCount || !base::InBounds(size, pos, entry)) return;
        std::memcpy(out + size_t(filled) * (stride / 4), src + pos, stride);
        ++filled;
        pos += entry;
      }
      consumed += counts[k];
    }
    // A group with four zero counts ends the walk, as does a source too short for the next four.
    // Vertices not reached keep what out held before, which is zero from Build.
    if (consumed == 0 || !base::InBounds(size, pos, 16)) return;
    for (int k = 0; k < 4; ++k) counts[k] = base::LoadU32LE(src + pos + 4 * size_t(k));
    pos += 16;
  }
}

// Rewrites the texture coordinates in place as value * scale + offset, so data must be a writable
// copy. Any other mode and mesh pair leaves it unchanged.
void ApplyFix(const ModelMeshFix& fix, uint8_t* data, uint32_t stride, uint32_t count) {
  float su, au, sv, av;
  if (fix.mode == 1 && fix.meshIndex == 49) {
    su = 0.313f, au = 0.483f, sv = 0.327f, av = 0.42f;
  } else if (fix.mode == 2 && fix.meshIndex == 0) {
    su = 0.01f, au = 0.1f, sv = 0.01f, av = 0.1f;
  } else {
    return;
  }
  if (stride < 52) return;  // no texture coordinates at 44 and 48
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* v = data + size_t(i) * stride;
    base::StoreF32LE(v + 44, base::LoadF32LE(v + 44) * su + au);
    base::StoreF32LE(v + 48, base::LoadF32LE(v + 48) * sv + av);
  }
}

// Tells Build whether a private copy of the vertices is needed. The pairs must stay the same as in
// ApplyFix, or a fix is skipped or a copy made for nothing.
bool FixMatches(const ModelMeshFix& fix) {
  return (fix.mode == 1 && fix.meshIndex == 49) || (fix.mode == 2 && fix.meshIndex == 0);
}

}  // namespace

// The default member initializers have run by now, so the Release inside the assignment finds an
// empty mesh.
ModelMesh::ModelMesh(ModelMesh&& o) noexcept { *this = std::move(o); }

ModelMesh& ModelMesh::operator=(ModelMesh&& o) noexcept {
  if (this == &o) return *this;
  Release();
  format_ = o.format_;
  mainStride_ = o.mainStride_;
  vertexCount_ = o.vertexCount_;
  secondStride_ = o.secondStride_;
  primitiveType_ = o.primitiveType_;
  meshParameter_ = o.meshParameter_;
  cpuCopy_ = o.cpuCopy_;
  cpuFromMainHeap_ = o.cpuFromMainHeap_;
  indexBytes_ = o.indexBytes_;
  drawStamp_ = o.drawStamp_;
  uploadStamp_ = o.uploadStamp_;
  // The buffer pointer is handed over field by field and cleared in the source below, so that only
  // one mesh releases it. The same holds for the CPU copy and the main buffer.
  secondStream_.buffer = o.secondStream_.buffer;
  secondStream_.stride = o.secondStream_.stride;
  secondStream_.count = o.secondStream_.count;
  secondStream_.format = o.secondStream_.format;
  main_ = o.main_;
  ownsMain_ = o.ownsMain_;
  indexBuffers_ = std::move(o.indexBuffers_);
  subsetCount_ = o.subsetCount_;
  uploadCounter_.store(o.uploadCounter_.load());
  o.cpuCopy_ = nullptr;
  o.secondStream_.buffer = nullptr;
  o.main_ = nullptr;
  o.ownsMain_ = false;
  o.subsetCount_ = 0;
  return *this;
}

// The lock spans Build alone, so Build can return early anywhere without unlocking. Whatever it
// had made by then is released here after the lock is left.
base::Status ModelMesh::Create(ModelMesh* mesh, const ModelMeshSource& source) {
  mesh->Release();
  GfxEnterResourceLock();
  base::Status made = mesh->Build(source);
  GfxLeaveResourceLock();
  if (!made.ok()) mesh->Release();
  return made;
}

base::Status ModelMesh::Build(const ModelMeshSource& s) {
  // 1-3: buffers, arguments.
  if (s.shared) {
    // main_ and ownsMain_ are set before the first check that can fail, so Release after an error
    // knows whether to delete the buffer.
    main_ = s.shared;
    ownsMain_ = false;
  } else {
    main_ = new GfxVertexBuffer();
    ownsMain_ = true;
  }
  format_ = s.vertexFormat;
  mainStride_ = s.mainStride;
  vertexCount_ = s.vertexCount;
  secondStride_ = s.secondStride;
  primitiveType_ = s.primitiveType;
  meshParameter_ = s.meshParameter;
  indexBytes_ = 0;

  // Subset table: the count and the entries, then the indices.
  const base::ByteView t = s.subsets;
  uint32_t n = 0;
  if (!t.empty()) {
    if (t.size() < 4) return Fail("mesh subset table shorter than its count", 0);
    n = base::LoadU32LE(t.data());
    // Dividing the table this way avoids overflow: the count is widened to 64 bits, and size - 4
    // cannot wrap after the check above.
    if (uint64_t(n) * 4 > t.size() - 4) return Fail("mesh subset entries run past the table", 4);
  }
  // With 3 subsets the indices start at byte 16: 4 for the count and 12 for the entries.
  const size_t indexStart = 4 + 4 * size_t(n);
  uint64_t indexTotal = 0;
  for (uint32_t i = 0; i < n; ++i) indexTotal += base::LoadU16LE(t.data() + 4 + 4 * size_t(i) + 2);
  if (n && indexTotal * 2 > t.size() - indexStart) return Fail("mesh indices run past the table", indexStart);

  // 4: one rebased index buffer per subset.
  indexBuffers_.reset(n ? new GfxIndexBuffer[n] : nullptr);
  subsetCount_ = n;
  uint32_t vertexBase = 0;
  size_t indexOffset = 0;
  std::vector<uint16_t> copy;
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t vertices = base::LoadU16LE(t.data() + 4 + 4 * size_t(i));
    const uint16_t count = base::LoadU16LE(t.data() + 4 + 4 * size_t(i) + 2);
    // Rounds each subset's bytes up to a multiple of 128: 64 indices give 128, 65 give 130 and so
    // 256, and none give 0.
    indexBytes_ += (uint32_t(count) * 2 + 127) & ~127u;
    copy.resize(count);
    const uint8_t* src = t.data() + indexStart + 2 * indexOffset;
    for (uint32_t k = 0; k < count; ++k) {
      const uint16_t v = base::LoadU16LE(src + 2 * size_t(k));
      if (v == kStripCut) {
        copy[k] = v;
        continue;
      }
      const uint32_t rebased = uint32_t(v) + vertexBase;
      // A rebased index of 0xFFFF is refused even if the vertex exists, because it would read as a
      // strip cut.
      if (rebased >= vertexCount_ || rebased >= kStripCut)
        return Fail("mesh index past the vertex count", indexStart + 2 * (indexOffset + k));
      copy[k] = uint16_t(rebased);
    }
    if (count) indexBuffers_[i].CreateWithData(copy.data(), primitiveType_, count);
    indexBuffers_[i].primitiveType = primitiveType_;
    indexBuffers_[i].count = count;
    // Advances even for a subset without indices. With vertex counts 3, 2 and 3, the third
    // subset's index 2 becomes 7.
    vertexBase += vertices;
    indexOffset += count;
  }

  // 5-6.
  drawStamp_ = uploadStamp_ = 0;
  // Both device buffers are created with the format less bits 0x30 when there is a second stream.
  // format_ keeps them for BindVertexFormat.
  const uint32_t mainFormat = (format_ & kSecondStreamBits) ? (format_ & ~0x30u) : format_;

  // The vertex count is checked before anything is sized by it.
  // The indices reach vertices below 0xFFFF only, so no mesh has more.
  if (vertexCount_ > kStripCut) return Fail("mesh vertex count beyond 16-bit indices", 0);
  // The product is taken in 64 bits, so it cannot wrap. An adopted buffer is not filled from
  // s.vertices, so its size is not tested here.
  if (vertexCount_ && ownsMain_ && uint64_t(mainStride_) * vertexCount_ > s.vertices.size())
    return Fail("mesh vertices run past their block", 0);

  // 7: the second stream.
  if ((format_ & kSecondStreamBits) && vertexCount_) {
    // The walks write 24 bytes per vertex and index temp in whole floats, hence the lower limit
    // and the multiple of 4.
    if (secondStride_ < 24 || secondStride_ % 4) return Fail("second-stream stride below 24 bytes", 0);
    const uint64_t bytes = uint64_t(vertexCount_) * secondStride_;
    if (bytes > 0x7FFFFFFF) return Fail("second stream too large", 0);
    // Starts as zeros, so vertices that a short source or a missing header does not supply are
    // uploaded as zeros.
    std::vector<float> temp(size_t(bytes / 4), 0.0f);
    const size_t have = s.second ? s.secondSize : 0;
    if (format_ & 0x200) {
      if (have && LooksPlanar(s.second, have)) {
        const uint32_t first = s.secondHeader.size() >= 4 ? base::LoadU32LE(s.secondHeader.data()) : 0;
        ConvertPlanar(s.second, have, first, vertexCount_, secondStride_, temp.data());
      } else if (have) {
        std::memcpy(temp.data(), s.second, size_t(bytes) < have ? size_t(bytes) : have);
      }
    } else if (have) {
      uint32_t first[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < 4 && s.secondHeader.size() >= 4 * (k + 1); ++k)
        first[k] = base::LoadU32LE(s.secondHeader.data() + 4 * k);
      CompactGroups(s.second, have, first, vertexCount_, secondStride_, temp.data());
    }
    if (secondStream_.Create(secondStride_, vertexCount_, mainFormat)) {
      if (void* p = secondStream_.Lock()) {
        std::memcpy(p, temp.data(), size_t(bytes));
        secondStream_.Unlock();
      }
    }
  }

  // 8: the main buffer, when this mesh makes it.
  if (ownsMain_ && vertexCount_) {
    const uint64_t bytes = uint64_t(mainStride_) * vertexCount_;
    // The source view is left untouched: swapping and the texture fix work on a copy. A swapped
    // stream does not get the fix, even when the pair matches.
    if (s.swap || FixMatches(s.fix)) {
      std::vector<uint8_t> copy8(s.vertices.data(), s.vertices.data() + bytes);
      if (s.swap) base::Swap32Array(copy8.data(), size_t(bytes / 4));
      if (!s.swap) ApplyFix(s.fix, copy8.data(), mainStride_, vertexCount_);
      main_->CreateWithData(copy8.data(), mainStride_, vertexCount_, mainFormat);
    } else {
      main_->CreateWithData(s.vertices.data(), mainStride_, vertexCount_, mainFormat);
    }
  }
  return {};
}

void ModelMesh::FreeCpuCopy() {
  if (!cpuCopy_) return;
  if (cpuFromMainHeap_)
    MainHeapFree(cpuCopy_);
  else
    delete[] cpuCopy_;
  cpuCopy_ = nullptr;
}

void ModelMesh::Release() {
  secondStream_.Release();
  if (ownsMain_) delete main_;
  main_ = nullptr;
  ownsMain_ = false;
  indexBuffers_.reset();
  subsetCount_ = 0;
  FreeCpuCopy();
  uploadCounter_.store(0);
}

float* ModelMesh::AcquireVertexUpload() {
  if (!secondStream_.buffer) return nullptr;
  // fetch_add returns the old value, so of several racing callers exactly one sees 0. The others
  // only raise the counter, which UploadVertices sets back to 0.
  if (uploadCounter_.fetch_add(1) != 0) return nullptr;
  const size_t bytes = size_t(vertexCount_) * 24;
  void* p = MainHeapAlloc(bytes);
  // Records which allocator supplied the memory, since FreeCpuCopy must return it to the same one.
  cpuFromMainHeap_ = p != nullptr;
  if (!p) p = new (std::nothrow) float[bytes / 4];  // no main heap (tools, tests)
  if (!p) {
    // Without this reset no upload would ever follow, so no later caller could be granted a copy.
    uploadCounter_.store(0);
    return nullptr;
  }
  std::memset(p, 0, bytes);
  cpuCopy_ = static_cast<float*>(p);
  return cpuCopy_;
}

// Must run after the granted caller has finished writing: nothing here waits for it.
void ModelMesh::UploadVertices(uint64_t stamp) {
  if (cpuCopy_) {
    if (void* p = secondStream_.Lock()) {
      const size_t bytes = size_t(secondStride_) * vertexCount_;
      const size_t have = size_t(vertexCount_) * 24;
      // The smaller size bounds the copy. With 3 vertices and a stride of 32 the stream has 96
      // bytes but the CPU copy only 72.
      std::memcpy(p, cpuCopy_, bytes < have ? bytes : have);
      secondStream_.Unlock();
    }
    // The copy is freed before the counter returns to 0. In the other order a new grant could
    // store its pointer first and have it freed here.
    FreeCpuCopy();
    uploadCounter_.exchange(0);
  }
  uploadStamp_ = stamp;
}

// Sets the full format and marks the mesh as used in the current frame. Draw does neither, so this
// call belongs before it.
void ModelMesh::BindVertexFormat() {
  SetVertexFormat(format_);
  drawStamp_ = GfxGetPresentCount();
}

void ModelMesh::Draw() {
  if (!main_ || subsetCount_ == 0) return;
  main_->BindStream0();
  if (format_ & kSecondStreamBits) secondStream_.BindStream1();
  for (uint32_t i = 0; i < subsetCount_; ++i) indexBuffers_[i].Draw(0);
}

// The stamp equals the present count until the next present raises it, so a bound mesh reads as in
// use for that one frame.
bool ModelMesh::IsUploaded() const { return drawStamp_ >= GfxGetPresentCount() || uploadCounter_.load() != 0; }

std::vector<float> ModelMesh::ReadSecondStream() const {
  std::vector<float> out;
  void* p = nullptr;
  // Lock flag 1 reads the buffer back through its staging copy.
  if (!secondStream_.buffer || secondStream_.buffer->Lock(0, 0, &p, 1) < 0 || !p) return out;
  out.assign(static_cast<const float*>(p), static_cast<const float*>(p) + size_t(vertexCount_) * secondStride_ / 4);
  secondStream_.buffer->Unlock();
  return out;
}
