// The hit reaction, lying, getting up and recovery on small units: the
// reaction a hit leaves in the unit's hit book (as the hostile hit leaves
// it, with request 1024), attack settings of the AS table, voices heard
// through the unit hooks. Units here have no character object, so every
// motion counts as finished and the reaction motions are read from what
// the unit remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "battle/action/hit_book.h"
#include "battle/action/hit_test_support.h"
#include "battle/action/hostile_hit.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/states/state_test_support.h"
#include "engine/sysflag.h"

namespace {

using BTL::CBtlUnitBase;
namespace req = BTL::req;
using state_test::Stage;
using tools::BtlRec;
using tools::BtlShape;

// The defaults give a kind 1 stagger without stun, speed or flags, so the positional lists below
// name only what they need: {3, 3, 0, 5, 30} is id 3, kind 3, stun 0, speeds 5 and 30.
struct As {
  uint32_t id;
  int32_t kind = 1, stun = 0;
  float vx = 0, vy = 0;
  uint32_t flags = 0;
  int32_t stunBase = 0, counter = 0;
};

// Each value goes to the offset EnterHit reads it from; the last one, four bytes at 68, fills the
// 72-byte record to its end.
void LoadAs(const std::vector<As>& list) {
  std::vector<BtlRec> recs;
  for (const As& a : list)
    recs.push_back(BtlRec(72)
                       .U32(8, a.id)
                       .Text(12, "")
                       .I32(20, a.kind)
                       .I32(24, a.stun)
                       .F32(48, a.vx)
                       .F32(52, a.vy)
                       .U32(56, a.flags)
                       .I32(64, a.stunBase)
                       .I32(68, a.counter));
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileAS>(tools::WriteBtlSet("Z5BTAS  ", BtlShape::kStrings, recs)));
}

// The voice hook's lambda captures nothing, so it reaches the running test's list through this
// pointer, which SetUp sets and TearDown clears.
std::vector<std::pair<int32_t, int32_t>>* gVoices = nullptr;  // (unit, cue)
int32_t gStops = 0;

struct HitStates : ::testing::Test {
  Stage stage;
  std::vector<std::pair<int32_t, int32_t>> voices;
  std::vector<uint8_t> emst = std::vector<uint8_t>(400, 0);
  std::vector<uint8_t> bs = std::vector<uint8_t>(400, 0);

  void SetUp() override {
    BTL::ClearHitBooks();
    gVoices = &voices;
    gStops = 0;
    BTL::UnitCharaHooks h;
    h.playVoice = [](BTL::CBtlUnitChara* u, int32_t cue, int32_t) { gVoices->push_back({u->GetUnitId(), cue}); };
    BTL::SetUnitCharaHooks(h);
    BTL::HitDownVoiceHooks v;
    // A stop at priority 3 counts 1 and one at another priority 100, so a wrong priority can't
    // match the 0 or 1 the cases expect.
    v.stopBelow = [](BTL::CBtlUnitChara*, int32_t priority) { gStops += priority == 3 ? 1 : 100; };
    BTL::SetHitDownVoiceHooks(v);
    // Ids 1 and 2 stagger, 3 launches, 4 is silent, 5 launches with speeds divided by the scale,
    // and 6 and 7 both ask for kind 5 and differ only in flag 0x400.
    LoadAs({{1, 1, 3},
            {2, 2, 6},
            {3, 3, 0, 5, 30},
            {4, 1, 0, 0, 0, 0x1000},
            {5, 3, 0, 8, 40, 0x200},
            {6, 5, 0},
            {7, 5, 0, 0, 0, 0x400}});
  }
  void TearDown() override {
    BTL::SetHitDownVoiceHooks({});
    BTL::ClearHitBooks();
    gVoices = nullptr;
  }
  // A hit as the hostile hit leaves it: the reaction in the book and
  // request 1024; the state afterwards.
  static int32_t Hit(CBtlUnitBase* u, int32_t as, uint8_t overLimit = 0, float x = 0, float z = 1) {
    // The pending mark is or-ed in, so other flags survive, and the direction defaults to straight
    // along z. The attack record travels as an id, which EnterHit looks up in the loaded table.
    BTL::HitReaction& r = BTL::GetHitBook(*u)->reaction;
    r.flags |= BTL::kReactionPending;
    r.attackStatus = as;
    r.x = x;
    r.z = z;
    r.overLimit = overLimit;
    return Stage::Step(u, req::kHit);
  }
  // An enemy with an EMST record of weight class `weight` (no boss).
  CBtlUnitBase* Enemy(int32_t id, int32_t weight) {
    // Side 2 matters: EnemyRecord returns null for side 1, so only a unit of another side gets its
    // weight class read. The enemies of a test share the one emst buffer, and each call writes its
    // class into it.
    CBtlUnitBase* e = stage.Add(id, 2);
    std::memcpy(emst.data() + 104, &weight, 4);
    const int32_t notBoss = 1;
    std::memcpy(emst.data() + 240, &notBoss, 4);
    e->SetEnemyRecord(emst.data());
    e->GetStatus()->SetBaseMaxHp(100);
    e->GetStatus()->Recompute(false, false);
    e->GetStatus()->SetHp(100);
    return e;
  }
};

