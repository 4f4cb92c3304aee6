#include "app/system_tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/demo_sky.h"
#include "engine/sysflag.h"
#include "engine/frame.h"
#include "engine/timer.h"
#include "field/map/field_system.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/passes/scene_lights.h"
#include "gfx/render/reflection_test_env.h"
#include "gfx/render/render_services.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"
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

TEST_F(SystemTasks, GroundEffectSwitchAndSecondFogListBlock) {
  SceneRecord& ctx = RenderSystem::Get().GetSceneRecord();
  uint8_t header[32] = {1};  // the ground-effect header's switch byte
  MapEnvironment env;
  struct Case {
    bool movie, ground;
    uint8_t groundSwitch, blockOn;
    int32_t blockValue;
  } cases[] = {
      {false, true, 1, 1, 64},
      {true, true, 0, 0, 7},  // during a movie: both off, the value kept
      {false, false, 0, 1, 64},
  };
  for (const Case& c : cases) {
    env.groundEffectHeader = c.ground ? header : nullptr;
    SetMapEnvironmentRecords(&env);
    SetSystemFlag(kFlagMovie, c.movie);
    ctx.fogListBytes[0] = ctx.fogListBytes[1] = 5;
    ctx.fogListBlockValue = 7;
    UpdateDrawEnvironment();
    EXPECT_EQ(ctx.groundEffectSwitch, c.groundSwitch) << c.movie << c.ground;
    EXPECT_EQ(ctx.fogListBlockOn, c.blockOn) << c.movie << c.ground;
    EXPECT_EQ(ctx.fogListBlockValue, c.blockValue) << c.movie << c.ground;
    EXPECT_EQ(ctx.fogListBytes[0] | ctx.fogListBytes[1], 0);
  }
  SetMapEnvironmentRecords(nullptr);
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

TEST_F(SystemTasks, FogEntriesReachTheirFogsOnlyWhenTheHeaderSwitchesTheirSectionOn) {
  namespace frame = gfx::render::frame;
  const FeatureBlocks* b = &RenderSystem::Get().GetSceneRecord().featureBlocks;
  // Entries of sections A to D that switch their fog on: the colour fog,
  // the first HSV fog (mode 0), the soft fog (its switch 1) and the alpha
  // fog.
  uint8_t entries[4][68] = {};
  entries[2][28] = 1;
  uint8_t header[68] = {};
  MapEnvironment env;
  for (int k = 0; k < 4; ++k) env.fogEntries[k] = entries[k];
  auto on = [&] {
    const int fogs[4] = {frame::GetPostFog(*b).enabled, frame::GetHsvFogA(*b).enabled, frame::GetSoftFog(*b).enabled,
                         frame::GetAlphaFog(*b).enabled};
    int bits = 0;
    for (int k = 0; k < 4; ++k) bits |= fogs[k] ? 1 << k : 0;
    return bits;
  };
  struct Case {
    bool header, movie;
    uint8_t switches[4];
    int fogs;  // bit k: section k's fog on
  } cases[] = {
      {true, false, {1, 1, 1, 1}, 0xF},
      {true, false, {1, 0, 1, 0}, 0x5},
      {true, false, {0, 1, 0, 1}, 0xA},
      {true, true, {1, 1, 1, 1}, 0},  // a movie
      {false, false, {}, 0},          // no fog data applied
  };
  for (const Case& c : cases) {
    std::memcpy(header + 40, c.switches, 4);
    env.fogHeader = c.header ? header : nullptr;
    SetMapEnvironmentRecords(&env);
    SetSystemFlag(kFlagMovie, c.movie);
    UpdateDrawEnvironment();
    EXPECT_EQ(on(), c.fogs) << int(c.switches[0]) << int(c.switches[1]) << c.header << c.movie;
  }
  SetMapEnvironmentRecords(nullptr);
}

namespace {

FeatureBlocks& WriteBlocks() { return RenderSystem::Get().GetSceneRecord().featureBlocks; }

// Every post-filter, glow, water, side and particle record switched on, and
// a reflection record with a filter and the sky in both halves.
void AllPostAndWaterOn() {
  FeatureBlocks& b = WriteBlocks();
  for (auto& block : b.postEffectA) block[0] = 1;
  for (auto& block : b.postEffectB) block[0] = 1;
  for (auto& block : b.waterSurfaceA) block[0] = 1;
  for (auto& block : b.waterSurfaceB) block[0] = 1;
  for (auto& block : b.waterSurfaceC) block[0] = 1;
  ReflectionRecord r = ReadFeatureRecord<ReflectionRecord>(b.waterFog);
  r.SetA(0.5f, 0.5f, 0.5f, 3.0f, 2.0f, 0, 4.0f, 1, 1);
  r.SetB(0.5f, 0.5f, 0.5f, 3.0f, 2.0f, 0, 4.0f, 1, 1);
  WriteFeatureRecord(b.waterFog, r);
}

int PostAndWaterOnCount() {
  const FeatureBlocks& b = WriteBlocks();
  int on = 0;
  for (const auto& block : b.postEffectA) on += ReadFeatureRecord<PostFilterEntry>(block).enabled;
  for (const auto& block : b.postEffectB) on += ReadFeatureRecord<GlowEntry>(block).enabled;
  for (const auto& block : b.waterSurfaceA) on += ReadFeatureRecord<WaterRecord>(block).enabled;
  for (const auto& block : b.waterSurfaceB) on += ReadFeatureRecord<WaterSideRecord>(block).enabled;
  for (const auto& block : b.waterSurfaceC) on += ReadFeatureRecord<WaterParticleRecord>(block).enabled;
  return on;
}

}  // namespace

TEST_F(SystemTasks, WithoutAMapThePostAndWaterUploadsSwitchTheirPartsOff) {
  // On the draw thread nothing changes.
  AllPostAndWaterOn();
  gDrawThreadId = platform::win32::CurrentThreadId();
  UpdateDrawEnvironment();
  EXPECT_EQ(PostAndWaterOnCount(), 5 + 3 + 3 + 6 + 3);
  gDrawThreadId = 0;
  // The parts go off with or without a movie; the reflection record gets
  // the values of a map without water data only outside a movie.
  for (bool movie : {false, true}) {
    SetSystemFlag(kFlagMovie, movie);
    AllPostAndWaterOn();
    UpdateDrawEnvironment();
    EXPECT_EQ(PostAndWaterOnCount(), 0) << movie;
    const ReflectionRecord r = ReadFeatureRecord<ReflectionRecord>(WriteBlocks().waterFog);
    const struct {
      const ReflectionRecord::Half& half;
      float clipOffset;
    } halves[] = {{r.a, 1.0f}, {r.b, 0.0f}};
    for (const auto& h : halves) {
      const ReflectionRecord::Half& x = h.half;
      if (movie) {
        EXPECT_EQ(x.clearColor[0], 0.5f);
        EXPECT_EQ(x.filterType, 0);
        continue;
      }
      EXPECT_EQ(x.clearColor[0] + x.clearColor[1] + x.clearColor[2], 3.0f);
      EXPECT_EQ(x.planeHeight, 0.0f);
      EXPECT_EQ(x.clipOffset, h.clipOffset);
      EXPECT_EQ(x.filterType, -1);
      EXPECT_EQ(x.filterStrength, 1.0f);
      EXPECT_EQ(x.sky, 0);
      EXPECT_EQ(x.planeFromModel, 0);
    }
  }
}

namespace {

// The reflection views on the headless device after the draw environment
// of a frame: a water asking for both views, the water and reflection
// stages installed, and the sky stage noting its calls.
class DrawEnvironmentOnTheDevice : public SystemTasks {
 protected:
  static void SetUpTestSuite() { pass_test::StartDevice({0, 1000, 2000, 3000, 57000, 57010, 57020}); }
  void SetUp() override {
    SystemTasks::SetUp();
    reflection_test::StartReflectionStages();
  }
  void TearDown() override {
    reflection_test::StopReflectionStages();
    SystemTasks::TearDown();
  }
  // One work step (the draw environment, then a water switched on as a map
  // surface would) and the drawn frame's reflection views: the filter draws
  // that reach the device, and the sky stages run.
  static size_t FilterDraws() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    AllPostAndWaterOn();
    UpdateDrawEnvironment();
    WaterRecord w = ReadFeatureRecord<WaterRecord>(WriteBlocks().waterSurfaceA[0]);
    w.enabled = w.reflectionOn = w.refractionOn = 1;
    WriteFeatureRecord(WriteBlocks().waterSurfaceA[0], w);
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    EXPECT_TRUE(AcquireRenderFrame(3));
    KW::CRenderModelManager::Get()->SetDrawnFrame(rs.GetDrawnSceneRecord().frameNumber);
    ID3D11DeviceContext* ctx = GfxGetDevice()->GetImmediateContext();
    platform::d3d11::ClearDraws(ctx);
    reflection_test::SkyViews().clear();
    rs.RenderShadowsAndReflections();
    size_t filters = 0;
    for (const platform::d3d11::DrawRecord& d : platform::d3d11::Draws(ctx)) filters += d.tag[0] == 57000u;
    return filters;
  }
};

TEST_F(DrawEnvironmentOnTheDevice, WithoutWaterDataTheViewsRunWithoutFilterOrSky) {
  // No map: neither view filters its picture or draws the sky.
  EXPECT_EQ(FilterDraws(), 0u);
  EXPECT_TRUE(reflection_test::SkyViews().empty());
  // During a movie the record keeps the values set before: a filter pass
  // after each view, and the sky in both (twice in the mirrored view).
  SetSystemFlag(kFlagMovie, true);
  EXPECT_EQ(FilterDraws(), 2u);
  EXPECT_EQ(reflection_test::SkyViews().size(), 3u);
}

}  // namespace

