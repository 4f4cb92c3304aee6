// The post-effect, water and sky uploads: each entry of a bound view
// reaches its renderer record with the values in the renderer's order and
// scaling, parts an entry does not address are left alone, and the water
// height includes the script's reflection reference.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "gfx/model/chara_object.h"
#include "field/map/post_effect_data.h"
#include "field/map/sky_data.h"
#include "field/map/water_data.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/render_system.h"
#include "script/game_commands/game_commands.h"
#include "tools/env_data_writer.h"

namespace {

// Writes small data images with the tools writers, binds them to views, uploads single entries and
// reads the renderer's records back. The render system, the script's environment values and the
// water reference are global, so the fixture resets them around each test. Many tests first switch
// parts off, or force them on, so that the state they read can only come from the upload under
// test. Sky tests upload the header first, because the sky's parts stay off without it.
struct Uploads : ::testing::Test {
  void SetUp() override {
    RenderSystem::Get().ResetForTest();
    script::game_commands::ResetGameCommands();
    ClearWaterReference();
    blocks = &RenderSystem::Get().GetSceneRecord().featureBlocks;
  }
  void TearDown() override {
    script::game_commands::ResetGameCommands();
    ClearWaterReference();
    UploadSky(nullptr);
  }
  SkyState& Sky() { return RenderSystem::Get().GetSkyParams()->current; }
  FeatureBlocks* blocks = nullptr;
};

TEST_F(Uploads, FilterEntriesFillThePartOfTheirIdWithScaledColours) {
  // Scales the second colour component: 102 / 255 is 0.4, and times 0.5 it gives the 0.2 expected
  // below. The fourth component reaches 0.2 from 51 / 255 alone.
  script::game_commands::Environment().environmentColor[1] = 0.5f;
  tools::PostEffectDataDesc d;
  // Ids 0 to 4 are read back below; id 5 goes one past them and must not disturb their values.
  for (int32_t id = 0; id <= 5; ++id) {
    tools::PostADesc a;
    a.id = id;
    a.value1 = uint8_t(id + 1);
    a.value2 = 2;
    a.value3 = 1.5f;
    a.switch1 = 1;
    a.color[0] = 255;
    a.color[1] = 102;
    a.color[3] = 51;
    a.switch2 = 1;
    d.a.push_back(a);
  }
  // Entry 3 is present but switched off.
  d.a[3].on = 0;
  const tools::Bytes image = tools::WritePostEffectData(d);
  PostEffectDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  PostEffectPartsOff();
  // Part 3 is forced on after the general switch-off, so its 0 below can only come from uploading
  // the entry that is off.
  UpdateFeatureRecord<PostFilterEntry>(blocks->postEffectA[3], [](PostFilterEntry& f) { f.enabled = 1; });
  for (int32_t id = 0; id <= 5; ++id) UploadPostEffectA(v.GetSectionA(id));
  // A null entry must leave the parts just filled as they are.
  UploadPostEffectA(nullptr);
  for (int id = 0; id < 5; ++id) {
    SCOPED_TRACE(id);
    const auto f = ReadFeatureRecord<PostFilterEntry>(blocks->postEffectA[id]);
    EXPECT_EQ(f.enabled, id == 3 ? 0 : 1);
    if (id == 3) continue;
    EXPECT_EQ(f.alternateCopy, 1);
    EXPECT_EQ(f.filterType, id + 1);
    EXPECT_EQ(f.filterStrength, 1.5f);
    EXPECT_EQ(f.blendMode, 2);
    EXPECT_EQ(f.color[0], 1.0f);
    EXPECT_EQ(f.color[1], 0.2f);
    EXPECT_EQ(f.color[3], 0.2f);
    EXPECT_EQ(f.quarterSize, 1);
  }
}

TEST_F(Uploads, ColourEntryFillsTheGlowPartOfItsKey) {
  tools::PostEffectDataDesc d;
  tools::PostBDesc b;
  b.key = 2;
  b.value1 = 3;
  b.value2 = 4;
  b.switch1 = 1;
  b.switch3 = 1;
  b.color1[2] = 255;
  b.color2[0] = 51;
  b.alpha = 102;
  d.b = {b};
  const tools::Bytes image = tools::WritePostEffectData(d);
  PostEffectDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  PostEffectPartsOff();
  UploadPostEffectB(v.FindByKey(2));
  const auto g = ReadFeatureRecord<GlowEntry>(blocks->postEffectB[2]);
  EXPECT_EQ(g.enabled, 1);
  EXPECT_EQ(g.filterType, 3);
  EXPECT_EQ(g.filterStrength, 4.0f);
  EXPECT_EQ(g.color[2], 1.0f);
  // Only switch1 and switch3 were set, and two of these three flags come back as 1; brightPass
  // stays 0.
  EXPECT_EQ(g.modelPass, 1);
  EXPECT_EQ(g.brightPass, 0);
  EXPECT_EQ(g.brightAdditive, 1);
  // The entry's alpha byte becomes the threshold: 102 / 255 = 0.4.
  EXPECT_EQ(g.brightThreshold, 0.4f);
  EXPECT_EQ(g.brightColor[0], 0.2f);
  EXPECT_EQ(g.filterWeights[1], 1.0f);
  // Key 2 addresses part 2 alone, so part 0 keeps the state that PostEffectPartsOff gave it.
  EXPECT_EQ(ReadFeatureRecord<GlowEntry>(blocks->postEffectB[0]).enabled, 0);
}

// Builds a light shaft whose values can be told apart after the upload. The directions have
// lengths 4 and 3 so that normalising shows, and each point's first coordinate is its own index.
tools::PostFDesc Shaft(uint8_t mode) {
  tools::PostFDesc f;
  f.mode = mode;
  f.value1 = 2;
  f.value2 = 5;
  f.directionA[1] = 4;
  f.directionB[0] = -3;
  f.value3 = 7;
  for (int k = 0; k < 8; ++k) f.points[k][0] = float(k);
  f.color[0] = 255;
  f.color[3] = 255;
  // Offsets are in bytes, written as four times a float index: 10 at index 16 is read back as
  // fadeNear, 20 at index 17 as fadeFar, and 9 at index 25 as pixel[3].
  f.fields.F(4 * 16, 10).F(4 * 17, 20).F(4 * 26, 1).F(4 * 27, 2).F(4 * 28, 3).F(4 * 25, 9);
  return f;
}

TEST_F(Uploads, LightShaftModesFeedTheirProjectionPart) {
  // Modes 0 to 2 each have a part of their own; mode 3 has none, so all three enabled checks
  // expect 0 for it.
  for (uint8_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(mode));
    tools::PostEffectDataDesc d;
    d.f = {Shaft(mode)};
    const tools::Bytes image = tools::WritePostEffectData(d);
    PostEffectDataView v;
    ASSERT_TRUE(v.Bind(image.data(), image.size()));
    // All three parts start switched on, so the upload has to switch off those that its mode does
    // not use. The layers start at -1 because point 0 has the value 0 and would match a zeroed
    // record.
    UpdateFeatureRecord<ProjectionRecord>(blocks->projection, [](ProjectionRecord& p) {
      p.volume.enabled = p.light.enabled = p.animated.enabled = 1;
      for (auto& l : p.animated.layers) l[0] = -1;
    });
    UploadPostEffectD(v.GetSectionFEntry(0));
    const auto p = ReadFeatureRecord<ProjectionRecord>(blocks->projection);
    EXPECT_EQ(p.volume.enabled, mode == 0);
    EXPECT_EQ(p.light.enabled, mode == 1);
    EXPECT_EQ(p.animated.enabled, mode == 2);
    if (mode == 0) {
      EXPECT_EQ(p.volume.color[0], 1.0f);
      EXPECT_EQ(p.volume.blendType, 2);
      EXPECT_EQ(p.volume.stencilBits, 0);
    } else if (mode == 1) {
      EXPECT_EQ(p.light.textureNumber, 5u);
      EXPECT_EQ(p.light.origin[2], 3.0f);
      EXPECT_EQ(p.light.up[1], 1.0f);  // normalised
      // directionB was -3 along the first axis, so the unit vector keeps the sign and gives -1.
      EXPECT_EQ(p.light.depth[0], -1.0f);
      EXPECT_EQ(p.light.size[0], 7.0f);
      EXPECT_EQ(p.light.layers[7][0], 7.0f);
      EXPECT_EQ(p.light.wave[0], 1.2f);
      EXPECT_EQ(p.light.fadeNear, 10.0f);
      EXPECT_EQ(p.light.fadeFar, 20.0f);
      EXPECT_EQ(p.light.pixel[3], 9.0f);
      EXPECT_EQ(p.light.blendType, 2);
      EXPECT_EQ(p.light.axisBoxes, 0);
    } else if (mode == 2) {
      // Six of the eight points.
      for (int k = 0; k < 6; ++k) EXPECT_EQ(p.animated.layers[k][0], float(k));
      EXPECT_EQ(p.animated.wave[3], 0.2f);
      EXPECT_EQ(p.animated.fadeFar, 20.0f);
    }
  }
  // Without an entry none of the three parts may stay on; the sum is 0 only if each is off.
  UploadPostEffectD(nullptr);
  const auto p = ReadFeatureRecord<ProjectionRecord>(blocks->projection);
  EXPECT_EQ(p.volume.enabled + p.light.enabled + p.animated.enabled, 0);
}

