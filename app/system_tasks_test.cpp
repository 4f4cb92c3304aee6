#include "app/system_tasks.h"

#include <gtest/gtest.h>

#include "app/demo_sky.h"
#include "engine/sysflag.h"
#include "engine/frame.h"
#include "engine/timer.h"
#include "field/map/field_system.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/render_services.h"
#include "gfx/render/render_system.h"
#include "platform/win32/thread.h"

namespace {

class SystemTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    RenderSystem::Get().ResetForTest();
  }
  void TearDown() override {
    gDrawThreadId = 0;
    ResetSystemFlags();
  }
};

TEST_F(SystemTasks, ThreeTasksOnTheirQueuesAndPriorities) {
  SystemTasksInit();
  struct Case {
    TaskCallback callback;
    int queue;
    int priority;
  } cases[] = {{UpdateInputTask, 1, 252}, {DrawEnvWorkTask, 1, 5}, {DrawEnvDrawTask, 5, 5}};
  for (const Case& c : cases) {
    TaskHandle h = 0;
    TaskFindByCallback(&h, c.callback);
    ASSERT_TRUE(TaskIsAlive(&h)) << c.queue;
    EXPECT_EQ(TaskHandleQueue(h), c.queue);
    EXPECT_EQ(TaskGetPriority(&h), c.priority);
  }
  EXPECT_EQ(TaskQueueGetTaskCount(1), 2);
  EXPECT_EQ(TaskQueueGetTaskCount(5), 1);
  // The draw-environment values start reset.
  EXPECT_EQ(gDrawEnvValues.switchA, 0);
  EXPECT_EQ(gDrawEnvValues.colorFactors[3], 1.0f);
}

TEST_F(SystemTasks, DrawEnvironmentReachesTheFrameOnTheWorkThreadOnly) {
  gFrameInterval = 2;
  gSceneClearColor[0] = 0.25f;
  gDrawEnvValues.switchB = 1;
  gDrawEnvValues.colorFactors[2] = 0.5f;
  gWorldMapDrawValues[1] = 7.0;
  SceneRecord& ctx = RenderSystem::Get().GetSceneRecord();

  // On the draw thread nothing changes.
  gDrawThreadId = platform::win32::CurrentThreadId();
  ctx.frameInterval = 9;
  ctx.clearStencil = 3;
  ctx.menuBackgroundMode = 5;
  UpdateDrawEnvironment();
  EXPECT_EQ(ctx.frameInterval, 9);
  EXPECT_EQ(ctx.clearStencil, 3);
  EXPECT_EQ(ctx.menuBackgroundMode, 5);
  EXPECT_EQ(ctx.clearColor[0], 1.0f);  // as reset: white
  EXPECT_EQ(ctx.envSwitchB, 0);
  EXPECT_EQ(ctx.screenScale[0], 100);  // as reset; SetScreenOffset not called
  ctx.screenScale[0] = 0;

  // On the work thread (any other thread counts as work).
  gDrawThreadId = 0;
  struct Case {
    bool movie, worldMap, battle;
    int interval;
    double worldValue;
  } cases[] = {{false, false, false, 2, 0.0},
               {true, false, false, 1, 0.0},
               {false, true, false, 2, 7.0},
               {false, true, true, 2, 0.0}};
  for (const Case& c : cases) {
    SetSystemFlag(kFlagMovie, c.movie);
    SetSystemFlag(kFlagWorldMap, c.worldMap);
    SetSystemFlag(kFlagBattle, c.battle);
    UpdateDrawEnvironment();
    EXPECT_EQ(ctx.frameInterval, c.interval) << c.movie;
    EXPECT_EQ(ctx.worldMapValues[1], c.worldValue) << c.worldMap << c.battle;
    EXPECT_EQ(ctx.clearStencil, 64);
    EXPECT_EQ(ctx.menuBackgroundMode, 0);
    EXPECT_EQ(ctx.clearColor[0], 0.25f);
    EXPECT_EQ(ctx.envSwitchB, 1);
    EXPECT_EQ(ctx.envColorFactors[2], 0.5f);
    EXPECT_EQ(ctx.screenScale[0], 100);
  }
  gWorldMapDrawValues[1] = 0.0;
  gSceneClearColor[0] = 0.0f;
  gFrameInterval = 1;
}

