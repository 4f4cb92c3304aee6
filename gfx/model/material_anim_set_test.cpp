/*
 * Checks the material set on entries built in memory by the pack writer, without a real device
 * texture. The sets are made without a frame buffer, so values written through MaterialOutputs
 * reach the next Apply directly. Fake textures registered in the shared dictionary record their
 * bindings, and the color is read back from the shader state. Both are shared by the process, so
 * tests unregister their textures before these go out of scope.
 */
#include "gfx/model/material_anim_set.h"

#include <gtest/gtest.h>

#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/motion_clip.h"
#include "tools/model_pack_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

// A texture that records how it was bound.
struct FakeTexture : KW::CTextureBase {
  // A frame of -1 means a plain bind or none at all, which tells Bind from BindFrame in the
  // checks.
  int stage = -1, frame = -1, binds = 0;
  bool strict = false;
  void Bind(int s) override {
    stage = s;
    frame = -1;
    ++binds;
  }
  void BindFrame(int s, int f) override {
    stage = s;
    frame = f;
    ++binds;
  }
  uint32_t GetWidth() override { return 4; }
  uint32_t GetHeight() override { return 4; }
  bool UsesStrictAlphaTest() override { return strict; }
};

// Keeps the bytes next to the set, whose records and names point into them. If Init fails, the set
// stays empty and the test reports the reason.
struct Loaded {
  tools::Bytes bytes;
  MaterialAnimSet set;
  explicit Loaded(const std::vector<tools::MaterialDesc>& m) : bytes(tools::WriteMaterialAnimSet(m)) {
    auto r = MaterialAnimSet::Init(base::ByteView(bytes.data(), bytes.size()));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().ToString());
    if (r.ok()) set = std::move(r.value());
  }
};

tools::MaterialLayerDesc Layer(const char* texture, uint32_t frames = 0, float frame = 0) {
  tools::MaterialLayerDesc l;
  l.texture = texture;
  l.patternFrames = frames;
  l.frame = frame;
  return l;
}

TEST(MaterialAnimSet, LayoutNamesAndAddressModes) {
  struct Case {
    // Flag bits 0 and 2 are mirror and clamp for U, bits 1 and 3 for V. For 5 both U bits are set
    // and clamp (4) wins; for 2 only V mirrors.
    uint32_t flags, u, v;
  } cases[] = {{0, 1, 1}, {1, 2, 1}, {4, 4, 1}, {5, 4, 1}, {2, 1, 2}, {8, 1, 4}, {10, 1, 4}, {15, 4, 4}};
  std::vector<tools::MaterialDesc> mats(2);
  mats[0].id = 40;
  mats[0].name = "skin";
  for (const Case& c : cases) {
    mats[0].layers.push_back(Layer("T0"));
    mats[0].layers.back().addressFlags = c.flags;
    // Eight is the most layers a material may have; a ninth would make Init refuse the entry.
    if (mats[0].layers.size() == 8) break;
  }
  mats[1].id = 41;
  mats[1].name = "eyes";
  // The low byte is draw mode 10; 0x200 lies in the shader switch bits.
  mats[1].flags = 0x20A;
  mats[1].paramA = 7;
  mats[1].layers = {Layer("T1", 4)};
  Loaded l(mats);
  EXPECT_EQ(l.set.MaterialCount(), 2);
  EXPECT_EQ(l.set.FindMaterial(41), 1);
  EXPECT_EQ(l.set.FindMaterial(42), -1);
  EXPECT_EQ(l.set.FindMaterialByName("skin"), 0);
  EXPECT_EQ(l.set.FindMaterialByName("ski"), -1);
  EXPECT_EQ(l.set.GetTrackFlags(1), 0x20Au);
  EXPECT_EQ(l.set.GetTrackParamA(1), 7u);
  EXPECT_EQ(l.set.GetLayerPatternFrames(1, 0), 4u);
  EXPECT_STREQ(l.set.GetLayerTextureName(1, 0), "T1");
  EXPECT_EQ(l.set.GetLayerTextureName(1, 1), nullptr);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(l.set.GetLayerAddressU(0, int(i)), cases[i].u) << cases[i].flags;
    EXPECT_EQ(l.set.GetLayerAddressV(0, int(i)), cases[i].v) << cases[i].flags;
  }
  // Two materials and nine layers, eight in the first and one in the second: 320 bytes.
  EXPECT_EQ(MaterialAnimSet::GetWorkSize(base::ByteView(l.bytes.data(), l.bytes.size())), (2u + 2 * 9) * 16);
}

