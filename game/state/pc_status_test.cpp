// Member records: initialisation, block layout, HP/TP operations, the
// parameter computation, levels, skills, arts and titles, and the ranges of
// the bonus, element, counter and gauge accessors.
#include "game/state/pc_status.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "game/state/status_test_tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/save_image_writer.h"

using namespace game::state;
using game::state::test_tables::T;

namespace {

void InstallSkills(const std::vector<tools::SkillRow>& rows) { T().skills.Assign(tools::WriteSkillSet(rows), 2); }

class PcStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    test_tables::ResetGame();
    s = GetPCStatus(1);
  }
  CPCStatus* s = nullptr;
};

TEST_F(PcStatus, InitGivesLevelOneFullValuesAndTheFirstTitle) {
  for (int32_t k = 1; k <= 9; ++k) {
    CPCStatus* m = GetPCStatus(k);
    EXPECT_EQ(m->GetLevel(), 1);
    EXPECT_EQ(m->GetMaxHp(), 100);
    EXPECT_EQ(m->GetHp(), m->GetMaxHp());
    EXPECT_EQ(m->GetTp(), m->GetMaxTp());
    EXPECT_EQ(m->GetTitle(), 1 + 50 * (k - 1));
    EXPECT_TRUE(m->IsTitleLearned(1 + 50 * (k - 1)));
    EXPECT_LT(m->GetBaseParam(7), 100);
  }
  EXPECT_EQ(GetPCStatus(7)->GetModelName(), "NIB_C000");
  CPCStatus unit;
  unit.Init(600);
  EXPECT_EQ(unit.GetBattleName(), "MY_SAMPLE");
}

TEST_F(PcStatus, BlockLayoutAndLoad) {
  s->SetEquip(0, 1234);
  std::vector<uint8_t> block(kPcStatusSize);
  ASSERT_TRUE(MemberStatusSaveCallback(2, nullptr, block.data(), kPcStatusSize, 1));
  EXPECT_EQ(base::LoadU32LE(&block[72]), 1u);
  EXPECT_EQ(base::LoadU32LE(&block[9432]), 1234u);
  EXPECT_EQ(int32_t(base::LoadU32LE(&block[16396])), -1);
  EXPECT_EQ(base::LoadU32LE(&block[0]), 100u);
  // A loaded block keeps its saved derived values; a short block loads
  // only what it holds; a long one at most 16400 bytes.
  tools::Bytes stored = tools::WritePcStatusBlock({{68, 1}, {72, 7}, {84, 4321}, {92, 1}}, 100);
  ASSERT_TRUE(MemberStatusSaveCallback(1, nullptr, stored.data(), uint32_t(stored.size()), 1));
  EXPECT_EQ(s->GetLevel(), 7);
  EXPECT_EQ(s->GetMaxHp(), 4321);
  EXPECT_EQ(s->GetCarryValue1(), 0);
  std::vector<uint8_t> big(kPcStatusSize + 64, 0xFF);
  ASSERT_TRUE(MemberStatusSaveCallback(1, nullptr, big.data(), uint32_t(big.size()), 1));
  EXPECT_EQ(s->GetCharaId(), -1);
  EXPECT_FALSE(MemberStatusSaveCallback(1, nullptr, nullptr, 0, 10));
}

TEST_F(PcStatus, HpAndTpOperations) {
  s->SetHp(5);
  EXPECT_EQ(s->SetHpRate(10, false), 1);
  s->SetHp(5);
  EXPECT_EQ(s->SetHpRate(10, true), 0);
  s->SetHp(50);
  EXPECT_EQ(s->HpPercentAdd(1, false), 51);
  s->SetHp(50);
  EXPECT_EQ(s->AddHp(100000), 9999);
  EXPECT_EQ(s->GetHp(), 100);
  EXPECT_EQ(s->AddTp(-5000), -999);
  EXPECT_EQ(s->GetTp(), 0);
  EXPECT_EQ(s->GetTpRate(), 0);
}

TEST_F(PcStatus, ElementResistRanks) {
  const struct { int32_t v, rank; } cases[] = {{-1, 0}, {0, 1}, {40, 2}, {41, 3}, {60, 3}, {99, 4}, {100, 5}, {101, 6}};
  for (const auto& c : cases) EXPECT_EQ(CPCStatus::ResistRank(c.v), c.rank) << c.v;
}

TEST_F(PcStatus, FullNameJoinsWithTheUtf8MiddleDot) {
  std::strcpy(s->b.name, "Kai");
  // Python: b"\x81\x45".decode("shift_jis").encode("utf-8") == b"\xe3\x83\xbb"
  EXPECT_EQ(s->GetFullName(), "Kai\xE3\x83\xBB");
}