TEST_F(Uploads, ExtraPassMarksTheShaftsStencil) {
  tools::PostEffectDataDesc d;
  d.f = {Shaft(0)};
  // The one change from the mode 0 shaft above, which gave 0 stencil bits.
  d.f[0].extraPass = 1;
  const tools::Bytes image = tools::WritePostEffectData(d);
  PostEffectDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  UploadPostEffectD(v.GetSectionFEntry(0));
  EXPECT_EQ(ReadFeatureRecord<ProjectionRecord>(blocks->projection).volume.stencilBits, 16);
}

TEST_F(Uploads, WaterFogWithoutRecordGivesTheNoWaterDefaults) {
  UploadWaterFog(nullptr);
  const auto r = ReadFeatureRecord<ReflectionRecord>(blocks->waterFog);
  EXPECT_EQ(r.a.clipOffset, 1.0f);
  // The default is -1, so a record that was merely zeroed would fail here, as it would on the clip
  // offset of 1.
  EXPECT_EQ(r.a.filterType, -1);
  EXPECT_EQ(r.b.clipOffset, 0.0f);
  EXPECT_EQ(r.a.sky, 0);
  EXPECT_EQ(r.b.planeHeight, 0.0f);
}

TEST_F(Uploads, WaterFogSetsBothHalvesAndTheReflectionOffsetRaisesTheHeight) {
  tools::WaterDataDesc d;
  d.fog.height = 30;
  d.fog.color[0] = 255;
  d.fog.fog1 = 2;
  // fog2 counts only with this flag: its 4 arrives as filterType. The second half has a value but
  // no flag and gets -1.
  d.fog.hasFog2 = 1;
  d.fog.fog2 = 4;
  d.fog.fog3 = 0.5f;
  d.fog.switch1 = 1;
  d.fog.switch2 = 1;
  d.fog.tint2[2] = 51;
  d.fog.color2[1] = 255;
  d.fog.second2 = 3;  // not present: -1
  const tools::Bytes image = tools::WriteWaterData(d);
  WaterDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  UploadWaterFog(v.GetFog());
  auto r = ReadFeatureRecord<ReflectionRecord>(blocks->waterFog);
  EXPECT_EQ(r.a.clearColor[0], 1.0f);
  EXPECT_EQ(r.a.planeHeight, 30.0f);
  EXPECT_EQ(r.a.clipOffset, 2.0f);
  EXPECT_EQ(r.a.filterType, 4);
  EXPECT_EQ(r.a.filterStrength, 0.5f);
  EXPECT_EQ(r.a.sky, 1);
  EXPECT_EQ(r.a.planeFromModel, 1);
  EXPECT_EQ(r.b.clearColor[1], 1.0f);
  EXPECT_EQ(r.b.filterType, -1);
  EXPECT_EQ(r.b.sky, 1);
  // The fog upload also writes to the sky state: tint2 fills the second tint, 51 / 255 = 0.2.
  EXPECT_EQ(Sky().tint[1][2], 0.2f);
  // set_reflection_offset (no character, 5) raises it by 5.
  SetWaterReference(0, 5.0f);
  EXPECT_EQ(WaterHeightWithOffset(30.0f), 35.0f);
  // The same entry is uploaded again after the reference has changed, and both halves must take
  // the raised height.
  UploadWaterFog(v.GetFog());
  r = ReadFeatureRecord<ReflectionRecord>(blocks->waterFog);
  EXPECT_EQ(r.a.planeHeight, 35.0f);
  EXPECT_EQ(r.b.planeHeight, 35.0f);
  ClearWaterReference();
  EXPECT_EQ(WaterHeightWithOffset(30.0f), 30.0f);
}

