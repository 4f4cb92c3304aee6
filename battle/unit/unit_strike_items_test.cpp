// Fatal strikes (rewards by count, bookkeeping, the kill of a marked enemy),
// item and money thefts (second thefts, failures, the money product without
// overflow) and battle items (the mixed item, scopes, revives, the time
// stop item, ids without a record).
#include "battle/unit/unit_strike_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;
namespace gs = game::state;

struct Seen {
  std::vector<int32_t> texts, amounts, items, effects;
  int32_t panels = 0;
};
Seen* gSeen = nullptr;

// Captures what the operations show and hand on.
struct Fixture : ::testing::Test {
  unit_test::Units units;
  Seen seen;
  BTL::CBtlMainState state;
  std::vector<uint8_t> emst = std::vector<uint8_t>(2048, 0);

  void SetUp() override {
    gSeen = &seen;
    BTL::StrikeItemHooks h;
    h.showMessage = [](int32_t text, int32_t item, int32_t amount) {
      gSeen->texts.push_back(text);
      gSeen->items.push_back(item);
      gSeen->amounts.push_back(amount);
    };
    h.startItemEffect = [](CBtlUnitChara*, int32_t item) { gSeen->effects.push_back(item); };
    BTL::SetStrikeItemHooks(h);
    BTL::UnitCharaHooks c = BTL::GetUnitCharaHooks();
    c.showPanel = [](CBtlUnitChara*, int32_t, int32_t) { ++gSeen->panels; };
    BTL::SetUnitCharaHooks(c);
    BTL::SetBtlMainState(&state);
    GetGameData().SetDolm(0);
    // The party's over-limit points start empty, with room for four levels.
    GetGameData().SetItemCount(706, 1);
    GetGameData().SetOverLimitsPoint(0.0f);
  }
  void TearDown() override {
    BTL::SetStrikeItemHooks({});
    BTL::UnitCharaHooks c = BTL::GetUnitCharaHooks();
    c.showPanel = nullptr;
    BTL::SetUnitCharaHooks(c);
    BTL::SetBtlMainState(nullptr);
    GetGameData().SetOverLimitsPoint(0.0f);
    GetGameData().SetItemCount(706, 0);
    GetItemData().Release();
    gSeen = nullptr;
  }
  // An enemy with the EMST values at the given offsets and full HP.
  CBtlUnitChara* Enemy(int32_t id, std::initializer_list<std::pair<uint32_t, int32_t>> values) {
    for (const auto& [at, v] : values) std::memcpy(&emst[at], &v, 4);
    CBtlUnitChara* e = units.Add(id, 2, 300, 1000);
    e->SetEnemyRecord(emst.data());
    e->GetStatus()->SetBaseMaxHp(1000);
    e->GetStatus()->Recompute(false, false);
    e->GetStatus()->SetHp(1000);
    return e;
  }
  static void Items(std::vector<tools::ItemRow> rows) {
    // Ids index rows below twice the row count: every id up to the
    // largest gets a row.
    std::vector<tools::ItemRow> all(1, tools::ItemRow{0, "", {}});
    int32_t last = 0;
    for (const tools::ItemRow& r : rows) last = std::max(last, r.id);
    for (int32_t id = 1; id <= last; ++id) {
      tools::ItemRow filler{id, "", {}};
      for (const tools::ItemRow& r : rows)
        if (r.id == id) filler = r;
      all.push_back(filler);
    }
    rows = all;
    const tools::ItemFiles f = tools::WriteItemFiles(rows);
    auto t = gs::ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
    ASSERT_TRUE(t);
    GetItemData().Build(std::move(*t));
  }
};

// An item row: class, kind and columns (0-6).
tools::ItemRow Item(int32_t id, int32_t cls, int32_t kind, std::initializer_list<std::pair<int32_t, int32_t>> cols) {
  tools::ItemRow r{id, "", {{24, cls}, {72, kind}}};
  for (const auto& [c, v] : cols) r.fields[uint32_t(76 + 4 * c)] = v;
  return r;
}

using StrikeTest = Fixture;