TEST_F(PcStatus, RecomputeFollowsTheMaximum) {
  const struct {
    int32_t hp, newMax, expected;
  } cases[] = {{40, 150, 60}, {40, 70, 28}, {33, 70, 24}, {100, 70, 70}, {100, 130, 130}, {0, 150, 0}};
  for (const auto& c : cases) {
    s->SetBaseMaxHp(100);
    s->Recompute(true, true);
    s->SetHp(c.hp);
    s->SetBaseMaxHp(c.newMax);
    s->Recompute(true, true);
    EXPECT_EQ(s->GetHp(), c.expected) << c.hp << " -> " << c.newMax;
  }
}

TEST_F(PcStatus, SkillsInEffectAndAdjustments) {
  InstallSkills({{435, 1, 1, 10, 0, 0, 0, 0}, {1, 1, 1, 10, 0, 0, 20, 0}, {157, 0x7F, 1, 10, 0, 0, 110, 0}});
  s->LearnSkill(1, false, false);
  ASSERT_TRUE(s->SetSkill(1, true, false, false));
  EXPECT_EQ(s->GetParam(1), 12);  // 10 + 10 x 20 %
  s->SetTitle(29);
  s->AddAilment(0x40);
  EXPECT_TRUE(s->IsSkillActive(435));
  EXPECT_FALSE(s->IsSkillActive(1));
  s->Recompute(true, true);
  EXPECT_EQ(s->GetParam(1), 10);
  // Ailment 0x10 halves the maximum after everything else.
  s->SetAilmentBits(0x10);
  s->Recompute(true, true);
  EXPECT_EQ(s->GetMaxHp(), 50);
  // Character 7 in the front with skill 157 at 110: +10 % on base values.
  GetGameData().PartyIn(7);
  CPCStatus* seven = GetPCStatus(7);
  seven->b.skillSet[157 / 32] |= 1u << (157 % 32);
  seven->Recompute(true, true);
  EXPECT_EQ(seven->GetMaxHp(), 110);
  EXPECT_EQ(seven->GetParam(1), 11);
}

TEST_F(PcStatus, MealKindFiveAddsToParameterSix) {
  tools::Fields recipe;
  recipe[0] = 3;
  SetCookData(CCookData::Parse(tools::WriteCookData({{}, recipe})).value());
  CGameData& g = GetGameData();
  g.SetCookFlag(1);
  g.SetMealEffect(5, 30, 600);
  g.PushCookHistory(2, 3, 1, 0);
  s->SetGuardBits(0x10);
  s->Recompute(true, true);
  EXPECT_EQ(s->GetParam(6), 60 + 30);
  EXPECT_EQ(s->GetGuardBits(), 0x10u);
  g.SetMealEffect(1, 50, 600);
  s->Recompute(true, true);
  EXPECT_EQ(s->GetParam(1), 10 + 5);
  EXPECT_EQ(s->GetGuardBits(), 0x800000u);
}

