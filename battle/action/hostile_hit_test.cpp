// The hostile hit resolution on a two-unit battle: attacks of fixed damage
// (so that the formulas' draws do not matter), guard, stagger and guard
// break scripted through the hooks, and everything the resolution hands
// out (sparks, reactions, numbers, voices, friendly hits) recorded; the
// units' hit books are the battle's own. One case runs the real guard,
// stagger and reaction rules behind the router.
#include "battle/unit/unit_state_frame.h"
#include "battle/action/hostile_hit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/action/hit_book.h"
#include "battle/action/hit_present.h"
#include "battle/action/hit_test_support.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_effect_test_support.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;
using BTL::UnitHitBook;

using hit_test::Rec;

// Draws that never make a critical hit; Int answers `intValue`.
struct Fixed : BTL::HitDraws {
  uint32_t intValue = 99;
  // The damage formulas get the lower bound of a range, so a hit comes out with the same number on
  // each run.
  float Range(float a, float) override { return a; }
  float Float(float) override { return 99.9f; }
  // The answer is clamped below n: with the default 99, Int(2) gives 1, and a case that sets
  // intValue to 0 gets 0. Cases use this to pick between an odd and an even draw.
  uint32_t Int(uint32_t n) override { return intValue < n ? intValue : n - 1; }
};

// What the hooks answer and record.
struct World {
  int32_t guard = 0;
  bool stagger = false, broken = false;
  // Starts at -1, a value the tests never set as durability, so a break test that did not run
  // can't be mistaken for one that saw an emptied guard of 0.
  float guardAtBreakTest = -1.0f;
  std::vector<int32_t> sparks;
  std::vector<std::pair<int32_t, int32_t>> reactions;  // (reacting unit, other)
  std::vector<std::pair<int32_t, int32_t>> shown;      // (unit, value)
  std::vector<std::pair<int32_t, int32_t>> voices;     // (unit, cue)
  std::vector<int32_t> friendly;
  bool friendlyAnswer = false;
  int32_t ailments = 0;
  // Kept inside the world so that resetting the world also puts intValue back to 99. The context
  // hook hands out its address, which stays valid because the reset assigns to the same object.
  Fixed draws;
};
// The hooks are plain function pointers, so their lambdas can't capture the fixture and reach the
// case's answers through this pointer instead. They use it without a null check, so it must be set
// whenever the test hooks are installed.
World* gWorld = nullptr;

// A default HostileHitHooks holds the real rules, so an entry not overwritten here would run them.
// Each rule entry is therefore replaced, by null or by a lambda that answers from gWorld. A new
// rule entry in the struct needs a line here too.
BTL::HostileHitHooks TestHooks() {
  BTL::HostileHitHooks h;
  // The rules no case scripts are left out: angle 0, no counter, no
  // events, no over-limit rise.
  h.hitAngle = nullptr;
  h.extendCounterAilment = nullptr;
  h.postDamageEvents = nullptr;
  h.postAttackEvents = nullptr;
  h.riseOverLimit = nullptr;
  h.guardResult = [](const CBtlUnitChara&, const CBtlUnitChara&, const uint8_t*) { return gWorld->guard; };
  h.testStagger = [](CBtlUnitChara&, const CBtlUnitChara&, const uint8_t*, const uint8_t*, float, float,
                     BTL::HitDraws&) { return gWorld->stagger; };
  h.testGuardBreak = [](CBtlUnitChara& d, const CBtlUnitChara&, const uint8_t*, const uint8_t*, int32_t, float) {
    // Records the durability at the moment of the call, which shows what the resolution did to the
    // guard before asking for the break test.
    gWorld->guardAtBreakTest = d.GetParam172();
    return gWorld->broken;
  };
  h.requestHitReaction = [](CBtlUnitChara& x, const CBtlUnitChara& y, const Vec3&, uint8_t, const uint8_t*) {
    gWorld->reactions.push_back({x.GetUnitId(), y.GetUnitId()});
    // Does the one part of the real reaction rule that the resolution depends on: it leaves the
    // pending bit in the reacting unit's book. Without it the test of flag 0x100 would have
    // nothing to cancel.
    BTL::GetHitBook(x)->reaction.flags |= BTL::kReactionPending;
  };
  h.startHitEffects = [](const CBtlUnitChara&, const CBtlUnitChara&, const Vec3&, int32_t e, const uint8_t*) {
    // One entry per call, so a test can check both the spark chosen and that a hit asks for no
    // more than one.
    gWorld->sparks.push_back(e);
  };
  h.inflictAilments = [](CBtlUnitChara&, const CBtlUnitChara&, bool, const uint8_t*, const uint8_t*, BTL::HitDraws&) {
    ++gWorld->ailments;
    return true;
  };
  h.friendlyHit = [](const BTL::HitContact& c) {
    gWorld->friendly.push_back(c.defender->GetUnitId());
    return gWorld->friendlyAnswer;
  };
  // Replaces just the draws; what FillUnitHitContext has already put into the context stays as it
  // is.
  h.context = [](const CBtlUnitChara&, const CBtlUnitChara&, BTL::HitContext* ctx) { ctx->draws = &gWorld->draws; };
  h.playVoice = [](CBtlUnitChara& u, int32_t cue, int32_t) { gWorld->voices.push_back({u.GetUnitId(), cue}); };
  return h;
}

