// Jumping and landing, frame by frame on small units: when a jump starts,
// which requests the air time takes from which frame, what the landing
// frame discards, and how long landing holds the unit.
#include <gtest/gtest.h>

#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/unit/states/state_test_support.h"
#include "tools/status_writer.h"
#include "tools/unit_table_writer.h"

namespace {

using BTL::CBtlUnitBase;
namespace req = BTL::req;

constexpr float kJumpSpeed = 12.0f;
constexpr uint32_t kLandingDelay = 20;

tools::SkillRow Sk(int32_t id, float a) {
  tools::SkillRow r;
  r.id = id;
  r.value1 = a;
  return r;
}

void GiveSkills(CBtlUnitBase* u, std::initializer_list<int32_t> skills) {
  for (int32_t s : skills) unit_test::GiveSkill(u->GetStatus(), s);
  u->GetStatus()->Recompute(true, true);
}

// A whole frame: the state update with these bits (and bit 1) pending, then
// the status work that counts action frames and runs the state timer down.
int32_t Frame(CBtlUnitBase* u, uint32_t bits = 0) { return state_test::Stage::Frame(u, bits); }

struct JumpStates : ::testing::Test {
  state_test::Stage stage;
  const uint8_t* bs = nullptr;

  JumpStates() {
    tools::UnitParamRow row;
    row.jumpSpeed = kJumpSpeed;
    row.landingDelay = kLandingDelay;
    EXPECT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("UNIT", tools::WriteUnitParamSet(row)));
    bs = BTL::LookupParamRecord("UNIT");
    EXPECT_NE(bs, nullptr);
  }
  CBtlUnitBase* Unit(int32_t id = 9000, int32_t chara = 300) {
    CBtlUnitBase* u = stage.Add(id, 1, 1, chara);
    u->SetParamRecord(bs);
    return u;
  }
  // A unit that jumped from standing and has been `frames` frames in the
  // air (its action frame counter).
  CBtlUnitBase* Jumper(int32_t frames, int32_t id = 9000, int32_t chara = 300) {
    CBtlUnitBase* u = Unit(id, chara);
    EXPECT_EQ(Frame(u, req::kJump), 5);
    while (u->GetParam85() < frames) EXPECT_EQ(Frame(u), 5);
    return u;
  }
};

TEST_F(JumpStates, AJumpStartsOnlyFromFootingAnAirJumpOrAGuard) {
  const struct Case {
    const char* what;
    bool supported, guardJump;
    bool starts;
  } cases[] = {
      {"from the ground", true, false, true},
      {"from a guard", false, true, true},
      {"walked off an edge", false, false, false},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Unit(id++);
    u->SetParam37({2.0f, -3.0f});
    u->SetSupported(c.supported ? 1 : 0);
    u->Book().guardJump = c.guardJump ? 1 : 0;
    ASSERT_EQ(Frame(u, req::kJump), 5) << c.what;
    EXPECT_EQ(u->GetActionState(), 2);
    EXPECT_EQ(u->GetParam37()->x, 2.0f) << c.what;  // the horizontal speed carries on
    EXPECT_EQ(u->GetParam37()->y, c.starts ? kJumpSpeed : -3.0f) << c.what;
    EXPECT_EQ(u->GetStateCounter(2), c.starts ? 1 : 0) << c.what;  // air jumps
    EXPECT_EQ(u->IsSupported(), 0) << c.what;
    EXPECT_EQ(u->Book().guardJump, 0) << c.what;
  }
  // Jumping again in the air is an air jump: a second start.
  CBtlUnitBase* u = Jumper(20, id++);
  u->SetParam37({0, -1.0f});
  ASSERT_EQ(Frame(u, req::kJump), 5);
  EXPECT_EQ(u->GetParam37()->y, kJumpSpeed);
  EXPECT_EQ(u->GetStateCounter(2), 2);
}

TEST_F(JumpStates, ArtesFromTheEighthFrameGuardsFromTheSixteenth) {
  const struct Case {
    uint32_t bit;
    int32_t frame, state;
  } cases[] = {
      {req::kArte, 7, 5},   {req::kArte, 8, 14},  {req::kArte, 30, 14},
      {req::kGuard, 15, 5}, {req::kGuard, 16, 7}, {req::kGuard, 30, 7},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Jumper(c.frame, id++);
    GiveSkills(u, {270});
    ASSERT_EQ(u->GetParam85(), c.frame);
    EXPECT_EQ(Frame(u, c.bit), c.state) << c.bit << " at frame " << c.frame;
  }
  // Without skill 270 no guard in the air at all.
  CBtlUnitBase* u = Jumper(30, id++);
  EXPECT_EQ(Frame(u, req::kGuard), 5);
}