TEST(FatalStrike, RewardsByCount) {
  struct Case {
    int32_t n, percent, points;
  } cases[] = {{0, 5, 10}, {1, 5, 10}, {2, 8, 16}, {3, 12, 24}, {4, 18, 36}, {5, 25, 50}, {6, 26, 51}, {80, 100, 125}};
  for (const Case& c : cases) {
    const BTL::FatalStrikeReward r = BTL::GetFatalStrikeReward(c.n);
    EXPECT_EQ(r.hpPercent, c.percent) << c.n;
    EXPECT_EQ(r.tpPercent, c.percent);
    EXPECT_EQ(r.buffA, c.percent);
    EXPECT_EQ(r.buffB, c.percent);
    EXPECT_EQ(r.overLimit, c.points) << c.n;
  }
}

TEST_F(StrikeTest, SixthStrikeRestoresAndMarksTheTarget) {
  CBtlUnitChara* p = units.Add(9000, 1, 0, 1000);
  CBtlUnitChara* ally = units.Add(9001, 1, 0, 1000);
  CBtlUnitChara* e = Enemy(9002, {{240, 0}});
  ally->GetStatus()->SetHp(100);
  p->GetStatus()->SetHp(500);
  p->SetTarget(9002);
  p->GetFatalStrike().recordedTarget = 9002;
  BTL::FatalStrikeFields& f = e->GetFatalStrike();
  f.count = 6;
  f.type = 0;
  f.readyType = 2;
  f.best[0] = 3;
  f.ready = 1;
  EXPECT_FALSE(BTL::ExecFb(9000));  // not a boss-marked enemy: alive
  EXPECT_EQ(ally->GetStatus()->GetHp(), 100 + 260);
  EXPECT_EQ(p->GetStatus()->GetHp(), 500 + 260);
  EXPECT_FLOAT_EQ(BTL::GetSideOverLimitsPoint(1), 51.0f);
  EXPECT_EQ(seen.panels, 2);  // the ally's, then the performer's sum
  EXPECT_EQ(ally->GetAilmentSlot(8)->value, 26);
  EXPECT_EQ(ally->GetAilmentSlot(10)->duration, 3600);
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(f.done, 1);
  EXPECT_EQ(f.ready, 0);
  EXPECT_EQ(f.best[0], 6);
  EXPECT_EQ(f.totals[2], 1);
  EXPECT_EQ(e->GetLastHitUnit(), 9000);
  EXPECT_EQ(e->GetStatus()->GetHp(), 1000);
  // A second strike on the same target is refused.
  GetGameData().SetOverLimitsPoint(0.0f);
  EXPECT_FALSE(BTL::ExecFb(9000));
  EXPECT_EQ(BTL::GetSideOverLimitsPoint(1), 0.0f);
}

TEST_F(StrikeTest, PerformerSkillsScaleAndRaiseOnce) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(
      {{280, 0, 0, 0, 0, 0, 150.0f, 0.0f}, {367, 0, 0, 0, 0, 0, 3.0f, 40.0f}, {11, 0, 0, 0, 0, 0, 10.0f, 0.0f}})));
  CBtlUnitChara* p = units.Add(9000, 1, 0, 10000);
  for (int32_t s : {280, 367, 11}) unit_test::GiveSkill(p->GetStatus(), s);
  p->GetStatus()->SetHp(100);
  for (int32_t id : {9001, 9002}) {
    p->GetStatus()->SetGaugeLevel(1);
    p->GetStatus()->SetGauge(10.0f);
    CBtlUnitChara* e = Enemy(id, {{240, 0}});
    e->GetFatalStrike().count = 6;
    p->SetTarget(id);
    p->GetFatalStrike().recordedTarget = id;
    EXPECT_FALSE(BTL::ExecFb(9000));
    EXPECT_EQ(e->GetFatalStrike().rewardBonus[0], 50);
    // Skill 367 once a battle: on the first strike the gauge level goes to
    // 0 and one level is raised (free, gauge 100), then the gauge is at
    // least the skill's second value; the second strike leaves both.
    EXPECT_EQ(p->GetStatus()->GetGaugeLevel(), 1) << id;
    EXPECT_FLOAT_EQ(p->GetStatus()->GetGauge(), id == 9001 ? 40.0f : 10.0f) << id;
  }
  // Each strike: 26 % x 1.5 = 3900, skill 11 another 10 %; points 51 x 1.5.
  EXPECT_EQ(p->GetStatus()->GetHp(), 100 + 2 * (3900 + 1000));
  EXPECT_FLOAT_EQ(BTL::GetSideOverLimitsPoint(1), 2 * 76.0f);
}

