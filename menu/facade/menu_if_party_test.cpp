// The party family over a fresh game state: positions, leader, control
// modes, status by position, names and their defaults, name tags, titles
// through the title table, and the numeric helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/core/main_state.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/book/menu_tables.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "tools/menu_table_writer.h"

namespace {

using menu_if_test::FacadeState;

TEST(MenuIfParty, PositionsLeaderAndOutsideCalls) {
  // Positions 0, 1 and 2 hold characters 3, 7 and 5, and position 3 is empty. Ids and positions
  // differ on purpose, so a call that mixes the two up gives a wrong number here.
  FacadeState state({3, 7, 5});
  EXPECT_EQ(MenuIF::GetPartyCount(), 3);
  EXPECT_EQ(MenuIF::GetPartyMember(1), 7);
  EXPECT_EQ(MenuIF::GetPartyMember(3), 0);
  EXPECT_EQ(MenuIF::GetPartyMember(-1), 0);
  EXPECT_EQ(MenuIF::GetPartyPosition(5), 2);
  EXPECT_EQ(MenuIF::GetPartyPosition(9), 9);  // not in the party: 9, not -1
  // With no leader set the index is 10, which is no party position, so a caller has to test for it
  // before using it as one.
  EXPECT_EQ(MenuIF::GetPartyTopIndex(), 10);  // no leader
  MenuIF::SetPartyTop(9);                     // not in the party: no change
  EXPECT_EQ(MenuIF::GetPartyTop(), 0);
  MenuIF::SetPartyTop(7);
  EXPECT_EQ(MenuIF::GetPartyTop(), 7);
  EXPECT_EQ(MenuIF::GetPartyTopIndex(), 1);
  // Both SetPartyTop calls left an entry of 0, the refused one for character 9 included: the
  // refresh doesn't depend on the leader having changed.
  EXPECT_EQ(state.refreshes, (std::vector<int32_t>{0, 0}));  // the player model is rebuilt each time
  // The argument is a character id, not a position: 3 answers true although position 3 is empty.
  EXPECT_TRUE(MenuIF::TestPartyFlag(3));
  EXPECT_FALSE(MenuIF::TestPartyFlag(4));
  EXPECT_FALSE(MenuIF::TestPartyFlag(0));
  EXPECT_FALSE(MenuIF::TestPartyFlag(40));

  // An empty position, and positions and ids outside, answer nothing.
  for (int32_t p : {3, 8, 9, -1, 1000}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(MenuIF::GetMemberHp(p), 0);
    EXPECT_EQ(MenuIF::GetMemberLevel(p), 0);
    EXPECT_EQ(MenuIF::AddMemberHp(p, 50), 0);
    // The mask ~0u asks for all bits at once, so false means that no ailment is reported.
    EXPECT_FALSE(MenuIF::TestMemberAilment(p, ~0u));
    EXPECT_EQ(MenuIF::GetMemberDisplayName(p), "");
    // Nothing is compared for this call and the next; they only have to return for a position that
    // has no character.
    MenuIF::SetMemberName(p, "X");
    MenuIF::RecomputeMember(p);
    EXPECT_EQ(MenuIF::GetMemberTitleIndex(p), 0);
  }
  // Characters run from 1 to 9, so 0 and 10 are the nearest ids outside on either side.
  for (int32_t c : {0, 10, -3}) {
    EXPECT_EQ(MenuIF::GetCharaDisplayName(c), "");
    EXPECT_EQ(MenuIF::GetCharaCarryValue(c), 0);
  }
  EXPECT_FALSE(MenuIF::IsCharaValid(nullptr));
  EXPECT_EQ(MenuIF::GetCharaHp(nullptr), 0);
  EXPECT_EQ(MenuIF::GetCharaBookValue(nullptr), 0);
}

TEST(MenuIfParty, ControlModesStepAndFindTheFirstManualSlot) {
  FacadeState state({1, 2, 3, 4});
  struct Case {
    int32_t modes[4];
    int32_t firstManual;
  };
  // The answer is the first slot whose mode isn't 2. In {2, 2, 1, 0} that is slot 2, so mode 1
  // counts as well as 0. Four slots of mode 2 give 0, the same answer as a match in slot 0, so 0
  // alone doesn't prove that a manual slot exists.
  const Case cases[] = {{{2, 2, 1, 0}, 2}, {{2, 2, 2, 2}, 0}, {{0, 2, 2, 2}, 0}, {{2, 2, 2, 1}, 3}};
  for (const Case& c : cases) {
    for (int32_t p = 0; p < 4; ++p) MenuIF::SetTacticsSlot(p, c.modes[p]);
    EXPECT_EQ(MenuIF::GetFirstManualSlot(), c.firstManual);
  }
  MenuIF::SetTacticsSlot(0, 2);
  MenuIF::CycleTacticsMode(0);
  EXPECT_EQ(MenuIF::GetTacticsSlot(0), 0);  // 2 forward is 0
  MenuIF::CycleTacticsMode(0);
  EXPECT_EQ(MenuIF::GetTacticsSlot(0), 1);
  MenuIF::SetTacticsSlot(1, 0);
  // Stepping back returns the new mode, and the next line confirms that the same value was stored.
  EXPECT_EQ(MenuIF::CycleTacticsModeBack(1), 2);  // 0 back is 2
  EXPECT_EQ(MenuIF::GetTacticsSlot(1), 2);
  EXPECT_EQ(MenuIF::CycleTacticsModeBack(1), 1);

  // The whole block is copied so that the byte comparison below catches a stray write anywhere in
  // it, not only in the four mode slots.
  const game::state::PartyData before = GetGameData().data;
  MenuIF::CycleTacticsMode(4);
  MenuIF::CycleTacticsModeBack(4);
  MenuIF::SetTacticsSlot(4, 0);
  MenuIF::CycleTacticsMode(-1);
  EXPECT_EQ(std::memcmp(&before, &GetGameData().data, sizeof before), 0);  // position 4 changes nothing
  // Outside the party the mode reads as 2, even after the attempt above to store 0 there.
  EXPECT_EQ(MenuIF::GetTacticsSlot(4), 2);
}

TEST(MenuIfParty, PlacingAMemberRecomputesAllNine) {
  FacadeState state({1, 2});
  // Stale derived values on every character, in the party or not.
  for (int32_t id = 1; id <= 9; ++id) {
    CPCStatus* pc = GetPCStatus(id);
    // Each character gets a different base value, 101 to 109, so a result taken from the wrong
    // character would show. The -1 written next is the stale mark that must be gone from
    // GetParam(1) afterwards.
    pc->SetBaseParam(1, 100 + id);
    pc->b.param[0] = -1;
  }
  // Character 2 already stands at position 1, so placing it at 0 is a swap: character 1 moves to
  // position 1 and nobody appears twice.
  MenuIF::PlacePartyMember(0, 2);
  EXPECT_EQ(MenuIF::GetPartyMember(0), 2);
  EXPECT_EQ(MenuIF::GetPartyMember(1), 1);
  for (int32_t id = 1; id <= 9; ++id) {
    // The expected value is worked out on a copy. Recomputing the live status here would hide a
    // character that PlacePartyMember had skipped.
    CPCStatus expected = *GetPCStatus(id);
    expected.Recompute(true, true);
    EXPECT_NE(GetPCStatus(id)->GetParam(1), -1) << id;
    EXPECT_EQ(GetPCStatus(id)->GetParam(1), expected.GetParam(1)) << id;
  }
}

TEST(MenuIfParty, NamesFollowTheDictionaryUntilOneIsEntered) {
  FacadeState state({4, 1});
  struct Case {
    int32_t chara;
    uint32_t first, last, pet;
  };
  // The three texts of a character are consecutive and start at 19997 + 3 * id: character 4 has
  // 20009, 20010 and 20011.
  const Case cases[] = {{1, 20000, 20001, 20002}, {4, 20009, 20010, 20011}, {9, 20024, 20025, 20026}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chara);
    EXPECT_EQ(MenuIF::GetCharaDisplayName(c.chara), state.TextOf(c.first));
    EXPECT_EQ(MenuIF::GetCharaDefaultName2(c.chara), state.TextOf(c.last));
    EXPECT_EQ(MenuIF::GetCharaPetName(c.chara), state.TextOf(c.pet));
  }
  EXPECT_EQ(MenuIF::GetMemberFirstName(0), state.TextOf(20009));
  EXPECT_EQ(MenuIF::GetMemberLastName(0), state.TextOf(20010));