TEST_F(SystemTasks, WithoutAMapTheSkyUploadsSwitchEveryPartOff) {
  SkyState& sky = RenderSystem::Get().GetSkyParams()->current;
  auto allOn = [&] {
    sky.domeEnabled = sky.flareEnabled = sky.sun.enabled = sky.moon.enabled = 1;
    for (SkyCloudLayer& l : sky.cloud) l.enabled = 1;
    for (SkySideLayer& l : sky.side) l.enabled = 1;
    for (WeatherLayer& l : sky.weather) l.enabled = 1;
    for (SkyObjectLayer& l : sky.object) l.enabled = 1;
  };
  auto anyOn = [&] {
    int on = sky.domeEnabled + sky.flareEnabled + sky.sun.enabled + sky.moon.enabled;
    for (const SkyCloudLayer& l : sky.cloud) on += l.enabled;
    for (const SkySideLayer& l : sky.side) on += l.enabled;
    for (const WeatherLayer& l : sky.weather) on += l.enabled;
    for (const SkyObjectLayer& l : sky.object) on += l.enabled;
    return on;
  };
  // On the draw thread nothing changes.
  allOn();
  gDrawThreadId = platform::win32::CurrentThreadId();
  UpdateDrawEnvironment();
  EXPECT_EQ(anyOn(), 4 + 4 + 4 + 4 + 7);
  gDrawThreadId = 0;
  // With or without a movie, no map means no sky.
  for (bool movie : {false, true}) {
    SetSystemFlag(kFlagMovie, movie);
    allOn();
    sky.cloud[2].scrollU = 0.5f;
    UpdateDrawEnvironment();
    EXPECT_EQ(anyOn(), 0) << movie;
    EXPECT_FALSE(IsSkyOn());
    EXPECT_EQ(sky.cloud[2].scrollU, 0.5f) << "a layer switched off keeps its animation";
  }
  // The demo scene sets its sky after the uploads, in the same work step.
  SetDemoSky();
  EXPECT_EQ(sky.domeEnabled + sky.sun.enabled + sky.moon.enabled + sky.flareEnabled, 4);
  EXPECT_EQ(sky.cloud[0].enabled + sky.side[0].enabled + sky.weather[0].enabled, 3);
  EXPECT_EQ(sky.weather[0].type, 1u) << "rain streaks";
  EXPECT_GT(sky.domeKeyCount, 1u);
  // The next work steps switch the parts on again without setting the
  // gradient anew (which would rebuild the dome every frame); a reset of
  // the sky state brings the values back.
  const uint32_t dome = sky.domeSerial;
  for (int frame = 0; frame < 2; ++frame) {
    UpdateDrawEnvironment();
    SetDemoSky();
    EXPECT_EQ(sky.domeSerial, dome) << frame;
    EXPECT_EQ(sky.domeEnabled + sky.sun.enabled + sky.moon.enabled + sky.flareEnabled, 4) << frame;
    EXPECT_EQ(sky.cloud[0].enabled + sky.side[0].enabled + sky.weather[0].enabled, 3) << frame;
  }
  SkyState::Init(RenderSystem::Get().GetSkyParams());
  SetDemoSky();
  EXPECT_EQ(sky.weather[0].type, 1u);
  EXPECT_GT(sky.domeKeyCount, 1u);
  EXPECT_EQ(sky.domeEnabled, 1);
}

}  // namespace

TEST_F(SystemTasks, WithoutAMapTheFogUploadsSwitchEveryFogOff) {
  namespace frame = gfx::render::frame;
  FeatureBlocks* b = &RenderSystem::Get().GetSceneRecord().featureBlocks;
  auto allOn = [&] {
    frame::SetPostFogEnabled(b, true);
    frame::SetHsvFogEnabledA(b, true);
    frame::SetHsvFogEnabledB(b, true);
    frame::SetSoftFogEnabled(b, true);
    frame::SetAlphaFogEnabled(b, true);
    SetPostFogParams(b, 0.5f, 0.5f, 0.5f, 20, 200, 2, 1, true);
  };
  auto onCount = [&] {
    return frame::GetPostFog(*b).enabled + frame::GetHsvFogA(*b).enabled + frame::GetHsvFogB(*b).enabled +
           frame::GetSoftFog(*b).enabled + frame::GetAlphaFog(*b).enabled;
  };
  allOn();
  gDrawThreadId = platform::win32::CurrentThreadId();
  UpdateDrawEnvironment();
  EXPECT_EQ(onCount(), 5);
  gDrawThreadId = 0;
  for (bool movie : {false, true}) {
    SetSystemFlag(kFlagMovie, movie);
    allOn();
    UpdateDrawEnvironment();
    EXPECT_EQ(onCount(), 0) << movie;
    EXPECT_EQ(frame::GetPostFog(*b).farDistance, 200.0f) << "switching off keeps the values";
  }
}