// A skill value that is not a number (data) adds nothing to the reward bonus.
TEST_F(StrikeTest, RewardBonusOfASkillValueThatIsNotANumber) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(
      tools::WriteSkillSet({{280, 0, 0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f}})));
  CBtlUnitChara* p = units.Add(9000, 1, 0, 10000);
  unit_test::GiveSkill(p->GetStatus(), 280);
  CBtlUnitChara* e = Enemy(9001, {{240, 0}});
  e->GetFatalStrike().count = 1;
  p->SetTarget(9001);
  p->GetFatalStrike().recordedTarget = 9001;
  BTL::ExecFb(9000);
  EXPECT_EQ(e->GetFatalStrike().rewardBonus[0], 0);
}

TEST_F(StrikeTest, StrikeRefusals) {
  CBtlUnitChara* p = units.Add(9000, 1, 0, 1000);
  CBtlUnitChara* ally = units.Add(9001, 1);
  Enemy(9002, {{240, 1}});
  p->GetFatalStrike().recordedTarget = 9002;
  p->SetTarget(9001);  // an ally as target
  EXPECT_FALSE(BTL::ExecFb(9000));
  p->SetTarget(9002);
  p->GetFatalStrike().recordedTarget = 9003;  // another recorded target
  EXPECT_FALSE(BTL::ExecFb(9000));
  EXPECT_FALSE(BTL::ExecFb(9002));  // an enemy performer
  EXPECT_FALSE(BTL::ExecFb(0));
  EXPECT_EQ(BTL::GetSideOverLimitsPoint(1), 0.0f);
  (void)ally;
}

TEST_F(StrikeTest, MarkedEnemyDiesUnlessKeptAtOneHp) {
  for (bool keep : {false, true}) {
    unit_test::Units fresh;
    CBtlUnitChara* p = units.Add(9000, 1, 0, 1000);
    CBtlUnitChara* e = Enemy(9001, {{240, 1}});
    e->SetLastHitBy(9000, 77);
    e->SetParam121(keep ? 1 : 0);
    p->SetTarget(9001);
    p->GetFatalStrike().recordedTarget = 9001;
    EXPECT_EQ(BTL::ExecFb(9000), !keep);
    EXPECT_EQ(e->GetStatus()->GetHp(), keep ? 1 : 0);
    EXPECT_EQ(e->GetLastHitArte(), 0);
    EXPECT_EQ(e->GetFatalStrike().deathKind, keep ? 0 : 1);
    EXPECT_EQ(e->GetParam156(), keep ? 0 : 1);
    EXPECT_EQ(e->GetFatalStrike().count, 0);  // a count of 0 counted as 1
    EXPECT_EQ(e->GetFatalStrike().best[0], 1);
  }
}

TEST_F(StrikeTest, ResistanceAndLeaderDown) {
  CBtlUnitChara* p = units.Add(9000, 1, 1);
  CBtlUnitChara* e = units.Add(9001, 2, 300);
  CBtlUnitChara* e2 = units.Add(9002, 2, 300);
  units.Add(9003, 0, 300);
  e->GetStatus()->SetStrategyValue(1, 3, 27);
  e->GetStatus()->SetStrategyValue(0, 3, 99);
  EXPECT_EQ(BTL::GetUnitResistance(9001, 3), 27);
  EXPECT_EQ(BTL::GetUnitResistance(9003, 3), 0);
  EXPECT_EQ(BTL::GetUnitResistance(9099, 3), 0);
  const int32_t option = GetGameData().GetBattleOption(true);
  p->GetStatus()->SetStrategyValue(GetGameData().GetFormationValue(option), 2, 14);
  EXPECT_EQ(BTL::GetUnitResistance(9000, 2), 14);
  static std::vector<std::pair<int32_t, int32_t>> heard;
  heard.clear();
  BTL::StrikeItemHooks h = BTL::GetStrikeItemHooks();
  h.sendLeaderDownEvent = [](CBtlUnitChara* u, int32_t leader) { heard.push_back({u->GetUnitId(), leader}); };
  BTL::SetStrikeItemHooks(h);
  BTL::PassControlOnLeaderDown(9001);
  EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{9001, 9001}, {9002, 9001}}));
  (void)e2;
}

