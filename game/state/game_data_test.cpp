// Game data: the reset, party order and leader, money, held counts and
// their limits, grade bonuses, meals and over-limits points, the per-frame
// tick and the walked distance, achievement flags, recipe counts and rates,
// the front line's fighters, the party's skill factors, and the save
// callbacks.
#include "game/state/game_data.h"
#include "game/state/pc_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "game/online/game_flags.h"
#include "game/state/cook_data.h"
#include "game/state/status_test_tables.h"
#include "gfx/model/chara_object.h"
#include "tools/save_image_writer.h"

namespace {

using game::state::ItemColumns;

// Item kinds: 1..99 kind 9, 100..199 kind 10, 1568 kind 10, others kind 1;
// items 700..710 collectable; 657 collectable.
bool FakeItems(int32_t id, ItemColumns* out) {
  // Ids above 2000 have no columns here; HeldCountLimits uses 2500 to pin the limit of such an id
  // at 15.
  if (id > 2000) return false;
  out->kind = id < 100 ? 9 : (id < 200 || id == 1568) ? 10 : 1;
  // Twelve ids are collectable, 700..710 (eleven) and 657, which gives the divisor 12 that the
  // collection rate below is checked against.
  out->collectable = (id >= 700 && id <= 710) || id == 657;
  out->category = id == 300 ? 10 : 0;
  // Item 300 has both category 10 and the set marker, so holding it alone is enough to complete
  // the item set in ItemBitsAndBattleBook.
  out->setMarker = id == 300;
  out->clearMarker = id == 301;
  return true;
}

// The listener is a plain function without a context argument, so what it hears is kept at file
// scope. Ids stay in the order they were raised, duplicates included, which lets a test check both
// order and repetition.
std::vector<int> gRaised;
void Listen(int32_t id, uint8_t v) {
  // A flag that is set to 0 leaves no entry; the list holds raised flags only.
  if (v) gRaised.push_back(id);
}

// GetGameData() hands out one shared object, so state from one test would reach the next. SetUp
// therefore rebuilds what these tests depend on: the hooks, the save block registry, the flags and
// the game data itself.
class GameData : public ::testing::Test {
 protected:
  void SetUp() override {
    game::state::SetItemColumnsSource(FakeItems);
    game::state::SetGameDataHooks({});
    // ResetValuesAndRegistrations counts exactly 11 registered blocks, so the registry has to be
    // empty before the rest of the set-up runs.
    ResetSaveBlockRegistry();
    // Listeners are dropped before Listen is added again; otherwise the one from the previous test
    // could still be there and an id could be recorded twice.
    game::online::ClearFlagListeners();
    InitAchievementFlags();
    AddAchievementFlagListener(Listen);
    // Money is set before the reset on purpose: ResetValuesAndRegistrations expects 1234
    // afterwards, which shows that the reset leaves money alone.
    GetGameData().data.money = 1234;
    GameDataReset();
    // This comes after the reset, so whatever the set-up itself raised is not taken for the work
    // of a test.
    gRaised.clear();
    // FrameTick looks at these two flags before it counts time, so both start at 0.
    SetSystemFlag(kFlagPaused, 0);
    SetSystemFlag(kFlagNoAutoResume, 0);
  }
  CGameData& g = GetGameData();
};

TEST_F(GameData, ResetValuesAndRegistrations) {
  EXPECT_EQ(g.data.revision, 100u);
  EXPECT_EQ(g.GetPartyTop(), 1);
  EXPECT_EQ(g.GetPartyCount(), 1);
  EXPECT_EQ(g.data.joinedMask, 1u);
  // Player 0 starts with control mode 1 and the other three with mode 2.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(g.GetControlMode(p), p == 0 ? 1 : 2);
  EXPECT_EQ(g.GetFormationValue(0), 2);
  EXPECT_EQ(g.GetFormationValue(2), 3);
  // A new game has -1 here, while a short saved block loads as 0;
  // SaveCallbacksAndTheLoadedClearFlag relies on that difference.
  EXPECT_EQ(g.GetCompLevel(), -1);
  EXPECT_EQ(g.GetDolm(), 1234);  // untouched by a new game
  // "PARTY_DATA" then the nine member blocks with their character numbers.
  ASSERT_EQ(game::save::RegisteredBlockCount(), 11);
  EXPECT_STREQ(game::save::RegisteredBlock(1)->name, "PARTY_DATA");
  EXPECT_EQ(game::save::RegisteredBlock(1)->size, 18904u);
  EXPECT_STREQ(game::save::RegisteredBlock(10)->name, "PC_STATUS9");
  // The block index runs one ahead of the character number: index 0 is another block, index 1 the
  // party data, so index 10 is character 9.
  EXPECT_EQ(game::save::RegisteredBlock(10)->user, 9u);
  EXPECT_EQ(game::save::RegisteredBlock(10)->size, 16400u);
}

TEST_F(GameData, PartyOrderAndLeader) {
  // Character 1 is in the party from the reset, so the order is now 1, 7, 3, 5.
  for (int id : {7, 3, 5}) g.PartyIn(id);
  g.PartyIn(3);  // already there
  // Characters are numbered 1..9; 0 and 10 are ignored, and the count of 4 below confirms it.
  g.PartyIn(0);
  g.PartyIn(10);
  EXPECT_EQ(g.GetPartyCount(), 4);
  // Character n has bit n - 1, so 1, 3, 5 and 7 give bits 0, 2, 4 and 6.
  EXPECT_EQ(g.GetPartyMask(), 0b1010101u);
  EXPECT_EQ(g.data.joinedMask, 0b1010101u);
  // Character 9 is not in the party, and the answer for that is 9. Character 5 stands at position
  // 3 of 1, 7, 3, 5.
  EXPECT_EQ(g.GetPartyPosition(9), 9);
  EXPECT_EQ(g.GetPartyPosition(5), 3);
  g.SetPartyOrder(0, 4);  // not in the party
  EXPECT_EQ(g.GetPartyMember(0), 1);
  // Placing a member swaps it with whoever stands there: 1, 7, 3, 5 becomes 3, 7, 1, 5, so nobody
  // is lost or doubled.
  g.SetPartyOrder(0, 3);  // swaps positions 0 and 2
  EXPECT_EQ(g.GetPartyMember(0), 3);
  EXPECT_EQ(g.GetPartyMember(2), 1);
  g.SetPartyTop(3);
  // Removing the leader skips character 7.
  g.SetPartyOrder(1, 7);
  // The party closes up to 7, 1, 5. Character 7 is now first, yet the lead passes to 1.
  EXPECT_TRUE(g.PartyOut(3));
  EXPECT_EQ(g.GetPartyMember(0), 7);
  EXPECT_EQ(g.GetPartyTop(), 1);
  // The result tells whether the leader was the one removed, not whether anyone was: 5 does leave,
  // but 1 keeps the lead and the answer is false.
  EXPECT_FALSE(g.PartyOut(5));
  EXPECT_TRUE(g.PartyOut(1));
  EXPECT_EQ(g.GetPartyTop(), 7);  // only character 7 left
  EXPECT_TRUE(g.PartyOut(7));
  // An empty party has leader 0, and the leader's position is then reported as 10.
  EXPECT_EQ(g.GetPartyTop(), 0);
  EXPECT_EQ(g.GetLeaderPosition(), 10);
  // A saved order restores the members still in the party.
  for (int id : {2, 4, 6}) g.PartyIn(id);
  // Slot 1 keeps 2, 4, 6. Character 4 then leaves and the live order is turned to 6, 2. Restoring
  // the slot gives 2, 6: the saved order wins, and the absent 4 is passed over without leaving a
  // gap.
  g.PushOrder(1);
  g.PartyOut(4);
  g.SetPartyOrder(0, 6);
  g.PopOrder(1, 0);
  EXPECT_EQ(g.GetPartyMember(0), 2);
  EXPECT_EQ(g.GetPartyMember(1), 6);
  // Restoring also empties the slot, so a saved order is good for one use.
  EXPECT_EQ(g.data.orderSlots[1][0], 0);
}

TEST_F(GameData, MoneyClampsAndFlags) {
  g.SetDolm(100);
  // The balance stops at 0, but the spent total takes the full 500 asked for, not the 100 that was
  // there.
  g.AddDolm(-500);
  EXPECT_EQ(g.GetDolm(), 0);
  EXPECT_EQ(g.GetTotalSpent(), 500);
  g.SetDolm(2000000000);
  EXPECT_EQ(g.GetDolm(), 999999999);
  EXPECT_EQ(g.data.highestMoney, 999999999);
  // 999999999 + 2000000000 is 2999999999, more than a signed 32-bit number holds (2147483647), so
  // the clamp has to work on a wider sum or test before adding.
  g.AddDolm(2000000000);
  EXPECT_EQ(g.GetDolm(), 999999999);
  // The cap was reached twice, by SetDolm and by AddDolm, but flag 42 is raised a single time.
  EXPECT_EQ(gRaised, std::vector<int>{42});
  g.AddDolm(-2000000000);
  EXPECT_EQ(gRaised, (std::vector<int>{42, 41}));
}

TEST_F(GameData, HeldCountLimits) {
  struct Case {
    int id;
    bool bonus;
    int max;
  };
  // The limit follows the item's kind: 99 for kind 9, 1 for kind 10, 15 for the rest and for ids
  // without columns. Item 1568 is the exception, of kind 10 but limited to 15. Grade bonus 1 lifts
  // item 500 from 15 to 99 and leaves the single-copy item 150 at 1.
  for (const Case& c : {Case{50, false, 99}, Case{150, false, 1}, Case{1568, false, 15}, Case{500, false, 15},
                        Case{500, true, 99}, Case{150, true, 1}, Case{2500, false, 15}}) {
    g.SetGradeBonus(1, c.bonus);
    EXPECT_EQ(g.GetMaxItemCount(c.id), c.max) << c.id;
    // Counts out of range are clamped rather than refused: 1000 ends at the limit, -3 at 0.
    g.SetItemCount(c.id, 1000);
    EXPECT_EQ(g.GetItemCount(c.id), c.max) << c.id;
    g.SetItemCount(c.id, -3);
    EXPECT_EQ(g.GetItemCount(c.id), 0) << c.id;
  }
  g.SetItemCount(50, 98);
  // The return value is the part that did not fit: 98 + 5 is 103, the limit is 99, so 4 are left
  // over.
  EXPECT_EQ(g.AddItemCount(50, 5), 4);
  EXPECT_EQ(g.GetItemCount(50), 99);
  // These are the ids just outside 0..3071. Writes to them are dropped and reads give 0, with no
  // neighbouring count touched.
  for (int id : {-1, 3072}) {
    g.SetItemCount(id, 5);
    EXPECT_EQ(g.GetItemCount(id), 0);
    EXPECT_EQ(g.AddItemCount(id, 5), 0);
  }
}

TEST_F(GameData, ItemBitsAndBattleBook) {
  g.SetItemCount(705, 1);
  // Holding battle book 705 sets bit 15, and the last-bit field follows the newest bit that was
  // set.
  EXPECT_TRUE(g.IsBattleBookBit(15));
  EXPECT_EQ(g.data.lastBattleBookBit, 15);
  EXPECT_TRUE(g.IsItemEverHeld(705));
  g.SetBattleBookBit(3, true);
  // Bit 15 is already on, so a second copy must not move the last-bit field back from 3 to 15.
  g.SetItemCount(705, 2);  // the bit is set: nothing changes
  EXPECT_EQ(g.data.lastBattleBookBit, 3);
  g.SetItemCount(500, 1);  // not collectable
  EXPECT_FALSE(g.IsItemEverHeld(500));
  // 2 of 12 collectable items held.
  EXPECT_EQ(g.GetItemCollectionRate(), 1 * 100 / 12);
  EXPECT_FALSE(g.IsItemSetComplete());
  g.SetItemCount(300, 1);
  EXPECT_TRUE(g.IsItemSetComplete());
  // The list is searched rather than compared whole, because the steps above may have raised other
  // flags besides 48.
  EXPECT_NE(std::find(gRaised.begin(), gRaised.end(), 48), gRaised.end());
}

TEST_F(GameData, GradeBonusExclusions) {
  struct Case {
    int set;
    std::vector<int> before, cleared, kept;
  };
  // Setting a bonus turns off those it excludes and leaves unrelated ones alone. For example, 12
  // clears 15, 21, 38 and 39 but keeps 14, although 15 clears 14. Bonus 40 excludes neither 12 nor
  // 15.
  for (const Case& c :
       {Case{15, {12, 14}, {12, 14}, {}}, Case{12, {15, 21, 38, 39, 14}, {15, 21, 38, 39}, {14}},
        Case{23, {22}, {22}, {}}, Case{29, {28, 30, 33, 31}, {28, 30, 33}, {31}}, Case{40, {12, 15}, {}, {12, 15}}}) {
    std::memset(g.data.gradeBonus, 0, sizeof g.data.gradeBonus);
    // The starting bits are written straight into the words, bit 38 being bit 6 of word 1. Going
    // through SetGradeBonus would apply the very exclusions under test: adding 15 would already
    // remove 12 and 14.
    for (int b : c.before) g.data.gradeBonus[b / 32] |= 1u << (b % 32);
    g.SetGradeBonus(c.set, true);
    EXPECT_TRUE(g.TestGradeBonus(c.set)) << c.set;
    for (int b : c.cleared) EXPECT_FALSE(g.TestGradeBonus(b)) << c.set << " " << b;
    for (int b : c.kept) EXPECT_TRUE(g.TestGradeBonus(b)) << c.set << " " << b;
  }
  // 160 lies outside the bonus set, so setting it has no effect and testing it answers false.
  g.SetGradeBonus(160, true);
  EXPECT_FALSE(g.TestGradeBonus(160));
}

TEST_F(GameData, MealsAndOverLimits) {
  EXPECT_EQ(g.GetOverLimitsMaxLevel(), 0);
  // With no battle book held the top level is 0, so added points are clamped away at once.
  g.AddOverLimitsPoint(50.0f);
  EXPECT_EQ(g.GetOverLimitsPointRaw(), 0);
  g.SetItemCount(705, 1);  // level 3
  g.SetMealEffect(5, 7, 9);
  // Kind 11 works differently from other meals: value 2 becomes 200 over-limits points right away.
  // It also clears the kind left by the first meal, while that meal's value 7 and time 9 stay.
  g.SetMealEffect(11, 2, 600);
  EXPECT_EQ(g.GetOverLimitsPointRaw(), 200);
  EXPECT_EQ(g.GetMealEffectKind(), 0);
  EXPECT_EQ(g.GetMealEffectValue(), 7);
  EXPECT_EQ(g.GetMealEffectTime(), 9);
  EXPECT_EQ(g.AddOverLimitsPoint(500.0f), 700.0f);  // the value before the upper clamp
  // The stored points stop at 300 for level 3, though the call above returned 200 + 500 = 700.
  EXPECT_EQ(g.GetOverLimitsPointRaw(), 300);
}

TEST_F(GameData, FrameTickAndPlayTime) {
  // A pause alone stops both the play time and the run time.
  SetSystemFlag(kFlagPaused, 1);
  g.FrameTick();
  EXPECT_EQ(g.GetPlayTime(), 0u);
  EXPECT_EQ(g.GetRunTime(), 0u);
  // With this flag also set, the play time counts even though the pause flag is still on.
  SetSystemFlag(kFlagNoAutoResume, 1);
  g.FrameTick();
  EXPECT_EQ(g.GetPlayTime(), 1u);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagNoAutoResume, 0);
  // Two ticks step over the threshold: the first reaches 21599999 and raises nothing, the second
  // reaches 21600000 and raises flag 34.
  g.SetPlayTime(21599998);
  g.FrameTick();
  EXPECT_TRUE(gRaised.empty());
  g.FrameTick();
  EXPECT_EQ(gRaised, std::vector<int>{34});
  // A cleared game keeps its shortest run.
  g.SetClearFlag(1);
  g.SetRunTime(50);
  g.FrameTick();
  EXPECT_EQ(g.GetBestClearTime(), 50u);
  // A longer run does not replace a shorter one: 70 is offered, 50 is kept, and the kept value is
  // what the call returns.
  EXPECT_EQ(g.KeepBestClearTime(70), 50u);
  EXPECT_EQ(g.GetBestClearTime(), 50u);
}

