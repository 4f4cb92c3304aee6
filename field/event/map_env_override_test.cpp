// The event overrides of the map environment through their script
// commands: presets cross-fading from what is shown (the first from the
// map's look, a further one from the preset before), the fade time read
// when the fade starts and reset when the kind is turned off, "default" as
// the shown values laid over the default preset, an unknown preset showing
// nothing of its kind, water presets of their own type, the end giving the
// map's data back at once, and the script's light direction block.
#include "field/event/map_env_override.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/environment_slots.h"
#include "field/map/fog_data.h"
#include "field/map/game_main.h"
#include "field/map/map_def.h"
#include "field/map/map_pool.h"
#include "field/map/post_effect_data.h"
#include "field/map/water_data.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "tools/env_data_writer.h"
#include "tools/field_view_writer.h"
#include "tools/writer_util.h"

namespace {

uint64_t F(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}
uint64_t P(const void* p) { return reinterpret_cast<uintptr_t>(p); }
float F32(const void* p, size_t at) { return base::LoadF32LE(static_cast<const uint8_t*>(p) + at); }

// A post-effect image whose screen entry (section D entry 0) has value 1 v.
tools::Bytes Post(float v) {
  tools::PostEffectDataDesc d;
  tools::PostDDesc s;
  s.values[0] = v;
  d.d = {s};
  return tools::WritePostEffectData(d);
}

// A big-endian fog image: an unnamed A record of value 1 v, switches 1.
tools::Bytes Fog(float v, const char* name = "") {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.name = name;
  a.value1 = v;
  d.a = {a};
  return tools::WriteFogData(d, base::Endian::Big);
}

tools::Bytes Water(float height) {
  tools::WaterDataDesc d;
  d.fog.height = height;
  return tools::WriteWaterData(d);
}

bool gRetain = false;

struct Overrides : ::testing::Test {
  engine::file::SimDevice sim;
  void SetUp() override {
    TaskSystemInit();
    MapPoolReset();
    ResetSystemFlags();
    script::ClearCommands();
    RegisterMapEnvOverrideCommands();
    std::filesystem::create_directories(sim.folder.Path("common"));
    const std::vector<tools::MapDefDesc> presets = {
        {"PST", "PST_DEFAULT", Post(100)}, {"PST", "PST_A", Post(10)},    {"PST", "PST_B", Post(30)},
        {"FOG", "FOG_DEFAULT", Fog(1)},    {"WTR", "WTR_SEA", Water(40)}, {"SKY", "WTR_SKY", Water(70)},
    };
    ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path("common/eventmapdef.dat"), tools::WriteEventMapDefs(presets)));
    ASSERT_TRUE(LoadEventMapDefs());
    InitMapEnvOverrides();
    Frames(1);  // a new task first runs on the queue's next run
    GameMainHooks h;
    h.hasMapEnvOverride = HasMapEnvOverride;
    h.retainSecondLight = [] { return gRetain; };
    SetGameMainHooks(h);
    ResetEnvironmentSlots();
  }
  void TearDown() override {
    ResetMapEnvOverrides();
    SetGameMainHooks(GameMainHooks{});
    ResetEnvironmentSlots();
    script::ClearCommands();
  }
  static void Call(int id, std::vector<uint64_t> args) { script::commands::test::CallById(id, args); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) TaskRunQueue(1);
  }
  static float Screen() {
    const void* e = GetEnvironmentSlots().postScreen;
    return e ? F32(e, 4) : -1.0f;
  }
};

TEST_F(Overrides, PresetsCrossFadeFromWhatWasShown) {
  // The map shows a screen value of 2.
  tools::Bytes shown = Post(2);
  PostEffectDataView map;
  ASSERT_TRUE(map.Bind(shown.data(), shown.size()));
  PublishPostEffectView(&map);
  ASSERT_EQ(Screen(), 2.0f);

  // PST_A over 0.5 s: 30 frames from the shown 2 to 10, the fade time given
  // after set_mapdef in the same step.
  Call(291, {2, P("PST_A")});
  Call(292, {2, F(0.5f)});
  EXPECT_TRUE(HasMapEnvOverride(2));
  char name[16];
  ASSERT_TRUE(GetMapEnvOverrideName(2, name, sizeof name));
  EXPECT_STREQ(name, "PST_A");
  Frames(1);  // the fade starts
  EXPECT_EQ(Screen(), 2.0f);
  Frames(15);
  EXPECT_FLOAT_EQ(Screen(), 6.0f);
  Frames(15);
  EXPECT_EQ(Screen(), 10.0f);
  // A change of the time now leaves nothing running; PST_B fades from PST_A
  // (not from the map's 2) over the kept 0.5 s.
  Call(291, {2, P("PST_B")});
  Frames(16);
  EXPECT_FLOAT_EQ(Screen(), 20.0f);
  Frames(15);
  EXPECT_EQ(Screen(), 30.0f);
  const void* view = nullptr;
  ASSERT_TRUE(GetMapEnvOverride(&view, 2));
  EXPECT_TRUE(static_cast<const PostEffectDataView*>(view)->IsBound());

  // The end: the map's own data at once (no map here: nothing), the fade
  // time reset, so the next override switches at once.
  Call(291, {2, 0});
  EXPECT_FALSE(HasMapEnvOverride(2));
  EXPECT_FALSE(GetMapEnvOverride(&view, 2));
  EXPECT_EQ(Screen(), -1.0f);
  PublishPostEffectView(&map);
  Call(291, {2, P("PST_A")});
  Frames(1);
  EXPECT_EQ(Screen(), 10.0f);

  // A preset that does not exist keeps the override on with no screen entry.
  Call(291, {2, P("PST_NONE")});
  Frames(1);
  EXPECT_TRUE(HasMapEnvOverride(2));
  EXPECT_EQ(Screen(), -1.0f);
  // Turning a kind off that is not on gives nothing back: the slots stay.
  PublishPostEffectView(&map);
  ResetMapEnvOverrides();
  EXPECT_EQ(Screen(), -1.0f);  // was on: the map's own (none)
  PublishPostEffectView(&map);
  Call(291, {2, 0});
  EXPECT_EQ(Screen(), 2.0f);
  // Kinds outside 0-3 are refused.
  EXPECT_FALSE(SetMapEnvOverride(4, true, "PST_A"));
  EXPECT_FALSE(SetMapEnvOverride(-1, false, nullptr));
  Call(291, {7, P("PST_A")});
  for (int k = 0; k < kMapEnvOverrideKinds; ++k) EXPECT_FALSE(HasMapEnvOverride(k)) << k;
}

