// The ring shot with a registered ring effect, a scripted pad and a
// recording path test: nothing at ring level 0, 45 units a frame at level 5
// and 20 below, hits of group 0 ending the shot without a record, the hit
// records reused after 32, a hit interrupting the main script with code 4
// and its record, stopping with and without finish, the position
// command and condition 11.
#include "field/event/ring_shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_test_util.h"
#include "field/event/event_system.h"
#include "field/event/script_hosts_test_util.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "testsupport/scripted_input.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"

namespace {

using field_event_test::Addr;
using field_event_test::Call;

// Drives shots frame by frame on a player facing +x, with a path test whose answer each case
// chooses. Shoot presses the action, then runs the ready task and the shot task once; from there a
// case calls RingShotFrame itself and looks at the shot record, the system flags and the effect.
// The fixture goes back to level 1 and no hit, so a case sets its own values before the run that
// uses them.
constexpr int32_t kRingAction = 17;
constexpr int kFlagRingFlying = 15;

// Globals, because RingShotOps takes a plain function pointer and the lambda behind it can capture
// nothing.
bool gHitNext = false;
int32_t gHitGroup = 0;
Vec3 gHitAt = {0, 0, 0};

class RingShotTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    ResetEffectPoolsForTest();
    InitCharaPool();
    SetSystemFlag(kFlagGameRunning, 1);
    // The pack carries the name Throw asks for. The flight depends on an active effect, so without
    // it the shot would end before its first step.
    member_ = tools::WritePackedStored(tools::WriteEffectPack("E_A000_SORCERERRING00", {{"TEX", "tex", {1, 2, 3, 4}}}));
    RegisterCharaPackMember(&members_, "E_A000_SORCERERRING00", member_.data(), uint32_t(member_.size()), {});
    CreateChara(&player_, 1);
    SetPlayerCharaHandle(player_);
    GetCharaObject(&player_)->yaw = 1.5707964f;  // facing +x
    StartRingShotReady();
    RegisterRingShotCommands();
    gHitNext = false;
    RingShotOps ops;
    ops.castSegment = [](const Vec3&, const Vec3&, Vec3* hit, int32_t* group) {
      if (!gHitNext) return false;
      *hit = gHitAt;
      *group = gHitGroup;
      return true;
    };
    SetRingShotOps(ops);
  }
  void TearDown() override {
    // Comes first, while the effect pool is still as the shot left it: without finish it releases
    // the effect, the shot task and the control lock at once.
    StopSorcererRingShot(false);
    SetRingShotOps(RingShotOps{});
    UnregisterCharaPackMembers(&members_);
    SetPlayerCharaHandle(0);
    script::ClearCommands();
    InitCharaPool();
    ResetEffectPoolsForTest();
  }
  // Presses the ring action (after a frame without it) and runs the ready
  // task and one shot frame.
  void Shoot() {
    input_.Plan(kRingAction, input_.Frame() + 2, 1);
    input_.Advance(2);
    RingShotReadyFrame();
    // The test player has no throw time, so the timer is 0 and this one run both throws the ring
    // and flies the first step.
    RingShotFrame();
  }

  testsupport::ScriptedInput input_;
  tools::Bytes member_;
  CharaPack members_{nullptr, 0, false, false};
  CharaHandle player_ = 0;
};

TEST_F(RingShotTest, RingLevelZeroDoesNothing) {
  SetRingShotLevel(0);
  Shoot();
  EXPECT_FALSE(TaskIsAlive(&GetRingShot().shot));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(GetRingShotPosition(), nullptr);
}

TEST_F(RingShotTest, TheRingFlies45UnitsAFrameAtLevelFiveAnd20Below) {
  struct Case {
    int32_t level;
    float step;
  } cases[] = {{5, 45.0f}, {1, 20.0f}, {4, 20.0f}};
  for (const Case& c : cases) {
    SetRingShotLevel(c.level);
    Shoot();
    ASSERT_TRUE(TaskIsAlive(&GetRingShot().shot)) << c.level;
    EXPECT_TRUE(MotionCondPlayerEvent(2, player_, 0));
    EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
    ASSERT_NE(GetRingShotPosition(), nullptr);
    // Thrown from 140 up and 14 ahead, then one step.
    EXPECT_NEAR(GetRingShotPosition()->x, 14.0f + c.step, 1e-3f);
    EXPECT_NEAR(GetRingShotPosition()->y, 140.0f, 1e-3f);
    RingShotFrame();
    // Two steps from the hand: 14 + 2 x 45 = 104 at level 5, and 54 at levels 1 and 4.
    EXPECT_NEAR(GetRingShotPosition()->x, 14.0f + 2 * c.step, 1e-3f) << c.level;
    EXPECT_NEAR(GetRingShotPosition()->z, 0.0f, 1e-3f);
    float out[3] = {};
    EXPECT_EQ(Call(396, {Addr(out)}), 1u);
    EXPECT_FLOAT_EQ(out[0], GetRingShotPosition()->x);
    // Ends the shot before the next level, as the ready task starts none while one is running.
    StopSorcererRingShot(false);
    EXPECT_FALSE(TaskIsAlive(&GetRingShot().shot));
    EXPECT_FALSE(GetSystemFlag(kFlagRingFlying));
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
    EXPECT_EQ(Call(396, {Addr(out)}), 0u);
  }
}

