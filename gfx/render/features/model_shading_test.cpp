/*
 * Checks the ramp, table and fresnel formulas on plain numbers, then the Begin, hook, End sequence
 * on recorded draws. The draw tests call the installed hook by hand in place of the model mesh
 * set, then draw a screen quad so that the constants and bindings of that moment are captured.
 * Hooks and shading values are global, so the tests set what they depend on before they draw.
 */
#include "gfx/render/features/model_shading.h"

#include "gfx/device/texture/texture.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "tools/model_pack_writer.h"
#include "gfx/render/features/feature_draw_test.h"

namespace {

using feature_test::ExpectReg;
using feature_test::Ps;
using feature_test::Vs;

// Shades 3 and -7 lie outside the range and must act like 1 and -1: for a = 2 and height 16 that
// is (6 - 1 + 1.5) / 16 = 6.5/16 and (6 + 1 + 1.5) / 16 = 8.5/16.
TEST(RampShading, RowsOfTrackAndShade) {
  struct Case {
    float a, shade, height, row;
  } cases[] = {
      {2, 0.5f, 16, 7.0f / 16}, {2, 3.0f, 16, 6.5f / 16}, {2, -7.0f, 16, 8.5f / 16},
      {0, 1.0f, 4, 0.5f / 4},   {0, -1.0f, 4, 2.5f / 4},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RampRow(c.a, c.shade, c.height), c.row) << c.a << " " << c.shade;
  // Only a 15-texel fresnel ramp is scaled by 0.9375.
  EXPECT_FLOAT_EQ(FresnelRow(2, 15), 2.5f / 15 * 0.9375f);
  EXPECT_FLOAT_EQ(FresnelRow(2, 16), 2.5f / 16);
  EXPECT_FLOAT_EQ(FresnelRow(2, 14), 2.5f / 14);
}

TEST(RampShading, TableEntriesAndRowsByShade) {
  // Two entries; value i of row r (0..5 over both entries) is 10 r + i.
  std::vector<float> table(36);
  // The values rise evenly from row to row, so a blend of two rows equals the same formula at a
  // fractional row: row 1.25 holds 12.5 + i. The expected values below can therefore use one base
  // for blended and unblended cases.
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 6; ++i) table[size_t(r * 6 + i)] = float(10 * r + i);
  // The offsets and scales give each component its own expected result, so a value applied to the
  // wrong component shows up.
  ModelShadingValues v;
  v.offset1 = 0.5f;
  v.scale1 = 1.0f;  // x 2
  v.scale2 = 0.0f;  // x 1
  v.offset2 = -1.0f;
  v.scale3 = 2.0f;   // x 3
  v.scale4 = -0.5f;  // x 0.5
  // Row counts through both entries, so entry 1 covers rows 3 to 5. Entry 1 at shade -1 expects
  // row 5, the last of the table, and so covers the upper end of the reads.
  struct Case {
    uint32_t b;
    float shade;
    float row;  // the (possibly blended) table row
  } cases[] = {
      {0, 1.0f, 0},  {0, 0.0f, 1}, {0, -1.0f, 2}, {0, 0.5f, 0.5f}, {0, -0.25f, 1.25f},     {1, 1.0f, 3},
      {1, -1.0f, 5}, {1, 9.0f, 3}, {1, -9.0f, 5}, {2, 0.0f, 1},    {0xFFFFFFFFu, 0.0f, 1},  // not below the count:
                                                                                            // entry 0
  };
  for (const Case& c : cases) {
    v.shade = c.shade;
    const RampTableConstants k = ComputeRampTableConstants(table, c.b, v);
    const float base = 10 * c.row;
    ExpectReg({k.c128[0], k.c128[1], k.c128[2], k.c128[3]}, {base + 0.5f, (base + 1) * 2 - 1, (base + 2) - 1, 0},
              "c128", 1e-4f);
    ExpectReg({k.c129[0], k.c129[1], k.c129[2], k.c129[3]},
              {base + 3 - 1, (base + 4) * 3 - 1, (base + 5) * 0.5f - 1, 0}, "c129", 1e-4f);
  }
  // An empty table gives zeros rather than a read past it.
  const RampTableConstants empty = ComputeRampTableConstants({}, 0, v);
  EXPECT_EQ(empty.c128[0], 0.0f);
}

// Counts its calls, so the test can tell whether the first pass ran the hook that was installed
// before.
int gKeptCalls = 0;
void KeptHook(ModelDescription*, int) { ++gKeptCalls; }

