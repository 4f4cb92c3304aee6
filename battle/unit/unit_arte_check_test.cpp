// The arte checks: the battle mode bits and ailment bit 32 by kind, the
// opponent and life rules, ground and air use, the TP cost, the chain rules,
// the range bounds by weapon variant, the mystic-arte conditions and the
// base artes' input slots.
#include "battle/unit/unit_arte_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

// The fixture registers these two ids. Any other id is a missing unit until a test adds it, which
// is why 9050 can stand for "no unit" in the use check.
constexpr int32_t kParty = 9000, kEnemy = 9001;

// Numbers of the game flag bits that read as set. The fixture's hook captures nothing and looks
// here on each call, so a test can change flags without installing the hook again. The fixture's
// destructor empties the set so that no bit reaches the next test.
std::set<int32_t> gFlags;

// An arte that character 1 can learn. The -1 in airUses means that no number of uses opens it in
// the air, so a case that wants air use must say so itself.
tools::ArtsRow Row(int32_t id, int32_t kind, int32_t tpCost = 0) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.tpCost = tpCost;
  r.learners = {1};
  r.airUses = -1;
  return r;
}

// ASSERT_TRUE leaves only this helper when loading fails. The calling test goes on, so a failed
// load can show up again as failed checks further down.
void LoadArtes(const std::vector<tools::ArtsRow>& rows) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
}

void LoadSkills(const std::vector<tools::SkillRow>& rows) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(rows)));
}

// Skills given to a unit add up, so the table-driven tests empty the whole set before each case.
// Otherwise a case would also run with the skills of the cases before it.
void ClearSkills(CPCStatus* s) { std::fill(std::begin(s->b.skillSet), std::end(s->b.skillSet), 0u); }

// The cost test puts its number in value1 for skills 202 and 203 but in value3 for skill 216, so
// the position of the argument matters.
tools::SkillRow Sk(int32_t id, float a, float b = 0.0f, float c = 0.0f) {
  tools::SkillRow r;
  r.id = id;
  r.value1 = a;
  r.value2 = b;
  r.value3 = c;
  return r;
}

// A party unit of character 1 and an enemy, both standing, in a battle
// whose state record is live; the status records read the arte table.
struct ArteCheck : ::testing::Test {
  // Taken as a member initializer, so it holds the hooks as they were before the constructor body
  // replaces one of them. The destructor puts this copy back.
  game::state::StatusHooks savedStatus = game::state::GetStatusHooks();
  // The battle code gets the address of this member. The destructor body clears that pointer
  // first, and only then are the members destroyed.
  BTL::CBtlMainState state;
  unit_test::Units units;
  CBtlUnitChara* party = nullptr;
  CBtlUnitChara* enemy = nullptr;

  ArteCheck() {
    // Starts from the saved hooks so that only the arte lookup changes and the other status hooks
    // keep working.
    game::state::StatusHooks h = savedStatus;
    h.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(h);
    BTL::BtlStateHooks s;
    s.getGameFlag = [](int32_t bit) { return gFlags.count(bit) != 0; };
    BTL::SetBtlStateHooks(s);
    BTL::SetBtlMainState(&state);
    party = units.Add(kParty, 1, 1);
    enemy = units.Add(kEnemy, 2, 300);
    // Support 1 means standing on the ground. The air cases set it to 0, and the tests that follow
    // such cases with ground checks set it back.
    for (CBtlUnitChara* u : {party, enemy}) u->SetSupported(1);
    LoadSkills({});
  }
  ~ArteCheck() override {
    BTL::SetBtlMainState(nullptr);
    BTL::SetBtlStateHooks({});
    game::state::SetStatusHooks(savedStatus);
    gFlags.clear();
  }
};

// Kinds 0-15 as artes 100 + kind (kind 12 is only ever a party unit's).
std::vector<tools::ArtsRow> EveryKind() {
  // The id is 100 plus the kind, so a test can ask for a kind without a lookup: arte 114 is of
  // kind 14.
  std::vector<tools::ArtsRow> rows;
  for (int32_t k = 0; k <= 15; ++k) rows.push_back(Row(100 + k, k));
  return rows;
}

