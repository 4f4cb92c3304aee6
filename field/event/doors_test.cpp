// Doors on characters of the pool with a recording door sound: the reach
// of 300, the walk to the point 60 back from the door, the turn, the door
// opening with its sound, a long sound's wait capped at 240 frames, one
// sequence per map change, delete_door 0 ending it, the fade held until
// the door opens and condition 12.
#include "field/event/doors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_test_util.h"
#include "field/event/script_hosts_test_util.h"
#include "field/event/chara_moves.h"
#include "field/event/event_system.h"
#include "field/event/screen_fade.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"
#include "script/command_table.h"

namespace {

using field_event_test::Addr;
using field_event_test::Call;

std::vector<std::string> gPlayed;
bool gSoundPlays = false;

class DoorsTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    InitCharaPool();
    ResetCharaMoves();
    ClearDoors();
    RegisterDoorCommands();
    gPlayed.clear();
    gSoundPlays = false;
    DoorSoundOps ops;
    ops.play = [](const char* label, float) {
      gPlayed.push_back(label);
      return true;
    };
    ops.playing = [](const char*) { return gSoundPlays; };
    SetDoorSoundOps(ops);
    CreateChara(&player_, 1);
    SetPlayerCharaHandle(player_);
    SetSystemFlagForce(kFlagControlLock, 0);
  }
  void TearDown() override {
    ReleaseDoors();
    ResetCharaMoves();
    StartFadeIn(0);
    SetDoorSoundOps(DefaultDoorSoundOps());
    SetPlayerCharaHandle(0);
    SetSystemFlagForce(kFlagControlLock, 0);
    script::ClearCommands();
    InitCharaPool();
  }
  CharaObject* Player() { return GetCharaObject(&player_); }
  void SetDoorAt(int32_t id, Vec3 at, int32_t degrees) {
    const float p[3] = {at.x, at.y, at.z};
    Call(111, {uint64_t(id), Addr(p), uint64_t(uint32_t(degrees))});
  }
  // Runs queue 1 frames, the player turning at once; the frames taken
  // until the door task ended (limit when it did not).
  int RunDoor(int limit) {
    for (int f = 1; f <= limit; ++f) {
      Player()->yaw = Player()->yawTarget;
      TaskRunQueue(1);
      if (!IsDoorActive()) return f;
    }
    return limit;
  }
  CharaHandle player_ = 0;
};

TEST_F(DoorsTest, ADoorCountsUpTo300Away) {
  struct Case {
    float x;
    bool starts;
  } cases[] = {{300.0f, true}, {300.1f, false}, {0.0f, true}};
  for (const Case& c : cases) {
    SetDoorAt(1, {c.x, 0, 0}, 0);
    EXPECT_EQ(StartDoorTask(), c.starts) << c.x;
    EXPECT_EQ(IsDoorActive(), c.starts);
    ReleaseDoors();
    ResetCharaMoves();
  }
  EXPECT_FALSE(StartDoorTask()) << "no door at all";
}

TEST_F(DoorsTest, TheSequenceWalksTurnsAndOpensWithTheDoorSound) {
  SetDoorAt(1, {500, 0, 0}, 0);
  SetDoorAt(2, {100, 0, 100}, 90);  // the nearer one
  Call(694, {2, 4, 0x42C80000u});   // sound 4 at volume 100
  Call(694, {9, 1, 0});             // unknown id: ignored
  ASSERT_TRUE(StartDoorTask());
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  // 60 units back from the door against its facing (+x at 90 degrees).
  Vec3 target;
  float speed = 0;
  ASSERT_TRUE(IsCharaScriptMoving(player_, &target, &speed));
  EXPECT_NEAR(target.x, 40.0f, 1e-3f);
  EXPECT_NEAR(target.z, 100.0f, 1e-3f);
  EXPECT_FLOAT_EQ(speed, 150.0f);
  EXPECT_FALSE(IsDoorOpened());
  // Walk there (the test moves the player as the character task would).
  for (int f = 0; f < 200 && IsCharaScriptMoving(player_); ++f) {
    TaskRunQueue(1);
    Vec3& p = Player()->position;
    p.x += Player()->velocity.x / 60;
    p.z += Player()->velocity.z / 60;
  }
  ASSERT_FALSE(IsCharaScriptMoving(player_));
  TaskRunQueue(1);
  EXPECT_NEAR(Player()->yawTarget, 1.5707964f, 1e-6f);
  EXPECT_FALSE(IsDoorOpened()) << "still turning";
  Player()->yaw = 1.5707964f - 0.017f;  // within a degree
  TaskRunQueue(1);
  EXPECT_TRUE(IsDoorOpened());
  EXPECT_EQ(gPlayed, std::vector<std::string>{"SEL_KZ5_MAP_BASE_DOOR04"});
  EXPECT_TRUE(MotionCondPlayerEvent(3, player_, 0));
  // No motion set: one frame of opening, then the end.
  TaskRunQueue(1);
  EXPECT_FALSE(IsDoorActive());
  EXPECT_FLOAT_EQ(Player()->acceleration.y, -980.665f);
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock)) << "the map change releases it";
  EXPECT_TRUE(IsDoorOpened());
}