TEST_F(Uploads, WaterHeightAddsTheLiveReferenceCharactersHeight) {
  TaskSystemInit();
  InitCharaPool();
  CharaHandle chara = 0;
  ASSERT_TRUE(CreateChara(&chara, 7));
  // Only the middle component counts as height: 30 + 5 + 12 = 47. The 1 and the 3 are there to
  // show up if another axis were added.
  GetCharaObject(&chara)->position = Vec3{1.0f, 12.0f, 3.0f};
  SetWaterReference(7, 5.0f);
  EXPECT_EQ(GetWaterReferencePerson(), 7);
  EXPECT_EQ(WaterHeightWithOffset(30.0f), 47.0f);
  MapEnvironment env;
  tools::WaterDataDesc d;
  d.fog.height = 30;
  const tools::Bytes image = tools::WriteWaterData(d);
  // The environment takes a pointer to the fog record inside the image, 24 bytes from its start,
  // and not the image itself.
  env.waterFog = image.data() + 24;
  SetMapEnvironmentRecords(&env);
  EXPECT_EQ(GetWaterSurfaceHeight(), 47.0f);
  SetMapEnvironmentRecords(nullptr);
  // Without records the height is 0 although the reference is still set; its 5 + 12 is not
  // returned alone.
  EXPECT_EQ(GetWaterSurfaceHeight(), 0.0f);
  // A person without a live character adds nothing.
  SetWaterReference(8, 5.0f);
  EXPECT_EQ(WaterHeightWithOffset(30.0f), 35.0f);
  ClearWaterReference();
  EXPECT_EQ(GetWaterReferencePerson(), 0);
  // Empties the pool again, so character 7 does not stay alive for later tests.
  InitCharaPool();
}