TEST_F(ArteCheck, ModeBitsAndAilment32RefuseByKind) {
  LoadArtes(EveryKind());
  // The enemy meets every kind's own rule: raised to level 3 with the
  // mystic skill, its side holding a level of points.
  enemy->GetStatus()->SetGaugeLevel(3);
  unit_test::GiveSkill(enemy->GetStatus(), 348);
  // 100 points make one level, which is what kind 14 needs; the next test shows 99 refused.
  state.SetEnemyOverLimitsPoint(100.0f);
  // Kind 12 is left out because it needs a target with a fatal strike ready. The second half of
  // this test covers it with the party unit.
  const std::set<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15};
  struct Case {
    uint32_t mode;
    bool ailment32;
    std::set<int32_t> allowed;
  } cases[] = {
      {0, false, all},
      {0x1000, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}},
      {0x2000, false, {0}},
      {0x8000, false, {14}},
      {0x10000, false, {}},
      {0x20000, false, {6, 7, 10, 11}},
      {0x80000, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15}},
      {0, true, {0, 14}},
  };
  // Each case writes both the mode word and the ailment, so nothing carries over. With mode
  // 0x2000, for example, arte 100 (kind 0) must pass and artes 101 to 115, apart from the skipped
  // 112, must be refused.
  for (const Case& c : cases) {
    BTL::SetParamWord(BTL::bp::kMode, c.mode);
    enemy->GetStatus()->SetBattleAilments(c.ailment32 ? 32 : 0);
    // Use counts are ignored because kind 15 is refused without that. Force is set so that the
    // usable list and the TP do not decide. What remains is the mode bits, the ailment and the
    // kind's own rule.
    for (int32_t k : all)
      EXPECT_EQ(BTL::CheckUseMagicArts(kEnemy, 100 + k, true, true), c.allowed.count(k) != 0)
          << std::hex << c.mode << std::dec << " ailment " << c.ailment32 << " kind " << k;
  }

  // Kind 12: the party unit's fatal-strike arte of the type its target has
  // ready; allowed by 0x10000 and under ailment 32, refused by 0x2000.
  enemy->GetFatalStrike().ready = 1;
  // The ready type picks the arte: type 1 matches arte 15, so arte 14, the strike of type 0, is
  // refused even in the plain mode.
  enemy->GetFatalStrike().readyType = 1;
  LoadArtes({Row(14, 12), Row(15, 12)});  // character 1's strikes of types 0 and 1
  party->SetTarget(kEnemy);
  struct Strike {
    uint32_t mode;
    bool ailment32;
    int32_t arte;
    bool want;
  } strikes[] = {
      {0, false, 15, true},       {0, false, 14, false}, {0x10000, false, 15, true},
      {0x2000, false, 15, false}, {0, true, 15, true},
  };
  for (const Strike& s : strikes) {
    BTL::SetParamWord(BTL::bp::kMode, s.mode);
    // The ailment goes on the user of the arte, here the party unit, and not on the target that
    // holds the ready strike.
    party->GetStatus()->SetBattleAilments(s.ailment32 ? 32 : 0);
    EXPECT_EQ(BTL::CheckUseMagicArts(kParty, s.arte, false, true), s.want) << std::hex << s.mode;
  }
  // The enemy's strike is still ready and the last case's mode and ailment allow kind 12, so the
  // refusal below comes from the missing target alone.
  party->SetTarget(0);
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 15, false, true));  // no target, nothing ready
}

TEST_F(ArteCheck, UseRulesOfSideGaugeOverLimitAndFreeArtes) {
  LoadArtes(EveryKind());
  struct Case {
    const char* what;
    int32_t kind;
    float points;
    int32_t level;
    bool kind14Runs, block, ignore;
    bool want;
  } cases[] = {
      {"side gauge, a level of points", 14, 100, 3, false, false, false, true},
      {"side gauge, short of a level", 14, 99, 3, false, false, false, false},
      {"side gauge, at the maximum level", 14, 400, 4, false, false, false, false},
      {"side gauge while one runs", 14, 100, 3, true, false, false, false},
      {"side gauge under the arte block", 14, 100, 3, false, true, false, false},
      {"over-limit arte at level 0", 6, 0, 0, false, false, false, false},
      {"over-limit arte raised", 11, 0, 1, false, false, false, true},
      {"free arte", 15, 0, 0, false, false, false, false},
      {"free arte, use counts ignored", 15, 0, 0, false, false, true, true},
  };
  // All four inputs are written for each case, so the rows do not depend on their order. The
  // points are those of the enemy side because the enemy is the user.
  for (const Case& c : cases) {
    state.SetEnemyOverLimitsPoint(c.points);
    enemy->GetStatus()->SetGaugeLevel(c.level);
    // The state holds the id of the unit whose kind-14 arte runs, with 0 for none. The id set here
    // is the party unit's, so a running arte on one side also stops the other side.
    state.SetKind14Unit(c.kind14Runs ? kParty : 0);
    state.SetArteBlock(c.block);
    EXPECT_EQ(BTL::CheckUseMagicArts(kEnemy, 100 + c.kind, c.ignore, true), c.want) << c.what;
  }
}

