// The environment slots: what each apply step takes from the environment
// map's views, the fog records chosen by the field camera (its own, the
// unnamed fallback, the mix with the camera a transition comes from), the
// reset that leaves overridden kinds to their event, the water patch, and
// the fades of the water and post-effect views with a weather change.
#include "field/map/environment_slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/fog_data.h"
#include "field/map/game_main.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "field/map/water_data.h"
#include "field/map/weather.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/render_system.h"
#include "tools/env_data_writer.h"
#include "tools/field_view_writer.h"
#include "tools/map_pack_writer.h"

namespace {

float F32(const void* p, size_t at) { return base::LoadF32LE(static_cast<const uint8_t*>(p) + at); }

tools::Bytes Fog(float unnamed, float camA, float camB) {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.value1 = unnamed;  // the unnamed record
  d.a.push_back(a);
  a.name = "CAM_A";
  a.value1 = camA;
  d.a.push_back(a);
  a.name = "CAM_B";
  a.value1 = camB;
  d.a.push_back(a);
  tools::FogDDesc dd;
  dd.value1 = 7;  // unnamed only
  d.d = {dd};
  tools::FogEDesc e;
  e.index = 3;
  e.enabled = 1;
  e.values[0] = 9;
  d.e = {e};
  return tools::WriteFogData(d, base::Endian::Big);
}

tools::Bytes Light(float red) {
  tools::LightDataDesc d;
  d.color[0] = red;
  d.color[3] = 255;
  d.ambient[0] = 4;
  d.intensity[0] = 0.5f;
  d.current[5] = 6;
  return tools::WriteLightData(d);
}

tools::Bytes Post(float filter) {
  tools::PostEffectDataDesc d;
  tools::PostADesc a;
  a.id = 2;
  a.value3 = filter;
  d.a = {a};
  tools::PostBDesc b;
  b.key = 0;
  b.value2 = 11;
  d.b = {b};
  tools::PostDDesc s;
  s.values[0] = 12;
  d.d = {s};
  tools::PostFDesc f;
  f.mode = 1;
  d.f = {f};
  return tools::WritePostEffectData(d);
}

tools::Bytes Water(float height, float surfaceValue) {
  tools::WaterDataDesc d;
  d.fog.height = height;
  tools::WaterSurfaceDesc s;
  s.key = 1;
  s.switches[4] = s.switches[5] = s.switches[6] = 1;  // bytes 8, 9 and 10
  s.fields.F(132, surfaceValue);
  d.surfaces = {s};
  return tools::WriteWaterData(d);
}

tools::Bytes Sky() {
  tools::SkyDataDesc d;
  d.keys = {{0.0f, {1, 2, 3}}, {1.0f, {4, 5, 6}}};
  d.extra[0].on = 1;
  tools::SkyPartDesc part;
  part.key = 6;
  d.parts[2] = {part};
  return tools::WriteSkyData(d);
}

tools::Bytes Sky2D() {
  tools::Sky2DDataDesc d;
  tools::Sky2DLayerDesc l;
  l.key = 5;
  d.b = {l};
  return tools::WriteSky2DData(d, base::Endian::Big);
}

tools::Bytes Etr() {
  tools::EtrDataDesc d;
  d.entries.resize(2);
  d.entries[1].kind = 3;
  return tools::WriteEtrData(d);
}

uint64_t gStage = 0;
bool gOverride[4] = {};
bool gRetain = false;

struct SlotsFixture : ::testing::Test {
  std::map<uint32_t, tools::MapPackEntry> entries;
  tools::Bytes pack;
  uint64_t map = 0;
  void SetUp() override {
    TaskSystemInit();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    RenderSystem::Get().ResetForTest();
    ResetWeather();
    for (int f : {int(kFlagBattle), int(kFlagNoAutoResume), int(kFlagPaused), int(kFlagWorldMap), 17, 20})
      SetSystemFlag(f, 0);
    // The environment map: the battle stage's.
    SetSystemFlag(kFlagBattle, 1);
    GameMainHooks h;
    h.battleStageMap = [] { return gStage; };
    h.hasMapEnvOverride = [](int32_t k) { return gOverride[k]; };
    h.retainSecondLight = [] { return gRetain; };
    SetGameMainHooks(h);
    for (bool& o : gOverride) o = false;
    gRetain = false;
    entries[11] = {"ETR.DAT", "", Etr()};
    entries[20] = {"FOG.DAT", "fog weather=default", Fog(100, 200, 300)};
    entries[21] = {"LIT.DAT", "light weather=default", Light(51)};
    entries[22] = {"PST.DAT", "posteffect weather=default", Post(1)};
    entries[23] = {"WTR.DAT", "water weather=default", Water(30, 1)};
    entries[24] = {"SKY.DAT", "sky weather=default", Sky()};
    entries[25] = {"SK2.DAT", "sk2 weather=default", Sky2D()};
    entries[26] = {"PSTR.DAT", "posteffect weather=rain", Post(3)};
    entries[27] = {"WTRR.DAT", "water weather=rain", Water(90, 3)};
  }
  void Make() {
    pack = tools::WriteMapPack("", entries);
    ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), true));
    gStage = map;
  }
  void TearDown() override {
    gCurrentFieldCamera = 0;
    ResetWeather();
    MapPoolReset();
    ResetEnvironmentSlots();
    SetGameMainHooks(GameMainHooks{});
    for (int f : {int(kFlagBattle), 17, 20}) SetSystemFlag(f, 0);
  }
};

