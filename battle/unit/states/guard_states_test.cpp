// The guard and step states on small units: a party unit at the origin
// facing an enemy at +x, a parameter record with the backstep speeds, the
// guard duration and the gravity, skills with their numbers, and whole
// frames (the state update, then the status work that runs the timers
// down and the action frames up).
#include <gtest/gtest.h>

#include "battle/unit/unit_effect_test_support.h"
#include <cmath>
#include <vector>

#include "battle/action/hit_book.h"
#include "battle/action/hit_test_support.h"
#include "battle/action/hostile_hit.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/unit/states/state_test_support.h"
#include "battle/unit/unit_registry.h"
#include "engine/sysflag.h"

namespace {

using BTL::CBtlUnitBase;
using hit_test::Rec;
namespace req = BTL::req;

// Stored at offset 48 of the record, where GuardFrames() reads it. A state entered this frame
// loads 12 and the same frame's status work takes one, so the next update sees 11.
constexpr int32_t kGuardFrames = 12;
constexpr float kBackstepH = 9.0f, kBackstepV = 14.0f, kGravity = -2.0f;
// TestGuardCounter accepts an arte by the kind in its record, not by its id. SetUp gives 500 kind
// 4 and 501 kind 0, so the pair covers both outcomes.
constexpr int32_t kCounterArte = 500, kPlainArte = 501;
// Counter indices repeated from the state code, whose constants sit in an unnamed namespace. They
// have to be changed together.
constexpr int32_t kTimer = 5, kInvulnerability = 6;

// The voice hook in SetUp captures nothing, so the cues it hears are collected here. SetUp empties
// the list once per test; a test that loops over rows has to empty it for each row.
std::vector<int32_t> gVoices;

// Holds the stage and the parameter record that the units point into, so both last as long as the
// test. `u` and `enemy` are set by Make and are replaced by its next call, so a pointer kept from
// an earlier row must not be used.
struct GuardStates : ::testing::Test {
  state_test::Stage stage;
  Rec bs;
  CBtlUnitBase* u = nullptr;
  CBtlUnitBase* enemy = nullptr;

  void SetUp() override {
    gVoices.clear();
    BTL::UnitCharaHooks hooks;
    hooks.playVoice = [](BTL::CBtlUnitChara*, int32_t cue, int32_t) { gVoices.push_back(cue); };
    BTL::SetUnitCharaHooks(hooks);
    // The offsets must match those the states read: 40 and 80 in BackstepEnter, 48 in GuardFrames.
    // The value at 84 is the gravity the tests expect back once ReloadGravity has run.
    bs.F(40, kBackstepH).F(80, kBackstepV).I(48, kGuardFrames).F(84, kGravity);
    // The first number after the id is the one SkillA returns, for example 30 for skill 144. The
    // guard states ask of skills such as 31, 270 or 284 only whether the unit has them, so those
    // need no number here.
    ASSERT_TRUE(hit_test::LoadSkills(
        {{144, 30, 0, 0}, {146, 0.5f, 0, 0}, {248, 1.5f, 0, 0}, {253, 2.0f, 0, 0}, {272, 20, 0, 0}, {138, 3, 0, 0}}));
    tools::ArtsRow counter, plain;
    counter.id = kCounterArte;
    counter.kind = 4;
    plain.id = kPlainArte;
    plain.kind = 0;
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({counter, plain})));
  }
  // The hooks and hit books are global, so they are reset here to keep one test's voice hook and
  // hits out of the next.
  void TearDown() override {
    BTL::SetUnitCharaHooks({});
    BTL::ClearHitBooks();
  }

  // A fresh pair: the enemy at +x and the party unit (character `chara`)
  // with `skills`, targeting it, in state s; in the air when `air`.
  CBtlUnitBase* Make(int32_t s, std::vector<int32_t> skills = {}, bool air = false, int32_t chara = 300) {
    // Tests call Make once per table row with the same two unit ids, so the stage and the hit
    // books are emptied first.
    stage.Clear();
    BTL::ClearHitBooks();
    enemy = stage.Add(9001, 2, 1);
    enemy->SetPosition({100, 0, 0});
    u = stage.Add(9000, 1, 1, chara);
    // Has to precede the entry below: GuardEnter and GuardBackEnter load their timer from this
    // record, and without one the timer would be 0.
    u->SetParamRecord(bs.p());
    for (int32_t k : skills) unit_test::GiveSkill(u->GetStatus(), k);
    u->SetTarget(enemy->GetUnitId());
    // Support and skills must be in place before a state is entered, since the enter functions
    // choose the ground or air form from them and turn to state 5 when the air form lacks its
    // skill.
    u->SetSupported(air ? 0 : 1);
    // For state 1 no enter function is called; the unit stays as the stage made it.
    if (s != 1) state_test::Stage::Enter(u, s);
    return u;
  }
  // One whole frame with these requests pending (and bit 1); the state
  // afterwards.
  static int32_t Frame(CBtlUnitBase* unit, uint32_t bits = 0) { return state_test::Stage::Frame(unit, bits); }
};