// Holds a two-unit battle in which a attacks d. SetUp installs the hooks and the skill table once
// per test, and Fresh rebuilds the units, records and state, so table-driven tests call Fresh at
// the top of their loop and set up the case after it.
struct HostileHit : ::testing::Test {
  World world;
  unit_test::Units units;
  BTL::CBtlMainState state;
  // Both point into units and are replaced by Fresh; a pointer copied before Fresh must not be
  // used after it.
  CBtlUnitChara* a = nullptr;
  CBtlUnitChara* d = nullptr;
  // The arte record and the attack status record of the next hit. Contact passes pointers to them,
  // so changes made between two hits take effect on the second.
  Rec ma, as;
  BTL::UnitFrameHooks savedFrame;

  void SetUp() override {
    gWorld = &world;
    BTL::SetHostileHitHooks(TestHooks());
    savedFrame = BTL::GetUnitFrameHooks();
    // Works on a copy with one entry changed, so the other frame hooks keep working as they did,
    // and TearDown can put the saved set back.
    BTL::UnitFrameHooks frame = savedFrame;
    frame.showDamage = [](int32_t id, int32_t v) { gWorld->shown.push_back({id, v}); };
    BTL::SetUnitFrameHooks(frame);
    BTL::SetBtlMainState(&state);
    std::vector<tools::SkillRow> rows;
    // The first value of the skills the last tests rely on: 87 has 0.4, which is 0 as an integer,
    // 147 has 50 and 398 has 30. Changing a number here changes what those tests expect.
    for (const auto& [id, v1] : std::map<int32_t, float>{{87, 0.4f}, {147, 50}, {398, 30}}) {
      tools::SkillRow r;
      r.id = id;
      r.value1 = v1;
      rows.push_back(r);
    }
    // A failed load ends SetUp here, before a and d exist. Googletest then skips the test body but
    // still runs TearDown, which therefore doesn't touch the units.
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(rows)));
    Fresh();
  }
  // New units, records, battle state and hook answers for the next case.
  void Fresh() {
    // Also drops the scripted answers, so a case has to set guard, stagger and the rest after
    // calling Fresh.
    world = {};
    state.Init();
    SetSystemFlag(11, 0);
    // The registry and the books are cleared before the old units are destroyed, and the new units
    // can then take the same ids 9000 and 9001.
    BTL::ClearUnitRegistry();
    BTL::ClearHitBooks();
    units.units.clear();
    // Starts from empty records, so that flags or a kind set by an earlier case don't leak into
    // the next one.
    ma = Rec();
    as = Rec();
    a = units.Add(9000, 1, 1, 1000);
    d = units.Add(9001, 2, 0, 1000);
    a->SetTarget(d->GetUnitId());
    // A plain physical attack of 30 damage.
    ma.I(BTL::ma::kPower, 100).I(BTL::ma::kKind, 4).I(BTL::ma::kPhysicalShare, 100);
    as.I(BTL::as::kPower, 100).I(BTL::as::kFixedDamage, 30);
  }
  void TearDown() override {
    // The default hooks go back in before gWorld becomes null; in the other order a hook called in
    // between would read through a null pointer.
    BTL::SetHostileHitHooks({});
    BTL::ClearHitBooks();
    BTL::SetUnitFrameHooks(savedFrame);
    BTL::SetBtlMainState(nullptr);
    SetSystemFlag(11, 0);
    gWorld = nullptr;
  }
  BTL::HitContact Contact(CBtlUnitChara* def, CBtlUnitChara* att) {
    BTL::HitContact c;
    c.defender = def;
    c.attacker = att;
    c.point = {0, 100, 0};
    // The attack comes from z -100, so for a defender at the world's origin the direction away
    // from it is +z. The turning and reaction tests build on this.
    c.origin = {0, 0, -100};
    c.arte = ma.p();
    c.attackStatus = as.p();
    return c;
  }
  // Calls the hostile resolution directly, past the routing by side. It reads a and d at the time
  // of the call, so a test may swap them first.
  bool Hit() { return BTL::ApplyHostileHit(Contact(d, a)); }
  int32_t Hp(CBtlUnitChara* u) { return u->GetStatus()->GetHp(); }
  // Dereferences the lookup, so it is for units known to have a book; the lookup by id answers
  // null for an unknown unit.
  UnitHitBook& Book(CBtlUnitChara* u) { return *BTL::GetHitBook(*u); }
};

