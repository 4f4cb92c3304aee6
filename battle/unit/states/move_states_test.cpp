// Standing, walking, running, walking back and stopping, frame by frame on
// small units: the requests each state takes and in which order, when the
// moving states hand back to standing, the speeds they take from the BS
// record, and the battle menu's orders a standing unit carries out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/unit/states/state_test_support.h"
#include "battle/unit/unit_registry.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"
#include "tools/unit_table_writer.h"

namespace {

using BTL::CBtlUnitBase;
namespace req = BTL::req;

constexpr float kWalk = 3.0f, kRun = 6.0f, kWalkBack = 2.0f;
constexpr float kRunVariants[3] = {7.0f, 8.0f, 9.0f};

tools::SkillRow Sk(int32_t id, float a) {
  tools::SkillRow r;
  r.id = id;
  r.value1 = a;
  return r;
}

void GiveSkill(CBtlUnitBase* u, int32_t s) {
  unit_test::GiveSkill(u->GetStatus(), s);
  u->GetStatus()->Recompute(true, true);
}

// A whole frame of the unit: its state update with these request bits (and
// bit 1) pending, then the status work that counts the action frames; the
// state the unit is in afterwards.
int32_t Frame(CBtlUnitBase* u, uint32_t bits = 0) { return state_test::Stage::Frame(u, bits); }

struct MoveStates : ::testing::Test {
  state_test::Stage stage;
  const uint8_t* bs = nullptr;

  MoveStates() {
    tools::UnitParamRow row;
    row.walkSpeed = kWalk;
    row.runSpeed = kRun;
    row.walkBackSpeed = kWalkBack;
    row.speeds = {kRunVariants[0], kRunVariants[1], kRunVariants[2]};
    EXPECT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("UNIT", tools::WriteUnitParamSet(row)));
    bs = BTL::LookupParamRecord("UNIT");
    EXPECT_NE(bs, nullptr);
  }
  // A standing unit of side 1 with the BS record, in state s.
  CBtlUnitBase* Unit(int32_t s = 1, int32_t id = 9000, int32_t chara = 300) {
    CBtlUnitBase* u = stage.Add(id, 1, 1, chara);
    u->SetParamRecord(bs);
    if (s != 1) state_test::Stage::Enter(u, s);
    return u;
  }
};

TEST_F(MoveStates, EachStateListsItsRequestsInPriorityOrder) {
  constexpr uint32_t kFlee = req::kFlee, kMove = req::kMovePoint;
  const struct Case {
    const char* what;
    int32_t state;
    bool supported, levitating;
    int32_t skill, previousAction;
    std::vector<uint32_t> list;
  } cases[] = {
      {"stand", 1, true, false, 0, 1, {kFlee, 1024, 16, 256, 64, 128, 32, 2, 4, kMove, 8, 512, 4096}},
      {"walk", 2, true, false, 0, 1, {kFlee, 1024, 16, 256, 64, 128, 32, 512, 2, 4, kMove, 8, 1}},
      {"walk levitating", 2, false, true, 0, 1, {kFlee, 1024, 16, 256, 64, 128, 32, 512, 2, 4, kMove, 8}},
      {"walk in the air", 2, false, false, 0, 1, {kFlee, 1024}},
      {"run", 3, true, false, 0, 1, {kFlee, 1024, 16, 256, 64, 128, 32, 512, 4, kMove}},
      {"run in the air", 3, false, false, 0, 1, {kFlee, 1024}},
      {"walk back", 4, true, false, 0, 1, {kFlee, 1024, 16, 256, 64, 128, 32, 512, 2, 4, kMove, 8}},
      {"stop", 11, true, false, 0, 8, {kFlee, 1024, 2, 4, kMove, 16, 256, 64, 128, 32, 512}},
      {"stop, skill 299", 11, true, false, 299, 8, {kFlee, 1024, 2, 4, kMove, 8, 16, 256, 64, 128, 32, 512}},
      {"stop after approach", 11, true, false, 299, 23, {kFlee, 1024, 16, 256, 64, 128, 32, 512}},
      {"stop after move", 11, true, false, 0, 24, {kFlee, 1024, 16, 256, 64, 128, 32, 512}},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Unit(1, id++);
    if (c.skill) GiveSkill(u, c.skill);
    u->SetSupported(c.supported ? 1 : 0);
    u->SetParam145(c.levitating ? 1 : 0);
    u->SetActionState(c.previousAction);
    state_test::Stage::Enter(u, c.state);
    EXPECT_EQ(u->GetRequestList(), c.list) << c.what;
  }
}