TEST_F(SlotsFixture, StepsTakeTheEnvironmentMapsRecords) {
  Make();
  EXPECT_EQ(GetEnvironmentMap(), map);
  ApplyMapEnvironmentSteps(true, true, true, true);
  const EnvironmentSlots& s = GetEnvironmentSlots();
  EXPECT_EQ(&MapEnvironmentRecords(), &s);
  // Fog: without a field camera only the header.
  EXPECT_NE(s.fogHeader, nullptr);
  for (const void* e : s.fogEntries) EXPECT_EQ(e, nullptr);
  // Light: the colour / 255, the ambient, direction and current blocks.
  EXPECT_FLOAT_EQ(s.lightColor[0], 0.2f);
  EXPECT_FLOAT_EQ(s.lightColor[3], 1.0f);
  ASSERT_NE(s.lightAmbient, nullptr);
  EXPECT_EQ(F32(s.lightAmbient, 0), 4.0f);
  EXPECT_EQ(F32(s.lightDirection, 0), 0.5f);
  EXPECT_EQ(F32(s.lightCurrent, 20), 6.0f);
  // Post effect: filter id 2 only, the key-0 colour entry, D and F entry 0.
  for (int id = 0; id < 5; ++id) EXPECT_EQ(s.postFilters[id] != nullptr, id == 2) << id;
  ASSERT_NE(s.postColor, nullptr);
  ASSERT_NE(s.postScreen, nullptr);
  ASSERT_NE(s.postShaft, nullptr);
  // Water: the fog record's height; the surface of key 1 among three.
  ASSERT_NE(s.waterFog, nullptr);
  EXPECT_EQ(s.waterHeight, 30.0f);
  ASSERT_EQ(s.waterSurfaceCount, 3);
  EXPECT_EQ(s.waterSurfaces[0], nullptr);
  ASSERT_NE(s.waterSurfaces[1], nullptr);
  EXPECT_EQ(s.waterSurfaces[2], nullptr);
  // Sky: header, two keys of sixteen, the sun, part C of key 6 of seven.
  ASSERT_NE(s.sky, nullptr);
  const auto* keys = static_cast<const void* const*>(s.skyColors);
  EXPECT_NE(keys[1], nullptr);
  EXPECT_EQ(keys[2], nullptr);
  EXPECT_NE(s.skyExtra[0], nullptr);
  EXPECT_EQ(s.skyPartCount[2], 7);
  EXPECT_NE(s.skyParts[2][6], nullptr);
  EXPECT_EQ(s.skyParts[2][0], nullptr);
  // 2D sky: the second set's layer of key 5.
  EXPECT_NE(s.sky2D, nullptr);
  EXPECT_NE(s.sky2DLayers[1][5], nullptr);
  EXPECT_EQ(s.sky2DLayers[0][5], nullptr);
  // Ground effects: the header and the two entries of twenty.
  EXPECT_NE(s.groundEffectHeader, nullptr);
  EXPECT_NE(s.groundEffects[1], nullptr);
  EXPECT_EQ(s.groundEffects[2], nullptr);

  // Releasing the map clears the slots that point into its data.
  uint64_t released = map;
  ReleaseMap(&released, true);
  EXPECT_EQ(s.fogHeader, nullptr);
  EXPECT_EQ(s.lightAmbient, nullptr);
  EXPECT_EQ(s.postFilters[2], nullptr);
  EXPECT_EQ(s.waterFog, nullptr);
  EXPECT_EQ(s.sky, nullptr);
  EXPECT_EQ(s.groundEffectHeader, nullptr);
  Make();

  // A hidden map supplies nothing: each step clears its slots.
  MapSetShown(map, false);
  ApplyMapEnvironmentSteps(true, true, true, true);
  EXPECT_EQ(s.fogHeader, nullptr);
  EXPECT_EQ(s.lightAmbient, nullptr);
  EXPECT_EQ(s.lightColor[3], 1.0f);
  EXPECT_EQ(s.postShaft, nullptr);
  EXPECT_EQ(s.waterFog, nullptr);
  EXPECT_EQ(s.sky, nullptr);
  EXPECT_EQ(s.sky2D, nullptr);
  EXPECT_EQ(s.groundEffectHeader, nullptr);
}

