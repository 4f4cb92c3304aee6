// Ladders over recording scopes, characters of the pool and a scripted pad:
// short ladders with the bottom scope only, the rung count, mounting at
// either end, the stick's threshold, getting off at the bottom by act or by
// the stick and at the top by the stick, the states that condition 9 reports, and a ladder deleted or
// set again while it is climbed.
#include "field/event/ladders.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_test_util.h"
#include "field/event/script_hosts_test_util.h"
#include "field/event/chara_moves.h"
#include "field/event/event_system.h"
#include "field/event/fake_scopes_test_util.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "testsupport/scripted_input.h"

namespace {

using field_event_test::Addr;
using field_event_test::Call;
using field_event_test::FakeScopes;
using field_event_test::Fire;

constexpr int32_t kAct = 15;

class LaddersTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    InitCharaPool();
    field_event_test::InstallFakeScopes();
    ClearLadders();
    ResetCharaMoves();
    RegisterLadderCommands();
    CreateChara(&player_, 1);
    SetPlayerCharaHandle(player_);
    SetSystemFlagForce(kFlagControlLock, 0);
    SetSystemFlag(kFlagLadder, 0);
  }
  void TearDown() override {
    ReleaseLadders();
    ResetCharaMoves();
    SetSystemFlagForce(kFlagControlLock, 0);
    SetSystemFlag(kFlagLadder, 0);
    SetPlayerCharaHandle(0);
    field_event_test::RemoveFakeScopes();
    script::ClearCommands();
    InitCharaPool();
  }
  void SetLadderAt(int32_t id, Vec3 bottom, Vec3 top, int32_t degrees, const int32_t* bends = nullptr,
                   bool camera = false) {
    const float ends[6] = {bottom.x, bottom.y, bottom.z, top.x, top.y, top.z};
    Call(80, {uint64_t(id), Addr(ends), uint64_t(uint32_t(degrees)), camera ? 1u : 0u, Addr(bends)});
  }
  static const Ladder& First() { return GetLadders().entries[0]; }
  // One frame: the pad moves on, the player turns at once, queue 1 runs.
  void Frame() {
    input_.Next();
    CharaObject* o = GetCharaObject(&player_);
    o->yaw = o->yawTarget;
    TaskRunQueue(1);
  }
  // Presses act at an end standing on it and runs until the player holds on.
  void Mount(int end) {
    GetCharaObject(&player_)->position = end == 0 ? First().bottom : First().top;
    input_.Plan(kAct, input_.Frame() + 1, 1);
    input_.Next();
    Fire(First().scopes[end], 2);
    for (int f = 0; f < 6 && First().state != 7; ++f) Frame();
    ASSERT_EQ(First().state, 7);
    Frame();  // the first frame held does nothing more
  }
  bool Condition(float value) { return MotionCondPlayerEvent(0, player_, value); }

  testsupport::ScriptedInput input_;
  CharaHandle player_ = 0;
};

TEST_F(LaddersTest, EndsWithin70HaveOnlyTheBottomScope) {
  SetLadderAt(1, {0, 0, 0}, {0, 70, 0}, 0);
  EXPECT_TRUE(First().isShort);
  EXPECT_NE(First().scopes[0], 0u);
  EXPECT_EQ(First().scopes[1], 0u);
  EXPECT_EQ(FakeScopes()[First().scopes[0]].iconKind, 8);
  EXPECT_FLOAT_EQ(FakeScopes()[First().scopes[0]].radius, 70.0f);
  SetLadderAt(1, {0, 0, 0}, {0, 70.1f, 0}, 0);
  EXPECT_FALSE(First().isShort);
  ASSERT_NE(First().scopes[1], 0u);
  EXPECT_EQ(FakeScopes()[First().scopes[1]].iconKind, 9);
  SetLadderAt(1, {0, 0, 0}, {0, 50, 0}, 0);  // short again: the top scope goes
  EXPECT_EQ(First().scopes[1], 0u);
  EXPECT_EQ(GetLadders().count, 1);
  EXPECT_EQ(FakeScopes().size(), 1u);
}