// ---- steps ------------------------------------------------------------------------------

TEST_F(GuardStates, GroundStepRunsFortyFramesTowardsTheTargetThenGuards) {
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    // Skill 248 multiplies the ground speed: 10 * 1.5 = 15.
    float speed;
  } const kCases[] = {{"plain", {}, 10.0f}, {"skill 248 at 1.5", {248}, 15.0f}};
  for (const Case& c : kCases) {
    Make(7, c.skills);
    ASSERT_EQ(Frame(u, req::kStepIn), 8) << c.what;
    EXPECT_FLOAT_EQ(u->GetParam37()->x, c.speed) << c.what;
    EXPECT_NEAR(u->GetAim().x, 1.0f, 1e-5f) << c.what;  // towards the enemy at +x
    // The direction to the target is (1, 0, 0), and atan2(1, 0) is a quarter turn.
    EXPECT_NEAR(u->GetRotation()->y, 1.5707964f, 1e-5f) << c.what;
    EXPECT_EQ(u->GetAirStep(), 0) << c.what;
    // An arte request every frame: a ground step takes none.
    int32_t frames = 0;
    // The limit of 100 only stops the loop if the step fails to end. The timer is loaded with 40
    // and already stands at 39 after the entry frame, so the 40th pass is the first to see 0 and
    // go to the guard.
    while (u->GetStateIndex() == 8 && frames < 100) {
      Frame(u, req::kArte);
      ++frames;
    }
    EXPECT_EQ(frames, 40) << c.what;
    EXPECT_EQ(u->GetStateIndex(), 7) << c.what;
  }
}

TEST_F(GuardStates, AirStepTakesNoArteInItsFirstSixFrames) {
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    // The air step starts from 28 instead of 10, and skill 248 makes it 42. Skill 270 is needed to
    // hold the air guard it starts from, 284 for the step itself.
    float speed;
  } const kCases[] = {{"plain", {270, 284}, 28.0f}, {"skill 248 at 1.5", {270, 284, 248}, 42.0f}};
  for (const Case& c : kCases) {
    Make(7, c.skills, true);
    ASSERT_EQ(u->Book().airMode, 1) << c.what;
    ASSERT_EQ(Frame(u, req::kStepIn), 8) << c.what;
    EXPECT_FLOAT_EQ(u->GetParam37()->x, c.speed) << c.what;
    EXPECT_EQ(u->GetParam39()->x, -1.0f) << c.what;
    // Hang leaves a tenth of the gravity: -2 becomes -0.2 for as long as the step lasts.
    EXPECT_FLOAT_EQ(u->GetParam41(), kGravity * 0.1f) << c.what;
    EXPECT_EQ(u->GetAirStep(), 1) << c.what;
    // StepInBefore drops the request while the action frame count is at most 6. The count reads 1
    // on the first of these frames and 6 on the last, so the seventh request below is the first
    // one kept.
    for (int32_t frame = 1; frame <= 6; ++frame) EXPECT_EQ(Frame(u, req::kArte), 8) << c.what << " frame " << frame;
    EXPECT_EQ(Frame(u, req::kArte), 14) << c.what;
    EXPECT_FLOAT_EQ(u->GetParam41(), kGravity) << c.what;  // reloaded on leaving
    EXPECT_EQ(u->GetParam39()->x, 0.0f) << c.what;
  }
}

