// The movie event over the real renderer and movie player, with the
// scripted movie kit: the start-up delay, the pause, the skip, the end
// through the renderer's frame step, the gate and the draw on the 2D list.
#include "field/event/movie_event.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/movie_sound_gate.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/movie/movie_player.h"
#include "gfx/render/render_system.h"
#include "platform/criware/script_kit.h"
#include "ui/text/text_language.h"

namespace {
using platform::criware::ScriptKit;

class MovieEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameHandOverForTest();
    RenderSystem::Get().ResetForTest();
    ASSERT_TRUE(RenderSystem::Get().InitCommandQueues());
    RenderSystem::Get().SetPassFlags(SceneRecord::kDraw2D);
    TaskSystemInit();
    ResetSystemFlags();
    MovieSoundGate::Open();
    platform::criware::InstallManaKit(&kit);
    platform::criware::SetManaWaitLimitMs(50);
    ASSERT_TRUE(GetMoviePlayer().Init());
    RenderFrameFeatureHooks hooks;
    hooks.updateMovieFrame = UpdateRenderMovieFrame;
    SetRenderFrameFeatureHooks(hooks);
  }
  void TearDown() override {
    SetRenderFrameFeatureHooks({});
    GetMoviePlayer().StopAndClose();
    platform::criware::InstallManaKit(nullptr);
    MovieSoundGate::Open();
  }
  // One work step (the check task, then the draw task) and its drawn frame;
  // the records of the 2D list drawn.
  uint32_t Step() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    rs.SetPassFlags(SceneRecord::kDraw2D);
    TaskRunQueue(1);
    TaskRunQueue(6);
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    if (!AcquireRenderFrame(3)) return 0;
    const uint32_t drawn = GetRenderList(2)->GetDrawCount();
    rs.RenderFrame();
    return drawn;
  }
  // Steps until the check task has gone (at most `limit` steps); the steps
  // taken.
  int RunToEnd(int limit) {
    int n = 0;
    while (MovieCheckTask() != 0 && n < limit) {
      Step();
      ++n;
    }
    return n;
  }
  ScriptKit kit;
};

TEST_F(MovieEventTest, PlaysThroughTheRendererToItsEnd) {
  kit.cues.frames = 20;
  ASSERT_TRUE(PlayMovie("i-12"));
  EXPECT_TRUE(MovieSoundGate::IsHeld());  // a gated movie holds the music back
  EXPECT_TRUE(GetSystemFlag(kFlagMovie));
  EXPECT_TRUE(IsMoviePlaying());
  EXPECT_EQ(Step(), 0u);  // the new tasks join their queues after this run
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Step(), 1u);  // the picture quad on the 2D list
    EXPECT_EQ(GetMoviePlayTime(), -1.0f) << "run " << i + 1;
  }
  Step();
  EXPECT_GE(GetMoviePlayTime(), 0.0f);
  EXPECT_TRUE(kit.Logged("SetFile Data64\\movie\\i-12.dat"));
  EXPECT_TRUE(kit.Logged(GetAudioLanguage() == 0 ? "SetAudioTrack 0" : "SetAudioTrack 1"));
  EXPECT_TRUE(kit.Logged("Loop 0"));
  const int steps = RunToEnd(100);
  EXPECT_GE(steps, 10);  // the movie's 20 pictures
  EXPECT_LT(steps, 100);
  EXPECT_FALSE(IsMoviePlaying());
  EXPECT_FALSE(MovieSoundGate::IsHeld());
  EXPECT_EQ(MovieDrawTask(), 0u);
  EXPECT_EQ(GetMoviePlayer().GetStatus(), 6);
  EXPECT_EQ(GetMoviePlayTime(), -1.0f);
  EXPECT_EQ(Step(), 0u);  // nothing drawn after the end
}

TEST_F(MovieEventTest, FollowsThePauseAndEndsOnAnEventSkip) {
  kit.cues.frames = 1000;
  PlayMovie("op");
  SetSystemFlag(kFlagPaused, 1);
  for (int i = 0; i < 7; ++i) Step();
  EXPECT_FALSE(kit.Logged("Pause 1"));  // not during the start-up delay
  Step();
  Step();
  EXPECT_TRUE(kit.Logged("Pause 1"));
  SetSystemFlag(kFlagPaused, 0);
  Step();
  Step();
  EXPECT_TRUE(kit.Logged("Pause 0"));
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kFlagEventSkippable, 1);
  EXPECT_LT(RunToEnd(20), 20);
  for (int flag : {kFlagMovie, kFlagEventSkippable, kFlagPaused}) EXPECT_FALSE(GetSystemFlag(flag)) << flag;
  EXPECT_EQ(GetMoviePlayer().GetStatus(), 6);
}

TEST_F(MovieEventTest, WithoutANameTheCoverShowsForTheDelay) {
  for (const char* name : {static_cast<const char*>(nullptr), "../save"}) {
    kit.log.clear();
    EXPECT_EQ(PlayMovie(name), name != nullptr);
    Step();
    EXPECT_EQ(Step(), 1u);  // the black cover
    const int steps = RunToEnd(30);
    EXPECT_GE(steps, 7);
    EXPECT_LT(steps, 30);
    EXPECT_FALSE(kit.Logged("Start"));
    EXPECT_FALSE(GetSystemFlag(kFlagMovie));
    ASSERT_TRUE(GetMoviePlayer().Init());  // the end closed the player
  }
}

TEST_F(MovieEventTest, ANewMovieStopsThePlayingOne) {
  kit.cues.frames = 1000;
  PlayMovie("op");
  for (int i = 0; i < 10; ++i) Step();
  const TaskHandle check = MovieCheckTask();
  PlayMovie("ed");
  EXPECT_EQ(MovieCheckTask(), check);  // the tasks are reused
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(kit.Logged("SetFile Data64\\movie\\ed.dat"));
  EXPECT_TRUE(IsMoviePlaying());
  EXPECT_EQ(GetMoviePlayer().GetStatus(), 2);
}

}  // namespace
