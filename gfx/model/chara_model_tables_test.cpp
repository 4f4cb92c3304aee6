// The character model tables: rows resolved into model descriptions over
// registered models and base skeletons, aliases, and damaged tables.
#include "gfx/model/chara_model_tables.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/task.h"
#include "gfx/model/chara_model_registry.h"
#include "tools/chr_table_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using tools::Bytes;

// Drives the character model tables from file images built in memory. The fixture registers three
// models, loads two base skeletons and then a table with the rows PC and NPC, in that order, so a
// resolved row has models and a skeleton to point at. The tests then read descriptions back, lay
// aliases over the PC row, and overwrite single fields of the table image to see a load refused or
// a text dropped.
tools::RegistryModel Model(const std::string& name, uint8_t fill) {
  tools::RegistryModel m;
  m.name = name;
  // Each entry is filled with its own byte, so a test can tell which model and entry a pointer
  // leads to: HEAD starts at 0x20, and 0x23 read through its hierarchy is entry 3.
  for (int k = 0; k < 10; ++k) m.entries[k] = Bytes(16, uint8_t(fill + k));
  // Entry 8 is replaced by a real texture block header, here one without textures, instead of
  // filler bytes.
  m.entries[8] = tools::WriteTextureBlock({}).header;
  return m;
}

class ChrTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    InitCharaModelRegistry();
    ClearChrAliases();
    models_ = tools::WriteModelRegistryPack({Model("BODY", 0x10), Model("HEAD", 0x20), Model("SWORD", 0x30)});
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    bones_ = tools::WriteBaseBones({{"BB_PC", Bytes(32, 7)}, {"BB_NPC", Bytes(16, 8)}});
    ASSERT_TRUE(LoadBaseBonesFromMemory(bones_.data(), bones_.size()).ok());
    tools::ChrRowDesc pc;
    pc.name = "PC";
    pc.parts[0] = "BODY";
    pc.parts[1] = "HEAD";
    // Named by the row but not registered, so strict resolving of PC fails while lenient resolving
    // leaves the part out.
    pc.parts[3] = "MISSING";
    pc.extraParts = {"SWORD"};
    pc.skeleton = "BB_PC";
    pc.motionSet = "DEMO_PC";
    pc.motionScripts[2] = "DEMO_IDLE";
    pc.lookAt = "LOOK_PC";
    pc.namedValues = {{"HEIGHT", 180}};
    pc.colors = {{{255, 0, 51, 255}, 1}, {{1, 2, 3, 4}, 5}};  // slot 5 has no part
    pc.partFlags = {9, 1};                                    // slots 8 and 0
    pc.texturePairs = {{"SKIN", "SKIN_TAN"}};
    std::array<uint8_t, 128> record{};
    record[0] = 0xAB;
    pc.records = {record};
    pc.modelFlag = 3;
    tools::ChrRowDesc npc;
    npc.name = "NPC";
    npc.parts[0] = "HEAD";
    table_ = tools::WriteChrTable({pc, npc});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
  }
  void TearDown() override {
    ClearChrAliases();
    // Runs before the fixture's byte buffers are destroyed, so the registry is reset while the
    // pack image still exists.
    InitCharaModelRegistry();
  }
  Bytes models_, bones_, table_;
  CharaModelPackHandle pack_ = 0;
};

TEST_F(ChrTableTest, ResolveStrictAndLenient) {
  auto desc = std::make_unique<CharaModelDesc>();
  EXPECT_FALSE(ResolveCharaModel(desc.get(), "PC", true));  // part 3 is not registered
  ASSERT_TRUE(ResolveCharaModel(desc.get(), "PC", false));
  ASSERT_EQ(desc->partCount, 3);
  EXPECT_EQ(desc->parts[0].slot, 0);
  EXPECT_EQ(desc->parts[1].slot, 1);
  // Slots are not renumbered when a part is left out: the third part sits at index 2 but keeps
  // slot 8, the first slot after the row's eight direct parts.
  EXPECT_EQ(desc->parts[2].slot, 8);  // the extra part; slot 3 is missing
  EXPECT_STREQ(desc->parts[2].name, "SWORD");
  EXPECT_EQ(desc->parts[0].animation[0], 0x10);
  EXPECT_EQ(desc->parts[1].hierarchy[0], 0x23);
  EXPECT_TRUE(desc->hasSkeleton);
  EXPECT_EQ(desc->skeleton[0], 7);
  EXPECT_STREQ(desc->skeletonName, "BB_PC");
  EXPECT_FLOAT_EQ(desc->parts[1].color[0], 1.0f);
  // Colour bytes are scaled by 255, so the 51 in the row reads as 0.2.
  EXPECT_FLOAT_EQ(desc->parts[1].color[2], 0.2f);
  EXPECT_FLOAT_EQ(desc->parts[0].color[3], 0.0f);  // untouched
  EXPECT_EQ(desc->parts[0].flag, 1);
  EXPECT_EQ(desc->parts[1].flag, 0);
  // Part flags count from one: 9 marks slot 8 and 1 marks slot 0, which leaves HEAD in slot 1
  // unmarked.
  EXPECT_EQ(desc->parts[2].flag, 1);
  EXPECT_EQ(desc->namedValueCount, 1);
  EXPECT_STREQ(desc->namedValues[0].name, "HEIGHT");
  EXPECT_EQ(desc->namedValues[0].value, 180u);
  EXPECT_STREQ(desc->texturePairs[0].replacement, "SKIN_TAN");
  EXPECT_EQ(desc->records[0][0], 0xAB);
  EXPECT_EQ(desc->modelFlag, 3);
  // Reuses the description just filled from PC, so the skeleton and parts of the earlier result
  // must not show through.
  ASSERT_TRUE(ResolveCharaModel(desc.get(), "NPC", true));  // no base skeleton
  EXPECT_FALSE(desc->hasSkeleton);
  EXPECT_EQ(desc->partCount, 1);
  EXPECT_FALSE(ResolveCharaModel(desc.get(), "NOBODY", false));
  EXPECT_STREQ(GetChrMotionSetName("PC"), "DEMO_PC");
  EXPECT_STREQ(GetChrMotionScriptName("PC", 2), "DEMO_IDLE");
  EXPECT_EQ(GetChrMotionScriptName("PC", 8), nullptr);
  EXPECT_STREQ(GetChrLookAtName("PC"), "LOOK_PC");
  ChrRowTexts texts;
  ASSERT_TRUE(GetCharaModelRow(&texts, "PC"));
  // The row's texts are given as written, without asking whether the model is registered.
  EXPECT_STREQ(texts.parts[3], "MISSING");
  EXPECT_EQ(texts.parts[2], nullptr);
}