// ---- routing -----------------------------------------------------------------------

TEST_F(HostileHit, RoutingSendsEachPairToItsResolutions) {
  struct Case {
    const char* name;
    int32_t defenderSide;
    uint32_t flags;
    bool friendlyAnswer;
    // A hostile hit is recognised by lost HP and a friendly one by the hook's record. The result
    // is true when either took the hit: with flag 0x4000 the friendly hook answers false, yet the
    // pair counts as hit because the hostile side took it.
    bool hostile, friendly, result;
  } const kCases[] = {
      {"across sides", 2, 0, false, true, false, true},
      {"ally, no flags", 1, 0, true, false, true, true},
      {"ally, no flags, refused", 1, 0, false, false, true, false},
      {"ally, may hit allies", 1, 0x4000, false, true, true, true},
      {"ally, may hit its user", 1, 0x800, false, true, true, true},
  };
  for (const Case& k : kCases) {
    Fresh();
    d->StoreSide(k.defenderSide);
    world.friendlyAnswer = k.friendlyAnswer;
    as.I(BTL::as::kFlags, int32_t(k.flags));
    EXPECT_EQ(BTL::ResolveHit(Contact(d, a)), k.result) << k.name;
    EXPECT_EQ(Hp(d) < 1000, k.hostile) << k.name;
    EXPECT_EQ(!world.friendly.empty(), k.friendly) << k.name;
  }
}

// ---- refusals ----------------------------------------------------------------------

TEST_F(HostileHit, RefusalsLeaveTheDefenderUntouched) {
  struct Case {
    const char* name;
    // Changes one thing on the fresh battle, through the fixture pointer because a plain function
    // pointer can't capture. Exceptions to a refusal repeat its setup and add the one condition
    // that lifts it, so the rows are best read in groups.
    void (*set)(HostileHit*);
    bool taken;
  } const kCases[] = {
      {"plain hit", [](HostileHit*) {}, true},
      {"arte power 0", [](HostileHit* t) { t->ma.I(BTL::ma::kPower, 0); }, false},
      {"control lock", [](HostileHit*) { SetSystemFlag(11, 1); }, false},
      {"parameter 118", [](HostileHit* t) { t->d->SetParam118(1); }, false},
      {"down", [](HostileHit* t) { t->d->GetStatus()->SetHp(0); }, false},
      {"action state 22", [](HostileHit* t) { t->d->SetActionState(22); }, false},
      {"performing its mystic arte",
       [](HostileHit* t) {
         // The defender's own id, so this is the defender performing and not some other unit.
         t->state.SetMysticCharaNo(9001);
         t->state.SetMysticSuspendAct(true);
       },
       false},
      {"mystic arte, flag 0x800",
       [](HostileHit* t) {
         t->state.SetMysticCharaNo(9001);
         t->state.SetMysticSuspendAct(true);
         t->as.I(BTL::as::kFlags, 0x800);
       },
       true},
      {"invulnerable", [](HostileHit* t) { t->d->SetStateCounter(6, 5); }, false},
      {"not hittable", [](HostileHit* t) { t->d->SetUnitFlag3(0); }, false},
      {"ailment slot 25", [](HostileHit* t) { t->d->GetAilmentSlot(25)->duration = 10; }, false},
      {"slot 25, kind 12 in state 21",
       [](HostileHit* t) {
         // Slot 25 refuses hits unless one of these exceptions applies. Kind 12 and flag 0x8000
         // are tested with the defender in action state 21.
         t->d->GetAilmentSlot(25)->duration = 10;
         t->d->SetActionState(21);
         t->ma.I(BTL::ma::kKind, 12);
       },
       true},
      {"slot 25, flag 0x8000 in state 21",
       [](HostileHit* t) {
         t->d->GetAilmentSlot(25)->duration = 10;
         t->d->SetActionState(21);
         t->as.I(BTL::as::kFlags, 0x8000);
       },
       true},
      {"slot 25, state bit 3",
       [](HostileHit* t) {
         t->d->GetAilmentSlot(25)->duration = 10;
         t->d->SetParam50(3);
       },
       true},
      {"skill 142 against a K1 kind",
       [](HostileHit* t) {
         unit_test::GiveSkill(t->d->GetStatus(), 142);
         // Kind 6 is refused while the default kind 4 gets through in the next row, so the skill
         // alone does not refuse a hit.
         t->ma.I(BTL::ma::kKind, 6);
       },
       false},
      {"skill 142 against kind 4", [](HostileHit* t) { unit_test::GiveSkill(t->d->GetStatus(), 142); }, true},
      {"skill 208 with TP",
       [](HostileHit* t) {
         unit_test::GiveSkill(t->d->GetStatus(), 208);
         t->d->GetStatus()->b.maxTp = 100;
         t->d->GetStatus()->SetTp(10);
         t->ma.I(BTL::ma::kKind, 1);
       },
       false},
      {"aiming lower, no over limit", [](HostileHit* t) { t->d->SetActionState(20); }, false},
      {"aiming lower, flag 0x4",
       [](HostileHit* t) {
         t->d->SetActionState(20);
         t->as.I(BTL::as::kFlags, 0x4);
       },
       true},
      {"aiming lower, over limit",
       [](HostileHit* t) {
         t->d->SetActionState(20);
         // The gauge level is raised on the attacker, not on the defender who is in state 20.
         t->a->GetStatus()->SetGaugeLevel(2);
       },
       true},
  };
  for (const Case& k : kCases) {
    Fresh();
    k.set(this);
    // Read after the case's setup, because the "down" case starts at 0 HP; comparing with 1000
    // would count that as damage.
    const int32_t before = Hp(d);
    EXPECT_EQ(Hit(), k.taken) << k.name;
    EXPECT_EQ(Hp(d) < before, k.taken) << k.name;
    EXPECT_EQ(world.sparks.empty(), !k.taken) << k.name;
  }
}