TEST_F(LaddersTest, RungCounts) {
  // |(0, 1000, 0) - (0, 250, 90)| = 755.38: trunc(755.88 / 80) + 1.
  SetLadderAt(1, {0, 0, 0}, {0, 1000, 0}, 0);
  EXPECT_EQ(First().rungCount, 10);
  // Turned by 90 degrees the offset turns with the ladder.
  SetLadderAt(1, {0, 0, 0}, {90, 1000, 0}, 90);
  EXPECT_EQ(First().rungCount, 10);
  // A straight bend list (angle 0) steps up from 80 while 175 or more
  // remain below the top (from 80 to 800: 10 steps), plus one.
  const int32_t bends[] = {4, 0, 0};
  SetLadderAt(1, {0, 0, 0}, {0, 1000, 0}, 0, bends);
  EXPECT_EQ(First().bendCount, 1);
  EXPECT_EQ(First().bends[0].rung, 1);
  EXPECT_EQ(First().rungCount, 11);
  // A list of more than 32 pairs ends at 32.
  int32_t many[2 * 40];
  for (int k = 0; k < 40; ++k) {
    many[2 * k] = 2;
    many[2 * k + 1] = 0;
  }
  SetLadderAt(2, {0, 0, 0}, {0, 1000, 0}, 0, many);
  EXPECT_EQ(GetLadders().entries[1].bendCount, kLadderBendsMax);
}

// set_ladder reads its ends and bend pairs from either interpreter's data
// area: the CScript's little-endian words and the DREMA program's big-endian
// ones give the same ladder.
TEST_F(LaddersTest, EndsAndBendsFromBothInterpreters) {
  const std::string ends = "ends: .float 10 0 20 10 1000 20\n";
  script::commands::test::CScriptCaller cscript(ends + "bends: .word 4 0 0\n");
  script::commands::test::DremaCaller drema(ends + "bends: .be32 4 0 0\n");
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "DREMA" : "CScript");
    const uint64_t at = Addr(big ? drema.At("ends") : cscript.At("ends"));
    const uint64_t bends = Addr(big ? drema.At("bends") : cscript.At("bends"));
    field_event_test::CallFrom(big, cscript, drema, 80, {1, at, 0, 0, bends});
    ASSERT_EQ(GetLadders().count, 1);
    EXPECT_FLOAT_EQ(First().bottom.x, 10);
    EXPECT_FLOAT_EQ(First().top.y, 1000);
    EXPECT_FLOAT_EQ(First().top.z, 20);
    EXPECT_EQ(First().bendCount, 1);
    EXPECT_EQ(First().rungCount, 11);
    ReleaseLadders();
  }
}