TEST(MaterialAnimSet, TextureNamesWithLightMapSubstitution) {
  FakeTexture own, lmap1, lmap0;
  // The letters around the name show that the substitution looks for a part of it, not the whole.
  GetSharedTexDic()->Register("XB_GB_HIS_D01_P00Y", &own);
  GetSharedTexDic()->Register("B_HIS_D01_LMAP", &lmap1);
  GetSharedTexDic()->Register("B_HIS_D00_LMAP", &lmap0);
  std::vector<tools::MaterialDesc> mats(1);
  mats[0].layers = {Layer("XB_GB_HIS_D01_P00Y"), Layer("unregistered")};
  Loaded l(mats);
  // Mode 2 looks for the D00 name, so this D01 layer keeps its own texture.
  struct Case {
    int mode;
    KW::CTextureBase* want;
  } cases[] = {{0, &own}, {1, &lmap1}, {2, &own}};
  for (const Case& c : cases) {
    SetMaterialLightMapMode(c.mode);
    l.set.ResolveTextures();
    EXPECT_EQ(TexDicEntryGetTexture(l.set.GetTrackKeyA(0, 0)), c.want) << c.mode;
    EXPECT_EQ(l.set.GetTrackKeyA(0, 1), nullptr);
  }
  // The mode is global; left at 2 it would carry over into later tests.
  SetMaterialLightMapMode(0);
  GetSharedTexDic()->Unregister("XB_GB_HIS_D01_P00Y", &own);
  GetSharedTexDic()->Unregister("B_HIS_D01_LMAP", &lmap1);
  GetSharedTexDic()->Unregister("B_HIS_D00_LMAP", &lmap0);
}

TEST(MaterialAnimSet, ApplyBindsPatternFramesAndSetsColor) {
  FakeTexture tex;
  GetSharedTexDic()->Register("PATTERN", &tex);
  std::vector<tools::MaterialDesc> mats(2);
  mats[0].flags = 10;  // draw mode 10
  mats[0].alpha = 0.5f;
  mats[0].layers = {Layer("PATTERN", 4, 5.4f)};
  mats[1].flags = 1;
  mats[1].layers = {Layer("PATTERN")};
  Loaded l(mats);
  l.set.ResolveTextures();
  // The incoming alpha 0.5 times the material's 0.5 gives 0.25. Mode 10 multiplies the color by
  // it, so red becomes 0.25 and green 0.8 * 0.25 = 0.2.
  GfxSetMaterialColor(1.0f, 0.8f, 0.4f, 0.5f);
  l.set.Apply(0);
  EXPECT_EQ(tex.stage, 0);
  EXPECT_EQ(tex.frame, 1);  // 5.4 of 4 frames: one place on
  const float* c = GetShaderState().materialColour;
  EXPECT_FLOAT_EQ(c[0], 0.25f);
  EXPECT_FLOAT_EQ(c[1], 0.2f);
  EXPECT_FLOAT_EQ(c[3], 0.25f);
  // Float 4 + 5 is layer 0's pattern frame: 5.6 rounds to 6, and 6 of 4 frames is 2.
  l.set.MaterialOutputs(0)[4 + 5] = 5.6f;
  l.set.Apply(0);
  EXPECT_EQ(tex.frame, 2);
  l.set.Apply(1);
  EXPECT_EQ(tex.frame, -1);                                   // not a pattern: plain bind
  EXPECT_FLOAT_EQ(GetShaderState().materialColour[3], 1.0f);  // mode 1: alpha 1
  GetSharedTexDic()->Unregister("PATTERN", &tex);
}