TEST_F(SlotsFixture, FogFollowsTheFieldCamera) {
  Make();
  uint64_t a = 0, b = 0;
  ASSERT_TRUE(AcquireCamera(&a, "CAM_A"));
  ASSERT_TRUE(AcquireCamera(&b, "CAM_B"));
  uint64_t other = 0;
  ASSERT_TRUE(AcquireCamera(&other, "CAM_C"));
  const EnvironmentSlots& s = GetEnvironmentSlots();
  auto sectionA = [&] { return s.fogEntries[0] ? F32(s.fogEntries[0], 8) : -1.0f; };
  struct Case {
    uint64_t camera;
    float want;
  } cases[] = {{a, 200}, {b, 300}, {other, 100}};  // a camera without records takes the unnamed one
  for (const Case& c : cases) {
    gCurrentFieldCamera = c.camera;
    ApplyMapFog();
    EXPECT_EQ(sectionA(), c.want) << CameraGetName(c.camera);
    // Section D has only the unnamed record; E index 3 only.
    ASSERT_NE(s.fogEntries[3], nullptr);
    EXPECT_EQ(F32(s.fogEntries[3], 8), 7.0f);
    ASSERT_EQ(s.fogListCount[0], 5);
    EXPECT_EQ(s.fogLists[0][2], nullptr);
    ASSERT_NE(s.fogLists[0][3], nullptr);
  }
  // A transition from CAM_B to CAM_A starts at CAM_B's records.
  gCurrentFieldCamera = a;
  CameraStartBlend(&gCurrentFieldCamera, b, 1.0f);
  ASSERT_STREQ(CameraGetBlendSourceName(a), "CAM_B");
  ApplyMapFog();
  EXPECT_EQ(sectionA(), 300.0f);
}

TEST_F(SlotsFixture, ResetLeavesOverriddenKindsToTheirEvent) {
  Make();
  uint64_t cam = 0;
  ASSERT_TRUE(AcquireCamera(&cam, "CAM_A"));
  struct Case {
    int overridden;  // -1 none
    bool retain;
    bool fog, light, direction, post, water;
  } cases[] = {
      {-1, false, false, false, false, false, false},
      {0, false, true, false, false, false, false},  // fog keeps its records and the post filters
      {1, false, false, true, true, false, false},
      {-1, true, false, false, true, false, false},  // the second light block is kept
      {2, false, false, false, false, true, false},
      {3, false, false, false, false, false, true},
  };
  const EnvironmentSlots& s = GetEnvironmentSlots();
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) gOverride[k] = k == c.overridden;
    gRetain = c.retain;
    gCurrentFieldCamera = cam;
    ApplyMapEnvironmentSteps(true, true, true, true);
    ResetEnvironmentSlots();
    EXPECT_EQ(s.fogEntries[0] != nullptr, c.fog) << c.overridden;
    EXPECT_EQ(s.postFilters[2] != nullptr, c.fog) << c.overridden;
    EXPECT_EQ(s.lightAmbient != nullptr, c.light) << c.overridden;
    EXPECT_EQ(s.lightDirection != nullptr, c.direction) << c.overridden;
    EXPECT_EQ(s.postShaft != nullptr, c.post) << c.overridden;
    EXPECT_EQ(s.waterFog != nullptr, c.water) << c.overridden;
    EXPECT_EQ(s.sky, nullptr);
    EXPECT_EQ(s.groundEffectHeader, nullptr);
    // The field camera is forgotten off the world map.
    EXPECT_EQ(gCurrentFieldCamera, 0u);
  }
  SetSystemFlag(kFlagWorldMap, 1);
  gCurrentFieldCamera = cam;
  ResetEnvironmentSlots();
  EXPECT_EQ(gCurrentFieldCamera, cam);
  SetSystemFlag(kFlagWorldMap, 0);
}