TEST_F(PcStatus, Levels) {
  s->SetLevel(0);
  EXPECT_EQ(s->GetLevel(), 1);
  EXPECT_EQ(s->GetExp(), 0);
  EXPECT_EQ(s->GetMaxSkillPoints(), 5);
  // Growth draws in table order, gain = int((r + base) x multiplier).
  static std::vector<float> ranges;
  ranges.clear();
  StatusHooks h = GetStatusHooks();
  h.randomFloat = [](float range) {
    ranges.push_back(range);
    return 0.5f;
  };
  SetStatusHooks(h);
  s->SetSkillPoints(3);
  s->SetLevel(2);
  ASSERT_EQ(ranges.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(ranges[i], float(10 * (i + 1)));
  EXPECT_EQ(s->GetBaseMaxHp(), 100 + 3);  // int((0.5 + 1) x 2)
  EXPECT_EQ(s->GetBaseParam(1), 10 + 7);  // base 3
  EXPECT_EQ(s->GetBaseParam(3), 30 + 9);  // base 4
  EXPECT_EQ(s->GetMaxSkillPoints(), 10);
  EXPECT_EQ(s->GetSkillPoints(), 8);  // rose with the maximum
  EXPECT_EQ(s->GetExp(), 100);
  EXPECT_EQ(s->GetLevelProgress(), 0.0f);
  EXPECT_TRUE(s->AddExp(100));
  EXPECT_EQ(s->GetLevelForExp(), 3);
  s->SetLevel(250);
  EXPECT_EQ(s->GetLevel(), 200);
  EXPECT_FALSE(s->AddExp(1000000));
  EXPECT_EQ(s->GetExpToNext(), 0);
}

TEST_F(PcStatus, LevelTableFromThePackLayout) {
  // The level-1 row of character 1 at +8, its growth at +980, the
  // experience at +8180 and the per-level values at +8980 of the record.
  std::map<uint32_t, uint32_t> w;
  w[2] = tools::FloatBits(12000.0f);  // HP at level 1: taken as 9999
  w[3] = tools::FloatBits(50.0f);
  for (uint32_t L = 1; L <= 200; ++L) w[245 + L - 1] = tools::FloatBits(1.0f);
  T().levels.Assign(tools::WriteLevelSet(w), 0, 12);
  CPCStatus m;
  m.Init(1);
  EXPECT_EQ(m.GetMaxHp(), 9999);
  EXPECT_EQ(m.GetMaxTp(), 50);
  m.SetLevel(199);
  ASSERT_EQ(m.GetLevel(), 199);
  m.LevelUp();
  EXPECT_EQ(m.GetLevel(), 200);
  m.LevelUp();
  EXPECT_EQ(m.GetLevel(), 200);
}

TEST_F(PcStatus, WithoutALevelTableValuesStayZero) {
  T().levels = {};
  CPCStatus m;
  m.Init(3);
  EXPECT_EQ(m.GetLevel(), 1);
  EXPECT_EQ(m.GetMaxHp(), 0);
  m.SetLevel(5);
  EXPECT_EQ(m.GetLevel(), 5);
  EXPECT_EQ(m.GetExpToNext(), 0);
}

TEST_F(PcStatus, SkillCostsAndRefunds) {
  InstallSkills({{10, 1, 6, 10}, {11, 1, 3, 10}});
  s->SetMaxSkillPoints(20);
  s->SetSkillPoints(5);
  s->LearnSkill(10, false, false);
  EXPECT_FALSE(s->CanSetSkill(10));
  EXPECT_FALSE(s->SetSkill(10, false, false, true));
  GetGameData().SetGradeBonus(36, true);
  EXPECT_FALSE(s->CanSetSkill(10));  // compares the record's cost
  EXPECT_TRUE(s->SetSkill(10, false, false, true));
  EXPECT_EQ(s->GetSkillPoints(), 4);
  EXPECT_TRUE(s->UnsetSkill(10, false, true));
  EXPECT_EQ(s->GetSkillPoints(), 5);
  GetGameData().SetGradeBonus(36, false);
  s->SetSkillPoints(9);
  EXPECT_TRUE(s->SetSkill(10, false, false, true));
  EXPECT_EQ(s->GetSkillPoints(), 3);
  EXPECT_TRUE(s->UnsetSkill(10, false, true));
  EXPECT_EQ(s->GetSkillPoints(), 9);
  EXPECT_FALSE(s->SetSkill(5000, true, false, true));
}

TEST_F(PcStatus, SkillMaskCostAndLearningPointsAtTheirRecordOffsets) {
  // A record laid out by offset: character mask +32, point cost +36,
  // learning points +40 (the name text field fills +12 to +19).
  tools::BtlRec r(68);
  r.U32(8, 30).Text(12, "SK_30").U32(32, 0x2).U32(36, 6).U32(40, 10);
  T().skills.Assign(tools::WriteBtlSet("Z5BTSK  ", tools::BtlShape::kStrings, {r}), 2);
  CPCStatus* second = GetPCStatus(2);
  s->LearnAllSkills(true);
  second->LearnAllSkills(true);
  EXPECT_FALSE(s->IsSkillLearned(30)) << "character 1 is not in the mask";
  ASSERT_TRUE(second->IsSkillLearned(30));
  second->SetMaxSkillPoints(20);
  second->SetSkillPoints(5);
  EXPECT_FALSE(second->CanSetSkill(30));
  second->SetSkillPoints(6);
  EXPECT_TRUE(second->CanSetSkill(30));
}

TEST_F(PcStatus, LearningProgressByRate) {
  // Weapons granting skill 20 (requirement 100) at different rates.
  InstallSkills({{20, 1, 1, 100}});
  std::vector<tools::ItemRow> items = {{0, "", {}}};
  const int32_t rates[] = {100, 50, 200, 0};
  for (int i = 0; i < 4; ++i) items.push_back({100 + i, "", {{28, 3}, {136, 20}, {140, rates[i]}}});
  items.push_back({104, "", {{28, 4}, {136, 20}, {140, 50}}});
  test_tables::LoadItems(items);
  struct Case {
    int32_t weapon, armor, points;
    float progress;
    bool ready;
  } cases[] = {
      {100, 0, 50, 0.5f, false},   {100, 0, 100, 1.0f, true},   {101, 0, 50, 0.25f, false},
      {101, 0, 100, 0.5f, false},  {102, 0, 50, 1.0f, true},    {102, 0, 25, 0.5f, false},
      {102, 104, 50, 0.5f, false}, {102, 104, 100, 1.0f, true}, {103, 0, 100, 0.0f, false},
  };
  for (const Case& c : cases) {
    s->SetEquip(0, c.weapon);
    s->SetEquip(1, c.armor);
    s->Recompute(true, true);
    s->b.learnPoints[20] = 0;
    const bool ready = s->AddSkillLearnPoints(c.points);
    EXPECT_FLOAT_EQ(s->GetSkillLearnProgress(20), c.progress) << c.weapon << " " << c.armor << " " << c.points;
    EXPECT_EQ(ready, c.ready) << c.weapon << " " << c.armor << " " << c.points;
    EXPECT_EQ(s->IsSkillReadyToLearn(20), c.ready);
  }
  // Points stop at the requirement.
  s->SetEquip(0, 101);
  s->Recompute(true, true);
  s->AddSkillLearnPoints(1000);
  EXPECT_EQ(s->GetSkillLearnPoints(20), 100);
  EXPECT_FLOAT_EQ(s->GetSkillLearnProgress(20), 0.5f);
}

TEST_F(PcStatus, MasterableSkillsAndTheTitleCounters) {
  // Skills 0 and 20 without a learning requirement are complete at once;
  // skill 21 needs 100 points.
  InstallSkills({{0, 1, 1, 0}, {20, 1, 1, 0}, {21, 1, 1, 100}});
  EXPECT_FALSE(s->CanMasterSkill(0));  // no skill 0 to learn
  EXPECT_TRUE(s->CanMasterSkill(20));
  EXPECT_FALSE(s->CanMasterSkill(21));
  s->b.learnPoints[21] = 100;
  EXPECT_TRUE(s->CanMasterSkill(21));
  s->LearnSkill(21, true, false);
  EXPECT_FALSE(s->CanMasterSkill(21));  // mastered
  EXPECT_FALSE(s->CanMasterSkill(1024));
  // The counters the downs, kills and fatal strikes raise, by their words.
  s->AddCount16156(4);
  s->AddCount16160(5);
  s->AddCount16164(6);
  EXPECT_EQ(s->GetCount4039(), 4);
  EXPECT_EQ(s->GetCount4040(), 5);
  EXPECT_EQ(s->GetCount4041(), 6);
}

TEST_F(PcStatus, SkillStyle) {
  // Category 0 sum 40 over 4 skills, category 1 sum 35 over 2.
  std::vector<tools::SkillRow> rows;
  for (int i = 0; i < 4; ++i) rows.push_back({30 + i, 1, 0, 1, 0, 10});
  for (int i = 0; i < 2; ++i) rows.push_back({40 + i, 1, 0, 1, 1, i == 0 ? 20 : 15});
  InstallSkills(rows);
  for (const auto& r : rows) s->b.skillSet[r.id / 32] |= 1u << (r.id % 32);
  EXPECT_EQ(s->GetSkillStyle(), 0);              // 4 >= 2 x 2: row 0, column 0
  s->b.skillSet[33 / 32] &= ~(1u << (33 % 32));  // category 0: sum 30, dropped
  EXPECT_EQ(s->GetSkillStyle(), 1);
  // Style points are table data: two near the top of the range in one
  // category add up past a 32-bit sum and still count as one category over
  // 30 (a negative wrapped sum dropped it).
  rows.push_back({50, 1, 0, 1, 2, 0x7F000000});
  rows.push_back({51, 1, 0, 1, 2, 0x7F000000});
  InstallSkills(rows);
  for (int id : {50, 51}) s->b.skillSet[id / 32] |= 1u << (id % 32);
  for (int id : {30, 31, 32, 40, 41}) s->b.skillSet[id / 32] &= ~(1u << (id % 32));
  EXPECT_EQ(s->GetSkillStyle(), 2);
}

TEST_F(PcStatus, ArtsTpCost) {
  tools::ArtsRow nine, zero;
  nine.id = 5;
  nine.kind = 1;
  nine.tpCost = 9;
  nine.learners = {1};
  zero.id = 6;
  zero.kind = 1;
  zero.learners = {1};
  T().arts.Assign(tools::WriteArtsSet({nine, zero}), 2);
  const struct { int32_t item, cost9, cost0; } cases[] = {{0, 9, 0}, {473, 4, 0}, {1038, 6, 0}, {1737, 1, 0}};
  for (const auto& c : cases) {
    s->SetEquip(4, c.item);
    EXPECT_EQ(s->GetArtsTpCost(5), c.cost9) << c.item;
    EXPECT_EQ(s->GetArtsTpCost(6), c.cost0) << c.item;
  }
  EXPECT_TRUE(s->CanLearnArts(5));
  s->LearnArts(5, true);
  EXPECT_TRUE(s->IsArtsLearned(5));
  EXPECT_FALSE(s->CanLearnArts(5));
  GetPCStatus(2)->LearnArts(5, true);
  EXPECT_FALSE(GetPCStatus(2)->IsArtsLearned(5));
}

TEST_F(PcStatus, TitlesChangeTheModel) {
  T().titleModels[7] = "BOK_C010";
  s->SetTitle(7);
  EXPECT_EQ(s->GetModelName(), "BOK_C010");
  s->SetTitle(8);
  EXPECT_EQ(s->GetModelName(), "BOK_C000");
}

}  // namespace

