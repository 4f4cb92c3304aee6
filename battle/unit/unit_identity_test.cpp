// Who a unit is and whom it fights: the confusion swap of sides, the enemy
// status intake by difficulty rank, the BS record's intake, variants, the
// voice set name and the link to another unit's character object.
#include <gtest/gtest.h>

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "tools/unit_table_writer.h"

namespace {

using BTL::CBtlUnitChara;

// Feeds units hand-written table rows and checks what they read back. Rows go through the table
// writers and loaders to a looked-up record, which a unit then takes in, so offsets are tested
// together with the rules. Several inputs are process-wide: the battle rank, the story hook and
// the unit registry. RankGuard puts the rank back when its scope ends, including on an early
// return from an assertion, while the hook and the registry are reset by hand.
struct RankGuard {
  int32_t saved;
  explicit RankGuard(int32_t rank) : saved(CConfigData::Get()->c.battleRank) {
    CConfigData::Get()->c.battleRank = rank;
  }
  ~RankGuard() { CConfigData::Get()->c.battleRank = saved; }
};

TEST(UnitIdentity, ConfusionSwapsSidesOnlyWhereTheRuleHolds) {
  unit_test::Units units;
  CGameData& game = GetGameData();
  // Character 1 takes party slot 0, so that SetControlMode(0, ...) below governs the unit made for
  // that character.
  game.PartyIn(1);
  game.SetPartyOrder(0, 1);
  struct Case {
    int32_t side, chara, mode;
    bool confused, honour;
    int32_t ally, opponent;
  } cases[] = {
      {2, 600, -1, true, true, 1, 2},                                // enemy (control mode 3), confused
      {2, 600, -1, true, false, 2, 1},                               // not honoured
      {2, 600, -1, false, true, 2, 1}, {1, 1, 0, true, true, 1, 2},  // manual: never swapped
      {1, 1, 1, true, true, 1, 2},                                   // semi-automatic: never swapped
      {1, 1, 2, true, true, 2, 1},                                   // automatic: swapped
      {3, 600, -1, false, true, 3, 0}, {3, 600, -1, true, true, 3, 3}, {0, 600, -1, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    CBtlUnitChara* u = units.Add(9000, c.side, c.chara);
    // A mode of -1 marks a case that leaves the control mode alone.
    if (c.mode >= 0) game.SetControlMode(0, c.mode);
    // The same bit the confusion rule tests.
    if (c.confused) u->GetStatus()->AddGuardBits(0x8000);
    EXPECT_EQ(u->GetAllySide(c.honour), c.ally) << c.side << " " << c.mode << " " << c.confused;
    EXPECT_EQ(u->GetOpponentSide(c.honour), c.opponent) << c.side << " " << c.mode << " " << c.confused;
    // The cases reuse id 9000, so the registry is emptied before the next one is added.
    BTL::ClearUnitRegistry();
  }
}

TEST(UnitIdentity, LifeStateReadsHpThenAilmentBitEight) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 2, 600, 50);
  EXPECT_EQ(u->GetLifeState(), 0);
  u->GetStatus()->AddAilment(8);
  // With HP still above 0 the ailment alone decides.
  EXPECT_EQ(u->GetLifeState(), 2);
  u->GetStatus()->SetHp(0);
  // The ailment is still set, which shows that HP takes precedence.
  EXPECT_EQ(u->GetLifeState(), 1);
}

