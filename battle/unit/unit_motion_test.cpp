// Battle motions by number on a unit's character: the form offsets, the
// fallback to motion 0 with the number kept on a miss, hit pairs emptied by
// a new motion.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/unit/unit_base.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/texture_block_writer.h"

namespace {

tools::Bytes Clip() {
  tools::ClipImage image;
  image.length = 500.0f;
  tools::ClipTrack t;
  t.id = 0x1000;
  t.kind = 0x102;
  t.components = 4;
  t.timeFormat = 4;
  t.tick = 250.0f;
  t.keyCount = 3;
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 4; ++c) t.values.push_back(0.1f * float(k + c));
  image.tracks.push_back(t);
  return tools::WriteMotionClip(image);
}

// A character whose motion set holds BTL_000, BTL_012 and BTL_712 (form 1
// of move 12) but neither BTL_812 nor BTL_020.
struct MotionStage {
  tools::Bytes models, table, library, defines;
  CharaModelPackHandle pack = 0;
  MotionLibraryHandle motions = 0;
  MotionStage() {
    TaskSystemInit();
    InitMotionLibraryPool();
    InitCharaModelRegistry();
    tools::RegistryModel m;
    m.name = "UNITBODY";
    for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(16, uint8_t(k));
    tools::BoneTable bones;
    tools::BoneTableBone root;
    root.id = 0x1000;
    bones.bones = {root};
    m.entries[1] = tools::WriteBoneTable(bones);
    m.entries[8] = tools::WriteTextureBlock({}).header;
    models = tools::WriteModelRegistryPack({m});
    RegisterCharaModelPack(&pack, models.data(), models.size());
    tools::ChrRowDesc row;
    row.name = "UNITFIGHTER";
    row.parts[0] = "UNITBODY";
    row.motionSet = "BTL_UNIT_DEF";
    table = tools::WriteChrTable({row});
    (void)LoadChrTableFromMemory(table.data(), table.size());
    library = tools::WriteMotionLibraryPack({{"u/MOVE", Clip()}});
    MotionLibraryCreateFromPack(&motions, library.data(), library.size());
    defines = tools::WriteMotionDefines({{"BTL_UNIT_DEF",
                                          {{"BTL_000", {{"%s/MOVE", "u", {}}}},
                                           {"BTL_012", {{"%s/MOVE", "u", {}}}},
                                           {"BTL_712", {{"%s/MOVE", "u", {}}}}}}});
    (void)LoadMotionDefinesFromMemory(defines.data(), defines.size());
    InitCharaSystem();
  }
};

class UnitMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static MotionStage stage;
    ASSERT_TRUE(CreateChara(&chara, 9000));
    ASSERT_TRUE(SetCharaModel(&chara, "UNITFIGHTER", true));
    unit.Setup();
    unit.SetCharaHandle(chara);
  }
  void TearDown() override {
    unit.SetCharaHandle(0);
    unit.Release();
    ReleaseChara(&chara, true);
  }
  const char* Playing() {
    const char* name = nullptr;
    const char* clip = nullptr;
    MotionController* c = GetCharaMotionController(&chara);
    return c && GetMotionLayerNames(c, 0, &name, &clip) ? name : "";
  }
  CharaHandle chara = 0;
  BTL::CBtlUnitBase unit;
};

TEST_F(UnitMotionTest, MissingMotionKeepsTheNumberAndFallsBackToZero) {
  EXPECT_TRUE(unit.PlayMotionNo(12, 0.0f));
  EXPECT_EQ(unit.GetMotionNo(), 12);
  EXPECT_STREQ(Playing(), "BTL_012");
  EXPECT_FALSE(unit.PlayMotionNo(20, 0.0f));
  EXPECT_EQ(unit.GetMotionNo(), 12);  // unchanged
  EXPECT_STREQ(Playing(), "BTL_012");
  unit.SetParam19(20);
  EXPECT_EQ(unit.GetMotionNo(), 0);
  EXPECT_STREQ(Playing(), "BTL_000");
  unit.PlayMotionNow(20);
  EXPECT_EQ(unit.GetMotionNo(), 0);
}

TEST_F(UnitMotionTest, FormMotionElsePlainElseZero) {
  struct Case {
    int32_t variant, move, want;
  } cases[] = {{1, 12, 712}, {2, 12, 12}, {0, 12, 12}, {2, 20, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    unit.SetVariant(c.variant);
    unit.PlayMotionVariant(c.move);
    EXPECT_EQ(unit.GetMotionNo(), c.want) << c.variant << " " << c.move;
  }
  unit.SetVariant(1);
  unit.PlayMotionVariant(12);
  EXPECT_EQ(unit.GetBaseMotionNo(), 12);
}

TEST_F(UnitMotionTest, NewMotionEmptiesHitPairsAndNoCharacterPlaysNothing) {
  unit.AddHitPair(9000, 9001);
  ASSERT_TRUE(unit.PlayMotionNo(0, 0.0f));
  EXPECT_EQ(unit.GetHitPairCount(), 0u);
  unit.AddHitPair(9000, 9001);
  EXPECT_FALSE(unit.PlayMotionNo(20, 0.0f));  // a miss keeps them
  EXPECT_EQ(unit.GetHitPairCount(), 1u);
  unit.SetCharaHandle(0);
  EXPECT_FALSE(unit.PlayMotionNo(12, 0.0f));
  unit.SetParam19(12);  // nothing to play, no loop
  EXPECT_EQ(unit.GetMotionNo(), 0);
}

}  // namespace