TEST_F(ArteCheck, UseNeedsAStandingUnitAndALiveOpponent) {
  // The cost of 5 matters below: 50 TP pays for it and 4 TP falls one short.
  LoadArtes({Row(20, 1, 5)});
  party->GetStatus()->LearnArts(20, false);
  // Learning in the status comes first, and this call then fills the unit's own usable list from
  // it. ClearArtsList empties only that list, so calling this again is enough to make the arte
  // usable later.
  party->LearnMagicArts();
  party->GetStatus()->SetBaseMaxTp(50);
  party->GetStatus()->Recompute(false, false);
  party->GetStatus()->SetTp(50);
  EXPECT_TRUE(BTL::CheckUseMagicArts(kParty, 20, false, false));
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 0, false, true));
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 21, false, true));  // no record
  EXPECT_FALSE(BTL::CheckUseMagicArts(9050, 20, false, true));    // no unit

  // Not in the usable list: only with force.
  party->ClearArtsList();
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 20, false, false));
  EXPECT_TRUE(BTL::CheckUseMagicArts(kParty, 20, false, true));
  party->LearnMagicArts();

  // Too little TP: refused unless forced or raised to level 3.
  party->GetStatus()->SetTp(4);
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 20, false, false));
  // Level 3 lifts the TP rule without force: the same 4 TP that was refused a line earlier now
  // passes.
  party->GetStatus()->SetGaugeLevel(3);
  EXPECT_TRUE(BTL::CheckUseMagicArts(kParty, 20, false, false));
  party->GetStatus()->SetGaugeLevel(0);
  party->GetStatus()->SetTp(50);

  // The last enemy down: refused until the result process is stopped.
  enemy->GetStatus()->SetHp(0);
  // Force is set here and the arte is still refused, so force does not stand in for a living
  // opponent.
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 20, false, true));
  state.SetResultProcessStop(true);
  EXPECT_TRUE(BTL::CheckUseMagicArts(kParty, 20, false, true));
  // A down user never.
  party->GetStatus()->SetHp(0);
  // The result process is still stopped, so the dead enemy no longer matters and the refusal comes
  // from the user's own HP of 0.
  EXPECT_FALSE(BTL::CheckUseMagicArts(kParty, 20, false, true));
}

TEST_F(ArteCheck, GroundAndAirUseAndTheHeightLimit) {
  // A use threshold is met when the count reaches it: with 3 needed, 3 uses pass and 2 do not. A
  // threshold of 0 is open from the start and -1 stays closed, unless use counts are ignored or,
  // on the ground, the unit flies. In the air a matching skill, a variant bit or levitation with a
  // spell can each open the arte without the count.
  struct Case {
    const char* what;
    bool air;
    int32_t groundUses, airUses, airSkill, variantBits, kind, uses;
    bool skill, levitating, flying, ignore;
    bool want;
  } cases[] = {
      {"ground, threshold reached", false, 3, -1, 0, 0, 1, 3, false, false, false, false, true},
      {"ground, below threshold", false, 3, -1, 0, 0, 1, 2, false, false, false, false, false},
      {"ground, never", false, -1, -1, 0, 0, 1, 99, false, false, false, false, false},
      {"ground, never, ignored", false, -1, -1, 0, 0, 1, 0, false, false, false, true, true},
      {"ground, never, flying unit", false, -1, -1, 0, 0, 1, 0, false, false, true, false, true},
      {"air, nothing allows", true, 0, -1, 0, 0, 1, 9, false, false, false, false, false},
      {"air, threshold reached", true, 0, 2, 0, 0, 1, 2, false, false, false, false, true},
      {"air, threshold not reached", true, 0, 2, 0, 0, 1, 1, false, false, false, false, false},
      {"air, air skill", true, 0, -1, 77, 0, 1, 0, true, false, false, false, true},
      {"air, levitating spell", true, 0, -1, 0, 0, 2, 0, false, true, false, false, true},
      {"air, levitating special", true, 0, -1, 0, 0, 4, 0, false, true, false, false, false},
      {"air, variant bit", true, 0, -1, 0, 4, 1, 0, false, false, false, false, true},
      {"air, other variant bit", true, 0, -1, 0, 2, 1, 0, false, false, false, false, false},
  };
  // A parameter record in which only byte 92, the flying mark, is ever set. It is declared outside
  // the loop so that the pointer given to the unit stays valid from case to case. The last case
  // does not fly and sets the pointer back to null before the buffer goes away.
  std::vector<uint8_t> bs(512, 0);
  for (const Case& c : cases) {
    tools::ArtsRow r = Row(30, c.kind, 0);
    r.groundUses = c.groundUses;
    r.airUses = c.airUses;
    r.airSkill = c.airSkill;
    r.variantBits = uint8_t(c.variantBits);
    // The row differs in each case, so the table is loaded again first and the arte is learned
    // after it.
    LoadArtes({r});
    CBtlUnitChara* u = party;
    ClearSkills(u->GetStatus());
    u->GetStatus()->LearnArts(30, false);
    u->LearnMagicArts();
    u->SetSupported(c.air ? 0 : 1);
    // The variant is used as a bit number: variant 2 tests the value 1 << 2 = 4. Variant bits of 4
    // therefore allow the arte, while 2 belongs to variant 1 and does not.
    u->SetVariant(2);
    u->SetParam145(c.levitating ? 1 : 0);
    u->GetStatus()->SetArtsUseCount(30, c.uses);
    if (c.skill) unit_test::GiveSkill(u->GetStatus(), 77);
    bs[92] = c.flying ? 1 : 0;
    u->SetParamRecord(c.flying ? bs.data() : nullptr);
    // Force is off so that the use rules count. The arte costs 0 TP, which keeps the TP rule from
    // deciding.
    EXPECT_EQ(BTL::CheckUseMagicArts(kParty, 30, c.ignore, false), c.want) << c.what;
  }

  tools::ArtsRow high = Row(31, 1);
  high.heightLimit = 50.0f;
  LoadArtes({high});
  party->GetStatus()->LearnArts(31, false);
  party->LearnMagicArts();
  // The limit itself is already too high: 49.9 passes and 50.0 is refused, even though the check
  // is forced.
  for (float y : {49.9f, 50.0f}) {
    party->SetPosition({0, y, 0});
    EXPECT_EQ(BTL::CheckUseMagicArts(kParty, 31, false, true), y < 50.0f) << y;
  }
}