// ---- outcome and sparks ---------------------------------------------------------------

TEST_F(HostileHit, OutcomeChoosesSparkBlockAndReaction) {
  struct Case {
    const char* name;
    // What the guard rule answers: 0 is no guard. The rows use 1 and 3 as guarding answers.
    int32_t g;
    bool broken, stagger;
    uint32_t flags;
    // Remembers an unstaggered hit. With 0, a hit that fails to stagger gives spark 99 and leaves
    // 1; with 1, the next staggering hit gives spark 100 instead of 88 and puts it back to 0.
    // Guarded and guard-breaking hits clear it as well.
    uint8_t param153;
    bool levitating;
    int32_t spark;
    bool blocked;
    uint8_t param153After;
    // Whether a reaction was requested, and whether the guard-hold bit was set in the book. A
    // broken guard normally holds, but with parameter 145 set it reacts instead.
    bool reacted, guardHold;
  } const kCases[] = {
      {"guard broken", 1, true, false, 0, 1, false, 92, false, 0, false, true},
      {"guard broken, parameter 145", 1, true, false, 0, 0, true, 92, false, 0, true, false},
      {"guarded", 1, false, false, 0, 1, false, 91, true, 0, false, false},
      {"guarded, flag 0x20", 3, false, false, 0x20, 0, false, 91, false, 0, false, true},
      {"guard with flag 0x8", 1, false, true, 0x8, 0, false, 88, false, 0, true, false},
      {"staggered", 0, false, true, 0, 0, false, 88, false, 0, true, false},
      {"staggered after an unstaggered hit", 0, false, true, 0, 1, false, 100, false, 0, true, false},
      {"not staggered", 0, false, false, 0, 0, false, 99, false, 1, false, false},
  };
  for (const Case& k : kCases) {
    Fresh();
    world.guard = k.g;
    world.broken = k.broken;
    world.stagger = k.stagger;
    as.I(BTL::as::kFlags, int32_t(k.flags));
    // Written through SetParam90b but read back below through GetParam153.
    d->SetParam90b(k.param153);
    d->SetParam145(k.levitating ? 1 : 0);
    ASSERT_TRUE(Hit()) << k.name;
    // Stops the test if there is no spark, so that reading element 0 below is valid.
    ASSERT_EQ(world.sparks.size(), 1u) << k.name;
    EXPECT_EQ(world.sparks[0], k.spark) << k.name;
    EXPECT_EQ(Book(d).blockedCount, k.blocked ? 1 : 0) << k.name;
    EXPECT_EQ(d->GetParam153(), k.param153After) << k.name;
    EXPECT_EQ(!world.reactions.empty(), k.reacted) << k.name;
    EXPECT_EQ((Book(d).reaction.flags & BTL::kReactionGuardHold) != 0, k.guardHold) << k.name;
    EXPECT_EQ(Book(d).guardBreakCount, k.broken && k.g ? 1 : 0) << k.name;
  }
}