  MenuIF::SetMemberName(0, "Zed");
  // An entered name takes the place of the pet name too, so both calls return it.
  EXPECT_EQ(MenuIF::GetMemberDisplayName(0), "Zed");
  EXPECT_EQ(MenuIF::GetMemberPetName(0), "Zed");
  // The default name entered again clears the stored one, so the name
  // follows the dictionary's language afterwards.
  MenuIF::SetMemberName(0, state.TextOf(20009).c_str());
  EXPECT_EQ(GetPCStatus(4)->b.name[0], '\0');
  state.language = "fr";
  EXPECT_EQ(MenuIF::GetMemberDisplayName(0), state.TextOf(20009));
  // TextOf follows the language as well, so the prefix is checked separately to prove that the
  // switch really took effect.
  EXPECT_EQ(MenuIF::GetMemberDisplayName(0).substr(0, 3), "fr:");
}

TEST(MenuIfParty, NameTagsByTheirExactWords) {
  FacadeState state({1});
  const char* words[18] = {"BOK",   "MIV",   "DUL",   "ZEF",   "GOW",   "TAS",   "NIB",   "TOR",   "MNS",
                           "BOK_P", "MIV_P", "ZEF_P", "DUL_P", "GOW_P", "TAS_P", "NIB_P", "TOR_P", "MNS_P"};
  // This list pairs with the words by index. The _P words put ZEF_P before DUL_P, hence 4 before 3
  // in the second half.
  const int32_t charas[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 4, 3, 5, 6, 7, 8, 9};
  for (int32_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(words[i]);
    // The buffer starts with old text so that a call that leaves it untouched is noticed.
    char out[256] = "stale";
    ASSERT_TRUE(MenuIF::ResolveNameTag(out, sizeof out, words[i]));
    // Plain tags take the first name and _P tags the pet name, two ids further on: BOK is 20000
    // and BOK_P is 20002.
    const uint32_t text = uint32_t(i < 9 ? 19997 : 19999) + 3 * uint32_t(charas[i]);
    EXPECT_EQ(std::string(out), state.TextOf(text));
  }
  // Character 8 isn't in this party of one, yet its entered name is used: tags resolve by
  // character, not by position.
  GetPCStatus(8)->SetEnteredName("Tor");
  GetPCStatus(1)->SetEnteredName("Kay");
  // Case and blanks count, so near misses are refused, and a refused tag must also empty the
  // buffer.
  const struct {
    const char* tag;
    bool found;
    const char* name;
  } cases[] = {{"TOR", true, "Tor"}, {"TOR_P", true, "Tor"}, {"tor", false, ""},  {"TOR ", false, ""},
               {" TOR", false, ""},  {"BOK_", false, ""},    {"BOKX", false, ""}, {"", false, ""}};
  for (const auto& c : cases) {
    char out[256] = "stale";
    EXPECT_EQ(MenuIF::ResolveNameTag(out, sizeof out, c.tag), c.found) << c.tag;
    EXPECT_STREQ(out, c.name) << c.tag;
  }
  // Three bytes hold two characters and the terminator, so "Kay" is cut to "Ka" and the call still
  // reports success.
  char small[3];
  EXPECT_TRUE(MenuIF::ResolveNameTag(small, sizeof small, "BOK"));
  EXPECT_STREQ(small, "Ka");
  char out[8] = "stale";
  EXPECT_FALSE(MenuIF::ResolveNameTag(out, sizeof out, nullptr));
  EXPECT_STREQ(out, "");
}

