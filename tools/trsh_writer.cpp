// "TRSH" collision mesh writer.
#include "tools/trsh_writer.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"

namespace tools {

Bytes WriteTrsh(const std::vector<TrshTriangle>& tris, const TrshOptions& o) {
  float minX = o.gridMinX, minZ = o.gridMinZ, maxX = o.gridMaxX, maxZ = o.gridMaxZ;
  if (o.autoGrid) {
    // These bounds stand only when there are no triangles; after the widening below, such a mesh
    // gets a grid from -1 to 2 on both axes.
    minX = minZ = 0.0f;
    maxX = maxZ = 1.0f;
    bool first = true;
    for (const TrshTriangle& t : tris)
      for (const float* v : {t.a, t.b, t.c}) {
        if (first) minX = maxX = v[0], minZ = maxZ = v[2], first = false;
        minX = std::min(minX, v[0]);
        maxX = std::max(maxX, v[0]);
        minZ = std::min(minZ, v[2]);
        maxZ = std::max(maxZ, v[2]);
      }
    // Rounding outwards and one more unit keep each corner strictly inside the grid: x from -100
    // to 100 gives -101 to 101.
    minX = std::floor(minX) - 1.0f;
    minZ = std::floor(minZ) - 1.0f;
    maxX = std::ceil(maxX) + 1.0f;
    maxZ = std::ceil(maxZ) + 1.0f;
  }
  const int32_t gx = int32_t(minX), gz = int32_t(minZ), GX = int32_t(maxX), GZ = int32_t(maxZ);
  const uint32_t csx = std::max<uint32_t>(o.cellSizeX, 1), csz = std::max<uint32_t>(o.cellSizeZ, 1);
  // GX - 1 is the last whole unit inside the grid, and its cell index plus one is the column
  // count. From -101 to 101 with 64-unit cells that is 201 / 64 + 1 = 4. An empty or reversed span
  // still gets one column.
  const uint32_t cols = GX > gx ? uint32_t(GX - 1 - gx) / csx + 1 : 1;
  const uint32_t rows = GZ > gz ? uint32_t(GZ - 1 - gz) / csz + 1 : 1;
  std::vector<std::vector<uint16_t>> cells(size_t(cols) * rows);
  auto column = [&](float x) {
    // Coordinates outside the grid fall into the edge cells. The inner max keeps the upper limit
    // from dropping below gx, which std::clamp requires.
    int32_t v = std::clamp(int32_t(x), gx, std::max(gx, GX - 1));
    return std::min(uint32_t(v - gx) / csx, cols - 1);
  };
  auto row = [&](float z) {
    int32_t v = std::clamp(int32_t(z), gz, std::max(gz, GZ - 1));
    return std::min(uint32_t(v - gz) / csz, rows - 1);
  };
  for (size_t i = 0; i < tris.size(); ++i) {
    const TrshTriangle& t = tris[i];
    const float x0 = std::min({t.a[0], t.b[0], t.c[0]}), x1 = std::max({t.a[0], t.b[0], t.c[0]});
    const float z0 = std::min({t.a[2], t.b[2], t.c[2]}), z1 = std::max({t.a[2], t.b[2], t.c[2]});
    for (uint32_t c = column(x0); c <= column(x1); ++c)
      for (uint32_t r = row(z0); r <= row(z1); ++r) cells[size_t(r) * cols + c].push_back(uint16_t(i));
  }
  const size_t cellOffset = 108;
  size_t indexOffset = cellOffset + cells.size() * 16;
  size_t indexBytes = 0;
  for (const auto& c : cells) indexBytes += c.size() * 2;
  // Offsets count from the block's start: header, 16-byte cell records, 2-byte indices, then
  // triangles on a 16-byte boundary and attributes padded to 4. One cell listing 3 triangles puts
  // the indices at 124, their end at 130, the triangles at 144 and the attributes at 336.
  const size_t triOffset = (indexOffset + indexBytes + 15) & ~size_t(15);
  size_t attrOffset = triOffset + tris.size() * 64;
  size_t total = attrOffset;
  for (const TrshTriangle& t : tris) total += (t.attribute.size() + 3) & ~size_t(3);
  // The zero fill supplies the padding and the words not stored below.
  Bytes out(total, 0);
  uint8_t* b = out.data();
  base::StoreU32LE(b, base::FourCC("TRSH"));
  base::StoreU32LE(b + 4, uint32_t(o.version));
  base::StoreU32LE(b + 8, o.reserved);
  base::StoreF32LE(b + 12, minX);
  base::StoreF32LE(b + 16, minZ);
  base::StoreF32LE(b + 36, maxX);
  base::StoreF32LE(b + 40, maxZ);
  base::StoreU32LE(b + 60, o.cellSizeX);
  // Cells lie row by row, so the column count is the stride needed to find a cell; the row count
  // is not stored.
  base::StoreU32LE(b + 64, cols);
  base::StoreU32LE(b + 76, o.cellSizeZ);
  base::StoreU32LE(b + 84, uint32_t(tris.size()));
  base::StoreU32LE(b + 92, uint32_t(cellOffset));
  base::StoreU32LE(b + 96, uint32_t(triOffset));
  for (size_t i = 0; i < cells.size(); ++i) {
    uint8_t* rec = b + cellOffset + i * 16;
    base::StoreU32LE(rec, uint32_t(cells[i].size()));
    // An empty cell has count 0 and the offset where the next cell's list starts.
    base::StoreU32LE(rec + 8, uint32_t(indexOffset));
    for (uint16_t index : cells[i]) {
      base::StoreU16LE(b + indexOffset, index);
      indexOffset += 2;
    }
  }
  for (size_t i = 0; i < tris.size(); ++i) {
    const TrshTriangle& t = tris[i];
    uint8_t* rec = b + triOffset + i * 64;
    const float* corners[3] = {t.a, t.b, t.c};
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) base::StoreF32LE(rec + 4 + 12 * v + 4 * k, corners[v][k]);
    base::StoreU32LE(rec + 40, t.groupA);
    base::StoreU32LE(rec + 44, t.groupB);
    if (t.attribute.empty()) {
      base::StoreU32LE(rec + 48, 0xFFFFFFFFu);
    } else {
      base::StoreU32LE(rec + 48, uint32_t(attrOffset));
      std::copy(t.attribute.begin(), t.attribute.end(), b + attrOffset);
      // This must round as the sum for the total did, or the copies would run out of step with the
      // buffer's size.
      attrOffset += (t.attribute.size() + 3) & ~size_t(3);
    }
  }
  return out;
}

Bytes WriteFlatGroundTrsh(float half, float y, uint32_t groupA, uint32_t groupB) {
  std::vector<TrshTriangle> t(2);
  for (TrshTriangle& tri : t) tri.groupA = groupA, tri.groupB = groupB;
  const float a[3] = {-half, y, -half}, b[3] = {half, y, -half}, c[3] = {half, y, half}, d[3] = {-half, y, half};
  for (int i = 0; i < 3; ++i) {
    // The corner order makes (b - a) x (c - a) point to +y in both triangles; swapping two corners
    // would turn a face downwards.
    t[0].a[i] = a[i], t[0].b[i] = c[i], t[0].c[i] = b[i];
    t[1].a[i] = a[i], t[1].b[i] = d[i], t[1].c[i] = c[i];
  }
  return WriteTrsh(t);
}

}  // namespace tools
