/*
 * Runs the menu facade's system functions and compares their answers with the state behind them:
 * the bytes of the sound theater's block, the system flags, the save points and the camera
 * settings. Much of that state lives for the whole process, so tests clear or reset what they
 * depend on before checking it, and several put it back at the end. Fakes stand in for the map's
 * areas and for the input device, which lets a test enter a save point or press an action at a
 * chosen moment. The last two tests cover the menu startup tables, which the facade also uses for
 * its weather kinds.
 */
#include "menu/facade/menu_if_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/fake_scopes_test_util.h"
#include "field/event/save_points.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "testsupport/scripted_input.h"
#include "menu/book/book_data.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/facade/menu_startup_tables.h"

namespace {

// The first rows show that the map prefix overrides any weather, and "la" and "lax" that all three
// letters must match. "sun" falls back to 7 because a row's name must begin the weather name, not
// the reverse. The -1 for "random" comes from a table row, since the fallback is 7.
TEST(MenuIfWeather, MapPrefixAndWeatherPrefixCases) {
  struct Case {
    const char* map;
    const char* weather;
    int32_t kind;
  };
  const Case cases[] = {
      {"las01", "rain", 7},    {"lat_town", "default", 7}, {"lar", "snow", 7},  // the three map prefixes
      {"la", "rain", 1},                                                        // two letters never match
      {"fld01", "rainy", 1},   {"fld01", "sunset2", 0},    {"fld01", "", 7},    {"fld01", nullptr, 7},
      {"fld01", "default", 0}, {"fld01", "random", -1},    {"fld01", "fog", 7}, {"fld01", "sun", 7},
      {nullptr, "mist", 6},    {"lax", "storm", 3},
  };
  for (const Case& c : cases) {
    // Null names are replaced by text because building a std::string from a null pointer is
    // undefined.
    SCOPED_TRACE(std::string(c.map ? c.map : "(null)") + "/" + (c.weather ? c.weather : "(null)"));
    EXPECT_EQ(MenuIF::WeatherKindOf(c.map, c.weather), c.kind);
  }
}

TEST(MenuIfSoundTheater, BlockAccessorsStayInsideTheirValuesAndBits) {
  // The block is shared by the whole process, so the zero checks below hold only after this clear.
  MenuIF::SoundTheaterClearSave();
  uint8_t* block = SoundTheaterSaveBlock();
  MenuIF::SoundTheaterSetTitleInt(127, 42);
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(127), 42);
  // Index 128 would land on bytes 512..515, the start of flag set A, which is why the scan below
  // begins at 512.
  MenuIF::SoundTheaterSetTitleInt(128, 5);
  MenuIF::SoundTheaterSetTitleInt(-1, 5);
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(128), 0);
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(-1), 0);
  // Writes outside reached neither the flag sets nor anything else.
  for (uint32_t i = 512; i < kSoundTheaterBlockSize; ++i) ASSERT_EQ(block[i], 0u) << i;

  // Bit 9 is byte 9 / 8 = 1 of the set and bit 9 % 8 = 1 in it, hence the mask 0x02.
  MenuIF::SoundTheaterSetFlagB(9, true);
  EXPECT_EQ(block[528 + 1], 0x02);
  for (uint32_t i = 512; i < 528; ++i) EXPECT_EQ(block[i], 0u) << "set A untouched";
  EXPECT_TRUE(MenuIF::SoundTheaterTestFlagB(9));
  EXPECT_FALSE(MenuIF::SoundTheaterTestFlagA(9));
  // The top bit: byte 127 / 8 = 15, bit 7, mask 0x80. It is byte 527 of the block, next to set B.
  MenuIF::SoundTheaterSetFlagA(127, true);
  EXPECT_EQ(block[512 + 15], 0x80);
  // Without the range test, bit 128 of set A would be bit 0 of byte 528, where set B starts.
  MenuIF::SoundTheaterSetFlagA(128, true);
  MenuIF::SoundTheaterSetFlagB(-1, true);
  EXPECT_FALSE(MenuIF::SoundTheaterTestFlagA(128));
  EXPECT_EQ(block[528 + 15], 0u);
  EXPECT_EQ(block[512 + 15], 0x80) << "only bit 127 of set A";
  MenuIF::SoundTheaterSetFlagB(9, false);
  EXPECT_EQ(block[529], 0u);
  MenuIF::SoundTheaterClearSave();
  for (uint32_t i = 0; i < kSoundTheaterBlockSize; ++i) ASSERT_EQ(block[i], 0u);
}

