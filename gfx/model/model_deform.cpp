/*
 * Morphs and skins vertices on the CPU and lends each thread a scratch arena for that work. Both
 * vertex routines walk a chain of batches in which the bytes after a batch give the size of the
 * next, so a batch is checked against the remaining input before it is read. The walk ends at a
 * zero count, a full output or a batch that does not fit; vertices already written stay, and their
 * number is returned. A thread registers its arena once, allocates by moving an offset forward,
 * and drops all its blocks together with a reset.
 */
#include "gfx/model/model_deform.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

struct Arena {
  std::unique_ptr<uint8_t[]> buffer;
  size_t used = 0;
  size_t total = 0;
};

std::mutex gArenaLock;
// Allocated on the heap and never deleted, so the map outlives static destruction and the arena
// pointers cached by threads stay valid.
std::unordered_map<std::thread::id, Arena>& Arenas() {
  static auto* arenas = new std::unordered_map<std::thread::id, Arena>();
  return *arenas;
}
thread_local Arena* tArena = nullptr;

Arena* CallingArena() {
  if (tArena) return tArena;
  std::lock_guard<std::mutex> lock(gArenaLock);
  // References to unordered_map elements survive rehashing, so the cached pointer holds while
  // other threads add arenas. Only a thread's first call needs the lock.
  tArena = &Arenas()[std::this_thread::get_id()];
  return tArena;
}

size_t Remaining(const Arena& a) {
  // The offset can pass the end of the buffer: a plain block of kModelScratchBytes - 8 fits, yet
  // moves it to kModelScratchBytes + 16. Without this test the subtraction below would wrap to a
  // huge size.
  if (!a.buffer || a.used >= kModelScratchBytes) return 0;
  return kModelScratchBytes - a.used;
}

}  // namespace

void ModelScratchRegisterThread() {
  Arena* a = CallingArena();
  if (a->buffer) return;
  // The bytes are zero only until first use. A reset moves the offset back without clearing, so
  // later blocks hold old data.
  a->buffer.reset(new uint8_t[kModelScratchBytes]());
  a->used = a->total = 0;
}

void* ModelScratchAlloc(size_t size) {
  Arena* a = CallingArena();
  // The first test keeps 8 + size from wrapping. An unregistered thread has 0 bytes remaining, so
  // even a size of 0 fails because of the 8-byte header.
  if (size > kModelScratchBytes || 8 + size > Remaining(*a)) return nullptr;
  uint8_t* header = a->buffer.get() + a->used;
  const uint64_t stamp = size + 16;
  // Copied rather than stored through a pointer, since sizes are not rounded and the header may be
  // unaligned.
  std::memcpy(header, &stamp, 8);
  a->total += size + 16;
  a->used += size + 24;
  return header + 8;
}

void* ModelScratchAllocAligned(size_t size, size_t alignment) {
  Arena* a = CallingArena();
  if (alignment == 0 || size > kModelScratchBytes || alignment > kModelScratchBytes) return nullptr;
  size_t take = size + alignment - ((size + 16) % alignment) + 16;
  const uintptr_t base = reinterpret_cast<uintptr_t>(a->buffer.get());
  const uintptr_t start = base + a->used;
  // Rounds up to a strictly higher multiple, so an already aligned start still skips one whole
  // alignment. With size 40 and alignment 64, take is 40 + 64 - 56 + 16 = 64, but from such a
  // start the block ends 104 bytes on, and take grows to 104.
  const uintptr_t p = (start / alignment + 1) * alignment;
  // For alignments above 16 the counted bytes may end before the block
  // does: count up to the block's end instead.
  if (p + size - start > take) take = p + size - start;
  if (take > Remaining(*a)) return nullptr;
  a->used += take;
  a->total += take;
  return reinterpret_cast<void*>(p);
}

// Gives no memory back; blocks are reclaimed only by ModelScratchReset.
void ModelScratchFree(void*) { CallingArena(); }

void ModelScratchReset() {
  Arena* a = CallingArena();
  a->used = a->total = 0;
}