using StealTest = Fixture;

TEST_F(StealTest, ItemTheftOnceAndFailures) {
  Items({Item(77, 35, 0, {})});
  CBtlUnitChara* p = units.Add(9000, 1);
  CBtlUnitChara* e = Enemy(9001, {{188, 77}, {192, 100}});
  p->SetTarget(9001);
  EXPECT_EQ(BTL::ExecRoverItem(9000), 77);
  EXPECT_EQ(seen.texts, std::vector<int32_t>{BTL::kTextItemStolen});
  EXPECT_EQ(seen.items, std::vector<int32_t>{77});
  EXPECT_EQ(GetItemData().GetHeldCount(77), 1);
  EXPECT_EQ(e->GetStealFlag(0), 1);
  // The second steal from the same enemy.
  EXPECT_EQ(BTL::ExecRoverItem(9000), 0);
  EXPECT_EQ(seen.texts.back(), BTL::kTextNothingStolen);
  // A failed draw shows nothing.
  seen.texts.clear();
  CBtlUnitChara* e2 = Enemy(9002, {{188, 77}, {192, 0}});
  p->SetTarget(9002);
  EXPECT_EQ(BTL::ExecRoverItem(9000), 0);
  EXPECT_TRUE(seen.texts.empty());
  EXPECT_EQ(e2->GetStealFlag(0), 0);
  // No item, an item without a record, theft forbidden by the battle mode.
  struct Case {
    int32_t item;
    uint32_t mode;
  } cases[] = {{0, 0}, {78, 0}, {77, 0x100000}};
  for (const Case& c : cases) {
    seen.texts.clear();
    Enemy(9003 + int32_t(&c - cases), {{188, c.item}, {192, 100}});
    p->SetTarget(9003 + int32_t(&c - cases));
    BTL::SetParamWord(BTL::bp::kMode, c.mode);
    EXPECT_EQ(BTL::ExecRoverItem(9000), 0) << c.item;
    EXPECT_EQ(seen.texts, std::vector<int32_t>{BTL::kTextNothingStolen});
  }
}

TEST_F(StealTest, MoneyTheft) {
  CBtlUnitChara* p = units.Add(9000, 1);
  CBtlUnitChara* e = Enemy(9001, {{148, 150}});
  p->SetTarget(9001);
  // The draw at or above the chance fails without a text.
  RandSeed(5);
  const int32_t draw = int32_t(BTL::RandomInt(100));
  ASSERT_GT(draw, 0);
  RandSeed(5);
  EXPECT_EQ(BTL::ExecStealDolm(9000, 100, draw), -1);
  EXPECT_TRUE(seen.texts.empty());
  EXPECT_EQ(e->GetParam192(), 0);
  RandSeed(5);
  EXPECT_EQ(BTL::ExecStealDolm(9000, 100, draw + 1), 150);
  EXPECT_EQ(GetGameData().GetDolm(), 150);
  EXPECT_EQ(seen.texts, std::vector<int32_t>{BTL::kTextMoneyStolen});
  EXPECT_EQ(seen.amounts.back(), 150);
  EXPECT_EQ(e->GetParam192(), 1);
  EXPECT_EQ(BTL::ExecStealDolm(9000, 100, 100), 0);
  EXPECT_EQ(seen.texts.back(), BTL::kTextNothingStolen);
  // The product never wraps: clamped to the money cap, and a negative one
  // steals nothing.
  struct Case {
    int32_t amount, factor, want;
  } cases[] = {{INT32_MAX, 1000, gs::kCounterMax}, {30000000, 100000, gs::kCounterMax}, {-5, 100, 0}, {0, 100, 0}};
  for (const Case& c : cases) {
    GetGameData().SetDolm(0);
    Enemy(9010 + int32_t(&c - cases), {{148, c.factor}});
    p->SetTarget(9010 + int32_t(&c - cases));
    EXPECT_EQ(BTL::ExecStealDolm(9000, c.amount, 100), c.want) << c.amount;
    EXPECT_EQ(GetGameData().GetDolm(), c.want);
    EXPECT_EQ(p->GetTarget()->GetParam192(), 1);
  }
}