TEST(TwoPassHooks, WithAndWithoutAKeptHook) {
  for (bool kept : {true, false}) {
    gKeptCalls = 0;
    SetModelDrawPass(kept ? KeptHook : nullptr);
    InstallTwoPassMeshHooks();
    ASSERT_EQ(GetModelDrawPassCount(), 2);
    // Starts from a value other than 15, so that the 15 checked after pass 0 must have come from
    // that pass.
    GfxSetColorWriteEnable(3);
    GetModelDrawPass(0)(nullptr, 0);
    EXPECT_EQ(gKeptCalls, kept ? 1 : 0);
    EXPECT_EQ(GfxGetRenderStateCache().colorWriteEnable, 15u);
    GetModelDrawPass(1)(nullptr, 0);
    EXPECT_EQ(GfxGetRenderStateCache().colorWriteEnable, 0u);
    RestoreMeshHooks();
    EXPECT_EQ(GetModelDrawPassCount(), 1);
    EXPECT_EQ(GetModelDrawPass(0), kept ? KeptHook : nullptr);
    EXPECT_EQ(GfxGetRenderStateCache().colorWriteEnable, 15u);
  }
  // With the kept hook emptied, restoring installs none, which also leaves no hook behind for
  // later tests.
  ClearKeptMeshHook();
  RestoreMeshHooks();
  EXPECT_EQ(GetModelDrawPass(0), nullptr);
}

// Supplies a ramp 8 texels high and a volume texture 5 high. The heights differ, so a row divided
// by the height of the wrong texture would fail the checks.
class ModelShadingDrawTest : public feature_test::FeatureDrawTest {
 protected:
  void SetUp() override {
    FeatureDrawTest::SetUp();
    ASSERT_TRUE(ramp_.Create(0, 32, 8, 21));
    ASSERT_TRUE(volume_.Create(0, 24, 5, 21));
    // Drops any hook an earlier test left, so a hook found later was installed by the test itself.
    SetModelDrawPass(nullptr);
  }
  void TearDown() override {
    ramp_.Release();
    volume_.Release();
    FeatureDrawTest::TearDown();
  }
  KW::CCaptureTexture ramp_, volume_;
};

TEST_F(ModelShadingDrawTest, ParametricAndTableShadingAroundAModelDraw) {
  // All rows are equal, so the blend at shade 0.5 gives 0.25 again. With offsets and scales at 0,
  // the offset components stay 0.25 and the factors become 0.25 - 1 = -0.75.
  std::vector<float> table(18, 0.25f);
  const ModelShadingTextures textures{&ramp_, &volume_, &table};
  ModelShadingValues values;
  values.shade = 0.5f;
  SetModelShadingValues(values);
  for (uint8_t useTable : {0, 1}) {
    // Each mode starts with an empty list, so draws[0] is the shaded draw and draws[1] the one
    // after End.
    platform::d3d11::ClearDraws(ctx_);
    ModelShadingRecord record;
    record.useTable = useTable;
    BeginModelSetShadingWith(record, textures);
    EXPECT_EQ(gShaderConstantFlags, static_cast<uint32_t>(-101));
    ASSERT_EQ(GetModelDrawPassCount(), 1);
    ASSERT_NE(GetModelDrawPass(0), nullptr);
    GetModelDrawPass(0)(nullptr, 0);  // a mesh without a material track: a = 0
    GfxRenderScreen(0.0f);
    EndModelSetShading(record);
    // Drawn after End to record that samplers 8 and 9 are empty again.
    GfxRenderScreen(0.0f);
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const auto& d = draws[0];
    EXPECT_EQ(d.tag[0], 3000u);
    EXPECT_NE(d.psResources[8], nullptr);
    EXPECT_NE(d.psResources[9], nullptr);
    EXPECT_EQ(d.psSamplers[8].AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    EXPECT_EQ(d.psSamplers[9].AddressU, D3D11_TEXTURE_ADDRESS_WRAP);
    EXPECT_EQ(d.psSamplers[9].AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
    ExpectReg(Vs(d, 128), {1.0f / 8, 0, 0, 0}, "vs c128");  // (0 - 0.5 + 1.5) / 8
    if (useTable == 0) {
      // These are the record's default parameters with 1 taken off the factors: 1.05 becomes 0.05
      // and 0.8 becomes -0.2.
      ExpectReg(Ps(d, 128), {-0.0111f, 0.05f, -0.2f, 0}, "ps c128", 1e-6f);
      ExpectReg(Ps(d, 129), {0, 0, 0.2f, 0}, "ps c129", 1e-6f);
    } else {
      ExpectReg(Ps(d, 128), {0.25f, -0.75f, -0.75f, 0}, "ps c128");
      ExpectReg(Ps(d, 129), {0.25f, -0.75f, -0.75f, 0}, "ps c129");
    }
    EXPECT_EQ(draws[1].psResources[8], nullptr);
    EXPECT_EQ(draws[1].psResources[9], nullptr);
    EXPECT_EQ(gShaderConstantFlags, 0xFFFFFFFFu);
    EXPECT_EQ(GetModelDrawPass(0), nullptr);
  }
}

TEST_F(ModelShadingDrawTest, FresnelPassOnSampler8) {
  KW::CCaptureTexture fresnel;
  // Height 15 selects the scaled case: row 0 lands at 0.5 / 15 x 0.9375 = 0.03125.
  ASSERT_TRUE(fresnel.Create(0, 16, 15, 21));
  RenderFresnelBeginWith(&fresnel);
  ASSERT_NE(GetModelDrawPass(0), nullptr);
  GetModelDrawPass(0)(nullptr, 0);
  GfxRenderScreen(0.0f);
  RenderFresnelEnd();
  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].tag[0], 46000u);
  EXPECT_NE(draws[0].psResources[8], nullptr);
  ExpectReg(Vs(draws[0], 128), {0.5f / 15 * 0.9375f, 0, 0, 0}, "vs c128");
  EXPECT_EQ(GetModelDrawPass(0), nullptr);
  fresnel.Release();
}