TEST_F(Uploads, WaveMasterSwitchGatesBothWaveStrips) {
  tools::WaterDataDesc d;
  tools::WaterSurfaceDesc s;
  s.key = 1;
  s.switches[1] = 1;                     // layer 1
  s.switches[7] = 1;                     // layer 8
  // The two wave layers lie 128 bytes apart, and both are switched on in each surface; only the
  // master switch differs.
  s.fields.B(1152, 1).B(1152 + 128, 1);  // both wave layers on
  // The two fade values are easy to swap: 11 at offset 68 is the fade length, 12 at offset 72 the
  // fade value.
  s.fields.B(1152 + 1, 6).I(1152 + 8, 3).F(1152 + 68, 11).F(1152 + 72, 12);
  s.fields.B(128, 2).I(160, 40).F(256, 0.5f).F(392, 7).F(400, 255);
  s.fields.F(1028, 180).F(1032, 5).F(1036, 100);
  // The list takes a copy, so the changes to s below affect only the second surface: key 1 has the
  // master switch off, key 2 has it on.
  d.surfaces = {s};
  s.switches[6] = 1;  // the wave master switch
  s.key = 2;
  d.surfaces.push_back(s);
  const tools::Bytes image = tools::WriteWaterData(d);
  WaterDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  SetWaterReference(0, 2.0f);
  WaterPartsOff();
  UploadWaterSurface(v.FindSurface(1), 10.0f);
  UploadWaterSurface(v.FindSurface(2), 10.0f);
  for (int key : {1, 2}) {
    SCOPED_TRACE(key);
    const auto w = ReadFeatureRecord<WaterRecord>(blocks->waterSurfaceA[key]);
    EXPECT_EQ(w.enabled, 1);
    EXPECT_EQ(w.surfaceBlock.surfaceTexture, 2u);
    EXPECT_EQ(w.surfaceBlock.valueX, 40u);
    EXPECT_EQ(w.surfaceValue, 0.5f);
    EXPECT_EQ(w.reflectionOn, 1);
    EXPECT_EQ(w.reflectionParams[0], 7.0f);
    // The third parameter is scaled like a colour, 255 to 1, while the first keeps its plain 7.
    EXPECT_EQ(w.reflectionParams[2], 1.0f);
    EXPECT_EQ(w.refractionOn, 0);
    for (int wave : {0, 1}) {
      // Each surface has two strips in a row: key 1 uses records 2 and 3, key 2 uses 4 and 5.
      const auto side = ReadFeatureRecord<WaterSideRecord>(blocks->waterSurfaceB[2 * key + wave]);
      EXPECT_EQ(side.enabled, key == 2);
      if (key == 2 && wave == 0) {
        EXPECT_EQ(side.texture, 6u);
        EXPECT_EQ(side.waveScale, 3u);
        EXPECT_EQ(side.fadeValue, 12.0f);
        EXPECT_EQ(side.fadeLength, 11.0f);
      }
    }
    const auto p = ReadFeatureRecord<WaterParticleRecord>(blocks->waterSurfaceC[key]);
    EXPECT_EQ(p.enabled, 1);
    // The angle is written in degrees and stored in radians, so 180 becomes pi.
    EXPECT_FLOAT_EQ(p.angle, 3.14159265f);
    EXPECT_EQ(p.height, 17.0f);  // 10 + the reference 2 + its own 5
    EXPECT_EQ(p.nearDistance, 100.0f);
  }
  // A surface switched off switches its parts off.
  tools::WaterDataDesc off = d;
  // Index 1 is the surface with key 2, whose parts were all on after the uploads above, so each 0
  // below comes from this switch.
  off.surfaces[1].switches[0] = 0;
  const tools::Bytes offImage = tools::WriteWaterData(off);
  ASSERT_TRUE(v.Bind(offImage.data(), offImage.size()));
  UploadWaterSurface(v.FindSurface(2), 10.0f);
  EXPECT_EQ(ReadFeatureRecord<WaterRecord>(blocks->waterSurfaceA[2]).enabled, 0);
  // Record 5 is the second strip of key 2.
  EXPECT_EQ(ReadFeatureRecord<WaterSideRecord>(blocks->waterSurfaceB[5]).enabled, 0);
  EXPECT_EQ(ReadFeatureRecord<WaterParticleRecord>(blocks->waterSurfaceC[2]).enabled, 0);
}

