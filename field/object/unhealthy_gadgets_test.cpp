// The ailment effects over the player: one effect for an ailment however
// many members have it, none while the field control is locked, the last
// state kept through a battle, and the effect gone when the ailment is.
#include "field/object/unhealthy_gadgets.h"

#include <gtest/gtest.h>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "game/state/status_test_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"

namespace {

namespace tt = game::state::test_tables;

class UnhealthyGadgets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
    InitCharaPool();
    tt::ResetGame();
    for (int32_t id : {1, 2}) GetGameData().PartyIn(id);
    for (int f : {kFlagBattle, kFlagPaused, kFlagMapLoading, kFlagNoAutoResume, kFlagMiniGame}) SetSystemFlag(f, 0);
    SetSystemFlagForce(kFlagControlLock, 0);
    SetSystemFlag(kFlagGameRunning, 1);
    static const char* const kNames[kUnhealthySlots] = {"E_S025", "E_S026", "E_S033", "E_S034"};
    for (int i = 0; i < kUnhealthySlots; ++i) {
      packs_[i] = tools::WritePackedStored(tools::WriteEffectPack(kNames[i], {{"TEX", "tex", {1, 2, 3, 4}}}));
      RegisterCharaPackMember(&members_[i], kNames[i], packs_[i].data(), uint32_t(packs_[i].size()), {});
    }
    CreateChara(&player_, 1);
    SetPlayerCharaHandle(player_);
    StartUnhealthyGadgetTask();
  }
  void TearDown() override {
    ReleaseUnhealthyGadgets();
    for (CharaPack& m : members_) UnregisterCharaPackMembers(&m);
    SetPlayerCharaHandle(0);
    SetSystemFlag(kFlagGameRunning, 0);
    SetSystemFlag(kFlagBattle, 0);
    SetSystemFlagForce(kFlagControlLock, 0);
    InitCharaPool();
    ResetEffectPoolsForTest();
  }
  static void Frame() { TaskWorkUnhealthilyGadget(0); }
  static int Live() {
    int n = 0;
    for (int i = 0; i < kUnhealthySlots; ++i) n += EffectObjectIsActive(GetUnhealthyGadget(i)) ? 1 : 0;
    return n;
  }
  tools::Bytes packs_[kUnhealthySlots];
  CharaPack members_[kUnhealthySlots] = {
      {nullptr, 0, false, false}, {nullptr, 0, false, false}, {nullptr, 0, false, false}, {nullptr, 0, false, false}};
  uint64_t player_ = 0;
};

TEST_F(UnhealthyGadgets, OneEffectPerAilmentWhileTheFieldIsControlled) {
  Frame();
  EXPECT_EQ(Live(), 0);
  GetPCStatus(1)->SetAilmentBits(1);
  GetPCStatus(2)->SetAilmentBits(1);
  Frame();
  Frame();
  EXPECT_EQ(Live(), 1);
  EXPECT_TRUE(EffectObjectIsActive(GetUnhealthyGadget(0)));
  // 60 above the player (a player without a skeleton stands for its bone).
  GetCharaObject(&player_)->position = Vec3{10, 20, 30};
  Frame();
  const EffectArg& at = EffectObjectGet(GetUnhealthyGadget(0))->arg;
  EXPECT_FLOAT_EQ(at.matrix.m[3][0], 10);
  EXPECT_FLOAT_EQ(at.matrix.m[3][1], 80);
  EXPECT_FLOAT_EQ(at.matrix.m[3][2], 30);
  GetPCStatus(2)->SetAilmentBits(1 | 16);
  Frame();
  EXPECT_EQ(Live(), 2);
  EXPECT_TRUE(EffectObjectIsActive(GetUnhealthyGadget(3)));
  // In battle everything stays as it was, whatever the party's state.
  SetSystemFlag(kFlagBattle, 1);
  GetPCStatus(1)->SetAilmentBits(0);
  GetPCStatus(2)->SetAilmentBits(0);
  Frame();
  EXPECT_EQ(Live(), 2);
  SetSystemFlag(kFlagBattle, 0);
  Frame();
  EXPECT_EQ(Live(), 0);
  // A control lock takes the effects away; they come back after it.
  GetPCStatus(1)->SetAilmentBits(2);
  SetSystemFlag(kFlagControlLock, 1);
  Frame();
  EXPECT_EQ(Live(), 0);
  SetSystemFlagForce(kFlagControlLock, 0);
  Frame();
  EXPECT_EQ(Live(), 1);
  EXPECT_TRUE(EffectObjectIsActive(GetUnhealthyGadget(1)));
}

}  // namespace