TEST_F(HostileHit, StaggeringSparksNameCriticalAndResistedHits) {
  world.stagger = true;
  // Skill 365 above gauge level 0 makes every hit critical.
  unit_test::GiveSkill(a->GetStatus(), 365);
  // The fixed draws never roll a critical hit, so the critical spark can come from the skill
  // alone.
  a->GetStatus()->SetGaugeLevel(1);
  ASSERT_TRUE(Hit());
  EXPECT_EQ(world.sparks.back(), 89);
  // An elemental rate of 0.5 or less.
  a->GetStatus()->SetGaugeLevel(0);
  // An attack element of 1 against a defender's 50 gives a rate of 0.5, exactly on the limit, so
  // the limit itself counts as resisted. The gauge level went back to 0 first, so the hit is no
  // longer critical.
  a->GetStatus()->b.attack[0] = 1;
  d->GetStatus()->b.element[0] = 50;
  ASSERT_TRUE(Hit());
  EXPECT_EQ(world.sparks.back(), 90);
}

TEST_F(HostileHit, GuardFlagsEmptyTheGuardOrIgnoreIt) {
  world.guard = 1;
  d->SetParam172(50.0f);
  as.I(BTL::as::kFlags, 0x80);
  ASSERT_TRUE(Hit());
  // The durability is emptied before the break test sees it.
  EXPECT_EQ(world.guardAtBreakTest, 0.0f);
  // Emptying the durability doesn't break the guard by itself: the scripted break test answers
  // false, so the hit still counts as blocked.
  EXPECT_EQ(Book(d).blockedCount, 1);
}

TEST_F(HostileHit, ABlockedHitTurnsTheDefenderOnlyWithAPushPair) {
  world.guard = 1;
  d->SetFacing({0, 0, 1});
  ASSERT_TRUE(Hit());
  EXPECT_EQ(d->GetDirection()->z, 1.0f);
  EXPECT_EQ(d->GetParam37()->x, 0.0f);
  // The push pair, given as two floats by byte offset in the attack status. They arrive in the
  // defender's parameter 37 as x 3 and y 4; the first hit, without them, left x at 0.
  as.F(72, 3.0f).F(76, 4.0f);
  d->SetPosition({0, 0, 0});
  ASSERT_TRUE(Hit());
  // From the origin (0, 0, -100) towards the defender.
  EXPECT_NEAR(d->GetDirection()->z, 1.0f, 1e-6f);
  EXPECT_EQ(d->GetParam37()->x, 3.0f);
  EXPECT_EQ(d->GetParam37()->y, 4.0f);
}

// ---- damage flags and survival ------------------------------------------------------

TEST_F(HostileHit, AttackStatusFlagsOnDamageAndSurvival) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t fixed;
    int32_t side;
    bool emstFlag;
    // HP left from 1000 after one hit: 30 damage leaves 970, and 5000 under flag 0x2 leaves 1.
    // With 0x2002 the kill is cancelled but the 1 damage still counts, leaving 999.
    int32_t hp;
    bool shown;
  } const kCases[] = {
      {"plain", 0, 30, 2, false, 970, true},
      {"never kills", 0x2, 5000, 2, false, 1, true},
      {"no damage", 0x10, 30, 2, false, 1000, false},
      {"kills a party member at full HP", 0x2000, 1, 1, false, 0, true},
      {"kills an enemy with its flag", 0x2000, 1, 2, true, 0, true},
      {"does not kill an enemy without its flag", 0x2000, 1, 2, false, 999, true},
      {"never kills wins over kills", 0x2002, 1, 1, false, 999, true},
      // Healing by the lowest integer: its negation must not overflow.
      {"lowest fixed damage heals", 0, INT32_MIN, 2, false, 1000, true},
  };
  for (const Case& k : kCases) {
    Fresh();
    Rec emst;
    emst.I(BTL::kEmstFlag, k.emstFlag ? 1 : 0);
    if (k.side == 2) {
      d->SetEnemyRecord(emst.p());
      // Current HP is set last, after Recompute, so the enemy stands at its full 1000 HP. The
      // 0x2000 rows need that, as they kill a defender at full HP with 1 damage.
      d->GetStatus()->SetBaseMaxHp(1000);
      d->GetStatus()->Recompute(false, false);
      d->GetStatus()->SetHp(1000);
    }
    d->StoreSide(k.side);
    a->StoreSide(k.side == 1 ? 2 : 1);
    as.I(BTL::as::kFlags, int32_t(k.flags)).I(BTL::as::kFixedDamage, k.fixed);
    ASSERT_TRUE(Hit()) << k.name;
    EXPECT_EQ(Hp(d), k.hp) << k.name;
    EXPECT_EQ(!world.shown.empty(), k.shown) << k.name;
  }
}