TEST_F(ArteCheck, TpCostAfterSkills) {
  // Skill 202 is a percentage: 10 at 150 gives 15. A cost that skills bring to 0 or below is
  // raised to 1, but an arte whose record says 0 stays at 0. Skill 216 with the value 50 halves 20
  // to 10, and only while its flag is set.
  struct Case {
    const char* what;
    int32_t kind, maCost, skill;
    float a, c;
    bool flag216;
    int32_t want;
  } cases[] = {
      {"plain", 1, 10, 0, 0, 0, false, 10},
      {"202 raising", 1, 10, 202, 150, 0, false, 15},
      {"202 to exactly 0 pays 1", 1, 10, 202, 0, 0, false, 1},
      {"203 below 0 pays 1", 1, 10, 203, -50, 0, false, 1},
      {"free arte stays free", 1, 0, 202, 0, 0, false, 0},
      {"202 only for spell-like kinds", 4, 10, 202, 0, 0, false, 10},
      {"216 without its flag", 2, 20, 216, 0, 50, false, 20},
      {"216 with its flag", 2, 20, 216, 0, 50, true, 10},
  };
  for (const Case& c : cases) {
    LoadArtes({Row(40, c.kind, c.maCost)});
    // All three skill rows are loaded for each case, yet only the one given to the unit below has
    // an effect. The rest show that a row in the table changes nothing by itself.
    LoadSkills({Sk(202, c.a), Sk(203, c.a), Sk(216, 0, 0, c.c)});
    CBtlUnitChara* u = party;
    ClearSkills(u->GetStatus());
    if (c.skill) unit_test::GiveSkill(u->GetStatus(), c.skill);
    u->SetSkill216Flag(c.flag216 ? 1 : 0);
    EXPECT_EQ(BTL::GetArteTpCost(kParty, 40), c.want) << c.what;
    // Asking for the cost changes the unit. After one call the flag is gone, so a second call
    // would give the full 20 again; a caller that needs the value twice has to keep it.
    if (c.flag216) EXPECT_EQ(u->GetSkill216Flag(), 0) << c.what;  // spent by the cost
  }
  EXPECT_EQ(BTL::GetArteTpCost(kParty, 41), 0);  // no record
}

// Starts the arte in the chain as the arte start does: the history, the
// kind flag and, for base artes, the ground count.
void Start(CBtlUnitChara* u, int32_t id, int32_t kind) {
  u->StartMagicArts(id);
  // The flag bit has the same number as the kind, so the chain rules can tell which kinds have
  // already run, not just which arte came last.
  u->SetFlagBit(kind);
  if (kind == 0) u->AddChainCounter(0, 1);
}