TEST_F(ChrTableTest, AliasWithTwoParts) {
  ChrAlias alias;
  alias.row = "PC";
  alias.skeleton = "BB_NPC";
  alias.partCount = 2;
  alias.parts[0] = "HEAD";
  alias.parts[1] = "SWORD";
  RegisterChrAlias("PC_DLC", alias);
  auto desc = std::make_unique<CharaModelDesc>();
  // Strict resolving succeeds here because the alias's parts replace the row's list, and MISSING
  // goes with it.
  ASSERT_TRUE(ResolveCharaModel(desc.get(), "PC_DLC", true));
  ASSERT_EQ(desc->partCount, 2);
  EXPECT_EQ(desc->parts[1].slot, 1);
  EXPECT_STREQ(desc->skeletonName, "BB_NPC");
  EXPECT_FLOAT_EQ(desc->parts[1].color[1], 0.0f);  // the row's colour for slot 1
  EXPECT_EQ(desc->parts[0].flag, 1);               // the row's flags
  EXPECT_EQ(desc->records[0][0], 0xAB);
  alias.skeleton = "NO_SUCH_SKELETON";
  RegisterChrAlias("PC_BAD", alias);
  // An alias skeleton that is not in the base bones refuses the model even when lenient.
  EXPECT_FALSE(ResolveCharaModel(desc.get(), "PC_BAD", false));
}

TEST_F(ChrTableTest, DamagedTablesLoadEmpty) {
  struct Case {
    const char* what;
    // Counted from the start of the file; the cases that add the header size land in the first
    // row, PC.
    size_t offset;
    uint64_t value;
    int width;
  } cases[] = {
      {"rows past the file", 16, 1000, 4},
      {"pool past the file", 8, 0x7FFFFFFF, 4},
      {"extra part index past its table", tools::kChrHeaderSize + 608, 40, 4},
      {"seventeen named values", tools::kChrHeaderSize + 613, 17, 1},
      {"nine records", tools::kChrHeaderSize + 636, 9, 1},
  };
  for (const Case& c : cases) {
    Bytes bad = table_;
    if (c.width == 4)
      base::StoreU32LE(&bad[c.offset], uint32_t(c.value));
    else
      bad[c.offset] = uint8_t(c.value);
    // The named value and record cases go one past what a description holds, 17 against 16 and 9
    // against 8.
    EXPECT_FALSE(LoadChrTableFromMemory(bad.data(), bad.size()).ok()) << c.what;
    // A refused load also drops the rows SetUp had loaded.
    EXPECT_EQ(GetChrRowCount(), 0) << c.what;
  }
  // A text value beyond the pool (an address in the data) reads as none.
  Bytes far = table_;
  // Offset 80 of the row holds the motion set text; only that text is lost, and the load still
  // succeeds.
  base::StoreU64LE(&far[tools::kChrHeaderSize + 80], 0x7FFF12345678ull);
  ASSERT_TRUE(LoadChrTableFromMemory(far.data(), far.size()).ok());
  EXPECT_EQ(GetChrMotionSetName("PC"), nullptr);
  Bytes junk(40, 1);
  EXPECT_FALSE(LoadBaseBonesFromMemory(junk.data(), junk.size()).ok());
  EXPECT_EQ(GetBaseBoneCount(), 0);
}

}  // namespace
