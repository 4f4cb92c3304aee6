// The screen fade run by its work task frame by frame: the instant cover,
// timed fades out and in, a fade-out during a fade-in, the instant release,
// the pause, the event skip, the hold while loading, the one script whose
// fade-in is longer, and what the draw side is given.
#include "field/event/screen_fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_skip.h"
#include "field/event/layout_camera_test_util.h"
#include "field/map/field_chara_pack.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/render/named_camera.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

bool gEventRunning = false;

class ScreenFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    CameraPoolInit();
    ResetLoadingIndicator();
    ResetFadeForTest();
    script::ClearCommands();
    RegisterFadeCommands();
    gEventRunning = false;
    SetEventRunningQuery([] { return gEventRunning; });
  }
  void TearDown() override {
    ResetFadeForTest();
    ResetLoadingIndicator();
    SetEventRunningQuery(nullptr);
    script::ClearCommands();
  }
  // The rest of the frame that started a fade: the work queue's run in
  // which the new task only joins.
  static void Joined() {
    const FadeTimes before = GetFadeTimes();
    TaskRunQueue(1);
    EXPECT_EQ(GetFadeTimes().elapsed, before.elapsed);
  }
  // n runs of the work queue.
  static void Run(int n) {
    for (int i = 0; i < n; ++i) TaskRunQueue(1);
  }
  static uint64_t Command(int id, std::vector<uint64_t> args, CScript* script = nullptr) {
    return script::commands::test::CallById(id, args, script);
  }
  // Runs until the fade has gone (at most `limit` runs); the runs taken.
  static int RunToEnd(int limit) {
    int n = 0;
    while (FadeWorkTask() != 0 && n < limit) {
      Run(1);
      ++n;
    }
    return n;
  }
  static int32_t Phase() {
    int32_t phase = -1;
    return IsFading(&phase) ? phase : -1;
  }
  static bool CameraHeld() {
    uint64_t camera = 0;
    return FindCamera(&camera, "FadeCamera") != 0;
  }
};

TEST_F(ScreenFadeTest, InstantCoverIsOpaqueAtOnceAndInMotionUntilTheFirstRun) {
  SetSystemFlag(kFlagPaused, 1);
  StartFadeOut(0.0f, kBlack);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));  // a fade resumes the game
  // The next drawn frame is already covered.
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  EXPECT_EQ(GetFadeColor(), kBlack);
  EXPECT_TRUE(IsFadeInMotion());
  EXPECT_TRUE(CameraHeld());
  Joined();
  EXPECT_TRUE(IsFadeInMotion());
  Run(1);
  EXPECT_FALSE(IsFadeInMotion());
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  EXPECT_EQ(Phase(), 0);  // holding
  Run(10);
  EXPECT_EQ(GetFadeColor(), kBlack);
}

TEST_F(ScreenFadeTest, ThirtyFrameFadeOutAndInThroughTheCommands) {
  EXPECT_EQ(Command(38, {30, kBlack}), 0u);
  // The first step is taken in the caller's frame.
  EXPECT_NEAR(GetFadeAlpha(), 1.0f / 30.0f, 1e-4f);
  EXPECT_EQ(Phase(), 1);
  Joined();
  float last = GetFadeAlpha();
  for (int run = 2; run <= 30; ++run) {
    Run(1);
    EXPECT_GT(GetFadeAlpha(), last) << run;
    EXPECT_NEAR(GetFadeAlpha(), run / 30.0f, 1e-4f) << run;
    last = GetFadeAlpha();
  }
  // Full black after 30 runs; the fade-out counts as under way through its
  // last instant and is done one run later.
  EXPECT_EQ(GetFadeAlpha(), 1.0f);
  EXPECT_EQ(GetFadeColor(), kBlack);
  EXPECT_TRUE(IsFadeInMotion());
  Run(1);
  EXPECT_EQ(GetFadeColor(), kBlack);
  EXPECT_FALSE(IsFadeInMotion());
  EXPECT_EQ(Phase(), 0);

  EXPECT_EQ(Command(39, {30}), 0u);
  EXPECT_TRUE(IsFadeInMotion());
  Run(15);
  EXPECT_EQ(Phase(), 2);
  EXPECT_NEAR(GetFadeAlpha(), 0.5f, 1e-4f);
  Run(14);
  EXPECT_NE(FadeWorkTask(), 0u);
  EXPECT_NEAR(GetFadeAlpha(), 1.0f / 30.0f, 1e-4f);
  Run(1);  // the thirtieth run ends it
  EXPECT_EQ(FadeWorkTask(), 0u);
  EXPECT_FALSE(IsFading());
  EXPECT_FALSE(IsFadeInMotion());
  EXPECT_EQ(GetFadeAlpha(), 0.0f);
  EXPECT_EQ(GetFadeColor(), 0u);
  EXPECT_FALSE(CameraHeld());
}

