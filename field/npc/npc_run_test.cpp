// Six hundred frames of the NPC tasks on a test ground: NPCs created on
// usable characters finish their set-up, steer through their targets (the
// force, once at its maximum, keeps its direction), then brake to a stop
// and stay stopped. Their wander state is kept in an untimed idle without
// a move area to return to; the
// test stands in for the character update (position += movement / 60) and
// for the walking (the heading follows the steering force).
#include <gtest/gtest.h>

#include <cmath>

#include "field/npc/npc_ops.h"
#include "field/npc/npc_test_world.h"
#include "field/npc/steering.h"

namespace {

using npc_test::World;
using NpcRun = World;

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

TEST_F(NpcRun, SixHundredFramesOfSteeringAndBraking) {
  constexpr int kCount = 8;
  CharaHandle charas[kCount];
  NpcHandle npcs[kCount];
  Vec3 targets[kCount];
  for (int i = 0; i < kCount; ++i) {
    const float a = float(i) * 0.785398f;
    charas[i] = Usable(i + 1, {std::sin(a) * 300.0f, 0.0f, std::cos(a) * 300.0f});
    ASSERT_TRUE(RegisterNpc(charas[i], i % 2 ? kNpcEnemy : kNpcPerson, 0, &npcs[i]));
    Rec(npcs[i]).wander.idleBase = 0;
    AiAreaSetEnabled(Rec(npcs[i]).move.moveArea, false);
    targets[i] = {std::sin(a) * -100.0f, 0.0f, std::cos(a) * -100.0f};
  }
  float startDistance[kCount], closest[kCount];
  for (int frame = 1; frame <= 600; ++frame) {
    // The move state of each NPC, from the frame its set-up is done.
    for (int i = 0; i < kCount; ++i) {
      const NpcHandle h = npcs[i];
      if (!NpcIsReady(h)) continue;
      if (frame == 3) {
        NpcSetMoveTarget(h, targets[i]);
        NpcSetMoveMode(h, kNpcMoveRamp, true);
        startDistance[i] = closest[i] = Distance(NpcGetPosition(h), targets[i]);
      }
      if (frame > 3 && frame < 300) closest[i] = std::fmin(closest[i], Distance(NpcGetPosition(h), targets[i]));
      if (frame == 300) NpcSetMoveMode(h, kNpcMoveBrake, false);
      const Vec3 dir = NpcGetVelocityDir(h);
      if (dir.x != 0.0f || dir.z != 0.0f) NpcSetHeading(h, dir);
    }
    TaskRunQueue(1);
    for (CharaHandle c : charas) {
      CharaObject* o = GetCharaObject(&c);
      ASSERT_NE(o, nullptr);
      o->position.x += o->velocity.x / 60.0f;
      o->position.z += o->velocity.z / 60.0f;
    }
    // Tasks made between runs first run on the queue's second run.
    if (frame == 2)
      for (NpcHandle h : npcs) ASSERT_TRUE(NpcIsReady(h)) << "the set-up runs on the idling task's first run";
    if (frame == 299)
      for (int i = 0; i < kCount; ++i) {
        EXPECT_GT(startDistance[i], 390.0f) << i;
        EXPECT_LT(closest[i], 5.0f) << "steered through its target: " << i;
      }
    if (frame >= 361)
      for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(NpcGetMoveMode(npcs[i]), kNpcMoveStop) << "frame " << frame;
        const CharaObject* o = GetCharaObject(&charas[i]);
        ASSERT_EQ(o->velocity.x, 0.0f);
        ASSERT_EQ(o->velocity.z, 0.0f);
      }
  }
  EXPECT_EQ(GetNpcTaskRuns(), 599);
  EXPECT_EQ(GetNpcCount(-1), uint32_t(kCount));
  EXPECT_FALSE(NpcIsIdlingTaskRunning());
}

}  // namespace