namespace {

TEST_F(PcStatus, CarryOverTakesTheChosenBonuses) {
  // The cleared game's member block: titles 5 learned and worn, cooking
  // mastery 300 of recipe 2, skill 9 learned, strategy row 0 at 6.
  const tools::Bytes old = tools::WritePcStatusBlock(
      {{68, 1}, {92, 5}, {15504, 1 << 5}, {15644 + 8, 300}, {9736, 1 << 9}, {14096, 6}, {15636, 77}});
  const tools::Bytes image = tools::WriteSaveImage({{"PC_STATUS1", old, 128}});
  CGameData& g = GetGameData();
  g.SetGradeBonus(8, true);
  g.SetGradeBonus(4, true);
  s->CarryOver(image.data(), image.size());
  EXPECT_EQ(s->GetCookLevel(2), 300);
  EXPECT_TRUE(s->IsTitleLearned(5));
  EXPECT_EQ(s->GetTitle(), 5);
  EXPECT_FALSE(s->IsSkillLearned(9));  // bonus 14 not chosen
  EXPECT_EQ(s->GetCarryValue1(), 0);   // bonus 11 not chosen
  EXPECT_EQ(s->GetStrategyValue(0, 0), 6);
  // No block of this member: nothing copied.
  GetPCStatus(2)->CarryOver(image.data(), image.size());
  EXPECT_EQ(GetPCStatus(2)->GetTitle(), 51);
}

}  // namespace

