// The books family: monster parameters at the selected rank (capped but for
// HP and TP), the monster book number by id, event bits, the cleared value,
// the ranking refresh requests and the user slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "engine/user_tables.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/config_data.h"
#include "field/map/field_system.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "testsupport/temp_dir.h"
#include "tools/btl_pack_writer.h"

namespace {

using menu_if_test::FacadeState;

// Builds one 328-byte monster record with the fields set at fixed byte offsets. The two text ids
// are derived from the id, 900 + id for the name and 950 + id for the help text, so id 12 is
// expected to be named by text 912 and id 30 to be described by text 980. Offset 56 gets 9000 in
// each record, whatever the arguments are.
tools::BtlRec MonsterRecord(uint32_t id, uint32_t number, uint32_t hp, uint32_t stat2) {
  tools::BtlRec r(328);
  r.U32(4, number).U32(8, 900 + id).Text(12, "").Text(20, "").U32(28, id).Text(32, "").U32(44, hp).U32(52, stat2);
  r.U32(56, 9000).Text(232, "").Text(248, "").U32(324, 950 + id);
  return r;
}

TEST(MenuIfBooks, MonsterParametersAtTheSelectedRank) {
  FacadeState state({1});
  ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMST>(
      "Z5BTEMST", tools::BtlShape::kStrings,
      {MonsterRecord(0, 0, 0, 0), MonsterRecord(12, 1, 20000, 9000), MonsterRecord(30, 2, 0xFFFFFFFFu, 50)})));
  game::state::ConfigBlock& c = CConfigData::Get()->c;
  // At rate 100 a parameter comes out as stored, so these two checks show the plain record values
  // before any scaling.
  c.battleRank = 1;  // every rate 100
  EXPECT_EQ(MenuIF::GetMonsterStat2(1), 9000);
  EXPECT_EQ(MenuIF::GetMonsterHp(1), 20000u);  // not capped
  // A parameter is value x rate / 100: 9000 x 350 / 100 is 31500 and is cut to 9999, while 50 x
  // 350 / 100 is 175 and stays. HP has no such cap, so 20000 becomes 100000.
  c.battleRank = 3;                            // rates 500 (HP), 350 (parameter 2)
  EXPECT_EQ(MenuIF::GetMonsterStat2(1), 9999);
  EXPECT_EQ(MenuIF::GetMonsterStat3(1), 9999);  // 9000 x 250
  EXPECT_EQ(MenuIF::GetMonsterHp(1), 100000u);
  EXPECT_EQ(MenuIF::GetMonsterStat2(2), 175);
  // The product wraps at 32 bits and the result is never negative.
  EXPECT_EQ(MenuIF::GetMonsterHp(2), (0xFFFFFFFFu * 500u) / 100u);
  EXPECT_EQ(MenuIF::GetMonsterName(1), state.TextOf(912));
  EXPECT_EQ(MenuIF::GetMonsterHelp(2), state.TextOf(980));
  // The search goes from the id in the record to its number: id 30 sits in the record numbered 2.
  // An id that no record carries gives -1, not 0, because 0 is itself a stored number.
  EXPECT_EQ(MenuIF::GetMonsterBookNo(30), 2);
  EXPECT_EQ(MenuIF::GetMonsterBookNo(31), -1);
  EXPECT_EQ(MenuIF::GetMonsterBookNo(-1), -1);
  EXPECT_EQ(MenuIF::GetMonsterBookNo(100000), -1);
  // Three records are loaded, so 3 is the first index past the end.
  for (int32_t i : {3, -1}) {
    EXPECT_EQ(MenuIF::GetMonsterStat2(i), 0);
    EXPECT_EQ(MenuIF::GetMonsterName(i), "");
  }
  EXPECT_EQ(MenuIF::GetMonsterAttr(1, 7), 0);
  EXPECT_EQ(MenuIF::GetMonsterWord39(1, 1000), 0);  // past the record
  // Extreme indices matter because a 32-bit offset computed from them can overflow and seem to lie
  // inside the record.
  for (int32_t j : {INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(MenuIF::GetMonsterWord39(1, j), 0) << j;
    EXPECT_EQ(MenuIF::GetWorldValue(0, j), 0) << j;
  }
  EXPECT_EQ(MenuIF::GetCharaBookValue(GetPCStatus(1)), 0);
}