TEST_F(DoorsTest, ALongSoundExtendsTheWaitToAtMost240Frames) {
  SetDoorAt(1, {0, 0, 0}, 0);
  gSoundPlays = true;
  ASSERT_TRUE(StartDoorTask());
  Player()->position = {0, 0, -60};  // already at the point
  const int frames = RunDoor(1000);
  // New tasks start on the run after the one they were made before (1);
  // the walk ends (2), the door opens (3); the motion's one frame (4) is the
  // first of 240 frames waited for the sound past zero; then the end.
  EXPECT_EQ(frames, 3 + 240 + 1);
  // A sound that ends sooner ends the wait with it.
  ReleaseDoors();
  SetDoorAt(1, {0, 0, 0}, 0);
  gSoundPlays = true;
  ASSERT_TRUE(StartDoorTask());
  for (int f = 0; f < 10; ++f) RunDoor(1);
  gSoundPlays = false;
  EXPECT_EQ(RunDoor(1000), 1);
}

TEST_F(DoorsTest, OneSequencePerMapChangeAndDeleteDoorZeroEndsIt) {
  SetDoorAt(3, {0, 0, 200}, 0);
  ASSERT_TRUE(StartDoorTask());
  Player()->position = {0, 0, 140};
  RunDoor(3);
  ASSERT_TRUE(IsDoorOpened());
  ASSERT_TRUE(IsDoorActive());
  gSoundPlays = true;
  // A second map change while it runs starts nothing new.
  EXPECT_TRUE(StartDoorTask());
  EXPECT_TRUE(IsDoorOpened());
  EXPECT_FALSE(IsCharaScriptMoving(player_));
  Call(746, {3 + 100});  // unknown: nothing
  EXPECT_TRUE(IsDoorActive());
  Call(746, {0});
  EXPECT_FALSE(IsDoorActive());
  EXPECT_FALSE(IsDoorOpened());
  EXPECT_EQ(GetDoors().count, 0);
  EXPECT_FALSE(MotionCondPlayerEvent(3, player_, 0));
}

TEST_F(DoorsTest, TheFadeStandsStillUntilTheDoorOpens) {
  SetDoorAt(1, {0, 0, 0}, 0);
  Player()->position = {0, 0, -200};
  ASSERT_TRUE(StartDoorTask());
  StartFadeOut(0.5f, 0xFF000000u);
  const float before = GetFadeAlpha();
  for (int f = 0; f < 20; ++f) TaskRunQueue(1);  // still walking
  EXPECT_FLOAT_EQ(GetFadeAlpha(), before);
  Player()->position = {0, 0, -60};
  RunDoor(3);
  EXPECT_TRUE(IsDoorOpened());
  TaskRunQueue(1);
  EXPECT_GT(GetFadeAlpha(), before);
}

TEST_F(DoorsTest, TheTableHolds32Doors) {
  for (int32_t id = 1; id <= kDoorsMax + 1; ++id) SetDoorAt(id, {float(id), 0, 0}, 0);
  EXPECT_EQ(GetDoors().count, kDoorsMax);
  SetDoorAt(5, {7, 8, 9}, 180);  // replaces
  EXPECT_EQ(GetDoors().count, kDoorsMax);
  EXPECT_FLOAT_EQ(GetDoors().entries[4].position.y, 8.0f);
  EXPECT_NEAR(GetDoors().entries[4].angle, 3.14159265f, 1e-6f);
  Call(746, {5});
  EXPECT_EQ(GetDoors().count, kDoorsMax - 1);
  EXPECT_EQ(GetDoors().entries[4].id, 6);
  EXPECT_EQ(DoorSoundLabel(2), std::string("SEL_KZ5_MAP_BASE_DOOR00"));
  EXPECT_EQ(DoorSoundLabel(9), nullptr);
}

// set_door reads its position from either interpreter's data area: the
// CScript's little-endian floats and the DREMA program's big-endian ones
// place the same door; a position past the area sets nothing.
TEST_F(DoorsTest, ThePositionFromBothInterpreters) {
  const std::string data = "pad: .space 116\nat: .float 12 -3 40\n";
  script::commands::test::CScriptCaller cscript(data);
  script::commands::test::DremaCaller drema(data);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "DREMA" : "CScript");
    for (uint64_t offset : {0u, 8u}) {
      field_event_test::CallFrom(big, cscript, drema, 111,
                                 {uint64_t(3 + offset), Addr((big ? drema.At("at") : cscript.At("at")) + offset), 90});
    }
    ASSERT_EQ(GetDoors().count, 1) << "the second position runs past the area";
    EXPECT_FLOAT_EQ(GetDoors().entries[0].position.x, 12);
    EXPECT_FLOAT_EQ(GetDoors().entries[0].position.y, -3);
    EXPECT_FLOAT_EQ(GetDoors().entries[0].position.z, 40);
    Call(746, {3});
    ASSERT_EQ(GetDoors().count, 0);
  }
}

}  // namespace