// The map's sky step hands the sixteen keys and entries as lists of
// pointers.
struct SkyLists {
  const void* keys[16] = {};
  const void* gradients[16] = {};
  explicit SkyLists(const SkyDataView& v) {
    // All sixteen slots are filled from the view, although SkyDesc writes only five keys and three
    // gradients.
    for (int i = 0; i < 16; ++i) {
      keys[i] = v.GetColorKey(i);
      gradients[i] = v.GetGradient(i);
    }
  }
};

// Builds the sky shared by the tests below, with a header, colour keys, flare gradients, sun and
// moon entries, and one part each for layer lists A, C and D.
tools::SkyDataDesc SkyDesc() {
  tools::SkyDataDesc d;
  d.values[0] = 5;
  d.values[1] = 6;
  d.color[0] = 255;
  // The fourth key lies above 1 and ends the list. The fifth, at 0.2, would be valid by itself, so
  // a count of 3 shows that the upload stops there and does not just skip one key.
  d.keys = {{0.0f, {255, 0, 0}}, {0.5f, {0, 255, 0}}, {1.0f, {0, 0, 255}}, {1.2f, {1, 1, 1}}, {0.2f, {}}};
  d.gradientOn = 1;
  d.gradientValues[0] = 1.5f;
  d.gradientValues[3] = 4.5f;
  d.gradientScale[0] = 51;
  // The middle entry is off. value2 takes the list's size before the push, so the three entries
  // carry 0, 1 and 2.
  for (uint8_t on : {1, 0, 1}) {
    tools::SkyGradientDesc g;
    g.on = on;
    g.value1 = 3;
    g.value2 = float(d.gradients.size());
    g.color[0] = 255;
    d.gradients.push_back(g);
  }
  d.extra[0].on = 1;
  d.extra[0].value1 = 2;
  d.extra[0].angles[0] = 90;
  d.extra[0].value3 = 8;
  d.extra[1].on = 1;
  d.extra[1].value1 = 3;
  // These two values belong to the header, not to a part: the object layer takes its height 700
  // and rotation period 12 from them.
  d.partC[0] = 700;
  d.partC[1] = 12;
  tools::SkyPartDesc a;
  a.key = 1;
  a.fields.B(32, 4).F(36, 900).B(33, 2).F(224, 30).F(96, 255).F(164, 51);
  d.parts[0] = {a};
  tools::SkyPartDesc c;
  c.key = 6;
  d.parts[2] = {c};
  tools::SkyPartDesc w;
  w.key = 3;
  w.fields.B(3, 1).F(32, 100).I(40, 8).I(52, 500).F(112, 180).B(5, 1).B(7, 0).F(80, 255);
  d.parts[3] = {w};
  return d;
}