// Each fog upload feeds its own block: F the colour fog, E the two HSV
// fogs, D the soft fog and C the alpha fog; a null record switches only
// that fog off.
TEST_F(SystemTasks, EachFogUploadSwitchesOnlyItsOwnFog) {
  namespace frame = gfx::render::frame;
  RenderSystem& rs = RenderSystem::Get();
  FeatureBlocks* b = &rs.GetSceneRecord().featureBlocks;
  SetPostFogParams(b, 0.5f, 0.5f, 0.5f, 20, 210, 2, 1, true);
  SetSoftFogParams(b, true, 2.0f, true, 1.0f, 30, 310, 1, 1, false);
  EXPECT_EQ(ReadFeatureRecord<PostFogParams>(rs.GetFogEntryF()).farDistance, 210.0f);
  EXPECT_EQ(ReadFeatureRecord<SoftFogParams>(rs.GetFogEntryD()).farDistance, 310.0f);
  const struct {
    void (*upload)(const void*);
    const char* name;
    int colour, hsvA, hsvB, soft, alpha;  // enabled after the upload
  } kCases[] = {{UploadFogEntryF, "F", 0, 1, 1, 1, 1},
                {UploadFogEntryE, "E", 1, 0, 0, 1, 1},
                {UploadFogEntryD, "D", 1, 1, 1, 0, 1},
                {UploadFogEntryC, "C", 1, 1, 1, 1, 0}};
  for (const auto& c : kCases) {
    frame::SetPostFogEnabled(b, true);
    frame::SetHsvFogEnabledA(b, true);
    frame::SetHsvFogEnabledB(b, true);
    frame::SetSoftFogEnabled(b, true);
    frame::SetAlphaFogEnabled(b, true);
    c.upload(nullptr);
    EXPECT_EQ(frame::GetPostFog(*b).enabled, c.colour) << c.name;
    EXPECT_EQ(frame::GetHsvFogA(*b).enabled, c.hsvA) << c.name;
    EXPECT_EQ(frame::GetHsvFogB(*b).enabled, c.hsvB) << c.name;
    EXPECT_EQ(frame::GetSoftFog(*b).enabled, c.soft) << c.name;
    EXPECT_EQ(frame::GetAlphaFog(*b).enabled, c.alpha) << c.name;
  }
}

