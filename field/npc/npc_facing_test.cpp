// NPC facing: turns through the move command, facing through the turn
// speed, the turn tests, targets, the ring-shot reaction pick and the
// travel time.
#include "field/npc/npc_facing.h"

#include <climits>
#include <vector>

#include "engine/crt.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_test_world.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"

namespace {

std::vector<std::vector<int64_t>> gMoves;
int32_t gDirection = 0;

uint64_t FakeMoveDir(ScriptCall* call) {
  std::vector<int64_t> args;
  for (int i = 0; i < call->argc; ++i) args.push_back(int64_t(int32_t(uint32_t(call->args[i]))));
  gMoves.push_back(args);
  return 1;
}
uint64_t FakeDirP2P(ScriptCall*) { return uint64_t(int64_t(gDirection)); }

class NpcFacing : public npc_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    script::ClearCommands();
    script::RegisterCommand(116, FakeMoveDir);
    script::RegisterCommand(43, FakeDirP2P);
    gMoves.clear();
  }
  void TearDown() override {
    script::ClearCommands();
    World::TearDown();
  }
};

TEST_F(NpcFacing, TurnsGoThroughTheMoveCommand) {
  const NpcHandle npc = Make(Bare(21));
  NpcTurnToAngle(npc, 1.0f, 0, true);
  ASSERT_EQ(gMoves.size(), 1u);
  EXPECT_EQ(gMoves[0], (std::vector<int64_t>{21, 57, 180, 1}));
  // Towards a point with spread 0: exactly its direction (here 90 degrees).
  NpcSetPosition(npc, Vec3{0, 0, 0});
  NpcTurnToPointSpread(npc, Vec3{10, 0, 0}, 0, 30, false);
  ASSERT_EQ(gMoves.size(), 2u);
  EXPECT_NEAR(double(gMoves[1][1]), 90, 1);  // whole degrees, truncated
  EXPECT_EQ(gMoves[1][2], 30);
  NpcTurnToPointSpread(npc, Vec3{10, 0, 0}, -20, 30, false);
  EXPECT_NEAR(double(gMoves[2][1]), 110, 1);
  // Towards a character: the direction the command gives, frames from the
  // turn speed in degrees.
  CharaHandle other = Bare(0, {5, 0, 5});
  gDirection = -45;
  NpcSetFloatParam(npc, 6, 1.0f);
  NpcTurnToChara(npc, other, 0, false);
  EXPECT_EQ(gMoves[3], (std::vector<int64_t>{21, -45, 57, 0}));
  NpcTurnToAngle(0, 1.0f, 0, true);
  EXPECT_EQ(gMoves.size(), 4u);
}

TEST_F(NpcFacing, FacingSetsTheTargetAndATurnSpeedByTheDifference) {
  const NpcHandle npc = Make(Bare());
  NpcSetFloatParam(npc, 2, 0.0f);
  NpcFaceAngle(npc, kPi, 180);
  EXPECT_FLOAT_EQ(NpcGetFloatParam(npc, 4), kPi);
  EXPECT_NEAR(NpcGetFloatParam(npc, 6), kPi, 1e-5f);
  NpcFaceAngle(npc, 0.0f, 90);
  EXPECT_FLOAT_EQ(NpcGetFloatParam(npc, 6), 0.0f);
  // A quarter turn at turn value 0 (180): half of pi.
  NpcFaceAngle(npc, -kPi / 2, 0);
  EXPECT_NEAR(NpcGetFloatParam(npc, 6), kPi / 2, 1e-5f);
  // Across +-pi the short way counts: 179 degrees to -179 is 2 degrees.
  NpcSetFloatParam(npc, 2, 179 * 0.017453292f);
  NpcFaceAngle(npc, -179 * 0.017453292f, 180);
  EXPECT_NEAR(NpcGetFloatParam(npc, 6), 2 * 0.017453292f, 1e-4f);
}

TEST_F(NpcFacing, TurnTests) {
  const NpcHandle npc = Make(Bare());
  NpcSetFloatParam(npc, 6, 0.5f);
  NpcSetIntParam(npc, 3, 10);
  NpcSetIntParam(npc, 5, 14);
  EXPECT_FALSE(NpcIsTurnDone(npc, 90, 3));
  EXPECT_NEAR(NpcGetFloatParam(npc, 6), kPi / 2, 1e-5f);
  EXPECT_TRUE(NpcIsTurnDone(npc, 90, 5));
  EXPECT_TRUE(NpcIsTurningDeg(npc));
  EXPECT_TRUE(NpcIsTurning(npc, 0.05f));
  EXPECT_FALSE(NpcIsTurning(npc, 0.08f));
  EXPECT_TRUE(AngleDiffExceeds(1.0f, 0.5f, 0.4f));
  EXPECT_FALSE(AngleDiffExceeds(1.0f, 0.5f, 0.5f));
}