TEST_F(RingShotTest, AHitOfGroupZeroStopsTheRingWithoutARecord) {
  SetRingShotLevel(3);
  Shoot();
  gHitNext = true;
  // At level 3 Shoot leaves the ring at x 34, so this point lies inside the next step, 34 to 54.
  gHitAt = {50, 140, 0};
  gHitGroup = 0;
  RingShotFrame();
  EXPECT_FALSE(TaskIsAlive(&GetRingShot().shot));
  EXPECT_EQ(GetRingShot().hitWrites, 0);
  EXPECT_FLOAT_EQ(GetRingShot().position.x, 50.0f);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(RingShotTest, HitsFillRecordsInTurnAndThe33rdReusesTheFirst) {
  SetRingShotLevel(3);
  gHitGroup = 7;
  for (int k = 0; k < 33; ++k) {
    // Shoot already flies one step, so a hit left on from the last round would end the shot there,
    // with the old hit point.
    gHitNext = false;
    Shoot();
    gHitNext = true;
    gHitAt = {float(k) + 0.75f, -3.5f, 9.0f};
    RingShotFrame();
    ASSERT_FALSE(TaskIsAlive(&GetRingShot().shot)) << k;
  }
  EXPECT_EQ(GetRingShot().hitWrites, 33);
  const RingHitRecord& first = GetRingShot().hits[0];
  EXPECT_EQ(first.group, 7);
  // Round k = 32 lands in slot 32 % 32 = 0 with x 32.75, while slot 1 still holds round k = 1.
  EXPECT_EQ(first.x, 32) << "the 33rd hit, truncated";
  EXPECT_EQ(first.y, -3);
  EXPECT_EQ(first.z, 9);
  EXPECT_EQ(first.code, 4u);
  EXPECT_EQ(first.record, &first);
  EXPECT_EQ(GetRingShot().hits[1].x, 1);
}

// The main script's interrupt task starts with the hit's code and record
// on its stack, as the script's handler reads them.
TEST_F(RingShotTest, AHitInterruptsTheMainScriptWithCodeFourAndItsRecord) {
  field_event_test::InstallWaitingMainScript("  end\n");
  // A fatal assertion in the helper only leaves the helper, so the test has to stop itself.
  if (HasFatalFailure()) return;
  SetRingShotLevel(3);
  gHitGroup = 7;
  Shoot();
  ASSERT_FALSE(gMainScript->HasInterrupt());
  gHitNext = true;
  gHitAt = {10, 140, 0};
  RingShotFrame();
  ASSERT_TRUE(gMainScript->HasInterrupt());
  const ScriptTask* irq = nullptr;
  for (int i = 0; i < gMainScript->taskCount(); ++i)
    if (gMainScript->task(i).flags & script::cscript::kTaskInterrupt) irq = &gMainScript->task(i);
  ASSERT_NE(irq, nullptr);
  uint64_t code, record;
  std::memcpy(&code, irq->stack.get() + 4080, 8);
  std::memcpy(&record, irq->stack.get() + 4088, 8);
  EXPECT_EQ(code, 4u);
  // The count carries on over the tests run in one process, so the slot is worked out from it: a
  // 34th hit would be in (34 - 1) % 32 = 1.
  const int32_t last = (GetRingShot().hitWrites - 1) % kRingHitRecords;
  EXPECT_EQ(record, reinterpret_cast<uintptr_t>(&GetRingShot().hits[last]));
  EXPECT_EQ(GetRingShot().hits[last].group, 7);
  field_event_test::EndMainScript();
}

TEST_F(RingShotTest, StoppingWithFinishEndsOnTheNextRun) {
  SetRingShotLevel(2);
  Shoot();
  // Kept from before the stop, to show afterwards that EndShot left the handle alone.
  const uint64_t effect = GetRingShot().effect;
  Call(231, {1});
  // finish only moves the state to ending; the task and its control lock last until the next
  // RingShotFrame.
  EXPECT_TRUE(TaskIsAlive(&GetRingShot().shot));
  EXPECT_TRUE(EffectObjectIsActive(effect)) << "the ring stays where it is";
  ASSERT_NE(EffectObjectGet(effect), nullptr);
  EXPECT_EQ(EffectObjectGet(effect)->scriptFlag, 1) << "told to stop";
  EXPECT_FLOAT_EQ(EffectObjectGet(effect)->arg.matrix.m[3][0], GetRingShot().position.x);
  RingShotFrame();
  EXPECT_EQ(GetRingShot().effect, effect) << "it plays out on its own";
  EXPECT_FALSE(TaskIsAlive(&GetRingShot().shot));
  EXPECT_FALSE(GetSystemFlag(kFlagRingFlying));
  EXPECT_FALSE(MotionCondPlayerEvent(2, player_, 0));
}

}  // namespace