TEST_F(GameData, RecordsRaiseTheirFlags) {
  g.AddPartyDataC(1);
  g.AddPartyDataC(1);
  g.SetBattleTotalA(999);
  g.AddBattleTotalA(1);
  g.AddDamageDealt(10000000);
  g.PushCookHistory(1, 0, 5, 3);
  g.PushCookHistory(2, 7, 1, 4);
  // The whole list is compared, so the order counts and a flag raised twice would fail the test.
  EXPECT_EQ(gRaised, (std::vector<int>{25, 36, 37, 26}));
  // The newest entry is at index 0. Index 1 is therefore the first push, whose third value 5 was
  // stored as 1, and index 0 holds the 7 of the second.
  EXPECT_EQ(g.GetCookHistory(1)[2], 1);  // success stored as 0 or 1
  EXPECT_EQ(g.GetCookHistory(0)[1], 7);
  // Entries are numbered 0..15; an index past them gives a null pointer, which callers must check.
  EXPECT_EQ(g.GetCookHistory(16), nullptr);
  g.SetStrategyName(4, std::string(100, 'n').c_str());
  // A name is cut to 63 characters, which leaves room for the terminator in 64 bytes.
  EXPECT_EQ(std::strlen(g.GetStrategyName(4)), 63u);
  g.SetStrategyName(5, "five");
  g.ResetStrategy(5);
  EXPECT_STREQ(g.GetStrategyName(5), "");
  // Resetting strategy 5 must not disturb the long name next to it in strategy 4.
  EXPECT_EQ(std::strlen(g.GetStrategyName(4)), 63u);
  g.SetArenaRecord(0, 5);
  g.SetArenaRecord(10, 5);
  g.SetArenaRecord(9, 2000000000);
  EXPECT_EQ(g.GetArenaRecord(9), 999999999);
}

