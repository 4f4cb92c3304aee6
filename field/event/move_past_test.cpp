// Moving past people over characters of the pool and a collision world:
// the move starts only for the first person that the player faces and
// touches and that is on the list, only when the sweep is clear and the
// player's readiness reached 120; the controls stay locked until arrival.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/chara_moves.h"
#include "field/event/event_system.h"
#include "field/event/event_test_util.h"
#include "field/event/event_worlds.h"
#include "field/event/mesh_world_test_util.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "script/command_table.h"
#include "tools/trsh_writer.h"

namespace {

using field_event_test::Call;

// A floor at 0 and, when `wallZ` is set, a wall across z = wallZ facing
// the player.
std::vector<tools::TrshTriangle> Walled(float wallZ) {
  std::vector<tools::TrshTriangle> tris;
  field_event_test::AddFloor(&tris, -1000, -1000, 1000, 1000, 0);
  if (wallZ > 0) {
    tris.push_back({{-500, -10, wallZ}, {-500, 500, wallZ}, {500, 500, wallZ}, 0, 0, {}});
    tris.push_back({{-500, -10, wallZ}, {500, 500, wallZ}, {500, -10, wallZ}, 0, 0, {}});
  }
  return tris;
}

field_event_test::MeshWorld* gWorld = nullptr;

class MovePastTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    InitCharaPool();
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    ResetCharaMoves();
    StartMoveOnNpcTask();
    RegisterCharaMoveCommands();
    field_event::EventWorlds worlds;
    worlds.playerWorld = [] { return &gWorld->world; };
    field_event::SetEventWorlds(worlds);
    CreateChara(&player_, 1);
    SetPlayerCharaHandle(player_);
    PressAgainstWall(120);
    SetSystemFlagForce(kFlagControlLock, 0);
  }
  // The frames the walk has found the player blocked (its get_param 64).
  void PressAgainstWall(int32_t frames) {
    CharaObject* o = GetCharaObject(&player_);
    o->contactFlags |= CharaContact::kBlocked;
    o->blockedFrames = frames;
  }
  void TearDown() override {
    ResetCharaMoves();
    ClearMoveOnNpc();
    field_event::SetEventWorlds(field_event::EventWorlds{});
    SetSystemFlagForce(kFlagControlLock, 0);
    SetPlayerCharaHandle(0);
    script::ClearCommands();
    InitCharaPool();
    world_.reset();
  }
  void Build(float wallZ) {
    world_ = std::make_unique<field_event_test::MeshWorld>(Walled(wallZ));
    gWorld = world_.get();
  }
  // A person of id `person` at `at` with the radius.
  CharaHandle Person(int32_t person, Vec3 at, float radius) {
    CharaHandle h = 0;
    EXPECT_TRUE(CreateChara(&h, person));
    GetCharaObject(&h)->position = at;
    GetCharaObject(&h)->radius = radius;
    return h;
  }
  bool MovingTo(float* z) {
    Vec3 end;
    if (!IsCharaScriptMoving(player_, &end)) return false;
    *z = end.z;
    return true;
  }

  std::unique_ptr<field_event_test::MeshWorld> world_;
  CharaHandle player_ = 0;
};

TEST_F(MovePastTest, TheFirstFacedTouchedListedPersonIsPassedAndTheLockHoldsUntilArrival) {
  Build(0);
  const CharaHandle a = Person(7, {0, 0, 80}, 40);
  Call(390, {7});
  Call(390, {7});
  ASSERT_EQ(GetMoveOnNpcList().count, 1);
  PressAgainstWall(119);
  MoveOnNpcFrame();
  float z = 0;
  EXPECT_FALSE(MovingTo(&z)) << "not ready below 120";
  GetCharaObject(&player_)->contactFlags &= ~CharaContact::kBlocked;
  GetCharaObject(&player_)->blockedFrames = 500;
  MoveOnNpcFrame();
  EXPECT_FALSE(MovingTo(&z)) << "touching nothing";
  PressAgainstWall(120);
  MoveOnNpcFrame();
  ASSERT_TRUE(MovingTo(&z));
  EXPECT_FLOAT_EQ(z, 160.0f);  // 2 x 40 + 2 x 40 ahead
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  EXPECT_TRUE(GetCharaFlag(&player_, 5));
  EXPECT_TRUE(GetCharaFlag(&player_, 6));
  EXPECT_FLOAT_EQ(GetCharaMoves().entries[0].speed, 550.0f);
  GetCharaObject(&player_)->position = {0, 0, 160};
  CharaMovesFrame();
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_FALSE(GetCharaFlag(&player_, 5));
  EXPECT_FALSE(GetCharaFlag(&player_, 6));
  (void)a;
}

