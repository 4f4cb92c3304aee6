// The facade lines of the library row's screens: the battle book's last
// page, the statistics counters, the ranking downloads and the busy state, the navigation view's
// share of entries and the conditions of the move to a place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/login.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "field/world/field_vehicles.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_leaderboards.h"

namespace {

using menu_if_test::FacadeState;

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
  platform::steam::ResetLeaderboardsForTest();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kw_lib_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  platform::steam::SetLeaderboardFolder(dir.string());
  EXPECT_FALSE(MenuIF::IsBusyState()) << "no service";
  InitLeaderboards();
  SteamAPI_RunCallbacks();
  MenuIF::QueueLeaderboardScore(4, 1);
  ASSERT_EQ(GetSteamLeaderboards()->jobs.size(), 1u);
  EXPECT_EQ(GetSteamLeaderboards()->jobs[0].kind, 4);
  EXPECT_EQ(GetSteamLeaderboards()->jobs[0].value, 1);
  EXPECT_TRUE(MenuIF::IsBusyState()) << "a queued job";
  for (int i = 0; i < 200 && MenuIF::IsBusyState(); ++i) {
    SteamAPI_RunCallbacks();
    GetSteamLeaderboards()->RunJobs();
  }
  EXPECT_FALSE(MenuIF::IsBusyState());
  EXPECT_EQ(platform::steam::LastBoardRequest().first, 1);
  TermLeaderboardsForTest();
  platform::steam::SetLeaderboardFolder("");
  std::filesystem::remove_all(dir);
}

TEST(MenuIfLibrary, TheLoggedOffSwitch) {
  SetLoginHooks({nullptr, [] { return true; }, [] { return SteamUser()->BLoggedOn(); }, nullptr, nullptr});
  EXPECT_TRUE(MenuIF::IsSteamUserLoggedOn());
  platform::steam::SetSteamLoggedOn(false);
  EXPECT_FALSE(MenuIF::IsSteamUserLoggedOn());
  platform::steam::SetSteamLoggedOn(true);
  SetLoginHooks({});
}

int32_t gStates[76];

TEST(MenuIfLibrary, NavigationSharesLeaveEntry29Out) {
  EXPECT_EQ(MenuIF::GetWorldNaviRate(1), 0.0f) << "no entries without the field";
  for (int32_t& s : gStates) s = 0;
  for (int32_t e : {1, 2, 29, 75}) gStates[e] = 1;
  gStates[3] = 2;
  MenuIF::WorldNaviHooks hooks;
  hooks.entryState = [](int32_t entry) { return gStates[entry]; };
  MenuIF::SetWorldNaviHooks(hooks);
  EXPECT_FLOAT_EQ(MenuIF::GetWorldNaviRate(1), 3.0f / 74.0f);
  EXPECT_FLOAT_EQ(MenuIF::GetWorldNaviRate(2), 1.0f / 74.0f);
  EXPECT_FLOAT_EQ(MenuIF::GetWorldNaviRate(7), 70.0f / 74.0f) << "state 0 for other arguments";
  MenuIF::SetWorldNaviHooks({});
}

float gMoved[2];

TEST(MenuIfLibrary, TheMoveToAPlaceAndTheViewWindow) {
  MenuIF::WorldNaviHooks hooks;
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
  EXPECT_FALSE(MenuIF::SetWorldViewCamera(8)) << "no entry";
  SetSystemFlag(11, 1);
  EXPECT_FALSE(MenuIF::SetWorldViewCamera(7));
  SetSystemFlag(11, 0);
  EXPECT_TRUE(MenuIF::SetWorldViewCamera(7));
  EXPECT_EQ(gMoved[0], 3);
  EXPECT_EQ(gMoved[1], 4);
  MenuIF::OpenWorldNavi();
  MenuIF::ScrollWorldNavi(1);
  EXPECT_EQ(MenuIF::GetWorldNaviView().rect[3], 1024);
  MenuIF::ScrollWorldNavi(2);
  EXPECT_EQ(MenuIF::GetWorldNaviView().rect[0], 577);
  MenuIF::CloseWorldNavi();
  EXPECT_FALSE(MenuIF::GetWorldNaviView().open);
  MenuIF::SetWorldNaviHooks({});
  SetSystemFlag(12, 0);
  field::world::SetVehicleState(0, 0);
}

}  // namespace