TEST_F(ArteCheck, ChainRules) {
  LoadArtes({Row(1, 0), Row(2, 0), Row(3, 0), Row(4, 0), Row(11, 1), Row(12, 2), Row(13, 3), Row(14, 2), Row(50, 5),
             Row(51, 5), Row(52, 5), Row(60, 6)});
  // Base, 1, 2, 3 chain; then kind 2 does not follow kind 3.
  for (auto [id, kind] : {std::pair{1, 0}, {11, 1}, {12, 2}, {13, 3}}) {
    // The check comes before the start because each start changes the chain that the next check
    // sees.
    EXPECT_TRUE(BTL::CheckChainMagicArts(kParty, id)) << id;
    Start(party, id, kind);
  }
  // Arte 14 has not been used yet, so it is its kind, 2 after 3, that refuses it and not a repeat.
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 14));
  EXPECT_TRUE(BTL::CheckChainMagicArts(kParty, 60));  // an over-limit arte after a spell

  // Three base artes on the ground fill the default limit; a raised unit
  // chains freely.
  party->ResetChain();
  for (int32_t id : {1, 2, 3}) {
    ASSERT_TRUE(BTL::CheckChainMagicArts(kParty, id)) << id;
    Start(party, id, 0);
  }
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 4));
  // The count of three base artes stays as it is. Only the level changes, and setting it back to 0
  // brings the limit back.
  party->GetStatus()->SetGaugeLevel(1);
  EXPECT_TRUE(BTL::CheckChainMagicArts(kParty, 4));
  party->GetStatus()->SetGaugeLevel(0);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 60));  // not after a base arte

  // Kind 5 after kind 5: skill 119 (384 in the air), another arte, once.
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    bool air;
    int32_t next;
    bool want;
  } cases[] = {
      {"no skill", {}, false, 51, false},
      {"skill 119", {119}, false, 51, true},
      {"skill 119, same arte", {119}, false, 50, false},
      {"skill 384 on the ground", {384}, false, 51, false},
      {"skill 384 in the air", {384}, true, 51, true},
  };
  for (const Case& c : cases) {
    CBtlUnitChara* u = party;
    u->ResetChain();
    ClearSkills(u->GetStatus());
    for (int32_t s : c.skills) unit_test::GiveSkill(u->GetStatus(), s);
    u->SetSupported(c.air ? 0 : 1);
    // Arte 50 opens the chain without a check, so each case tests just the step to the next arte.
    Start(u, 50, 5);
    EXPECT_EQ(BTL::CheckChainMagicArts(kParty, c.next), c.want) << c.what;
    if (!c.want) continue;
    Start(u, c.next, 5);
    // Arte 52 is new to the chain, so the repeat rule cannot refuse it. After 50 and 51 the one
    // allowed pair of kind 5 is used up.
    EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 52)) << c.what << ": a second pair";
  }

  // The chain flags and lists that close the chain.
  party->ResetChain();
  party->SetSupported(1);
  // Enters the arte in the chain's list without starting it, which is enough for the repeat rule
  // to refuse it.
  party->AddChainArte(11);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 11));
  party->SetParam26(0);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 1));
  // Parameter 26 goes back to 1 so that flag bit 13, the mark of a mystic arte in the chain, is
  // the only thing left to refuse arte 1.
  party->SetParam26(1);
  party->SetFlagBit(13);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 1));
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 99));  // no record
}