TEST_F(ScreenFadeTest, FadeOutDuringAFadeInCoversAgainWithTheNewColourAndKeepsTime) {
  StartFadeOut(0.0f, kBlack);
  Joined();
  Run(1);
  StartFadeIn(0.5f);
  Run(10);
  EXPECT_LT(GetFadeAlpha(), 0.9f);
  const float elapsed = GetFadeTimes().elapsed;
  StartFadeOut(0.5f, kWhite);
  EXPECT_FLOAT_EQ(GetFadeTimes().elapsed, elapsed);  // no restart, no extra step
  EXPECT_EQ(GetFadeTimes().fadeInEnd, -1.0f);
  Run(1);
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  EXPECT_EQ(GetFadeColor(), kWhite);
  EXPECT_NEAR(GetFadeTimes().elapsed, elapsed + 1.0f / 60.0f, 1e-5f);
  EXPECT_FLOAT_EQ(GetFadeTimes().fadeOutLength, 0.0f);  // the first fade's length stays
  Run(60);
  EXPECT_NE(FadeWorkTask(), 0u);  // covered until a new fade-in
}

TEST_F(ScreenFadeTest, InstantReleaseAndFadeInWithoutAFade) {
  StartFadeIn(0.5f);  // nothing runs: nothing starts
  EXPECT_EQ(FadeWorkTask(), 0u);
  EXPECT_FALSE(IsFading());
  EXPECT_EQ(GetFadeColor(), 0u);

  StartFadeOut(0.0f, kBlack);
  Joined();
  Run(3);
  StartFadeIn(0.0f);
  EXPECT_EQ(FadeWorkTask(), 0u);
  EXPECT_EQ(GetFadeAlpha(), 0.0f);
  EXPECT_EQ(GetFadeColor(), 0u);
  EXPECT_FALSE(CameraHeld());
  Run(1);
  EXPECT_EQ(GetFadeColor(), 0u);
  // A later fade starts afresh.
  StartFadeOut(0.5f, kBlack);
  EXPECT_NEAR(GetFadeTimes().elapsed, 1.0f / 60.0f, 1e-6f);
}

TEST_F(ScreenFadeTest, PauseStandsTheFadeStill) {
  StartFadeOut(0.5f, kBlack);
  Joined();
  Run(5);
  SetSystemFlag(kFlagPaused, 1);
  const float alpha = GetFadeAlpha();
  const float elapsed = GetFadeTimes().elapsed;
  Run(20);
  EXPECT_EQ(GetFadeAlpha(), alpha);
  EXPECT_EQ(GetFadeTimes().elapsed, elapsed);
  SetSystemFlag(kFlagPaused, 0);
  Run(1);
  EXPECT_GT(GetFadeAlpha(), alpha);
}

TEST_F(ScreenFadeTest, EventSkipJumpsToTheEndDrawnBlack) {
  StartFadeOut(0.5f, kWhite);
  Joined();
  Run(2);
  SetSystemFlag(kFlagEventSkippable, 1);
  Run(1);
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  SysPrimitiveVertex quad[4];
  BuildFadeQuad(quad);
  for (const SysPrimitiveVertex& v : quad) EXPECT_EQ(v.color, kBlack);
  EXPECT_EQ(GetFadeColor(), kWhite);  // the fade's own colour is kept
  // A fade-in asked for during the skip ends on the next run.
  StartFadeIn(1.0f);
  Run(1);
  EXPECT_EQ(FadeWorkTask(), 0u);
}

TEST_F(ScreenFadeTest, DueFadeInHoldsWhileLoadingShowsThenRunsItsWholeLength) {
  StartFadeOut(0.0f, kBlack);
  Joined();
  Run(1);
  StartFadeIn(0.5f);
  SetLoadingIndicator(true, true);
  Run(40);
  EXPECT_NE(FadeWorkTask(), 0u);
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  EXPECT_EQ(Phase(), 0);  // holding while the indicator shows
  ResetLoadingIndicator();
  EXPECT_EQ(RunToEnd(100), 30);

  // Loading that starts halfway through a fade-in covers fully again, and
  // the fade-in then starts over with its whole length.
  StartFadeOut(0.0f, kBlack);
  Joined();
  Run(1);
  StartFadeIn(0.5f);
  Run(10);
  EXPECT_NEAR(GetFadeAlpha(), 20.0f / 30.0f, 1e-4f);
  SetLoadingIndicator(true, true);
  Run(1);
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  Run(20);
  EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
  ResetLoadingIndicator();
  EXPECT_EQ(RunToEnd(100), 30);
}

TEST_F(ScreenFadeTest, PlayerModelRefreshHoldsOnlyOutsideEventsAndBattles) {
  // Beside loading, the player's pending model holds a due fade-in, but not
  // while an event script or a battle runs.
  struct Case {
    bool event, battle, holds;
  };
  for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    ResetFadeForTest();
    ResetSystemFlags();
    gEventRunning = c.event;
    SetSystemFlag(kFlagBattle, c.battle ? 1 : 0);
    RequestPcModelRefresh(0);
    StartFadeOut(0.0f, kBlack);
    Joined();
    Run(1);
    StartFadeIn(0.5f);
    const int runs = RunToEnd(60);
    EXPECT_EQ(runs, c.holds ? 60 : 30) << c.event << c.battle;
    if (c.holds) {
      EXPECT_FLOAT_EQ(GetFadeAlpha(), 1.0f);
      ClearPcModelRefresh();
      EXPECT_EQ(RunToEnd(100), 30);
    }
    ClearPcModelRefresh();
  }
}