TEST_F(SlotsFixture, WaterStepPatchesASurfaceWithLayersOneToThree) {
  Make();
  ApplyMapWater();
  const auto* e = static_cast<const uint8_t*>(GetEnvironmentSlots().waterSurfaces[1]);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[7], 1);
  EXPECT_FLOAT_EQ(F32(e, 640), 0.2f);
  EXPECT_FLOAT_EQ(F32(e, 656), 50.0f);
}

TEST_F(SlotsFixture, AWeatherChangeFadesWaterAndPostEffect) {
  Make();
  const EnvironmentSlots& s = GetEnvironmentSlots();
  auto values = [&] {
    ApplyMapPostEffect();
    ApplyMapWater();
    return std::make_pair(F32(s.postFilters[2], 8), F32(s.waterSurfaces[1], 132));
  };
  EXPECT_EQ(values(), std::make_pair(1.0f, 1.0f));
  ASSERT_TRUE(CrossFadeWeather("rain", 0.5f));
  EXPECT_EQ(values(), std::make_pair(1.0f, 1.0f));
  for (int i = 0; i < 15; ++i) TaskRunQueue(1);
  EXPECT_EQ(values(), std::make_pair(2.0f, 2.0f));
  for (int i = 0; i < 15; ++i) TaskRunQueue(1);
  EXPECT_EQ(values(), std::make_pair(3.0f, 3.0f));
}

// A map pack holding only camera data: one following camera per area
// (x from x0 to x1, z from -1000 to 1000, on the ground at height 0).
tools::Bytes CameraMap(std::vector<std::tuple<std::string, float, float>> cameras) {
  tools::CameraDataDesc d;
  for (const auto& [name, x0, x1] : cameras) {
    tools::CameraRecordDesc r;
    r.name = name;
    r.defaultBlend = 0.5f;
    tools::CameraAreaDesc a;
    a.record = uint32_t(d.records.size());
    a.centre[0] = (x0 + x1) / 2;
    a.radius = 3000;
    a.points = {{x0, 0, -1000}, {x1, 0, -1000}, {x1, 0, 1000}, {x0, 0, 1000}};
    d.records.push_back(r);
    d.areas.push_back(a);
  }
  return tools::WriteMapPack("", {{0, {"CAM.KZ5CAMD", "", tools::WriteCameraData(d)}}});
}

struct FieldCameraChoice : ::testing::Test {
  tools::Bytes packA = CameraMap({{"CAM_MID", -1000, 1000}, {"CAM_EAST", 1000, 2000}});
  tools::Bytes packB = CameraMap({{"CAM_FAR", 5000, 6000}, {"CAM_OVER", -1000, 1000}});
  uint64_t mapA = 0, mapB = 0;
  CharaHandle player = 0;
  void SetUp() override {
    TaskSystemInit();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    InitCharaPool();
    for (int f : {int(kFlagBattle), int(kFlagNoAutoResume), int(kFlagWorldMap), 1}) SetSystemFlag(f, 0);
    gCurrentFieldCamera = 0;
    // B first: the walk over the other maps meets A (the newer) first.
    ASSERT_TRUE(CreateMap(&mapB, packB.data(), packB.size(), true));
    ASSERT_TRUE(CreateMap(&mapA, packA.data(), packA.size(), true));
    ASSERT_TRUE(CreateChara(&player, 1));
    GetCharaObject(&player)->map = mapA;  // the environment map
    SetPlayerCharaHandle(player);
  }
  void TearDown() override {
    SetPlayerCharaHandle(0);
    gCurrentFieldCamera = 0;
    for (int f : {int(kFlagBattle), int(kFlagWorldMap)}) SetSystemFlag(f, 0);
    MapPoolReset();
    InitCharaPool();
  }
  void StandAt(float x) { GetCharaObject(&player)->position = Vec3{x, 0, 0}; }
  const char* Active() { return CameraIsValid(gCurrentFieldCamera) ? CameraGetName(gCurrentFieldCamera) : ""; }
  const char* BlendSource() {
    return IsCameraBlending(gCurrentFieldCamera) ? CameraGetBlendSourceName(gCurrentFieldCamera) : "";
  }
};