TEST_F(GuardStates, AirStepAndAirBackstepOncePerAirtime) {
  struct Case {
    const char* what;
    uint32_t bit;
    int32_t skill, state;
    // Getter of the flag that marks the move as used, so one loop can check both moves.
    uint8_t (BTL::CBtlUnitChara::*taken)() const;
  } const kCases[] = {{"step", req::kStepIn, 284, 8, &BTL::CBtlUnitChara::GetAirStep},
                      {"backstep", req::kBackstep, 281, 12, &BTL::CBtlUnitChara::GetAirBackstep}};
  for (const Case& c : kCases) {
    Make(7, {270}, true);
    // The unit has only the air guard's skill, so GuardBefore drops the request before the
    // transition checks see it, and the guard goes on.
    EXPECT_EQ(Frame(u, c.bit), 7) << c.what << ": without its skill";
    Make(7, {270, c.skill}, true);
    ASSERT_EQ(Frame(u, c.bit), c.state) << c.what;
    // Both moves start at 28 in the air. The backstep does not take its 9 from the record there.
    EXPECT_FLOAT_EQ(u->GetParam37()->x, 28.0f) << c.what;
    EXPECT_EQ((u->*c.taken)(), 1) << c.what;
    // Back into an air guard: the same move again is refused.
    state_test::Stage::Enter(u, 7);
    ASSERT_EQ(u->Book().airMode, 1) << c.what;
    // Entering the guard leaves the used flag at 1, and GuardBefore drops the request while it is
    // set, even with the skill.
    EXPECT_EQ(Frame(u, c.bit), 7) << c.what << ": a second time";
  }
}

TEST_F(GuardStates, AirStepEndsByItsSpeedAndSupport) {
  struct Case {
    const char* what;
    bool supported;
    float speed;
    int32_t state;
  } const kCases[] = {
      {"landed", true, 20.0f, 6},
      {"slowed to 5", false, 5.0f, 5},
      {"still fast", false, 5.5f, 8},
  };
  for (const Case& c : kCases) {
    Make(7, {270, 284}, true);
    ASSERT_EQ(Frame(u, req::kStepIn), 8) << c.what;
    // Support is tested before speed, so a landed step goes to state 6 even at 20. In the air the
    // limit is inclusive: exactly 5 falls into state 5, 5.5 flies on.
    u->SetSupported(c.supported ? 1 : 0);
    u->SetParam37({c.speed, -3.0f});
    EXPECT_EQ(Frame(u), c.state) << c.what;
    // Landing replaces the horizontal speed with 5 and keeps the vertical one.
    if (c.state == 6) EXPECT_TRUE(u->GetParam37()->x == 5.0f && u->GetParam37()->y == -3.0f) << c.what;
  }
}

TEST_F(GuardStates, StepsAndGuardBackJumpOnlyWithSkill272) {
  struct Case {
    const char* what;
    int32_t state;
    bool air, skill;
    int32_t after;
  } const kCases[] = {
      {"ground step, skill 272", 8, false, true, 5}, {"ground step without it", 8, false, false, 8},
      {"air step, skill 272", 8, true, true, 8},     {"guard back, skill 272", 9, false, true, 5},
      {"guard back without it", 9, false, false, 9},
  };
  for (const Case& c : kCases) {
    // Skill 31 lets the ground guard turn into a guard back; 270 and 284 are for the air row.
    // Skill 272 is thus the only difference between the paired rows.
    std::vector<int32_t> skills = {31, 270, 284};
    if (c.skill) skills.push_back(272);
    Make(7, skills, c.air);
    ASSERT_EQ(Frame(u, c.state == 8 ? req::kStepIn : req::kGuardBack | req::kGuard), c.state) << c.what;
    // An air step drops the jump request even with skill 272, because StepInBefore allows the jump
    // only while the air step flag is 0.
    EXPECT_EQ(Frame(u, req::kJump | req::kGuard), c.after) << c.what;
    // Grown by 20, then counted down once by the frame's status work.
    EXPECT_EQ(u->GetStateCounter(kInvulnerability), c.after == 5 ? 19 : 0) << c.what;
  }
}