TEST_F(HitStates, SuccessiveLightHitsAlternateMotions15And16) {
  CBtlUnitBase* u = stage.Add(9000, 1);
  // The book starts with something other than 15, so the first hit gives 15 with cue 0; each
  // further hit swaps to the other motion and its cue.
  const int32_t motions[] = {15, 16, 15, 16};
  const int32_t cues[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(Hit(u, 1), 21) << i;
    EXPECT_EQ(u->Book().reactionMotion, motions[i]) << i;
    ASSERT_EQ(voices.size(), size_t(i + 1));
    EXPECT_EQ(voices.back().second, cues[i]) << i;
  }
  EXPECT_EQ(u->GetParam131(), 1);
  EXPECT_EQ(u->GetActionState(), 19);
  EXPECT_FALSE(BTL::IsReactionPending(u->GetUnitId())) << "the state took the reaction";
}

TEST_F(HitStates, AStaggerStandsAgainWhenItsStunRunsOutOnTheGround) {
  struct Case {
    const char* name;
    int32_t as;
    bool skill37;
    int32_t frames;  // updates in state 21 before state 1
  } const kCases[] = {
      {"stun 3", 1, false, 3},
      {"stun 6 (kind 2)", 2, false, 6},
      {"stun 6 halved by skill 37", 2, true, 3},
  };
  ASSERT_TRUE(hit_test::LoadSkills({{37, 50, 0, 0}}));
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = stage.Add(id++, 1);
    if (c.skill37) unit_test::GiveSkill(u->GetStatus(), 37);
    ASSERT_EQ(Hit(u, c.as), 21) << c.name;
    EXPECT_EQ(u->IsSupported(), 0) << c.name << ": the hit lifts the unit";
    // EnterHit took support away, and UpdateHit asks for state 1 only with it back; without this
    // line the loop would run to its limit of 50.
    u->SetSupported(1);  // landed
    int32_t frames = 0;
    while (Stage::Step(u) == 21 && frames < 50) ++frames;
    // The loop doesn't count the update that leaves. Stun 3 drops to 2 and 1 while the unit stays
    // in state 21, and the third update reaches 0 and leaves: 2 + 1 = 3.
    EXPECT_EQ(frames + 1, c.frames) << c.name;
    EXPECT_EQ(u->GetStateIndex(), 1) << c.name;
  }
}