TEST_F(NpcFacing, RingReactionsPickTheHighestScoreAndTiesGoLow) {
  const NpcHandle npc = Make(Bare(), kNpcEnemy);
  NpcRecord& r = Rec(npc);
  NpcSetFlag(npc, 1038, false);
  NpcSetFlag(npc, 1029, true);
  NpcSetFlag(npc, 1019, true);
  struct Case {
    uint8_t chances[3];
    int32_t expected;
  } cases[] = {
      {{50, 0, 0}, 1},
      {{0, 0, 0}, 0},
      {{0, 0, 40}, 3},
  };
  for (const Case& c : cases) {
    for (int j = 0; j < 3; ++j) r.ring.chances[j + 1] = c.chances[j];
    EXPECT_EQ(NpcChooseRingReaction(npc), c.expected);
  }
  // Equal scores go to the lower number: equal chances and a seed whose
  // two draws agree modulo 100.
  for (int j = 1; j <= 3; ++j) r.ring.chances[j] = 0;
  r.ring.chances[2] = 30;
  r.ring.chances[3] = 30;
  bool tied = false;
  for (unsigned seed = 1; seed < 5000 && !tied; ++seed) {
    engine::srand(seed);
    const int a = engine::rand() % 100, b = engine::rand() % 100;
    if (a != b) continue;
    tied = true;
    engine::srand(seed);
    EXPECT_EQ(NpcChooseRingReaction(npc), 2);
  }
  EXPECT_TRUE(tied);
  // Reaction 1 needs both chase flags; flag 1038 blocks every reaction.
  r.ring.chances[1] = 90;
  r.ring.chances[2] = r.ring.chances[3] = 0;
  NpcSetFlag(npc, 1019, false);
  EXPECT_EQ(NpcChooseRingReaction(npc), 0);
  NpcSetFlag(npc, 1019, true);
  NpcSetFlag(npc, 1038, true);
  EXPECT_EQ(NpcChooseRingReaction(npc), 0);
}

TEST_F(NpcFacing, TargetsAndDistances) {
  CharaHandle c = Bare(3, {1, 2, 3});
  const NpcHandle npc = Make(c);
  Vec3 at{};
  EXPECT_TRUE(NpcResolveTargetPosition(kNpcTargetNpc, npc, &at));
  EXPECT_FLOAT_EQ(at.z, 3);
  EXPECT_TRUE(NpcResolveTargetPosition(kNpcTargetChara, c, &at));
  EXPECT_FALSE(NpcResolveTargetPosition(4, c, &at));
  EXPECT_FALSE(NpcResolveTargetPosition(kNpcTargetChara, 0, &at));
  EXPECT_FALSE(NpcResolveTargetPosition(kNpcTargetChara, c, nullptr));
  NpcSetPosition(npc, Vec3{0, 0, 0});
  NpcSetMaxSpeed(npc, 150);
  EXPECT_FLOAT_EQ(NpcTravelTime(npc, Vec3{300, 0, 0}), 2.0f);
  NpcSetMaxSpeed(npc, 0);
  EXPECT_EQ(NpcTravelTime(npc, Vec3{300, 0, 0}), 0.0f);
  EXPECT_TRUE(NpcIsNear(npc, Vec3{0, 0, 9.9f}, 10));
  EXPECT_FALSE(NpcIsNear(npc, Vec3{0, 0, 10}, 10));
}

// The motion a target plays: by the NPC or its character, nothing on an
// idle layer or for another kind.
TEST_F(NpcFacing, TargetMotionNames) {
  const CharaHandle c = Usable(4);
  const NpcHandle npc = Make(c);
  const char* name = nullptr;
  EXPECT_FALSE(NpcGetTargetMotionName(kNpcTargetChara, c, &name, 0));
  ASSERT_TRUE(SetCharaMotion(&c, "WALK", 0, 0.0f));
  ASSERT_TRUE(NpcGetTargetMotionName(kNpcTargetNpc, npc, &name, 0));
  EXPECT_STREQ(name, "WALK");
  name = nullptr;
  ASSERT_TRUE(NpcGetTargetMotionName(kNpcTargetChara, c, &name, 0));
  EXPECT_STREQ(name, "WALK");
  EXPECT_FALSE(NpcGetTargetMotionName(kNpcTargetChara, c, &name, 3));
  EXPECT_FALSE(NpcGetTargetMotionName(kNpcTargetEffect, c, &name, 0));
  EXPECT_FALSE(NpcGetTargetMotionName(kNpcTargetNpc, 0, &name, 0));
}

}  // namespace