// ---- guard ------------------------------------------------------------------------------

TEST_F(GuardStates, GuardInTheAirNeedsSkill270) {
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    bool levitating;
    int32_t state;
    uint8_t airMode;
  } const kCases[] = {
      {"no skill 270", {}, false, 1, 0},
      {"skill 270", {270}, false, 7, 1},
      {"levitating", {}, true, 7, 0},
  };
  for (const Case& c : kCases) {
    Make(1, c.skills, true);
    // The levitating row has no skill and no support, yet it guards: Moves holds for it, so
    // Allowed passes. GuardMotion takes its levitating branch first and leaves the air mode at 0.
    u->SetParam145(c.levitating ? 1 : 0);
    EXPECT_EQ(Frame(u, req::kGuard), c.state) << c.what;
    EXPECT_EQ(u->Book().airMode, c.airMode) << c.what;
  }
}

TEST_F(GuardStates, AirGuardLandsIntoState6OnTheSameFrame) {
  struct Case {
    const char* what;
    bool air;
    uint32_t bits;
    int32_t state;
  } const kCases[] = {
      {"air guard, guard held", true, req::kGuard, 6},
      {"air guard, released", true, 0, 6},
      {"ground guard, guard held", false, req::kGuard, 7},
  };
  for (const Case& c : kCases) {
    Make(7, {270}, c.air);
    // The air mode was fixed on entry and is still 1 when support returns. GuardBefore acts on
    // that pair before the request checks, so holding guard does not keep state 7. The ground
    // guard has air mode 0 and is unaffected.
    u->SetSupported(1);
    EXPECT_EQ(Frame(u, c.bits), c.state) << c.what;
  }
}

TEST_F(GuardStates, ReleasedGuardHoldsForTheGuardDuration) {
  struct Case {
    const char* what;
    float speed;
    // GuardUpdate stands up only when the horizontal speed is 0 and the timer has run out, so a
    // unit still sliding at 3 stays in the guard with its timer spent.
    int32_t frames;  // until the unit stands (-1: it does not within 40)
  } const kCases[] = {{"at rest", 0.0f, kGuardFrames}, {"pushed back", 3.0f, -1}};
  for (const Case& c : kCases) {
    Make(7);
    for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(Frame(u, req::kGuard), 7) << c.what;
    // While guard is held the timer is loaded anew, so five frames leave 12 - 1 = 11 and not 7.
    EXPECT_EQ(u->GetStateCounter(kTimer), kGuardFrames - 1) << c.what;
    u->SetParam37({c.speed, 0.0f});
    int32_t frames = 0;
    // The frame that leaves state 7 ends the loop uncounted, hence the + 1 below: 11 frames still
    // in guard and the 12th standing.
    while (Frame(u) == 7 && ++frames < 40) {
    }
    EXPECT_EQ(u->GetStateIndex() == 1 ? frames + 1 : -1, c.frames) << c.what;
  }
}

TEST_F(GuardStates, GuardCounterTakesOnlyAKind4ArteWithSkill144) {
  struct Case {
    const char* what;
    int32_t state;
    bool skill;
    int32_t arte;
    int32_t after;
  } const kCases[] = {
      {"guard", 7, true, kCounterArte, 14},
      {"guard, id stored swapped", 7, true, int32_t(__builtin_bswap32(kCounterArte)), 14},
      {"guard, kind 0", 7, true, kPlainArte, 7},
      {"guard without skill 144", 7, false, kCounterArte, 7},
      {"ground step", 8, true, kCounterArte, 14},
      {"guard back", 9, true, kCounterArte, 14},
      {"guard back, kind 0", 9, true, kPlainArte, 9},
  };
  for (const Case& c : kCases) {
    std::vector<int32_t> skills = {31};
    if (c.skill) skills.push_back(144);
    Make(7, skills);
    // The unit starts in a ground guard and reaches the tested state by its request, with guard
    // held where the state needs it.
    const uint32_t into = c.state == 8 ? req::kStepIn : c.state == 9 ? req::kGuardBack | req::kGuard : req::kGuard;
    ASSERT_EQ(Frame(u, into), c.state) << c.what;
    u->SetQueuedArte(c.arte);
    // Update is called directly instead of Frame, so no status work counts the invulnerability
    // down and the full 30 of skill 144 can be read.
    u->SetRequestWord(req::kStand | req::kArte | (c.state == 9 ? req::kGuardBack : 0));
    u->Update();
    EXPECT_EQ(u->GetStateIndex(), c.after) << c.what;
    const bool counter = c.after == 14;
    EXPECT_EQ(u->GetStateCounter(kInvulnerability), counter ? 30 : 0) << c.what;
    EXPECT_EQ(u->GetArteByte(), counter ? 1 : 0) << c.what;
    // A refused arte loses only its request bit. The queued id stays, in the byte order it was
    // stored in.
    EXPECT_EQ(u->GetQueuedArte(), c.arte) << c.what;
  }
}

