// NPC flags and parameter channels by number: the talk modes excluding
// each other, the negated apply-radius flag, the units of the channels
// (degrees, radians, percent), the character's channels with and without a
// character, and the talk message's defaults.
#include "field/npc/npc_channels.h"

#include <cstring>

#include "field/npc/npc_pool.h"
#include "field/npc/npc_test_world.h"

namespace {

using NpcChannels = npc_test::World;

TEST_F(NpcChannels, TalkModesExcludeEachOtherAndFlag1021ReadsItsByte) {
  const NpcHandle npc = Make(Bare());
  NpcSetFlag(npc, 1, true);
  EXPECT_TRUE(NpcTestFlag(npc, 1));
  NpcSetFlag(npc, 2, true);
  EXPECT_TRUE(NpcTestFlag(npc, 2));
  EXPECT_FALSE(NpcTestFlag(npc, 1));
  NpcSetFlag(npc, 1, true);
  EXPECT_FALSE(NpcTestFlag(npc, 2));
  NpcSetFlag(npc, 1021, true);
  EXPECT_FALSE(NpcTestFlag(npc, 1021));
  EXPECT_EQ(Rec(npc).applyRadius, 0);
  NpcSetFlag(npc, 1021, false);
  EXPECT_TRUE(NpcTestFlag(npc, 1021));
}

TEST_F(NpcChannels, UnitsOfTheConversationAndBrakeChannels) {
  const NpcHandle npc = Make(Bare());
  NpcSetIntParam(npc, 27, 1);  // one radian, kept in whole degrees
  EXPECT_EQ(NpcGetIntParam(npc, 26), 57);
  EXPECT_EQ(NpcGetIntParam(npc, 27), 0);
  EXPECT_NEAR(NpcGetFloatParam(npc, 27), 57 * 0.017453292f, 1e-6f);
  NpcSetFloatParam(npc, 27, 2.5f);
  EXPECT_EQ(NpcGetIntParam(npc, 26), 143);
  NpcSetIntParam(npc, 69, 30);
  EXPECT_FLOAT_EQ(Rec(npc).wander.turnBrake, 0.3f);
  EXPECT_EQ(NpcGetIntParam(npc, 69), 30);
  EXPECT_EQ(NpcGetIntParam(npc, 72), 100);
  NpcSetFloatParam(npc, 21, 0.5f);
  EXPECT_EQ(NpcGetIntParam(npc, 21), 1);
  NpcSetFloatParam(npc, 22, 2.9f);
  EXPECT_EQ(NpcGetIntParam(npc, 22), 2);
  NpcSetIntParam(npc, 1, 6);
  EXPECT_EQ(NpcGetIntParam(npc, 1), 0);
  EXPECT_EQ(Rec(npc).flagWord, 6);
}

TEST_F(NpcChannels, DefaultsAndTheMissingTalkMessage) {
  const NpcHandle npc = Make(Bare(42));
  struct Case {
    int32_t channel;
    float value;
  } cases[] = {
      {12, 42}, {22, 1},  {24, 180}, {25, 180}, {28, 4117}, {29, 120}, {30, 120}, {37, 50},  {38, 50},
      {39, 0},  {40, 10}, {41, 1},   {42, 0},   {43, 0},    {44, 0},   {53, 500}, {55, 4},   {58, 750},
      {63, 80}, {64, 60}, {66, 150}, {67, 550}, {70, 550},  {74, 60},  {76, 0},   {1000, 0}, {-1, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NpcGetFloatParam(npc, c.channel), c.value) << c.channel;
  EXPECT_NEAR(NpcGetFloatParam(npc, 52), 1.0471976f, 1e-6f);
  // Channel 14 is the character's collision height (15 by default).
  EXPECT_FLOAT_EQ(NpcGetFloatParam(npc, 14), 15.0f);
  NpcSetFloatParam(npc, 14, 22.0f);
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&Rec(npc).view.chara), 22.0f);
  EXPECT_FLOAT_EQ(NpcGetFloatParam(npc, 14), 22.0f);
  EXPECT_EQ(NpcGetString(npc, 1), nullptr);
  EXPECT_EQ(NpcGetString(npc, 2), nullptr);
  // A message row's presentation values once a talk has chosen one.
  uint8_t row[72] = {};
  row[16] = 3, row[17] = 4, row[18] = 5, row[24] = 6, row[25] = 7;
  const int32_t f = -9;
  std::memcpy(row + 28, &f, 4);
  Rec(npc).talk.message = row;
  for (int32_t ch = 39; ch <= 44; ++ch) EXPECT_EQ(NpcGetIntParam(npc, ch), ch == 44 ? -9 : ch - 36);
  NpcSetIntParam(npc, 39, 99);  // read only
  EXPECT_EQ(NpcGetIntParam(npc, 39), 3);
  NpcSetIntParam(npc, 1000, 5);
  EXPECT_EQ(NpcGetIntParam(0, 22), 0);
}

TEST_F(NpcChannels, CharacterChannelsGoThroughTheCharacter) {
  CharaHandle c = Bare();
  const NpcHandle npc = Make(c);
  NpcSetIntParam(npc, 3, 90);
  EXPECT_NEAR(GetCharaObject(&c)->yaw, 1.5707964f, 1e-5f);
  EXPECT_NEAR(NpcGetFloatParam(npc, 3), 90.0f, 1e-3f);
  EXPECT_EQ(NpcGetIntParam(npc, 2), 1);
  NpcSetFloatParam(npc, 15, 33);
  EXPECT_FLOAT_EQ(GetCharaRadius(&c), 33);
  NpcSetFloatParam(npc, 20, 0.25f);
  EXPECT_FLOAT_EQ(NpcGetFloatParam(npc, 20), 0.25f);
  // Without its character the colour reads -1 and the facing 0.
  Rec(npc).view.chara = 0;
  EXPECT_EQ(NpcGetIntParam(npc, 17), -1);
  NpcSetIntParam(npc, 3, 10);
  EXPECT_EQ(NpcGetIntParam(npc, 3), 0);
}

}  // namespace
