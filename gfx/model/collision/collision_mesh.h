// "TRSH" collision meshes: world-space triangles with exclusion bits and an
// attribute reference each, and a grid over the x-z plane whose cells list
// the triangles that touch them. Blocks are used in place and little-endian;
// every gathering writes a stamp into the block so that a triangle listed in
// several cells is taken once per query.
//
// A block is outside input: Validate checks the header, the cell records,
// every index list and the triangle records against the block's size before
// anything else reads it. Attribute offsets stay offsets in the block and
// become references only when a hit is made (AttributeRef).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "engine/math.h"

struct CollisionObject;

// An axis-aligned box {minimum, maximum}.
struct CollisionBox {
  Vec3 min, max;
};

// A candidate triangle of a query, copied out of its shape.
struct CollisionTriangle {
  Vec3 a, b, c;            // world-space corners; front face (b - a) x (c - a)
  uint32_t groupA = 0;     // exclusion bits against a query's mask A
  uint32_t groupB = 0;     // exclusion bits against a query's mask B
  uint64_t attribute = 0;  // reference to the attribute data, 0 for none
  CollisionObject* owner = nullptr;
  int shapeType = 0;             // the owning shape's type (3 box, 6 mesh)
  const void* record = nullptr;  // the triangle's own record
};

namespace CollisionMesh {

constexpr size_t kHeaderSize = 108;
constexpr size_t kCellSize = 16;
constexpr size_t kTriangleSize = 64;
constexpr int32_t kVersion = 11;

// "TRSH" and version 11 (the block must hold the header).
bool IsMeshData(base::ByteView block);
// Whether the whole block may be read: magic, version, reserved word 0,
// finite grid with non-zero cell sizes, cell records, index lists (each
// index naming a triangle) and triangle records inside the block.
base::Status Validate(base::ByteView block);
// Marks the attributes resolved (word +100 = 1). Offsets stay in the block.
void FixUp(uint8_t* block, size_t size);
// The reference an attribute offset stands for: the block start plus the
// offset, 0 for -1 or an offset outside the block.
uint64_t AttributeRef(const uint8_t* block, size_t size, int32_t offset);
// Cell record indices under the box, widened by one unit (column by column).
// The block must have passed Validate.
size_t CollectCells(const uint8_t* block, const CollisionBox& box, std::vector<uint32_t>* cells);
// Appends the triangles under the box that the masks let through, each once.
size_t GatherTriangles(uint8_t* block, size_t size, CollisionObject* owner, const CollisionBox& box,
                       std::vector<CollisionTriangle>* list, uint32_t maskA, uint32_t maskB);

}  // namespace CollisionMesh