TEST_F(HitStates, WeightDecidesTheLaunch) {
  // Record 3 launches at 30: class 1 makes that 30 * 1.15 = 34.5 and class 2 makes it 30 * 0.75 =
  // 22.5. Class 3 and skill 179 zero the rise and change kind 3 to 5.
  struct Case {
    const char* name;
    int32_t weight;  // -1: a party unit
    bool skill179;
    int32_t as;
    int32_t kind;
    float vy;
    int32_t next;  // state after landing
  } const kCases[] = {
      {"class 0", 0, false, 3, 3, 30.0f, 22},
      {"class 1 flies higher", 1, false, 3, 3, 34.5f, 22},
      {"class 2 flies lower", 2, false, 3, 3, 22.5f, 22},
      {"class 3 is never launched", 3, false, 3, 5, 0.0f, 22},
      {"party unit under skill 179", -1, true, 3, 5, 0.0f, 22},
      {"scaled speeds ignore the class", 3, false, 5, 3, 20.0f, 22},
  };
  ASSERT_TRUE(hit_test::LoadSkills({{179, 0, 0, 0}}));
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = c.weight < 0 ? stage.Add(id++, 1) : Enemy(id++, c.weight);
    if (c.skill179) unit_test::GiveSkill(u->GetStatus(), 179);
    // The expected 4 and 20 are record 5's speeds 8 and 40 divided by the scale of 2 set here. The
    // other records lack flag 0x200, so the scale leaves their speeds alone.
    u->SetParam115(2.0f);
    ASSERT_EQ(Hit(u, c.as), 21) << c.name;
    EXPECT_EQ(u->GetParam131(), c.kind) << c.name;
    EXPECT_FLOAT_EQ(u->GetParam37()->y, c.vy) << c.name;
    if (c.as == 5) EXPECT_FLOAT_EQ(u->GetParam37()->x, 4.0f) << c.name;
    if (c.kind == 3) {
      EXPECT_EQ(Stage::Step(u), 21) << c.name << ": launched units stay up";
      u->SetSupported(1);
    }
    EXPECT_EQ(Stage::Step(u), c.next) << c.name;
    EXPECT_EQ(u->GetParam131(), 5) << c.name;
  }
}

TEST_F(HitStates, AirborneAndLyingUnitsKeepFallingUnlessTheHitSaysOtherwise) {
  // Record 1 asks for kind 1, records 6 and 7 for kind 5. The kind before the hit decides: 3 stays
  // 3 and 5 becomes 4, unless an over-limit hit or flag 0x400 lets the record's kind through; from
  // 0 the record's kind is taken as it is.
  struct Case {
    const char* name;
    int32_t before;  // reaction kind before the hit
    int32_t as;
    uint8_t overLimit;
    int32_t kind;
  } const kCases[] = {
      {"launched, plain stagger", 3, 1, 0, 3},
      {"launched, over-limit attacker", 3, 1, 1, 1},
      {"lying, plain", 5, 1, 0, 4},
      {"lying, flag 0x400", 5, 7, 0, 5},
      {"standing", 0, 6, 0, 5},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = stage.Add(id++, 1);
    u->SetParam131(c.before);
    ASSERT_EQ(Hit(u, c.as, c.overLimit), 21) << c.name;
    EXPECT_EQ(u->GetParam131(), c.kind) << c.name;
  }
}