namespace {

TEST_F(PcStatus, SpecialPartyNeedsTheFourCostumes) {
  CGameData& g = GetGameData();
  for (int32_t k : {2, 4, 6}) g.PartyIn(k);
  const int32_t items[4][2] = {{1, 1052}, {2, 1061}, {4, 1082}, {6, 1074}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(g.IsSpecialPartyFormed());
    GetPCStatus(items[i][0])->SetEquip5(items[i][1]);
  }
  EXPECT_TRUE(g.IsSpecialPartyFormed());
  g.PartyOut(4);
  EXPECT_FALSE(g.IsSpecialPartyFormed());
}

}  // namespace

namespace {

TEST_F(PcStatus, StrategyPresetsReachEveryMember) {
  GameDataHooks hooks = GetGameDataHooks();
  hooks.strategyPreset = [](int32_t index, int32_t member, int32_t setting, int32_t* value) {
    if (index != 4) return false;
    *value = 10 * member + setting;
    return true;
  };
  SetGameDataHooks(hooks);
  GetGameData().ResetStrategy(4);
  EXPECT_EQ(GetPCStatus(3)->GetStrategyValue(4, 7), 37);
  EXPECT_EQ(GetPCStatus(9)->GetStrategyValue(4, 0), 90);
  GetGameData().SetFormationValue(1, 4);
  EXPECT_EQ(GetPCStatus(2)->GetCurrentStrategyValue(1, 5), 25);
  EXPECT_EQ(GetPCStatus(2)->GetStrategyValue(32, 0), 0);
  SetGameDataHooks(GameDataHooks{});
}

TEST_F(PcStatus, FormationPointsByIndexAndByChosenStrategy) {
  s->SetFormationPoint(6, {1.5f, -2.0f, 3});
  s->SetFormationPointXZ(6, 4.0f, 5.0f);
  FormationPoint p{};
  s->CopyFormationPoint(6, &p);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.z, 5.0f);
  EXPECT_EQ(p.flag, 3);
  GetGameData().SetFormationValue(2, 6);
  EXPECT_EQ(s->GetFormationPointAt(2).x, 4.0f);
  FormationPoint q{};
  s->GetCurrentFormationPoint(2, &q);
  EXPECT_EQ(q.z, 5.0f);
  s->SetFormationPointXZ(32, 9.0f, 9.0f);  // out of range: nothing
  EXPECT_EQ(s->GetFormationPoint(32).x, 0.0f);
}

}  // namespace

