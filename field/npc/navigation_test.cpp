// The navigation graph reader (its version, tables, name and header values,
// refused layouts, the not-ready answers) and the waypoint path (looping,
// finishing and plain ends, retreating, appending).
#include "field/npc/navigation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "base/bytes.h"
#include "engine/memory.h"
#include "field/object/anchors/field_data_anchors.h"
#include "tools/field_data_writer.h"
#include "tools/packed_writer.h"

namespace {

using tools::Bytes;

// Copies the image into a 16-byte aligned MemAlloc block, because Create is given the block itself
// with the packed flag false. The helper never frees the block, whether Create succeeds or not.
bool Take(GraphFile& g, const Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  return g.Create(p, bytes.size(), false);
}

// Nodes, edges and records get three different counts, so a getter that took the wrong count word
// would show. The tests damage copies of this valid graph one field at a time.
tools::GraphDesc Demo() {
  tools::GraphDesc d;
  d.nodes = 3;
  d.edges = 2;
  d.records = 1;
  d.indexes = {7, 9};
  d.name = "route_a";
  d.floats[0] = 1.5f;
  d.floats[1] = -2.0f;
  d.values[3] = 44;
  d.flags = 1;
  return d;
}

// A graph laid out by Python's struct module, and packed by its lzma.
TEST(GraphFile, ReadsAnIndependentLayout) {
  using namespace field_data_anchors;
  GraphFile g;
  ASSERT_TRUE(Take(g, Bytes(kGraph, kGraph + sizeof kGraph))) << g.GetError();
  EXPECT_STREQ(g.GetName(), "field");
  EXPECT_EQ(g.GetNodeCount(), 2u);
  // Entries past the first check the strides: node 1 lies 32 bytes into its table, and so does
  // record 2 (2 x 16).
  EXPECT_EQ(base::LoadU32LE(g.GetNode(1)), 1u);
  EXPECT_EQ(base::LoadU32LE(g.GetRecord(2)), 2u);
  EXPECT_EQ(g.GetIndex(1), 9u);
  EXPECT_EQ(g.GetHeaderFloat(1), -2.0f);
  EXPECT_EQ(g.GetHeaderValue(3), 4u);
  EXPECT_TRUE(g.IsFlagSet());
  GraphFile packed;
  // The packed array goes in directly, without a MemAlloc copy. The memcmp below then demands that
  // unpacking gives back the plain image byte for byte.
  ASSERT_TRUE(packed.Create(kGraphLzma, sizeof kGraphLzma, true)) << packed.GetError();
  EXPECT_EQ(packed.GetEdgeCount(), 1u);
  EXPECT_EQ(std::memcmp(packed.GetData(), kGraph, sizeof kGraph), 0);
}

TEST(GraphFile, VersionTablesAndAnswers) {
  GraphFile g;
  EXPECT_EQ(g.GetHeaderFloat(0), FLT_MAX);  // empty: the largest finite float
  EXPECT_EQ(g.GetHeaderFloat(0), 3.4028235e38f);
  EXPECT_EQ(g.GetNode(0), nullptr);
  EXPECT_EQ(g.GetName(), nullptr);
  EXPECT_FALSE(g.IsFlagSet());
  // One below, one above and zero: the version must be equal to 11000, not merely at least that.
  for (uint32_t version : {10999u, 11001u, 0u}) {
    tools::GraphDesc d = Demo();
    d.version = version;
    EXPECT_FALSE(Take(g, tools::WriteGraph(d))) << version;
    EXPECT_FALSE(g.IsReady());
    EXPECT_NE(g.GetError().find("version"), std::string::npos);
  }
  // The same reader has just refused three graphs, so this also shows that a failed Create does
  // not block a later one.
  ASSERT_TRUE(Take(g, tools::WriteGraph(Demo()))) << g.GetError();
  EXPECT_EQ(g.GetNodeCount(), 3u);
  EXPECT_EQ(base::LoadU32LE(g.GetNode(2)), 2u);
  EXPECT_EQ(g.GetNode(3), nullptr);  // count: null
  EXPECT_EQ(g.GetEdge(2), nullptr);
  EXPECT_NE(g.GetRecord(0), nullptr);
  EXPECT_EQ(g.GetIndex(1), 9u);
  // An index comes back by value, so past the end it reads 0, which a caller can't tell from a
  // stored 0. Nodes, edges and records answer null instead.
  EXPECT_EQ(g.GetIndex(2), 0u);
  EXPECT_STREQ(g.GetName(), "route_a");
  EXPECT_EQ(g.GetHeaderFloat(1), -2.0f);
  EXPECT_EQ(g.GetHeaderFloat(2), FLT_MAX);
  EXPECT_EQ(g.GetHeaderValue(3), 44u);
  EXPECT_EQ(g.GetHeaderValue(4), 0u);
  EXPECT_TRUE(g.IsFlagSet());
  // Packed, unpacked into the reader's own block.
  const Bytes packed = tools::WriteKwzcZlib(tools::WriteGraph(Demo()));
  GraphFile p;
  ASSERT_TRUE(p.Create(packed.data(), packed.size(), true));
  EXPECT_STREQ(p.GetName(), "route_a");
  // Tables and names outside the image.
  struct Case {
    // The byte offset of the header word to overwrite, its new value, and the text the error must
    // contain.
    size_t at;
    uint32_t value;
    const char* reason;
  };
  // 0x40000000 edges of 32 bytes make 2^35, which is 0 in 32-bit arithmetic, so the bounds check
  // has to multiply in 64 bits to refuse it.
  const Case cases[] = {{20, 1000, "node table"},    {28, 0x40000000, "edge table"}, {84, 0xFFFFFFFF, "record table"},
                        {92, 100000, "index table"}, {40, 0xFFFFFF, "string area"},  {48, 0xFFFFFF, "graph name"}};
  for (const Case& c : cases) {
    Bytes bad = tools::WriteGraph(Demo());
    base::StoreU32LE(&bad[c.at], c.value);
    EXPECT_FALSE(Take(g, bad)) << c.reason;
    EXPECT_NE(g.GetError().find(c.reason), std::string::npos) << g.GetError();
    // On the first round the reader still held a good graph, so 0 here shows that a refusal also
    // drops the old one.
    EXPECT_EQ(g.GetNodeCount(), 0u);
  }
  Bytes shortHeader = tools::WriteGraph(Demo());
  // 60 bytes cut into the 104-byte header, leaving the count words at 84 and 92 outside the image.
  shortHeader.resize(60);
  EXPECT_FALSE(Take(g, shortHeader));
}

TEST(NavPath, EndsByFlags) {
  const Vec3 points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  NavPath loop;
  ASSERT_TRUE(loop.Set(points, 3, true));
  // From index 0 the steps go to 1, 2 and then round to 0.
  for (int i = 0; i < 3; ++i) loop.Advance();
  EXPECT_EQ(loop.GetIndex(), 0);  // round to the first point
  EXPECT_EQ(loop.GetCurrent().x, 0.0f);
  EXPECT_TRUE(loop.IsActive());
  loop.Retreat();
  EXPECT_EQ(loop.GetIndex(), 2);  // back round to the last

  NavPath finish;
  ASSERT_TRUE(finish.Set(points, 3, false));
  // Two advances reach index 2, the third meets the end and makes the path inactive, and the last
  // two must change nothing.
  for (int i = 0; i < 5; ++i) finish.Advance();
  EXPECT_EQ(finish.GetIndex(), 2);
  EXPECT_EQ(finish.GetCurrent().x, 2.0f);
  EXPECT_FALSE(finish.IsActive());
  finish.Retreat();  // inactive: stays
  EXPECT_EQ(finish.GetIndex(), 2);

  NavPath plain;
  ASSERT_TRUE(plain.Set(points, 3));
  // A new path starts with kFinish set, so a plain end needs it cleared explicitly.
  plain.SetFlag(NavPath::kFinish, false);
  for (int i = 0; i < 5; ++i) plain.Advance();
  EXPECT_TRUE(plain.IsLast());
  EXPECT_TRUE(plain.IsActive());

  NavPath both;
  ASSERT_TRUE(both.Set(points, 3));
  // kFinish is still set from construction, so both flags now apply at the end.
  both.SetFlag(NavPath::kLoop, true);
  for (int i = 0; i < 3; ++i) both.Advance();
  EXPECT_EQ(both.GetIndex(), 0);  // wraps and stops
  EXPECT_FALSE(both.IsActive());
}

TEST(NavPath, SetAppendAndReset) {
  const Vec3 points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  NavPath path;
  EXPECT_FALSE(path.IsValid());
  EXPECT_FALSE(path.Append(points, 2));  // nothing to append to
  EXPECT_EQ(path.GetCurrent().x, 0.0f);
  EXPECT_FALSE(path.Set(nullptr, 3));
  EXPECT_FALSE(path.Set(points, 0));
  ASSERT_TRUE(path.Set(points, 2));
  // Moves off index 0, so that the later checks can tell a kept waypoint from a reset one.
  path.Advance();
  // Many points appended: the current waypoint stays the point at its index.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(path.Append(points, 3));
  // 2 points and 20 appends of 3 make 62, so the last valid index is 61.
  EXPECT_EQ(path.GetCount(), 62);
  EXPECT_EQ(path.GetIndex(), 1);
  EXPECT_EQ(path.GetCurrent().x, 1.0f);
  EXPECT_FALSE(path.Append(points, 0));
  EXPECT_EQ(path.GetPoint(61)->x, 2.0f);
  EXPECT_EQ(path.GetPoint(62), nullptr);
  EXPECT_EQ(path.GetPoint(-1), nullptr);
  path.Reset();
  EXPECT_FALSE(path.IsValid());
  EXPECT_TRUE(path.TestFlag(NavPath::kFinish));
  EXPECT_EQ(path.GetIndex(), -1);
  path.Destroy();
  EXPECT_EQ(path.GetPoint(0), nullptr);
}

}  // namespace