TEST(MenuIfParty, StatusForwardsAndTheGuardBitTheMenusNeverAsk) {
  FacadeState state({6});
  CPCStatus* pc = GetPCStatus(6);
  pc->b.maxHp = 400;
  pc->b.hp = 100;
  pc->SetGuardBits(0xFFFFFFFFu);
  // All guard bits are set, yet 0x400000 answers false on its own. The mask 0x600000 below is true
  // through its 0x200000 part.
  EXPECT_FALSE(MenuIF::TestMemberGuardBits(0, 0x400000));
  EXPECT_TRUE(MenuIF::TestMemberGuardBits(0, 0x200000));
  EXPECT_TRUE(MenuIF::TestMemberGuardBits(0, 0x600000));
  pc->SetAilmentBits(0x8);
  EXPECT_TRUE(MenuIF::TestMemberAilment(0, 0x8));
  MenuIF::ClearMemberAilments(0);
  EXPECT_FALSE(MenuIF::TestMemberAilment(0, ~0u));
  EXPECT_EQ(MenuIF::GetMemberHp(0), 100);
  EXPECT_EQ(MenuIF::GetMemberMaxHp(0), 400);
  EXPECT_EQ(MenuIF::GetMemberHpRate(0), pc->GetHpRate());
  EXPECT_EQ(MenuIF::AddMemberHpPercent(0, 10), pc->GetHp());
  // The percentage is of the maximum: 10 percent of 400 is 40, so 100 becomes 140. Taken from the
  // current value it would be 110.
  EXPECT_EQ(pc->GetHp(), 140);
  EXPECT_EQ(MenuIF::GetCharaId(pc), 6);
  EXPECT_TRUE(MenuIF::IsCharaValid(pc));
  pc->b.equip[3] = 77;
  EXPECT_EQ(MenuIF::GetMemberEquip3(0), 77);
}

