// The field data writer against files laid out by Python's struct module,
// and files packed by Python's zlib and lzma read back through Create and
// through the manager (as entries of "npc/npc.dat" and of a map's pack).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "field/object/anchors/field_data_anchors.h"
#include "field/object/field_data_manager.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "tools/field_data_writer.h"
#include "tools/fps4_writer.h"

namespace {

using tools::Bytes;

// Compares the writer's output with stored layouts, then reads packed copies of those layouts
// back, first through the file classes directly and then through the manager. The descriptions in
// the first test are therefore the source of the values that the later tests expect, and a change
// to one has to be carried into the stored bytes and the other checks. PackBlock wraps several
// files into one pack for the manager test.
template <size_t N>
Bytes Of(const unsigned char (&a)[N]) {
  return Bytes(a, a + N);
}

TEST(FieldDataAnchors, WriterMatchesAnIndependentLayout) {
  // mysd34 is listed twice with different values; the read-back tests expect mysd2, so the later
  // row has to win.
  EXPECT_EQ(tools::WriteNpcList({{"mysd34", "mysd"}, {"evet00", "ev"}, {"mysd34", "mysd2"}}),
            Of(field_data_anchors::kNpcList));
  // Entry 100 has two messages and entry -7 has none, which is why the read-back expects a total
  // of 2 for index -1.
  EXPECT_EQ(tools::WriteNpcMessages({{100, {{0, 10, 500, 4, "wave", ""}, {11, 99, 501, 8, "", "bow"}}}, {-7, {}}}),
            Of(field_data_anchors::kMessages));
  // The slot at index 1 carries the string "open", and 2.5 is the second coordinate; both are
  // looked up again after unpacking.
  tools::MapObjectDesc door{"door", 10, {1.0f, 2.5f, -3.0f}, {{1, 77, ""}, {3, 0, "open"}, {2, 5, ""}, {}}, 0x40};
  tools::MapObjectDesc box{"box", 11, {4, 5, 6}, {}, 0};
  EXPECT_EQ(tools::WriteMapObjects({door, box}), Of(field_data_anchors::kMapObjects));
  EXPECT_EQ(tools::WriteAiList({{"k", "v"}, {"j", "w"}}), Of(field_data_anchors::kAiList));
  EXPECT_EQ(tools::WriteNpcCommon({{"walk", 50, 100, 300}, {"run", -1, 2, 3}}, {{"calm", {1, 2, 3}, 9}}),
            Of(field_data_anchors::kNpcCommon));
  tools::NpcVariantDesc first{0, 10, "MAN01", 1, -2, 3, 0x0C, 90, "STAY", "slow", "MAN", "", "", "", "", ""};
  tools::NpcVariantDesc second{11, 99, "MAN02", 4, 5, 6, 0x04, -45, "WALK", "", "", "", "", "", "", ""};
  EXPECT_EQ(tools::WriteNpcData({{100, "bob", {first, second}}, {-7, "ann", {}}}, {{"slow", 40, 80, 300}}),
            Of(field_data_anchors::kNpcData));
  tools::EnemyVariantDesc wolf{"WOLF", 10, 0, -10, 0x8011, 2, "chase", "shy"};
  EXPECT_EQ(tools::WriteEnemyData({{1, "wolf", 3, {wolf}}, {2, "bat", 5, {}}}, {{"chase", 1, 2, 3}},
                                  {{"shy", {4, 5, 6}, 0x21}}),
            Of(field_data_anchors::kEnemyData));
  std::vector<tools::EnemyManageRowDesc> tables[3] = {{{"WOLF", 4, 30}}, {{"BAT", 0, 1}, {"RAT", 0, 2}}, {}};
  EXPECT_EQ(tools::WriteEnemyManage(tables), Of(field_data_anchors::kEnemyManage));
  tools::GraphDesc graph;
  graph.nodes = 2;
  graph.edges = 1;
  graph.records = 3;
  graph.indexes = {7, 9};
  graph.name = "field";
  graph.floats[0] = 1.5f;
  graph.floats[1] = -2.0f;
  for (uint32_t k = 0; k < 4; ++k) graph.values[k] = k + 1;
  graph.flags = 1;
  EXPECT_EQ(tools::WriteGraph(graph), Of(field_data_anchors::kGraph));
}

TEST(FieldDataAnchors, PythonPackedFilesReadBack) {
  struct Case {
    const char* what;
    Bytes packed, plain;
  };
  const Case lists[] = {{"zlib", Of(field_data_anchors::kNpcListZlib), Of(field_data_anchors::kNpcList)},
                        {"lzma", Of(field_data_anchors::kNpcListLzma), Of(field_data_anchors::kNpcList)}};
  for (const Case& c : lists) {
    SCOPED_TRACE(c.what);
    NpcListFile list;
    // With the compressed flag set, Create unpacks into a block of its own, so the packed bytes
    // remain the property of this test's vector.
    ASSERT_TRUE(list.Create(c.packed.data(), c.packed.size(), true)) << list.GetError();
    ASSERT_EQ(list.GetSize(), c.plain.size());
    EXPECT_EQ(std::memcmp(list.GetData(), c.plain.data(), c.plain.size()), 0);
    EXPECT_STREQ(list.GetPackName("mysd34"), "mysd2");
    EXPECT_STREQ(list.GetPackName("evet00"), "ev");
  }
  for (const Bytes& packed : {Of(field_data_anchors::kMessagesZlib), Of(field_data_anchors::kMessagesLzma)}) {
    NpcMessageFile messages;
    ASSERT_TRUE(messages.Create(packed.data(), packed.size(), true)) << messages.GetError();
    // Message 1 is the second one described for entry 100, whose third number is 501.
    EXPECT_EQ(messages.GetMessage(100, 1).U32(8), 501u);
    EXPECT_STREQ(messages.GetString(messages.GetMessage(100, 1).U64(40)), "bow");
    EXPECT_TRUE(messages.FindById(-7));
    EXPECT_EQ(messages.GetMessageCount(-1), 2);
  }
  for (const Bytes& packed : {Of(field_data_anchors::kMapObjectsZlib), Of(field_data_anchors::kMapObjectsLzma)}) {
    MapObjectFile objects;
    ASSERT_TRUE(objects.Create(packed.data(), packed.size(), true)) << objects.GetError();
    // The placement is read as consecutive 4-byte floats, so +4 is the second one.
    EXPECT_EQ(base::LoadF32LE(objects.FindPlacement("door") + 4), 2.5f);
    EXPECT_STREQ(objects.GetSlotString(objects.FindById(10), 1), "open");
  }
}

// A pack of the given entries as the file system hands it over: a block from
// MemAlloc; an empty entry is marked absent.
void* PackBlock(std::vector<Bytes> files, size_t* size) {
  std::vector<tools::Fps4Entry> entries(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    entries[i].name = "ENTRY" + std::to_string(i);
    // The emptiness test has to come before the move on the next line, which takes the contents
    // out of files[i].
    entries[i].noData = files[i].empty();
    entries[i].data = std::move(files[i]);
  }
  const Bytes pack = tools::WriteFps4(std::move(entries), tools::Fps4Options{}).pack;
  // A file object that is given an uncompressed block without a file handle keeps it and frees it
  // with MemFree, so the writer's buffer cannot be handed over directly.
  void* block = MemAlloc(pack.size(), 16);
  std::memcpy(block, pack.data(), pack.size());
  *size = pack.size();
  return block;
}

TEST(FieldDataAnchors, ManagerTakesPythonPackedEntries) {
  using namespace field_data_anchors;
  size_t size = 0;
  // Files are told apart by their position in the pack. Positions 3 and 4 are empty, so the absent
  // entries must not shift the common NPC file away from position 5.
  void* common =
      PackBlock({Of(kNpcListZlib), Of(kEnemyManageLzma), Of(kMapObjectsZlib), {}, {}, Of(kNpcCommonLzma)}, &size);
  TakeFieldDataFiles(common, size);
  EXPECT_STREQ(GetNpcListFileForTest().GetPackName("mysd34"), "mysd2");
  // Table 1 was written with BAT and RAT: two rows, and row 1 is RAT.
  EXPECT_EQ(GetEnemyManageFile().GetCount(1), 2u);
  EXPECT_STREQ(GetEnemyManageFile().GetString(GetEnemyManageFile().GetRowB(1).U64(0)), "RAT");
  EXPECT_EQ(GetMapObjectFile().GetFlags("door"), 0x40u);
  EXPECT_FALSE(IsTreasureBoxManageFileReady());  // absent entries
  EXPECT_FALSE(IsSearchBoxManageFileReady());
  // The first number of "run" is negative, so this also covers the signed 16-bit read.
  EXPECT_EQ(GetNpcCommonFile().FindParamSetByName("run").I16(8), -1);
  EXPECT_EQ(GetNpcCommonFile().FindReactionSetByName("calm").U8(11), 3);

  // This pack ends after four entries, and the treasure box file is expected to be not ready
  // below.
  void* map = PackBlock({Of(kNpcDataLzma), Of(kMessagesZlib), Of(kEnemyDataZlib), Of(kMapObjectsLzma)}, &size);
  ASSERT_TRUE(GetNpcPackFileForTest().Create(map, size, false));
  NpcPackFileLoadStep();
  EXPECT_FALSE(IsNpcPackLoading());
  const NpcDataFile& data = GetNpcDataFile();
  // Variant 1 of entry 100 is the one written with -45 and WALK.
  EXPECT_EQ(data.GetSubEntry(100, 1).I16(32), -45);
  EXPECT_STREQ(data.GetString(data.GetSubEntry(100, 1).U64(60)), "WALK");
  // Goes through a name: variant 0 of "bob" names the set "slow", whose last number is 300.
  EXPECT_EQ(data.GetVariantParamSet(0, 0).I16(16), 300);
  EXPECT_EQ(data.GetVariantCount(1), 0);
  EXPECT_EQ(GetNpcMessageFile().GetMessage(100, 0).U32(8), 500u);
  const EnemyDataFile& enemies = GetEnemyDataFile();
  EXPECT_EQ(enemies.GetSubEntryById(1, 0).U32(28), 0x8011u);
  // The variant names "shy", written with 4, 5, 6; byte 10 holds the middle value.
  EXPECT_EQ(enemies.GetVariantReactionSet(0, 0).U8(10), 5);
  EXPECT_STREQ(GetMapObjectFile2().GetSlotString(GetMapObjectFile2().FindById(10), 1), "open");
  EXPECT_FALSE(IsTreasureBoxFileReady());
  // Both the map's files and the common ones are dropped, so the last check sees the common file
  // gone.
  UnloadMapNpcPack();
  FieldDataFilesTerm();
  EXPECT_FALSE(IsNpcCommonFileReady());
}

}  // namespace
