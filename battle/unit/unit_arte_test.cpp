// The arte chain: repeats, kind patterns, limits and the reset; the usable
// arte list learnt from the MA table; the unit's lists and the built-in
// arte tables.
#include <gtest/gtest.h>

#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_test_support.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

// These tests drive a unit's arte chain, its learnt arte list, its small keyed lists and the
// built-in arte tables, and check the values the getters return. Chain starts a new history and
// then performs the given artes in order, so calling it twice leaves the first sequence as the
// previous chain and the second as the current one. Tests that depend on arte kinds or learners
// load an MA table built from Arte rows first. The case tables hold the expected results, with
// boundary inputs beside the ordinary ones.
void Chain(CBtlUnitChara* u, std::initializer_list<int32_t> artes) {
  u->InitChainHistoryStep();
  for (int32_t a : artes) u->StartMagicArts(a);
}

// Only the id, kind and learners are set; the row's other fields keep their defaults.
tools::ArtsRow Arte(int32_t id, int32_t kind, std::vector<int32_t> learners = {}) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = std::move(learners);
  return r;
}

// Only the length both chains share is compared: 10, 11 against 10, 11, 12 agrees on two entries
// and is a repeat, while 10, 11, 12 against 10, 12 differs at the second.
TEST(UnitArte, RepeatsCompareTheCommonStart) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  struct Case {
    std::initializer_list<int32_t> previous, current;
    bool repeat;
  } cases[] = {
      {{10, 11}, {10, 11, 12}, true},
      {{10, 11, 12}, {10, 12}, false},
      {{10}, {10, 11, 12}, true},
      {{11}, {10}, false},
  };
  for (const Case& c : cases) {
    Chain(u, c.previous);
    Chain(u, c.current);
    EXPECT_EQ(u->IsChainRepeat(), c.repeat);
  }
  // With nothing performed yet there is no start to share, so this must not pass as a repeat of
  // the last chain.
  u->InitChainHistoryStep();
  EXPECT_FALSE(u->IsChainRepeat());  // an empty history
  EXPECT_EQ(u->GetChainHistoryEntry(0), 0);
  EXPECT_EQ(u->GetMagicArtsId(0), nullptr);
}

// A match uses up its entries: kinds 4, 4, 4, 4 hold two pairs, not three, and 4, 4, 4 hold one.
// The entries must be adjacent, so a kind 5 arte between kinds 1 and 2 breaks the pair.
TEST(UnitArte, PatternsCountWithoutOverlap) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(
      tools::WriteArtsSet({Arte(40, 4), Arte(41, 4), Arte(10, 1), Arte(11, 1), Arte(20, 2), Arte(50, 5)})));
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  struct Case {
    std::initializer_list<int32_t> chain;
    int32_t a, b, count;
  } cases[] = {
      {{40, 41, 40, 41}, 4, 4, 2}, {{40, 41, 40}, 4, 4, 1},
      {{10, 11, 20}, 1, 2, 1},  // the walk restarts at the second entry
      {{10, 20, 10, 20}, 1, 2, 2}, {{20, 10}, 1, 2, 0},
      {{10, 50, 20}, 1, 2, 0},     {{999, 10, 20}, 1, 2, 1},  // an arte without a record matches no kind
  };
  for (const Case& c : cases) {
    Chain(u, c.chain);
    EXPECT_EQ(u->CountChainPair(c.a, c.b), c.count);
  }
  const int32_t triple[3] = {1, 1, 2};
  // The kinds are 1, 1, 1, 2. The attempt at the first entry fails on its third kind, so the match
  // is found only if the walk moves on by one entry rather than past all it compared.
  Chain(u, {10, 10, 11, 20});
  EXPECT_EQ(u->CountChainPattern(triple, 3), 1);
  EXPECT_EQ(u->CountChainPattern(triple, 0), 0);
  EXPECT_EQ(u->GetMagicArtsId(3), BTL::CKz5BtlFileMA::GetRecordById(20));
}

// Limit 1 starts at 3 and limit 2 at 1. Skills 59 and 115 together bring limit 1 to 7; adding 114
// and 421 under variant 1 brings it to 10, but 421 alone under variant 2 leaves it at 3.
TEST(UnitArte, LimitsRiseWithSkills) {
  unit_test::Units units;
  struct Case {
    std::vector<int32_t> skills;
    int32_t variant;
    int32_t limit1, limit2;
  } cases[] = {
      {{}, 0, 3, 1}, {{59, 115}, 0, 7, 1}, {{59, 114, 115, 421}, 1, 10, 1}, {{421}, 2, 3, 1}, {{14, 260, 261}, 0, 3, 7},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitChara* u = units.Add(id++, 1, 1);
    for (int32_t s : c.skills) unit_test::GiveSkill(u->GetStatus(), s);
    u->SetVariant(c.variant);
    EXPECT_EQ(u->GetChainLimit1(), c.limit1);
    EXPECT_EQ(u->GetChainLimit2(), c.limit2);
    EXPECT_EQ(u->GetChainLimit3(), 1);
    EXPECT_EQ(u->GetChainLimit6(), 2);
  }
}

