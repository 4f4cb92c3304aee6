// The fog uploads: each fog data entry reaches its fog block with the
// values in the renderer's order and scaling, the script's fog switches and
// colour scale, and the parts an entry does not address are left alone.
#include <gtest/gtest.h>

#include "field/map/field_system.h"
#include "field/map/fog_data.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/render_system.h"
#include "script/game_commands/game_commands.h"
#include "tools/env_data_writer.h"

namespace {

namespace frame = gfx::render::frame;

// The uploads take nothing but an entry and write to the render system's scene record, reading the
// script environment on the way. Both are global, so they are reset before each test, and blocks
// is fetched after the reset. The script state is reset afterwards too, so that no fog switch set
// here reaches another test.
struct FogUploads : ::testing::Test {
  void SetUp() override {
    RenderSystem::Get().ResetForTest();
    script::game_commands::ResetGameCommands();
    blocks = &RenderSystem::Get().GetSceneRecord().featureBlocks;
  }
  void TearDown() override { script::game_commands::ResetGameCommands(); }
  // With all five fogs on, a fog that an upload switches off stands out from those it has to leave
  // alone.
  void AllOn() {
    frame::SetPostFogEnabled(blocks, true);
    frame::SetHsvFogEnabledA(blocks, true);
    frame::SetHsvFogEnabledB(blocks, true);
    frame::SetSoftFogEnabled(blocks, true);
    frame::SetAlphaFogEnabled(blocks, true);
  }
  // Borrowed from the render system, which owns the record.
  FeatureBlocks* blocks = nullptr;
};

// Section B gets one entry for each mode, B0 to B2, alike in all other fields, so that a different
// result can come from the mode alone.
tools::FogDataDesc Desc() {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.name = "A";
  a.value1 = 10;
  a.value2 = 2000;
  a.color[0] = 255;
  a.color[1] = 51;
  a.color[2] = 0;
  a.value3 = 0.25f;
  a.value4 = 3;
  d.a = {a};
  for (uint8_t mode : {0, 1, 2}) {
    tools::FogBDesc b;
    b.name = std::string("B") + char('0' + mode);
    b.mode = mode;
    b.value1 = 5;
    b.value2 = 50;
    b.angle = 90;
    b.percent1 = 50;
    b.percent2 = 25;
    b.value3 = 0.5f;
    b.value4 = 2;
    d.b.push_back(b);
  }
  tools::FogCDesc off, on;
  off.name = "OFF";
  on.name = "ON";
  // The values 1 to 5 make a mix-up visible: the soft fog has to show 1 as its near distance, 2 as
  // its far distance and 5 as its edge radius.
  for (int k = 0; k < 5; ++k) on.values[k] = float(k + 1);
  on.switch1 = 1;
  on.value6 = 4;
  on.value7 = 0.75f;
  d.c = {off, on};
  tools::FogDDesc dd;
  dd.name = "D";
  dd.value1 = 7;
  dd.value2 = 70;
  dd.value3 = 6;
  dd.value4 = 0.5f;
  d.d = {dd};
  return d;
}

TEST_F(FogUploads, EntriesReachTheirFogsInTheRenderersOrder) {
  // Big-endian, so the uploads are also shown to read the entry as Bind has swapped it.
  tools::Bytes image = tools::WriteFogData(Desc(), base::Endian::Big);
  FogDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  auto& env = script::game_commands::Environment();
  // Halves red alone: 255 / 255 * 0.5 = 0.5, while green stays at 51 / 255 = 0.2.
  env.environmentColor[0] = 0.5f;
  // With these two switches on, the post fog has to come out radial and the alpha fog not, so the
  // two uploads can't be reading one common switch.
  env.fogParts[0] = 1;
  env.fogParts[3] = 1;

  // The letter of an upload is not that of its section: F takes entries of section A, E of B, D of
  // C and C of D. Passing an entry to the wrong one compiles, as the parameter is an untyped
  // pointer.
  UploadFogEntryF(v.FindSectionA("A"));
  const PostFogParams post = frame::GetPostFog(*blocks);
  EXPECT_EQ(post.enabled, 1);
  EXPECT_FLOAT_EQ(post.color[0], 0.5f);
  EXPECT_FLOAT_EQ(post.color[1], 0.2f);
  EXPECT_EQ(post.color[2], 0.0f);
  EXPECT_EQ(post.nearDistance, 10.0f);
  EXPECT_EQ(post.farDistance, 2000.0f);
  EXPECT_EQ(post.rampRow, 3);
  EXPECT_EQ(post.rampOffset, 0.25f);
  EXPECT_EQ(post.radial, 1);

  UploadFogEntryC(v.FindSectionD("D"));
  const AlphaFogParams alpha = frame::GetAlphaFog(*blocks);
  EXPECT_EQ(alpha.enabled, 1);
  EXPECT_EQ(alpha.nearDistance, 7.0f);
  EXPECT_EQ(alpha.farDistance, 70.0f);
  EXPECT_EQ(alpha.rampRow, 6);
  EXPECT_EQ(alpha.rampOffset, 0.5f);
  EXPECT_EQ(alpha.radial, 0);

  UploadFogEntryD(v.FindSectionC("ON"));
  const SoftFogParams soft = frame::GetSoftFog(*blocks);
  EXPECT_EQ(soft.enabled, 1);
  EXPECT_EQ(soft.keepEdgeSoft, 0);  // switch 2 of the entry
  EXPECT_EQ(soft.keepEdgeRadius, 5.0f);
  EXPECT_EQ(soft.median, 1);  // switch 1
  EXPECT_EQ(soft.medianRadius, 4.0f);
  EXPECT_EQ(soft.nearDistance, 1.0f);
  EXPECT_EQ(soft.farDistance, 2.0f);
  EXPECT_EQ(soft.rampRow, 4);
  EXPECT_EQ(soft.rampOffset, 0.75f);
  // Comes after ON, so the fog really has to go from enabled to disabled.
  UploadFogEntryD(v.FindSectionC("OFF"));  // neither switch set
  EXPECT_EQ(frame::GetSoftFog(*blocks).enabled, 0);
}

TEST_F(FogUploads, TheHsvEntryFeedsTheFogOfItsMode) {
  tools::Bytes image = tools::WriteFogData(Desc());
  FogDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  script::game_commands::Environment().fogParts[3] = 1;
  // Mode 0 feeds the first HSV fog and switches the second off, mode 1 does the reverse, and mode
  // 2 leaves both as they were.
  const struct {
    const char* name;
    int first, second;  // enabled after the upload
  } cases[] = {{"B0", 1, 0}, {"B1", 0, 1}, {"B2", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fogs start each round enabled and zeroed, so values left by the mode before can't pass
    // for freshly fed ones.
    AllOn();
    SetHsvFogParamsA(blocks, 0, 0, 0, 0, 0, 0, 0, false);
    SetHsvFogParamsB(blocks, 0, 0, 0, 0, 0, 0, 0, false);
    UploadFogEntryE(v.FindSectionB(c.name));
    const HsvFogParams a = frame::GetHsvFogA(*blocks), b = frame::GetHsvFogB(*blocks);
    EXPECT_EQ(a.enabled, c.first);
    EXPECT_EQ(b.enabled, c.second);
    if (std::string(c.name) == "B2") {
      EXPECT_EQ(a.hue, 0.0f);  // mode 2 changes nothing
      EXPECT_EQ(b.hue, 0.0f);
      continue;
    }
    // B2 has already left the round, so exactly one of the two fogs was fed.
    const HsvFogParams& fed = c.first ? a : b;
    // The angle becomes a share of the full circle, 90 / 360 = 0.25, and the percentages become
    // fractions, 50 / 100 and 25 / 100.
    EXPECT_EQ(fed.hue, 0.25f);
    EXPECT_EQ(fed.saturation, 0.5f);
    EXPECT_EQ(fed.value, 0.25f);
    EXPECT_EQ(fed.nearDistance, 5.0f);
    EXPECT_EQ(fed.farDistance, 50.0f);
    EXPECT_EQ(fed.rampRow, 2);
    EXPECT_EQ(fed.rampOffset, 0.5f);
    EXPECT_EQ(fed.radial, c.first ? 0 : 1);  // switch 2 for the first, 3 for the second
  }
}

TEST_F(FogUploads, NoEntrySwitchesItsFogsOff) {
  // The numbers are the enabled states expected after a null upload. Each row clears its own fog
  // and no other; the row for B clears two, because both HSV fogs are fed from that section.
  const struct {
    void (*upload)(const void*);
    const char* name;
    int colour, hsvA, hsvB, soft, alpha;
  } cases[] = {{UploadFogEntryF, "A", 0, 1, 1, 1, 1},
               {UploadFogEntryE, "B", 1, 0, 0, 1, 1},
               {UploadFogEntryD, "C", 1, 1, 1, 0, 1},
               {UploadFogEntryC, "D", 1, 1, 1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AllOn();
    // Null is also what a lookup returns for a name the file lacks, so a missing entry turns its
    // fog off and doesn't leave the last map's values showing.
    c.upload(nullptr);
    EXPECT_EQ(frame::GetPostFog(*blocks).enabled, c.colour);
    EXPECT_EQ(frame::GetHsvFogA(*blocks).enabled, c.hsvA);
    EXPECT_EQ(frame::GetHsvFogB(*blocks).enabled, c.hsvB);
    EXPECT_EQ(frame::GetSoftFog(*blocks).enabled, c.soft);
    EXPECT_EQ(frame::GetAlphaFog(*blocks).enabled, c.alpha);
  }
}

}  // namespace