TEST_F(GameData, SaveCallbacksAndTheLoadedClearFlag) {
  g.PartyIn(4);
  g.SetDolm(777);
  GetPCStatus(3)->SetCounter(1, 9);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  GameDataReset();
  g.SetDolm(0);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(g.GetDolm(), 777);
  EXPECT_TRUE(g.IsInParty(4));
  EXPECT_EQ(GetPCStatus(3)->GetCounter(1), 9);
  // A short block leaves the rest of the record zero.
  tools::PartyDataFields fields;
  fields.leader = 3;
  fields.money = 55;
  // The stored size of 100 ends the block early. Leader and money lie inside it; the comp level
  // does not, so it loads as 0 and not as the -1 of a new game.
  fields.size = 100;
  const std::vector<uint8_t> shortImage = tools::WriteSaveImage({{"PARTY_DATA", tools::WritePartyData(fields), 128}});
  ASSERT_TRUE(ReadSaveImage(shortImage.data(), shortImage.size()));
  EXPECT_EQ(g.GetPartyTop(), 3);
  EXPECT_EQ(g.GetDolm(), 55);
  EXPECT_EQ(g.GetCompLevel(), 0);
  EXPECT_EQ(GetPCStatus(3)->GetCounter(1), 0);  // absent member block: loaded with nothing
  // The cleared value of an image's block, only inside its stored size.
  fields.cleared = 1;
  fields.size = 18904;
  const auto cleared = tools::WriteSaveImage({{"PARTY_DATA", tools::WritePartyData(fields), 128}});
  // The flag is read from the image alone, through a static call, without loading the image into
  // the running game.
  EXPECT_EQ(CGameData::GetLoadedClearFlag(cleared.data(), cleared.size()), 1);
  // 18868 is 36 bytes short of the full 18904, which puts the cleared field outside the stored
  // data. The value 1 written there must not be believed, so the answer is 0.
  fields.size = 18868;
  const auto cut = tools::WriteSaveImage({{"PARTY_DATA", tools::WritePartyData(fields), 128}});
  EXPECT_EQ(CGameData::GetLoadedClearFlag(cut.data(), cut.size()), 0);
  // The buffer length is honoured too: an image cut to 100 bytes answers 0 rather than being read
  // past its end.
  EXPECT_EQ(CGameData::GetLoadedClearFlag(cleared.data(), 100), 0);
}