size_t ModelScratchUsed() { return CallingArena()->used; }

namespace gfx::model {
namespace {

inline void Load3(const uint8_t* p, float v[3]) { std::memcpy(v, p, 12); }

// Treats v as a row vector, with the translation in row 3. Directions leave that row out.
inline void Transform(const Matrix4& m, const float v[3], float out[3], bool point) {
  for (int c = 0; c < 3; ++c) {
    float s = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c];
    if (point) s += m.m[3][c];
    out[c] = s;
  }
}

const Matrix4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

}  // namespace

uint32_t MorphVertices(base::ByteView source, uint32_t firstCount, const MorphTarget* targets, int targetCount,
                       const MorphTransform& transform, float* out, uint32_t maxVertices) {
  if (targetCount > kMaxMorphTargets) targetCount = kMaxMorphTargets;
  size_t srcPos = 0, deltaPos = 0;
  uint32_t written = 0;
  uint32_t c = firstCount;
  while (c != 0 && written < maxVertices) {
    const size_t batch = size_t(c) * 24;
    if (batch + 4 > source.size() - srcPos) break;  // the batch and its next count
    bool deltasFit = true;
    for (int t = 0; t < targetCount; ++t) {
      // A delta batch is as long as a source batch, 24 bytes per vertex plus 4, so both positions
      // advance in step. Every target is checked before any vertex of the batch is written.
      if (deltaPos > targets[t].deltas.size() || batch + 4 > targets[t].deltas.size() - deltaPos) deltasFit = false;
    }
    if (!deltasFit) break;
    const uint8_t* src = source.data() + srcPos;
    // Only the number of vertices written is clamped. Offsets keep using the full c, because the
    // normal deltas start after all c position deltas.
    const uint32_t n = c < maxVertices - written ? c : maxVertices - written;
    for (uint32_t v = 0; v < n; ++v) {
      float pos[3], nrm[3];
      Load3(src + 24 * v, pos);
      Load3(src + 24 * v + 12, nrm);
      for (int t = 0; t < targetCount; ++t) {
        const uint8_t* d = targets[t].deltas.data() + deltaPos;
        const float w = targets[t].weight;
        float dp[3], dn[3];
        Load3(d + 12 * v, dp);
        Load3(d + 12 * size_t(c) + 12 * v, dn);
        for (int k = 0; k < 3; ++k) {
          pos[k] += w * dp[k];
          nrm[k] += w * dn[k];
        }
      }
      float* o = out + 6 * size_t(written + v);
      if (transform.skin) {
        Transform(*transform.skin, pos, o, true);
        // Normals are not renormalized here, so blending and scaling may leave them at a length
        // other than 1.
        Transform(transform.normal ? *transform.normal : *transform.skin, nrm, o + 3, false);
      } else {
        std::memcpy(o, pos, 12);
        std::memcpy(o + 3, nrm, 12);
      }
    }
    written += n;
    const uint32_t next = base::LoadU32LE(src + batch);
    srcPos += batch + 4;
    deltaPos += batch + 4;
    c = next;
  }
  return written;
}