TEST(UnitIdentity, EnemyIntakeScalesByRankAndMarksBosses) {
  unit_test::Units units;
  tools::UnitEnemyRow boss;
  boss.id = 600;
  boss.level = 35;
  boss.maxHp = 1000;
  boss.maxTp = 200;
  boss.params = {100, 200, 300, 400, 500, 600};
  boss.elements = {-50, 0, 10, 20, 30, 40, 200};
  boss.gauges = {40.0f, 0.0f, 0.0f};
  // Zero is the value that marks a boss, so record 600 gets the accessory and its copy 601, with a
  // 7 here, does not.
  boss.bossWord = 0;
  tools::UnitEnemyRow plain = boss;
  plain.id = 601;
  plain.bossWord = 7;
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(tools::WriteUnitEnemySet({boss, plain})));
  struct Case {
    int32_t rank;
    int32_t hp;
  } cases[] = {{0, 700}, {3, 5000}};
  // The base maximum of 1000 comes out as 700 at rank 0 and 5000 at rank 3. Level and element
  // values are expected unchanged at both ranks.
  for (const Case& c : cases) {
    RankGuard rank(c.rank);
    // The rank is part of the id, which keeps the two units apart in a registry that is not
    // cleared between cases.
    CBtlUnitChara* u = units.Add(9000 + c.rank, 2, 600);
    u->SetEnemyRecord(BTL::CKz5BtlFileEMST::GetRecordById(600));
    CPCStatus* s = u->GetStatus();
    EXPECT_EQ(s->GetBaseMaxHp(), c.hp) << c.rank;
    // Holds because the recovery runs after the recompute; filled earlier, HP would stand at an
    // outdated maximum.
    EXPECT_EQ(s->GetHp(), s->GetMaxHp()) << c.rank;
    EXPECT_EQ(s->GetLevel(), 35) << c.rank;
    EXPECT_EQ(s->GetElementValue(0), -50) << c.rank;
    EXPECT_EQ(s->GetElementValue(6), 200) << c.rank;
    EXPECT_EQ(s->GetEquip4(), 470) << c.rank;
    EXPECT_EQ(s->GetSubGauge(0), s->GetSubGaugeMax(0)) << c.rank;
    EXPECT_EQ(s->GetModelName(), "EM");
  }
  RankGuard rank(1);
  CBtlUnitChara* u = units.Add(9010, 2, 601);
  // A value put in beforehand proves that the intake leaves slot 4 alone for an ordinary enemy,
  // rather than clearing it.
  u->GetStatus()->SetEquip4(12);
  u->SetEnemyRecord(BTL::CKz5BtlFileEMST::GetRecordById(601));
  EXPECT_EQ(u->GetStatus()->GetEquip4(), 12);
}

TEST(UnitIdentity, ParamRecordIntake) {
  unit_test::Units units;
  tools::UnitParamRow row;
  row.recoveryMax = 10.0f;
  row.recoveryRate = -2.0f;
  row.gravity = -0.5f;
  row.friction0 = 0.25f;
  row.frictions = {0.5f, 0.75f, 1.0f};
  // Differs from the frictions at each index, so reading the wrong table cannot pass by chance.
  row.speeds = {7.0f, 8.0f, 9.0f};
  // The 0 ends the list, which leaves 99 out of the intake.
  row.skills = {41, 73, 0, 99};
  ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("UNIT", tools::WriteUnitParamSet(row)));
  const uint8_t* bs = BTL::LookupParamRecord("UNIT");
  ASSERT_NE(bs, nullptr);
  // Level 40 on side 1 gives 10 + 40 / 5 = 18, level 39 is one short of the bonus, and side 2 gets
  // none even at 200.
  struct Case {
    int32_t side, level;
    float maximum;
  } cases[] = {{1, 40, 18.0f}, {1, 39, 10.0f}, {2, 40, 10.0f}, {2, 200, 10.0f}};
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitChara* u = units.Add(id++, c.side, 600);
    // The level goes in first because the intake reads it for the bonus.
    u->GetStatus()->SetLevel(c.level);
    u->SetParamRecord(bs);
    EXPECT_FLOAT_EQ(u->GetParam161(), c.maximum) << c.side << " " << c.level;
    EXPECT_EQ(u->GetParam162(), 0.0f);
    EXPECT_EQ(u->GetParam41(), -0.5f);
    EXPECT_EQ(u->GetParam42(), 0.25f);
  }
  CBtlUnitChara* u = units.Add(id++, 2, 600);
  u->SetParamRecord(bs);
  u->SetVariant(2);
  EXPECT_EQ(u->GetParam42(), 0.75f);  // the friction, not the running speed
  u->SetVariant(5);
  // Variant 5 has no friction of its own, so the 0.75 of variant 2 stays while the variant itself
  // is stored.
  EXPECT_EQ(u->GetParam42(), 0.75f);
  EXPECT_EQ(u->GetVariant(), 5);
  u->SetTacticsRow(6);
  // Row 6 shows through for variants 0 and 4; variants 1 to 3 replace it.
  for (auto [variant, row103] : std::vector<std::pair<int32_t, int32_t>>{{0, 6}, {1, 0}, {2, 2}, {3, 0}, {4, 6}}) {
    u->SetVariant(variant);
    EXPECT_EQ(u->GetParam103(), row103) << variant;
  }
  // Null leaves everything as it was.
  u->SetParamRecord(nullptr);
  EXPECT_EQ(u->GetParam41(), -0.5f);
}

// The hook lambda captures nothing and reads this instead, so a case can move the story on without
// installing hooks again.
int32_t gProgress = 0;