TEST(MenuIfSoundTheater, CategoryLookups) {
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryIndex(-3), 3);
  // 5 and -8 are not category ids, and an absent id answers row 0, the same as the real id 0. A
  // caller can't tell the two apart by the result.
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryIndex(5), 0);
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryIndex(-8), 0);
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryId(7), -7);
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryId(8), 0);
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryNameId(1), 30587);
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryNameId(-1), -1);
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryNameIdById(-7), 30593);
  // An unknown id passes through row 0 and gets that row's name id 0, while a bad row number, as
  // above, gives -1.
  EXPECT_EQ(MenuIF::SoundTheaterGetCategoryNameIdById(9), 0);
  // Until the sound theater comes, its list never becomes ready.
  MenuIF::SoundTheaterLoad();
  EXPECT_FALSE(MenuIF::SoundTheaterIsReady());
  MenuIF::SoundTheaterUnload();
}

// Both checks are decided by the flags alone, before the sign-in and party tests are reached, so
// no party is set up here. The first one also relies on the player not being in a save point.
TEST(MenuIfState, TopMenuStateNeedsNoFlag20AndAnOpeningFlag) {
  ResetSystemFlags();
  EXPECT_FALSE(MenuIF::GetTopMenuState()) << "neither flag 12 nor flag 8";
  SetSystemFlag(12, 1);
  SetSystemFlag(20, 1);
  EXPECT_FALSE(MenuIF::GetTopMenuState());
  ResetSystemFlags();
}

// Standing in a save point opens saving as the world map does, but not
// while save points are disabled or flag 20 is set, nor after leaving it.
TEST(MenuIfState, TopMenuStateOpensInsideAnEnabledSavePoint) {
  MainHeapInit();
  TaskSystemInit();
  ResetSystemFlags();
  menu_if_test::FacadeState state({1});
  // Hit points above 0 make the only party member able to fight; the check further down sets them
  // to 0 to show the opposite.
  GetGameData().GetPartyMemberStatus(0)->b.hp = 100;
  // The fake scopes go in before the save points, so that the area made for the point is one that
  // Fire can drive.
  field_event_test::InstallFakeScopes();
  InitSavePoints();
  ASSERT_TRUE(CreateSavePoint(7, 0, {0, 0, 0}));
  const uint64_t area = GetSavePointState().points[0].area;
  EXPECT_FALSE(MenuIF::GetTopMenuState()) << "outside the area";
  // Fire with 1 enters the area and with 0 leaves it. From here each condition is broken alone and
  // restored before the next, so a false answer has a single cause.
  field_event_test::Fire(area, 1);
  EXPECT_TRUE(MenuIF::GetTopMenuState());
  SetSavePointsEnabled(false);
  EXPECT_FALSE(MenuIF::GetTopMenuState()) << "save points disabled";
  SetSavePointsEnabled(true);
  SetSystemFlag(20, 1);
  EXPECT_FALSE(MenuIF::GetTopMenuState()) << "flag 20";
  SetSystemFlag(20, 0);
  GetGameData().GetPartyMemberStatus(0)->b.hp = 0;
  EXPECT_FALSE(MenuIF::GetTopMenuState()) << "nobody can fight";
  GetGameData().GetPartyMemberStatus(0)->b.hp = 100;
  field_event_test::Fire(area, 0);
  EXPECT_FALSE(MenuIF::GetTopMenuState()) << "left the area";
  // Save points are released while the fake scopes are still installed, the reverse of the setup
  // order.
  ReleaseSavePoints();
  field_event_test::RemoveFakeScopes();
  ResetSystemFlags();
}