TEST_F(GameData, CountersClampAndBitsStayInTheirSets) {
  using Set = void (CGameData::*)(int32_t);
  using Get = int32_t (CGameData::*)() const;
  // Member pointers let one loop apply the same clamp check to several counters; a new counter
  // with the same limits needs just another row.
  struct Case {
    const char* name;
    Set set;
    Set add;
    Get get;
  };
  const Case cases[] = {
      {"battle total B", &CGameData::SetBattleTotalB, &CGameData::AddBattleTotalB, &CGameData::GetBattleTotalB},
      {"battle total C", &CGameData::SetBattleTotalC, &CGameData::AddBattleTotalC, &CGameData::GetBattleTotalC},
      {"party data I", &CGameData::SetPartyDataI, &CGameData::AddPartyDataI, &CGameData::GetPartyDataI},
      {"party data K", &CGameData::SetPartyDataK, &CGameData::AddPartyDataK, &CGameData::GetPartyDataK},
      {"special-enemy battles", &CGameData::SetSpecialEnemyBattles, &CGameData::AddSpecialEnemyBattles,
       &CGameData::GetSpecialEnemyBattles},
  };
  // Both ends are tried. 999999990 + 2000000000 would overflow 32 bits and must stop at 999999999;
  // taking 2000000000 away from that must stop at 0.
  for (const Case& c : cases) {
    (g.*c.set)(999999990);
    (g.*c.add)(2000000000);
    EXPECT_EQ((g.*c.get)(), 999999999) << c.name;
    (g.*c.add)(-2000000000);
    EXPECT_EQ((g.*c.get)(), 0) << c.name;
  }
  g.SetPartyDataF(5);
  // A negative value is dropped here and the old 5 stays, whereas SetPartyDataC below turns a
  // negative value into 0.
  g.SetPartyDataF(-3);  // ignored
  EXPECT_EQ(g.AddPartyDataF(-10), 0);
  g.SetPartyDataC(-4);
  EXPECT_EQ(g.GetPartyDataC(), 0);
  for (int bit : {0, 4, 10, 11}) g.SetEnemyKilled(bit, true);
  // Four bits were set but three are counted, so the count covers a limited set of enemies.
  EXPECT_EQ(g.CountEnemiesKilled(), 3);
  g.SetEnemyKilled(40, true);
  // 33 * 32 = 1056 is the first bit after 33 words, and 17 * 32 = 544 the first after 17. Both
  // setters must drop them instead of writing into whatever follows.
  g.SetSynopsisSeen(33 * 32);
  g.SetRecipeLearned(17 * 32, true);
  EXPECT_FALSE(g.IsSynopsisSeen(33 * 32));
  EXPECT_FALSE(g.IsRecipeLearned(17 * 32));
  // The last cook falls back to the member at position 0.
  g.SetLastCook(6);
  // Character 6 is not in the party, so the answer is character 1.
  EXPECT_EQ(g.GetLastCook(), 1);
}

