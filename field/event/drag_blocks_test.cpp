// Drag blocks over recording scopes, characters of the pool, a scripted pad
// and a collision world with a ledge: the grab's axis from a diagonal, the
// stick's dead zone, a push over the ledge falling to the floor below,
// stacked blocks moving along or staying, letting go of act during the walk,
// and the states that condition 10 reports.
#include "field/event/drag_blocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/chara_moves.h"
#include "field/event/event_system.h"
#include "field/event/event_test_util.h"
#include "field/event/event_worlds.h"
#include "field/event/fake_scopes_test_util.h"
#include "field/event/mesh_world_test_util.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "script/command_table.h"
#include "testsupport/scripted_input.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/trsh_writer.h"

namespace {

using field_event_test::Call;
using field_event_test::FakeScopes;
using field_event_test::Fire;
using field_event_test::FloatSlot;

// The stick's actions: forward (0) and right (2).
constexpr int32_t kAct = 15, kStickForward = 0, kStickRight = 2;
// The system flag that a grab sets as it starts and clears as it ends; the tests read it together
// with the control lock.
constexpr int kFlagDragBlock = 14;
// Several expected numbers follow from this size: the box centre sits 50 above the base, one push
// moves a block 100, and the scope polygon starts from a face 50 out from the centre.
constexpr float kSize = 100;

// Floor at 0 up to z = 250, a ledge 100 deep beyond it.
std::vector<tools::TrshTriangle> Ledge() {
  // With pushes of 100 from z = 0, a block's centre stops at 100 and 200 over the upper floor and
  // at 300 over the lower one, so the third push is the one that leaves the edge.
  std::vector<tools::TrshTriangle> tris;
  field_event_test::AddFloor(&tris, -1000, -1000, 1000, 250, 0);
  field_event_test::AddFloor(&tris, -1000, 250, 1000, 1000, -100);
  return tris;
}

// The world callbacks set in SetUp capture nothing, so they reach the fixture's world through this
// pointer. It is good only while a test's world_ exists.
field_event_test::MeshWorld* gWorld = nullptr;

// Blocks, characters, scopes, worlds, flags and script commands are all global state, so the
// fixture puts them back around every test. A new test that touches another global has to restore
// that one itself.
class DragBlocksTest : public field_event_test::TaskFixture {
 protected:
  // The pools are emptied before anything is created in them, and the player is created before its
  // handle is published, because the grab works on the published player.
  void SetUp() override {
    ResetEffectPoolsForTest();
    InitCharaPool();
    field_event_test::InstallFakeScopes();
    world_ = std::make_unique<field_event_test::MeshWorld>(Ledge());
    gWorld = world_.get();
    field_event::EventWorlds worlds;
    worlds.playerWorld = [] { return &gWorld->world; };
    worlds.defaultWorld = [] { return &gWorld->world; };
    field_event::SetEventWorlds(worlds);
    ClearDragObjects();
    ResetCharaMoves();
    RegisterDragBlockCommands();
    CreateChara(&player_, 1);
    SetPlayerCharaHandle(player_);
    SetSystemFlagForce(kFlagControlLock, 0);
    SetSystemFlag(kFlagDragBlock, 0);
  }
  // Blocks are released first, while the scopes, effect objects and collision world they refer to
  // still exist. An entry keeps a plain pointer to its world, so world_ has to outlive the
  // entries.
  void TearDown() override {
    ReleaseDragObjects();
    ResetCharaMoves();
    field_event::SetEventWorlds(field_event::EventWorlds{});
    SetSystemFlagForce(kFlagControlLock, 0);
    SetPlayerCharaHandle(0);
    field_event_test::RemoveFakeScopes();
    script::ClearCommands();
    InitCharaPool();
    world_.reset();
    ResetEffectPoolsForTest();
  }
  // An effect object standing for a gadget of the group, its base at `at`.
  uint64_t Gadget(const Vec3& at, int32_t group = 5) {
    EffectArg arg{};
    // The argument starts all zero, so the diagonal is set to give an unrotated, unscaled matrix.
    // The translation goes in row 3, where DragBlockPosition finds it.
    arg.matrix.m[0][0] = arg.matrix.m[1][1] = arg.matrix.m[2][2] = arg.matrix.m[3][3] = 1;
    arg.matrix.m[3][0] = at.x, arg.matrix.m[3][1] = at.y, arg.matrix.m[3][2] = at.z;
    uint64_t h = 0;
    // This has to be EXPECT and not ASSERT, because a fatal assertion can't be used in a function
    // that returns a value.
    EXPECT_TRUE(CreateEffectObject(&h, &arg, kEffectKeepResources));
    EffectObjectSetGroup(h, group);
    return h;
  }
  void Register(int32_t group = 5, float speed = 1.0f) {
    // Command 88 takes the group, the size as an integer and the speed factor as a float slot. It
    // registers the gadgets that already exist, so Gadget has to be called first.
    Call(88, {uint64_t(group), uint64_t(int64_t(kSize)), FloatSlot(speed)});
  }
  static const DragBlock& Entry(int32_t i) { return GetDragBlocks().entries[i]; }
  CharaObject* Player() { return GetCharaObject(&player_); }
  // One frame: the pad moves on, a scripted walk arrives and the player
  // turns at once, queue 1 runs.
  void Frame() {
    // The pad moves before the queue runs, so the grab sees this frame's buttons. A walk started
    // by the queue stays readable through IsCharaScriptMoving until the next call, which puts the
    // player at its end.
    input_.Next();
    CharaObject* o = Player();
    Vec3 end;
    if (IsCharaScriptMoving(player_, &end)) o->position = end;
    o->yaw = o->yawTarget;
    TaskRunQueue(1);
  }
  // Stands the player at `at`, presses act (held for `held` frames) and
  // fires the block's scope.
  void Grab(const Vec3& at, int32_t held = 1000) {
    Player()->position = at;
    // The press is planned for the next pad frame and the pad is then moved onto it, so act is
    // down when the scope fires. With held = 1 it is already up in the first Frame that follows.
    input_.Plan(kAct, input_.Frame() + 1, held);
    input_.Next();
    Fire(Entry(0).scope, 2);
  }
  void RunUntilHolding() {
    // Waits for state 7 with holdCounter at 9 or more, for at most 60 frames. After a push has
    // begun, the same call runs the push out and waits for the hold to come back.
    for (int f = 0; f < 60 && !(Entry(0).state == 7 && Entry(0).holdCounter > 8); ++f) Frame();
    ASSERT_EQ(Entry(0).state, 7);
  }
  // The tests see value 1 while taking hold (state 2), 0 while holding (state 7) and 3 while
  // pushing (state 3).
  bool Condition(float value) { return MotionCondPlayerEvent(1, player_, value); }

