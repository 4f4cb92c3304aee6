// The root's lookups over the party and the arte table: the priority player
// behind 0x7FFFFFFF, boost artes by their five conditions, and the artes a
// unit may learn in battle.
#include <gtest/gtest.h>

#include "battle/core/battle_system.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

// Puts characters 1 and 2 into the first two party places, so SetControlMode(0, ...) acts on
// character 1 and SetControlMode(1, ...) on character 2.
struct PartyGuard {
  PartyGuard() {
    CGameData& g = GetGameData();
    g.PartyIn(1);
    g.PartyIn(2);
    g.SetPartyOrder(0, 1);
    g.SetPartyOrder(1, 2);
  }
  // The game data outlives the test, so both control modes go back to 0 here even when an
  // assertion leaves the test early.
  ~PartyGuard() {
    CGameData& g = GetGameData();
    g.SetControlMode(0, 0);
    g.SetControlMode(1, 0);
  }
};

TEST(UnitRootLookups, PriorityPlayerSkipsAutomaticMembers) {
  unit_test::Units units;
  PartyGuard party;
  CGameData& g = GetGameData();
  // The enemy and the second member are added before the leader on purpose: a lookup that went by
  // creation order would give 9001 where the party order gives 9000.
  units.Add(9005, 2, 600);
  units.Add(9001, 1, 2);
  units.Add(9000, 1, 1);
  BTL::UnitCharaHooks h;
  // GetUnitCharaById resolves kFocusUnitId through this hook, so the same cases also check
  // GetFocusUnitId's fallback to the priority player.
  h.focusUnitId = BTL::GetFocusUnitId;
  BTL::SetUnitCharaHooks(h);
  struct Case {
    // Mode 2 is the one that is skipped. {2, 1} picks 9001 because mode 1 still counts as a
    // player; {2, 2} leaves nobody, so the first member's unit 9000 is the answer.
    int32_t mode0, mode1, want;
  } cases[] = {{0, 0, 9000}, {2, 0, 9001}, {2, 1, 9001}, {2, 2, 9000}, {1, 2, 9000}};
  for (const Case& c : cases) {
    g.SetControlMode(0, c.mode0);
    g.SetControlMode(1, c.mode1);
    EXPECT_EQ(BTL::GetPriorityPlayerNo(), c.want) << c.mode0 << "," << c.mode1;
    // Outside scripts the focus id names the priority player's unit.
    ASSERT_NE(BTL::GetUnitCharaById(BTL::kFocusUnitId), nullptr);
    EXPECT_EQ(BTL::GetUnitCharaById(BTL::kFocusUnitId)->GetUnitId(), c.want);
  }
  EXPECT_EQ(BTL::GetPartyLeaderUnitId(), 9000);
}

// The status records read the arte table through their hooks.
struct ArtsHooks {
  // The member initializer runs before the constructor's body, so this holds the hooks as they
  // were before the arte lookup is replaced.
  game::state::StatusHooks saved = game::state::GetStatusHooks();
  ArtsHooks() {
    game::state::StatusHooks h = saved;
    h.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(h);
  }
  ~ArtsHooks() { game::state::SetStatusHooks(saved); }
};

// Builds an arte row that character 1 can learn. Types and values are paired by position, and
// slots not given keep the row's defaults.
tools::ArtsRow Arte(int32_t id, int32_t kind, std::initializer_list<int32_t> types = {},
                    std::initializer_list<int32_t> values = {}) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = {1};
  int i = 0;
  for (int32_t t : types) r.boostType[i++] = t;
  i = 0;
  for (int32_t v : values) r.boostValue[i++] = v;
  return r;
}

