// Character lighting: the shared set's default direction and neutral main
// light, the light area looked up only when moving, the colour blended at
// the light blend step, and instances coloured only on a reset.
#include "gfx/model/chara_lighting.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_test_render.h"
#include "tools/bone_table_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using tools::Bytes;

// The hooks are plain function pointers, which only captureless lambdas convert to, so the count
// and the colour they share with the tests must live outside the fixture.
int gAreaQueries = 0;
float gAreaColor = 255;

class CharaLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    InitCharaModelRegistry();
    gAreaQueries = 0;
    gAreaColor = 255;
    CharaServiceHooks h;
    h.mapIsActive = [](MapHandle) { return true; };
    // In field order: colour 255, 128, 0, then value1 7, value2 0 and range 900.
    h.mapLightRecord = [](MapHandle, CharaLightRecord* r) {
      *r = CharaLightRecord{255, 128, 0, 7, 0, 900};
      return true;
    };
    h.mapLightArea = [](MapHandle, const Vec3&, CharaLightArea* out) {
      ++gAreaQueries;
      out->found = true;
      out->r = out->g = out->b = gAreaColor;
      return true;
    };
    SetCharaServiceHooks(h);
    tools::RegistryModel m;
    m.name = "BODY";
    // Filler of 16 bytes for each entry; entries 1 and 8 are then replaced by a real bone table
    // and texture header. Entry 9 stays below the 128 bytes above which the registry creates
    // textures.
    for (int k = 0; k < 10; ++k) m.entries[k] = Bytes(16, uint8_t(k));
    tools::BoneTable bones;
    bones.bones = {tools::BoneTableBone{}};
    m.entries[1] = tools::WriteBoneTable(bones);
    m.entries[8] = tools::WriteTextureBlock({}).header;
    models_ = tools::WriteModelRegistryPack({m});
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    tools::ChrRowDesc row;
    row.name = "HERO";
    row.parts[0] = "BODY";
    table_ = tools::WriteChrTable({row});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
    render_.Install();
  }
  // The hooks are global and would otherwise stay installed for the next test in the process.
  void TearDown() override {
    SetCharaServiceHooks({});
    InitCharaPool();
    InitCharaModelRegistry();
  }
  // Starts visible and without a pending reset, so each test decides for itself when a reset
  // happens.
  CharaObject* Make(CharaHandle* h) {
    EXPECT_TRUE(CreateChara(h, 20));
    EXPECT_TRUE(SetCharaModel(h, "HERO", true));
    CharaObject* o = GetCharaObject(h);
    o->visible = 1;
    o->resetRequest = 0;
    return o;
  }
  // Plays the part of the frame loop: clearing the frame flags lets LightSet run again, and the
  // reset request is dropped afterwards because UpdateCharaLighting only reads it.
  void Frame(CharaObject* o) {
    o->modelSet->frameFlags = 0;
    UpdateCharaLighting(o);
    o->resetRequest = 0;
  }
  Bytes models_, table_;
  CharaModelPackHandle pack_ = 0;
  FakeCharaRender render_;
};

TEST_F(CharaLightingTest, MainLightAndDirection) {
  CharaHandle a = 0, b = 0;
  CharaObject* o = Make(&a);
  o->flags |= 1u << 17;
  Frame(o);
  EXPECT_EQ(render_.main.mode, 1);  // the set's light mode
  // The world map flag is off after the reset in SetUp, so the record's range is used and not the
  // fixed 100.
  EXPECT_FLOAT_EQ(render_.main.reach, 900.0f);
  EXPECT_FLOAT_EQ(render_.main.g, 128.0f / 255.0f);
  // A shared set: default direction, neutral main light.
  CreateCharaInstance(&a, &b, 21);
  // Bit 17 is still set; only the set's second holder turns the map light off here.
  Frame(o);
  EXPECT_EQ(render_.lightSetMode, 1);
  EXPECT_FLOAT_EQ(render_.direction.x, 0.23f);
  EXPECT_FLOAT_EQ(render_.direction.y, -0.85f);
  EXPECT_FLOAT_EQ(render_.direction.z, -0.46f);
  EXPECT_EQ(render_.main.mode, 0);
  EXPECT_FLOAT_EQ(render_.main.range, 250.0f);
}

TEST_F(CharaLightingTest, AreaColourBlendsAtTheStepAndIsLookedUpOnlyWhenMoving) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h);
  o->flags |= 1u << 20;
  o->resetRequest = 1;
  Frame(o);  // a reset takes the area colour at once
  EXPECT_EQ(gAreaQueries, 1);
  EXPECT_FLOAT_EQ(o->lightColor[0], 1.0f);
  // 127.5 / 255 gives a target of 0.5.
  gAreaColor = 127.5f;  // a darker area
  Frame(o);             // standing still: no new look-up
  EXPECT_EQ(gAreaQueries, 1);
  EXPECT_FLOAT_EQ(o->lightColor[0], 1.0f);
  // Any horizontal speed of 0.0001 or more counts as moving and triggers the look-up.
  o->velocity = {10, 0, 0};
  const float step = GetCharaLightBlendStep(&h);
  EXPECT_FLOAT_EQ(step, 0.05f);
  Frame(o);
  EXPECT_NEAR(o->lightColor[0], 0.95f, 1e-5f);
  // About nine more steps of 0.05 lead from 0.95 to 0.5; the remaining frames check that the blend
  // stops there.
  for (int i = 0; i < 20; ++i) Frame(o);
  EXPECT_NEAR(o->lightColor[0], 0.5f, 1e-5f);
  const uint64_t instance = GetCharaPartInstance(&h, 0);
  // The instance shows the bare light colour, so the other colour factors are 1 in this setup.
  EXPECT_NEAR(render_.instances[instance].color0[0], 0.5f, 1e-5f);
}

TEST_F(CharaLightingTest, WithoutBit20OnlyAResetColours) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h);
  // Cleared explicitly, so the test does not depend on the flags a new character starts with.
  o->flags &= ~(1u << 20);
  o->velocity = {10, 0, 0};
  gAreaColor = 0;
  Frame(o);
  // The character is moving, yet without bit 20 the whole colour block is skipped.
  EXPECT_EQ(gAreaQueries, 0);
  EXPECT_FLOAT_EQ(o->lightColor[0], 1.0f);
  o->resetRequest = 1;
  Frame(o);
  EXPECT_EQ(gAreaQueries, 1);
  // The reset takes the target 0 / 255 in one frame, without blending.
  EXPECT_FLOAT_EQ(o->lightColor[0], 0.0f);
}

}  // namespace
