// The friendly hit resolution on small synthetic battles: a healer, the
// unit it supports and an enemy that notes the healer.
#include "battle/unit/unit_state_frame.h"
#include "battle/action/friendly_hit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/action/hit_present.h"
#include "battle/action/hit_test_support.h"

namespace {

using BTL::CBtlUnitChara;
using hit_test::Rec;

// Both hooks append to this one list, so a test can check the order of panel and damage lines as
// well as their text. Fresh empties it, which keeps the lines of one case out of the next.
std::vector<std::string> gShown;
void Show(int32_t unit, int32_t v) { gShown.push_back("show " + std::to_string(unit) + " " + std::to_string(v)); }
void Panel(int32_t mode, int32_t unit, int32_t v) {
  gShown.push_back("panel" + std::to_string(mode) + " " + std::to_string(unit) + " " + std::to_string(v));
}

// Reverses the four bytes, so 1 becomes 0x01000000 and 30 becomes 0x1E000000. The value is made
// unsigned first because a right shift of a negative int would drag the sign bit into the result.
uint32_t Swapped(int32_t v) {
  const uint32_t u = uint32_t(v);
  return (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
}

// Each test starts from the state Fresh builds: healer and ally on side 1, the enemy on side 2,
// 1000 max HP apiece. A test fills support rows with Row, adjusts units or records, calls Apply,
// then reads HP, the hook log, the healer's hit book and the enemy's enmity.
struct Friendly : ::testing::Test {
  unit_test::Units units;
  CBtlUnitChara* a = nullptr;  // the healer
  CBtlUnitChara* d = nullptr;  // the ally it supports
  CBtlUnitChara* e = nullptr;  // an enemy
  hit_test::Draws draws;
  Rec ma, as{200};
  void SetUp() override {
    // Each entry is a skill id followed by its values 1 to 3. The expected numbers below are
    // worked out from these, so changing an entry means recomputing the tests of that skill.
    ASSERT_TRUE(hit_test::LoadSkills({{159, 110, 130, 150}, {191, 50, 0, 0}, {360, 100, 30, 50}}));
    BTL::SetHitPresentHooks({Panel, nullptr});
    BTL::UnitFrameHooks frame;
    frame.showDamage = Show;
    BTL::SetUnitFrameHooks(frame);
    Fresh();
  }
  // The hooks are global and point at this file's functions, so they are put back to empty for
  // tests that run later in the same program.
  void TearDown() override {
    BTL::SetHitPresentHooks({});
    BTL::SetUnitFrameHooks({});
  }
  // Called by SetUp and again between the cases of a loop. Hit books are looked up by unit id and
  // the ids are reused, so without the clearing a case would start with the counters of the one
  // before.
  void Fresh() {
    BTL::ClearUnitRegistry();
    BTL::ClearHitBooks();
    units.units.clear();
    gShown.clear();
    draws = {};
    a = units.Add(9000, 1, 0, 1000);
    d = units.Add(9001, 1, 0, 1000);
    e = units.Add(9002, 2, 0, 1000);
    // At 400 of 1000 HP a 30 % heal fits whole (700), so the tests see the full amount and not one
    // cut off at the maximum.
    d->GetStatus()->SetHp(400);
    ma = Rec();
    // Kind 4 is outside the K1 kinds, so cases about those kinds have to overwrite it, as they do
    // with kind 6.
    ma.I(BTL::ma::kKind, 4).I(BTL::ma::kId, 40);
    as = Rec(200);
    // Power scales the heal: at 100 a 30 % row gives 300 HP, at 50 it gives 150.
    as.I(BTL::as::kPower, 100);
  }
  // Kinds, amounts and extras lie in three parallel arrays of 4-byte entries, so row i is at
  // offset 4 * i in each. Fresh replaces the record, so rows must be written after it.
  Rec& Row(int i, int32_t kind, int32_t amount, int32_t extra = 0) {
    return ma.I(BTL::ma::kSupportKinds + 4 * i, kind)
        .I(BTL::ma::kSupportAmounts + 4 * i, amount)
        .I(BTL::ma::kSupportExtras + 4 * i, extra);
  }
  // The ally receiving the support comes first and the healer second. The result tells whether the
  // support took hold.
  bool Apply() { return BTL::ApplyFriendlyHit(*d, *a, 0, false, {0, 0, 0}, {0, 0, 1}, ma.p(), as.p(), draws); }
  // The enemy's enmity toward the healer, which is how a test sees that the support was noticed.
  int32_t Noted() const { return int32_t(e->GetEnmity(9000, 0)); }
};

// 30 % of the ally's 1000 HP is 300, taking it from 400 to 700. The panel gets the positive amount
// and the damage display the negated one, in that order.
TEST_F(Friendly, HpRecoveryShownCountedAndNoted) {
  Row(0, 1, 30);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(d->GetStatus()->GetHp(), 700);
  EXPECT_EQ(gShown, (std::vector<std::string>{"panel0 9001 300", "show 9001 -300"}));
  EXPECT_EQ(BTL::GetHitBook(9000)->healCounters[0], 300);
  EXPECT_EQ(BTL::GetHitBook(9000)->healCounters[1], 300);
  EXPECT_EQ(Noted(), 300);
}

// A refused row has to leave both HP and enmity alone, so every case checks all three results.
// Enmity doesn't simply follow HP: reviving a downed ally restores 500 but notes 1500, and a cure
// notes 300 with no HP restored.
TEST_F(Friendly, RowsByKindAndCondition) {
  struct Case {
    const char* name;
    int32_t kind, amount;
    // A plain function pointer, so the lambdas can't capture and reach the units and records
    // through the fixture pointer instead.
    void (*set)(Friendly*);
    bool took;
    int32_t hp, noted;
  };
  const auto none = [](Friendly*) {};
  const Case cases[] = {
      {"revival of a downed ally", 2, 50, [](Friendly* t) { t->d->GetStatus()->SetHp(0); }, true, 500, 1500},
      {"revival of a standing ally heals a tenth", 2, 50, none, true, 450, 50},
      {"revival of a petrified ally", 2, 50, [](Friendly* t) { t->d->GetStatus()->AddAilment(8); }, false, 400, 0},
      {"recovery of a downed ally", 1, 50, [](Friendly* t) { t->d->GetStatus()->SetHp(0); }, false, 0, 0},
      {"attack status power 50", 1, 30, [](Friendly* t) { t->as.I(BTL::as::kPower, 50); }, true, 550, 150},
      {"cure all", 3, 0, [](Friendly* t) { t->d->GetStatus()->AddAilment(1); }, true, 400, 300},
      {"cure all with nothing to cure", 3, 0, none, false, 400, 0},
      {"cure all under item 503", [] { return 3; }(), 0,
       [](Friendly* t) {
         // The ailment is there to be cured, so the refusal comes from the equipped item alone and
         // not from having nothing to cure.
         t->d->GetStatus()->AddAilment(1);
         t->d->GetStatus()->SetEquip(4, 503);
       },
       false, 400, 0},
      {"cure some", 11, 0, [](Friendly* t) { t->d->GetStatus()->AddGuardBits(0x8000); }, true, 400, 300},
      {"cure some with nothing to cure", 11, 0, none, false, 400, 0},
      {"rate", 15, 20, none, true, 400, 300},
      {"kind 0", 0, 50, none, false, 400, 0},
      {"kind 16", 16, 50, none, false, 400, 0},
      {"ally under skill 142 against a K1 kind", 1, 30,
       [](Friendly* t) {
         // The skill sits on the ally, not the healer, and works together with the arte kind: the
         // same 30 % row with kind 4 heals in the other tests.
         unit_test::GiveSkill(t->d->GetStatus(), 142);
         t->ma.I(BTL::ma::kKind, 6);
       },
       false, 400, 0},
      {"arte 1116", 1, 30, [](Friendly* t) { t->ma.I(BTL::ma::kId, 1116); }, false, 400, 0},
  };
  for (const Case& c : cases) {
    // The order matters: Fresh resets the records, Row fills them, and the case's own change comes
    // last so that it can override what both have set.
    Fresh();
    Row(0, c.kind, c.amount);
    c.set(this);
    EXPECT_EQ(Apply(), c.took) << c.name;
    EXPECT_EQ(d->GetStatus()->GetHp(), c.hp) << c.name;
    EXPECT_EQ(Noted(), c.noted) << c.name;
  }
}

// Cure all is checked on the ailment bits, cure some on single slots. Slot 10 is the control: it
// must keep its 30 frames while slots 9 and 27 drop to 0.
TEST_F(Friendly, CureAllClearsAilmentsCureSomeClearsItsSlots) {
  d->GetStatus()->AddAilment(1 | 4);
  Row(0, 3, 0);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(d->GetStatus()->GetAilmentBits() & 0x7F, 0u);
  Fresh();
  d->GetAilmentSlot(27)->duration = 30;
  d->GetAilmentSlot(9)->duration = 30;
  d->GetAilmentSlot(10)->duration = 30;
  Row(0, 11, 0);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(d->GetAilmentSlot(27)->duration, 0);
  EXPECT_EQ(d->GetAilmentSlot(9)->duration, 0);
  EXPECT_EQ(d->GetAilmentSlot(10)->duration, 30);
}

TEST_F(Friendly, HealerSkill159ByHpRate) {
  const std::pair<int32_t, int32_t> cases[] = {{1000, 300}, {800, 260}, {500, 220}, {499, 200}};
  for (const auto& [healerHp, healed] : cases) {
    Fresh();
    unit_test::GiveSkill(a->GetStatus(), 159);
    a->GetStatus()->SetHp(healerHp);
    ma.I(BTL::ma::kKind, 6);
    Row(0, 1, 20);
    ASSERT_TRUE(Apply());
    EXPECT_EQ(d->GetStatus()->GetHp(), 400 + healed) << healerHp;
  }
}

// The row is written with its bytes reversed and must read back as kind 1, amount 30. Applying it
// then has to heal the same 300 HP as a row in normal order.
TEST_F(Friendly, ByteSwappedRowRecognised) {
  ma.I(BTL::ma::kSupportKinds, int32_t(Swapped(1)))
      .I(BTL::ma::kSupportAmounts, int32_t(Swapped(30)))
      .I(BTL::ma::kSupportExtras, 0);
  const BTL::SupportRow row = BTL::ReadSupportRow(ma.p(), 0);
  EXPECT_EQ(row.kind, 1);
  EXPECT_EQ(row.amount, 30);
  EXPECT_TRUE(Apply());
  EXPECT_EQ(d->GetStatus()->GetHp(), 700);
}

TEST_F(Friendly, Skill191SharesTheHealWithTheHealer) {
  unit_test::GiveSkill(a->GetStatus(), 191);
  a->GetStatus()->SetHp(100);
  Row(0, 1, 30);
  ASSERT_TRUE(Apply());
  // 50 % of 30 % of the healer's 1000.
  EXPECT_EQ(a->GetStatus()->GetHp(), 250);
  EXPECT_EQ(d->GetStatus()->GetHp(), 700);
  // Not on itself.
  Fresh();
  unit_test::GiveSkill(a->GetStatus(), 191);
  a->GetStatus()->SetHp(100);
  Row(0, 1, 30);
  // Healer and target are the same unit here. Only the direct 300 arrives (100 to 400); a share on
  // top would have made it 550.
  ASSERT_TRUE(BTL::ApplyFriendlyHit(*a, *a, 0, false, {}, {0, 0, 1}, ma.p(), as.p(), draws));
  EXPECT_EQ(a->GetStatus()->GetHp(), 400);
}

TEST_F(Friendly, TpRecoveryOnThePanelOnly) {
  d->GetStatus()->SetBaseMaxTp(200);
  // The maximum has to be 200 by the time the row is applied, since 25 % of it gives the 50 TP
  // expected below.
  d->GetStatus()->Recompute(false, false);
  d->GetStatus()->SetTp(0);
  Row(0, 13, 25);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(d->GetStatus()->GetTp(), 50);
  EXPECT_EQ(gShown, (std::vector<std::string>{"panel1 9001 50"}));
  // TP recovery adds enmity but must stay out of the healing counters, which count HP.
  EXPECT_EQ(BTL::GetHitBook(9000)->healCounters[0], 0);
  EXPECT_EQ(Noted(), 50);
}

// Two hits of 50 bring the counter to the 100 that skill 360 asks for. The first stops at 50 and
// leaves the gauge level at 0. The second reaches 100, wins its draw, resets the counter to 0 and
// raises the level to 1 with the gauge at value 2 (30).
TEST_F(Friendly, Skill360RaisesOverLimitOnceTheHealingAddsUp) {
  unit_test::GiveSkill(a->GetStatus(), 360);
  Row(0, 1, 5);  // 50 HP a hit; value 1 is 100
  // 99 isn't below value 3 (50), so this draw could not win even if it were used.
  draws.values = {99};
  ASSERT_TRUE(Apply());
  EXPECT_EQ(BTL::GetHitBook(9000)->healCounters[0], 50);
  EXPECT_EQ(a->GetStatus()->GetGaugeLevel(), 0);
  draws.values = {10};  // below value 3 (50)
  ASSERT_TRUE(Apply());
  EXPECT_EQ(BTL::GetHitBook(9000)->healCounters[0], 0);
  EXPECT_EQ(a->GetStatus()->GetGaugeLevel(), 1);
  EXPECT_NEAR(a->GetStatus()->GetGauge(), 30.0f, 1e-3f);
}

TEST_F(Friendly, HugeAmountsSaturate) {
  // This percentage of 1000 HP is about 21 billion, far beyond int32, so the amount must be
  // clamped before it is stored or shown.
  Row(0, 1, 2147483647);
  ASSERT_TRUE(Apply());
  EXPECT_EQ(d->GetStatus()->GetHp(), 1000);
  // The requested amount (held to the int32 range) is what counts.
  EXPECT_EQ(BTL::GetHitBook(9000)->healCounters[0], BTL::kHealCounterMax);
  // The display shows the clamped request, not the 600 HP the ally really gained.
  EXPECT_EQ(gShown.back(), "show 9001 -2147483647");
}

}  // namespace
