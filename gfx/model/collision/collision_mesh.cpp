// Checking and reading "TRSH" collision mesh blocks.
#include "gfx/model/collision/collision_mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace CollisionMesh {
namespace {

// Byte offsets into the block header. The words at kResolved and kStamp are written at run time,
// the others are only read here.
constexpr size_t kGridMinX = 12, kGridMinZ = 16, kGridMaxX = 36, kGridMaxZ = 40;
constexpr size_t kCellSizeX = 60, kCellsPerRow = 64, kCellSizeZ = 76, kTriangleCount = 84;
constexpr size_t kCellOffset = 92, kTriangleOffset = 96, kResolved = 100, kStamp = 104;
// Bounds below 1e9 in size differ by less than 2e9, which still fits a signed 32-bit int when the
// grid size is computed.
constexpr float kGridLimit = 1.0e9f;

// Float to int, truncating, saturated to the int range (NaN gives 0).
int32_t TruncSat(float v) {
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31. Casting anything from 2^31 up would be undefined,
  // so values from here on give INT32_MAX.
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Holds the bounds twice: as floats for the early box test, and truncated to ints (gx, gz, GX, GZ)
// for the cell arithmetic.
struct Grid {
  int32_t gx, gz, GX, GZ;
  uint32_t csx, csz, perRow;
  float minX, minZ, maxX, maxZ;
};

Grid ReadGrid(const uint8_t* b) {
  Grid g;
  g.minX = base::LoadF32LE(b + kGridMinX);
  g.minZ = base::LoadF32LE(b + kGridMinZ);
  g.maxX = base::LoadF32LE(b + kGridMaxX);
  g.maxZ = base::LoadF32LE(b + kGridMaxZ);
  g.gx = TruncSat(g.minX);
  g.gz = TruncSat(g.minZ);
  g.GX = TruncSat(g.maxX);
  g.GZ = TruncSat(g.maxZ);
  g.csx = base::LoadU32LE(b + kCellSizeX);
  g.csz = base::LoadU32LE(b + kCellSizeZ);
  g.perRow = base::LoadU32LE(b + kCellsPerRow);
  return g;
}

base::Error Bad(std::string what, size_t offset) {
  return base::Error::At("collision mesh: " + std::move(what), offset);
}

}  // namespace

// Looks at the first 8 bytes only. A block has to pass Validate before cells or triangles are read
// from it, since those functions follow its offsets without checking them.
bool IsMeshData(base::ByteView block) {
  if (!block.Has(0, 8)) return false;
  return base::LoadU32LE(block.data()) == base::FourCC("TRSH") &&
         static_cast<int32_t>(base::LoadU32LE(block.data() + 4)) == kVersion;
}

// The checks build on each other: the header must fit before it is read, the grid must be sound
// before cells are counted, and the counts must fit before the records are walked.
base::Status Validate(base::ByteView block) {
  if (!block.Has(0, kHeaderSize)) return Bad("block shorter than its header", 0);
  const uint8_t* b = block.data();
  const size_t size = block.size();
  if (!IsMeshData(block)) return Bad("not a version 11 \"TRSH\" block", 0);
  if (base::LoadU32LE(b + 8) != 0) return Bad("reserved word is not 0", 8);
  const Grid g = ReadGrid(b);
  // Written as a negated comparison so that NaN is refused too.
  for (float v : {g.minX, g.minZ, g.maxX, g.maxZ})
    if (!(std::fabs(v) < kGridLimit)) return Bad("grid bounds out of range", kGridMinX);
  // Compares the truncated bounds, so a grid from 0.2 to 0.9 becomes 0 to 0 and counts as empty.
  if (g.GX <= g.gx || g.GZ <= g.gz) return Bad("empty grid", kGridMaxX);
  if (g.csx == 0) return Bad("cell size x is 0", kCellSizeX);
  if (g.csz == 0) return Bad("cell size z is 0", kCellSizeZ);
  if (g.perRow == 0 || g.perRow > 0x7FFFFFFF) return Bad("bad cells per row", kCellsPerRow);
  // The upper bound is exclusive, hence the -1: with cell size 128, bounds 0 to 256 give 255 / 128
  // + 1 = 2 columns, and 0 to 300 give 3.
  const uint64_t columns = uint64_t(uint32_t(g.GX - 1 - g.gx)) / g.csx + 1;
  const uint64_t rows = uint64_t(uint32_t(g.GZ - 1 - g.gz)) / g.csz + 1;
  // Three columns and two rows with 4 cells per row reach 1 * 4 + 3 = 7 records; the last row need
  // not be padded.
  const uint64_t cells = (rows - 1) * g.perRow + columns;  // highest index the grid reaches, plus one
  const uint32_t cellOffset = base::LoadU32LE(b + kCellOffset);
  // The offset is tested first so the subtraction cannot wrap, and dividing the space left avoids
  // a product that could overflow.
  if (cellOffset > size || cells > (size - cellOffset) / kCellSize)
    return Bad("cell records outside the block", kCellOffset);
  const uint32_t triCount = base::LoadU32LE(b + kTriangleCount);
  const uint32_t triOffset = base::LoadU32LE(b + kTriangleOffset);
  if (triOffset > size || triCount > (size - triOffset) / kTriangleSize)
    return Bad("triangle records outside the block", kTriangleOffset);
  // Gathering writes stamps and owners into the triangle records and the
  // loader writes header words: nothing read must share those bytes.
  const uint64_t triEnd = triOffset + uint64_t(triCount) * kTriangleSize;
  // Ranges are half open, so records that merely touch do not overlap.
  auto overlapsTriangles = [&](uint64_t from, uint64_t to) { return from < triEnd && triOffset < to; };
  if (cellOffset < kHeaderSize || (triCount > 0 && triOffset < kHeaderSize) ||
      overlapsTriangles(cellOffset, cellOffset + cells * kCellSize))
    return Bad("cell or triangle records overlap the header or each other", kCellOffset);
  // Also visits the padding records between rows when a row holds more cells than the grid has
  // columns.
  for (uint64_t i = 0; i < cells; ++i) {
    const size_t at = cellOffset + i * kCellSize;
    const uint32_t count = base::LoadU32LE(b + at);
    const uint32_t list = base::LoadU32LE(b + at + 8);
    if (list > size || count > (size - list) / 2) return Bad("cell index list outside the block", at);
    // An empty list may point anywhere within the block, as nothing is read through it.
    if (count > 0 && (list < kHeaderSize || overlapsTriangles(list, list + 2 * uint64_t(count))))
      return Bad("cell index list overlaps the header or the triangles", at);
    for (uint32_t k = 0; k < count; ++k)
      if (base::LoadU16LE(b + list + 2 * k) >= triCount) return Bad("cell names a missing triangle", list + 2 * k);
  }
  return {};
}

// Only sets the word at kResolved. The stored offsets stay relative to the block, and a block
// shorter than its header is left alone.
void FixUp(uint8_t* block, size_t size) {
  if (size >= kHeaderSize) base::StoreU32LE(block + kResolved, 1);
}

// Turns an offset into an address inside the block, valid as long as the block stays in place. A
// negative offset or one past the end gives 0.
uint64_t AttributeRef(const uint8_t* block, size_t size, int32_t offset) {
  if (offset < 0 || static_cast<size_t>(offset) >= size) return 0;
  return reinterpret_cast<uintptr_t>(block + offset);
}

// Replaces the contents of `cells` with the indices of the cells under the box in x and z, widened
// by 1 unit on each side; height plays no part. A box that misses the grid gives 0.
size_t CollectCells(const uint8_t* b, const CollisionBox& box, std::vector<uint32_t>* cells) {
  cells->clear();
  const Grid g = ReadGrid(b);
  const float x0 = box.min.x, z0 = box.min.z, x1 = box.max.x, z1 = box.max.z;
  if (g.minX > x1 + 1.0f || x0 - 1.0f > g.maxX || g.minZ > z1 + 1.0f || z0 - 1.0f > g.maxZ) return 0;
  // Clamping to the last whole unit inside the grid keeps each index within the range Validate
  // checked, and lets a box that sticks out use the border cells.
  auto clampX = [&](int32_t v) { return std::min(std::max(v, g.gx), g.GX - 1); };
  auto clampZ = [&](int32_t v) { return std::min(std::max(v, g.gz), g.GZ - 1); };
  // Taking off the grid start first keeps the value from going negative. With a start of -1000 and
  // cell size 128, a box from -200 to -100 gives 799 / 128 = 6 and 901 / 128 = 7, so columns 6 and
  // 7.
  const uint32_t c0 = uint32_t(clampX(TruncSat(x0 - 1.0f)) - g.gx) / g.csx;
  const uint32_t c1 = uint32_t(clampX(TruncSat(x1 + 1.0f)) - g.gx) / g.csx;
  const uint32_t r0 = uint32_t(clampZ(TruncSat(z0 - 1.0f)) - g.gz) / g.csz;
  const uint32_t r1 = uint32_t(clampZ(TruncSat(z1 + 1.0f)) - g.gz) / g.csz;
  for (uint32_t c = c0; c <= c1; ++c)
    for (uint32_t r = r0; r <= r1; ++r) cells->push_back(r * g.perRow + c);
  return cells->size();
}

// Appends the triangles that meet the box to `list` and returns how many it added. It writes
// stamps and owners into the block itself, so the block must be writable and two gathers on one
// block must not overlap in time.
size_t GatherTriangles(uint8_t* b, size_t size, CollisionObject* owner, const CollisionBox& box,
                       std::vector<CollisionTriangle>* list, uint32_t maskA, uint32_t maskB) {
  const uint32_t triCount = base::LoadU32LE(b + kTriangleCount);
  if (triCount == 0) return 0;
  // Kept between calls to reuse its memory; CollectCells clears it.
  thread_local std::vector<uint32_t> cells;
  if (CollectCells(b, box, &cells) == 0) return 0;
  // Each gather takes a new number. A triangle listed in several cells is recognised by it and
  // handled once, with no marks to clear beforehand.
  int32_t stamp = static_cast<int32_t>(base::LoadU32LE(b + kStamp));
  // Added as unsigned so that running past the largest int wraps. 0 is then skipped, so a record
  // with stamp 0 never looks as if it had been visited.
  stamp = static_cast<int32_t>(static_cast<uint32_t>(stamp) + 1u);
  if (stamp == 0) stamp = 1;
  base::StoreU32LE(b + kStamp, static_cast<uint32_t>(stamp));
  const uint32_t cellOffset = base::LoadU32LE(b + kCellOffset);
  const uint32_t triOffset = base::LoadU32LE(b + kTriangleOffset);
  size_t added = 0;
  for (uint32_t cell : cells) {
    const uint8_t* rec = b + cellOffset + size_t(cell) * kCellSize;
    const uint32_t count = base::LoadU32LE(rec);
    const uint8_t* indices = b + base::LoadU32LE(rec + 8);
    for (uint32_t k = 0; k < count; ++k) {
      uint8_t* tri = b + triOffset + size_t(base::LoadU16LE(indices + 2 * k)) * kTriangleSize;
      if (static_cast<int32_t>(base::LoadU32LE(tri + 52)) == stamp) continue;
      // Stamped before the tests below, so a triangle they refuse is not tested again from the
      // next cell.
      base::StoreU32LE(tri + 52, static_cast<uint32_t>(stamp));
      const uint32_t groupA = base::LoadU32LE(tri + 40), groupB = base::LoadU32LE(tri + 44);
      // The masks exclude: one shared bit is enough to drop a triangle. A maskA of 4 drops group 6
      // and keeps group 3, and two zero masks drop nothing.
      if ((groupA & maskA) != 0 || (groupB & maskB) != 0) continue;
      CollisionTriangle t;
      Vec3* corners[3] = {&t.a, &t.b, &t.c};
      for (int v = 0; v < 3; ++v)
        *corners[v] = {base::LoadF32LE(tri + 4 + 12 * v), base::LoadF32LE(tri + 8 + 12 * v),
                       base::LoadF32LE(tri + 12 + 12 * v)};
      const float lo[3] = {std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y}),
                           std::min({t.a.z, t.b.z, t.c.z})};
      const float hi[3] = {std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y}),
                           std::max({t.a.z, t.b.z, t.c.z})};
      // Cells are coarse and ignore height, so the triangle's own bounds are compared on all three
      // axes, here without the 1 unit margin. Touching counts as meeting; a triangle may pass
      // although only its bounds reach the box.
      if (!(lo[1] <= box.max.y && box.min.y <= hi[1] && lo[0] <= box.max.x && box.min.x <= hi[0] &&
            lo[2] <= box.max.z && box.min.z <= hi[2]))
        continue;
      t.groupA = groupA;
      t.groupB = groupB;
      t.attribute = AttributeRef(b, size, static_cast<int32_t>(base::LoadU32LE(tri + 48)));
      t.owner = owner;
      t.shapeType = 6;
      // Points into the block, so the entry must not be used after the block is freed or moved.
      t.record = tri;
      // The record keeps the owner of the latest gather that accepted it, while the list entry
      // keeps the owner given to this call.
      base::StoreU64LE(tri + 56, reinterpret_cast<uintptr_t>(owner));
      list->push_back(t);
      ++added;
    }
  }
  return added;
}

}  // namespace CollisionMesh