TEST_F(GuardStates, GuardingRegeneratesAndCures) {
  Make(7, {146, 138});
  u->GetStatus()->SetHp(50);
  u->GetStatus()->AddAilment(4);
  // Half an HP a frame, three frames to a cure.
  const int32_t hp[] = {50, 51, 51, 52};
  // The pool goes 0.5, 1.0, 0.5, 1.0: a whole point is paid out on frames 2 and 4 and the rest
  // carried over. The cure counter reaches 3 on the third frame, so the ailment is still there for
  // i = 0 and 1.
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(Frame(u, req::kGuard), 7);
    EXPECT_EQ(u->GetStatus()->GetHp(), hp[i]) << "frame " << i + 1;
    EXPECT_EQ(u->GetStatus()->TestAilment(4), i < 2) << "frame " << i + 1;
  }
}

// ---- guard back ---------------------------------------------------------------------------

TEST_F(GuardStates, GuardBackLastsWhileHeldThenGuardsOrStands) {
  struct Case {
    const char* what;
    uint32_t afterRelease;
    int32_t state;
  } const kCases[] = {{"guard still held", req::kGuard, 7}, {"all released", 0, 1}};
  for (const Case& c : kCases) {
    Make(7, {31});
    ASSERT_EQ(Frame(u, req::kGuardBack | req::kGuard), 9) << c.what;
    // Twenty frames exceed the guard duration of 12, so the state can last this long only because
    // GuardBackBefore reloads the timer on each held frame.
    for (int32_t i = 0; i < 20; ++i) ASSERT_EQ(Frame(u, req::kGuardBack | req::kGuard), 9) << c.what;
    int32_t frames = 0;
    while (Frame(u, c.afterRelease) == 9 && ++frames < 40) {
    }
    // The last held frame leaves 11 on the timer. The 12th frame after release sees 0, and only
    // then does the guard request choose between state 7 and state 1.
    EXPECT_EQ(frames + 1, kGuardFrames) << c.what;
    EXPECT_EQ(u->GetStateIndex(), c.state) << c.what;
  }
}

TEST_F(GuardStates, GuardBackUnderAHoldStandsAtOnce) {
  struct Case {
    const char* what;
    uint32_t ailments, guardBits;
  } const kCases[] = {{"ailment bit 8", 8, 0}, {"bit 0x400", 0, 0x400}, {"bit 0x400000", 0, 0x400000}};
  for (const Case& c : kCases) {
    Make(7, {31});
    ASSERT_EQ(Frame(u, req::kGuardBack | req::kGuard), 9) << c.what;
    // Set after the state was entered, so it is GuardBackUpdate that reacts. It tests these bits
    // before jump, counter and timer, and so stands although guard and back are still held.
    u->GetStatus()->SetAilmentBits(c.ailments);
    u->GetStatus()->SetGuardBits(c.guardBits);
    EXPECT_EQ(Frame(u, req::kGuardBack | req::kGuard), 1) << c.what;
  }
}