TEST_F(LaddersTest, MountingAtTheTopStartsOnTheLastRungFacingAway) {
  SetLadderAt(1, {0, 0, 0}, {0, 1000, 0}, 30);
  GetCharaObject(&player_)->position = First().top;
  input_.Plan(kAct, input_.Frame() + 1, 1);
  input_.Next();
  Fire(First().scopes[1], 2);
  int mountingFrames = 0;
  for (int f = 0; f < 6 && First().state != 7; ++f) {
    Frame();
    if (First().state != 2) continue;
    ++mountingFrames;
    EXPECT_TRUE(Condition(2)) << "mounting from the top";
    EXPECT_FALSE(Condition(1));
  }
  ASSERT_EQ(First().state, 7);
  EXPECT_GT(mountingFrames, 0);
  Frame();  // the first frame held does nothing more
  EXPECT_EQ(First().rung, First().rungCount - 1);
  EXPECT_NEAR(GetCharaObject(&player_)->yawTarget, 30 * 3.14159265f / 180 + 3.14159265f, 1e-5f);
  EXPECT_TRUE(GetSystemFlag(kFlagLadder));
  EXPECT_TRUE(Condition(0)) << "holding";
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock)) << "released once holding";
  // The stick up on the top rung of a long ladder gets off at the top.
  input_.Plan(0, input_.Frame() + 1, 1, 1.0f);
  Frame();
  EXPECT_EQ(First().state, 3);
  EXPECT_TRUE(Condition(5)) << "getting off at the top";
  EXPECT_FALSE(Condition(6));
  for (int f = 0; f < 10 && TaskIsAlive(&GetLadders().task); ++f) Frame();
  EXPECT_FALSE(GetSystemFlag(kFlagLadder));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(LaddersTest, TheStickClimbsFromHalfWayAndActOrDownGetsOffAtTheBottom) {
  SetLadderAt(1, {0, 0, 0}, {0, 1000, 0}, 0);
  GetCharaObject(&player_)->position = {0, 0, 0};
  input_.Plan(kAct, 0, 1);
  input_.Next();
  Fire(First().scopes[0], 2);
  EXPECT_EQ(First().state, 1);
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  Frame();  // the new tasks start on the next run,
  Frame();  // the walk ends at once,
  Frame();  // the player turns and mounts
  EXPECT_TRUE(Condition(1)) << "mounting from the bottom";
  EXPECT_FALSE(Condition(2));
  while (First().state != 7) Frame();
  Frame();
  // A stick at 0.49 does not climb; 0.5 does.
  input_.Plan(0, input_.Frame() + 1, 3, 0.49f);
  Frame();
  EXPECT_EQ(First().state, 7);
  EXPECT_EQ(First().rung, 0);
  input_.Plan(0, input_.Frame() + 1, 1, 0.5f);
  Frame();
  EXPECT_EQ(First().state, 4);
  EXPECT_EQ(First().rung, 1);
  EXPECT_TRUE(Condition(3)) << "stepping up";
  EXPECT_GT(GetCharaObject(&player_)->velocity.y, 0.0f);
  while (First().state != 7) Frame();
  // Down again, then down on the bottom rung gets off.
  input_.Plan(1, input_.Frame() + 1, 1, 1.0f);
  Frame();
  EXPECT_TRUE(Condition(4)) << "stepping down";
  while (First().state != 7) Frame();
  Frame();
  input_.Plan(1, input_.Frame() + 1, 1, 1.0f);
  Frame();
  EXPECT_EQ(First().state, 3);
  EXPECT_TRUE(Condition(6));
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  for (int f = 0; f < 10 && TaskIsAlive(&GetLadders().task); ++f) Frame();
  EXPECT_FALSE(TaskIsAlive(&GetLadders().task));
  EXPECT_FALSE(GetSystemFlag(kFlagLadder));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(First().state, 0);
  // Act on the bottom rung gets off as well.
  Mount(0);
  input_.Plan(kAct, input_.Frame() + 1, 1);
  Frame();
  EXPECT_EQ(First().state, 3);
}

TEST_F(LaddersTest, TheLadderCameraLooksAtTheLadderWhileItIsClimbed) {
  CameraPoolInit();
  uint64_t field = 0;
  ASSERT_TRUE(AcquireCamera(&field, "FieldCamera"));
  CameraSetView(field, {0, 300, -800}, {0, 100, 0}, 0.8f, 10, 10000);
  gCurrentFieldCamera = field;
  SetLadderAt(1, {0, 0, 0}, {0, 1000, 0}, 0, nullptr, true);
  EXPECT_FALSE(IsLadderCameraActive());
  Mount(0);
  uint64_t ladder = 0;
  ASSERT_TRUE(FindCamera(&ladder, "LadderCamera"));
  EXPECT_EQ(gCurrentFieldCamera, ladder);
  EXPECT_TRUE(IsLadderCameraActive());
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(ladder, &v));
  EXPECT_FLOAT_EQ(v.eye[2], -800.0f) << "the field camera's eye";
  EXPECT_FLOAT_EQ(v.look[1], 500.0f) << "looking at the ladder's middle";
  input_.Plan(kAct, input_.Frame() + 1, 1);
  for (int f = 0; f < 12 && TaskIsAlive(&GetLadders().task); ++f) Frame();
  EXPECT_FALSE(TaskIsAlive(&GetLadders().task));
  EXPECT_EQ(gCurrentFieldCamera, field) << "the normal camera again";
  EXPECT_FALSE(FindCamera(&ladder, "LadderCamera"));
  EXPECT_FALSE(IsLadderCameraActive());
  // A ladder deleted while climbed lets it go.
  Mount(0);
  ASSERT_TRUE(IsLadderCameraActive());
  DeleteLadder(1);
  EXPECT_EQ(gCurrentFieldCamera, field);
  EXPECT_FALSE(FindCamera(&ladder, "LadderCamera"));
  gCurrentFieldCamera = 0;
  ReleaseCamera(&field);
}