TEST_F(Uploads, SkyKeysAboveOneEndTheListAndTheDomeReachesFortyThousand) {
  tools::Bytes image = tools::WriteSkyData(SkyDesc());
  SkyDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  const SkyLists lists(v);
  UploadSky(v.GetHeader());
  EXPECT_TRUE(IsSkyOn());
  EXPECT_EQ(Sky().baseHeight, 5.0f);
  EXPECT_EQ(Sky().mirrorHeight, 6.0f);
  UploadSkyColors(lists.keys);
  EXPECT_EQ(Sky().domeEnabled, 1);
  ASSERT_EQ(Sky().domeKeyCount, 3u);
  EXPECT_EQ(Sky().domeRadius, 40000.0f);
  EXPECT_EQ(Sky().domeKeys[1].position, 0.5f);
  EXPECT_EQ(Sky().domeKeys[1].color[1], 1.0f);
  EXPECT_EQ(Sky().domeKeys[2].color[2], 1.0f);
  // The header's own colour goes to the first tint, 255 becoming 1.
  EXPECT_EQ(Sky().tint[0][0], 1.0f);
  UploadSkyGradient(lists.gradients);
  EXPECT_EQ(Sky().flareEnabled, 1);
  ASSERT_EQ(Sky().flareElementCount, 2u);  // the entry switched off is skipped
  // Entry 2 moves up into slot 1 but keeps its own position value.
  EXPECT_EQ(Sky().flareElements[1].position, 2.0f);
  EXPECT_EQ(Sky().flareElements[0].texture, 3);
  // The entry's colour is multiplied by the shared scale: 255 / 255 times 51 / 255 gives 0.2.
  EXPECT_EQ(Sky().flareElements[0].color[0], 0.2f);
  EXPECT_EQ(Sky().flareEdgePowerX, 1.5f);
  EXPECT_EQ(Sky().flareFlickerAmount, 4.5f);
  UploadSkyExtra(v.GetExtra1(), v.GetExtra2());
  EXPECT_EQ(Sky().sun.enabled, 1);
  EXPECT_EQ(Sky().sun.texture, 2);
  // 90 degrees become half of pi.
  EXPECT_FLOAT_EQ(Sky().sun.azimuth, 1.5707964f);
  EXPECT_EQ(Sky().sun.distance, 40000.0f);
  EXPECT_EQ(Sky().sun.flickerSpeed, 8.0f);
  EXPECT_EQ(Sky().moon.enabled, 1);
  EXPECT_EQ(Sky().moon.texture, 3);
}

