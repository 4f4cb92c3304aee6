// The rest sequence and field mode: a rest while riding leads to no event,
// event 2805 plays no jingle, the rest's states and the recovery, a second
// rest ignored, "Camp", and the world map's parts started and ended.
#include "field/world/field_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bytes.h"
#include "field/world/field_area.h"
#include "field/world/field_camera.h"
#include "field/world/field_gadgets.h"
#include "field/world/navi_window.h"
#include "field/world/symbol_models.h"
#include "field/world/world_explore.h"
#include "field/world/world_flags.h"
#include "field/world/world_navi.h"
#include "field/world/world_test_util.h"
#include "game/save/save_image.h"
#include "field/object/effect_objects.h"
#include "field/object/treasure_boxes.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_test_util.h"
#include "game/state/game_data.h"
#include "tools/treasure_file_writer.h"

namespace {

using namespace field::world;

class Rest : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    RegisterCampSaveBlock();
    ResetFieldSave();
    SetSystemFlag(kFlagGameRunning, 1);
  }
  void TearDown() override {
    StopCamp();
    for (uint32_t& slot : GetGameData().data.party) slot = 0;
    World::TearDown();
  }
  // The party of the 2805 rest: members 1 and 3-9.
  static void FullParty() {
    CGameData& g = GetGameData();
    int32_t n = 0;
    for (uint32_t& slot : g.data.party) slot = 0;
    for (uint32_t m : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) g.data.party[n++] = m;
  }
};

TEST_F(Rest, TheEventIdsByTheStory) {
  EXPECT_EQ(GetRestEventId(), 0);
  // Flag byte 216 bit 3 with 37 visited entries: 1732.
  ScenarioFlagBits()[216] = 0x08;
  for (int32_t e = 1; e <= 38; ++e)
    if (e != 29) SetDevelopState(e, 1);
  EXPECT_EQ(GetRestEventId(), 1732);
  ScenarioFlagBits()[216] = 0x18;  // bit 4 too: none
  EXPECT_EQ(GetRestEventId(), 0);
  world_test::SetCounter(2420010);
  FullParty();
  EXPECT_EQ(GetRestEventId(), 2805);
  ScenarioFlagBits()[350] = 0x40;
  EXPECT_EQ(GetRestEventId(), 0);
  ScenarioFlagBits()[350] = 0;
  // While riding, never an event.
  SetSystemFlag(kFlagRiding, 1);
  EXPECT_EQ(GetRestEventId(), 0);
}

TEST_F(Rest, ARestRunsItsStatesAndHoldsTheLockThroughout) {
  StartCamp(50);
  EXPECT_TRUE(IsCampRunning());
  EXPECT_EQ(GetControlLockCount(), 1);
  StartCamp(100);  // ignored
  EXPECT_EQ(GetLastCampPercent(), 50);
  std::vector<int32_t> states;
  for (int frame = 0; frame < 600 && IsCampRunning(); ++frame) {
    CampStep();
    if (states.empty() || states.back() != GetRestState()) states.push_back(GetRestState());
  }
  EXPECT_FALSE(IsCampRunning());
  EXPECT_EQ(GetControlLockCount(), 0);
  EXPECT_EQ(GetRestCount(), 1u);
  // 3 -> timer -> 5 -> timer -> 4 -> timer -> 2 -> 0.
  EXPECT_EQ(states, (std::vector<int32_t>{1, 5, 1, 4, 1, 2, 0}));
  // The current area was marked visited.
  int32_t s = 0;
  GetDevelopState(GetFieldAreaNumber(), &s);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(base::LoadU16LE(ScenarioGlobalArea() + 1162), 0);  // no event
}

// The rest item sets the camp flag, which refuses another rest item while
// it stands: the rest's end, or a teardown stopping it, clears it.
TEST_F(Rest, TheRestsEndClearsTheCampFlag) {
  CGameData& g = GetGameData();
  g.data.campFlag = 1;
  StartCamp(25);
  for (int frame = 0; frame < 600 && IsCampRunning(); ++frame) {
    CampStep();
    if (IsCampRunning()) ASSERT_EQ(g.data.campFlag, 1) << "frame " << frame;
  }
  EXPECT_EQ(g.data.campFlag, 0);
  g.data.campFlag = 1;
  StartCamp(50);
  CampStep();
  StopCamp();
  EXPECT_EQ(g.data.campFlag, 0);
  // With no rest running, a teardown leaves a flag set by a script.
  g.data.campFlag = 1;
  StopCamp();
  EXPECT_EQ(g.data.campFlag, 1);
  g.data.campFlag = 0;
}

TEST_F(Rest, EventTwoEightZeroFiveWaitsForNoJingleAndIsRecorded) {
  world_test::SetCounter(2420010);
  FullParty();
  Chara(Vec3{10, 20, 30}, 0, true);
  StartCamp(100);
  for (int frame = 0; frame < 600 && IsCampRunning(); ++frame) CampStep();
  EXPECT_EQ(base::LoadU16LE(ScenarioGlobalArea() + 1162), 2805);
  EXPECT_EQ(base::LoadF32LE(ScenarioGlobalArea() + 1260), 20.0f);
}

TEST_F(Rest, TheBlockKeepsTheRestCount) {
  StartCamp(25);
  for (int frame = 0; frame < 600 && IsCampRunning(); ++frame) CampStep();
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  CampSaveCallback(0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(GetRestCount(), 0u);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetRestCount(), 1u);
}

TEST_F(Rest, FieldModeStartsAndEndsTheWorldMapsParts) {
  // A search-point kind whose gadget is still to load: its hidden source
  // gadget is made as the world map starts, and goes with the treasure.
  SetSystemFlag(kFlagWorldMap, 1);
  ASSERT_TRUE(treasure_test::Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {}, {1}})));
  FieldModeStart();
  EXPECT_TRUE(EffectObjectIsActive(GetSourceSearchGadget(0)));
  ReleaseAllTreasure();
  GetSearchBoxManageFile().Release();
  EXPECT_TRUE(IsWorldMapPartsOpen());
  EXPECT_TRUE(IsWorldNaviOpen());
  EXPECT_TRUE(IsFieldCameraTaskAlive());
  EXPECT_TRUE(IsFieldGadgetTaskAlive());
  EXPECT_TRUE(IsFieldInformationTaskAlive());
  EXPECT_TRUE(IsEncounterSymbolTaskAlive());
  FieldModeEnd();
  EXPECT_FALSE(IsWorldMapPartsOpen());
  EXPECT_FALSE(IsWorldNaviOpen());
  EXPECT_FALSE(IsFieldCameraTaskAlive());
  EXPECT_FALSE(IsFieldGadgetTaskAlive());
  EXPECT_FALSE(IsFieldInformationTaskAlive());
  EXPECT_FALSE(IsEncounterSymbolTaskAlive());
}

}  // namespace
