// Break gauges of an enemy hit by a party unit, on small synthetic units.
#include "battle/action/break_gauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "battle/action/damage.h"
#include "battle/core/main_state.h"
#include "battle/action/hit_test_support.h"
#include "battle/unit/unit_test_support.h"

namespace {

using BTL::CBtlUnitChara;

using hit_test::Rec;

// Holds one party attacker and one enemy defender with the records of a single hit. SetUp runs
// once per test, so tests that loop over a table call Fresh for each case to keep one case's
// changes out of the next.
struct Breaks : ::testing::Test {
  unit_test::Units units;
  CBtlUnitChara* a = nullptr;
  CBtlUnitChara* d = nullptr;
  BTL::CBtlMainState battle;
  BTL::BreakState state;
  BTL::BreakHit hit;
  Rec ma, as;
  void SetUp() override { Fresh(); }
  void Fresh() {
    BTL::ClearUnitRegistry();
    units.units.clear();
    a = units.Add(9000, 1, 1);
    d = units.Add(9001, 2, 0);
    // Both units start as already damaged, since an undamaged attacker or defender would add a
    // factor of 1.1 or 1.3 to every case.
    a->SetUndamaged(0);
    d->SetUndamaged(0);
    for (int i = 0; i < 3; ++i) {
      d->GetStatus()->SetSubGaugeMax(i, 100);
      d->GetStatus()->SetSubGauge(i, 100);
    }
    battle.Init();
    battle.SetPartBreakActive(true);
    // Any time from 300 on is free of the early-battle factor, so 1000 keeps the plain hit at
    // exactly its break power.
    battle.SetBattleTime(1000);
    state = {};
    hit = {};
    ma = Rec();
    // The plain hit is kind 1 with aim 3, which means no aimed gauge. Only gauge 0 gets a break
    // power below, so the other two lose nothing unless a test gives them one.
    ma.I(BTL::ma::kKind, 1).I(BTL::ma::kBreakGauge, 3);
    as = Rec(200);
    as.F(BTL::as::kBreakPower, 10);
  }
  float Gauge(int i) const { return d->GetStatus()->GetSubGauge(i); }
  BTL::BreakResult Run() { return BTL::UpdateBreakGauges(*d, *a, ma.p(), as.p(), hit, &state, &battle); }
};

TEST(BreakTables, KindFactorsAndSecondTimer) {
  // The factors are written out again rather than read from the code, so a changed table entry
  // fails here.
  const float kinds[16] = {2, 4, 6, 8, 4, 6, 6, 6, 6, 6, 6, 6, 1, 8, 1, 1};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(BTL::BreakKindFactor(k), kinds[k]) << k;
  EXPECT_EQ(BTL::BreakKindFactor(16), 1.0f);
  EXPECT_EQ(BTL::BreakKindFactor(-1), 1.0f);
  // The timer falls by 7 per earlier break: 7 gives 60 - 49 = 11, while 8 would give 4 and is held
  // at 8.
  const struct { int32_t before, timer; } timers[] = {{0, 60}, {3, 39}, {7, 11}, {8, 8}, {100, 8}, {999999, 8}};
  for (const auto& t : timers) EXPECT_EQ(BTL::BreakSecondTimer(t.before), t.timer) << t.before;
}

// What one hit takes from gauge 0 (break power 10), case by case.
TEST_F(Breaks, FactorTable) {
  // Each case changes the plain hit through setup and names what gauge 0 should lose, which is 10
  // times the factor: arte and boost give 10 * 1.5 * 1.5 = 22.5.
  struct Case {
    const char* what;
    std::function<void(Breaks*)> setup;
    float drop;
  };
  const std::vector<Case> cases = {
      {"plain", nullptr, 10},
      {"combo 10: 1 + 0.2", [](Breaks* t) { t->d->SetHitCount(10); }, 12},
      {"combo 100: at most 1 + 1.5", [](Breaks* t) { t->d->SetHitCount(100); }, 25},
      {"in an arte x 1.5", [](Breaks* t) { t->hit.arte = true; }, 15},
      {"arte and boost", [](Breaks* t) { t->hit.arte = t->hit.attackerBoost = true; }, 22.5f},
      {"own element against 150 x 1.15",
       [](Breaks* t) { t->a->GetStatus()->b.attack[0] = 1, t->d->GetStatus()->b.element[0] = 150; }, 11.5f},
      {"arte element against 50 x 0.5",
       [](Breaks* t) { t->ma.I(BTL::ma::kElements + 4, 1), t->d->GetStatus()->b.element[1] = 50; }, 5},
      {"element against exactly 100",
       [](Breaks* t) { t->ma.I(BTL::ma::kElements, 1), t->d->GetStatus()->b.element[0] = 100; }, 10},
      {"back hit x 2", [](Breaks* t) { t->hit.angle = 121.0f / 57.295776f; }, 20},
      {"back hit refused by skill 134",
       [](Breaks* t) {
         // 3 radians is about 172 degrees, well past the 120 limit, so the loss would be 20 if the
         // skill did not refuse the back hit.
         t->hit.angle = 3.0f;
         unit_test::GiveSkill(t->d->GetStatus(), 134);
       },
       10},
      {"defender in action state 27", [](Breaks* t) { t->d->SetActionState(27); }, 15},
      {"attacker undamaged x 1.1", [](Breaks* t) { t->a->SetUndamaged(1); }, 11},
      {"critical x 1.3", [](Breaks* t) { t->hit.critical = true; }, 13},
      {"defender undamaged x 1.3", [](Breaks* t) { t->d->SetUndamaged(1); }, 13},
      {"battle time 0: x 1.3", [](Breaks* t) { t->battle.SetBattleTime(0); }, 13},
      {"battle time 100: x 1.2", [](Breaks* t) { t->battle.SetBattleTime(100); }, 12},
      {"battle time 299: x 1.001", [](Breaks* t) { t->battle.SetBattleTime(299); }, 10.01f},
      {"battle time 300: no factor", [](Breaks* t) { t->battle.SetBattleTime(300); }, 10},
      {"K1 kind against an arte guard x 0.7", [](Breaks* t) { t->hit.g = 3; }, 7},
      {"K1 kind against a normal guard", [](Breaks* t) { t->hit.g = 1; }, 10},
      {"basic attack against a normal guard", [](Breaks* t) { t->ma.I(BTL::ma::kKind, 0), t->hit.g = 1; }, 7},
      {"basic attack against a precise guard", [](Breaks* t) { t->ma.I(BTL::ma::kKind, 0), t->hit.g = 2; }, 7},
      {"basic attack against an arte guard", [](Breaks* t) { t->ma.I(BTL::ma::kKind, 0), t->hit.g = 3; }, 10},
      {"basic attack against an arte guard with skill 362",
       [](Breaks* t) {
         t->ma.I(BTL::ma::kKind, 0), t->hit.g = 3;
         unit_test::GiveSkill(t->d->GetStatus(), 362);
       },
       7},
      {"kind 12 never reduced", [](Breaks* t) { t->ma.I(BTL::ma::kKind, 12), t->hit.g = 1; }, 10},
      {"kind 15 never reduced", [](Breaks* t) { t->ma.I(BTL::ma::kKind, 15), t->hit.g = 3; }, 10},
      {"a repeated chain of 2 x 0.9",
       [](Breaks* t) {
         // The first pass leaves a chain in the history and the second repeats it, which makes the
         // chain count as repeated with length 2.
         for (int pass = 0; pass < 2; ++pass) {
           t->a->InitChainHistoryStep();
           t->a->StartMagicArts(11), t->a->StartMagicArts(12);
         }
       },
       9},
      {"a repeated chain of 9 x 0.1",
       [](Breaks* t) {
         // Nine steps run past the end of the factor table, so the fallback of 0.1 applies.
         for (int pass = 0; pass < 2; ++pass) {
           t->a->InitChainHistoryStep();
           for (int k = 0; k < 9; ++k) t->a->StartMagicArts(11);
         }
       },
       1},
      {"a new chain", [](Breaks* t) { t->a->StartMagicArts(11), t->a->StartMagicArts(12); }, 10},
      {"an AS record too short for the powers", [](Breaks* t) { t->as = Rec(36); }, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.setup) c.setup(this);
    const BTL::BreakResult r = Run();
    // The flag tells that the hit passed the gates, not that a gauge moved: the record too short
    // to hold the powers loses 0 and still reports a change.
    EXPECT_TRUE(r.changed) << c.what;
    EXPECT_NEAR(100 - Gauge(0), c.drop, 1e-3f) << c.what;
  }
}

TEST_F(Breaks, GateTable) {
  // Each case takes the plain hit, which would lower gauge 0 by 10, and spoils one condition, so
  // the case fails if that gate is dropped.
  struct Case {
    const char* what;
    std::function<void(Breaks*)> setup;
  };
  const std::vector<Case> cases = {
      {"break switch off", [](Breaks* t) { t->battle.SetPartBreakActive(false); }},
      {"healing hit", [](Breaks* t) { t->hit.h = -1; }},
      {"NaN damage", [](Breaks* t) { t->hit.h = std::nanf(""); }},
      {"defender not an enemy", [](Breaks* t) { t->d->StoreSide(1); }},
      {"attacker not of the party", [](Breaks* t) { t->a->StoreSide(2); }},
      {"defender frozen (parameter 50)", [](Breaks* t) { t->d->SetParam50(2); }},
  };
  for (const Case& c : cases) {
    Fresh();
    c.setup(this);
    EXPECT_FALSE(Run().changed) << c.what;
    EXPECT_EQ(Gauge(0), 100) << c.what;
  }
}

// The aim flags of a pending hit reaction by parameter 131 and the hit
// type: the kind factor (4 for kind 1) on the gauge aimed at, and counters.
TEST_F(Breaks, ReactionAimTable) {
  struct Case {
    int32_t reaction, type, value52;
    bool air;
    int32_t gauge, counter;  // -1: none
  };
  const Case cases[] = {
      {5, 1, 0, false, 2, 22},  {5, 1, 0, true, -1, -1},  {5, 3, 0, true, 2, 22},  {5, 4, 0, false, 2, 22},
      {5, 5, 0, false, -1, -1}, {1, 5, 0, true, 1, 24},   {6, 5, 0, true, 1, 24},  {2, 1, 1, true, -1, -1},
      {1, 1, 1, false, 0, 23},  {3, 2, 5, true, 0, 23},   {4, 6, 1, false, 0, 23}, {1, 1, 0, false, -1, -1},
      {2, 3, 1, false, -1, -1}, {7, 1, 1, false, -1, -1}, {0, 5, 1, true, -1, -1},
  };
  for (const Case& c : cases) {
    Fresh();
    for (int i = 0; i < 3; ++i) as.F(BTL::as::kBreakPower + 4 * i, 10);
    as.I(BTL::as::kHitType, c.type).I(BTL::as::kValue52, c.value52);
    d->SetParam131(c.reaction);
    // Go by the value and not the name: the air rows pass 1 and expect the results of a defender
    // whose GetParam29 is 0. Row 5/1 with air, for instance, expects no aim.
    d->SetSupported(c.air ? 1 : 0);
    hit.reactionPending = true;
    Run();
    // All three gauges have power 10, so the aimed one loses 10 * 4 = 40 and the others 10. This
    // also shows that the kind factor stays off the gauges not aimed at.
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(100 - Gauge(i), i == c.gauge ? 40.0f : 10.0f) << c.reaction << "/" << c.type << " gauge " << i;
    for (int k : {22, 23, 24}) EXPECT_EQ(battle.GetCounter(k), k == c.counter ? 1 : 0) << c.reaction << "/" << c.type;
    // Not pending: no aim.
    Fresh();
    // The same reaction and hit type are set again, but Fresh has cleared reactionPending, so
    // gauge 0 loses just the plain 10.
    as.I(BTL::as::kHitType, c.type).I(BTL::as::kValue52, c.value52);
    d->SetParam131(c.reaction);
    Run();
    EXPECT_FLOAT_EQ(100 - Gauge(0), 10.0f);
  }
}

TEST_F(Breaks, EmptyingAndRefilling) {
  // The wanted values are what the gauges hold after the hit. 0 means the gauge was allowed to
  // empty, 1 that it was put back.
  struct Case {
    const char* what;
    int32_t kind, aim;
    bool param51;
    float want[3];
  };
  // Every gauge at 5 takes 10 (and the aimed one 1 more).
  const Case cases[] = {
      {"a basic attack stops at 1", 0, 3, true, {1, 1, 1}},
      {"an arte without parameter 51 stops at 1", 1, 3, false, {1, 1, 1}},
      {"an arte with parameter 51 and no aim empties", 1, 3, true, {0, 0, 0}},
      {"aimed at gauge 1 empties only gauge 1", 1, 1, true, {1, 0, 1}},
      {"an aim outside 0-3 counts as none", 1, 9, true, {0, 0, 0}},
      {"a basic attack aimed at gauge 1 still stops at 1", 0, 1, true, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Fresh();
    for (int i = 0; i < 3; ++i) {
      d->GetStatus()->SetSubGauge(i, 5);
      as.F(BTL::as::kBreakPower + 4 * i, 10);
    }
    ma.I(BTL::ma::kKind, c.kind).I(BTL::ma::kBreakGauge, c.aim);
    // Parameter 51 of the attacker decides whether an arte may empty a gauge at all; kind 0 may
    // not, even with it set.
    a->SetParam51(c.param51 ? 1 : 0);
    Run();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Gauge(i), c.want[i]) << c.what << " gauge " << i;
  }
  // The aimed gauge loses 1 more.
  Fresh();
  ma.I(BTL::ma::kBreakGauge, 1);
  Run();
  EXPECT_FLOAT_EQ(Gauge(0), 90);
  // Gauge 1 has no break power here, so the single point it loses comes from the aim alone.
  EXPECT_FLOAT_EQ(Gauge(1), 99);
  EXPECT_FLOAT_EQ(Gauge(2), 100);
  // While the window is open nothing is refilled.
  Fresh();
  // A basic attack would normally put the emptied gauge back to 1. With the window timer above 0
  // that step is skipped and the gauge stays at 0.
  state.windowTimer = 10;
  d->GetStatus()->SetSubGauge(0, 5);
  ma.I(BTL::ma::kKind, 0);
  Run();
  EXPECT_FLOAT_EQ(Gauge(0), 0);
}

TEST_F(Breaks, BreakOpensTheWindowAndCounts) {
  // The battle's record equals the enemy's largest count, so the break from 3 to 4 has to raise
  // both.
  battle.SetMostPartBreaks(3);
  d->GetStatus()->SetSubGauge(1, 5);
  as.F(BTL::as::kBreakPower + 4, 10);
  // Without parameter 51 the gauge would be put back to 1 and no break would follow.
  a->SetParam51(1);
  state.count = 3;
  state.largest = 3;
  state.cleared = 1;
  BTL::BreakResult r = Run();
  EXPECT_TRUE(r.broke[1]);
  EXPECT_FALSE(r.broke[0] || r.broke[2] || r.warned[1]);
  EXPECT_EQ(state.windowTimer, 75);
  EXPECT_EQ(state.brokenGauge, 1);
  EXPECT_EQ(state.lastBroken, 1);
  EXPECT_EQ(state.cleared, 0);
  EXPECT_EQ(state.secondTimer, 39);  // the fourth break
  EXPECT_EQ(state.count, 4);
  EXPECT_EQ(state.largest, 4);
  EXPECT_EQ(battle.GetPartBreaks(), 1);
  EXPECT_EQ(battle.GetMostPartBreaks(), 4);

  // With the window open another emptied gauge neither breaks nor warns.
  d->GetStatus()->SetSubGauge(2, 30);
  as.F(BTL::as::kBreakPower + 8, 40);
  // The window timer is still 75 from the first break. Gauge 2 falls from 30 past the warning mark
  // to 0 in one hit; as an emptied gauge it does not warn, and the open window keeps it from
  // breaking.
  r = Run();
  EXPECT_FALSE(r.broke[2] || r.warned[2]);
  EXPECT_FLOAT_EQ(Gauge(2), 0);
  EXPECT_EQ(state.count, 4);

  // The eighth break and the ninth.
  Fresh();
  a->SetParam51(1);
  for (const auto& [countBefore, timer] : {std::pair{7, 11}, std::pair{8, 8}}) {
    // The whole state is reset each round because the window opened by the round before would
    // block the next break.
    state = {};
    state.count = countBefore;
    d->GetStatus()->SetSubGauge(0, 5);
    ASSERT_TRUE(Run().broke[0]);
    EXPECT_EQ(state.secondTimer, timer);
  }
  // Two gauges emptied by one hit: only the first breaks.
  Fresh();
  a->SetParam51(1);
  for (int i = 0; i < 3; ++i) {
    d->GetStatus()->SetSubGauge(i, 5);
    as.F(BTL::as::kBreakPower + 4 * i, 10);
  }
  r = Run();
  EXPECT_TRUE(r.broke[0]);
  EXPECT_FALSE(r.broke[1] || r.broke[2] || r.warned[1] || r.warned[2]);
  EXPECT_EQ(state.count, 1);
  // A gauge already at 0 does not break again.
  state.windowTimer = 0;
  r = Run();
  EXPECT_FALSE(r.broke[0] || r.broke[1] || r.broke[2]);
}

TEST_F(Breaks, BreakCountStopsAtItsCap) {
  a->SetParam51(1);
  // One below the cap steps onto it, the cap stays, and INT32_MAX is brought down to it, which a
  // plain increment would overflow.
  for (int32_t before : {BTL::kBreakCountMax - 1, BTL::kBreakCountMax, INT32_MAX}) {
    state = {};
    state.count = before;
    d->GetStatus()->SetSubGauge(0, 5);
    ASSERT_TRUE(Run().broke[0]) << before;
    EXPECT_EQ(state.count, BTL::kBreakCountMax) << before;
    EXPECT_EQ(state.secondTimer, 8) << before;
    EXPECT_EQ(battle.GetMostPartBreaks(), BTL::kBreakCountMax) << before;
  }
}

TEST_F(Breaks, WarningAtAQuarter) {
  const struct {
    float start, power;
    bool warned;
  } cases[] = {{30, 5, true}, {30, 4, false}, {25, 5, false}, {26, 1, true}, {100, 80, true}};
  for (const auto& c : cases) {
    Fresh();
    d->GetStatus()->SetSubGauge(0, c.start);
    as.F(BTL::as::kBreakPower, c.power);
    EXPECT_EQ(Run().warned[0], c.warned) << c.start << " - " << c.power;
  }
}

}  // namespace
