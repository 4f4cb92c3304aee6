// Writer of bone tables (pack entry 0 of a model pack) and bone link sets
// (pack entry 5): little-endian records as the skeleton reads them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct BoneTableBone {
  uint32_t id = 0;
  uint32_t flags = 0;
  int32_t parentId = -1;
  int32_t parentIndex = -1;
  uint32_t dynamicsIndex = 0;
  uint32_t constraintIndex = 0;
  uint32_t markerKind = 0;
  std::string name;   // empty: offset 0
  std::string nameB;  // empty: offset 0
  // Bind pose.
  float scale[3] = {1, 1, 1};
  float rotation[4] = {0, 0, 0, 1};
  float translation[3] = {0, 0, 0};
  float compensation = 0.0f;
  float hidden = 0.0f;
};

struct BoneTableDynamics {
  float length = 10.0f;
  float stiffness1 = 0.0f, stiffness2 = 0.0f;
  float gravity = 0.0f;
  float dampingXZ = 0.0f, dampingY = 0.0f;
  float radius = 0.0f;
  float limits[4] = {0, 0, 0, 0};
  float windResponse = 0.0f;
  float rest[4] = {0, 0, 0, 1};
};

struct BoneTableConstraint {
  int32_t upper = 1, lower = 1;
  uint32_t targetId = 0xFFFFFFFFu;
  float offset[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  float defaults[3] = {0, 0, 0};
};

struct BoneTable {
  uint32_t version = 15;
  std::vector<BoneTableBone> bones;
  std::vector<BoneTableDynamics> dynamics;
  std::vector<BoneTableConstraint> constraints;
  std::vector<float> followDefaults;
  // Two arrays of one 4x4 matrix per bone; empty = none (offset 0).
  std::vector<std::array<float, 16>> bind1, bind2;
};

Bytes WriteBoneTable(const BoneTable& table);
// A table of one bone, "root" (id 1), bound at the origin.
Bytes WriteRootBoneTable();
// A root (id 1) and one dynamic bone (id 2, its child) moved by the given
// dynamics record.
Bytes WriteSwingBoneTable(const BoneTableDynamics& dynamics);

struct BoneLink {
  uint32_t boneId = 0;
  std::vector<std::array<float, 9>> triangles;  // three corners in the bone's space
  bool autoBounds = true;
  float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

Bytes WriteBoneLinkSet(const std::vector<BoneLink>& links);

}  // namespace tools
