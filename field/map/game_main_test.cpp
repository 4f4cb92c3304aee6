// The field main task's rules: speeds by stick deflection, walk key, area
// and item 667; turning on the spot with its snapping; the soft-reset keys;
// the pause test; the game-over change.
#include "field/map/game_main.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_player.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"
#include "input/devices/input_manager.h"
#include "input/input_test_util.h"

namespace {

TEST(GameMain, Speeds) {
  struct Case {
    float m;
    bool walk;
    int32_t link;
    bool world, item;
    float speed;
  } cases[] = {
      {0.0999f, false, -1, false, false, 0.0f},   {0.1f, false, -1, false, false, 150.0f},
      {0.6999f, false, -1, false, false, 150.0f}, {0.7f, false, -1, false, false, 550.0f},
      {0.7f, false, -1, false, true, 650.0f},     {0.7f, false, -1, true, false, 450.0f},
      {0.7f, false, -1, true, true, 550.0f},      {1.0f, true, -1, false, false, 150.0f},
      {1.0f, false, 4, false, false, 150.0f},     {1.0f, false, 3, false, false, 550.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameMainSpeed(c.m, c.walk, c.link, c.world, c.item), c.speed) << c.m << " " << c.world;
}

TEST(GameMain, TurningSnapsToTheStepGrid) {
  const float q = 3.14159265f / 4;
  // From a heading 0.5 degree off the grid: snapped onto it.
  EXPECT_NEAR(GameMainTurn(0.0087f, 1, q), q, 1e-4f);
  EXPECT_NEAR(GameMainTurn(0.0f, -1, q), -q, 1e-5f);
  // Just within one degree below a whole step: left where it lands.
  const float off = q - 0.0174533f + 0.0001f;
  EXPECT_NEAR(GameMainTurn(off, 1, q), q + off, 1e-4f);
  // Wrapped into [-pi, pi).
  EXPECT_NEAR(GameMainTurn(3 * q, 1, q), -3.14159265f, 1e-4f);
  // The mouse's quarter degree.
  EXPECT_NEAR(GameMainTurn(0.0f, 2, 0.00436332f), 0.00872664f, 1e-6f);
}

TEST(GameMain, SoftResetNeedsANewPressOfOneOfTheFour) {
  EXPECT_FALSE(GameMainSoftResetKeys(0, 0x330));          // all held, none new
  EXPECT_TRUE(GameMainSoftResetKeys(0x200, 0x330));       // the last one pressed
  EXPECT_FALSE(GameMainSoftResetKeys(0x200, 0x230));      // one not held
  EXPECT_TRUE(GameMainSoftResetKeys(0x10, 0x330 | 0x1));  // others held as well
}

TEST(GameMain, PauseTest) {
  SetSystemFlag(kFlagGameRunning, 1);
  EXPECT_TRUE(GameMainPauseAllowed(false, -1, "dmap00"));
  EXPECT_FALSE(GameMainPauseAllowed(false, 6, "dmap00"));
  EXPECT_FALSE(GameMainPauseAllowed(false, 0, "dmap00"));
  EXPECT_TRUE(GameMainPauseAllowed(false, 1, "dmap00"));
  EXPECT_FALSE(GameMainPauseAllowed(false, -1, "titlegameover"));
  EXPECT_FALSE(GameMainPauseAllowed(true, -1, "dmap00"));
  SetSystemFlag(kFlagMovie, 1);
  EXPECT_TRUE(GameMainPauseAllowed(true, -1, "dmap00"));
  SetSystemFlag(kFlagMovie, 0);
  SetSystemFlag(kFlagGameRunning, 0);
  EXPECT_FALSE(GameMainPauseAllowed(false, -1, "dmap00"));
}

// With nobody able to fight on a field map the screen goes black at once
// and the game-over map is asked for; no other change is taken meanwhile.
TEST(GameMain, GameOverAsksForTheGameOverMap) {
  TaskSystemInit();
  static int fades = 0, barriers = 0;
  fades = barriers = 0;
  GameMainHooks h;
  h.startFadeOut = [](float seconds, uint32_t colour) {
    EXPECT_EQ(seconds, 0.0f);
    EXPECT_EQ(colour, 0xff000000u);
    ++fades;
  };
  h.stopEncounterBarrier = [] { ++barriers; };
  SetGameMainHooks(h);
  SetSystemFlag(kFlagGameRunning, 1);  // the field is controllable
  ASSERT_TRUE(GetSystemFlag(kFlagFieldControllable));
  GameMainFrame();
  EXPECT_EQ(fades, 1);
  EXPECT_EQ(barriers, 1);
  EXPECT_FALSE(ChangeMap("dmap00", 0, 0, 0, 0)) << "the game-over change is pending";
  SetSystemFlag(kFlagGameRunning, 0);
  SetGameMainHooks({});
}

// The mouse turns the player standing still by quarter degrees, as far as
// it moved sideways: each count is 5000 per step of the mouse, and 5 x
// (right - left) / 65535 whole steps turn; less than one falls through to
// the camera stick, which is still.
struct GameMainMouse : input::testing::InputLayer {
  void SetUp() override {
    InputLayer::SetUp();
    TaskSystemInit();
    InitCharaPool();
    SetSystemFlag(kFlagGameRunning, 1);  // player one's device (the keyboard) is the menus'
  }
  void TearDown() override {
    SetSystemFlag(kFlagGameRunning, 0);
    ReleaseFieldCharacters();
    InitCharaPool();
    SetPlayerCharaHandle(0);
    InputLayer::TearDown();
  }
};

TEST_F(GameMainMouse, TheMouseTurnsThePlayerByQuarterDegrees) {
  struct Case {
    int32_t dx;
    int32_t steps;
  } cases[] = {{1, 0}, {3, 1}, {-7, -2}, {14, 5}};
  for (const Case& c : cases) {
    ReleaseFieldCharacters();
    const uint64_t player = CreateFieldPlayer(Vec3{0, 0, 0}, 0.0f);
    ASSERT_NE(player, 0u);
    SetPlayerCharaHandle(player);
    input::testing::pt::MoveMouse(c.dx, 0);
    Frame();
    ASSERT_EQ(GetInputManager()->GetActiveKind(), 1) << "the mouse is the last used device";
    GameMainFrame();
    const CharaObject* o = GetCharaObject(&player);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->yaw, float(c.steps) * 0.00436332f, 1e-6f) << c.dx;
    EXPECT_EQ(o->yaw, o->yawTarget) << c.dx;
  }
}

}  // namespace
