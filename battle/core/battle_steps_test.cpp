// The battle preparation of the start-up: formations merged or cancelled
// by the flags and skills, the surprised party rearranged with seeded
// draws, the stand-alone members and the arena events' cure.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "engine/math.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"

namespace {

std::set<int32_t> gFlags;

// Skill n is bit n % 32 of word n / 32, so 127 is word 3, bit 31, which is why the 1 is unsigned.
// A failed ASSERT leaves only this helper, not the calling test.
void GiveSkill(int32_t id, int32_t skill) {
  CPCStatus* s = GetGameData().GetPCStatus(id);
  ASSERT_NE(s, nullptr);
  s->b.skillSet[skill / 32] |= 1u << (skill % 32);
}

class PreparationTest : public ::testing::Test {
 protected:
  // Tests also call this by hand between cases: PrepareBattle changes the party, statuses and
  // block, and without the reset for ids 1 to 9, skills and ailments would leak into the next
  // case.
  void SetUp() override {
    gFlags.clear();
    BTL::BtlStateHooks s;
    s.getGameFlag = [](int32_t bit) { return gFlags.count(bit) != 0; };
    // insert and erase return different types, so both arms are cast to void to make the
    // conditional compile.
    s.setGameFlag = [](int32_t bit, bool on) { on ? (void)gFlags.insert(bit) : (void)gFlags.erase(bit); };
    BTL::SetBtlStateHooks(s);
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    for (int32_t id = 1; id <= 9; ++id) {
      CPCStatus* st = GetGameData().GetPCStatus(id);
      std::memset(st->b.skillEquip, 0, sizeof st->b.skillEquip);
      std::memset(st->b.skillSet, 0, sizeof st->b.skillSet);
      st->b.ailments = 0;
      st->b.baseMaxHp = st->b.maxHp = st->b.hp = 100;
    }
    Party({});
  }
  void TearDown() override {
    Party({});
    BTL::SetBtlStateHooks({});
  }
  // The party in this order, its line-up saved into the block as the
  // battle start saves it, the first member leading.
  void Party(const std::vector<int32_t>& ids) {
    CGameData& game = GetGameData();
    // Members leave before the new ones join, so that the party takes the order of ids. Unused
    // line-up words become 0: Party({1, 2}) stores 1, 2 and seven zeros.
    for (int32_t id = 1; id <= 9; ++id) {
      if (game.IsInParty(id)) game.PartyOut(id);
    }
    for (int32_t id : ids) game.PartyIn(id);
    for (size_t i = 0; i < 9; ++i) BTL::SetParamWord(BTL::bp::kLineUp + 4 * i, i < ids.size() ? uint32_t(ids[i]) : 0);
    BTL::SetParamWord(BTL::bp::kLeader, ids.empty() ? 0 : uint32_t(ids.front()));
  }
  std::vector<int32_t> Order() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < GetGameData().GetPartyCount(); ++i) out.push_back(GetGameData().GetPartyMember(i));
    return out;
  }
  // Down members cannot fight (lasting ailment bit 8).
  void Down(int32_t id) { GetGameData().GetPCStatus(id)->b.ailments |= 8; }
};

TEST_F(PreparationTest, FormationsMergedOrCancelledByFlagsAndSkills) {
  struct Case {
    const char* name;
    bool flag1944, flag1902, skill127, skill190;
    int party;
    uint32_t formation, count;
    uint32_t wantFormation, wantCount;
  };
  // Read together, the rows show how the rules combine. Formation 3 with two groups ends as 6 when
  // 1944, skill 127 and 1902 are all present, as 5 without 1902, and as 0 with none of them; the
  // count drops to 1 each time. Formation 2 stays for six members with 1902 and no skill 190, but
  // becomes 0 for four members.
  const Case cases[] = {
      {"several groups without 1944 become one", false, false, false, false, 2, 1, 3, 0, 1},
      {"surprised several without 1944, then no surprise without 1902", false, false, false, false, 2, 3, 2, 0, 1},
      {"skill 127 merges", true, false, true, false, 2, 1, 3, 5, 1},
      {"1944 without skill 127 keeps the groups", true, false, false, false, 2, 1, 3, 1, 3},
      {"surprise cancelled without 1902", false, false, false, false, 6, 2, 1, 0, 1},
      {"surprise cancelled for a party of four", false, true, false, false, 4, 2, 1, 0, 1},
      {"surprise cancelled by skill 190", false, true, false, true, 6, 2, 1, 0, 1},
      {"merged surprise cancelled to merged", true, false, true, false, 6, 3, 2, 5, 1},
      {"merged surprise kept", true, true, true, false, 6, 3, 2, 6, 1},
      {"a kept surprise", false, true, false, false, 6, 2, 1, 2, 1},
      {"counts as neither", false, true, false, false, 6, 7, 1, 7, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= c.party; ++id) ids.push_back(id);
    Party(ids);
    if (c.flag1944) gFlags.insert(1944);
    if (c.flag1902) gFlags.insert(1902);
    // The skills go to members 2 and 3, not to the leader, so a row that uses one needs a party
    // large enough to include its holder.
    if (c.skill127) GiveSkill(2, 127);
    if (c.skill190) GiveSkill(3, 190);
    BTL::SetParamWord(BTL::bp::kFormation, c.formation);
    BTL::SetParamWord(BTL::bp::kEncounterCount, c.count);
    BTL::SetParamWord(BTL::bp::kMode, 0x8);
    BTL::PrepareBattle();
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kFormation), c.wantFormation) << c.name;
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kEncounterCount), c.wantCount) << c.name;
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kMode), c.flag1902 ? 0x8u : 0u) << c.name << ": the special bit needs 1902";
  }
}

