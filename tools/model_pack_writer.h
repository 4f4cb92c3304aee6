// Writers of the parts of a model pack: the model description (entry 1)
// with its geometry (entry 2), deformation sources and morph deltas, and
// the ten-entry pack (model file and texture file) around them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct ModelMeshDesc {
  // 32-byte header: bounding sphere and the first batch's 1- to 4-bone counts.
  float centre[3] = {0, 0, 0};
  float radius = 0.0f;
  uint32_t counts[4] = {0, 0, 0, 0};
  // 16-byte table entry.
  int32_t orderGroup = 0;
  float sortCentre[3] = {0, 0, 0};
  // 60-byte record.
  uint32_t flags = 0;
  uint32_t morphKeyA = 0, morphKeyB = 0;
  uint32_t boneId = 0, materialId = 0;
  uint32_t value32 = 0, vertexFormat = 0, vertexCount = 0, value44 = 0;
  uint32_t passWord = 0;
  Bytes geometry;           // main vertex stream (value32 bytes per vertex), appended to entry 2
  Bytes subsets;            // subset table (WriteMeshSubsets), placed after the tables; empty = offset 0
  Bytes source;             // deformation source; empty = offset 0
  std::string name, name2;  // empty = offset 0
};

struct ModelNodeDesc {
  uint32_t key = 0, boneId = 0;
  std::string name;
  float color[3] = {0, 0, 0};
  float range = 0.0f;
};

struct ModelEmitterDesc {
  uint32_t word0 = 0, boneId = 0, materialId = 0;
  Bytes body;              // the emitter definition after the 16-byte head
  uint32_t sizeField = 0;  // 0: the record's real size
  float defaults[2] = {0, 0};
};

// A link entry; a trail node keeps its key in `flags` and its point table
// (TrailPoints) in `data`.
struct ModelLinkDesc {
  uint32_t points = 0, flags = 0, boneId = 0, materialId = 0;
  Bytes data;  // empty = offset 0
};
// A trail node's point: position in bone space, ARGB colour, U.
struct TrailPointDesc {
  float x = 0, y = 0, z = 0;
  uint32_t argb = 0xFFFFFFFF;
  float u = 0;
};
// The 24-byte point records: position and U big-endian, the colour word
// little-endian as the game keeps it in memory.
Bytes WriteTrailPoints(const std::vector<TrailPointDesc>& points);
// A trail node's link entry.
ModelLinkDesc TrailNode(uint32_t key, uint32_t boneId, uint32_t materialId, const std::vector<TrailPointDesc>& points);

struct ModelEffectDesc {
  uint32_t boneId = 0;
  float defaults[3] = {0, 0, 0};
};

struct ModelDescriptionDesc {
  uint32_t word4 = 0, emitterLayout = 0;
  std::vector<ModelMeshDesc> meshes;
  std::vector<uint32_t> palette;  // bone ids
  std::vector<ModelNodeDesc> nodes;
  std::vector<ModelEmitterDesc> emitters;
  std::vector<ModelLinkDesc> links;
  std::vector<ModelEffectDesc> effects;
  bool bigEndianHeader = false;  // the nine header words byte-swapped
};

struct ModelDescriptionFiles {
  Bytes entry1, entry2;
};
ModelDescriptionFiles WriteModelDescription(const ModelDescriptionDesc& desc);
// Offsets inside a written entry 1, for tests that damage one field.
constexpr size_t kModelHeaderBytes = 36;
inline size_t ModelMeshRecordOffset(size_t meshes, size_t i) { return 36 + 48 * meshes + 60 * i; }

// Subset table of a mesh: u32 count, {u16 vertex count, u16 index count}
// per subset, then every subset's indices (each counted from the subset's
// first vertex).
struct MeshSubsetDesc {
  uint16_t vertexCount = 0;
  std::vector<uint16_t> indices;
};
Bytes WriteMeshSubsets(const std::vector<MeshSubsetDesc>& subsets);

// Deformation sources.
struct DeformVertex {
  float position[3];
  float normal[3];
};
// Morphed source: batches of vertices, each followed by the next count.
Bytes WriteMorphSource(const std::vector<std::vector<DeformVertex>>& batches);
// The same batches in the planar layout: per batch the positions, then the
// normals, then the next count.
Bytes WritePlanarMorphSource(const std::vector<std::vector<DeformVertex>>& batches);
// Morph deltas aligned with a morphed source's batches.
Bytes WriteMorphDeltas(const std::vector<std::vector<DeformVertex>>& batches);
struct SkinVertexDesc {
  float position[3];
  float normal[3];
  uint8_t bones[4];  // A, B, C, D (palette slots)
  float weights[3];  // as stored: 2 bones B's; 3 bones A's, B's; 4 bones A's, B's, C's
};
// Skinned source: per batch the records of each kind (1..4 bones), each
// batch followed by the next batch's four counts.
Bytes WriteSkinSource(const std::vector<std::array<std::vector<SkinVertexDesc>, 4>>& batches);

// Material animation set (entry 6).
struct MaterialLayerDesc {
  uint32_t mode = 0, patternFrames = 0;
  std::string texture;
  uint32_t addressFlags = 0;
  float scale[2] = {1, 1};
  float rotation = 0.0f;
  float offset[2] = {0, 0};
  float frame = 0.0f;
};
struct MaterialDesc {
  uint32_t id = 0, flags = 0;
  float c19 = 0.0f, envIntensity = 0.0f;
  uint32_t paramA = 0, paramB = 0;
  uint32_t passWord = 0;
  std::string name = "mat", name2, envTexture;
  float color[3] = {1, 1, 1};
  float alpha = 1.0f;
  std::vector<MaterialLayerDesc> layers;
};
Bytes WriteMaterialAnimSet(const std::vector<MaterialDesc>& materials);

// Morph target set (entry 3).
struct MorphTargetDesc {
  uint32_t key = 0, meshKeyB = 0, meshKeyA = 0;
  int32_t next = -1;
  std::string name = "target";
  Bytes deltas;
  float defaultWeight = 0.0f;
};
Bytes WriteMorphTargetSet(const std::vector<MorphTargetDesc>& targets);

// Entry 4 records.
struct TrackSet4RecordDesc {
  uint8_t flags = 0;  // bit 7: a work area of 12 bytes per element
  uint32_t elements = 0, boneId = 0;
  Bytes data;
};
Bytes WriteTrackSet4(const std::vector<TrackSet4RecordDesc>& records);

// The ten entries of a model pack (an empty entry is written without data);
// entries 8 and 9 go to the texture file.
struct ModelPackFiles {
  Bytes model, texture;
};
ModelPackFiles WriteModelPack(const std::array<Bytes, 10>& entries);

}  // namespace tools