TEST_F(MoveStates, WalkBackCanStandFromItsSixtiethFrame) {
  CBtlUnitBase* u = Unit();
  ASSERT_EQ(Frame(u, req::kWalkBack), 4);
  // The stick let go: the unit keeps backing off until frame 60.
  for (int32_t frame = 1; frame < 60; ++frame) {
    ASSERT_EQ(u->GetParam85(), frame);
    ASSERT_EQ(Frame(u), 4) << frame;
  }
  EXPECT_FALSE(u->IsRequestAllowed(req::kStand));
  EXPECT_EQ(u->GetParam85(), 60);
  EXPECT_EQ(Frame(u), 1);

  // Held, walking back outranks standing after frame 60 too, and stands on
  // the frame it is let go; a levitating unit brakes instead.
  CBtlUnitBase* held = Unit(1, 9001);
  CBtlUnitBase* hover = Unit(1, 9002);
  hover->SetParam145(1);
  for (CBtlUnitBase* w : {held, hover}) ASSERT_EQ(Frame(w, req::kWalkBack), 4);
  for (int32_t frame = 1; frame <= 70; ++frame) {
    ASSERT_EQ(Frame(held, req::kWalkBack), 4);
    ASSERT_EQ(Frame(hover, req::kWalkBack), 4);
  }
  EXPECT_EQ(Frame(held), 1);
  EXPECT_EQ(Frame(hover), 11);
}

TEST_F(MoveStates, WalkBackMovesAgainstItsHeadingAndFacesItsTarget) {
  CBtlUnitBase* u = Unit(4);
  CBtlUnitBase* target = stage.Add(9001, 2);
  target->SetPosition({0, 0, 500});
  u->SetPosition({100, 0, 0});
  u->SetRotation({0, kHalfPi, 0});  // heading +x
  ASSERT_EQ(Frame(u, req::kWalkBack), 4);
  EXPECT_FLOAT_EQ(u->GetParam37()->x, kWalkBack);
  EXPECT_NEAR(u->GetAim().x, -1.0f, 1e-6f);
  EXPECT_NEAR(u->GetAim().z, 0.0f, 1e-6f);
  EXPECT_EQ(u->GetRotation()->y, kHalfPi);  // the heading is kept
  u->SetTarget(9001);
  ASSERT_EQ(Frame(u, req::kWalkBack), 4);
  EXPECT_NEAR(u->GetRequestedRotation().y, std::atan2(-100.0f, 500.0f), 1e-6f);
}

TEST_F(MoveStates, RunnerBrakesUntilStillWhileWalkerStandsAtOnce) {
  CBtlUnitBase* walker = Unit();
  ASSERT_EQ(Frame(walker, req::kWalk), 2);
  EXPECT_EQ(Frame(walker), 1);

  CBtlUnitBase* runner = Unit(1, 9001);
  ASSERT_EQ(Frame(runner, req::kRun), 3);
  EXPECT_EQ(runner->GetActionState(), 8);
  EXPECT_EQ(Frame(runner), 11);  // run released: Stop, not Stand
  EXPECT_EQ(runner->GetActionState(), 9);
  // Braking (friction lies with the movement task): standing once the
  // horizontal speed is 0, whichever way the unit still slides.
  const struct {
    float speed;
    int32_t state;
  } brakes[] = {{kRun, 11}, {0.5f, 11}, {-0.25f, 11}, {0.0f, 1}};
  for (const auto& b : brakes) {
    runner->SetParam37({b.speed, 0});
    EXPECT_EQ(Frame(runner), b.state) << b.speed;
  }

  // A levitating walker brakes as a runner does.
  CBtlUnitBase* hover = Unit(1, 9002);
  hover->SetParam145(1);
  ASSERT_EQ(Frame(hover, req::kWalk), 2);
  EXPECT_EQ(Frame(hover), 11);
}

