// The facade lines of the library row's screens: the battle book's last
// page, the statistics counters, the ranking downloads and the busy state, the navigation view's
// share of entries and the conditions of the move to a place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/login.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/screen_fade.h"
#include "field/map/field_system.h"
#include "field/map/scenario.h"
#include "field/world/field_vehicles.h"
#include "field/world/world_menu_view.h"
#include "field/world/world_navi.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_leaderboards.h"

namespace {

using menu_if_test::FacadeState;

// Bit 28 is set before bit 3, so the lower number is the later one; an answer taken from the
// highest bit would fail.
TEST(MenuIfLibrary, TheLastUnlockedBattleBookPage) {
  FacadeState state({1});
  MenuIF::SetBattleBookBit(28, true);
  MenuIF::SetBattleBookBit(3, true);
  EXPECT_EQ(MenuIF::GetBattleBookValue(), 3);
  MenuIF::SetBattleBookBit(28, true);
  EXPECT_EQ(MenuIF::GetBattleBookValue(), 3) << "only a bit going from clear to set";
}

// Each statistics read takes its own counter of the 36.
TEST(MenuIfLibrary, StatisticsReadsTakeTheirCounters) {
  FacadeState state({1});
  // Every counter gets a value of its own, so a read that takes a neighbour's counter shows up as
  // a wrong number.
  for (int32_t i = 0; i < CGameData::kRecordStats; ++i) GetGameData().recordStats[i] = 1000 + i;
  const struct {
    int32_t (*read)();
    int32_t counter;
  } reads[] = {{MenuIF::GetRecordStat3, 6},   {MenuIF::GetRecordStat4, 8},   {MenuIF::GetRecordStat8, 12},
               {MenuIF::GetRecordStat14, 18}, {MenuIF::GetRecordStat16, 20}, {MenuIF::GetRecordStat20, 35}};
  for (const auto& r : reads) EXPECT_EQ(r.read(), 1000 + r.counter) << r.counter;
}

TEST(MenuIfLibrary, DownloadsAskTheirRangeAndKeepTheServiceBusy) {
  TaskSystemInit();
  // The board service outlives a single test, so it is reset before this one uses it.
  platform::steam::ResetLeaderboardsForTest();
  // The process id in the folder's name keeps test runs going on at the same time apart.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kw_lib_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  platform::steam::SetLeaderboardFolder(dir.string());
  // Asked before InitLeaderboards, when there is no service object to look into.
  EXPECT_FALSE(MenuIF::IsBusyState()) << "no service";
  InitLeaderboards();
  SteamAPI_RunCallbacks();
  MenuIF::QueueLeaderboardScore(4, 1);
  // An ASSERT, because the next lines read jobs[0] and must not run on an empty queue.
  ASSERT_EQ(GetSteamLeaderboards()->jobs.size(), 1u);
  EXPECT_EQ(GetSteamLeaderboards()->jobs[0].kind, 4);
  EXPECT_EQ(GetSteamLeaderboards()->jobs[0].value, 1);
  EXPECT_TRUE(MenuIF::IsBusyState()) << "a queued job";
  // Each round delivers callbacks and then runs jobs. The limit of 200 makes a download that never
  // ends fail the check below instead of hanging the test.
  for (int i = 0; i < 200 && MenuIF::IsBusyState(); ++i) {
    SteamAPI_RunCallbacks();
    GetSteamLeaderboards()->RunJobs();
  }
  EXPECT_FALSE(MenuIF::IsBusyState());
  EXPECT_EQ(platform::steam::LastBoardRequest().first, 1);
  // The service is ended and the folder setting cleared before the directory is deleted.
  TermLeaderboardsForTest();
  platform::steam::SetLeaderboardFolder("");
  std::filesystem::remove_all(dir);
}

TEST(MenuIfLibrary, TheLoggedOffSwitch) {
  // The third hook passes the question on to SteamUser, so the facade follows SetSteamLoggedOn
  // below.
  SetLoginHooks({nullptr, [] { return true; }, [] { return SteamUser()->BLoggedOn(); }, nullptr, nullptr});
  EXPECT_TRUE(MenuIF::IsSteamUserLoggedOn());
  platform::steam::SetSteamLoggedOn(false);
  EXPECT_FALSE(MenuIF::IsSteamUserLoggedOn());
  // Both the switch and the hooks are global, so they are put back for the tests that follow.
  platform::steam::SetSteamLoggedOn(true);
  SetLoginHooks({});
}

// Indexed by entry number, 1 to 75, which leaves slot 0 unused. It sits at namespace scope so that
// the hook can read it without a capture.
int32_t gStates[76];

TEST(MenuIfLibrary, NavigationSharesLeaveEntry29Out) {
  // No hook is set yet, so this goes through the field's own count.
  EXPECT_EQ(MenuIF::GetWorldNaviRate(1), 0.0f) << "no entries without the field";
  for (int32_t& s : gStates) s = 0;
  // Entry 29 is also given state 1 but must not be counted, which leaves 1, 2 and 75: 3 of 74.
  for (int32_t e : {1, 2, 29, 75}) gStates[e] = 1;
  gStates[3] = 2;
  MenuIF::WorldNaviHooks hooks;
  hooks.entryState = [](int32_t entry) { return gStates[entry]; };
  MenuIF::SetWorldNaviHooks(hooks);
  EXPECT_FLOAT_EQ(MenuIF::GetWorldNaviRate(1), 3.0f / 74.0f);
  EXPECT_FLOAT_EQ(MenuIF::GetWorldNaviRate(2), 1.0f / 74.0f);
  // 74 counted entries less three in state 1 and one in state 2 leave 70.
  EXPECT_FLOAT_EQ(MenuIF::GetWorldNaviRate(7), 70.0f / 74.0f) << "state 0 for other arguments";
  MenuIF::SetWorldNaviHooks({});
}

float gMoved[2];

TEST(MenuIfLibrary, TheMoveToAPlaceAndTheViewWindow) {
  MenuIF::WorldNaviHooks hooks;
  // The coordinates are written even for a place that is refused; the return value alone decides.
  hooks.findEntry = [](int32_t place, float* x, float* z) {
    *x = 3;
    *z = 4;
    return place == 7;
  };
  hooks.moveParty = [](float x, float z, bool) {
    gMoved[0] = x;
    gMoved[1] = z;
  };
  MenuIF::SetWorldNaviHooks(hooks);
  SetSystemFlag(12, 1);
  field::world::SetVehicleState(0, 1);
  // The flags and vehicle 0 already allow the move here, so the refusal can only come from the
  // lookup.
  EXPECT_FALSE(MenuIF::SetWorldViewCamera(8)) << "no entry";
  // Place 7 has an entry, so this time flag 11 alone is what refuses.
  SetSystemFlag(11, 1);
  EXPECT_FALSE(MenuIF::SetWorldViewCamera(7));
  SetSystemFlag(11, 0);
  EXPECT_TRUE(MenuIF::SetWorldViewCamera(7));
  EXPECT_EQ(gMoved[0], 3);
  EXPECT_EQ(gMoved[1], 4);
  MenuIF::SetWorldNaviHooks({});
  SetSystemFlag(12, 0);
  field::world::SetVehicleState(0, 0);
}

// The menu drives the field's display: off the world map it opens and
// closes it; on the world map, where the field keeps it open, only the
// menu's switch changes. The views and the mark are the field's.
TEST(MenuIfLibrary, TheMenuOpensTheFieldsNavigationDisplayAndSetsItsViews) {
  TaskSystemInit();
  for (int32_t worldMap : {0, 1}) {
    SCOPED_TRACE(worldMap);
    SetSystemFlag(12, worldMap);
    // Stands in for the field, which has its display open before the menu comes up on the world
    // map.
    if (worldMap) field::world::OpenWorldNavi();
    MenuIF::OpenWorldNavi();
    EXPECT_TRUE(field::world::IsWorldNaviOpen());
    EXPECT_TRUE(field::world::GetWorldNaviDisplay().menuMode) << "the view is drawn";
    // A reference to the live view, so the checks further down see what each call changed. `view`
    // below is a copy taken at one moment.
    const field::world::WorldNaviView& v = *field::world::GetWorldNavi();
    EXPECT_EQ((std::vector<float>{v.centreX, v.centreY, v.width, v.height}),
              (std::vector<float>{839.5f, 270.0f, 525.0f, 420.0f}));
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
    EXPECT_EQ(v.order, 15);
    EXPECT_EQ(v.selected, 150);
    MenuIF::SetWorldNaviMode(7);
    EXPECT_EQ(v.selected, 7);
    MenuIF::ScrollWorldNavi(1);
    EXPECT_EQ((std::vector<float>{v.centreX, v.centreY, v.width, v.height, v.cursorX, v.cursorY, v.halfWidth}),
              (std::vector<float>{640, 512, 1280, 1024, 840, 270, 0.5f}));
    EXPECT_EQ(v.mode, 1);
    // 512 - 1024 / 2 = 0: the full view starts at the top edge.
    EXPECT_EQ(MenuIF::GetWorldNaviView().rect[1], 0.0f);
    // Any mode but 1 brings the small window back, and the mode itself is still stored.
    MenuIF::ScrollWorldNavi(2);
    EXPECT_EQ(v.mode, 2);
    const MenuIF::WorldNaviView view = MenuIF::GetWorldNaviView();
    EXPECT_EQ((std::vector<float>{view.rect[0], view.rect[1], view.rect[2], view.rect[3]}),
              (std::vector<float>{577, 60, 525, 420}));
    MenuIF::CloseWorldNavi();
    EXPECT_FALSE(MenuIF::GetWorldNaviView().open);
    EXPECT_EQ(field::world::IsWorldNaviOpen(), worldMap == 1) << "the world map keeps its display";
    // Closes what the world map pass leaves open, so that no display is carried over into other
    // tests.
    field::world::CloseWorldNavi();
  }
  SetSystemFlag(12, 0);
}

// The move without a test hook warps the player's character onto the
// entry, up to the height of vehicle 0, which it rides from there, behind a
// cut to black; without a player character nothing moves.
TEST(MenuIfLibrary, TheMoveWarpsThePlayerOntoTheEntry) {
  InitCharaPool();
  MenuIF::WorldNaviHooks hooks;
  // moveParty is left empty on purpose, so the real warp runs with a known target.
  hooks.findEntry = [](int32_t, float* x, float* z) {
    *x = 300;
    *z = -200;
    return true;
  };
  MenuIF::SetWorldNaviHooks(hooks);
  SetSystemFlag(12, 1);
  field::world::SetVehicleState(0, 1);
  // All other conditions are met, so the false below comes from the warp finding no valid
  // character.
  SetPlayerCharaHandle(0);
  EXPECT_FALSE(MenuIF::SetWorldViewCamera(3)) << "no player character";
  CharaHandle player = 0;
  ASSERT_TRUE(CreateChara(&player, 1));
  SetPlayerCharaHandle(player);
  EXPECT_TRUE(MenuIF::SetWorldViewCamera(3));
  const CharaObject* object = GetCharaObject(&player);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->position.x, 300.0f);
  EXPECT_EQ(object->position.y, 1600.0f) << "on foot: up to vehicle 0's height";
  EXPECT_EQ(object->position.z, -200.0f);
  // The warp has asked for vehicle 0, the one that the height belongs to.
  EXPECT_EQ(field::world::GetPendingRideOn(), 0);
  EXPECT_TRUE(IsFading());
  // A zero-length fade in ends the black at once for later tests.
  StartFadeIn(0.0f);
  // The player handle is cleared before the character is released, so it never names one that is
  // gone.
  SetPlayerCharaHandle(0);
  ReleaseChara(&player, true);
  MenuIF::SetWorldNaviHooks({});
  SetSystemFlag(12, 0);
  field::world::SetVehicleState(0, 0);
  // Takes back the vehicle choice that the warp made.
  field::world::SelectVehicle(-1);
}

}  // namespace