TEST_F(HitStates, VoicesOfTheReaction) {
  // Record 3 is of kind 3 and so has cue 2 by default. A voice set replaces that with one of two
  // cues at random, hence lists in place of single numbers; with both sets on, B is tested first.
  struct Case {
    const char* name;
    int32_t as;
    uint8_t setA, setB;
    std::vector<int32_t> cues;  // any one of them
    int32_t stops;
  } const kCases[] = {
      {"launch", 3, 0, 0, {2}, 0},
      {"AS flag 0x1000 is silent and stops a low voice", 4, 0, 0, {}, 1},
      {"voice set A", 3, 1, 0, {44, 45}, 0},
      {"voice set B first", 1, 1, 1, {46, 47}, 0},
  };
  int32_t id = 9000;
  for (const Case& c : kCases) {
    voices.clear();
    gStops = 0;
    CBtlUnitBase* u = stage.Add(id++, 1);
    u->Book().voiceSetA = c.setA;
    u->Book().voiceSetB = c.setB;
    ASSERT_EQ(Hit(u, c.as), 21) << c.name;
    EXPECT_EQ(gStops, c.stops) << c.name;
    if (c.cues.empty()) {
      EXPECT_TRUE(voices.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(voices.size(), 1u) << c.name;
    EXPECT_NE(std::find(c.cues.begin(), c.cues.end(), voices[0].second), c.cues.end()) << c.name;
  }
}

TEST_F(HitStates, LaunchedUnitsLieThenGetUpOrFallIntoTheirHold) {
  // The guard bits and the ailment are reached through status changes 19, 16 and 4. A unit landing
  // from kind 3 goes to the lying holds 31, 33 and 37, not the standing ones 30, 32 and 36.
  struct Case {
    const char* name;
    int32_t ailment;  // status change applied before landing, 0 none
    int32_t hold;     // the state after landing
  } const kCases[] = {
      {"plain", 0, 22},
      {"guard bit 0x400000", 19, 31},
      {"guard bit 0x400", 16, 33},
      {"ailment bit 8", 4, 37},
  };
  const int32_t lieStun = 4;
  std::memcpy(bs.data() + 60, &lieStun, 4);
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = stage.Add(id++, 1);
    u->SetParamRecord(bs.data());
    ASSERT_EQ(Hit(u, 3), 21) << c.name;
    if (c.ailment) ASSERT_TRUE(u->ApplyStatusChange(c.ailment, 1000, 0, 0, 0)) << c.name;
    u->SetSupported(1);
    // Record 3 left a horizontal speed of 5; a unit still sliding wouldn't leave state 22, and the
    // frame count below would no longer measure the stun.
    u->SetParam37({0, 0});
    ASSERT_EQ(Stage::Step(u), c.hold) << c.name;
    if (c.hold != 22) continue;
    EXPECT_EQ(u->Book().downCount, 1) << c.name;
    EXPECT_EQ(u->Book().stunFrames, lieStun) << c.name;
    // Starts at 1 for the step that entered state 22. Three more steps bring the stun from 4 to 1,
    // and the next takes it to 0 and leaves, so the count ends at 4.
    int32_t frames = 1;
    while (Stage::Step(u) == 22 && frames < 50) ++frames;
    EXPECT_EQ(frames, lieStun) << c.name << ": the lying stun holds the unit down";
    // Getting up without a lying motion stands at once.
    EXPECT_EQ(u->GetStateIndex(), 23) << c.name;
    EXPECT_EQ(Stage::Step(u), 1) << c.name;
  }
}

TEST_F(HitStates, ALyingUnitGetsUpOnlyOnceItStopsSliding) {
  CBtlUnitBase* u = stage.Add(9000, 1);
  ASSERT_EQ(Hit(u, 3), 21);
  u->SetSupported(1);
  ASSERT_EQ(Stage::Step(u), 22);
  u->SetParam37({3.0f, 0.0f});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Stage::Step(u), 22) << i;
  u->Book().holdBack = 1;
  u->SetParam37({0.0f, 0.0f});
  EXPECT_EQ(Stage::Step(u), 22) << "held down by the button";
  u->Book().holdBack = 0;
  EXPECT_EQ(Stage::Step(u), 23);
}

TEST_F(HitStates, AHitOnAChantKeepsTheChantLeft) {
  CBtlUnitBase* u = stage.Add(9000, 1);
  // EnterHit recognises a chant by the previous action state 12. The arte id and the counter set
  // here must come back as Param180 and chantLeft.
  u->SetActionState(12);
  u->SetArtsId(321);
  u->SetArteCounter(1, 77);
  ASSERT_EQ(Hit(u, 1), 21);
  EXPECT_EQ(u->Book().chantInterrupted, 1);
  EXPECT_EQ(u->GetParam180(), 321);
  EXPECT_EQ(u->Book().chantLeft, 77);

  CBtlUnitBase* v = stage.Add(9001, 1);
  v->SetArteCounter(1, 77);
  ASSERT_EQ(Hit(v, 1), 21);
  EXPECT_EQ(v->Book().chantInterrupted, 0) << "only a chant is interrupted";
}

