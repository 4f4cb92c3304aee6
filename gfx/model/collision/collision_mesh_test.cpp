// "TRSH" blocks: which blocks a mesh shape accepts, and how a query gathers
// their triangles through the grid.
#include "gfx/model/collision/collision_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/bytes.h"
#include "gfx/model/collision/shape.h"
#include "tools/trsh_writer.h"

namespace {

// Builds small blocks with the writer tool and checks how they are validated and queried. Flat
// makes a level triangle whose front face points up when x1 > x0 and z1 > z0, and Grid20 fixes two
// columns by two rows, so cell numbers are known in advance. The tests then either change words at
// known offsets or gather with a box and masks and compare counts. Blocks are passed around as
// writable bytes because a gathering stamps them.
tools::TrshTriangle Flat(float x0, float z0, float x1, float z1, float y = 0.0f, uint32_t groupA = 0,
                         uint32_t groupB = 0) {
  tools::TrshTriangle t{{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, groupA, groupB, {}};
  return t;
}

// A 20 x 20 grid of 10-unit cells.
tools::TrshOptions Grid20() {
  tools::TrshOptions o;
  o.autoGrid = false;
  o.gridMinX = o.gridMinZ = 0.0f;
  o.gridMaxX = o.gridMaxZ = 20.0f;
  o.cellSizeX = o.cellSizeZ = 10;
  return o;
}

// Keeps just the count of one query. The query advances the stamp in the block, hence the
// non-const reference, and a second call on the same block starts from the state the first one
// left.
size_t Gather(tools::Bytes& block, CollisionBox box, uint32_t maskA = 0, uint32_t maskB = 0) {
  std::vector<CollisionTriangle> list;
  return CollisionMesh::GatherTriangles(block.data(), block.size(), nullptr, box, &list, maskA, maskB);
}

TEST(CollisionMesh, RefusesMalformedBlocksWithTheirReason) {
  struct Case {
    const char* name;
    std::function<void(tools::Bytes&)> spoil;
    const char* reason;
  };
  // Offsets below 108 address the header. The first cell record starts at 108, with its count at
  // +0 and its list offset at +8. A triangle offset of 112 therefore falls inside that record, and
  // 1000 triangles of 64 bytes would need 64000 bytes, more than the block has.
  const Case cases[] = {
      {"short", [](tools::Bytes& b) { b.resize(100); }, "shorter than its header"},
      {"version", [](tools::Bytes& b) { base::StoreU32LE(&b[4], 10); }, "version 11"},
      {"magic", [](tools::Bytes& b) { b[0] = 'X'; }, "version 11"},
      {"reserved", [](tools::Bytes& b) { base::StoreU32LE(&b[8], 1); }, "reserved"},
      {"cell size x", [](tools::Bytes& b) { base::StoreU32LE(&b[60], 0); }, "cell size x is 0"},
      {"cell size z", [](tools::Bytes& b) { base::StoreU32LE(&b[76], 0); }, "cell size z is 0"},
      {"nan grid", [](tools::Bytes& b) { base::StoreF32LE(&b[12], std::nanf("")); }, "grid bounds"},
      {"empty grid", [](tools::Bytes& b) { base::StoreF32LE(&b[36], -5.0f); }, "empty grid"},
      {"cells outside", [](tools::Bytes& b) { base::StoreU32LE(&b[92], uint32_t(b.size() - 8)); }, "cell records"},
      {"rows beyond", [](tools::Bytes& b) { base::StoreU32LE(&b[64], 100000); }, "cell records"},
      {"index list outside", [](tools::Bytes& b) { base::StoreU32LE(&b[108 + 8], 0xFFFFFFF0u); }, "index list"},
      {"long index list", [](tools::Bytes& b) { base::StoreU32LE(&b[108], 0x7FFFFFFF); }, "index list"},
      {"missing triangle", [](tools::Bytes& b) { base::StoreU32LE(&b[84], 0); }, "missing triangle"},
      {"triangles outside", [](tools::Bytes& b) { base::StoreU32LE(&b[84], 1000); }, "triangle records"},
      // Records sharing bytes that gathering or loading writes.
      {"triangles over cells", [](tools::Bytes& b) { base::StoreU32LE(&b[96], 112); }, "overlap"},
      {"cells over header", [](tools::Bytes& b) { base::StoreU32LE(&b[92], 92); }, "overlap"},
      {"list over triangles", [](tools::Bytes& b) { base::StoreU32LE(&b[108 + 8], base::LoadU32LE(&b[96]) + 2); },
       "overlaps"},
  };
  for (const Case& c : cases) {
    tools::Bytes block = tools::WriteTrsh({Flat(1, 1, 15, 15), Flat(2, 2, 3, 3)}, Grid20());
    // The block has to pass before it is spoiled, otherwise a refusal would say nothing about the
    // case.
    ASSERT_TRUE(CollisionMesh::Validate(base::ByteView(block.data(), block.size())).ok());
    c.spoil(block);
    base::Status s = CollisionMesh::Validate(base::ByteView(block.data(), block.size()));
    ASSERT_FALSE(s.ok()) << c.name;
    // Matching the reason tells a refusal for the intended cause from one by some other check.
    EXPECT_NE(s.error().what.find(c.reason), std::string::npos) << c.name << ": " << s.error().what;
    // The constructor runs the same validation, so a refused block must leave the shape empty and
    // gather 0 even under a box that covers the whole grid.
    KW::trMeshShape shape(block.data(), block.size());
    EXPECT_FALSE(shape.HasData()) << c.name;
    std::vector<CollisionTriangle> list;
    Matrix4 id;
    MtxIdentity(&id);
    EXPECT_EQ(shape.GatherTriangles(nullptr, {{-100, -100, -100}, {100, 100, 100}}, id, &list, 0, 0), 0) << c.name;
  }
}

TEST(CollisionMesh, IsMeshShapeDataNeedsMagicVersionAndSize) {
  tools::Bytes block = tools::WriteTrsh({Flat(1, 1, 5, 5)}, Grid20());
  EXPECT_TRUE(IsMeshShapeData(block.data(), block.size()));
  // Seven bytes hold the right magic but not the 108-byte header, so the answer must be no.
  EXPECT_FALSE(IsMeshShapeData(block.data(), 7));
  tools::TrshOptions v12 = Grid20();
  v12.version = 12;
  tools::Bytes other = tools::WriteTrsh({Flat(1, 1, 5, 5)}, v12);
  EXPECT_FALSE(IsMeshShapeData(other.data(), other.size()));
}

TEST(CollisionMesh, TriangleInFourCellsIsGatheredOnce) {
  // The triangle meets cell 1 (x from 10, z up to 10) in the single point (10, 10) and is still
  // listed there.
  tools::Bytes block = tools::WriteTrsh({Flat(5, 5, 15, 15)}, Grid20());
  // Listed in all four cells.
  for (int cell = 0; cell < 4; ++cell) EXPECT_EQ(base::LoadU32LE(&block[108 + 16 * cell]), 1u);
  EXPECT_EQ(Gather(block, {{0, -1, 0}, {20, 1, 20}}), 1u);
  EXPECT_EQ(Gather(block, {{0, -1, 0}, {20, 1, 20}}), 1u);  // the next query takes it again
}

TEST(CollisionMesh, CollectsBorderCellsWithinOneUnit) {
  tools::Bytes block = tools::WriteTrsh({}, Grid20());
  std::vector<uint32_t> cells;
  struct Case {
    CollisionBox box;
    std::vector<uint32_t> expected;
  };
  // A cell's number is row x 2 + column. The box from 9.5 to 9.6 grows to 8.5 to 10.6 and crosses
  // the border at 10 on both axes, giving four cells. 20.5 grows down to 19.5, inside column 1,
  // while 21.5 gets no further than 20.5.
  const Case cases[] = {
      {{{20.5f, 0, 5}, {20.9f, 0, 5}}, {1}},               // right of the grid, within a unit
      {{{21.5f, 0, 5}, {22.0f, 0, 5}}, {}},                // beyond the unit
      {{{-0.9f, 0, -0.9f}, {-0.5f, 0, -0.5f}}, {0}},       // below both minima
      {{{9.5f, 0, 9.5f}, {9.6f, 0, 9.6f}}, {0, 2, 1, 3}},  // widened across the cell corner: column by column
  };
  for (const Case& c : cases) {
    // One vector serves all cases, so CollectCells must replace its contents: the second case
    // expects an empty list after the first left {1}.
    CollisionMesh::CollectCells(block.data(), c.box, &cells);
    EXPECT_EQ(cells, c.expected) << c.box.min.x;
  }
}

TEST(CollisionMesh, MasksAndBoxDecideWhatIsTaken) {
  tools::Bytes block = tools::WriteTrsh(
      {Flat(1, 1, 5, 5, 0.0f, 0xFFFFFFFFu, 0), Flat(1, 1, 5, 5, 0.0f, 0x2, 0x10), Flat(1, 1, 5, 5, 8.0f)}, Grid20());
  // All three triangles lie in cell 0, so masks and height decide. A shared bit drops a triangle:
  // 0xFFFFFFFF & 0x1 is 1, but 0x2 & 0x1 is 0. This box ends at y = 1 and misses the one at y = 8.
  const CollisionBox low{{0, -1, 0}, {6, 1, 6}};
  EXPECT_EQ(Gather(block, low), 2u);                      // masks 0 take group A 0xFFFFFFFF too
  EXPECT_EQ(Gather(block, low, 0x1, 0x0), 1u);            // mask A 1 drops the all-ones triangle
  EXPECT_EQ(Gather(block, low, 0x0, 0x10), 1u);           // mask B drops the second
  EXPECT_EQ(Gather(block, {{0, -1, 0}, {6, 8, 6}}), 3u);  // closed interval reaches y = 8
}

TEST(CollisionMesh, StampWrapsPastMinusOneToOne) {
  tools::Bytes block = tools::WriteTrsh({Flat(1, 1, 5, 5), Flat(11, 11, 15, 15)}, Grid20());
  // Word +104 is the block's stamp. A plain increment from here would give 0; the query must pass
  // over that to 1 and still take both triangles.
  base::StoreU32LE(&block[104], 0xFFFFFFFFu);
  EXPECT_EQ(Gather(block, {{0, -1, 0}, {20, 1, 20}}), 2u);
  EXPECT_EQ(base::LoadU32LE(&block[104]), 1u);
}

TEST(CollisionMesh, AttributeReferencesResolveAtTheHit) {
  tools::TrshTriangle t = Flat(1, 1, 5, 5);
  t.attribute = {7, 0, 0, 0};
  tools::Bytes block = tools::WriteTrsh({t, Flat(1, 1, 5, 5, 1.0f)}, Grid20());
  KW::trMeshShape shape(block.data(), block.size());
  ASSERT_TRUE(shape.HasData());
  EXPECT_EQ(base::LoadU32LE(&block[100]), 1u);
  std::vector<CollisionTriangle> list;
  Matrix4 id;
  MtxIdentity(&id);
  ASSERT_EQ(shape.GatherTriangles(nullptr, {{0, -1, 0}, {6, 2, 6}}, id, &list, 0, 0), 2);
  ASSERT_NE(list[0].attribute, 0u);
  // The reference is the block's address plus the stored offset, so it can be read as a pointer
  // while the block stays in place.
  EXPECT_EQ(*reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(list[0].attribute)), 7);
  EXPECT_EQ(list[1].attribute, 0u);
  // The offset stays in the block.
  const uint32_t triOffset = base::LoadU32LE(&block[96]);
  EXPECT_LT(base::LoadU32LE(&block[triOffset + 48]), block.size());
}

}  // namespace