TEST(MenuIfParty, TitlesConvertIndexesToIds) {
  FacadeState state({2});
  // Row numbers and ids differ: row 1 has id 40 and row 2 has id 7. Row 0 counts as a row and is
  // also what an unknown id such as 99 maps to.
  state.LoadFame({{0, 0, 0, 0, "", 0}, {40, 501, 502, 2, "MIV_C1", 5}, {7, 503, 504, 2, "", 1}});
  EXPECT_EQ(MenuIF::GetFameCount(), 3);
  EXPECT_EQ(MenuIF::IndexOfFame(7), 2);
  EXPECT_EQ(MenuIF::IndexOfFame(99), 0);
  EXPECT_EQ(MenuIF::GetFameId(1), 40);
  EXPECT_EQ(MenuIF::GetFameName(1), state.TextOf(501));
  EXPECT_EQ(MenuIF::GetFameHelp(2), state.TextOf(504));
  EXPECT_EQ(MenuIF::GetFameWord3(1), 2);
  EXPECT_EQ(MenuIF::GetFameName(3), "");
  EXPECT_EQ(MenuIF::GetFameCondition(3), nullptr);
  // The test has to stop here on null, because the next line builds a string from the pointer.
  ASSERT_NE(MenuIF::GetFameCondition(1), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MenuIF::GetFameCondition(1))), "MIV_C1");

  // The facade takes the row, 2, while the status keeps the id, 7. Reading the title back converts
  // 7 to row 2 again.
  MenuIF::LearnMemberTitle(0, 2);
  EXPECT_TRUE(GetPCStatus(2)->IsTitleLearned(7));
  EXPECT_TRUE(MenuIF::IsMemberTitleLearned(0, 2));
  EXPECT_FALSE(MenuIF::IsMemberTitleLearned(0, 1));
  // Row 5 lies past the three rows and reads as not learned.
  EXPECT_FALSE(MenuIF::IsMemberTitleLearned(0, 5));
  MenuIF::SetMemberTitle(0, 2);
  EXPECT_EQ(GetPCStatus(2)->GetTitle(), 7);
  EXPECT_EQ(MenuIF::GetMemberTitleIndex(0), 2);
  MenuIF::SetMemberTitle(0, 9);  // outside the table: unchanged
  EXPECT_EQ(GetPCStatus(2)->GetTitle(), 7);
}

TEST(MenuIfParty, ModelRefreshOnlyBelowTen) {
  FacadeState state({1});
  MenuIF::RequestPcModelRefresh(3);
  MenuIF::RequestPcModelRefresh2(9);
  MenuIF::RequestPcModelRefresh(10);
  MenuIF::RequestPcModelRefresh2(200);
  // Both request calls write to the same list; 3 and 9 arrive in order, while 10 and 200 are
  // dropped.
  EXPECT_EQ(state.refreshes, (std::vector<int32_t>{3, 9}));
}

// An equipment change refreshes the battle's models only while a battle
// (system flag 2) runs and has left state 0.
TEST(MenuIfParty, BattleModelsAreRefreshedOnlyDuringABattle) {
  BTL::CBtlMainState battle;
  BTL::SetBtlMainState(&battle);
  // The state already allows a refresh here, so the first false below is due to the flag alone.
  battle.SetBattleState(3);
  SetSystemFlag(2, 0);
  EXPECT_FALSE(MenuIF::RefreshBattleModels()) << "not in a battle";
  SetSystemFlag(2, 1);
  EXPECT_TRUE(MenuIF::RefreshBattleModels());
  battle.SetBattleState(0);
  EXPECT_FALSE(MenuIF::RefreshBattleModels()) << "state 0";
  SetSystemFlag(2, 0);
  // The battle object is local to this test, so the global pointer must be cleared before it goes
  // out of scope.
  BTL::SetBtlMainState(nullptr);
}

TEST(MenuIfNumbers, MaxAndClampTestTheUpperBoundFirst) {
  const struct {
    int32_t v, lo, hi, clamped;
  } cases[] = {{5, 10, 0, 0}, {-5, 10, 0, 10}, {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {INT32_MIN, 0, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(MenuIF::Clamp(c.v, c.lo, c.hi), c.clamped) << c.v << " " << c.lo << " " << c.hi;
  EXPECT_EQ(MenuIF::Max(3, 4), 4);
  EXPECT_EQ(MenuIF::Max(-3, -4), -3);
  EXPECT_EQ(MenuIF::Max(2, 2), 2);
}

TEST(MenuIF, SettingsReadThroughTheFacade) {
  CConfigData* config = CConfigData::Get();
  // The configuration is one shared object, so the key assignment is reset before it is read.
  config->ResetKeyAssign();
  config->SetButtonType(true);
  EXPECT_EQ(MenuIF::GetConfigButtonType(), 1);
  config->SetButtonType(false);
  EXPECT_EQ(MenuIF::GetConfigButtonType(), 0);
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(2, 5), config->GetKeyAssign(2, 5));
  EXPECT_NE(MenuIF::GetConfigKeyAssign(0, 0), 0u);
  // Index 4 in the first argument and 8 in the second are outside and give 0; the nonzero (0, 0)
  // above shows that 0 isn't simply the answer for every pair.
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(4, 0), 0u);
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(0, 8), 0u);
}

}  // namespace