using ItemTest = Fixture;

// Items 1-9: class 35 with 10 % HP, scope one ally; 40 % for the revive.
void HealingItems() {
  std::vector<tools::ItemRow> rows;
  for (int32_t id = 1; id <= 10; ++id) rows.push_back(Item(id, 35, 0, {{0, 8}, {3, 10}}));
  rows.push_back(Item(20, 35, 0, {{0, 8}, {1, 1}, {3, 40}}));         // revive
  rows.push_back(Item(21, 35, 0, {{0, 8}, {1, 4}, {2, 2}, {5, 2}}));  // cures ailment 1
  rows.push_back(Item(22, 60, 0, {{0, 2}, {3, 10}}));                 // one enemy, no effect class
  rows.push_back(Item(23, 63, 1, {}));
  rows.push_back(Item(42, 63, 1, {}));
  rows.push_back(Item(30, 35, 0, {{0, 16}, {3, 50}}));  // all allies
  Fixture::Items(rows);
  for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 21, 22, 23, 42, 30}) GetGameData().SetItemCount(id, 5);
}

TEST_F(ItemTest, KindsAndScopes) {
  HealingItems();
  struct Case {
    int32_t item, cls, kind, scope;
  } cases[] = {{1, 35, 0, 1},  {22, 60, 0, 3}, {30, 35, 0, 2}, {23, 63, 1, 1},
               {42, 63, 1, 4}, {999, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(BTL::GetItemClass(c.item), c.cls) << c.item;
    EXPECT_EQ(BTL::GetItemKind(c.item), c.kind) << c.item;
    EXPECT_EQ(BTL::GetItemUseScope(c.item), c.scope) << c.item;
  }
}

TEST_F(ItemTest, MixedItemNeverBecomesSevenOrEight) {
  HealingItems();
  CBtlUnitChara* u = units.Add(9000, 1, 0, 1000);
  RandSeed(11);
  std::set<int32_t> used;
  for (int i = 0; i < 300; ++i) {
    u->GetStatus()->SetHp(1);
    ASSERT_TRUE(BTL::UseBattleItem(10, 9000, 9000));
    used.insert(seen.effects.back());
  }
  EXPECT_EQ(used, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 9}));
  EXPECT_EQ(u->GetStatus()->GetHp(), 101);
}

TEST_F(ItemTest, ReviveOnAStandingAllyOnlyWhileOneIsDown) {
  HealingItems();
  units.Add(9000, 1);
  CBtlUnitChara* standing = units.Add(9001, 1, 0, 200);
  CBtlUnitChara* other = units.Add(9002, 1);
  EXPECT_FALSE(BTL::CanUseItemOn(20, 20, 9001, 9000, false));
  other->GetStatus()->SetHp(0);
  EXPECT_TRUE(BTL::CanUseItemOn(20, 20, 9001, 9000, false));
  EXPECT_FALSE(BTL::CanUseItemOn(20, 20, 9001, 9000, true));  // testing the target itself
  EXPECT_TRUE(BTL::CanUseItemOn(20, 20, 9002, 9000, true));
  // A healing item on another ally needs skill 305; on oneself it does not.
  EXPECT_FALSE(BTL::CanUseItemOn(1, 1, 9001, 9000, true));
  EXPECT_TRUE(BTL::CanUseItemOn(1, 1, 9000, 9000, true));
  unit_test::GiveSkill(units.units[0]->GetStatus(), 305);
  EXPECT_TRUE(BTL::CanUseItemOn(1, 1, 9001, 9000, true));
  EXPECT_FALSE(BTL::CanUseItemOn(1, 1, 9002, 9000, true));  // down
  // Using the revive on the down ally brings it back with 40 %.
  EXPECT_TRUE(BTL::UseBattleItem(20, 9002, 9000));
  EXPECT_EQ(other->GetStatus()->GetHp(), 40);
  EXPECT_EQ(state.GetHealedHp(), 40);
  (void)standing;
}