TEST(MaterialAnimSet, UvRowsAndCachedRotation) {
  float rows[8];
  gfx::model::UvTransformRows(1, 1, 1, 0, 0, 0, rows);
  const float identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(rows[i], identity[i]) << i;
  // A quarter turn about the centre keeps the centre where it is.
  gfx::model::UvTransformRows(1, 1, 0, 1, 0, 0, rows);
  // Row one applied to the point (0.5, 0.5): 0 + 0.5 + 0 = 0.5. Row two gives -0.5 + 0 + 1 = 0.5.
  EXPECT_FLOAT_EQ(0.5f * rows[0] + 0.5f * rows[1] + rows[2], 0.5f);
  EXPECT_FLOAT_EQ(0.5f * rows[4] + 0.5f * rows[5] + rows[6], 0.5f);

  std::vector<tools::MaterialDesc> mats(1);
  mats[0].layers = {Layer("none")};
  Loaded l(mats);
  l.set.Apply(0);
  EXPECT_EQ(l.set.RotationRecomputes(), 0u);  // rotation 0 equals the cached angle
  // Float 4 + 2 is the layer's rotation. The first Apply recomputes for the new angle, the second
  // finds it cached, so the count stops at 1.
  l.set.MaterialOutputs(0)[4 + 2] = 0.3f;
  l.set.Apply(0);
  l.set.Apply(0);
  EXPECT_EQ(l.set.RotationRecomputes(), 1u);
}

TEST(MaterialAnimSet, SamplesAlphaAndLayerTracks) {
  std::vector<tools::MaterialDesc> mats(1);
  mats[0].id = 9;
  mats[0].layers = {Layer("a"), Layer("b")};
  Loaded l(mats);
  // Every track belongs to material id 9; sub is the layer index and is 0 for the material's own
  // tracks.
  auto single = [](uint32_t sub, uint32_t kind, float v) { return tools::SingleValueTrack(9, sub, kind, v); };
  tools::ClipImage image;
  image.tracks = {single(0, 0x202, 0.25f), single(1, 0x214, 3.0f)};
  tools::Bytes bytes = tools::WriteMotionClip(image);
  MotionClip clip;
  ASSERT_TRUE(MotionClip::Init(&clip, bytes.data(), bytes.size()).ok());
  ASSERT_TRUE(l.set.Sample(&clip, 0, 1, kSampleBase));
  EXPECT_FLOAT_EQ(l.set.GetDrawAlpha(0), 0.25f);
  // Layer 1's floats start at 4 + 6, and its frame is the sixth of them. Layer 0 has no track and
  // must keep its default of 0, which shows that the layers are not mixed up.
  EXPECT_FLOAT_EQ(l.set.MaterialOutputs(0)[4 + 6 + 5], 3.0f);
  EXPECT_FLOAT_EQ(l.set.MaterialOutputs(0)[4 + 5], 0.0f);
}

TEST(MaterialAnimSet, DamagedEntriesAreRefused) {
  // One material with two layers fixes the places the damage aims at: its record takes 48 bytes
  // from 20, so the texture record starts at 68, with the material name's offset at 72 and the
  // first layer's at 84. Cutting at 60 bytes ends inside the first record.
  std::vector<tools::MaterialDesc> mats(1);
  mats[0].layers = {Layer("a"), Layer("b")};
  struct Case {
    const char* name;
    void (*damage)(tools::Bytes&);
  } cases[] = {
      {"layer total", [](tools::Bytes& b) { base::StoreU32LE(&b[16], 3); }},
      {"material count", [](tools::Bytes& b) { base::StoreU32LE(&b[12], 1000); }},
      {"layer count", [](tools::Bytes& b) { base::StoreU32LE(&b[20], 9); }},
      {"name offset", [](tools::Bytes& b) { base::StoreU32LE(&b[20 + 48 + 4], 0x100000); }},
      {"layer name", [](tools::Bytes& b) { base::StoreU32LE(&b[20 + 48 + 16], 0xFFFF0000); }},
      {"truncated", [](tools::Bytes& b) { b.resize(60); }},
      {"short header", [](tools::Bytes& b) { b.resize(12); }},
  };
  for (const Case& c : cases) {
    // A fresh entry for each case, so that a refusal comes from that case's damage alone.
    tools::Bytes b = tools::WriteMaterialAnimSet(mats);
    c.damage(b);
    EXPECT_FALSE(MaterialAnimSet::Init(base::ByteView(b.data(), b.size())).ok()) << c.name;
  }
}

}  // namespace