TEST_F(ScreenFadeTest, OneScriptNameTurnsThirtyFramesIntoOneHundredTen) {
  base::Result<tools::CScriptImage> img = tools::AssembleCScript("end\n");
  ASSERT_TRUE(img.ok());
  struct Case {
    const char* name;
    int frames, runs;
  };
  for (const Case& c : {Case{"cao_t00", 30, 110}, Case{"cao_t00", 31, 31}, Case{"cao_t001", 30, 30},
                        Case{"cao_t0", 30, 30}, Case{nullptr, 30, 30}}) {
    std::vector<uint8_t> bytes = img->bytes;
    CScript script;
    if (c.name != nullptr) ASSERT_TRUE(script.Load(bytes.data(), bytes.size(), nullptr, c.name, 4, false).ok());
    ResetFadeForTest();
    StartFadeOut(0.0f, kBlack);
    Joined();
    Run(1);
    Command(39, {uint64_t(c.frames)}, c.name != nullptr ? &script : nullptr);
    EXPECT_EQ(RunToEnd(200), c.runs) << (c.name ? c.name : "native") << " " << c.frames;
  }
}

TEST_F(ScreenFadeTest, ColourFollowsTheOpacity) {
  // Half-transparent red: its alpha byte is the opacity reached.
  StartFadeOut(0.5f, 0x80FF0000u);
  Joined();
  Run(14);  // 15 of 30 steps
  EXPECT_NEAR(GetFadeAlpha(), 0.5f * 128.0f / 255.0f, 1e-4f);
  EXPECT_EQ(GetFadeColor(), (uint32_t(GetFadeAlpha() * 255.0f) << 24) | 0xFF0000u);
  EXPECT_EQ(GetFadeColor() >> 24, 64u);
  SysPrimitiveVertex quad[4];
  BuildFadeQuad(quad);
  EXPECT_EQ(quad[0].color, GetFadeColor());
  for (const SysPrimitiveVertex& v : quad) {
    EXPECT_EQ(v.color, GetFadeColor());
    EXPECT_EQ(v.z, 0.0f);
  }
}

// The cover reaches past every edge of the screen both through the 2D
// list's menu camera (whose view of the 1280 x 720 layout is 74 % of the
// screen at 16:9) and through the direct draw's 1280 x 720 projection.
TEST_F(ScreenFadeTest, CoverReachesPastEveryEdgeOfTheScreen) {
  StartFadeOut(0.0f, kBlack);
  SysPrimitiveVertex quad[4];
  BuildFadeQuad(quad);
  for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f, 2.4f}) {
    SCOPED_TRACE(aspect);
    const Vec3 a = field_event_test::LayoutToNdc(aspect, quad[0].x, quad[0].y);
    const Vec3 b = field_event_test::LayoutToNdc(aspect, quad[3].x, quad[3].y);
    EXPECT_LE(std::min(a.x, b.x), -1.0f);
    EXPECT_GE(std::max(a.x, b.x), 1.0f);
    EXPECT_LE(std::min(a.y, b.y), -1.0f);
    EXPECT_GE(std::max(a.y, b.y), 1.0f);
  }
  EXPECT_LE(quad[0].x, 0.0f);
  EXPECT_LE(quad[0].y, 0.0f);
  EXPECT_GE(quad[3].x, 1280.0f);
  EXPECT_GE(quad[3].y, 720.0f);
}

TEST_F(ScreenFadeTest, DirectDrawOnlyWhenNearlyOpaque) {
  StartFadeDrawTasks();
  EXPECT_TRUE(IsFadeOnTop());
  StartFadeOut(1.0f, kBlack);  // 60 steps
  Joined();
  struct Case {
    int runs;
    bool onTop, draws;
  };
  // After the first step: 1/60; 59 steps: 0.9833; 60: 1.
  for (const Case& c : {Case{0, true, false}, Case{58, true, false}, Case{1, true, true}, Case{0, false, false}}) {
    Run(c.runs);
    SetFadeOnTop(c.onTop);
    EXPECT_EQ(FadeDrawsDirect(), c.draws) << GetFadeAlpha();
  }
  // A message window asking to stay uncovered (value 5 clear) stops the
  // direct draw from the next work run.
  SetFadeOnTop(true);
  ASSERT_TRUE(FadeDrawsDirect());
  ASSERT_TRUE(GetWindowManager().Entry(std::make_unique<window_test::TestKind>(), 7));
  Run(1);
  EXPECT_FALSE(FadeDrawsDirect());
  GetWindowManager().DestroyAllWindows();
  Run(1);
  EXPECT_TRUE(FadeDrawsDirect());
}

}  // namespace