TEST_F(ItemTest, UseRefusals) {
  HealingItems();
  CBtlUnitChara* u = units.Add(9000, 1);
  CBtlUnitChara* e = units.Add(9001, 2);
  u->GetStatus()->SetHp(50);
  e->GetStatus()->SetHp(50);
  struct Case {
    const char* name;
    int32_t item, held, target, user;
    bool want;
  } cases[] = {
      {"heals", 1, 1, 9000, 9000, true},
      {"no item", 0, 0, 9000, 9000, false},
      {"no record", 999, 999, 9000, 9000, false},
      {"none held", 1, 11, 9000, 9000, false},
      {"no user", 1, 1, 9000, 9099, false},
      {"no target", 1, 1, 9099, 9000, false},
      {"ailment cure needed", 21, 21, 9000, 9000, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BTL::CanUseItemOn(c.item, c.held, c.target, c.user, true), c.want) << c.name;
  u->GetStatus()->AddAilment(1);
  EXPECT_TRUE(BTL::CanUseItemOn(21, 21, 9000, 9000, true));
  // One-ally items refuse an enemy; an item of class 60 is tested but not applied.
  EXPECT_FALSE(BTL::UseBattleItem(1, 9001, 9000));
  EXPECT_EQ(e->GetStatus()->GetHp(), 50);
  EXPECT_TRUE(BTL::CanUseItemOn(22, 22, 9001, 9000, true));
  EXPECT_FALSE(BTL::UseBattleItem(22, 9001, 9000));
  EXPECT_FALSE(BTL::UseBattleItem(999, 9000, 9000));
  EXPECT_TRUE(seen.effects.empty());
}

TEST_F(ItemTest, SpecialItemsTimeStopAndGuard) {
  HealingItems();
  units.Add(9000, 1);
  CBtlUnitChara* ally = units.Add(9001, 1);
  units.Add(9002, 2);
  state.SetBattleState(3);  // time stops run while fighting
  EXPECT_TRUE(BTL::UseBattleItem(42, 9002, 9000));
  EXPECT_EQ(state.GetTimeStop(2), 300);
  EXPECT_EQ(state.GetTimeStop(1), 0);
  EXPECT_TRUE(BTL::UseBattleItem(23, 9001, 9000));
  EXPECT_EQ(ally->GetAilmentSlot(22)->duration, 3600);
  EXPECT_FALSE(BTL::UseBattleItem(23, 9002, 9000));  // not on the user's side
}

TEST_F(ItemTest, AllAlliesScopeAndTheSharingSkill) {
  HealingItems();
  CBtlUnitChara* u = units.Add(9000, 1, 0, 1000);
  CBtlUnitChara* a = units.Add(9001, 1, 0, 1000);
  CBtlUnitChara* e = units.Add(9002, 2, 0, 1000);
  for (CBtlUnitChara* x : {u, a, e}) x->GetStatus()->SetHp(100);
  EXPECT_TRUE(BTL::UseBattleItem(30, 0, 9000));
  EXPECT_EQ(u->GetStatus()->GetHp(), 600);
  EXPECT_EQ(a->GetStatus()->GetHp(), 600);
  EXPECT_EQ(e->GetStatus()->GetHp(), 100);
  // Skill 385: the one-ally item goes, halved, to the whole side.
  unit_test::GiveSkill(u->GetStatus(), 385);
  EXPECT_TRUE(BTL::UseBattleItem(1, 9000, 9000));
  EXPECT_EQ(u->GetStatus()->GetHp(), 650);
  EXPECT_EQ(a->GetStatus()->GetHp(), 650);
  EXPECT_EQ(e->GetStatus()->GetHp(), 100);
}

}  // namespace