TEST_F(Overrides, DefaultLaysTheShownValuesOverTheDefaultPreset) {
  // The map shows a named A record of value 42 with the switches 1, 0, 1, 0.
  tools::Bytes shown = Fog(42, "CAM_X");
  FogDataView map;
  ASSERT_TRUE(map.Bind(shown.data(), shown.size()));
  map.Switches()[1] = 0;
  map.Switches()[3] = 0;
  // The map's records as the fog step takes them for a camera "CAM_X".
  const uint8_t* record = map.FindSectionA("CAM_X");
  ASSERT_NE(record, nullptr);
  PublishFogView(&map);
  EnvironmentSlots& slots = GetEnvironmentSlots();
  FogEntry copy;
  std::memcpy(copy.data(), record, kFogEntrySize);
  slots.fogEntries[0] = copy.data();

  Call(291, {0, P("DeFaUlT")});
  char name[16];
  ASSERT_TRUE(GetMapEnvOverrideName(0, name, sizeof name));
  EXPECT_STREQ(name, "FOG_DEFAULT");
  Frames(1);
  // The copy's record (its name gone) and the shown switches, not the
  // preset's 1 and its switches.
  ASSERT_NE(slots.fogEntries[0], nullptr);
  EXPECT_EQ(F32(slots.fogEntries[0], 8), 42.0f);
  ASSERT_NE(slots.fogHeader, nullptr);
  const auto* switches = static_cast<const uint8_t*>(slots.fogHeader) + 40;
  EXPECT_EQ(std::vector<uint8_t>(switches, switches + 4), (std::vector<uint8_t>{1, 0, 1, 0}));
  // The reset of the slots leaves an overridden kind alone.
  ResetEnvironmentSlots();
  EXPECT_NE(slots.fogEntries[0], nullptr);
}

TEST_F(Overrides, WaterPresetsAreOfTheirOwnType) {
  Call(291, {3, P("WTR_SKY")});  // a sky preset: not water
  Frames(1);
  EXPECT_TRUE(HasMapEnvOverride(3));
  EXPECT_EQ(GetEnvironmentSlots().waterFog, nullptr);
  Call(291, {3, P("WTR_SEA")});
  Frames(1);
  const EnvironmentSlots& s = GetEnvironmentSlots();
  ASSERT_NE(s.waterFog, nullptr);
  EXPECT_EQ(s.waterHeight, 40.0f);
  ResetMapEnvOverrides();
  EXPECT_EQ(s.waterFog, nullptr);
}

TEST_F(Overrides, TheScriptsLightDirectionBlock) {
  uint8_t got[kDirectionalLightBlockSize];
  // No light data and no block: the defaults.
  std::memset(got, 0xEE, sizeof got);
  Call(535, {P(got)});
  const float defaults[8] = {0.7f, 0.7f, 0.0f, -0.8f, 0.0f, 0.6f, -1.0f, 0.6f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(F32(got, 4 * size_t(i)), defaults[i]) << i;
  EXPECT_EQ(got[32], 0);
  EXPECT_EQ(got[127], 0);
  // The light data's block while no script block is set.
  uint8_t data[kDirectionalLightBlockSize] = {};
  base::StoreF32LE(data, 0.25f);
  SetLightDirectionSlot(data);
  Call(535, {P(got)});
  EXPECT_EQ(F32(got, 0), 0.25f);
  // A script block: read back, and the slot points at it every frame.
  uint8_t block[kDirectionalLightBlockSize] = {};
  base::StoreF32LE(block, 0.5f);
  block[32] = 1;
  Call(536, {P(block)});
  EXPECT_TRUE(IsDirectionalLightOverridden());
  block[32] = 9;  // copied: a later change of the script's memory is not seen
  Call(535, {P(got)});
  EXPECT_EQ(F32(got, 0), 0.5f);
  EXPECT_EQ(got[32], 1);
  Frames(1);
  const void* slot = GetEnvironmentSlots().lightDirection;
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(F32(slot, 0), 0.5f);
  // None turns it off; so does the reset of the overrides.
  Call(536, {0});
  EXPECT_FALSE(IsDirectionalLightOverridden());
  Call(536, {P(block)});
  ResetMapEnvOverrides();
  EXPECT_FALSE(IsDirectionalLightOverridden());
  // No buffer: nothing written.
  Call(535, {0});
}

}  // namespace