TEST_F(LaddersTest, AShortLadderCannotBeLeftAtTheTop) {
  SetLadderAt(1, {0, 0, 0}, {0, 60, 0}, 0);
  // |(0, 60, 0) - (0, 250, 90)| = 210.2: three rungs.
  ASSERT_EQ(First().rungCount, 3);
  Mount(0);
  for (int step = 0; step < 2; ++step) {
    input_.Plan(0, input_.Frame() + 1, 1, 1.0f);
    Frame();
    while (First().state != 7) Frame();
  }
  EXPECT_EQ(First().rung, 2);
  input_.Plan(0, input_.Frame() + 1, 1, 1.0f);
  Frame();
  EXPECT_EQ(First().state, 7) << "up on the top rung of a short ladder";
  EXPECT_TRUE(TaskIsAlive(&GetLadders().task));
}

TEST_F(LaddersTest, ALadderDeletedOrSetAgainWhileClimbedEndsTheClimb) {
  for (bool deleted : {true, false}) {
    SetLadderAt(4, {0, 0, 0}, {0, 1000, 0}, 0);
    GetCharaObject(&player_)->position = {0, 0, 0};
    input_.Plan(kAct, input_.Frame() + 1, 1);
    input_.Next();
    Fire(First().scopes[0], 2);
    ASSERT_TRUE(TaskIsAlive(&GetLadders().task));
    ASSERT_TRUE(GetSystemFlag(kFlagControlLock));
    if (deleted)
      Call(590, {4});
    else
      SetLadderAt(4, {0, 0, 0}, {0, 500, 0}, 0);
    EXPECT_FALSE(TaskIsAlive(&GetLadders().task)) << deleted;
    EXPECT_FALSE(GetSystemFlag(kFlagLadder));
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
    Frame();
    ReleaseLadders();
    ResetCharaMoves();
  }
}

TEST_F(LaddersTest, TheTableHolds128LaddersAndRefusesTheNext) {
  for (int32_t id = 1; id <= kLaddersMax + 1; ++id) SetLadderAt(id, {0, 0, 0}, {0, 1000, 0}, 0);
  EXPECT_EQ(GetLadders().count, kLaddersMax);
  EXPECT_EQ(GetLadders().entries[kLaddersMax - 1].id, kLaddersMax);
  EXPECT_EQ(FakeScopes().size(), size_t(2 * kLaddersMax)) << "the refused one made no scopes";
  EXPECT_FALSE(SetLadderSe(kLaddersMax + 1, 3)) << "no such ladder";
  SetLadderAt(1, {0, 0, 0}, {0, 50, 0}, 0);  // one already there is still set again
  EXPECT_TRUE(First().isShort);
}

TEST_F(LaddersTest, RungSoundOfTheLadderClimbed) {
  SetLadderAt(1, {0, 0, 0}, {0, 1000, 0}, 0);
  Call(693, {1, 3});
  EXPECT_EQ(GetLadderSe(1), 3);
  EXPECT_EQ(GetLadderSe(2), 0);
  EXPECT_EQ(GetLadderSe(-1), 0) << "no climb";
  Mount(0);
  EXPECT_EQ(GetLadderSe(-1), 3);
}

}  // namespace