namespace {

inline float F(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// One kernel per influence count: the bone bytes and weights of the kind,
// then the weighted sum of the bones' transforms (the normal matrix of a
// slot, or its skin matrix when not scaled). A slot outside the palette
// uses the identity.
template <int K>
void SkinBatch(const SkinPalette& p, const uint8_t* rec, uint32_t n, float* out) {
  constexpr uint32_t kStride = kSkinRecordBytes[K - 1];
  const Matrix4* normals = p.normal ? p.normal : p.skin;
  for (uint32_t v = 0; v < n; ++v, rec += kStride, out += 6) {
    uint32_t slot[K];
    float w[K];
    if constexpr (K == 1) {
      slot[0] = rec[27];
      w[0] = 1.0f;
    } else if constexpr (K == 2) {
      slot[0] = rec[26];
      slot[1] = rec[27];
      // The stored weight belongs to byte 27 and the remainder to byte 26. As with three and four
      // bones, byte 27 takes the first stored weight.
      w[1] = F(rec + 28);
      w[0] = 1.0f - w[1];
    } else {
      float rest = 1.0f;
      for (int j = 0; j < K; ++j) slot[j] = rec[27 - j];
      for (int j = 0; j < K - 1; ++j) {
        w[j] = F(rec + 28 + 4 * j);
        rest -= w[j];
      }
      // The last bone gets what the stored weights leave of 1: 0.5, 0.25 and 0.125 leave 0.125.
      // Nothing is clamped, so stored weights summing above 1 make it negative.
      w[K - 1] = rest;
    }
    float pos[3], nrm[3];
    std::memcpy(pos, rec, 12);
    std::memcpy(nrm, rec + 12, 12);
    float op[3] = {0, 0, 0}, on[3] = {0, 0, 0};
    for (int j = 0; j < K; ++j) {
      // Bone bytes come from the model data, so this test keeps them inside both arrays. With a
      // size of 0 the palette pointers are never read.
      const bool in = slot[j] < p.size;
      const Matrix4& m = in ? p.skin[slot[j]] : kIdentity;
      const Matrix4& q = in ? normals[slot[j]] : kIdentity;
      for (int c = 0; c < 3; ++c) {
        op[c] += w[j] * (pos[0] * m.m[0][c] + pos[1] * m.m[1][c] + pos[2] * m.m[2][c] + m.m[3][c]);
        on[c] += w[j] * (nrm[0] * q.m[0][c] + nrm[1] * q.m[1][c] + nrm[2] * q.m[2][c]);
      }
    }
    out[0] = op[0], out[1] = op[1], out[2] = op[2];
    out[3] = on[0], out[4] = on[1], out[5] = on[2];
  }
}

}  // namespace

void SkinMatrix(const Matrix4& bind1, const Matrix4& model, Matrix4* skin) { MtxMultiply(skin, &bind1, &model); }

void SkinNormalMatrix(const Matrix4& bind2, const Matrix4& inverse, Matrix4* normal) {
  Matrix4 t;
  // For an affine inverse, transposing moves the translation into the fourth column, which the
  // normal transforms do not read.
  MtxTranspose(&t, &inverse);
  MtxMultiply(normal, &bind2, &t);
}

uint32_t SkinVertices(const SkinPalette& palette, base::ByteView source, const uint32_t counts[4], float* out,
                      uint32_t maxVertices) {
  uint32_t c[4] = {counts[0], counts[1], counts[2], counts[3]};
  size_t pos = 0;
  uint32_t written = 0;
  while ((c[0] | c[1] | c[2] | c[3]) != 0 && written < maxVertices) {
    // The whole batch and its 16 bytes of next counts must lie in the source.
    uint64_t bytes = 16;
    // Summed in 64 bits, so four counts near the 32-bit limit cannot wrap into a small size that
    // passes the check.
    for (int k = 0; k < 4; ++k) bytes += uint64_t(c[k]) * kSkinRecordBytes[k];
    if (bytes > source.size() - pos) break;
    const uint8_t* rec = source.data() + pos;
    for (int k = 0; k < 4; ++k) {
      uint32_t n = c[k];
      if (n > maxVertices - written) n = maxVertices - written;
      float* o = out + 6 * size_t(written);
      switch (k) {
        case 0: SkinBatch<1>(palette, rec, n, o); break;
        case 1: SkinBatch<2>(palette, rec, n, o); break;
        case 2: SkinBatch<3>(palette, rec, n, o); break;
        default: SkinBatch<4>(palette, rec, n, o); break;
      }
      written += n;
      // Steps over all records of the kind, even those cut off by a full output, so that rec ends
      // on the four next counts.
      rec += size_t(c[k]) * kSkinRecordBytes[k];
    }
    for (int k = 0; k < 4; ++k) c[k] = base::LoadU32LE(rec + 4 * k);
    pos += size_t(bytes);
  }
  return written;
}

}  // namespace gfx::model