TEST_F(HostileHit, NoReactionFlagCancelsThePendingReaction) {
  world.stagger = true;
  ASSERT_TRUE(Hit());
  EXPECT_NE(Book(d).reaction.flags & BTL::kReactionPending, 0u);
  // Cleared by hand, so the last check sees only what the second hit leaves behind. The stagger
  // still succeeds there, and flag 0x100 alone keeps the reaction from staying pending.
  Book(d).reaction.flags = 0;
  as.I(BTL::as::kFlags, 0x100);
  ASSERT_TRUE(Hit());
  EXPECT_EQ(Book(d).reaction.flags & BTL::kReactionPending, 0u);
}

TEST_F(HostileHit, TheRouterRunsTheRealRulesIntoTheDefendersHitBook) {
  // The battle's own rules: a kind-13 arte always staggers, so the defender's
  // state machine finds a reaction pending in its book, away from the
  // attack origin, with the attack status id.
  BTL::SetHostileHitHooks({});
  // With the default hooks the draws are the battle's own and no longer fixed; kind 13 keeps the
  // outcome independent of them.
  ma.I(BTL::ma::kKind, 13);
  as.I(BTL::as::kId, 77);
  ASSERT_TRUE(BTL::ResolveHit(Contact(d, a)));
  const BTL::HitReaction& r = Book(d).reaction;
  EXPECT_NE(r.flags & BTL::kReactionPending, 0u);
  EXPECT_EQ(r.attackStatus, 77);
  // The attack origin lies at z -100, so a reaction away from it points to positive z.
  EXPECT_GT(r.z, 0.0f);
  EXPECT_EQ(Hp(d), 970);
  EXPECT_TRUE(BTL::IsReactionPending(d->GetUnitId()));
}

TEST_F(HostileHit, TheHitRecordIsTheUnitsOwnAndStartsOverWithItsData) {
  // What the hit writes is the record each unit carries, the one its
  // states read (by unit or by id); the unit's data reset at Setup gives it
  // back its starting values, and only its own.
  world.stagger = true;
  as.I(28, 7);  // hit value 1, copied to both units
  ASSERT_TRUE(Hit());
  EXPECT_EQ(BTL::GetHitBook(d->GetUnitId()), &d->HitBook());
  EXPECT_EQ(BTL::GetHitBook(*d), &d->HitBook());
  EXPECT_NE(d->HitBook().reaction.flags & BTL::kReactionPending, 0u);
  EXPECT_EQ(d->HitBook().lastDamage, 30);
  EXPECT_EQ(a->HitBook().hitValue1, 7);
  // Resets the defender alone. The attacker's copy of hit value 1 must still be 7 afterwards,
  // which shows the two books are separate.
  d->ResetStatus();
  EXPECT_EQ(d->HitBook().reaction.flags, 0u);
  EXPECT_EQ(d->HitBook().lastDamage, 0);
  EXPECT_EQ(d->HitBook().hitValue1, 0);
  // The starting value is -1 and not 0, so a reset that merely zeroed the book would fail here.
  EXPECT_EQ(d->HitBook().breakState.lastBroken, -1);
  EXPECT_EQ(a->HitBook().hitValue1, 7);
  EXPECT_EQ(BTL::GetHitBook(9099), nullptr);  // no such unit
}

TEST_F(HostileHit, TheUnitsFillTheirPartOfTheDamageContext) {
  // Floating (flying by the BS record or levitating, alive, not jumping,
  // reacting or down) and the skill-402 bonuses of the defender's record;
  // the gauge bonuses stay 0 while no gauge level is raised.
  struct Case {
    const char* name;
    uint8_t levitating;
    int32_t actionState, hp;
    bool floating;
  } const kCases[] = {
      {"standing", 0, 1, 1000, false},
      {"levitating", 1, 1, 1000, true},
      {"levitating, jumping", 1, 2, 1000, false},
      {"levitating, hit", 1, 21, 1000, false},
      {"levitating, down", 1, 1, 0, false},
  };
  for (const Case& k : kCases) {
    Fresh();
    d->SetParam145(k.levitating);
    d->SetActionState(k.actionState);
    d->GetStatus()->SetHp(k.hp);
    // Two different numbers, so that swapped columns would be noticed.
    d->HitBook().defence402[0] = 40;
    d->HitBook().defence402[1] = 70;
    BTL::HitContext ctx;
    BTL::FillUnitHitContext(*d, *a, &ctx);
    EXPECT_EQ(ctx.defenderFloating, k.floating) << k.name;
    EXPECT_EQ(ctx.defence402[0], 40) << k.name;
    EXPECT_EQ(ctx.defence402[1], 70) << k.name;
    for (int32_t b : ctx.gaugeBonus) EXPECT_EQ(b, 0) << k.name;
    // The stage's weather is not kept by the units, so filling their part must leave it null for
    // the context hook.
    EXPECT_EQ(ctx.weather, nullptr) << k.name;
  }
}