TEST(MenuIfState, AccessObjectsOtherThanSaveAndLoadDoNothing) {
  // 0 and 3 are the neighbours of the valid numbers 1 and 2.
  for (int32_t n : {0, 3, -1, 1000}) {
    SCOPED_TRACE(n);
    MenuIF::StartMemCardAccess(n);
    MenuIF::SelectMemCardSlot(n, 2);
    MenuIF::ResetMemCardAccess(n);
    EXPECT_EQ(MenuIF::UpdateMemCardAccess(n), 0);
    EXPECT_EQ(MenuIF::GetMemCardAccessState(n), 0);
  }
  MenuIF::SetMenuReturnValue(7);
  EXPECT_EQ(MenuIF::GetMenuReturnValue(), 7);
  // Puts the shared value back to its starting 0 for later tests.
  MenuIF::SetMenuReturnValue(0);
}

TEST(MenuIfState, BattleCameraPressesStepZoomAndAngleAndResetBoth) {
  auto pad = std::make_unique<testsupport::ScriptedInput>();
  CConfigData* config = CConfigData::Get();
  struct Case {
    std::vector<int32_t> pressed;
    int32_t zoomBefore, angleBefore, zoomAfter, angleAfter;
  };
  // Each row holds the presses, zoom and angle before, then zoom and angle after. Both settings
  // run 0, 1, 2 and back to 0. In the row with three presses, a reset tested first would leave 1
  // and 1 instead of 0 and 0.
  const Case cases[] = {
      {{}, 1, 2, 1, 2},
      {{ACTION_Change_Camera_Zoom_Btl}, 1, 2, 2, 2},
      {{ACTION_Change_Camera_Zoom_Btl}, 2, 0, 0, 0},  // the zoom goes round its three values
      {{ACTION_Change_Camera_Angle_Btl}, 1, 2, 1, 0},
      {{ACTION_Change_Camera_Zoom_Btl, ACTION_Change_Camera_Angle_Btl}, 0, 0, 1, 1},
      // Three presses in one frame: the reset is tested last.
      {{ACTION_Change_Camera_Zoom_Btl, ACTION_Change_Camera_Angle_Btl, ACTION_Reset_Camera}, 1, 1, 0, 0},
      {{ACTION_Reset_Camera}, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.pressed));
    config->SetNaviStateA(c.zoomBefore);
    config->SetNaviStateB(c.angleBefore);
    // Clears the previous row's presses; the planned ones count as pressed only after Next.
    pad->Reset();
    for (int32_t action : c.pressed) pad->Plan(action, 0, 1);
    pad->Next();
    MenuIF::CycleBattleCameraOptions();
    EXPECT_EQ(config->GetNaviStateA(), c.zoomAfter);
    EXPECT_EQ(config->GetNaviStateB(), c.angleAfter);
  }
  // With the bindings gone the function must return before touching the settings, so the zoom
  // stays at the 0 set here.
  pad.reset();  // no bindings
  config->ResetNaviStateA();
  config->ResetNaviStateB();
  MenuIF::CycleBattleCameraOptions();
  EXPECT_EQ(config->GetNaviStateA(), 0);
}