TEST(ModelShadingRecordTest, ResetDefaults) {
  ModelShadingRecord r;
  // Moves two members off their defaults first, so Reset has something to bring back.
  r.useTable = 0;
  r.p[5] = 9;
  r.Reset();
  EXPECT_EQ(r.useTable, 1);
  const float want[6] = {-0.0111f, 1.05f, 0.8f, 0, 1.0f, 1.2f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.p[i], want[i]);
}

// The hooks read the track of the mesh's material: mesh 0 uses material 9
// (A 5, B 1), mesh 1 material 7 (A 2, B 4: past the table's two entries).
TEST_F(ModelShadingDrawTest, HooksReadTheTrackOfTheMeshMaterial) {
  std::vector<tools::MaterialDesc> materials(2);
  materials[0].id = 7;
  materials[0].paramA = 2;
  materials[0].paramB = 4;
  materials[1].id = 9;
  materials[1].paramA = 5;
  materials[1].paramB = 1;
  tools::Bytes materialBytes = tools::WriteMaterialAnimSet(materials);
  auto set = MaterialAnimSet::Init(base::ByteView(materialBytes.data(), materialBytes.size()));
  ASSERT_TRUE(set.ok());
  tools::ModelDescriptionDesc desc;
  // The meshes name the materials in the opposite order to the material set. A hook that used the
  // mesh index as the track index would swap the two results.
  for (uint32_t id : {9u, 7u}) {
    tools::ModelMeshDesc m;
    m.materialId = id;
    desc.meshes.push_back(m);
  }
  tools::ModelDescriptionFiles files = tools::WriteModelDescription(desc);
  auto model = ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                      base::ByteView(files.entry2.data(), files.entry2.size()));
  ASSERT_TRUE(model.ok());
  model.value().BindMaterials(&set.value());

  // Entry e's rows hold 100 e + 10 r + i.
  std::vector<float> table(36);
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 6; ++i) table[size_t(r * 6 + i)] = float(100 * (r / 3) + 10 * (r % 3) + i);
  ModelShadingValues values;
  // Shade 1 gives the second row no weight, so the first constant is exactly 100 times the entry
  // number and shows which entry was read.
  values.shade = 1.0f;  // row 0 of the entry
  SetModelShadingValues(values);
  ModelShadingRecord record;
  BeginModelSetShadingWith(record, {&ramp_, &volume_, &table});
  for (int mesh : {0, 1}) {
    GetModelDrawPass(0)(&model.value(), mesh);
    GfxRenderScreen(0.0f);
  }
  EndModelSetShading(record);
  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  ExpectReg(Vs(draws[0], 128), {(15 - 1 + 1.5f) / 8, 0, 0, 0}, "mesh 0 row");
  ExpectReg(Vs(draws[1], 128), {(6 - 1 + 1.5f) / 8, 0, 0, 0}, "mesh 1 row");
  EXPECT_EQ(Ps(draws[0], 128)[0], 100.0f) << "entry 1";
  EXPECT_EQ(Ps(draws[1], 128)[0], 0.0f) << "entry 4 is past the table: entry 0";

  // The ramp is 8 texels high, so the fresnel row is not scaled: (5 + 0.5) / 8.
  RenderFresnelBeginWith(&ramp_);
  GetModelDrawPass(0)(&model.value(), 0);
  RenderFresnelEnd();
  // Drawn after the end call on purpose: ending removes the texture and hook but leaves the vertex
  // constant, so this draw still carries the row.
  GfxRenderScreen(0.0f);
  EXPECT_FLOAT_EQ(Vs(Draws().back(), 128)[0], 5.5f / 8);
}

}  // namespace