TEST_F(ArteCheck, ChainFollowsByKind) {
  LoadArtes({Row(1, 0), Row(10, 1), Row(20, 2), Row(30, 3), Row(40, 4), Row(41, 4), Row(50, 5), Row(60, 6), Row(80, 8),
             Row(81, 8), Row(90, 9), Row(91, 9), Row(130, 13), Row(140, 14), Row(150, 15)});
  // Integer division gives the kind: 41 / 10 = 4 and 130 / 10 = 13. Ids below 10 are base artes,
  // so new rows in this test must keep to the same numbering.
  const auto kindOf = [](int32_t id) { return id < 10 ? 0 : id / 10; };  // artes 10k.. are of kind k
  // The last arte in the chain is not the only one that counts. Arte 50 may follow {40}, but not
  // {10, 40}, because a spell of kind 1 ran earlier. Skills are tied to ground, air or variant:
  // for 4 after 4, skill 382 is shown in the air and skill 423 works with variant 1 but not with
  // 2.
  struct Case {
    const char* what;
    std::vector<int32_t> chain;
    std::vector<int32_t> skills;
    bool air;
    int32_t variant, next;
    bool want;
  } cases[] = {
      {"4 after 4 without a skill", {40}, {}, false, 0, 41, false},
      {"4 after 4 with 117", {40}, {117}, false, 0, 41, true},
      {"4 after 4, the same arte", {40}, {117}, false, 0, 40, false},
      {"4 after 4 with 382 in the air", {40}, {382}, true, 0, 41, true},
      {"4 after 4 with 423, variant 1", {40}, {423}, false, 1, 41, true},
      {"4 after 4 with 423, variant 2", {40}, {423}, false, 2, 41, false},
      {"4 after 5 with 116", {50}, {116}, false, 0, 40, true},
      {"4 after 1 with 422, variant 3", {10}, {422}, false, 3, 40, true},
      {"4 after 1 with a spell of kind 2 before", {20, 10}, {372}, false, 0, 40, false},
      {"4 after 2", {20}, {117, 116, 122, 372}, false, 0, 40, false},
      {"5 after 2 with 373", {20}, {373}, false, 0, 50, true},
      {"5 after 4", {40}, {}, false, 0, 50, true},
      {"5 after a spell of kind 1", {10, 40}, {}, false, 0, 50, false},
      {"8 after 4 with 120", {40}, {120}, false, 0, 80, true},
      {"8 after 8 with 118", {80}, {118}, false, 0, 81, true},
      {"8 after 8, the same arte", {80}, {118}, false, 0, 80, false},
      {"8 after 1", {10}, {118, 120, 121}, false, 0, 80, false},
      {"9 after 8", {80}, {118}, false, 0, 90, false},
      {"9 after 9 with 383 in the air", {90}, {383}, true, 0, 91, true},
      {"9 after 2 with 373", {20}, {373}, false, 0, 90, true},
      {"9 after 1", {10}, {373, 118}, false, 0, 90, false},
      {"9 after a burst of kind 8", {80, 40}, {120}, false, 0, 90, false},
      {"6 after 5", {50}, {}, false, 0, 60, true},
      {"6 after 4", {40}, {}, false, 0, 60, false},
      {"6 first", {}, {}, false, 0, 60, false},
      {"13 after 2", {20}, {}, false, 0, 130, true},
      {"13 after a base arte", {1}, {}, false, 0, 130, false},
      {"13 first", {}, {}, false, 0, 130, false},
      {"14 and 15 anywhere", {1}, {}, false, 0, 140, true},
      {"15", {40}, {}, false, 0, 150, true},
  };
  for (const Case& c : cases) {
    party->ResetChain();
    ClearSkills(party->GetStatus());
    for (int32_t s : c.skills) unit_test::GiveSkill(party->GetStatus(), s);
    party->SetSupported(c.air ? 0 : 1);
    party->SetVariant(c.variant);
    // The chain is built without checks in between, so a case can set up a history directly,
    // whatever skills its steps would have needed.
    for (int32_t id : c.chain) Start(party, id, kindOf(id));
    EXPECT_EQ(BTL::CheckChainMagicArts(kParty, c.next), c.want) << c.what;
  }
  // An enemy's mystic arte needs no chain; a running kind-14 arte or the
  // arte block stop kind 14; the kind-4 limit.
  EXPECT_TRUE(BTL::CheckChainMagicArts(kEnemy, 130));
  party->ResetChain();
  // The running arte belongs to the enemy and still stops the party unit's kind 14.
  state.SetKind14Unit(kEnemy);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 140));
  state.SetKind14Unit(0);
  state.SetArteBlock(true);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 140));
  state.SetArteBlock(false);
  ClearSkills(party->GetStatus());
  unit_test::GiveSkill(party->GetStatus(), 117);
  party->SetSupported(1);
  Start(party, 40, 4);
  // Overwrites the count of kind-4 artes with 2. With skill 117, arte 41 may follow arte 40, as
  // the table above shows, so the refusal comes from this limit.
  party->SetChainCounter(3, 2);
  EXPECT_FALSE(BTL::CheckChainMagicArts(kParty, 41));
}

// A translation matrix for placing units.
Matrix4 At(float x) {
  Matrix4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  // The offset sits in the fourth row, the layout used for row vectors. In the fourth column it
  // would not move the unit.
  m.m[3][0] = x;
  return m;
}