TEST_F(HitStates, TheRecoveryTakesAnArteRequestOffUnlessSkill277) {
  // Recovery lists 512 for the over-limit check only: a plain arte press
  // must not start the approach.
  struct Case {
    const char* name;
    bool skill277;
    uint32_t bits;
    bool ground;
    int32_t next;
  } const kCases[] = {
      {"arte press", false, req::kArte, false, 5},
      {"no press", false, 0, false, 5},
      {"landed", false, req::kArte, true, 6},
  };
  ASSERT_TRUE(hit_test::LoadSkills({{277, 0, 0, 0}}));
  int32_t id = 9000;
  for (const Case& c : kCases) {
    CBtlUnitBase* u = stage.Add(id++, 1);
    if (c.skill277) unit_test::GiveSkill(u->GetStatus(), 277);
    ASSERT_EQ(Hit(u, 3), 21) << c.name;
    ASSERT_EQ(Stage::Step(u, req::kRecover), 24) << c.name;
    EXPECT_EQ(u->GetActionState(), 25) << c.name;
    EXPECT_EQ(u->GetParam131(), 0) << c.name;
    u->SetQueuedArte(1);
    // Without a character object the motion counts as finished, so an unsupported unit goes to 5.
    // UpdateRecover tests support first, which gives 6 for the landed case.
    u->SetSupported(c.ground ? 1 : 0);
    EXPECT_EQ(Stage::Step(u, c.bits), c.next) << c.name;
  }
}

// ---- the hostile hit raising the reaction ----------------------------------------------------

TEST_F(HitStates, AHostileHitRaisesTheReactionTheStateThenPlays) {
  BTL::SetHostileHitHooks({});
  SetSystemFlag(11, 0);
  // The id must match the one written into the raw record below: ResolveHit is handed the raw
  // bytes, while EnterHit finds its record by id in this table.
  LoadAs({{77, 1, 3}});
  CBtlUnitBase* a = stage.Add(9000, 1);
  CBtlUnitBase* d = stage.Add(9001, 2);
  d->SetUnitFlag3(1);
  a->SetTarget(d->GetUnitId());
  std::vector<uint8_t> ma(400, 0), as(400, 0);
  const int32_t kind13 = 13, power = 100, fixed = 30, id77 = 77, length = 400;
  std::memcpy(ma.data(), &length, 4);
  std::memcpy(as.data(), &length, 4);
  std::memcpy(ma.data() + BTL::ma::kKind, &kind13, 4);
  std::memcpy(ma.data() + BTL::ma::kPower, &power, 4);
  std::memcpy(as.data() + BTL::as::kPower, &power, 4);
  std::memcpy(as.data() + BTL::as::kFixedDamage, &fixed, 4);
  std::memcpy(as.data() + BTL::as::kId, &id77, 4);
  BTL::HitContact c;
  c.defender = d;
  c.attacker = a;
  c.point = {0, 100, 0};
  c.origin = {0, 0, -100};
  c.arte = ma.data();
  c.attackStatus = as.data();

  d->SetRequestWord(0);
  ASSERT_TRUE(BTL::ResolveHit(c));
  EXPECT_NE(d->GetRequestWord() & req::kHit, 0u) << "the hit asks for the reaction";
  EXPECT_EQ(a->GetRequestWord() & req::kHit, 0u);
  // The next frame's update takes it.
  d->SetRequestBits(req::kStand);
  // The stun is still 3 after this update: entering state 21 sets it, and the countdown hook of
  // that state runs only from the following update on.
  d->Update();
  EXPECT_EQ(d->GetStateIndex(), 21);
  EXPECT_EQ(d->Book().reactionMotion, 15);
  EXPECT_EQ(d->Book().stunFrames, 3);

  // A hit that asks for no reaction raises nothing.
  CBtlUnitBase* d2 = stage.Add(9002, 2);
  d2->SetUnitFlag3(1);
  const uint32_t noReaction = 0x100;
  // Offset 56 holds the flags. With 0x100 the hit still resolves, as ResolveHit returns true, but
  // it leaves neither a request nor a pending reaction.
  std::memcpy(as.data() + 56, &noReaction, 4);
  c.defender = d2;
  d2->SetRequestWord(0);
  ASSERT_TRUE(BTL::ResolveHit(c));
  EXPECT_EQ(d2->GetRequestWord() & req::kHit, 0u);
  EXPECT_FALSE(BTL::IsReactionPending(d2->GetUnitId()));
  BTL::SetHostileHitHooks({});
}

}  // namespace