namespace {

// The attachment sets the party models read: the worn items' attachment
// column, -1 for an empty slot or an item without a record; the costume
// values follow the slot-5 item and the auxiliary value.
TEST_F(PcStatus, EquipmentNamesTheAttachmentSetsOfTheModel) {
  test_tables::LoadItems({{0, "", {}},
                          {100, "", {{28, 3}, {ItemField::kAttachId, 27}}},
                          {200, "", {{28, 4}, {ItemField::kAttachId, 35}}},
                          {300, "", {{ItemField::kCostume, 402}}}});
  const struct {
    int32_t weapon, equip1;
    int32_t wantWeapon, wantEquip;
  } cases[] = {{100, 200, 27, 35}, {0, 0, -1, -1}, {999, 100, -1, 27}};
  for (const auto& c : cases) {
    s->SetWeapon(c.weapon);
    s->SetEquip(1, c.equip1);
    EXPECT_EQ(s->GetEquipAttachId(0), c.wantWeapon) << c.weapon;
    EXPECT_EQ(s->GetEquipAttachId(1), c.wantEquip) << c.equip1;
  }
  s->SetEquip5(300);
  EXPECT_EQ(s->GetEquipValue0(), 402);
  s->SetEquip5(0);
  EXPECT_EQ(s->GetEquipValue0(), 691);
  EXPECT_EQ(s->GetEquipValue1(), -1);
  s->SetSlot5Aux(17);
  EXPECT_EQ(s->GetEquipValue1(), 17);
}

}  // namespace

