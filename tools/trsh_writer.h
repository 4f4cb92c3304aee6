// Writer of "TRSH" collision meshes: a header, a grid of cells over the x-z
// plane listing the triangles whose bounds touch them, and 64-byte triangle
// records (corners, group bits, attribute offset).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct TrshTriangle {
  float a[3], b[3], c[3];
  uint32_t groupA = 0;
  uint32_t groupB = 0;
  // Attribute bytes, appended after the triangles; empty = offset -1.
  std::vector<uint8_t> attribute;
};

struct TrshOptions {
  // Grid bounds on x and z; cells of cellSizeX by cellSizeZ units. With
  // autoGrid the bounds are the triangles' bounds rounded outwards.
  bool autoGrid = true;
  float gridMinX = 0, gridMinZ = 0, gridMaxX = 0, gridMaxZ = 0;
  uint32_t cellSizeX = 64;
  uint32_t cellSizeZ = 64;
  int32_t version = 11;
  uint32_t reserved = 0;
};

// The block. Each triangle is listed in every cell its x-z bounds touch.
Bytes WriteTrsh(const std::vector<TrshTriangle>& triangles, const TrshOptions& options = {});

// A flat square ground at height y from -half to half on x and z: two
// triangles facing up, both with the given group words.
Bytes WriteFlatGroundTrsh(float half, float y = 0.0f, uint32_t groupA = 0, uint32_t groupB = 0);

}  // namespace tools