// World rows: (id, region) = (0, 1), (2, 1), (3, 1), (4, 2), (5, 2), (6, 2).
bool WorldRow(int32_t index, int32_t* id, int32_t* region) {
  // There is no row with id 1, so ids and row indexes differ and code that mixes them up gives a
  // wrong rate.
  const int32_t rows[6][2] = {{0, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}};
  if (index < 0 || index >= 6) return false;
  *id = rows[index][0];
  *region = rows[index][1];
  return true;
}

TEST_F(GameData, WorldPlacesAndRates) {
  EXPECT_EQ(g.GetWorldMapRate(0), 0);  // no table: no qualifying row
  game::state::GameDataHooks hooks;
  hooks.worldRowCount = [] { return 6; };
  hooks.worldRow = WorldRow;
  game::state::SetGameDataHooks(hooks);
  g.SetWorldMapBit(3);
  g.SetWorldMapBit(4);
  g.SetWorldMapBit(2);  // left out of the rate
  // Ids 0 and 2 do not count, which leaves 3, 4, 5 and 6. Region 0 stands for every region: 3 and
  // 4 are marked, 2 of 4 is 50. Region 1 has just 3, so 100. Region 2 has 4 out of 4, 5, 6, so 33
  // after rounding down.
  EXPECT_EQ(g.GetWorldMapRate(0), 50);
  EXPECT_EQ(g.GetWorldMapRate(1), 100);
  EXPECT_EQ(g.GetWorldMapRate(2), 33);
  g.SetPlaceCounter(40);
  // Entering a different place restarts the counter, so 40 becomes 0. Setting the same place again
  // further down keeps the 3.
  g.SetWorldPlace(5);
  EXPECT_EQ(g.GetPlaceCounter(), 0);
  EXPECT_EQ(g.GetSceneKind(), 2);
  g.AddPlaceCounter(3);
  g.SetWorldPlace(5);
  EXPECT_EQ(g.GetPlaceCounter(), 3);
  // The world map flag hides the place without erasing it: the place reads 0 while the flag is on
  // and 5 again once it is off.
  SetSystemFlag(kFlagWorldMap, 1);
  EXPECT_EQ(g.GetWorldPlace(), 0);
  EXPECT_EQ(g.GetSceneKind(), 3);
  SetSystemFlag(kFlagWorldMap, 0);
  EXPECT_EQ(g.GetWorldPlace(), 5);
}

// Enemies: (id, listed) = (1, yes), (2, yes), (3, no), (4, yes).
bool EnemyRow(int32_t index, int32_t* id, bool* listed) {
  if (index < 0 || index >= 4) return false;
  *id = index + 1;
  *listed = index != 2;
  return true;
}
// Three answers: 1 for a listed enemy, 0 for the unlisted enemy 3, and -1 when there is no record
// at all.
int32_t EnemyListing(int32_t id) { return id >= 1 && id <= 4 ? id != 3 : -1; }