TEST(MenuIfState, SaveSlotQueriesStayInsideTheSlots) {
  EXPECT_EQ(MenuIF::GetSaveSlotCount(), 99);
  // With 99 slots the last valid one is 98, so 99 is the first outside.
  for (int32_t slot : {-1, 99, 1000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(MenuIF::GetSaveSlotState(slot), 0);
    EXPECT_EQ(MenuIF::GetSaveSlotInfo(slot), nullptr);
  }
  for (int32_t n : {0, 3}) {
    MenuIF::MemCardRequestState8(n);
    MenuIF::MemCardRequestState12(n);
    MenuIF::MemCardRequestState17(n);
    EXPECT_EQ(MenuIF::GetMemCardAccessState(n), 0);
  }
  // No update runs between request and check, so each request must change the state by itself.
  for (int32_t n : {1, 2}) {
    SCOPED_TRACE(n);
    MenuIF::MemCardRequestState8(n);
    EXPECT_EQ(MenuIF::GetMemCardAccessState(n), 8);
    MenuIF::MemCardRequestState12(n);
    EXPECT_EQ(MenuIF::GetMemCardAccessState(n), 12);
    MenuIF::MemCardRequestState17(n);
    EXPECT_EQ(MenuIF::GetMemCardAccessState(n), 17);
  }
}

TEST(MenuStartupTables, KeyListsLinksAndAxisPairs) {
  using namespace menu::facade;
  EXPECT_EQ(FieldKeyList().size(), 19u);
  EXPECT_EQ(BattleKeyList().size(), 19u);
  EXPECT_EQ(FieldKeyList()[0].action, 15);
  EXPECT_EQ(BattleKeyList()[18].textId, 30793);
  const auto zoom = LinkedActions(9);
  ASSERT_EQ(zoom.size(), 1u);
  EXPECT_EQ(zoom[0], 28);
  // Begin and end come from two separate calls, so LinkedActions has to return a view of the same
  // lasting storage each time, not a fresh container.
  EXPECT_EQ(std::vector<int32_t>(LinkedActions(12).begin(), LinkedActions(12).end()), (std::vector<int32_t>{31, 33}));
  EXPECT_TRUE(LinkedActions(4).empty());
  EXPECT_EQ(AxisPartner(0), 1);
  EXPECT_EQ(AxisPartner(83), 84);
  EXPECT_EQ(AxisPartner(1), -1) << "a partner is not a key";
  EXPECT_EQ(KeyActionTextId(9), 30702);
  EXPECT_EQ(KeyActionTextId(120), 30793);
  EXPECT_EQ(KeyActionTextId(5), -1);

  // A pad set leaves out forward and right (keys of the pair map), keeps
  // back and left; the keyboard set shows all.
  for (int32_t kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    // 32 rows are more than the 19 in the list, so every counted row was also written and can be
    // read below.
    KeyListRow rows[32];
    const int32_t n = VisibleKeyRows(FieldKeyList(), kind, rows, 32);
    std::vector<int32_t> actions;
    for (int32_t i = 0; i < n; ++i) actions.push_back(rows[i].action);
    auto has = [&](int32_t a) { return std::find(actions.begin(), actions.end(), a) != actions.end(); };
    EXPECT_EQ(has(0), kind == 0);
    EXPECT_EQ(has(2), kind == 0);
    EXPECT_TRUE(has(1));
    EXPECT_TRUE(has(3));
    // Kinds 1 and 2 lose the two rows for actions 0 and 2: 19 - 2 = 17.
    EXPECT_EQ(n, kind == 0 ? 19 : 17);
  }
  KeyListRow one[1];
  // Shortcuts 1 and 3 are pair keys; the count goes past the capacity.
  EXPECT_EQ(VisibleKeyRows(BattleKeyList(), 1, one, 1), 17);
  EXPECT_EQ(one[0].action, 90);
}

// Pictures exist for indices 0..8; either side of that the answer is null, so callers must test
// it.
TEST(MenuStartupTables, StatusPicturesByCharacterIndex) {
  using namespace menu::facade;
  ASSERT_NE(GetStatusPicture(0), nullptr);
  EXPECT_STREQ(GetStatusPicture(8)->header, "sim:/UI/MenuStatus08.txm");
  EXPECT_STREQ(GetStatusPicture(3)->texture, "U_MENUSTAUS03");
  EXPECT_EQ(GetStatusPicture(9), nullptr);
  EXPECT_EQ(GetStatusPicture(-1), nullptr);
}

}  // namespace