TEST_F(MoveStates, SpeedsComeFromTheRecordByState) {
  const struct {
    uint32_t bit;
    int32_t variant;
    float speed;
  } cases[] = {
      {req::kWalk, 0, kWalk},          {req::kWalk, 2, kWalk},          {req::kRun, 0, kRun},
      {req::kRun, 1, kRunVariants[0]}, {req::kRun, 2, kRunVariants[1]}, {req::kRun, 3, kRunVariants[2]},
  };
  int32_t id = 9000;
  for (const auto& c : cases) {
    CBtlUnitBase* u = Unit(1, id++);
    u->SetVariant(c.variant);
    u->SetParam37({0, -1.5f});
    u->SetMoveDirection(3, 4);
    Frame(u, c.bit);
    EXPECT_FLOAT_EQ(u->GetParam37()->x, c.speed) << c.bit << " variant " << c.variant;
    EXPECT_FLOAT_EQ(u->GetParam37()->y, -1.5f);  // the vertical speed is kept
    EXPECT_NEAR(u->GetAim().x, 0.6f, 1e-6f);
    EXPECT_NEAR(u->GetAim().z, 0.8f, 1e-6f);
    EXPECT_NEAR(u->GetRequestedRotation().y, std::atan2(0.6f, 0.8f), 1e-6f);
  }
}

TEST_F(MoveStates, MovingStatesFallWhenTheUnitStandsOnNothing) {
  // Standing on nothing (not flying): the moving state entered hands over
  // to the jump state without taking a speed; a runner passes through Stop.
  const struct {
    uint32_t bit;
    std::vector<int32_t> states;
  } cases[] = {{req::kWalk, {2, 5}}, {req::kRun, {3, 11, 5}}, {req::kWalkBack, {4, 5}}};
  int32_t id = 9000;
  for (const auto& c : cases) {
    CBtlUnitBase* u = Unit(1, id++);
    u->SetParam37({1.0f, -2.0f});
    u->SetSupported(0);
    for (int32_t s : c.states) {
      EXPECT_EQ(Frame(u, c.bit), s) << c.bit;
      EXPECT_EQ(u->GetParam37()->x, 1.0f) << c.bit;
    }
  }
}

TEST_F(MoveStates, StandHandsAnotherMotionToTheJumpState) {
  const struct {
    int32_t motion;
    bool levitating;
    int32_t state;
  } cases[] = {{0, false, 1}, {400, false, 1}, {10, false, 5}, {810, false, 5}, {10, true, 1}};
  int32_t id = 9000;
  for (const auto& c : cases) {
    CBtlUnitBase* u = Unit(1, id++);
    u->SetParam145(c.levitating ? 1 : 0);
    u->SetMotionNoValue(c.motion);
    EXPECT_EQ(Frame(u), c.state) << c.motion;
  }
}

TEST_F(MoveStates, RegenerationAccumulatesFractions) {
  ASSERT_TRUE(
      unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({Sk(336, 0.75f), Sk(296, 0.75f), Sk(297, 0.75f)})));
  const struct Case {
    const char* what;
    uint32_t bit;
    int32_t skill;
    bool freeRun;
    std::vector<int32_t> hp, tp;
  } cases[] = {
      // 0.75, 1.5, 1.25, 1.0, 0.75
      {"standing, skill 336", 0, 336, false, {50, 51, 52, 53, 53}, {50, 50, 50, 50, 50}},
      {"free-running walk, skill 296", req::kWalk, 296, true, {50, 51, 52, 53, 53}, {50, 50, 50, 50, 50}},
      {"free-running run, skill 297", req::kRun, 297, true, {50, 50, 50, 50, 50}, {50, 51, 52, 53, 53}},
      {"walking, not free-running", req::kWalk, 296, false, {50, 50, 50, 50, 50}, {50, 50, 50, 50, 50}},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Unit(1, id++);
    GiveSkill(u, c.skill);
    u->GetStatus()->SetHp(50);
    u->GetStatus()->SetTp(50);
    if (c.bit) ASSERT_EQ(Frame(u, c.bit), c.bit == req::kWalk ? 2 : 3);
    for (size_t i = 0; i < c.hp.size(); ++i) {
      u->SetPadControlled(c.freeRun ? 1 : 0);
      Frame(u, c.bit);
      EXPECT_EQ(u->GetStatus()->GetHp(), c.hp[i]) << c.what << " frame " << i;
      EXPECT_EQ(u->GetStatus()->GetTp(), c.tp[i]) << c.what << " frame " << i;
    }
  }
}