TEST_F(JumpStates, TheLandingFrameTakesNoJumpArteStepOrGuard) {
  // With every skill that opens the air requests, each one is taken in the
  // air and none on the frame the unit lands.
  const struct Case {
    uint32_t bit;
    int32_t inAir;
  } cases[] = {{req::kArte, 14}, {req::kBackstep, 12}, {req::kStepIn, 8}, {req::kGuardBack, 9}, {req::kGuard, 7}};
  int32_t id = 9000;
  for (const Case& c : cases) {
    for (bool lands : {false, true}) {
      CBtlUnitBase* u = Jumper(20, id++);
      GiveSkills(u, {269, 270, 281, 284});
      u->SetSupported(lands ? 1 : 0);
      EXPECT_EQ(Frame(u, c.bit), lands ? 6 : c.inAir) << c.bit << (lands ? " landing" : " in the air");
    }
  }
  CBtlUnitBase* u = Jumper(20, id++);
  u->SetSupported(1);
  u->SetParam37({0, -5.0f});
  EXPECT_EQ(Frame(u, req::kJump), 6);
  EXPECT_EQ(u->GetParam37()->y, -5.0f);  // no jump started
  EXPECT_EQ(u->GetActionState(), 3);
}

TEST_F(JumpStates, AirStepAndBackstepOncePerAirTime) {
  const struct Case {
    uint32_t bit;
    int32_t flag;  // the byte flag that marks it used
    int32_t skill, state;
  } cases[] = {{req::kStepIn, 1, 284, 8}, {req::kBackstep, 2, 281, 12}};
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Jumper(20, id++);
    GiveSkills(u, {c.skill});
    u->SetByteFlag(c.flag, 1);
    EXPECT_EQ(Frame(u, c.bit), 5) << c.bit;  // used already
    CBtlUnitBase* none = Jumper(20, id++);
    EXPECT_EQ(Frame(none, c.bit), 5) << c.bit;  // without the skill
  }
}

TEST_F(JumpStates, LandingHoldsForTheDelayShortenedBySkill282) {
  const struct Case {
    float rate;  // skill 282's first number, 0 without the skill
    int32_t frames;
  } cases[] = {{0.0f, 20}, {50.0f, 10}, {75.0f, 15}};
  int32_t id = 9000;
  for (const Case& c : cases) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({Sk(282, c.rate)})));
    CBtlUnitBase* u = Jumper(20, id++);
    if (c.rate > 0.0f) GiveSkills(u, {282});
    u->SetSupported(1);
    ASSERT_EQ(Frame(u), 6);
    int32_t frames = 1;
    while (Frame(u) == 6 && frames < 100) ++frames;
    EXPECT_EQ(frames, c.frames) << c.rate;
    EXPECT_EQ(u->GetStateIndex(), 1);
  }
  // A unit still sliding keeps landing after the delay.
  CBtlUnitBase* u = Jumper(20, id++);
  u->SetSupported(1);
  u->SetParam37({1.0f, 0});
  ASSERT_EQ(Frame(u), 6);
  for (int32_t i = 0; i < 30; ++i) ASSERT_EQ(Frame(u), 6);
  u->SetParam37({0, 0});
  EXPECT_EQ(Frame(u), 1);
}

TEST_F(JumpStates, LandingTakesOnlyABaseArteAndOnlyWithSkill262) {
  std::vector<tools::ArtsRow> rows;
  for (const auto& [id, kind] : {std::pair{40, 0}, std::pair{41, 1}}) {
    tools::ArtsRow r;
    r.id = id;
    r.kind = kind;
    rows.push_back(r);
  }
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  const struct Case {
    bool skill;
    int32_t arte, state;
  } cases[] = {{true, 40, 14}, {true, 41, 6}, {false, 40, 6}, {true, 42, 6}};
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Jumper(20, id++);
    if (c.skill) GiveSkills(u, {262});
    u->SetSupported(1);
    ASSERT_EQ(Frame(u), 6);
    u->SetQueuedArte(c.arte);
    EXPECT_EQ(Frame(u, req::kArte), c.state) << c.skill << " " << c.arte;
  }
}

TEST_F(JumpStates, ALevitatingUnitHoversAtItsHeightAndStands) {
  const struct { float height, hover; } cases[] = {{150.0f, 150.0f}, {350.0f, 200.0f}, {-20.0f, 0.0f}};
  int32_t id = 9000;
  for (const auto& c : cases) {
    CBtlUnitBase* u = Jumper(3, id++);
    u->SetParam145(1);
    u->SetPosition({0, c.height, 0});
    EXPECT_EQ(Frame(u), 1) << c.height;
    EXPECT_EQ(u->GetHoverHeight(), c.hover) << c.height;
  }
}

TEST_F(JumpStates, ADiveStartsSpecialArteNineOfAPartyUnitHighEnough) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({Sk(283, 0)})));
  const struct Case {
    const char* what;
    int32_t chara;
    bool dive, skill;
    float height;
    int32_t state;
  } cases[] = {
      {"dive", 6, true, true, 101.0f, 14},        {"too low", 6, true, true, 100.0f, 5},
      {"no skill", 6, true, false, 150.0f, 5},    {"not diving", 6, false, true, 150.0f, 5},
      {"no such arte", 1, true, true, 150.0f, 5}, {"not a party unit", 300, true, true, 150.0f, 5},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Jumper(10, id++, c.chara);
    if (c.skill) GiveSkills(u, {283});
    u->SetByteFlag(3, c.dive ? 1 : 0);
    u->SetPosition({0, c.height, 0});
    EXPECT_EQ(Frame(u), c.state) << c.what;
    if (c.state == 14) EXPECT_EQ(u->GetQueuedArte(), 1306);
  }
}

}  // namespace
