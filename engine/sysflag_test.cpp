/*
 * Drives the flag functions through their public interface and counts hook and listener calls in
 * file-level globals. Flags, listeners and hooks are process-wide, so the fixture resets them and
 * installs counting hooks before each test, then takes the hooks out again. The tests check both
 * the stored values and how often each side effect ran.
 */
#include "engine/sysflag.h"

#include <gtest/gtest.h>

namespace {

int gLockCalls = 0;
int gTitleCalls = 0;
int gCameraResets = 0;
bool gBattle = false;
int gAaCalls = 0;
// Last value the antialias hook received. SetUp leaves it alone, so it means something only after
// a write that calls the hook.
bool gAaValue = false;

void OnLock() { ++gLockCalls; }
void OnTitle() { ++gTitleCalls; }

class SystemFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSystemFlags();
    gLockCalls = gTitleCalls = gCameraResets = gAaCalls = 0;
    gBattle = false;
    SetSystemFlagHooks(
        SystemFlagHooks{[](bool v) { ++gAaCalls, gAaValue = v; }, [] { ++gCameraResets; }, [] { return gBattle; }});
  }
  // The empty struct holds null pointers, so later flag writes call none of the lambdas.
  void TearDown() override { SetSystemFlagHooks(SystemFlagHooks{}); }
};

TEST_F(SystemFlagTest, ControlLockIsCountedAndNotifiesOnEdges) {
  AddControlLockListener(OnLock);
  AddControlLockListener(OnLock);  // duplicates are kept out
  for (int i = 0; i < 3; ++i) SetSystemFlag(kFlagControlLock, 1);
  EXPECT_EQ(gLockCalls, 1);
  SetSystemFlag(kFlagControlLock, 0);
  SetSystemFlag(kFlagControlLock, 0);
  // Two of the three locks are released, so the count is 1 and the flag still holds.
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(gLockCalls, 1);
  SetSystemFlag(kFlagControlLock, 0);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(gLockCalls, 2);
  SetSystemFlag(kFlagControlLock, 0);  // below one: nothing
  EXPECT_EQ(gLockCalls, 2);
  EXPECT_EQ(GetControlLockCount(), 0);

  for (int i = 0; i < 3; ++i) SetSystemFlag(kFlagControlLock, 1);
  SetSystemFlagForce(kFlagControlLock, 0);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(GetControlLockCount(), 0);
  // Two calls from before, one for the first new lock and one for the forced release from 3 to 0.
  EXPECT_EQ(gLockCalls, 4);

  ToggleSystemFlag(kFlagControlLock);  // no listeners, count follows the byte
  EXPECT_EQ(GetControlLockCount(), 1);
  EXPECT_EQ(gLockCalls, 4);
}

TEST_F(SystemFlagTest, ReturnToTitleCallsListenersOnceButResetsCameraEachTime) {
  AddSystemFlagListener(OnTitle);
  SetSystemFlag(kFlagReturnToTitle, 1);
  SetSystemFlag(kFlagReturnToTitle, 1);
  EXPECT_EQ(gTitleCalls, 1);
  EXPECT_EQ(gCameraResets, 2);
  SetSystemFlag(kFlagReturnToTitle, 0);
  EXPECT_EQ(gCameraResets, 2);
  RemoveSystemFlagListener(OnTitle);
  // The flag was cleared, so this is a fresh step from 0 to 1; only the removal keeps the title
  // count at 1.
  SetSystemFlag(kFlagReturnToTitle, 1);
  EXPECT_EQ(gTitleCalls, 1);
}

TEST_F(SystemFlagTest, MiniGameFlagClearsSkippableAndSwitchesPostAntialias) {
  SetSystemFlag(kFlagEventSkippable, 1);
  gMiniGameMode = 5;
  SetSystemFlag(kFlagMiniGame, 1);
  EXPECT_FALSE(GetSystemFlag(kFlagEventSkippable));
  EXPECT_TRUE(gAaValue);
  EXPECT_EQ(gMiniGameMode, 5);
  SetSystemFlag(kFlagMiniGame, 0);
  EXPECT_EQ(gMiniGameMode, -1);
  EXPECT_FALSE(gAaValue);
  SetSystemFlag(31, 1);
  EXPECT_TRUE(gAaValue);
  // The two mini-game writes and the one to flag 31 have already called the hook, so the test
  // compares with the count so far.
  int before = gAaCalls;
  SetSystemFlag(5, 1);  // a plain flag leaves the renderer alone
  EXPECT_EQ(gAaCalls, before);
}

TEST_F(SystemFlagTest, ComputedFlags) {
  EXPECT_FALSE(GetSystemFlag(kFlagFieldControllable));  // no game running
  SetSystemFlag(kFlagGameRunning, 1);
  EXPECT_TRUE(GetSystemFlag(kFlagFieldControllable));
  // The live battle blocks control although flag 2 is clear.
  gBattle = true;
  EXPECT_FALSE(GetSystemFlag(kFlagFieldControllable));
  gBattle = false;
  for (int f : {kFlagPaused, kFlagBattle, kFlagNoAutoResume, kFlagControlLock, kFlagSkit}) {
    SetSystemFlag(f, 1);
    EXPECT_FALSE(GetSystemFlag(kFlagFieldControllable)) << f;
    EXPECT_FALSE(GetSystemFlag(kFlagFieldControllableAny)) << f;
    // Cleared before the next round, so that each flag is shown to block on its own.
    SetSystemFlagForce(f, 0);
  }
  SetSystemFlag(kFlagLadder, 1);
  EXPECT_FALSE(GetSystemFlag(kFlagFieldControllable));
  EXPECT_TRUE(GetSystemFlag(kFlagFieldControllableAny));

  EXPECT_FALSE(GetSystemFlag(kFlagSaveInfoBusy));
  SetSystemFlag(17, 1);
  EXPECT_TRUE(GetSystemFlag(kFlagSaveInfoBusy));

  uint8_t own[kSystemFlagCount] = {};
  own[10] = 1;
  EXPECT_TRUE(TestFlagArray(own, kFlagSaveInfoBusy));
  own[kFlagGameRunning] = 1;
  // The live ladder flag is still set, so a true result shows that the flags are read from own.
  EXPECT_TRUE(TestFlagArray(own, kFlagFieldControllable));
  gBattle = true;  // the array test still asks the live battle
  EXPECT_FALSE(TestFlagArray(own, kFlagFieldControllable));
}

TEST_F(SystemFlagTest, NumbersOutsideTheArrayAreRefused) {
  SetSystemFlag(-1, 1);
  // The last valid number is 39, so this is the first one past the end.
  SetSystemFlag(kSystemFlagCount, 1);
  ToggleSystemFlag(1000);
  EXPECT_FALSE(GetSystemFlag(-1));
  EXPECT_FALSE(GetSystemFlag(kSystemFlagCount));
  EXPECT_FALSE(GetSystemFlag(5000));
  EXPECT_FALSE(IsModalFlagSet());
  SetSystemFlag(kFlagModalWindow, 1);
  EXPECT_TRUE(IsModalFlagSet());
}

}  // namespace
