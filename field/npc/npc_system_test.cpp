// The questions asked of NPCs by character handle and the motion
// conditions 13-16, over the state read of a character's NPC: a character
// without an NPC may encounter and meets no condition; an NPC of type 2
// may not encounter, one of type 3 carries encounter flag 8; condition 16
// cuts its parameter to an integer (0.9 reads as 0).
#include "field/npc/npc_system.h"

#include <gtest/gtest.h>

namespace {

NpcCharaState Npc(int32_t type) {
  NpcCharaState s;
  s.live = true;
  s.type = type;
  return s;
}

TEST(NpcSystem, TypeConditionCutsItsParameter) {
  struct Case {
    int32_t type;
    float parameter;
    bool met;
  } cases[] = {
      {3, 0.0f, true}, {3, 0.9f, true}, {3, 1.0f, false}, {2, 0.9f, false},
      {2, 1.0f, true}, {2, 1.5f, true}, {2, 2.0f, false}, {0, 0.0f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NpcMotionCondition(3, Npc(c.type), c.parameter), c.met) << c.type << " " << c.parameter;
  NpcCharaState gone = Npc(3);
  gone.live = false;
  EXPECT_FALSE(NpcMotionCondition(3, gone, 0.0f));
}

TEST(NpcSystem, TalkConditionNeedsTalkAnOpenWindowAndFlag1017Clear) {
  NpcCharaState s = Npc(1);
  s.talk = true;
  s.windowOpen = true;
  EXPECT_TRUE(NpcMotionCondition(0, s, 0));
  EXPECT_FALSE(NpcMotionCondition(1, s, 0));  // conditions 14 and 15: never
  EXPECT_FALSE(NpcMotionCondition(2, s, 0));
  s.flag1017 = true;
  EXPECT_FALSE(NpcMotionCondition(0, s, 0));
  s.flag1017 = false;
  s.windowOpen = false;
  EXPECT_FALSE(NpcMotionCondition(0, s, 0));
  s.windowOpen = true;
  s.talk = false;
  EXPECT_FALSE(NpcMotionCondition(0, s, 0));
}

TEST(NpcSystem, EncountersByType) {
  const NpcCharaState none;
  EXPECT_TRUE(NpcCanEncounter(none));
  EXPECT_EQ(NpcEncounterFlags(none), 0);
  EXPECT_FALSE(NpcCanEncounter(Npc(2)));
  EXPECT_TRUE(NpcCanEncounter(Npc(3)));
  EXPECT_EQ(NpcEncounterFlags(Npc(3)), 8);
  EXPECT_EQ(NpcEncounterFlags(Npc(2)), 0);

  // A character no NPC is bound to.
  const uint64_t chara = 0x10002;
  EXPECT_FALSE(IsNpcChara(chara));
  EXPECT_TRUE(CanNpcCharaEncounter(chara));
  EXPECT_EQ(GetNpcEncounterFlags(chara), 0);
  EXPECT_FALSE(IsNpcAiEnabledByChara(chara));
  for (int which = 0; which < 4; ++which) EXPECT_FALSE(MotionCondNpc(which, chara, 0));
  EXPECT_FALSE(CreateNpcForChara(0));  // not a valid character
}

}  // namespace