TEST_F(MoveStates, StopDropsAnArteOutOfRangeUnlessSkill299OrTheInputArte) {
  // At distance 0 from its target: arte 31 reaches it, 30 and 13 (character
  // 1's arte of input kind 15) do not.
  std::vector<tools::ArtsRow> rows;
  for (const auto& [id, nearest] : {std::pair{13, 100u}, std::pair{30, 100u}, std::pair{31, 0u}}) {
    tools::ArtsRow r;
    r.id = id;
    r.kind = 1;
    r.rangeA = nearest;
    r.rangeB[0] = 200;
    rows.push_back(r);
  }
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  stage.Add(9099, 2);  // the target
  const struct Case {
    const char* what;
    int32_t chara, arte, skill, state;
  } cases[] = {
      {"out of range", 300, 30, 0, 11},     {"in range", 300, 31, 0, 14},         {"skill 299", 300, 30, 299, 14},
      {"input kind 15 arte", 1, 13, 0, 14}, {"another party arte", 1, 30, 0, 11},
  };
  int32_t id = 9000;
  for (const Case& c : cases) {
    CBtlUnitBase* u = Unit(1, id++, c.chara);
    if (c.skill) GiveSkill(u, c.skill);
    u->SetTarget(9099);
    ASSERT_EQ(Frame(u, req::kRun), 3);
    ASSERT_EQ(Frame(u), 11);
    u->SetQueuedArte(c.arte);
    EXPECT_EQ(Frame(u, req::kArte), c.state) << c.what;
  }
}

// Orders from the battle menu, on a party unit (character 1) that knows
// arte 20 (kind 1) and arte 21 (kind 1, for an ally), with an enemy about.
struct StandOrders : MoveStates {
  game::state::StatusHooks saved = game::state::GetStatusHooks();
  CBtlUnitBase* party = nullptr;
  CBtlUnitBase* ally = nullptr;
  CBtlUnitBase* enemy = nullptr;

  StandOrders() {
    game::state::StatusHooks h = saved;
    h.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(h);
    std::vector<tools::ArtsRow> rows;
    for (const auto& [id, type] : {std::pair{20, 0}, std::pair{21, 2}}) {
      tools::ArtsRow r;
      r.id = id;
      r.kind = 1;
      r.learners = {1};
      r.airUses = -1;
      r.targetType = type;
      rows.push_back(r);
    }
    EXPECT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
    // What the approach does with the arte is the arte states' own: here the
    // approach only receives it, so that the hand-over shows.
    BTL::UnitStateTable table;
    for (int32_t s = 0; s < BTL::kUnitStateCount; ++s) table[s] = BTL::GetUnitStateOps(s);
    table[14] = {};
    BTL::SetUnitStateOps(table);
    party = Unit(1, 9000, 1);
    ally = Unit(1, 9001, 2);
    enemy = stage.Add(9002, 2);
    for (int32_t arte : {20, 21}) party->GetStatus()->LearnArts(arte, false);
    party->LearnMagicArts();
  }
  ~StandOrders() override { game::state::SetStatusHooks(saved); }
};

TEST_F(StandOrders, AnArteOrderStartsOnItsTargetOrIsDroppedWhenTheTargetLeft) {
  const struct Case {
    const char* what;
    int32_t arte, target;
    bool targetLeaves;
    int32_t state, unitTarget, moveTarget;
  } cases[] = {
      {"enemy target", 20, 9002, false, 14, 9002, 0}, {"ally target", 21, 9001, false, 14, 0, 9001},
      {"ally left", 21, 9001, true, 1, 0, 0},         {"no target", 20, 0, false, 1, 0, 0},
      {"arte not known", 22, 9002, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.targetLeaves) BTL::UnregisterUnitChara(ally);
    state_test::Stage::Enter(party, 1);
    party->SetTarget(0);
    party->SetMoveTarget(0);
    party->SetQueuedArte(0);
    party->SetParam127(c.arte);
    party->SetParam128(c.target);
    EXPECT_EQ(Frame(party), c.state) << c.what;
    EXPECT_EQ(party->GetTargetId(), c.unitTarget) << c.what;
    EXPECT_EQ(party->GetParam83(), c.moveTarget) << c.what;
    if (c.state == 14) {
      EXPECT_EQ(party->GetQueuedArte(), c.arte) << c.what;
      EXPECT_EQ(party->GetParam127(), c.arte) << c.what;  // the arte clears it when it runs
    } else {
      EXPECT_EQ(party->GetQueuedArte(), 0) << c.what;
      EXPECT_EQ(party->GetParam127(), 0) << c.what;
      EXPECT_EQ(party->GetParam128(), 0) << c.what;
    }
  }
}

}  // namespace