TEST(UnitIdentity, VoiceSetNames) {
  unit_test::Units units;
  game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
  // A copy of the hooks as they were, put back at the end so that later tests do not see this
  // story value.
  game::state::GameDataHooks saved = hooks;
  hooks.storyValue = [] { return gProgress; };
  game::state::SetGameDataHooks(hooks);
  tools::UnitParamRow row;
  row.voiceNames = {"V_A", "", "V_C", "V_D"};
  row.voiceLow = {0, 1000, 2000, 3000};
  // The last bound is the largest 32-bit value, which leaves the fourth range open upwards.
  row.voiceHigh = {999, 1999, 2999, 0xFFFFFFFF};
  ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("VOICE", tools::WriteUnitParamSet(row)));
  const uint8_t* bs = BTL::LookupParamRecord("VOICE");
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  u->SetParamRecord(bs);
  // Progress 2490059 lies one below the special stretch and so lands in the open fourth range,
  // while 2490500 is inside it and bypasses the record. Progress 1500 finds the range whose name
  // is empty and gets null.
  struct Case {
    int32_t progress;
    const char* name;
  } cases[] = {{500, "V_A"}, {1500, nullptr}, {2490500, "VB21"}, {2490059, "V_D"}, {2500, "V_C"}};
  for (const Case& c : cases) {
    gProgress = c.progress;
    const char* name = u->GetVoiceSetName();
    if (c.name)
      EXPECT_STREQ(name, c.name) << c.progress;
    else
      EXPECT_EQ(name, nullptr) << c.progress;
  }
  // A model match wins over the ranges.
  row.matchModel = "MATCHED";
  row.matchVoice = "V_M";
  ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("MATCH", tools::WriteUnitParamSet(row)));
  // Character 600 is no double, so the match is made against this unit's own model name, set just
  // below.
  CBtlUnitChara* e = units.Add(9001, 2, 600);
  e->SetParamRecord(BTL::LookupParamRecord("MATCH"));
  e->GetStatus()->SetModelName("MATCHED");
  gProgress = 500;
  EXPECT_STREQ(e->GetVoiceSetName(), "V_M");
  e->GetStatus()->SetModelName("OTHER");
  // Without a match the same record falls back to its ranges, and 500 lies in the first.
  EXPECT_STREQ(e->GetVoiceSetName(), "V_A");
  game::state::SetGameDataHooks(saved);
}

TEST(UnitIdentity, OrdersAimColourAndLinks) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  CBtlUnitChara* v = units.Add(9001, 2);
  u->SetParam130(9001);
  // No unit 9050 is registered, so the getter answers 0 although the id was stored.
  u->SetParam128(9050);
  u->SetParam134(9001);
  EXPECT_EQ(u->GetParam130(), 9001);
  EXPECT_EQ(u->GetParam128(), 0);
  EXPECT_EQ(u->GetParam134(), 9001);
  BTL::UnitCharaHooks hooks;
  hooks.checkBoostMagicArts = [](int32_t, int32_t arte) { return arte == 5 ? 500 : 0; };
  BTL::SetUnitCharaHooks(hooks);
  u->SetParam127(5);
  EXPECT_EQ(u->GetParam127(), 500);
  u->SetParam127(6);
  EXPECT_EQ(u->GetParam127(), 6);
  // A zero vector must give the fallback aim, +z.
  u->SetDirection({0, 0, 0});
  EXPECT_EQ(u->GetAim().z, 1.0f);
  u->SetDirection({2, 0, 0});
  EXPECT_EQ(u->GetAim().x, 2.0f);
  u->SetDirection({0, 0, 1});
  // A quarter turn takes +z to +x; the tolerance absorbs the rounding of the angle and the cosine.
  u->SetParam104(1.5707964f);
  EXPECT_NEAR(u->GetAim().x, 1.0f, 1e-6f);
  EXPECT_NEAR(u->GetAim().z, 0.0f, 1e-6f);
  const float half[4] = {0.5f, 1.0f, 0.25f, 1.0f};
  // Just one layer is changed, and the product equals its values, so the other layer stands at
  // 1.0.
  u->SetParam93(1, half);
  u->UpdateMainColour();
  EXPECT_EQ(u->GetMainColour()[0], 0.5f);
  EXPECT_EQ(u->GetMainColour()[2], 0.25f);
  // The link is stored whether or not the units' character objects exist
  // (the moves themselves are the character objects' own tests).
  u->SetParam184(9001);
  EXPECT_EQ(u->GetParam184(), 9001);
  // An id with no unit behind it is still stored.
  u->SetParam184(9077);
  EXPECT_EQ(u->GetParam184(), 9077);
  u->SetParam184(0);
  EXPECT_EQ(u->GetParam184(), 0);
  // The registry follows SetSide.
  v->SetSide(3);
  // The unit has to leave the list of its old side as well as join the new one.
  EXPECT_EQ(BTL::GetSideUnitCount(2), 0);
  EXPECT_EQ(BTL::GetSideUnit(3, 0), v);
  EXPECT_EQ(BTL::GetUnitCharaById(0), nullptr);
}

}  // namespace