TEST_F(PreparationTest, TheSurprisedPartyIsRearrangedWithTheDraws) {
  gFlags.insert(1902);
  Party({1, 2, 3, 4, 5, 6, 7});
  BTL::SetParamWord(BTL::bp::kLeader, 3);
  // Nobody the draws bring can fight: the front member is swapped for the
  // next former front member until one can.
  for (int32_t id : {1, 5, 6, 7}) Down(id);
  BTL::SetParamWord(BTL::bp::kFormation, 2);
  RandSeed(1234);
  // Predicts the draws: each takes index RandNext() % (members left) and removes that member. If
  // the first index is 1, member 6 is drawn and the next draw is modulo 2 over {5, 7}.
  std::vector<int32_t> reserve = {5, 6, 7}, drawn;
  while (!reserve.empty()) {
    const size_t k = RandNext() % reserve.size();
    drawn.push_back(reserve[k]);
    reserve.erase(reserve.begin() + std::ptrdiff_t(k));
  }
  // Seeding again gives PrepareBattle the numbers used for the prediction, so the check also
  // relies on it making no other draw first.
  RandSeed(1234);
  BTL::PrepareBattle();
  EXPECT_EQ(BTL::GetParamWord(BTL::bp::kFormation), 2u);
  // Member 1 keeps the front while the drawn three move up behind it, ahead of 2, 3 and 4. All of
  // the first four are then down, so 2 takes the front place and 1 ends up last.
  std::vector<int32_t> want = {2};
  want.insert(want.end(), drawn.begin(), drawn.end());
  want.insert(want.end(), {3, 4, 1});
  EXPECT_EQ(Order(), want);
  EXPECT_EQ(GetGameData().GetPartyTop(), 3) << "the saved leader leads again";
  EXPECT_TRUE(GetGameData().HasActiveFighter());

  // With a fighter among the draws nobody is swapped.
  SetUp();
  gFlags.insert(1902);
  Party({1, 2, 3, 4, 5, 6});
  BTL::SetParamWord(BTL::bp::kFormation, 3);
  RandSeed(99);
  // One draw settles the order, since the second has a single member left to take. Index 0 gives
  // {1, 5, 6, 2, 3, 4} and index 1 gives {1, 6, 5, 2, 3, 4}.
  const uint32_t first = RandNext() % 2;
  RandSeed(99);
  BTL::PrepareBattle();
  const std::vector<int32_t> order = Order();
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], first == 0 ? 5 : 6);
  EXPECT_EQ(order[2], first == 0 ? 6 : 5);
  EXPECT_EQ((std::vector<int32_t>(order.begin() + 3, order.end())), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(PreparationTest, StandAloneMembersTakeTheFrontAndTheOthersLeave) {
  Party({1, 2, 3, 4, 5});
  // Member 4 gets the skill before member 2, yet {2, 4} is expected, because the result follows
  // party order and not the order of these calls.
  GiveSkill(4, 444);
  GiveSkill(2, 444);
  GiveSkill(5, 444);  // not among the first four
  BTL::PrepareBattle();
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 4}));
}

TEST_F(PreparationTest, ArenaEventsCureTheFrontMembers) {
  // 16 and 19 are the ends of the curing range; 15 and 20 lie just outside it and must leave the
  // member down.
  for (uint32_t event : {15u, 16u, 19u, 20u}) {
    SetUp();
    Party({1, 2, 3, 4, 5});
    for (int32_t id : {1, 5}) {
      CPCStatus* s = GetGameData().GetPCStatus(id);
      s->b.maxHp = 100;
      s->b.hp = 0;
      s->b.ailments = 8;
    }
    BTL::SetParamWord(BTL::bp::kEvent, event);
    BTL::PrepareBattle();
    const bool arena = event >= 16 && event <= 19;
    const CPCStatus* front = GetGameData().GetPCStatus(1);
    // The cure brings a down member back with 1 HP, not with its maximum of 100.
    EXPECT_EQ(front->GetHp(), arena ? 1 : 0) << event;
    EXPECT_EQ(front->b.ailments & 8, arena ? 0u : 8u) << event;
    EXPECT_EQ(GetGameData().GetPCStatus(5)->GetHp(), 0) << "the fifth member is not fighting, event " << event;
  }
}

}  // namespace