TEST_F(FieldCameraChoice, TheAreaUnderThePlayerChoosesAndBlendsFromTheActiveCamera) {
  struct Step {
    float x;
    bool chosen;
    const char* active;
    const char* blendFrom;  // "": no transition runs
  } steps[] = {
      {0, true, "CAM_MID", ""},               // nothing active: no transition
      {500, true, "CAM_MID", ""},             // the active camera again
      {1500, true, "CAM_EAST", "CAM_MID"},    // blends from the active camera
      {5500, true, "CAM_FAR", "CAM_EAST"},    // another shown map's area
      {-5000, false, "CAM_FAR", "CAM_EAST"},  // no area: the active camera stays
  };
  for (const Step& s : steps) {
    StandAt(s.x);
    EXPECT_EQ(SelectFieldCamera(), s.chosen) << s.x;
    EXPECT_STREQ(Active(), s.active) << s.x;
    EXPECT_STREQ(BlendSource(), s.blendFrom) << s.x;
  }
  // The environment map is asked before the others: both maps have an area
  // at the middle, and B's wins once B is the player's map.
  StandAt(0);
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_MID");
  GetCharaObject(&player)->map = mapB;
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_OVER");
  // A hidden map's areas choose nothing; without a player nothing is chosen.
  MapSetShown(mapA, false);
  StandAt(1500);
  EXPECT_FALSE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_OVER");
  SetPlayerCharaHandle(0);
  StandAt(5500);
  EXPECT_FALSE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_OVER");
}

TEST_F(FieldCameraChoice, AfterAMapChangeTheFirstCameraOfTheMapsStandsIn) {
  // No player character: nothing is chosen, and the map change's settling
  // makes the first camera of the newest map the field camera.
  SetPlayerCharaHandle(0);
  EXPECT_FALSE(SelectFieldCamera());
  SettleMapCameras();
  EXPECT_STREQ(Active(), "CAM_MID");
  // A valid field camera stays.
  const uint64_t far = FindCamera(nullptr, "CAM_FAR");
  ASSERT_NE(far, 0u);
  gCurrentFieldCamera = far;
  SettleMapCameras();
  EXPECT_STREQ(Active(), "CAM_FAR");
  // Hidden maps have no cameras: nothing stands in.
  gCurrentFieldCamera = 0;
  MapSetShown(mapA, false);
  MapSetShown(mapB, false);
  SettleMapCameras();
  EXPECT_STREQ(Active(), "");
}

TEST_F(FieldCameraChoice, OnTheWorldMapTheActiveCamerasEyeIsTheProbe) {
  SetSystemFlag(kFlagWorldMap, 1);
  StandAt(-5000);  // no area under the player
  // No camera active and no area: "FieldCamera", once it lives.
  EXPECT_FALSE(SelectFieldCamera());
  uint64_t field = 0;
  ASSERT_TRUE(AcquireCamera(&field, "FieldCamera"));
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_EQ(gCurrentFieldCamera, field);
  // Its eye over the east area chooses the east camera; the player's
  // position does not count.
  CameraSetView(field, Vec3{1500, 300, 0}, Vec3{1500, 0, 100}, 0.8f, 10, 10000);
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_EAST");
  EXPECT_STREQ(BlendSource(), "FieldCamera");
  // While its transition runs the active camera is kept, though its own eye
  // stands over the middle area.
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(gCurrentFieldCamera, &v));
  ASSERT_LT(std::fabs(v.eye[0]), 1000.0f);
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_EAST");
  CameraStopBlend(gCurrentFieldCamera);
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_MID");
  // In battle the world-map rules are off: the player's position probes.
  SetSystemFlag(kFlagBattle, 1);
  StandAt(1500);
  EXPECT_TRUE(SelectFieldCamera());
  EXPECT_STREQ(Active(), "CAM_EAST");
}

}  // namespace