namespace {

// Every integer accessor of the bonuses, elements and battle counters
// against its range: a value below the range reads as the lower bound,
// above it as the upper bound (unclamped fields keep any value), adding
// never wraps, and each named accessor lands on its own field of the block.
TEST_F(PcStatus, IntegerAccessorsKeepTheirRanges) {
  using Set = std::function<void(CPCStatus&, int32_t)>;
  using Get = std::function<int32_t(const CPCStatus&)>;
  struct Case {
    std::string name;
    Set set;
    Set add;  // null: no adder
    Get get;
    int32_t low, high;
    int32_t offset;  // in the saved block
  };
  std::vector<Case> cases = {
      {"bonus HP", &CPCStatus::SetBonusHp, nullptr, &CPCStatus::GetBonusHp, INT_MIN, INT_MAX, 212},
      {"bonus TP", &CPCStatus::SetBonusTp, nullptr, &CPCStatus::GetBonusTp, INT_MIN, INT_MAX, 216},
      {"battle counter A", &CPCStatus::SetBattleCounterA, &CPCStatus::AddBattleCounterA, &CPCStatus::GetBattleCounterA,
       0, 9999, 16180},
      {"battle counter B", &CPCStatus::SetBattleCounterB, &CPCStatus::AddBattleCounterB, &CPCStatus::GetBattleCounterB,
       0, 9999, 16376},
      {"carried index", &CPCStatus::SetCarriedIndex, nullptr, &CPCStatus::GetCarriedIndex, INT_MIN, INT_MAX, 16396},
  };
  using SetK = void (CPCStatus::*)(int32_t);
  using GetK = int32_t (CPCStatus::*)() const;
  const SetK setBonus[9] = {&CPCStatus::SetBonusParam1, &CPCStatus::SetBonusParam2, &CPCStatus::SetBonusParam3,
                            &CPCStatus::SetBonusParam4, &CPCStatus::SetBonusParam5, &CPCStatus::SetBonusParam6,
                            &CPCStatus::SetBonusParam7, &CPCStatus::SetBonusParam8, &CPCStatus::SetBonusParam9};
  const GetK getBonus[9] = {&CPCStatus::GetBonusParam1, &CPCStatus::GetBonusParam2, &CPCStatus::GetBonusParam3,
                            &CPCStatus::GetBonusParam4, &CPCStatus::GetBonusParam5, &CPCStatus::GetBonusParam6,
                            &CPCStatus::GetBonusParam7, &CPCStatus::GetBonusParam8, &CPCStatus::GetBonusParam9};
  for (int32_t k = 1; k <= 9; ++k) {
    cases.push_back({"bonus parameter " + std::to_string(k), setBonus[k - 1], nullptr, getBonus[k - 1], INT_MIN,
                     INT_MAX, 220 + 4 * (k - 1)});
    // The indexed form reads the same field.
    cases.push_back({"bonus parameter (indexed) " + std::to_string(k),
                     [k](CPCStatus& m, int32_t v) { m.SetBonusParam(k, v); }, nullptr,
                     [k](const CPCStatus& m) { return m.GetBonusParam(k); }, INT_MIN, INT_MAX, 220 + 4 * (k - 1)});
  }
  for (int32_t i = 0; i < 7; ++i) {
    const std::string e = " " + std::to_string(i);
    cases.push_back({"base attack element" + e, [i](CPCStatus& m, int32_t v) { m.SetBaseAttackElement(i, v); },
                     [i](CPCStatus& m, int32_t v) { m.AddBaseAttackElement(i, v); },
                     [i](const CPCStatus& m) { return m.GetBaseAttackElement(i); }, 0, 1, 144 + 4 * i});
    cases.push_back({"weapon element" + e, [i](CPCStatus& m, int32_t v) { m.SetWeaponElement(i, v); }, nullptr,
                     [i](const CPCStatus& m) { return m.GetWeaponElement(i); }, INT_MIN, INT_MAX, 256 + 4 * i});
    cases.push_back({"armor element" + e, [i](CPCStatus& m, int32_t v) { m.SetArmorElement(i, v); }, nullptr,
                     [i](const CPCStatus& m) { return m.GetArmorElement(i); }, INT_MIN, INT_MAX, 284 + 4 * i});
  }
  for (int32_t i = 0; i < 4; ++i)
    cases.push_back({"battle counter C " + std::to_string(i),
                     [i](CPCStatus& m, int32_t v) { m.SetBattleCounterC(i, v); },
                     [i](CPCStatus& m, int32_t v) { m.AddBattleCounterC(i, v); },
                     [i](const CPCStatus& m) { return m.GetBattleCounterC(i); }, 0, 9999, 16380 + 4 * i});

  std::vector<uint8_t> block(kPcStatusSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In range, and at the field's place in the block.
    const int32_t mid = c.low == INT_MIN ? -1234567 : (c.low + c.high + 1) / 2;
    c.set(*s, mid);
    EXPECT_EQ(c.get(*s), mid);
    s->SaveBlock(block.data(), kPcStatusSize);
    EXPECT_EQ(int32_t(base::LoadU32LE(&block[size_t(c.offset)])), mid);
    // Past either end.
    c.set(*s, INT_MIN);
    EXPECT_EQ(c.get(*s), c.low);
    c.set(*s, INT_MAX);
    EXPECT_EQ(c.get(*s), c.high);
    if (c.low != INT_MIN) {
      c.set(*s, c.low - 1);
      EXPECT_EQ(c.get(*s), c.low);
      c.set(*s, c.high + 1);
      EXPECT_EQ(c.get(*s), c.high);
    }
    if (!c.add) continue;
    c.set(*s, c.low);
    c.add(*s, 1);
    EXPECT_EQ(c.get(*s), c.low + 1);
    c.add(*s, INT_MAX);
    EXPECT_EQ(c.get(*s), c.high);
    c.add(*s, INT_MIN);
    EXPECT_EQ(c.get(*s), c.low);
  }
  // Indices outside the sets change nothing and read 0.
  const PcStatusBlock before = s->b;
  s->SetBaseAttackElement(7, 1);
  s->AddBaseAttackElement(-1, 1);
  s->SetWeaponElement(7, 5);
  s->SetArmorElement(-1, 5);
  s->SetBattleCounterC(4, 5);
  s->AddBattleCounterC(-1, 5);
  s->SetBonusParam(10, 5);
  EXPECT_EQ(std::memcmp(&before, &s->b, sizeof before), 0);
  EXPECT_EQ(s->GetWeaponElement(7), 0);
  EXPECT_EQ(s->GetArmorElement(-1), 0);
  EXPECT_EQ(s->GetBattleCounterC(4), 0);
  // A new record has counters B and C at 0 and no carried index.
  s->Init(1);
  EXPECT_EQ(s->GetBattleCounterB(), 0);
  EXPECT_EQ(s->GetBattleCounterC(3), 0);
  EXPECT_EQ(s->GetCarriedIndex(), -1);
}

// The float gauges: the gauge stops at 0 and 100 and its setters return the
// value before the upper bound; the gauge level stops at 0 and 4; each
// sub-gauge stops at 0 and at its maximum, which is never negative; the
// float values are never negative; a value that is not a number counts as
// 0; initialisation clears them all.
TEST_F(PcStatus, GaugesKeepTheirRanges) {
  const float nan = std::nanf("");
  struct GaugeCase {
    float start;
    bool add;
    float v;
    float returned, stored;
  };
  const GaugeCase gaugeCases[] = {
      {0, false, 40, 40, 40},        {0, false, -5, 0, 0},    {0, false, 150, 150, 100},
      {90, true, 30, 120, 100},      {50, true, -200, 0, 0},  {50, true, 25, 75, 75},
      {50, false, nan, 0, 0},        {50, true, nan, 50, 50}, {0, false, INFINITY, INFINITY, 100},
      {100, false, -INFINITY, 0, 0},
  };
  for (const GaugeCase& c : gaugeCases) {
    s->SetGauge(c.start);
    const float r = c.add ? s->AddGauge(c.v) : s->SetGauge(c.v);
    EXPECT_EQ(r, c.returned) << c.start << (c.add ? " + " : " := ") << c.v;
    EXPECT_EQ(s->GetGauge(), c.stored) << c.start << (c.add ? " + " : " := ") << c.v;
  }

  const struct {
    int32_t start, v;
    bool add;
    int32_t stored;
  } levelCases[] = {
      {0, 3, false, 3}, {0, -1, false, 0},     {0, 5, false, 4},      {3, 2, true, 4},
      {1, -3, true, 0}, {4, INT_MAX, true, 4}, {0, INT_MIN, true, 0},
  };
  for (const auto& c : levelCases) {
    s->SetGaugeLevel(c.start);
    c.add ? s->AddGaugeLevel(c.v) : s->SetGaugeLevel(c.v);
    EXPECT_EQ(s->GetGaugeLevel(), c.stored) << c.start << " " << c.v;
  }

  // Sub-gauges: maximum, start, operation, value -> stored, rate.
  struct SubCase {
    float max, start;
    bool add;
    float v, stored, rate;
  };
  const SubCase subCases[] = {
      {0, 0, false, 5, 0, 0},      {50, 0, false, 20, 20, 40},  {50, 0, false, 80, 50, 100}, {50, 0, false, -3, 0, 0},
      {50, 45, true, 10, 50, 100}, {50, 10, true, -30, 0, 0},   {50, 10, true, 15, 25, 50},  {-10, 0, false, 5, 0, 0},
      {50, 20, false, nan, 0, 0},  {50, 20, true, nan, 20, 40}, {nan, 0, false, 5, 0, 0},
  };
  for (int32_t i = 0; i < 3; ++i) {
    for (const SubCase& c : subCases) {
      s->SetSubGaugeMax(i, 1000);
      s->SetSubGauge(i, c.start);
      s->SetSubGaugeMax(i, c.max);
      c.add ? s->AddSubGauge(i, c.v) : s->SetSubGauge(i, c.v);
      const std::string what = std::to_string(i) + ": max " + std::to_string(c.max) + ", " + std::to_string(c.start) +
                               (c.add ? " + " : " := ") + std::to_string(c.v);
      EXPECT_EQ(s->GetSubGauge(i), c.stored) << what;
      EXPECT_EQ(s->GetSubGaugeRate(i), c.rate) << what;
      EXPECT_GE(s->GetSubGaugeMax(i), 0.0f) << what;
    }
  }
  s->SetSubGaugeMax(3, 10);
  s->SetSubGauge(3, 5);
  EXPECT_EQ(s->GetSubGauge(3), 0.0f);
  EXPECT_EQ(s->GetSubGaugeMax(-1), 0.0f);
  EXPECT_EQ(s->GetSubGaugeRate(3), 0.0f);

  for (int32_t i = 0; i < 6; ++i) {
    s->SetFloatStat(i, 2.5f + float(i));
    EXPECT_EQ(s->GetFloatStat(i), 2.5f + float(i));
    s->SetFloatStat(i, -1.0f);
    EXPECT_EQ(s->GetFloatStat(i), 0.0f);
    s->SetFloatStat(i, nan);
    EXPECT_EQ(s->GetFloatStat(i), 0.0f);
  }
  s->SetFloatStat(6, 9.0f);
  EXPECT_EQ(s->GetFloatStat(6), 0.0f);

  // Initialisation clears them; they are not part of the saved block.
  s->SetGauge(60);
  s->SetGaugeLevel(2);
  s->SetSubGaugeMax(1, 30);
  s->SetSubGauge(1, 30);
  s->SetFloatStat(5, 4);
  s->Init(1);
  EXPECT_EQ(s->GetGauge(), 0.0f);
  EXPECT_EQ(s->GetGaugeLevel(), 0);
  EXPECT_EQ(s->GetSubGauge(1), 0.0f);
  EXPECT_EQ(s->GetSubGaugeMax(1), 0.0f);
  EXPECT_EQ(s->GetFloatStat(5), 0.0f);
}

}  // namespace