TEST_F(HostileHit, SurvivalKeepsOneHp) {
  as.I(BTL::as::kFixedDamage, 5000);
  // Survival comes from the defender here, with no flag on the attack: 5000 damage against 1000 HP
  // still leaves 1.
  d->SetParam121(1);
  ASSERT_TRUE(Hit());
  EXPECT_EQ(Hp(d), 1);
}

TEST_F(HostileHit, BlockedHitsSkipAilmentsAndPlayTheGuardVoiceOnce) {
  // Makes the draw for the guard voice come out even, which picks cue 4.
  world.draws.intValue = 0;
  ASSERT_TRUE(Hit());
  EXPECT_EQ(world.ailments, 1);
  world.guard = 1;
  ASSERT_TRUE(Hit());
  // The second blocked hit comes with no frame in between, so the cooldown of 240 is still running
  // and no second voice plays, though the block itself is counted.
  ASSERT_TRUE(Hit());
  EXPECT_EQ(world.ailments, 1);
  ASSERT_EQ(world.voices.size(), 1u);
  EXPECT_EQ(world.voices[0].second, 4);  // the even draw
  EXPECT_EQ(Book(d).guardVoiceCooldown, 240);
  EXPECT_EQ(Book(d).blockedCount, 2);
}

// ---- counters and records ---------------------------------------------------------------

TEST_F(HostileHit, FiveHitsOfAComboOnAPartyMemberAddToCounter21) {
  // Makes the party member 9000 the defender, since the counters checked here are about hits a
  // party member takes.
  std::swap(a, d);
  d->StoreSide(1);
  a->StoreSide(2);
  world.stagger = true;
  // The fifth hit is the one that counts: counter 21 stays 0 after four and becomes 1, while
  // counter 3 goes up by one per hit.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Hit());
  EXPECT_EQ(state.GetCounter(21), 0);
  ASSERT_TRUE(Hit());
  EXPECT_EQ(state.GetCounter(21), 1);
  EXPECT_EQ(state.GetCounter(3), 5);
  EXPECT_EQ(d->GetHitCount(), 5);
  EXPECT_EQ(Book(d).largestCombo, 5);
}

TEST_F(HostileHit, DamageFeedsTheDefenderBookAndTheBattleRecords) {
  world.stagger = true;
  ASSERT_TRUE(Hit());
  ASSERT_TRUE(Hit());
  EXPECT_EQ(Book(d).lastDamage, 30);
  EXPECT_EQ(Book(d).largestDamage, 30);
  EXPECT_EQ(Book(d).accumulatedDamage, 60);
  // The battle's record holds the damage of the whole combo, 30 + 30, unlike the defender's
  // largestDamage, which holds a single hit.
  EXPECT_EQ(state.GetMaxDamage(), 60);
  EXPECT_EQ(state.GetMaxComboHits(), 2);
  EXPECT_EQ(d->GetHitTimer(), 8);
  EXPECT_EQ(a->GetHitTimer(), 6);
  EXPECT_FALSE(d->IsUndamaged());
  ASSERT_FALSE(world.shown.empty());
  EXPECT_EQ(world.shown.back(), std::make_pair(9001, 30));
}