TEST_F(GuardStates, AirGuardBackHangsAndRestoresGravity) {
  Make(7, {269, 270}, true);
  // Some speed to lose, so that the zeros below show Hang at work.
  u->SetParam37({12.0f, 4.0f});
  ASSERT_EQ(Frame(u, req::kGuardBack | req::kGuard), 9);
  EXPECT_EQ(u->Book().airMode, 1);
  EXPECT_FLOAT_EQ(u->GetParam41(), kGravity * 0.1f);
  EXPECT_TRUE(u->GetParam37()->x == 0.0f && u->GetParam37()->y == 0.0f);
  // With support back the air guard back goes to state 6, though both requests are held, and its
  // exit function reloads the gravity from -0.2 to -2.
  u->SetSupported(1);
  EXPECT_EQ(Frame(u, req::kGuardBack | req::kGuard), 6);
  EXPECT_FLOAT_EQ(u->GetParam41(), kGravity);
}

// ---- guard break ------------------------------------------------------------------------

TEST_F(GuardStates, GuardBreakRefillsAQuarterOfTheCap) {
  struct Case {
    const char* what;
    float before, after;  // the cap is 25 (a quarter of 100 HP)
    uint32_t ailments;
  } const kCases[] = {
      {"empty", 0.0f, 6.25f, 0},
      {"partly full", 10.0f, 16.25f, 0},
      {"near the cap", 20.0f, 25.0f, 0},
      {"incapacitated", 0.0f, 6.25f, 8},
  };
  for (const Case& c : kCases) {
    // SetUp ran once for the whole table, so without this the second row would find two cues.
    gVoices.clear();
    Make(7);
    ASSERT_FLOAT_EQ(u->GetEnduranceCap(), 25.0f);
    u->SetParam172(c.before);
    u->GetStatus()->SetAilmentBits(c.ailments);
    EXPECT_EQ(state_test::Stage::Step(u, req::kGuardBreak | req::kGuard), 10) << c.what;
    // The gain is 0.25 * 25 = 6.25 whatever is left. From 20 that would give 26.25, which is held
    // at the cap of 25.
    EXPECT_FLOAT_EQ(u->GetParam172(), c.after) << c.what;
    EXPECT_EQ(gVoices, std::vector<int32_t>{3}) << c.what;
    u->GetStatus()->SetAilmentBits(0);
    // No motion to wait for: it stands on the next frame.
    EXPECT_EQ(state_test::Stage::Step(u), 1) << c.what;
  }
}

// ---- backstep -----------------------------------------------------------------------------

TEST_F(GuardStates, BackstepHopsAwayFromTheTarget) {
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    // Skill 253 scales only the horizontal part: 9 becomes 18 while the height stays 14.
    Vec2 speed;
  } const kCases[] = {{"plain", {}, {kBackstepH, kBackstepV}}, {"skill 253 at 2", {253}, {2 * kBackstepH, kBackstepV}}};
  for (const Case& c : kCases) {
    Make(7, c.skills);
    ASSERT_EQ(Frame(u, req::kBackstep), 12) << c.what;
    EXPECT_FLOAT_EQ(u->GetParam37()->x, c.speed.x) << c.what;
    EXPECT_FLOAT_EQ(u->GetParam37()->y, c.speed.y) << c.what;
    // FaceTarget first turns the unit to a heading of a quarter turn; the direction is then the
    // negated sine and cosine of it, (-1, 0, -0). The cosine is not exactly 0 in floats, hence the
    // tolerance.
    EXPECT_NEAR(u->GetAim().x, -1.0f, 1e-5f) << c.what;  // away from the enemy at +x
    EXPECT_NEAR(u->GetAim().z, 0.0f, 1e-5f) << c.what;
    // BackstepEnter clears the support itself. If it stayed set, BackstepUpdate would take the hop
    // for landed and go to state 6.
    EXPECT_EQ(u->IsSupported(), 0) << c.what;
    EXPECT_EQ(Frame(u), 12) << c.what;
    // The backstep has no timer; on the ground form only regained support ends it.
    u->SetSupported(1);
    EXPECT_EQ(Frame(u), 6) << c.what;
  }
}