TEST_F(ArteCheck, RangeBoundsByVariant) {
  const Matrix4 own = At(0.0f);
  Matrix4 other = At(0.0f);
  // Both units reach 0.5 to each side on the x axis. Centres 151 apart therefore leave a gap of
  // 150 between the edges, which is why the lambda below adds 1.
  for (CBtlUnitChara* u : {party, enemy}) u->SetBounds({-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f});
  party->SetModelInstance(&own);
  enemy->SetModelInstance(&other);
  auto place = [&](float gap) {
    other = At(gap + 1.0f);
    // The matrix is changed first and the targets are set after it, so anything worked out when a
    // target is set uses the enemy's new place.
    party->SetTarget(kEnemy);
    party->SetMoveTarget(kEnemy);
  };
  place(150.0f);
  // Confirms the distance before the table relies on it. If the placing were wrong, the test would
  // stop here and not fail in many rows.
  ASSERT_NEAR(party->GetParam86(), 150.0f, 0.01f);

  // The lower bound is 100 and the upper one depends on the variant: 200, 300, 400 or 500. A base
  // arte of variant 3 takes variant 1's 300, so a gap of 450 is refused until flag 600 gives it
  // 500. The light-sword entry adds 100 to 200, so 250 passes and 350 does not. Target type 5
  // skips the distance.
  struct Case {
    const char* what;
    int32_t kind, targetType, variant;
    bool flag600, flag550;
    float gap;
    bool want;
  } cases[] = {
      {"variant 0 inside", 1, 0, 0, false, false, 150, true},
      {"variant 0 beyond", 1, 0, 0, false, false, 250, false},
      {"variant 0 short of the lower bound", 1, 0, 0, false, false, 50, false},
      {"variant 1", 1, 0, 1, false, false, 250, true},
      {"variant 1 beyond", 1, 0, 1, false, false, 350, false},
      {"variant 2", 1, 0, 2, false, false, 350, true},
      {"variant 3, other kind", 1, 0, 3, false, false, 450, true},
      {"variant 3, base arte uses variant 1's bound", 0, 0, 3, false, false, 450, false},
      {"variant 3, base arte within variant 1's bound", 0, 0, 3, false, false, 250, true},
      {"variant 3, base arte with flag 600", 0, 0, 3, true, false, 450, true},
      {"light-sword range", 1, 0, 0, false, true, 250, true},
      {"light-sword range ends", 1, 0, 0, false, true, 350, false},
      {"move target", 1, 2, 0, false, false, 250, false},
      {"no target needed", 1, 5, 0, false, false, 5000, true},
  };
  for (const Case& c : cases) {
    tools::ArtsRow r = Row(70, c.kind);
    r.rangeA = 100;
    r.rangeB[0] = 200, r.rangeB[1] = 300, r.rangeB[2] = 400, r.rangeB[3] = 500;
    r.targetType = c.targetType;
    LoadArtes({r});
    party->SetVariant(c.variant);
    // Parameter 27 sets the flag with the given number and parameter 28 clears it. One of the two
    // is called in every case, so no flag stays on from the case before.
    c.flag600 ? party->SetParam27(600) : party->SetParam28(600);
    c.flag550 ? party->SetParam27(550) : party->SetParam28(550);
    party->ClearLightSwordRange();
    // The extra range is entered in each case but counts only with flag 550: variant 0 at a gap of
    // 250 is refused without the flag and passes with it.
    party->AddLightSwordRange(70, 100.0f);
    place(c.gap);
    EXPECT_EQ(BTL::CheckRangeMagicArts(kParty, 70), c.want) << c.what;
  }
  // Bounds in either order; a target that is gone is in range.
  tools::ArtsRow swapped = Row(71, 1);
  // The bounds are 200 and 100 here, and 150 must still lie between them, so the check may not
  // assume that rangeA is the smaller one.
  swapped.rangeA = 200, swapped.rangeB[0] = 100;
  LoadArtes({swapped});
  party->SetVariant(0);
  place(150.0f);
  EXPECT_TRUE(BTL::CheckRangeMagicArts(kParty, 71));
  party->SetTarget(0);
  EXPECT_TRUE(BTL::CheckRangeMagicArts(kParty, 71));
  EXPECT_FALSE(BTL::CheckRangeMagicArts(kParty, 72));  // no record
}