TEST_F(Uploads, GradientSwitchedOffAndSkyOffSwitchTheirPartsOff) {
  tools::SkyDataDesc d = SkyDesc();
  d.gradientOn = 0;
  tools::Bytes image = tools::WriteSkyData(d);
  SkyDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  const SkyLists lists(v);
  UploadSky(v.GetHeader());
  // Forced on, so that the 0 below is the work of the gradient upload.
  Sky().flareEnabled = 1;
  UploadSkyGradient(lists.gradients);
  EXPECT_EQ(Sky().flareEnabled, 0);
  // Without the sky every part stays off.
  UploadSky(nullptr);
  EXPECT_FALSE(IsSkyOn());
  // These lists and entries would switch the dome, the sun and a cloud on under a live header, as
  // the other sky tests show.
  UploadSkyColors(lists.keys);
  UploadSkyExtra(v.GetExtra1(), v.GetExtra2());
  SkyPartsOff();
  UploadSky2DLayerA(v.FindPartA(1));
  EXPECT_EQ(Sky().domeEnabled, 0);
  EXPECT_EQ(Sky().sun.enabled, 0);
  EXPECT_EQ(Sky().cloud[1].enabled, 0);
}

TEST_F(Uploads, SkyPartsFillTheLayerOfTheirKey) {
  tools::Bytes image = tools::WriteSkyData(SkyDesc());
  SkyDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  UploadSky(v.GetHeader());
  SkyPartsOff();
  // Taken before the weather upload, which must leave the serial unchanged.
  const uint32_t serial = Sky().weather[3].serial;
  UploadSky2DLayerA(v.FindPartA(1));
  UploadSky2DLayerC(v.FindPartC(6));
  UploadSky2DLayerD(v.FindPartD(3));
  const SkyCloudLayer& cloud = Sky().cloud[1];
  EXPECT_EQ(cloud.enabled, 1);
  EXPECT_EQ(cloud.texture, 4);
  EXPECT_EQ(cloud.height, 900.0f);
  EXPECT_EQ(cloud.mesh, 2u);
  EXPECT_EQ(cloud.scrollPeriodU, 30);
  EXPECT_EQ(cloud.gradient[0], 1.0f);
  // 51 / 255 = 0.2; the scroll period above keeps its plain 30.
  EXPECT_EQ(cloud.alpha, 0.2f);
  // Only the layer numbered by the part's key is filled; layer 0 stays off.
  EXPECT_EQ(Sky().cloud[0].enabled, 0);
  const SkyObjectLayer& object = Sky().object[6];
  EXPECT_EQ(object.enabled, 1);
  // The part itself holds nothing but its key, so this height comes from the header.
  EXPECT_EQ(object.height, 700.0f);
  EXPECT_EQ(object.rotationPeriod, 12);
  const WeatherLayer& w = Sky().weather[3];
  EXPECT_EQ(w.enabled, 1);
  EXPECT_EQ(w.type, 1u);
  EXPECT_EQ(w.volumeWidth, 100.0f);
  EXPECT_EQ(w.cellsXZ, 8u);
  EXPECT_EQ(w.particleCount, 500u);
  EXPECT_FLOAT_EQ(w.rotationRange, 3.14159265f);
  EXPECT_EQ(w.drawMode, 3u);
  EXPECT_EQ(w.noVerticalWrap, 1);
  EXPECT_EQ(w.colorA[0], 1.0f);
  EXPECT_EQ(w.serial, serial);
}

}  // namespace