namespace {

// A map's light blocks as the light data file holds them (little-endian):
// the ambient block, the direction block and the current block.
struct LightBlocks {
  float ambient[4];
  uint8_t direction[128] = {};
  uint8_t current[100] = {};
  LightBlocks(const float (&scales)[4], float intensity0, const float (&d0)[3], float intensity1, const float (&d1)[3],
              bool cameraRelative, float shadowSize) {
    std::memcpy(ambient, scales, sizeof ambient);
    const float words[8] = {intensity0, intensity1, d0[0], d0[1], d0[2], d1[0], d1[1], d1[2]};
    std::memcpy(direction, words, sizeof words);
    direction[32] = cameraRelative ? 1 : 0;
    for (int i = 0; i < 25; ++i) {
      const float v = i == 5 ? shadowSize : 100.0f + float(i);
      std::memcpy(current + 4 * i, &v, 4);
    }
  }
};

// The drawn frame's lights after one work step with `env` as the map's
// records (null: no map).
struct DrawnLights {
  SceneLights::Scales scales;
  SceneLight lights[2];
  ShadowParams shadow;
};
DrawnLights StepWithLights(const MapEnvironment* env) {
  RenderSystem& rs = RenderSystem::Get();
  SetMapEnvironmentRecords(env);
  rs.BeginUpdateFrame(1.0f / 60.0f);
  UpdateDrawEnvironment();
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  EXPECT_TRUE(AcquireRenderFrame(3));
  SetMapEnvironmentRecords(nullptr);
  DrawnLights d;
  d.scales = SceneLights::Get().DrawnScales();
  std::memcpy(d.lights, SceneLights::Get().DrawnLights(), sizeof d.lights);
  d.shadow = GetDrawnShadowParams();
  return d;
}

void ExpectDirection(const SceneLight& l, float x, float y, float z, float shadow, float shade, const char* what) {
  const float n = std::sqrt(x * x + y * y + z * z);
  EXPECT_EQ(l.kind, 1u) << what;
  EXPECT_NEAR(l.position[0], x / n, 1e-5f) << what;
  EXPECT_NEAR(l.position[1], y / n, 1e-5f) << what;
  EXPECT_NEAR(l.position[2], z / n, 1e-5f) << what;
  EXPECT_FLOAT_EQ(l.shadowWeight, shadow) << what;
  EXPECT_FLOAT_EQ(l.shadeWeight, shade) << what;
  EXPECT_EQ(l.flags, 3u) << what;
}

}  // namespace