TEST_F(GameData, MonsterBookRateAndStrategyNames) {
  game::state::GameDataHooks hooks;
  hooks.enemyRowCount = [] { return 4; };
  hooks.enemyRow = EnemyRow;
  hooks.enemyListing = EnemyListing;
  // Strategy 6 alone has a default text; the others get text id 0, for which textById returns
  // null.
  hooks.strategyDefaultName = [](int32_t index) { return index == 6 ? 900u : 0u; };
  hooks.textById = [](uint32_t id) { return id == 900 ? "Default six" : static_cast<const char*>(nullptr); };
  game::state::SetGameDataHooks(hooks);
  g.SetEnemyBookBit(3);  // not listed: never marked
  EXPECT_FALSE(g.IsEnemyBookMarked(3));
  g.SetEnemyBookBit(9);  // no record: the bit alone
  EXPECT_TRUE(g.IsEnemyBookMarked(9));
  g.SetEnemyBookBit(1);
  g.SetEnemyBookBit(2);
  // The listed enemies are 1, 2 and 4, of which two are marked: 200 / 3 is 66. The mark on 9 has
  // no row and does not count.
  EXPECT_EQ(g.GetEnemyBookRate(), 66);
  EXPECT_TRUE(gRaised.empty());
  g.SetEnemyBookBit(4);
  // Flag 50 waits for the last listed enemy, when the rate reaches 100.
  EXPECT_EQ(gRaised, std::vector<int>{50});
  g.UpdateRates(1);
  EXPECT_EQ(g.GetStoredEnemyBookRate(), 100);
  g.SetEnemyEncountered(3);
  EXPECT_FALSE(g.IsEnemyEncountered(3));
  // An empty name shows the strategy's default text.
  EXPECT_STREQ(g.GetStrategyName(6), "Default six");
  g.SetFormationValue(1, 6);
  EXPECT_STREQ(g.GetSlotStrategyName(1), "Default six");
  EXPECT_STREQ(g.GetStrategyName(7), "");
  // An index past the last strategy gives an empty string and not null, so the result can be
  // printed directly.
  EXPECT_STREQ(g.GetStrategyName(32), "");
}

// The player's movement adds to the walked distance while the field is
// controllable; the achievement comes once, when the total first reaches
// 5e9 on a frame that moved.
TEST_F(GameData, WalkedDistanceCrossesItsThresholdOnce) {
  InitCharaPool();
  FocusCharaHandle = 0;
  CharaHandle player = 0;
  ASSERT_TRUE(CreateChara(&player, 1));
  CharaObject* o = GetCharaObject(&player);
  // The length of (30, 0, 40) is 50, a whole number that a double adds exactly even near 5e9, so
  // the totals can be compared for equality.
  o->velocity = {30, 0, 40};  // 50 a frame
  SetSystemFlag(kFlagGameRunning, 1);
  g.data.walkedDistance = 5e9 - 120;
  g.FrameTick();  // no player followed yet
  EXPECT_EQ(g.data.walkedDistance, 5e9 - 120);
  FocusCharaHandle = player;
  SetSystemFlag(kFlagPaused, 1);  // the field is not controllable
  g.FrameTick();
  EXPECT_EQ(g.data.walkedDistance, 5e9 - 120);
  SetSystemFlag(kFlagPaused, 0);
  std::vector<double> totals;
  for (int frame = 0; frame < 5; ++frame) {
    g.FrameTick();
    totals.push_back(g.data.walkedDistance);
  }
  EXPECT_EQ(totals, (std::vector<double>{5e9 - 70, 5e9 - 20, 5e9 + 30, 5e9 + 80, 5e9 + 130}));
  // The third moving frame is the first past 5e9, and the two after it are past it as well, yet
  // the flag is raised once.
  EXPECT_EQ(gRaised, std::vector<int>{35});
  EXPECT_EQ(game::online::GetFlag(35), 1);
  // Standing still past the threshold raises nothing; the next step does.
  InitAchievementFlags();
  gRaised.clear();
  o->velocity = {0, 0, 0};
  g.FrameTick();
  EXPECT_TRUE(gRaised.empty());
  // The vertical part counts too: (0, -3, 4) has length 5, which takes 5e9 + 130 to 5e9 + 135.
  o->velocity = {0, -3, 4};
  g.FrameTick();
  EXPECT_EQ(g.data.walkedDistance, 5e9 + 135);
  EXPECT_EQ(gRaised, std::vector<int>{35});
  // The followed handle is cleared before the pool is rebuilt, so later tests do not follow a
  // character that no longer exists.
  FocusCharaHandle = 0;
  SetSystemFlag(kFlagGameRunning, 0);
  InitCharaPool();
}