TEST_F(ArteCheck, MysticArteRowAtGaugeLevel4) {
  // Flags are numbered through the bytes, eight to each: byte 506, bit 3 is 506 * 8 + 3 = 4051.
  // Bit 3 has the mask value 8, hence the name.
  constexpr int32_t kByte506Bit8 = 506 * 8 + 3;
  LoadArtes({Row(1350, 13), Row(1400, 13)});
  // This record belongs to character 3 and not to the fixture, so its use count is saved here and
  // put back after the loop. EXPECT failures do not leave the test, so the restoring line is still
  // reached.
  CPCStatus* c3 = ::GetPCStatus(3);
  const int32_t savedUses = c3->GetArtsUseCount(122);
  unit_test::GiveSkill(party->GetStatus(), 348);
  party->SetParam146(1);
  // Arte 1350 has conditions of its own: level 4, 200 uses of arte 122 by character 3, and the
  // flag. The first row meets them and the later ones break one thing at a time. Arte 1400 has no
  // such row, so level 3 is enough even with no uses and the flag clear.
  struct Case {
    const char* what;
    int32_t arte, level, uses;
    bool flag, param146, mysticRuns;
    bool want;
  } cases[] = {
      {"met", 1350, 4, 200, true, true, false, true},
      {"level 3", 1350, 3, 200, true, true, false, false},
      {"199 uses", 1350, 4, 199, true, true, false, false},
      {"flag clear", 1350, 4, 200, false, true, false, false},
      {"party unit without parameter 146", 1350, 4, 200, true, false, false, false},
      {"another mystic arte runs", 1350, 4, 200, true, true, true, false},
      {"an arte outside the table at level 3", 1400, 3, 0, false, true, false, true},
      {"below level 3", 1400, 2, 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    party->GetStatus()->SetGaugeLevel(c.level);
    c3->SetArtsUseCount(122, c.uses);
    gFlags.clear();
    if (c.flag) gFlags.insert(kByte506Bit8);
    party->SetParam146(c.param146 ? 1 : 0);
    state.SetMysticCharaNo(c.mysticRuns ? kEnemy : 0);
    EXPECT_EQ(BTL::CheckMysticArteCondition(kParty, c.arte), c.want) << c.what;
  }
  c3->SetArtsUseCount(122, savedUses);
  // Every general condition is met again, so the passing check on 1400 shows that 1401 is refused
  // only for its missing record.
  party->GetStatus()->SetGaugeLevel(3);
  party->SetParam146(1);
  state.SetMysticCharaNo(0);
  EXPECT_TRUE(BTL::CheckMysticArteCondition(kParty, 1400));
  EXPECT_FALSE(BTL::CheckMysticArteCondition(kParty, 1401));  // no record
}

TEST_F(ArteCheck, BaseArteSlotSetsSwitchOnOddCountsAndParameter68) {
  // Character 1's input artes: slots 1-4 are artes 1-4, 5-7 are 5, 0, 6;
  // slots 8-11 are 7-10, 12-14 are 11, 0, 12; slot 15 is 13.
  std::vector<tools::ArtsRow> rows;
  for (int32_t id = 1; id <= 13; ++id) rows.push_back(Row(id, 0));
  // An arte of another kind. It fills no slot and must still pass, because the slots bind base
  // artes only.
  rows.push_back(Row(20, 1));
  LoadArtes(rows);
  // The second set of slots applies when the count plus parameter 68 is odd. On the ground a count
  // of 1 selects artes 7 to 10, but a count of 1 with the parameter makes 2 and leads back to
  // artes 1 to 4. In the air the sets hold 5 and 6, or 11 and 12. Under pad control, slot 15 with
  // arte 13 is used.
  struct Case {
    int32_t count;
    bool param68, air, pad;
    int32_t arte;
    bool want;
  } cases[] = {
      {0, false, false, false, 1, true}, {0, false, false, false, 4, true},  {0, false, false, false, 7, false},
      {1, false, false, false, 7, true}, {1, false, false, false, 1, false}, {1, true, false, false, 1, true},
      {0, true, false, false, 10, true}, {2, false, false, false, 4, true},  {0, false, true, false, 5, true},
      {0, false, true, false, 1, false}, {1, false, true, false, 11, true},  {1, false, true, false, 5, false},
      {0, false, false, true, 1, false}, {0, false, false, true, 13, true},  {0, false, false, false, 20, true},
  };
  for (const Case& c : cases) {
    // Counter 0 counts base artes on the ground and counter 1 those in the air. The one that does
    // not apply is set to 0, so a check that read the wrong counter would pick the wrong set in
    // the cases with an odd count.
    party->SetChainCounter(0, c.air ? 0 : c.count);
    party->SetChainCounter(1, c.air ? c.count : 0);
    party->SetParam68(c.param68 ? 1 : 0);
    party->SetSupported(c.air ? 0 : 1);
    party->SetPadControlled(c.pad ? 1 : 0);
    EXPECT_EQ(BTL::CheckBaseArteSlot(kParty, c.arte), c.want)
        << "count " << c.count << " 68 " << c.param68 << " air " << c.air << " pad " << c.pad << " arte " << c.arte;
  }
  // An enemy passes; a mirror character is held to the slots.
  EXPECT_TRUE(BTL::CheckBaseArteSlot(kEnemy, 7));
  // The mirror stands on the enemy side like unit 300, so it is the character, 527, and not the
  // side that binds it to the slots. With no artes counted the first set applies, and arte 7 is in
  // the second.
  CBtlUnitChara* mirror = units.Add(9002, 2, 527);
  mirror->SetSupported(1);
  EXPECT_FALSE(BTL::CheckBaseArteSlot(9002, 7));
  for (int32_t unit : {kParty, kEnemy}) EXPECT_FALSE(BTL::CheckBaseArteSlot(unit, 99)) << unit;  // no record
}

}  // namespace