  std::unique_ptr<field_event_test::MeshWorld> world_;
  testsupport::ScriptedInput input_;
  CharaHandle player_ = 0;
};

TEST_F(DragBlocksTest, RegisteringMakesScopesAndBoxesOncePerGadgetOfTheGroup) {
  Gadget({0, 0, 0});
  Gadget({500, 0, 0});
  Gadget({-500, 0, 0}, 6);
  Register();
  // The second call finds the same two gadgets and must add nothing. The gadget of group 6 stays
  // out both times.
  Register();
  ASSERT_EQ(GetDragBlocks().count, 2);
  const auto& scope = FakeScopes()[Entry(0).scope];
  const Vec3 at = DragBlockPosition(Entry(0).block);
  EXPECT_EQ(scope.iconKind, 11);
  EXPECT_EQ(scope.iconSize, 128);
  // Three points for each of the four sides.
  ASSERT_EQ(scope.polygon.size(), 12u);
  // The first side's points 99 beyond the face, the next group a quarter
  // turn on.
  EXPECT_FLOAT_EQ(scope.polygon[0].x - at.x, -30);
  // Half the size plus 99 gives 50 + 99 = 149. The quarter turn takes (x, z) to (z, -x), so (-30,
  // 149) becomes (149, 30) at index 3.
  EXPECT_FLOAT_EQ(scope.polygon[0].z - at.z, 149);
  EXPECT_FLOAT_EQ(scope.polygon[3].x - at.x, 149);
  EXPECT_FLOAT_EQ(scope.polygon[3].z - at.z, 30);
  ASSERT_NE(Entry(0).object, nullptr);
  EXPECT_FLOAT_EQ(Entry(0).object->position.y, 50);
  Call(475, {5});
  EXPECT_EQ(GetDragBlocks().count, 0);
  EXPECT_TRUE(FakeScopes().empty());
}

TEST_F(DragBlocksTest, TheTableHolds64BlocksAndRefusesTheRest) {
  // 67 gadgets in rows of ten, 300 apart, so blocks of size 100 neither touch nor stack.
  for (int k = 0; k < kDragBlocksMax + 3; ++k) Gadget({float(k % 10) * 300, 0, float(k / 10) * 300});
  Register();
  EXPECT_EQ(GetDragBlocks().count, kDragBlocksMax);
  EXPECT_EQ(FakeScopes().size(), size_t(kDragBlocksMax)) << "the refused ones made no scopes";
  for (int32_t i = 0; i < kDragBlocksMax; ++i) ASSERT_NE(Entry(i).object, nullptr) << i;
  Call(475, {5});
  EXPECT_EQ(GetDragBlocks().count, 0);
  EXPECT_TRUE(FakeScopes().empty());
}

TEST_F(DragBlocksTest, TheGrabAxisIsTheLargerOffsetAndAnExactDiagonalTakesZ) {
  struct Case {
    Vec3 player;
    Vec3 axis;
  };
  // The axis points from the player towards the block. At (-150, -100) x is the larger offset,
  // giving +x; at (100, 100) the offsets tie, so z wins and points to -z.
  const Case cases[] = {
      {{-150, 0, -100}, {1, 0, 0}},
      {{100, 0, -150}, {0, 0, 1}},
      {{-100, 0, -100}, {0, 0, 1}},
      {{100, 0, 100}, {0, 0, -1}},
  };
  Gadget({0, 0, 0});
  Register();
  for (const Case& c : cases) {
    Grab(c.player, 1);
    EXPECT_EQ(Entry(0).state, 1);
    EXPECT_EQ(Entry(0).axis.x, c.axis.x) << c.player.x << " " << c.player.z;
    EXPECT_EQ(Entry(0).axis.z, c.axis.z) << c.player.x << " " << c.player.z;
    Vec3 stand;
    ASSERT_TRUE(IsCharaScriptMoving(player_, &stand));
    // The player stands on the near side, 144 from the centre, which is 94 out from the face.
    EXPECT_FLOAT_EQ(stand.x, -144 * c.axis.x);
    EXPECT_FLOAT_EQ(stand.z, -144 * c.axis.z);
    EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
    EXPECT_TRUE(GetSystemFlag(kFlagDragBlock));
    // Act was let go during the walk: the grab ends when the walk does.
    for (int f = 0; f < 3 && Entry(0).state != 0; ++f) Frame();
    EXPECT_EQ(Entry(0).state, 0);
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
    EXPECT_FALSE(GetSystemFlag(kFlagDragBlock));
    EXPECT_FALSE(TaskIsAlive(&GetDragBlocks().task));
  }
}

TEST_F(DragBlocksTest, TakingHoldAndTheStickDeadZone) {
  Gadget({0, 0, 0});
  Register();
  Grab({0, 0, -300});
  bool tookHold = false;
  // State 2 is passed through on the way to 7, so it is looked for after every frame and
  // remembered.
  for (int f = 0; f < 40 && Entry(0).state != 7; ++f) {
    Frame();
    tookHold = tookHold || (Entry(0).state == 2 && Condition(1));
  }
  EXPECT_TRUE(tookHold);
  RunUntilHolding();
  EXPECT_TRUE(Condition(0));
  // 0.6 along the axis is inside the dead zone.
  input_.Plan(kStickForward, input_.Frame() + 1, 3, 0.6f);
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(Entry(0).state, 7);
  EXPECT_FLOAT_EQ(DragBlockPosition(Entry(0).block).z, 0);
  // 0.6 does nothing and 0.61 starts a push, so the limit itself still belongs to the dead zone.
  input_.Plan(kStickForward, input_.Frame() + 1, 1, 0.61f);
  input_.Next();
  CharaObject* o = Player();
  o->yaw = o->yawTarget;
  TaskRunQueue(1);
  EXPECT_EQ(Entry(0).state, 3);
  EXPECT_TRUE(Condition(3));
  Vec3 end;
  ASSERT_TRUE(IsCharaScriptMoving(player_, &end));
  // The player walks one block length with the block: -144 + 100 = -44.
  EXPECT_FLOAT_EQ(end.z, -44);
}

// The stick turns into the ground by the camera: forward goes along its
// forward, right across it. With the camera facing +z, a block held on the
// z axis moves for the stick forward and not for the stick right.
TEST_F(DragBlocksTest, TheStickForwardPushesAlongTheCamerasForwardAndRightGoesAcross) {
  const uint64_t block = Gadget({0, 0, 0});
  Register();
  Grab({0, 0, -300});
  RunUntilHolding();
  ASSERT_EQ(Entry(0).axis.z, 1.0f);
  input_.Plan(kStickRight, input_.Frame() + 1, 3, 1.0f);
  for (int f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(Entry(0).state, 7) << "the stick right is across a block held on z";
  EXPECT_FLOAT_EQ(DragBlockPosition(block).z, 0);
  // One frame of stick is enough: a push that has begun runs its full 100 before the hold returns.
  input_.Plan(kStickForward, input_.Frame() + 1, 1, 1.0f);
  Frame();
  EXPECT_EQ(Entry(0).state, 3) << "the stick forward pushes it";
  RunUntilHolding();
  EXPECT_FLOAT_EQ(DragBlockPosition(block).z, 100);
}

TEST_F(DragBlocksTest, APushOverTheLedgeFallsToTheFloorBelow) {
  const uint64_t block = Gadget({0, 0, 0});
  Register();
  Grab({0, 0, -300});
  RunUntilHolding();
  for (int push = 0; push < 2; ++push) {
    input_.Plan(kStickForward, input_.Frame() + 1, 1, 1.0f);
    Frame();
    // Where the push will end is settled in the frame it starts: nextState 7 goes back to holding,
    // 8 leads to the drop.
    EXPECT_EQ(Entry(0).nextState, 7) << push;
    RunUntilHolding();
    EXPECT_FLOAT_EQ(DragBlockPosition(block).z, 100.0f * float(push + 1));
  }
  // The third push reaches beyond z = 250, 100 below: the block drops.
  input_.Plan(kStickForward, input_.Frame() + 1, 1, 1.0f);
  Frame();
  EXPECT_EQ(Entry(0).nextState, 8);
  bool fell = false;
  // The fall has a task of its own beside the grab's, so the loop waits for both to finish.
  for (int f = 0; f < 120 && (Entry(0).state != 0 || TaskIsAlive(&Entry(0).fallTask)); ++f) {
    Frame();
    fell = fell || DragBlockPosition(block).y < 0;
  }
  EXPECT_TRUE(fell);
  EXPECT_FALSE(TaskIsAlive(&Entry(0).fallTask));
  EXPECT_FLOAT_EQ(DragBlockPosition(block).z, 300);
  EXPECT_FLOAT_EQ(DragBlockPosition(block).y, -100);
  // The box centre is half the size above the fallen base: -100 + 50 = -50.
  EXPECT_FLOAT_EQ(Entry(0).object->position.y, -50) << "the box is back within reach";
  EXPECT_TRUE(FakeScopes()[Entry(0).scope].active);
  EXPECT_EQ(Entry(0).state, 0);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_FALSE(GetSystemFlag(kFlagDragBlock));
}

TEST_F(DragBlocksTest, ABlockOnTopMovesAlongAndAnOffsetOneStays) {
  struct Case {
    Vec3 top;
    bool carried;
  };
  // The lower block's top is at 100. A gap of 4 with a sideways offset of 95 is still carried; a
  // gap of 6, or an offset of 96, is not.
  const Case cases[] = {
      {{0, 100, 0}, true},
      {{95, 104, 0}, true},
      {{0, 106, 0}, false},
      {{96, 100, 0}, false},
  };
  for (const Case& c : cases) {
    ReleaseDragObjects();
    ResetEffectPoolsForTest();
    const uint64_t lower = Gadget({0, 0, 0});
    const uint64_t upper = Gadget(c.top);
    Register();
    // The order in which registering fills the table is not relied on; the lower block is found by
    // its handle.
    const int32_t i = Entry(0).block == lower ? 0 : 1;
    ASSERT_EQ(Entry(i).block, lower);
    MoveDragBlock(i, {0, 0, 100}, false);
    const Vec3 at = DragBlockPosition(upper);
    EXPECT_FLOAT_EQ(at.z, c.carried ? 100 : 0) << c.top.x << " " << c.top.y;
    // A carried block moves by the same amount as the lower one and keeps its offset, so x = 95
    // and y = 104 are not pulled into line.
    EXPECT_FLOAT_EQ(at.x, c.top.x);
    EXPECT_FLOAT_EQ(at.y, c.top.y);
  }
}

TEST_F(DragBlocksTest, ThePlayersMotionPlaysAtTheBlocksPaceWhileItMoves) {
  InitMotionLibraryPool();
  tools::ClipImage clip;
  clip.length = 1000;
  tools::Bytes pack = tools::WriteMotionLibraryPack({{"pc/IDLE", tools::WriteMotionClip(clip)}});
  MotionLibraryHandle library = 0;
  ASSERT_TRUE(MotionLibraryCreateFromPack(&library, pack.data(), pack.size()));
  const tools::Bytes defines = tools::WriteMotionDefines({{"PC", {{"IDLE", {{"%s/IDLE", "pc", {}}}}}}});
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  ASSERT_TRUE(SetCharaMotionDefine(&player_, 0, "PC"));
  MotionController* m = GetCharaMotionController(&player_);
  ASSERT_NE(m, nullptr);
  Gadget({0, 0, 0});
  Register(5, 0.5f);
  Grab({0, 0, -300});
  RunUntilHolding();
  // Neither pace uses 3, so reading 1 or 0.5 afterwards shows that the grab itself wrote the rate.
  SetMotionPlaybackRate(m, 3.0f);
  Frame();
  EXPECT_FLOAT_EQ(GetMotionPlaybackRate(m), 1.0f) << "holding plays at the normal pace";
  input_.Plan(kStickForward, input_.Frame() + 1, 1, 1.0f);
  Frame();
  ASSERT_EQ(Entry(0).state, 3);
  EXPECT_FLOAT_EQ(GetMotionPlaybackRate(m), 0.5f);
  SetMotionPlaybackRate(m, 3.0f);
  // Plans act as up from the next frame on, over the long press made by Grab, to let go in the
  // middle of a push.
  input_.Plan(kAct, input_.Frame() + 1, 2000, 0.0f);
  for (int f = 0; f < 30 && Entry(0).state != 0; ++f) Frame();
  EXPECT_EQ(Entry(0).state, 0);
  EXPECT_FLOAT_EQ(GetMotionPlaybackRate(m), 1.0f) << "letting go restores the pace";
  // The characters go before the library, since the player's motion controller was set up from it.
  InitCharaPool();
  MotionLibraryRelease(&library);
  ClearMotionDefinesAndScripts();
}

TEST_F(DragBlocksTest, RemovingTheHeldBlockEndsTheGrab) {
  const uint64_t block = Gadget({0, 0, 0});
  Register();
  Grab({0, 0, -300});
  RunUntilHolding();
  // Removing the block in mid-grab has to end the task and give back both the control lock and
  // flag 14, or the player would stay locked.
  RemoveDragBlock(block);
  EXPECT_EQ(GetDragBlocks().count, 0);
  EXPECT_FALSE(TaskIsAlive(&GetDragBlocks().task));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_FALSE(GetSystemFlag(kFlagDragBlock));
  // Value 0 stands for holding, not for the absence of a grab, so it must be false here.
  EXPECT_FALSE(Condition(0));
}

}  // namespace