// Recipe counts and rates over the recipe table's rows: row 0 is the
// placeholder, recipe 42 is left out of the regular count, ids without a
// row are not counted, and the rates divide by every row of the table.
TEST_F(GameData, RecipeCountsAndRates) {
  auto recipe = [](int32_t id) { return tools::Fields{{game::state::RecipeField::kId, id}}; };
  // Rows: placeholder (id 0), 5, 42, 7, 9.
  const tools::Bytes table = tools::WriteCookData({recipe(0), recipe(5), recipe(42), recipe(7), recipe(9)});
  struct Case {
    std::vector<int32_t> learned;
    int32_t count, regular, learnRate, rate;
  };
  // The table has five rows, so a recipe is worth 20. With 5, 42 and 9 learned, 3 of 5 is 60 and
  // the 2 regular ones give 40. The placeholder is in the divisor but cannot be counted as
  // learned, so 80 is the highest learn rate here.
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{5}, 1, 1, 20, 20},
      {{42}, 1, 0, 20, 0},
      {{5, 42, 9}, 3, 2, 60, 40},
      {{0, 100, 600}, 0, 0, 0, 0},  // the placeholder's id and ids without a row
      {{5, 42, 7, 9}, 4, 3, 80, 60},
  };
  // The first pass runs without a table, where counts and rates must be 0 and nothing may divide
  // by a row count of zero.
  for (const bool loaded : {false, true}) {
    SetCookData(loaded ? CCookData::Parse(table).value() : CCookData{});
    for (const Case& c : cases) {
      // Learned recipes would otherwise carry over from one case to the next.
      std::memset(g.data.recipeBits, 0, sizeof g.data.recipeBits);
      for (int32_t id : c.learned) g.SetRecipeLearned(id, true);
      SCOPED_TRACE(testing::Message() << "table " << loaded << ", learned " << c.learned.size());
      EXPECT_EQ(g.CountLearnedRecipes(), loaded ? c.count : 0);
      EXPECT_EQ(g.CountLearnedRegularRecipes(), loaded ? c.regular : 0);
      EXPECT_EQ(g.GetRecipeLearnRate(), loaded ? c.learnRate : 0);
      EXPECT_EQ(g.GetRecipeRate(), loaded ? c.rate : 0);
    }
  }
  // The recipe table is global, so it is emptied for the tests that follow.
  SetCookData(CCookData{});
}

// Party operations that read the member records: a fresh game with level-1
// members at full HP and a skill table.
class GameDataParty : public ::testing::Test {
 protected:
  void SetUp() override { game::state::test_tables::ResetGame(); }
  void TearDown() override {
    game::state::SetStatusHooks({});
    SetCookData(CCookData{});
  }
  static void Skills(const std::vector<tools::SkillRow>& rows) {
    game::state::test_tables::T().skills.Assign(tools::WriteSkillSet(rows), 2);
  }
  // The bit is written directly and nothing is recomputed, so a test that needs the skill's effect
  // on parameters must call RecomputeParty or change the party. Skill 444 is bit 28 of word 13.
  static void GiveSkill(int32_t id, int32_t skill) { GetPCStatus(id)->b.skillSet[skill / 32] |= 1u << (skill % 32); }
  // The party is wiped directly rather than through PartyOut, then filled in the given order, so
  // ids[0] stands at position 0.
  void Form(const std::vector<int32_t>& ids) {
    std::memset(g.data.party, 0, sizeof g.data.party);
    g.data.leader = 0;
    for (int32_t id : ids) g.PartyIn(id);
  }
  CGameData& g = GetGameData();
};

TEST_F(GameDataParty, ActiveFighterOverLineUps) {
  struct Member {
    int32_t id;
    bool down = false;      // HP 0
    uint32_t ailments = 0;  // lasting
    uint32_t battle = 0;    // battle-time
    bool skill444 = false;
  };
  struct Case {
    const char* name;
    std::vector<Member> lineUp;
    bool fighter;
  };
  // The front is the first four members. One of them counts when up and free of ailment 8, lasting
  // or battle-time. If someone in the front holds skill 444, only holders count, so a downed
  // holder loses the fight for healthy companions. Ailment 0x40 suspends the skill and the usual
  // rule returns.
  const Case cases[] = {
      {"empty party", {}, false},
      {"one up", {{1}}, true},
      {"one down", {{1, true}}, false},
      {"second up", {{1, true}, {2}}, true},
      {"lasting ailment 8", {{1, true}, {2, false, 8}}, false},
      {"battle-time ailment 8", {{1, true}, {2, false, 0, 8}}, false},
      {"other ailments", {{1, true}, {2, false, 0x1 | 0x2 | 0x4 | 0x10 | 0x100}}, true},
      {"fifth member not in the front", {{1, true}, {2, true}, {3, true}, {4, true}, {5}}, false},
      {"444 holder down, others up", {{1}, {2, true, 0, 0, true}, {3}}, false},
      {"444 holder up", {{1, true}, {2, false, 0, 0, true}}, true},
      {"444 holders: one down, one up", {{1, true, 0, 0, true}, {2}, {3, false, 0, 0, true}}, true},
      {"444 suspended by ailment 0x40", {{1}, {2, true, 0x40, 0, true}}, true},
      {"444 held outside the front", {{1}, {2}, {3}, {4}, {5, false, 0, 0, true}}, true},
  };
  for (const Case& c : cases) {
    // HP, ailments and skills stay on the member records, so each case needs a fresh game.
    game::state::test_tables::ResetGame();
    std::vector<int32_t> ids;
    for (const Member& m : c.lineUp) ids.push_back(m.id);
    Form(ids);
    for (const Member& m : c.lineUp) {
      CPCStatus* pc = GetPCStatus(m.id);
      if (m.down) pc->SetHp(0);
      pc->SetAilmentBits(m.ailments);
      pc->SetBattleAilments(m.battle);
      if (m.skill444) GiveSkill(m.id, 444);
    }
    EXPECT_EQ(g.HasActiveFighter(), c.fighter) << c.name;
  }
}