TEST(UnitArte, TheChainResetClearsTheChainsState) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  Chain(u, {10, 11});
  u->SetFlagBit(4);
  u->AddChainArte(7);
  u->SetParam68(1);
  u->AddChainCounter(0, 3);
  u->SetChainMultiplier(2, 0.6f);
  u->SetCounterA(50);
  u->ResetChain();
  EXPECT_FALSE(u->TestChainFlagBit(4));
  EXPECT_EQ(u->GetParam33(), 0);
  // The chain being reset becomes the previous one, so the next chain can still be checked as a
  // repeat.
  EXPECT_EQ(u->GetPreviousChain(), (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(u->GetChainArteCount(), 0);
  EXPECT_EQ(u->GetParam68(), 0);
  EXPECT_EQ(u->GetParam30(), 0);
  // A multiplier's neutral value is 1, not 0.
  EXPECT_EQ(u->GetChainMultiplier(2), 1.0f);
  EXPECT_EQ(u->GetCounterA(), 0);
}

TEST(UnitArte, UsableArtesComeFromTheUsersOfEachRecord) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({
      Arte(100, 0, {3}),      // base arte of character 3
      Arte(101, 2, {3}),      // a spell, not learnt
      Arte(102, 2, {3, 3}),   // a spell, learnt (listed once)
      Arte(103, 0, {5}),      // another character's
      Arte(369, 13, {369}),   // the enemy's own
      Arte(104, 12, {1, 3}),  // shared
  })));
  unit_test::Units units;
  struct Case {
    int32_t chara;
    std::vector<int32_t> artes;
  } cases[] = {
      {529, {100, 102, 104}},  // enemy 529 learns with character 3's records
      {3, {100, 102, 104}},
      {369, {369}},  // 369 is not mapped for the arte tables
      {600, {}},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitChara* u = units.Add(id++, 2, c.chara);
    // Arte 102 is bit 6 of word 3 (102 / 32 = 3, remainder 6). The bit must be set before
    // LearnMagicArts builds the list. Character 600 has it too but gets nothing, because no record
    // names that character.
    u->GetStatus()->b.artsLearned[102 / 32] |= 1u << (102 % 32);
    u->LearnMagicArts();
    std::vector<int32_t> got;
    for (int32_t i = 0; i < u->GetArtsListCount(); ++i) got.push_back(u->GetArtsListEntry(i));
    EXPECT_EQ(got, c.artes) << c.chara;
    // Reading one past the end gives 0.
    EXPECT_EQ(u->GetArtsListEntry(u->GetArtsListCount()), 0);
    for (int32_t a : c.artes) EXPECT_TRUE(u->IsEnableUseMagicArtsList(a));
  }
}

TEST(UnitArte, ListsKeepTheirRules) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1, 1);
  u->AddChainArte(5);
  u->AddChainArte(5);
  u->AddChainArte(6);
  EXPECT_EQ(u->GetChainArteCount(), 2);
  // Removal closes the gap, so 6 moves to index 0.
  u->RemoveChainArte(5);
  EXPECT_EQ(u->GetChainArteEntry(0), 6);
  EXPECT_EQ(u->GetChainArteEntry(5), 0);
  u->AddLightSwordRange(7, 100.0f);
  // The first range stored for an arte is the one found; the later 300 does not replace it.
  u->AddLightSwordRange(7, 300.0f);
  BTL::LightSwordRange r;
  ASSERT_TRUE(u->FindLightSwordRange(&r, 7));
  EXPECT_EQ(r.range, 100.0f);
  EXPECT_FALSE(u->FindLightSwordRange(nullptr, 8));
  u->AddElementMemory(600, 1);
  // A second add for the same id joins the existing entry: 1 and 4 give 5.
  u->AddElementMemory(600, 4);
  BTL::ElementMemory e;
  ASSERT_TRUE(u->FindElementMemory(&e, 600));
  EXPECT_EQ(e.bits, 5);
  u->SetBoneHideStep(3);
  u->SetBoneHideStep(3);
  u->SetBoneHideStep(4);
  EXPECT_EQ(u->GetBoneHideCount(), 2);
  // This takes bone 3 off the list, and 4 moves up to index 0.
  u->SetBoneHide(3);
  EXPECT_EQ(u->GetBoneHideEntry(0), 4);
  EXPECT_EQ(u->GetBoneHideEntry(1), 0);
}

TEST(UnitArte, BuiltInTables) {
  unit_test::Units units;
  struct Case {
    int32_t chara, kind, arte;
  } cases[] = {
      {1, 1, 1},   {1, 15, 13}, {6, 6, 244}, {6, 13, 245}, {9, 15, 347}, {2, 6, 0},  {529, 1, 97},
      {544, 2, 2}, {369, 1, 0}, {600, 1, 0}, {1, 16, 0},   {1, 0, 0},    {1, 24, 0}, {0, 3, 0},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitChara* u = units.Add(id++, 1, c.chara);
    EXPECT_EQ(u->GetInputArteId(c.kind, 0), c.arte) << c.chara << " " << c.kind;
  }
  // The character number matters below: the arts pair yields its arte only when its first half is
  // 4.
  CBtlUnitChara* u = units.Add(id++, 1, 4);
  EXPECT_EQ(u->GetFatalStrikeArteId(2), 154);
  EXPECT_EQ(u->GetFatalStrikeArteId(3), 0);
  EXPECT_EQ(u->GetSpecialArteId(7), 1120);
  EXPECT_EQ(u->GetSpecialArteId(0), 0);
  EXPECT_EQ(u->GetSpecialArteId(10), 0);
  // Kinds 16-19 read an arts value; 20-23 a pair whose first half names the
  // character.
  u->GetStatus()->SetArtsValue(3, 77, 1);
  EXPECT_EQ(u->GetInputArteId(18, 1), 77);
  u->GetStatus()->SetArtsPair(2, 4, 88, 1);
  EXPECT_EQ(u->GetInputArteId(21, 1), 88);
  // The same slot now names character 5, so this unit gets 0 although arte 88 is still stored.
  u->GetStatus()->SetArtsPair(2, 5, 88, 1);
  EXPECT_EQ(u->GetInputArteId(21, 1), 0);
  CBtlUnitChara* enemy = units.Add(id++, 2, 700);
  EXPECT_EQ(enemy->GetFatalStrikeArteId(0), 0);
}

}  // namespace