TEST_F(MovePastTest, PeopleNotFacedNotTouchedOrNotListedAreNotPassed) {
  struct Case {
    const char* name;
    Vec3 at;
    bool listed;
  };
  const Case cases[] = {
      {"behind", {0, 0, -80}, true},
      {"apart by more than 10", {0, 0, 90.5f}, true},
      {"not listed", {0, 0, 80}, false},
  };
  Build(0);
  for (const Case& c : cases) {
    const CharaHandle h = Person(8, c.at, 40);
    if (c.listed) AddMoveOnNpc(h);
    MoveOnNpcFrame();
    float z = 0;
    EXPECT_FALSE(MovingTo(&z)) << c.name;
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock)) << c.name;
    RemoveMoveOnNpc(h);
    FreeCharaSlot(h);
  }
  // At 90 the gap is exactly 10: passed.
  const CharaHandle h = Person(8, {0, 0, 90}, 40);
  AddMoveOnNpc(h);
  MoveOnNpcFrame();
  float z = 0;
  EXPECT_TRUE(MovingTo(&z));
}

TEST_F(MovePastTest, OnlyTheFirstQualifyingPersonCountsAndABlockedSweepStartsNothing) {
  // The wide person's far side (200 ahead) lies beyond the wall at 180, the
  // narrow one's (160) before it.
  Build(180);
  const CharaHandle wide = Person(9, {0, 0, 100}, 60);
  const CharaHandle narrow = Person(10, {0, 0, 80}, 40);
  AddMoveOnNpc(wide);
  AddMoveOnNpc(narrow);
  CharaIterator it;
  CharaHandle first = 0;
  for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it) && first == 0; CharaIterator::Next(&it)) {
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    if (h != player_) first = h;
  }
  MoveOnNpcFrame();
  float z = 0;
  if (first == wide) {
    EXPECT_FALSE(MovingTo(&z)) << "the first qualifying person ends the walk";
  } else {
    ASSERT_TRUE(MovingTo(&z));
    EXPECT_FLOAT_EQ(z, 160.0f);
  }
  // Without the wide one the narrow one is passed.
  RemoveMoveOnNpc(wide);
  FreeCharaSlot(wide);
  MoveOnNpcFrame();
  ASSERT_TRUE(MovingTo(&z));
  EXPECT_FLOAT_EQ(z, 160.0f);
}

TEST_F(MovePastTest, StaleSlotsAreReusedAndDroppedInOrder) {
  Build(0);
  const CharaHandle a = Person(1, {500, 0, 500}, 40), b = Person(2, {600, 0, 500}, 40),
                    c = Person(3, {700, 0, 500}, 40);
  AddMoveOnNpc(a);
  AddMoveOnNpc(b);
  FreeCharaSlot(a);
  AddMoveOnNpc(c);  // into a's stale slot
  ASSERT_EQ(GetMoveOnNpcList().count, 2);
  EXPECT_EQ(GetMoveOnNpcList().charas[0], c);
  FreeCharaSlot(b);
  MoveOnNpcFrame();
  ASSERT_EQ(GetMoveOnNpcList().count, 1);
  EXPECT_EQ(GetMoveOnNpcList().charas[0], c);
  Call(391, {3});
  EXPECT_EQ(GetMoveOnNpcList().count, 0);
}

}  // namespace