TEST_F(GameDataParty, SkillFactorsFromTheFirstMemberWithTheSkill) {
  // The table gives percentages: 150 for skill 301 becomes factor A 1.5, and 80 for skill 300
  // becomes factor B 0.8.
  Skills({{301, 0x1FF, 0, 0, 0, 0, 150.0f, 0}, {300, 0x1FF, 0, 0, 0, 0, 80.0f, 0}});
  struct Case {
    const char* name;
    std::vector<int32_t> party;
    std::vector<std::pair<int32_t, int32_t>> skills;  // member, skill
    uint32_t ailments3;
    float a, b;
  };
  // Without a usable holder a factor is 1. The search covers the whole party, not just the front:
  // holders at positions 4 and 5 still count, while characters outside the party do not.
  const Case cases[] = {
      {"nobody", {1, 2, 3}, {}, 0, 1.0f, 1.0f},
      {"301 on the third", {1, 2, 3}, {{3, 301}}, 0, 1.5f, 1.0f},
      {"300 on the first", {1, 2, 3}, {{1, 300}}, 0, 1.0f, 0.8f},
      {"both, beyond the front", {1, 2, 3, 4, 5, 6}, {{6, 301}, {5, 300}}, 0, 1.5f, 0.8f},
      {"held outside the party", {1, 2}, {{3, 301}, {4, 300}}, 0, 1.0f, 1.0f},
      {"suspended by ailment 0x40", {1, 2, 3}, {{3, 301}}, 0x40, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // All nine members are cleared, not just those in the party, because the cases also give
    // skills to characters left out.
    for (int32_t k = 1; k <= 9; ++k) {
      std::memset(GetPCStatus(k)->b.skillSet, 0, sizeof GetPCStatus(k)->b.skillSet);
      GetPCStatus(k)->SetAilmentBits(0);
    }
    Form(c.party);
    for (const auto& [member, skill] : c.skills) GiveSkill(member, skill);
    GetPCStatus(3)->SetAilmentBits(c.ailments3);
    EXPECT_FLOAT_EQ(g.GetPartySkillFactorA(), c.a) << c.name;
    EXPECT_FLOAT_EQ(g.GetPartySkillFactorB(), c.b) << c.name;
  }
  // A damaged table's value gives no factor rather than an endless one.
  Skills({{301, 0x1FF, 0, 0, 0, 0, std::nanf(""), 0}, {300, 0x1FF, 0, 0, 0, 0, INFINITY, 0}});
  GiveSkill(1, 301);
  GiveSkill(1, 300);
  // Member 1 holds both skills and is still in the party from the last case, so the factor of 1
  // comes from the NaN and the infinity being rejected, not from a missing holder.
  EXPECT_EQ(g.GetPartySkillFactorA(), 1.0f);
  EXPECT_EQ(g.GetPartySkillFactorB(), 1.0f);
}

TEST_F(GameDataParty, LeaderModelName) {
  game::state::test_tables::T().titleModels[7] = "BOK_C010";
  ASSERT_NE(g.GetLeaderModelName(), nullptr);
  EXPECT_STREQ(g.GetLeaderModelName(), "BOK_C000");
  GetPCStatus(1)->SetTitle(7);
  // The title worn by the leader selects the model, and title 7 was given its own name above.
  EXPECT_STREQ(g.GetLeaderModelName(), "BOK_C010");
  g.PartyIn(6);
  g.SetPartyTop(6);
  EXPECT_STREQ(g.GetLeaderModelName(), "TAS_C000");
  g.PartyOut(6);
  g.PartyOut(1);
  // An empty party has no leader and so no model name; callers must be ready for null.
  EXPECT_EQ(g.GetLeaderModelName(), nullptr);
}

// Joining and leaving recompute the members, so a skill that reads the
// front line (157: character 7 in the front, +10 %) follows at once.
TEST_F(GameDataParty, JoiningAndLeavingRecomputeTheParty) {
  Skills({{157, 0x1FF, 1, 10, 0, 0, 110.0f, 0}});
  GiveSkill(1, 157);
  CPCStatus* one = GetPCStatus(1);
  // GiveSkill changed the bits without recomputing. The result stays 100 because character 7 is
  // not in the front yet.
  g.RecomputeParty();
  EXPECT_EQ(one->GetMaxHp(), 100);
  g.PartyIn(7);
  // 100 raised by 10 % is 110, and parameter 1 goes from 10 to 11, without a call to
  // RecomputeParty from the test.
  EXPECT_EQ(one->GetMaxHp(), 110);
  EXPECT_EQ(one->GetParam(1), 11);
  g.PartyOut(7);
  EXPECT_EQ(one->GetMaxHp(), 100);
  // RecomputeParty reaches party members only.
  GiveSkill(2, 157);
  GetPCStatus(2)->SetBaseMaxHp(200);
  one->SetBaseMaxHp(300);
  g.RecomputeParty();
  EXPECT_EQ(one->GetMaxHp(), 300);
  // Character 2 is not in the party, so the new base of 200 does not show and the old maximum of
  // 100 remains.
  EXPECT_EQ(GetPCStatus(2)->GetMaxHp(), 100);
}

}  // namespace