// Each case differs from a working boost in one point, so a wrong result names the condition at
// fault. The key and the boost arte are the table's only rows.
TEST(UnitRootLookups, BoostArteNeedsItsKeyAndEveryCondition) {
  constexpr int32_t kKey = 50, kBoost = 60, kSkill = 5;
  ArtsHooks arts;
  struct Case {
    const char* what;
    std::initializer_list<int32_t> types, values;
    int32_t boostKind, level, gauge;
    bool skill;
    int32_t want;
  } cases[] = {
      {"tied, nothing else", {1}, {kKey}, 8, 1, 0, false, kBoost},
      {"kind 11", {1}, {kKey}, 11, 1, 0, false, kBoost},
      {"kind 7 is no boost", {1}, {kKey}, 7, 1, 0, false, 0},
      {"not tied to any key", {0}, {0}, 8, 1, 0, false, 0},
      {"tied to another key", {1}, {kKey + 1}, 8, 1, 0, false, 0},
      {"level below", {1, 2}, {kKey, 10}, 8, 9, 0, false, 0},
      {"level reached", {2, 1}, {10, kKey}, 8, 10, 0, false, kBoost},
      {"skill off", {1, 3}, {kKey, kSkill}, 8, 1, 0, false, 0},
      {"skill on", {1, 3}, {kKey, kSkill}, 8, 1, 0, true, kBoost},
      {"gauge other", {1, 4}, {kKey, 3}, 8, 1, 2, false, 0},
      {"gauge equal", {1, 4}, {kKey, 3}, 8, 1, 3, false, kBoost},
      {"unknown type", {1, 5}, {kKey, 0}, 8, 1, 0, false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(
        tools::WriteArtsSet({Arte(kKey, 2), Arte(kBoost, c.boostKind, c.types, c.values)})));
    // Made anew for each case, so that an arte learned or a skill given in one case is not carried
    // into the next.
    unit_test::Units units;
    CBtlUnitChara* u = units.Add(9000, 1, 1);
    CPCStatus* s = u->GetStatus();
    s->LearnArts(kKey, false);
    s->SetLevel(c.level);
    s->SetGaugeLevel(c.gauge);
    if (c.skill) unit_test::GiveSkill(s, kSkill);
    // Called after the table is loaded and the status is set up; CheckBoostMagicArts then walks
    // the unit's arte list, in which the boost arte must appear.
    u->LearnMagicArts();
    EXPECT_EQ(BTL::CheckBoostMagicArts(9000, kKey), c.want) << c.what;
    // Key 0 stands for no arte and gives 0 even where the same unit would get a boost for kKey.
    EXPECT_EQ(BTL::CheckBoostMagicArts(9000, 0), 0) << c.what;
    if (c.want) {
      s->LearnArts(kBoost, false);  // learned already: no boost
      EXPECT_EQ(BTL::CheckBoostMagicArts(9000, kKey), 0) << c.what;
    }
  }
  // The key arte not learned.
  ASSERT_TRUE(
      unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({Arte(kKey, 2), Arte(kBoost, 8, {1}, {kKey})})));
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  u->LearnMagicArts();
  // The record's one condition would hold, but the unit has not learned the key arte, and that is
  // tested before the list is searched.
  EXPECT_EQ(BTL::CheckBoostMagicArts(9000, kKey), 0);
}

// Arte 70 is of an ordinary kind and 71 of kind 6, so a win can only give 70 and the hit rate is
// that of a single draw.
TEST(UnitRootLookups, LearnableArteWinsOneDrawInFour) {
  ArtsHooks arts;
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({Arte(70, 2), Arte(71, 6)})));
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  u->SetSupported(1);  // on the ground
  ASSERT_TRUE(BTL::CanLearnArteInBattle(9000, 70));
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    const int32_t a = BTL::PickLearnableArte(9000);
    EXPECT_TRUE(a == 0 || a == 70) << a;  // kind 6 is never picked
    hits += a == 70;
  }
  // 4000 draws at one in four give about 1000 hits with a standard deviation near 27, so bounds
  // 200 away on either side don't fail by chance.
  EXPECT_GT(hits, 800);
  EXPECT_LT(hits, 1200);
  // With this mode bit set PickLearnableArte returns before it looks at any record, so not one of
  // 100 calls may win. The word is cleared afterwards because it is shared battle state.
  BTL::SetParamWord(BTL::bp::kMode, 0x40000);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(BTL::PickLearnableArte(9000), 0);
  BTL::SetParamWord(BTL::bp::kMode, 0);
  struct Case {
    const char* what;
    // Breaks one requirement of CanLearnArteInBattle on a unit that would otherwise pass.
    void (*spoil)(CBtlUnitChara*);
  } cases[] = {
      {"enemy side", [](CBtlUnitChara* v) { v->StoreSide(2); }},
      {"freeze bit 2", [](CBtlUnitChara* v) { v->SetParam50(2); }},
      {"in the air", [](CBtlUnitChara* v) { v->SetSupported(0); }},
      {"learned", [](CBtlUnitChara* v) { v->GetStatus()->LearnArts(70, false); }},
  };
  for (const Case& c : cases) {
    CBtlUnitChara* v = units.Add(9010, 1, 1);
    v->SetSupported(1);
    c.spoil(v);
    EXPECT_FALSE(BTL::CanLearnArteInBattle(9010, 70)) << c.what;
    // Unit 9010 is added again in the next case, so its id has to be free by then.
    BTL::UnregisterUnitChara(v);
  }
  EXPECT_FALSE(BTL::CanLearnArteInBattle(9099, 70));
  (void)u;
}

}  // namespace