TEST(MenuIfBooks, EventBitsAndTheClearedValue) {
  FacadeState state({1});
  uint8_t* flags = ScenarioFlags();
  std::memset(flags, 0, 512);
  // Event n is bit n % 8 of byte n / 8, so 9 is mask 0x02 in byte 1.
  flags[1] = 0x02;
  EXPECT_TRUE(MenuIF::TestEventBit(9));
  // 8 and 10 are the neighbours in the same byte, 1 and 17 the same bit in the bytes on either
  // side. The 512 bytes hold events 0 to 4095, which makes 4096 the first one outside.
  for (int32_t n : {8, 10, 1, 17, -1, 4096, 100000}) EXPECT_FALSE(MenuIF::TestEventBit(n)) << n;
  flags[1] = 0;
  // Any nonzero value counts as cleared: 2 would fail a comparison with 1, -1 a test for positive,
  // and 0x100 a cut to one byte.
  for (int32_t v : {1, 2, -1, 0x100}) {
    GetGameData().SetClearFlag(v);
    EXPECT_TRUE(MenuIF::GetClearFlag()) << v;
  }
  GetGameData().SetClearFlag(0);
  EXPECT_FALSE(MenuIF::GetClearFlag());
  EXPECT_EQ(MenuIF::GetProgressArrayA(-100), 0);
  EXPECT_EQ(MenuIF::GetProgressArrayB(1000), 0);
}

TEST(MenuIfBooks, RankingRefreshAsksForFiveBoardsLastTheWholeList) {
  TaskSystemInit();
  testsupport::TempDir dir;
  platform::steam::SetLeaderboardFolder(dir.root());
  InitLeaderboards();
  ASSERT_NE(GetSteamLeaderboards(), nullptr);
  // Emptied first, so that the list compared below holds just what the update call queues.
  GetSteamLeaderboards()->jobs.clear();
  MenuIF::QueueLeaderboardUpdate();
  std::vector<int32_t> boards;
  for (const LeaderboardJob& job : GetSteamLeaderboards()->jobs) boards.push_back(job.board);
  EXPECT_EQ(boards, (std::vector<int32_t>{1, 2, 3, 4, -1}));
  // The leaderboards end while the temporary folder still exists; the folder setting is cleared
  // after that.
  TermLeaderboardsForTest();
  platform::steam::SetLeaderboardFolder("");
}

// The user slots of the four front positions as stored, negative ones
// included, and 0 outside; the active user word unchecked.
TEST(MenuIfBooks, UserSlotsAndTheActiveUserWord) {
  const int32_t slots[4] = {2, -1, 0, 3};
  std::memcpy(gUserSlots, slots, sizeof slots);
  gScriptPadBits[kActiveUserWord] = 7;
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(MenuIF::GetUserSlot(i), slots[i]) << i;
  // Outside positions answer 0, which is also what position 2 holds here, so a caller can't tell
  // the two apart by the result.
  for (int32_t i : {-1, 4, 1000}) EXPECT_EQ(MenuIF::GetUserSlot(i), 0) << i;
  EXPECT_EQ(MenuIF::GetActiveUserRaw(), 7);
  ResetUserTables();
  EXPECT_EQ(MenuIF::GetUserSlot(1), -1);
}

// Kept at namespace scope so the sink lambda can reach it without a capture.
std::vector<std::string> gLog;

TEST(MenuIfBooks, OverlaysAnswerTrueAndSayOneLineEach) {
  gLog.clear();
  const engine::file::DebugPrintSink before = engine::file::GetDebugPrintSink();
  engine::file::SetDebugPrintSink([](const char* text) { gLog.push_back(text); });
  EXPECT_TRUE(MenuIF::ShowSteamUserOverlay(76561197960287930ull));
  EXPECT_TRUE(MenuIF::ShowSteamStoreOverlay());
  // The earlier sink goes back before the ASSERT, which would leave the test at once on failure
  // and keep the logging sink installed.
  engine::file::SetDebugPrintSink(before);
  ASSERT_EQ(gLog.size(), 2u);
  // The id needs more than 32 bits, so finding all its digits also shows it was not shortened on
  // the way to the text.
  EXPECT_NE(gLog[0].find("76561197960287930"), std::string::npos);
  EXPECT_NE(gLog[1].find("store"), std::string::npos);
}

}  // namespace
