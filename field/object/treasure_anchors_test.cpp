// The treasure writers and the "TreasureSaveData" block against files and a
// block laid out by Python's struct module: the writers make the same
// bytes, the game's block after the same flags equals Python's, and
// Python's block loads into the same answers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "field/object/anchors/treasure_anchors.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_files.h"
#include "field/object/treasure_save.h"
#include "game/save/save_image.h"
#include "tools/treasure_file_writer.h"

namespace {

using tools::Bytes;

// The array length is deduced from the type, so the whole anchor is compared, its size included.
template <size_t N>
Bytes Of(const unsigned char (&a)[N]) {
  return Bytes(a, a + N);
}

// Hands the file a heap copy aligned to 16 bytes, since the vector passed in may be a temporary
// that dies after the call.
bool Take(AIFileBase& file, const Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  return file.Create(p, bytes.size(), false);
}

// The first box and point set many fields, some of them negative, while the second ones leave most
// at their defaults, so the comparison covers the defaults that the writers fill in as well.
TEST(TreasureAnchors, WritersMatchAnIndependentLayout) {
  tools::TreasureBoxDesc a;
  a.id = 40;
  a.kind = 0;
  a.bits = 0x11;
  a.x = 100;
  a.y = -5;
  a.z = 7;
  a.angle = 90;
  a.weatherMask = 0x10;
  a.trapGroup = 7;
  a.trapStage = 2;
  a.items = {{5, 2}, {-2, 2000}};
  tools::TreasureBoxDesc b;
  b.id = 41;
  b.viewDistance = 500;
  EXPECT_EQ(tools::WriteTreasureBoxes({a, b}), Of(treasure_anchors::kBoxes));

  tools::SearchPointDesc p;
  p.id = 7;
  p.kind = 1;
  p.x = 23311;
  p.y = 1;
  p.z = 4180;
  p.angle = -45;
  p.chance = 60;
  p.maxUses = 3;
  p.groups = {{10, {{5, 1}, {6, 2}}}, {30, {{8, 4}}}};
  tools::SearchPointDesc q;
  q.id = 8;
  q.kind = 0;
  q.x = 1;
  q.y = 2;
  q.z = 3;
  q.scopeHeight = 80;
  EXPECT_EQ(tools::WriteSearchPoints({p, q}), Of(treasure_anchors::kPoints));
  EXPECT_EQ(tools::WriteTreasureManage({{"BOX_A", "BOX_B"}, {3, 40, 1023}}), Of(treasure_anchors::kBoxManage));
  EXPECT_EQ(tools::WriteSearchManage({{"SPARK"}, {{5, 2, 4}}, {2, 7, 255}}), Of(treasure_anchors::kSearchManage));

  // And the readers read Python's files.
  SearchBoxFile points;
  ASSERT_TRUE(Take(points, Of(treasure_anchors::kPoints)));
  // Id 7, group 1, item 0: the second group holds the pair {8, 4}, so the amount is 4.
  EXPECT_EQ(points.GetSubEntry(7, 1, 0).U32(TreasureItemAt::kAmount), 4u);
  // The angle must be read as a signed 16-bit value, or -45 would come back as 65491.
  EXPECT_EQ(points.FindById(7).I16(SearchPointRowAt::kAngle), -45);
}

TEST(TreasureAnchors, TheSaveBlockMatchesPythonBothWays) {
  ResetSaveBlockRegistry();
  TreasureInit();
  ASSERT_TRUE(Take(GetTreasureBoxManageFile(), Of(treasure_anchors::kBoxManage)));
  ASSERT_TRUE(Take(GetSearchBoxManageFile(), Of(treasure_anchors::kSearchManage)));
  // These are the three bits named in the box management file above, so the found count below is
  // 3.
  for (int32_t bit : {3, 40, 1023}) SetTreasureFlag(bit, true);
  SetTrapFought(40, true);
  SetSearchFlag(2, true);
  // Of the search bits 2, 7 and 255, bit 2 is set as found and 255 as exhausted, while 7 is left
  // alone; the found count below is 2.
  SetSearchExhausted(255, true);
  SetSearchUsesLeft(2, 4);
  SetSearchUsesLeft(255, 1);
  SetSearchItemTotal(17);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("TreasureSaveData", &block, &size, image.data(), image.size()));
  EXPECT_EQ(Bytes(block, block + size), Of(treasure_anchors::kSaveBlock));

  // The call with 0 takes no data and comes before the load with 1, so that the answers below are
  // checked against the Python block and not against the flags set earlier.
  ASSERT_TRUE(TreasureSaveCallback(0, nullptr, nullptr, 0, 0));
  Bytes python = Of(treasure_anchors::kSaveBlock);
  ASSERT_TRUE(TreasureSaveCallback(1, nullptr, python.data(), uint32_t(python.size()), 0));
  EXPECT_TRUE(IsTreasureFlagSet(1023));
  EXPECT_TRUE(IsTrapFought(40));
  EXPECT_TRUE(IsSearchExhausted(255));
  EXPECT_TRUE(IsSearchFlagSet(2));
  EXPECT_EQ(GetSearchUsesLeft(2), 4);
  EXPECT_EQ(GetTreasureFoundCount(), 3);
  EXPECT_EQ(GetSearchFoundCount(), 2);
  EXPECT_EQ(GetSearchItemTotal(), 17);
  GetTreasureBoxManageFile().Release();
  GetSearchBoxManageFile().Release();
  ResetSaveBlockRegistry();
}

}  // namespace