// The light uploads reach the frame the draw side takes: the map's blocks
// when it has light data, the renderer's defaults without.
TEST_F(DrawEnvironmentOnTheDevice, TheMapsLightBlocksReachTheDrawnFrameAndTheDefaultsWithout) {
  SceneLights& lights = SceneLights::Get();
  lights.Term();
  ASSERT_TRUE(lights.Init(&RenderSystem::Get(), 0));
  RenderSystem& rs = RenderSystem::Get();
  Matrix4 identity;
  MtxIdentity(&identity);
  rs.SetViewMatrix(identity);

  // No map (and a map without light data): the defaults.
  const MapEnvironment noLight{};
  const MapEnvironment* const noLightData[] = {nullptr, &noLight};
  for (const MapEnvironment* env : noLightData) {
    const DrawnLights d = StepWithLights(env);
    const float want[4] = {3.0f, 2.0f, 1.0f, 6.0f};
    const float got[4] = {d.scales.shadeRadiusScale, d.scales.vertexRadiusScale, d.scales.weight, d.scales.colorScale};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[k], want[k]) << k;
    ExpectDirection(d.lights[0], 0.0f, -0.8f, 0.0f, 0.7f, 0.0f, "default light 0");
    ExpectDirection(d.lights[1], 0.6f, -1.0f, 0.6f, 0.0f, 0.7f, "default light 1");
    EXPECT_FLOAT_EQ(d.shadow.shadowSize, 3.0f);
    EXPECT_EQ(d.shadow.pointLightShadows, 1);
    EXPECT_FLOAT_EQ(d.shadow.lightTilt, 1.0f);
    EXPECT_EQ(d.shadow.stretch, 1);
  }

  // A map's blocks: the ambient block's four values, light 0 with the first
  // intensity as its shadow weight, light 1 with the second as its shade
  // weight, and the current block's sixth value as the shadow size.
  const LightBlocks world({4.0f, 1.5f, 0.25f, 2.0f}, 0.9f, {1.0f, -1.0f, 0.0f}, 0.4f, {0.0f, -1.0f, 1.0f}, false, 5.5f);
  MapEnvironment map;
  map.lightAmbient = world.ambient;
  map.lightDirection = world.direction;
  map.lightCurrent = world.current;
  DrawnLights d = StepWithLights(&map);
  EXPECT_FLOAT_EQ(d.scales.shadeRadiusScale, 4.0f);
  EXPECT_FLOAT_EQ(d.scales.vertexRadiusScale, 1.5f);
  EXPECT_FLOAT_EQ(d.scales.weight, 0.25f);
  EXPECT_FLOAT_EQ(d.scales.colorScale, 2.0f);
  ExpectDirection(d.lights[0], 1.0f, -1.0f, 0.0f, 0.9f, 0.0f, "map light 0");
  ExpectDirection(d.lights[1], 0.0f, -1.0f, 1.0f, 0.0f, 0.4f, "map light 1");
  EXPECT_FLOAT_EQ(d.shadow.shadowSize, 5.5f);

  // Light 1 given in the camera's frame turns with the camera: a view
  // turned a quarter about y takes the camera's forward (0, 0, 1) to the
  // world's x axis; light 0 stays as given.
  const LightBlocks camera({4.0f, 1.5f, 0.25f, 2.0f}, 0.9f, {1.0f, -1.0f, 0.0f}, 0.4f, {0.0f, 0.0f, 1.0f}, true, 5.5f);
  map.lightDirection = camera.direction;
  Matrix4 turned, view;
  MtxRotationY(&turned, 3.14159265f / 2.0f);
  MtxTranspose(&view, &turned);  // a view matrix is the camera's inverse
  view.m[3][0] = 7.0f;           // its translation plays no part
  rs.SetViewMatrix(view);
  d = StepWithLights(&map);
  ExpectDirection(d.lights[0], 1.0f, -1.0f, 0.0f, 0.9f, 0.0f, "light 0 with a turned camera");
  const float forward[3] = {turned.m[2][0], turned.m[2][1], turned.m[2][2]};
  ExpectDirection(d.lights[1], forward[0], forward[1], forward[2], 0.0f, 0.4f, "light 1 in the camera's frame");
  EXPECT_NEAR(std::fabs(forward[0]), 1.0f, 1e-5f) << "the quarter turn puts the camera's forward on the x axis";
  const Vec3 point = GetLightDirectionPoint();
  EXPECT_NEAR(point.x, forward[0], 1e-5f);
  EXPECT_NEAR(point.z, forward[2], 1e-5f);
  rs.SetViewMatrix(identity);
}