TEST_F(GuardStates, Skill98TurnsABackstepArteIntoSpecialArte0) {
  struct Case {
    const char* what;
    int32_t chara, side;
    bool skill;
    // BackstepBefore stores the special arte's id before testing it for 0. Character 2 therefore
    // stays in the backstep with an empty queue, while rows that fail the skill or side test keep
    // arte 501.
    int32_t state, queued;
  } const kCases[] = {
      {"character 1, skill 98", 1, 1, true, 14, 1114},
      {"without skill 98", 1, 1, false, 12, kPlainArte},
      {"character 2: no special arte 0", 2, 1, true, 12, 0},
      {"not a party unit", 1, 2, true, 12, kPlainArte},
  };
  for (const Case& c : kCases) {
    Make(7, c.skill ? std::vector<int32_t>{98} : std::vector<int32_t>{}, false, c.chara);
    u->StoreSide(c.side);
    ASSERT_EQ(Frame(u, req::kBackstep), 12) << c.what;
    // Queued only once the backstep runs, as the swap is made by that state's own check.
    u->SetQueuedArte(kPlainArte);
    EXPECT_EQ(Frame(u, req::kArte), c.state) << c.what;
    EXPECT_EQ(u->GetQueuedArte(), c.queued) << c.what;
  }
}

TEST_F(GuardStates, NoHostileHitDuringABackstepWithSkill244) {
  BTL::SetHostileHitHooks({});
  BTL::ClearHitBooks();
  SetSystemFlag(11, 0);
  Rec ma, as;
  ma.I(BTL::ma::kPower, 100).I(BTL::ma::kKind, 4).I(BTL::ma::kPhysicalShare, 100);
  as.I(BTL::as::kPower, 100).I(BTL::as::kFixedDamage, 30);
  // Resolves one hit on the current row's unit and checks that the result agrees with the loss of
  // HP. HP goes back to 100 afterwards, so earlier hits do not add up.
  const auto hit = [&] {
    BTL::HitContact contact;
    contact.defender = u;
    contact.attacker = enemy;
    contact.point = {0, 100, 0};
    contact.origin = {100, 0, 0};
    contact.arte = ma.p();
    contact.attackStatus = as.p();
    const int32_t before = u->GetStatus()->GetHp();
    const bool taken = BTL::ResolveHit(contact);
    EXPECT_EQ(taken, u->GetStatus()->GetHp() < before);
    u->GetStatus()->SetHp(100);
    return taken;
  };
  struct Case {
    const char* what;
    bool skill;
    bool duringStep, afterLanding;
  } const kCases[] = {{"skill 244", true, false, true}, {"without it", false, true, true}};
  for (const Case& c : kCases) {
    Make(7, c.skill ? std::vector<int32_t>{244} : std::vector<int32_t>{});
    ASSERT_EQ(Frame(u, req::kBackstep), 12) << c.what;
    EXPECT_EQ(hit(), c.duringStep) << c.what << ": on the hop";
    EXPECT_EQ(Frame(u), 12) << c.what;
    // A second hit a frame later shows that the protection lasts through the hop and not just on
    // the entry frame.
    EXPECT_EQ(hit(), c.duringStep) << c.what << ": still on the hop";
    u->SetSupported(1);
    ASSERT_EQ(Frame(u), 6) << c.what;
    EXPECT_EQ(u->GetParam35(), 1) << c.what;
    EXPECT_EQ(hit(), c.afterLanding) << c.what << ": landed";
  }
  BTL::ClearHitBooks();
}

// The guard back shows effect 795 on the unit while it lasts: the unit's
// frame keeps it on the unit, leaving the state ends it over 8 frames.
TEST_F(GuardStates, GuardBackShowsItsEffectWhileItLasts) {
  // Has to exist before Make, since entering state 9 already starts effect 795.
  unit_effect_test::Effects effects;
  Make(9);
  BTL::CBtlSystemEffectGroup* g = u->GetEffectGroup(11);
  EXPECT_EQ(unit_effect_test::Running(g), std::vector<int32_t>{795});
  u->SetPosition({0, 0, 0});
  u->UpdateEffectSet();
  // The unit stands at height 0, so the 100 is the offset at which the effect is kept above its
  // position.
  EXPECT_FLOAT_EQ(g->GetMatrix().m[3][1], 100.0f);
  state_test::Stage::Enter(u, 1);
  EXPECT_TRUE(unit_effect_test::Running(g).empty());
  // GuardBackExit stops group 11 over 8 frames, so right after leaving the effect no longer counts
  // as running but is still in the group.
  EXPECT_EQ(g->CountEffect(795), 1u);  // fading out
}

}  // namespace
