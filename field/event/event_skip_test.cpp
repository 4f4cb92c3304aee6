// Event skip: when the prompt is offered, the press that sets flag 30 and
// resumes the game, what clears flag 30, and what the draw task shows.
#include "field/event/event_skip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/device/front/sys_primitive.h"
#include "input/bindings/binding_manager.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"

namespace {

bool gPressed = false;
int32_t gAskedAction = -1;
bool gEventRunning = false;

class SkipBindings : public VBindingInfoMgr {
 public:
  using VBindingInfoMgr::VBindingInfoMgr;
  void Load() override {}
  void Update() override {}
  bool IsHeld(int32_t, int32_t) override { return false; }
  bool IsPressed(int32_t action, int32_t) override {
    gAskedAction = action;
    return gPressed && action == kEventSkipAction;
  }
  bool IsRepeat(int32_t, int32_t) override { return false; }
  bool IsReleased(int32_t, int32_t) override { return false; }
  uint32_t GetHoldCount(int32_t, int32_t) override { return 0; }
  float GetAnalog(int32_t, int32_t) override { return 0; }
};

class EventSkipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    ResetEventSkipForTest();
    SetBindingManager(std::make_unique<SkipBindings>(doc_));
    gPressed = false;
    gEventRunning = false;
    SetEventRunningQuery([] { return gEventRunning; });
  }
  void TearDown() override {
    ResetEventSkipForTest();
    SetEventRunningQuery(nullptr);
    SetBindingManager(nullptr);
  }
  // A paused, skippable event holding the player, in a running game.
  static void PausedEvent() {
    SetSystemFlag(kFlagGameRunning, 1);
    SetSystemFlag(kFlagControlLock, 1);
    SetSystemFlag(kFlagPaused, 1);
    gEventRunning = true;
    SetEventSkippable(true);
  }
  // One frame: work queue, then draw-list queue.
  static void Frame() {
    TaskRunQueue(1);
    TaskRunQueue(6);
  }
  ConfigFile doc_{13, 1};
};

TEST_F(EventSkipTest, PromptOfferedOnlyForAPausedSkippableEvent) {
  struct Case {
    const char* what;
    void (*change)();
    bool offered;
  };
  const Case cases[] = {
      {"paused skippable event", [] {}, true},
      {"unskippable", [] { SetEventSkippable(false); }, false},
      {"not paused", [] { SetSystemFlag(kFlagPaused, 0); }, false},
      {"no event script", [] { gEventRunning = false; }, false},
      {"battle", [] { SetSystemFlag(kFlagBattle, 1); }, false},
      {"flag 3", [] { SetSystemFlag(kFlagNoAutoResume, 1); }, false},
      {"control free", [] { SetSystemFlagForce(kFlagControlLock, 0); }, false},
      {"game not running", [] { SetSystemFlag(kFlagGameRunning, 0); }, false},
      {"modal window", [] { SetSystemFlag(kFlagModalWindow, 1); }, false},
      // A movie while paused offers it without an event script.
      {"movie",
       [] {
         gEventRunning = false;
         SetEventSkippable(false);
         SetSystemFlag(kFlagMovie, 1);
       },
       true},
      {"movie, modal window",
       [] {
         SetSystemFlag(kFlagMovie, 1);
         SetSystemFlag(kFlagModalWindow, 1);
       },
       false},
      {"movie, not paused",
       [] {
         SetSystemFlag(kFlagMovie, 1);
         SetSystemFlag(kFlagPaused, 0);
       },
       false},
  };
  for (const Case& c : cases) {
    ResetSystemFlags();
    PausedEvent();
    c.change();
    EXPECT_EQ(CanSkipEvent(), c.offered) << c.what;
  }
}

TEST_F(EventSkipTest, OpenMessageWindowHidesThePrompt) {
  PausedEvent();
  EXPECT_TRUE(CanSkipEvent());
  // A window reporting its value 5 clear (the test kind's default).
  ASSERT_TRUE(GetWindowManager().Entry(std::make_unique<window_test::TestKind>(), 7));
  ASSERT_TRUE(GetWindowManager().FindWindowWithParam(false));
  EXPECT_FALSE(CanSkipEvent());
  // A movie's prompt does not ask the windows.
  SetSystemFlag(kFlagMovie, 1);
  EXPECT_TRUE(CanSkipEvent());
  GetWindowManager().DestroyAllWindows();
}

TEST_F(EventSkipTest, UnskippableEventShowsNoPromptAndIgnoresThePress) {
  StartEventSkipTasks();
  EXPECT_TRUE(IsEventSkippable());  // start-up sets the switch
  PausedEvent();
  SetEventSkippable(false);
  gPressed = true;
  Frame();  // the tasks join
  Frame();
  EXPECT_FALSE(GetSystemFlag(kFlagEventSkippable));
  EXPECT_TRUE(GetSystemFlag(kFlagPaused));
  EXPECT_EQ(EventSkipLastDraw(), 0);
}

