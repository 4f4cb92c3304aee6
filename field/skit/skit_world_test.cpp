// The live world over the game: the player's character as the position
// conditions read it and as the player stops it, and the game data's values
// that the conditions compare.
#include <gtest/gtest.h>

#include "field/map/scenario.h"
#include "field/skit/skit_conditions.h"
#include "field/skit/skit_world.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_object.h"

namespace {

struct LiveWorld : ::testing::Test {
  CharaHandle player = 0;
  void SetUp() override {
    SetChatWorld(nullptr);
    InitCharaPool();
    ASSERT_TRUE(CreateChara(&player, 1));
    SetPlayerCharaHandle(player);
  }
  void TearDown() override {
    SetPlayerCharaHandle(0);
    InitCharaPool();
  }
};

TEST_F(LiveWorld, ThePlayersCharacterGivesThePositionAndIsStopped) {
  CharaObject* chara = GetCharaObject(&player);
  chara->position = Vec3{-150.75f, 20.5f, 3000.25f};
  chara->velocity = Vec3{4.0f, -1.0f, 2.5f};
  float at[3] = {};
  ASSERT_TRUE(GetChatWorld().PlayerPosition(at));
  EXPECT_EQ(at[0], -150.75f);
  EXPECT_EQ(at[1], 20.5f);
  EXPECT_EQ(at[2], 3000.25f);
  // Kinds 5-7 truncate toward zero: x is -150, z 3000.
  EXPECT_TRUE(TestChatCondition({5, 0, -150, 0, 0}));
  EXPECT_TRUE(TestChatCondition({6, 0, 20, 0, 0}));
  EXPECT_TRUE(TestChatCondition({7, 0, 3000, 0, 0}));
  GetChatWorld().StopPlayer();
  EXPECT_EQ(chara->velocity.x, 0.0f);
  EXPECT_EQ(chara->velocity.y, 0.0f);
  EXPECT_EQ(chara->velocity.z, 0.0f);
  EXPECT_EQ(chara->position.x, -150.75f);  // stopped where it stands
  // Without a player character: no position, and the position kinds fail.
  SetPlayerCharaHandle(0);
  EXPECT_FALSE(GetChatWorld().PlayerPosition(at));
  EXPECT_FALSE(TestChatCondition({5, 1, 12345, 0, 0}));
  GetChatWorld().StopPlayer();  // nothing to stop
}

TEST_F(LiveWorld, TitlesOfTheStatusRecords) {
  CPCStatus* s = GetGameData().GetPCStatus(3);
  ASSERT_NE(s, nullptr);
  // Kind 55: character 3's current title.
  s->SetTitleId(124);
  EXPECT_TRUE(TestChatCondition({55, 0, 3, 124, 0}));
  EXPECT_FALSE(TestChatCondition({55, 0, 3, 123, 0}));
  s->LearnTitle(126);
  EXPECT_EQ(GetChatWorld().Get(ChatFact::TitleLearned, 3, 126), 1);
}

}  // namespace