TEST_F(HostileHit, GuardedDamageOfSkill398RisesOnceItReachesTheValue) {
  // Static so that the captureless hook can reach it. It then outlives the test, so it is cleared
  // first in case the test is run again in the same process.
  static std::vector<std::pair<int32_t, int32_t>> rises;
  rises.clear();
  BTL::HostileHitHooks h = TestHooks();
  h.riseOverLimit = [](CBtlUnitChara& u, int32_t skill, int32_t) {
    rises.push_back({u.GetUnitId(), skill});
    return true;
  };
  BTL::SetHostileHitHooks(h);
  unit_test::GiveSkill(d->GetStatus(), 398);
  world.guard = 1;
  // The skill's value is 30, so one guarded hit of 20 stays below it and the second brings the sum
  // to 40. The rise sets the counter to 0 and does not carry over the 10 above the value.
  as.I(BTL::as::kFixedDamage, 20);
  ASSERT_TRUE(Hit());  // guarded damage 20 of 30
  EXPECT_TRUE(rises.empty());
  ASSERT_TRUE(Hit());  // 40: the rise, the counter back to 0
  ASSERT_EQ(rises.size(), 1u);
  EXPECT_EQ(rises[0], std::make_pair(9001, 398));
  EXPECT_EQ(Book(d).guardedDamage[0], 0);
}

TEST_F(HostileHit, Skill87WithAValueBelowOneIsSkipped) {
  // Value 0.4 is 0 as an integer: dividing by it would be undefined.
  unit_test::GiveSkill(d->GetStatus(), 87);
  // Any nonzero start would do: the 7 must come through the hit unchanged, as the skill is
  // skipped.
  d->SetSkillHealCounter(0, 7);
  ASSERT_TRUE(Hit());
  EXPECT_EQ(d->GetSkillHealCounter(0), 7);
}

TEST_F(HostileHit, ABlockedHitUnderSkill147GivesTp) {
  unit_test::GiveSkill(d->GetStatus(), 147);
  // Gives the TP room to rise: from 0 the blocked hit brings it to 50, the skill's value from
  // SetUp.
  d->GetStatus()->b.maxTp = 100;
  d->GetStatus()->SetTp(0);
  world.guard = 1;
  ASSERT_TRUE(Hit());
  EXPECT_EQ(d->GetStatus()->GetTp(), 50);
}

}  // namespace

// ---- break displays -------------------------------------------------------------------

// A party hit that empties one of an enemy's break gauges starts the
// enemy's charge in that gauge's variation; one that takes another gauge
// to a quarter starts its hit aura in that gauge's.
TEST_F(HostileHit, BreakAndWarningStartTheChargeAndTheHitAura) {
  BTL::EnsureTestScheduler();
  system_effect_test::World effects;
  struct Case {
    int32_t gauge;         // the gauge the attack lowers
    float start;           // its fill before the hit (of 100)
    int32_t charge, aura;  // the variation of the charge / aura, -1 none
  };
  // The break power is 10. A gauge at 5 is emptied and starts the charge, one at 30 falls below a
  // quarter and starts the aura, and one at 60 stays above it and starts neither.
  const Case cases[] = {{1, 5, 1, -1}, {2, 5, 2, -1}, {0, 30, -1, 0}, {2, 60, -1, -1}};
  for (const Case& c : cases) {
    Fresh();
    // Fresh has just initialised the battle state again, so this has to be set for each case.
    state.SetPartBreakActive(true);
    state.SetBattleTime(1000);
    world.stagger = true;
    a->SetParam51(1);
    ma.I(BTL::ma::kKind, 1).I(BTL::ma::kBreakGauge, 3);
    for (int32_t i = 0; i < 3; ++i) {
      // The gauges not under test are full, so an effect that starts can only come from the
      // lowered one.
      d->GetStatus()->SetSubGaugeMax(i, 100);
      d->GetStatus()->SetSubGauge(i, i == c.gauge ? c.start : 100);
    }
    // The break powers are consecutive 4-byte floats, one per gauge: gauge 2 is 8 bytes after the
    // first.
    as.F(BTL::as::kBreakPower + 4 * uint32_t(c.gauge), 10);
    ASSERT_TRUE(Hit()) << c.gauge;
    // Answers -1 when the group runs no task for the row, so the -1 in the table means the effect
    // was not started.
    const auto variation = [](BTL::CBtlSystemEffectGroup* g, int32_t row) {
      const BTL::CBtlEffectTask* t = unit_effect_test::TaskOf(g, row);
      return t ? t->GetColourPattern() : -1;
    };
    EXPECT_EQ(variation(d->GetEffectGroup(13), 118), c.charge) << c.gauge << " " << c.start;
    EXPECT_EQ(variation(d->GetEffectGroup(12), 125), c.aura) << c.gauge << " " << c.start;
    EXPECT_EQ(variation(d->GetEffectGroup(12), 126), c.aura) << c.gauge << " " << c.start;
    // The effects belong to the defender; the attacker's groups must stay empty.
    EXPECT_TRUE(unit_effect_test::Running(a->GetEffectGroup(12)).empty());
    EXPECT_TRUE(unit_effect_test::Running(a->GetEffectGroup(13)).empty());
  }
}
