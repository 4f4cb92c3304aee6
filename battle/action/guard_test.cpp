// Guard, stagger, guard break, hit reactions, sparks, ailments, events and
// the attacker's counter skills on small synthetic units.
#include "battle/action/guard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/action/hit_events.h"
#include "battle/action/hit_test_support.h"

namespace {

using BTL::CBtlUnitChara;
using hit_test::Rec;

// An attacker on side 1 and a defender on side 2 with 1000 HP each, plus a blank MA and AS record
// and scripted draws. Most tests call a single rule directly, so whatever that rule reads has to
// be set up by hand first.
struct Guard : ::testing::Test {
  unit_test::Units units;
  CBtlUnitChara* a = nullptr;
  CBtlUnitChara* d = nullptr;
  hit_test::Draws draws;
  Rec ma, as{200};
  void SetUp() override {
    // Skill id, then values 1 to 3. The boundary draws and expected results below depend on them:
    // skill 34 wins below 30, skills 36 and 164 halve, and skill 402 uses all three of its values.
    ASSERT_TRUE(hit_test::LoadSkills({{34, 30, 0, 0},
                                      {36, 50, 0, 0},
                                      {97, 5, 0, 0},
                                      {102, 3, 40, 0},
                                      {145, 50, 0, 0},
                                      {164, 50, 0, 0},
                                      {402, 150, 200, 90}}));
    Fresh();
  }
  // Loops over cases call this first, because skills, spent resistance and hit book marks would
  // otherwise carry over. The books are found by unit id, and both ids are used again.
  void Fresh() {
    BTL::ClearUnitRegistry();
    BTL::ClearHitBooks();
    units.units.clear();
    draws = {};
    a = units.Add(9000, 1, 0, 1000);
    d = units.Add(9001, 2, 0, 1000);
    ma = Rec();
    as = Rec(200);
  }
  // Dereferences the lookup without a test, so it may be used only for units that have a hit book.
  BTL::UnitHitBook& Book(const CBtlUnitChara* u) { return *BTL::GetHitBook(u->GetUnitId()); }
};

// ---- guard result -------------------------------------------------------------

TEST_F(Guard, GuardResultByStateSkillAndArteShare) {
  // Each row names the state, the counter, the switches and the two shares, so that one row
  // differs from its neighbour in a single respect where possible.
  struct Case {
    const char* name;
    int32_t state, param85;
    bool skill362, flag550, param109, override_;
    int32_t physical, arte;  // shares
    int32_t expected;
  };
  // The counters 7, 8, 25 and 26 pin both ends of the precise window. Rows with shares 30 and 70
  // are the mainly arte hits, those with 100 and 0 the physical ones.
  const Case cases[] = {
      {"normal guard, physical", 4, 0, false, false, false, false, 100, 0, 1},
      {"normal guard, mainly arte", 4, 0, false, false, false, false, 30, 70, 0},
      {"precise guard at 8", 5, 8, false, false, false, false, 100, 0, 2},
      {"precise guard at 25", 5, 25, false, false, false, false, 100, 0, 2},
      {"state 5 at 7: no guard", 5, 7, false, false, false, false, 100, 0, 0},
      {"state 5 at 26: no guard", 5, 26, false, false, false, false, 100, 0, 0},
      {"state 5 late with parameter 109", 5, 26, false, false, true, false, 100, 0, 1},
      {"arte guard, mainly arte", 6, 0, false, false, false, false, 30, 70, 3},
      {"arte guard, physical", 6, 0, false, false, false, false, 100, 0, 0},
      {"arte guard, mainly arte, flag 550", 6, 0, false, true, false, false, 30, 70, 0},
      {"skill 362 returns 3 at once", 6, 0, true, false, false, false, 100, 0, 3},
      {"skill 362 with flag 550", 6, 0, true, true, false, false, 30, 70, 0},
      {"standing, parameter 109", 1, 0, false, false, true, false, 100, 0, 1},
      {"standing, guard override", 1, 0, false, false, false, true, 100, 0, 1},
      {"standing, nothing", 1, 0, false, false, false, false, 100, 0, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    d->SetActionState(c.state);
    // GetGuardResult reads this counter back as parameter 85; it matters only to the rows in state
    // 5.
    d->SetStateCounter(0, c.param85);
    if (c.skill362) unit_test::GiveSkill(d->GetStatus(), 362);
    // Storing 550 in parameter 27 is what makes the test for flag bit 550 succeed.
    if (c.flag550) d->SetParam27(550);
    d->SetParam109(c.param109 ? 1 : 0);
    Book(d).guardOverride = c.override_ ? 1 : 0;
    ma.I(BTL::ma::kPhysicalShare, c.physical).I(BTL::ma::kArteShare, c.arte);
    EXPECT_EQ(BTL::GetGuardResult(*d, *a, ma.p()), c.expected) << c.name;
  }
}

// ---- stagger and guard break -----------------------------------------------------

TEST_F(Guard, StaggerOnceDamageAddsUpToResistanceOverPower) {
  d->SetParam161(100);
  d->SetParam160(10);
  as.F(BTL::as::kStaggerPower, 0.5f);
  // Damage 10 at power 0.5 takes 5, so the resistance goes from 10 to 5 here and to 0 on the
  // second hit, which staggers.
  EXPECT_FALSE(BTL::TestStagger(*d, *a, ma.p(), as.p(), 0, 10, draws));
  EXPECT_FLOAT_EQ(d->GetParam160(), 5.0f);
  EXPECT_TRUE(BTL::TestStagger(*d, *a, ma.p(), as.p(), 0, 10, draws));
  EXPECT_FLOAT_EQ(d->GetParam160(), 0.0f);
}

TEST_F(Guard, StaggerZeroDamageCountsOneNegativeNever) {
  d->SetParam161(100);
  d->SetParam160(0.5f);
  as.F(BTL::as::kStaggerPower, 0.5f);
  // A negative amount must be refused without touching the resistance, hence the check that 0.5 is
  // still there.
  EXPECT_FALSE(BTL::TestStagger(*d, *a, ma.p(), as.p(), 0, -5, draws));
  EXPECT_FLOAT_EQ(d->GetParam160(), 0.5f);
  // Zero counts as 1: 1 x 0.5 uses up exactly the 0.5 that remains.
  EXPECT_TRUE(BTL::TestStagger(*d, *a, ma.p(), as.p(), 0, 0, draws));
}

// Every case would stagger if nothing intervened, so a false result can be put down to the one
// refusal that the case sets up.
TEST_F(Guard, StaggerRefusalsAndAlways) {
  struct Case {
    const char* name;
    void (*set)(Guard*);
    bool expected;
  };
  // The case in the air sets nothing for it, and so relies on a new unit not being supported.
  const Case cases[] = {
      {"plain", [](Guard*) {}, true},
      {"kind 13 always", [](Guard* t) { t->ma.I(BTL::ma::kKind, 13), t->d->SetParam90(1); }, true},
      {"ailment slot 24", [](Guard* t) { t->d->GetAilmentSlot(24)->duration = 5; }, false},
      {"parameter 90", [](Guard* t) { t->d->SetParam90(1); }, false},
      {"gauge level 4", [](Guard* t) { t->d->GetStatus()->SetGaugeLevel(4); }, false},
      {"stagger immunity", [](Guard* t) { t->Book(t->d).staggerImmunity = 3; }, false},
      {"skill 34 wins its draw",
       [](Guard* t) {
         unit_test::GiveSkill(t->d->GetStatus(), 34);
         t->ma.I(BTL::ma::kPhysicalShare, 100);
         // Value 1 of skill 34 is 30, so 29 is the highest whole draw that still wins.
         t->draws.values = {29};
       },
       false},
      {"skill 34 loses its draw",
       [](Guard* t) {
         unit_test::GiveSkill(t->d->GetStatus(), 34);
         t->ma.I(BTL::ma::kPhysicalShare, 100);
         // Exactly the value already loses, and the hit goes on to wear the resistance.
         t->draws.values = {30};
       },
       true},
      {"skill 34 against a mainly arte hit", [](Guard* t) { unit_test::GiveSkill(t->d->GetStatus(), 34); }, true},
      {"skill 113 on the ground", [](Guard* t) { unit_test::GiveSkill(t->d->GetStatus(), 113), t->d->SetSupported(1); },
       false},
      {"skill 113 in the air", [](Guard* t) { unit_test::GiveSkill(t->d->GetStatus(), 113); }, true},
      {"skill 39 in state 10", [](Guard* t) { unit_test::GiveSkill(t->d->GetStatus(), 39), t->d->SetActionState(10); },
       false},
      {"skill 145 from behind",
       [](Guard* t) {
         unit_test::GiveSkill(t->d->GetStatus(), 145);
         // A draw of 10 is below the skill's 50, so the refusal depends on the angle, which the
         // call below sets past 100 degrees.
         t->draws.values = {10};
       },
       false},
  };
  for (const Case& c : cases) {
    Fresh();
    d->SetParam161(100);
    // A resistance of 1 against damage 5 at power 1 can't survive the hit, so only a refusal gives
    // false.
    d->SetParam160(1);
    as.F(BTL::as::kStaggerPower, 1.0f);
    c.set(this);
    // 120 degrees: skill 145's angle test passes.
    EXPECT_EQ(BTL::TestStagger(*d, *a, ma.p(), as.p(), 2.0944f, 5, draws), c.expected) << c.name;
  }
}

// Checks the verdict together with the durability left, because a hit that may not break the guard
// mustn't wear it either.
TEST_F(Guard, GuardBreak) {
  struct Case {
    const char* name;
    int32_t g, kind;
    bool skill362, attacker164, flag550;
    float h;
    bool expected;
    float left;
  };
  // Durability caps at 25 % of 1000 HP.
  const Case cases[] = {
      {"normal guard wears", 1, 0, false, false, false, 100, false, 150},
      {"normal guard breaks", 1, 0, false, false, false, 250, true, 0},
      {"precise guard never", 2, 0, false, false, false, 1000, false, 250},
      {"K1 kind never", 1, 6, false, false, false, 1000, false, 250},
      {"kind 12 never", 1, 12, false, false, false, 1000, false, 250},
      {"arte guard only with 362", 3, 4, false, false, false, 1000, false, 250},
      {"arte guard with 362", 3, 4, true, false, false, 250, true, 0},
      {"attacker's skill 164 halves", 1, 0, false, true, false, 250, false, 125},
      {"flag 550 empties first", 1, 0, false, false, true, 0, true, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    // Far more than the cap allows, so every case starts from the full 250 whatever the exact
    // limit is.
    d->SetParam172(1e9f);
    ma.I(BTL::ma::kKind, c.kind);
    as.F(BTL::as::kStaggerPower, 1.0f);
    if (c.skill362) unit_test::GiveSkill(d->GetStatus(), 362);
    if (c.attacker164) unit_test::GiveSkill(a->GetStatus(), 164);
    // The emptied durability makes even a hit for 0 break the guard, which is why that row uses h
    // = 0.
    if (c.flag550) d->SetParam27(550);
    EXPECT_EQ(BTL::TestGuardBreak(*d, *a, ma.p(), as.p(), c.g, c.h), c.expected) << c.name;
    EXPECT_FLOAT_EQ(d->GetParam172(), c.left) << c.name;
  }
}

// State 27, the guard bit and the attacker's skill are all required together. The second call
// meets the same conditions and fails only because the first has left its mark, so the duration
// stays at 20 + 180 = 200.
TEST_F(Guard, CounterAilmentOnce) {
  unit_test::GiveSkill(a->GetStatus(), 175);
  d->SetActionState(27);
  d->GetStatus()->AddGuardBits(0x400000);
  d->GetAilmentSlot(19)->duration = 20;
  EXPECT_TRUE(BTL::ExtendCounterAilment(*d, *a));
  EXPECT_EQ(d->GetAilmentSlot(19)->duration, 200);
  EXPECT_FALSE(BTL::ExtendCounterAilment(*d, *a));
  EXPECT_EQ(d->GetAilmentSlot(19)->duration, 200);
}

// ---- reactions and sparks ------------------------------------------------------------

TEST_F(Guard, HitReactionDirection) {
  // With the origin at zero the defender is pushed straight along +x, which gives the direction
  // (1, 0).
  d->SetPosition({10, 0, 0});
  as.I(BTL::as::kId, 77);
  BTL::RequestHitReaction(*d, *a, {0, 0, 0}, 1, as.p());
  // A reference into the hit book, so the later expectations see what each new request writes
  // without fetching it again.
  const BTL::HitReaction& r = Book(d).reaction;
  EXPECT_EQ(r.flags & BTL::kReactionPending, BTL::kReactionPending);
  EXPECT_EQ(r.attackStatus, 77);
  EXPECT_FLOAT_EQ(r.x, 1.0f);
  EXPECT_FLOAT_EQ(r.z, 0.0f);
  EXPECT_EQ(r.overLimit, 1);
  // At the origin: the zero direction stays zero.
  BTL::RequestHitReaction(*d, *a, {10, 0, 0}, 0, as.p());
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.z, 0.0f);
  // Along the attacker's facing.
  a->SetFacing({0, 0, -1});
  // The defender still stands at x = 10 and the origin is zero, so x would be the push direction
  // without this flag. The -1 in z can only come from the attacker's facing.
  as.I(BTL::as::kFlags, int32_t(BTL::asf::kAttackerFacing));
  BTL::RequestHitReaction(*d, *a, {0, 0, 0}, 0, as.p());
  EXPECT_FLOAT_EQ(r.z, -1.0f);
  EXPECT_TRUE(BTL::IsReactionPending(d->GetUnitId()));
  // Cancelling must withdraw the pending request, which is what a caller relies on after a counter
  // by skill 175.
  BTL::CancelReaction(d->GetUnitId());
  EXPECT_FALSE(BTL::IsReactionPending(d->GetUnitId()));
}

// Covers each mode from 0 to 7 and one value beyond either end. Spark id 88 has no special
// placement and isn't among the second effects, so its presence in the list is unambiguous.
TEST_F(Guard, SparkModes) {
  struct Case {
    int32_t mode;
    std::vector<int32_t> effects;
  };
  const Case cases[] = {{0, {88}},      {1, {438}},     {2, {439}},      {3, {440}}, {4, {88, 438}},
                        {5, {88, 439}}, {6, {88, 440}}, {7, {88, 1050}}, {8, {}},    {-1, {}}};
  // No Fresh is needed between cases: BuildHitSparks only reads the units, and the mode is
  // overwritten each time.
  for (const Case& c : cases) {
    as.I(BTL::as::kSparkMode, c.mode);
    const BTL::HitSparks s = BTL::BuildHitSparks(*d, *a, {0, 50, 10}, 88, as.p());
    EXPECT_EQ(std::vector<int32_t>(s.effects, s.effects + s.effectCount), c.effects) << c.mode;
  }
  // Mode 4 would give two effects, so a count of 0 shows that the flag overrides the mode.
  as.I(BTL::as::kSparkMode, 4).I(BTL::as::kFlags, int32_t(BTL::asf::kNoSparks));
  EXPECT_EQ(BTL::BuildHitSparks(*d, *a, {0, 50, 10}, 88, as.p()).effectCount, 0);
}

TEST_F(Guard, WeaponEffectByClass) {
  // The table starts at 128 with the default. Offsets 132, 148 and 180 are entries 1, 5 and 13,
  // which belong to classes 1, 13 and 53, the last one being the end of the table. Classes 0 and
  // 99 aren't listed and get the default.
  as.I(128, 500).I(132, 501).I(148, 513).I(180, 553);
  const std::pair<int32_t, int32_t> cases[] = {{0, 500}, {1, 501}, {13, 513}, {53, 553}, {99, 500}};
  for (const auto& [cls, effect] : cases) EXPECT_EQ(BTL::WeaponHitEffect(as.p(), cls), effect) << cls;
}

TEST_F(Guard, SparksOfIds99And100StayAboveScaledHeight) {
  // Scales the defender by 2, which puts the minimum height at 200. The hit point is at 30, so
  // raised and unraised sparks can't be confused.
  d->SetParam115(2.0f);
  for (int32_t e : {99, 100, 88}) {
    const BTL::HitSparks s = BTL::BuildHitSparks(*d, *a, {0, 30, 10}, e, as.p());
    const bool raised = e != 88;
    // Row 3 of the matrix holds the position. Effects 99 and 100 change only its height; the depth
    // of 10 stays the same for all three ids.
    EXPECT_FLOAT_EQ(s.matrix.m[3][1], raised ? 200.0f : 30.0f) << e;
    EXPECT_EQ(s.shared, !raised) << e;
    EXPECT_FLOAT_EQ(s.matrix.m[3][2], 10.0f) << e;
  }
}

// ---- ailments --------------------------------------------------------------------------

TEST_F(Guard, AilmentRows) {
  // Only the first row of the attack record is filled, so the draw in each case decides that one
  // ailment.
  struct Case {
    const char* name;
    int32_t chance;
    float draw;
    bool skill36;
    bool expected;
  };
  const Case cases[] = {
      {"chance 0 never", 0, 0.0f, false, false},
      {"draw below the chance", 50, 49.0f, false, true},
      {"draw at the chance", 50, 50.0f, false, false},
      {"skill 36 halves", 60, 40.0f, true, false},
      {"skill 36 halves, low draw", 60, 29.0f, true, true},
  };
  for (const Case& c : cases) {
    Fresh();
    if (c.skill36) unit_test::GiveSkill(d->GetStatus(), 36);
    as.I(BTL::as::kAilmentIds, 1).I(BTL::as::kAilmentChances, c.chance).I(BTL::as::kAilmentValues1, 300);
    // One draw for each row of the record. The 100s go to the two empty rows, whose chance of 0
    // can't beat them. The attacker has no skill that would take a draw earlier and shift the
    // order.
    draws.values = {c.draw, 100, 100};
    EXPECT_EQ(BTL::InflictAilments(*d, *a, false, ma.p(), as.p(), draws), c.expected) << c.name;
    EXPECT_EQ(d->GetAilmentSlot(1)->duration, c.expected ? 300 : 0) << c.name;
    // A failed roll must leave the mark at 0, since nothing new was added to the ailment bits.
    EXPECT_EQ(Book(d).newAilment, c.expected ? 1 : 0) << c.name;
  }
}

TEST_F(Guard, NewAilmentUnderSkill402SetsDefenceBonuses) {
  unit_test::GiveSkill(d->GetStatus(), 402);
  // These two base stats are the ones InflictAilments reads as base parameters 3 and 4, physical
  // first.
  d->GetStatus()->SetBaseStat116(200);
  d->GetStatus()->SetBaseStat120(100);
  as.I(BTL::as::kAilmentIds, 2).I(BTL::as::kAilmentChances, 100);
  // The draw of 0 against a chance of 100 makes the ailment land, which is needed because skill
  // 402 reacts only to a newly set bit.
  draws.values = {0, 100, 100};
  EXPECT_TRUE(BTL::InflictAilments(*d, *a, false, ma.p(), as.p(), draws));
  // Value 3 of the skill is the duration, while values 1 and 2 are the two percentages.
  EXPECT_EQ(Book(d).skill402Timer, 90);
  EXPECT_EQ(Book(d).defence402[0], 100);  // 200 x 150 / 100 - 200
  EXPECT_EQ(Book(d).defence402[1], 100);  // 100 x 200 / 100 - 100
}

// ---- events and counters -------------------------------------------------------------------

TEST_F(Guard, DamageEventRecordLayout) {
  // The offsets are a fixed layout, so the test reads raw bytes instead of going through a
  // structure that could move along with the code.
  uint8_t r[304] = {};
  BTL::DamageEvent e;
  e.attacker = 9003;
  e.angle = 1.5f;
  e.arte = 12;
  e.damage = 345;
  e.weak = 1;
  e.blocked = 1;
  e.physicalRate = -1.0f;
  e.arteRate = 0.5f;
  e.attackStatus = 66;
  BTL::WriteDamageEvent(r, e);
  // Copying the bytes out avoids reading an int through a pointer into a byte array, which could
  // break the aliasing and alignment rules.
  const auto i32 = [&r](int at) {
    int32_t v;
    std::memcpy(&v, r + at, 4);
    return v;
  };
  const auto f32 = [&r](int at) {
    float v;
    std::memcpy(&v, r + at, 4);
    return v;
  };
  EXPECT_EQ(i32(0), 1);
  EXPECT_EQ(i32(4), 9003);
  EXPECT_FLOAT_EQ(f32(8), 1.5f);
  EXPECT_EQ(i32(12), 12);
  EXPECT_EQ(i32(16), 345);
  // The two marks take one byte each at 20 and 21; the next field begins at 24, on a 4-byte
  // boundary.
  EXPECT_EQ(r[20], 1);
  EXPECT_EQ(r[21], 1);
  EXPECT_FLOAT_EQ(f32(24), -1.0f);
  EXPECT_FLOAT_EQ(f32(28), 0.5f);
  EXPECT_EQ(i32(32), 66);
  uint8_t h[304] = {};
  BTL::HitEvent he;
  he.kind = BTL::kEventFriendlyHit;
  he.defender = 9004;
  he.arte = 13;
  he.blocked = 1;
  he.attackStatus = 67;
  BTL::WriteHitEvent(h, he);
  // The readers above are bound to r, so the second record is copied there to be checked with
  // them.
  std::memcpy(r, h, sizeof r);
  EXPECT_EQ(i32(0), 5);
  // The fields of a friendly hit start at 88, apart from those of a damage event, though both
  // records keep their kind at offset 0.
  EXPECT_EQ(i32(88), 9004);
  EXPECT_EQ(i32(92), 13);
  EXPECT_EQ(r[96], 1);
  EXPECT_EQ(i32(100), 67);
}

// A hit that causes a reaction lowers the multiplier of its own arte kind from 1 to 0.975, with
// 0.5 as the floor. The other rows each remove one condition and expect the multiplier to stay as
// it was.
TEST_F(Guard, RepetitionFactorOfReactingHits) {
  struct Case {
    const char* name;
    bool pending;
    int32_t power, flags, kind;
    float before, after;
  };
  const Case cases[] = {
      {"reacting hit", true, 100, 0, 0, 1.0f, 0.975f},    {"kept at 0.5", true, 100, 0, 9, 0.51f, 0.5f},
      {"no reaction", false, 100, 0, 0, 1.0f, 1.0f},      {"power 0", true, 0, 0, 0, 1.0f, 1.0f},
      {"no damage flag", true, 100, 0x10, 0, 1.0f, 1.0f}, {"kind 6 keeps none", true, 100, 0, 6, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    Fresh();
    // The request must be in place before the events are posted, because the pending reaction is
    // what tells a reacting hit from the rest.
    if (c.pending) BTL::RequestHitReaction(*d, *a, {0, 0, 0}, 0, as.p());
    as.I(BTL::as::kPower, c.power).I(BTL::as::kFlags, c.flags);
    ma.I(BTL::ma::kKind, c.kind).I(BTL::ma::kId, 31);
    // Set and read under the kind of the case, since the multiplier is kept per kind.
    d->SetChainMultiplier(c.kind, c.before);
    BTL::PostDamageEvents(*d, *a, ma.p(), as.p(), 0, 10, false, false, 1, 1);
    EXPECT_FLOAT_EQ(d->GetChainMultiplier(c.kind), c.after) << c.name;
    // The last attacker and arte are recorded in every case, including those where the multiplier
    // doesn't move.
    EXPECT_EQ(d->GetLastHitUnit(), 9000) << c.name;
    EXPECT_EQ(d->GetLastHitArte(), 31) << c.name;
  }
}

TEST_F(Guard, AttackCountersAndCounterSkills) {
  unit_test::GiveSkill(a->GetStatus(), 102);
  unit_test::GiveSkill(a->GetStatus(), 97);
  a->GetStatus()->SetBaseMaxTp(100);
  // Gives the attacker a maximum of 100 TP, leaving room for the 5 that skill 97 restores.
  a->GetStatus()->Recompute(false, false);
  a->SetSupported(1);
  ma.I(BTL::ma::kKind, 1);
  // A hit without a reaction counts only as a hit.
  BTL::PostAttackEvents(*d, *a, ma.p(), as.p(), false);
  // The hit is counted for its kind as well (kind 1 is index 0), but landedHits waits for a
  // pending reaction.
  EXPECT_EQ(Book(a).hasHit, 1);
  EXPECT_EQ(Book(a).landedHits, 0);
  EXPECT_EQ(Book(a).kindHits[0], 1);
  // Six landed hits cover both skills: the third (i = 2) reaches the threshold of skill 102, and
  // the sixth is the first above 3 that divides by 3.
  for (int i = 0; i < 6; ++i) {
    BTL::RequestHitReaction(*d, *a, {0, 0, 0}, 0, as.p());
    BTL::PostAttackEvents(*d, *a, ma.p(), as.p(), false);
    // Skill 102 raises to level 1 once the count reaches its value 1 (3).
    EXPECT_EQ(a->GetStatus()->GetGaugeLevel(), i >= 2 ? 1 : 0) << i;
  }
  EXPECT_EQ(Book(a).landedHits, 6);
  // Marks skill 102 as used, so the level stays at 1 through the remaining hits instead of rising
  // again.
  EXPECT_EQ(Book(a).counterOnce[0], 1);
  // The rise keeps at least value 2 of the skill on the 0-100 gauge.
  EXPECT_NEAR(a->GetStatus()->GetGauge(), 40.0f, 1e-3f);
  // Skill 97: 5 TP at the sixth landed hit (above 3, divisible by 3).
  EXPECT_EQ(a->GetStatus()->GetTp(), 5);
}

// Two hits are made off the ground and one on it. The ground hit leaves airHits[0] at 0 but
// doesn't take back the total in airHitCount.
TEST_F(Guard, AirHitsCountOffTheGround) {
  a->SetSupported(0);
  for (int i = 0; i < 2; ++i) {
    BTL::RequestHitReaction(*d, *a, {0, 0, 0}, 0, as.p());
    BTL::PostAttackEvents(*d, *a, ma.p(), as.p(), false);
  }
  EXPECT_EQ(Book(a).airHitCount, 2);
  EXPECT_EQ(Book(a).airHits[1], 2);
  a->SetSupported(1);
  BTL::PostAttackEvents(*d, *a, ma.p(), as.p(), false);
  EXPECT_EQ(Book(a).airHits[0], 0);
  EXPECT_EQ(Book(a).airHitCount, 2);
}

// At level 2 a rise to level 1 is refused and changes nothing, while a rise to level 3 succeeds.
TEST_F(Guard, OverLimitRiseOnlyAtOrBelowItsLevel) {
  a->GetStatus()->SetGaugeLevel(2);
  EXPECT_FALSE(BTL::RiseOverLimit(*a, 102, 1));
  EXPECT_EQ(a->GetStatus()->GetGaugeLevel(), 2);
  // 70 is already above the 40 that skill 102 guarantees, so the rise must not pull the gauge down
  // to that minimum.
  a->GetStatus()->SetGauge(70);
  EXPECT_TRUE(BTL::RiseOverLimit(*a, 102, 3));
  EXPECT_EQ(a->GetStatus()->GetGaugeLevel(), 3);
  EXPECT_GE(a->GetStatus()->GetGauge(), 70.0f);
}

}  // namespace
