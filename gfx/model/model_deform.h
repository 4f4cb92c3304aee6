// CPU deformation of mesh vertices: morph targets blended into a source
// batch chain, and skinning of 1- to 4-bone vertex records through a
// palette of skin matrices. Both read batch chains from model data (outside
// input): a chain is followed only while its batches lie inside the source
// (and, for morphs, inside every target's deltas) and only up to the
// vertex count the output holds.
//
// Per-thread scratch arenas give the deformation jobs their memory: 4 MiB
// per registered thread, bump-allocated and emptied after each job.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "engine/math.h"

// ---- scratch arenas --------------------------------------------------------------

constexpr size_t kModelScratchBytes = 0x400000;
// Gives the calling thread its zero-filled 4 MiB arena (once).
void ModelScratchRegisterThread();
// Memory from the calling thread's arena; null when it does not fit or the
// thread has no registered arena.
void* ModelScratchAlloc(size_t size);
void* ModelScratchAllocAligned(size_t size, size_t alignment);
void ModelScratchFree(void* block);
void ModelScratchReset();
size_t ModelScratchUsed();

namespace gfx::model {

constexpr int kMaxMorphTargets = 26;
constexpr uint32_t kDeformedStride = 24;  // position, normal

struct MorphTarget {
  base::ByteView deltas;  // per batch: c position deltas, c normal deltas, a u32
  float weight;
};

// Transform of a morphed mesh that hangs on a bone: positions by `skin`,
// normals by rows 0-2 of `normal` (or of `skin` when null).
struct MorphTransform {
  const Matrix4* skin = nullptr;
  const Matrix4* normal = nullptr;
};

// Writes source + sum(weight x delta) for every vertex of the chain that
// starts with `firstCount` vertices, at most `maxVertices` of them, into
// `out` (24 bytes per vertex). Returns the vertices written.
uint32_t MorphVertices(base::ByteView source, uint32_t firstCount, const MorphTarget* targets, int targetCount,
                       const MorphTransform& transform, float* out, uint32_t maxVertices);

struct SkinPalette {
  const Matrix4* skin = nullptr;    // one per slot
  const Matrix4* normal = nullptr;  // one per slot when scaled, else null
  uint32_t size = 0;
};

// Skins the chain whose first batch holds counts[0..3] records of the 1- to
// 4-bone kinds. A bone byte outside the palette uses the identity. Returns
// the vertices written (at most maxVertices).
uint32_t SkinVertices(const SkinPalette& palette, base::ByteView source, const uint32_t counts[4], float* out,
                      uint32_t maxVertices);

// Skin matrix of a bone (bind matrix 1 x model-space matrix) and its
// normal matrix (bind matrix 2 x the transpose of the bone's inverse).
void SkinMatrix(const Matrix4& bind1, const Matrix4& model, Matrix4* skin);
void SkinNormalMatrix(const Matrix4& bind2, const Matrix4& inverse, Matrix4* normal);

// Record sizes of the 1- to 4-bone kinds.
constexpr uint32_t kSkinRecordBytes[4] = {28, 32, 36, 40};

}  // namespace gfx::model