TEST_F(EventSkipTest, PressSkipsAndCoversUntilTheEventEnds) {
  StartEventSkipTasks();
  PausedEvent();
  Frame();  // the tasks join
  Frame();
  EXPECT_EQ(EventSkipLastDraw(), 2);  // the prompt
  EXPECT_EQ(EventSkipLayer(), 16);
  EXPECT_EQ(EventSkipTextId(), 10297u);
  gPressed = true;
  Frame();
  EXPECT_EQ(gAskedAction, kEventSkipAction);
  EXPECT_TRUE(GetSystemFlag(kFlagEventSkippable));
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));  // the game resumes
  EXPECT_EQ(EventSkipLastDraw(), 1);         // black cover
  gPressed = false;
  for (int i = 0; i < 5; ++i) {
    Frame();
    EXPECT_TRUE(GetSystemFlag(kFlagEventSkippable)) << i;
    EXPECT_EQ(EventSkipLastDraw(), 1) << i;
  }
  gEventRunning = false;  // the event is over
  Frame();
  EXPECT_FALSE(GetSystemFlag(kFlagEventSkippable));
  EXPECT_EQ(EventSkipLastDraw(), 0);
}

TEST_F(EventSkipTest, SkipEndsWithABattleOrAMiniGameOrTheSwitch) {
  struct Case {
    const char* what;
    void (*end)();
  };
  const Case cases[] = {{"battle", [] { SetSystemFlag(kFlagBattle, 1); }},
                        {"mini-game", [] { SetSystemFlag(kFlagMiniGame, 1); }},
                        {"switch cleared", [] { SetEventSkippable(false); }}};
  StartEventSkipTasks();
  Frame();  // the tasks join
  for (const Case& c : cases) {
    ResetSystemFlags();
    PausedEvent();
    SetSystemFlag(kFlagEventSkippable, 1);
    c.end();
    if (std::string(c.what) == "switch cleared") {
      // Clearing the switch clears flag 30 at once.
      EXPECT_FALSE(GetSystemFlag(kFlagEventSkippable)) << c.what;
    }
    Frame();
    EXPECT_FALSE(GetSystemFlag(kFlagEventSkippable)) << c.what;
  }
  // Setting the switch leaves a skip in progress alone.
  ResetSystemFlags();
  PausedEvent();
  SetSystemFlag(kFlagEventSkippable, 1);
  SetEventSkippable(true);
  EXPECT_TRUE(GetSystemFlag(kFlagEventSkippable));
}

TEST_F(EventSkipTest, MoviePromptUsesItsTextAndLayer) {
  StartEventSkipTasks();
  SetSystemFlag(kFlagGameRunning, 1);
  SetSystemFlag(kFlagMovie, 1);
  SetSystemFlag(kFlagPaused, 1);
  Frame();
  Frame();
  EXPECT_EQ(EventSkipLastDraw(), 2);
  EXPECT_EQ(EventSkipLayer(), 55);
  EXPECT_EQ(EventSkipTextId(), 10302u);
  gPressed = true;
  Frame();
  EXPECT_TRUE(GetSystemFlag(kFlagEventSkippable));
  EXPECT_EQ(EventSkipLastDraw(), 1);
}

TEST_F(EventSkipTest, PromptVerticesAreTheDimHalvesAndTheBand) {
  const SysPrimitiveVertex* v = EventSkipPromptVertices();
  struct Corner {
    float x, y;
    uint32_t color;
    float u, v;
  };
  const uint32_t dim = 0xB4FFFFFFu, left = 0xE65F3C41u, right = 0xE6415A4Bu;
  const Corner want[12] = {
      {0, 0, dim, 0, 0.5f},
      {1280, 0, dim, 0.15625f, 0.5f},
      {0, 360, dim, 0, 0.9980469f},
      {1280, 360, dim, 0.15625f, 0.9980469f},
      {0, 360, dim, 0, 0.9980469f},
      {1280, 360, dim, 0.15625f, 0.9980469f},
      {0, 720, dim, 0, 0.5f},
      {1280, 720, dim, 0.15625f, 0.5f},
      {0, 643, left, 0.0078125f, 0.375f},
      {1280, 643, right, 0.015625f, 0.375f},
      {0, 683, left, 0.0078125f, 0.390625f},
      {1280, 683, right, 0.015625f, 0.390625f},
  };
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(v[i].x, want[i].x) << i;
    EXPECT_EQ(v[i].y, want[i].y) << i;
    EXPECT_EQ(v[i].color, want[i].color) << i;
    EXPECT_EQ(v[i].u, want[i].u) << i;
    EXPECT_EQ(v[i].v, want[i].v) << i;
  }
}

}  // namespace
