// The effect script commands as scripts call them: handle variables in
// their memory (big-endian inside a script image), stale handles, the live
// parameter block, texture replacement by group and name, the parts
// commands with definitions inside and outside the caller's memory, and
// set_gadget before and after the character packs load.
#include "field/object/effect_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/effect_test_util.h"
#include "field/object/gadget_commands.h"
#include "field/object/gadget_resources.h"
#include "field/object/gadget_script_test_util.h"
#include "field/object/gadget_scripts.h"
#include "field/object/model_kinds.h"
#include "field/object/parts_params.h"
#include "field/object/polygon_kinds.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/material_anim_set.h"
#include "script/command_table.h"
#include "script/drema/drema_commands.h"
#include "script/drema/drema_handles.h"
#include "tools/demo_model.h"
#include "tools/demo_plate_script.h"
#include "tools/drema_writer.h"
#include "tools/effect_pack_writer.h"
#include "tools/model_pack_writer.h"
#include "tools/packed_writer.h"

namespace {

struct FakeTexture : KW::CTextureBase {
  void Bind(int) override {}
  void BindFrame(int, int) override {}
  uint32_t GetWidth() override { return 4; }
  uint32_t GetHeight() override { return 4; }
  bool UsesStrictAlphaTest() override { return false; }
};

class EffectCommands : public GadgetScriptFixture {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
    InitSysPrimitive();
  }
  void SetUp() override {
    GadgetScriptFixture::SetUp();
    RegisterEffectScriptCommands();
  }
  void TearDown() override {
    SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
    GadgetScriptFixture::TearDown();
  }
  // A scene object of the kind kept in the handle variable at `offset`.
  uint64_t Keep(size_t offset, const EffectParam& p) {
    uint64_t h = 0;
    EXPECT_TRUE(SceneObjectCreate(&h, &p, nullptr, 0));
    base::StoreU64LE(memory + offset, h);
    return h;
  }
  static float Float(uint64_t result) {
    const auto bits = uint32_t(result);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  static uint64_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
  }
};

TEST_F(EffectCommands, StaleHandlesAreRefusedAndOutsideVariablesReadNothing) {
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  const uint64_t h = Keep(0, p);
  EXPECT_EQ(Call(27, {At(0)}), 1u);
  EXPECT_EQ(Call(64, {At(0)}), 0u);
  EXPECT_FALSE(SceneObjectIsActive(h));
  EXPECT_EQ(Call(27, {At(0)}), 0u);
  EXPECT_EQ(Call(64, {At(0)}), 0u) << "a second destroy does nothing";
  // The slot is used again; the old handle still names nothing.
  const uint64_t again = Keep(8, p);
  EXPECT_EQ(again & 0xFFFF, h & 0xFFFF);
  EXPECT_EQ(Call(27, {At(0)}), 0u);
  EXPECT_EQ(Call(27, {At(8)}), 1u);
  EXPECT_EQ(Call(26, {At(0)}), 0u);
  EXPECT_EQ(Float(Call(63, {At(0)})), 0.0f);
  // A variable outside the caller's memory reads as no handle.
  uint64_t outside = again;
  EXPECT_EQ(Call(27, {reinterpret_cast<uintptr_t>(&outside)}), 0u);
  EXPECT_EQ(Call(64, {reinterpret_cast<uintptr_t>(&outside)}), 0u);
  EXPECT_TRUE(SceneObjectIsActive(again));
}

TEST_F(EffectCommands, TheLiveParameterBlockChangesTheObjectFromItsNextUpdate) {
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  const uint64_t h = Keep(0, p);
  WorkSceneObjectPhase(0, 0);
  int count = 0;
  EXPECT_EQ(PolygonVertices(h, &count)[0].color >> 24, 0xFFu);
  auto* live = reinterpret_cast<EffectParam*>(Call(26, {At(0)}, false));
  ASSERT_EQ(live, SceneObjectGetParams(h));
  live->colour[3] = 0.5f;
  EXPECT_EQ(PolygonVertices(h, &count)[0].color >> 24, 0xFFu) << "not before the update";
  WorkSceneObjectPhase(0, 0);
  EXPECT_EQ(PolygonVertices(h, &count)[0].color >> 24, 0x7Fu);
  // From the script: the script-side copy of the live block.
  EXPECT_NE(Call(26, {At(0)}), 0u);
}

TEST_F(EffectCommands, InitAndArgCommandsFillTheScriptsBlock) {
  auto* p = reinterpret_cast<EffectParam*>(memory + 256);
  ASSERT_EQ(Call(14, {At(256), 0}, false), 0u);
  EXPECT_EQ(p->scale[0], 100.0f);
  EXPECT_EQ(p->vertexCount, 4);
  EffectArg a;
  InitEffectParams(&a);
  MtxTranslation(&a.matrix, 1.0f, 2.0f, 3.0f);
  a.colour[1] = 0.5f;
  p->position[0] = 10.0f;
  p->colour[1] = 0.5f;
  Call(24, {At(256), reinterpret_cast<uintptr_t>(&a)}, false);
  EXPECT_EQ(p->position[0], 11.0f);
  EXPECT_EQ(p->colour[1], 0.25f);
  Call(23, {At(256), reinterpret_cast<uintptr_t>(&a)}, false);
  EXPECT_EQ(p->position[0], 1.0f);
  EXPECT_EQ(p->colour[1], 0.5f);
  // From a script, an arg block must be an effect's placement.
  EffectArg stray = a;
  MtxTranslation(&stray.matrix, 50.0f, 0.0f, 0.0f);
  Call(23, {At(256), reinterpret_cast<uintptr_t>(&stray)});
  EXPECT_NE(p->position[0], 50.0f);
}

TEST_F(EffectCommands, ReplacingTexturesByGroupAndName) {
  FakeTexture fresh;
  ASSERT_NE(GetSharedTexDic()->Register("T_NEW", &fresh), nullptr);
  std::vector<tools::MaterialDesc> mats(2);
  mats[0].name = "BODY";
  mats[1].name = "CAPE";
  for (auto& m : mats) {
    tools::MaterialLayerDesc l;
    l.texture = "T_OLD";
    m.layers = {l, l};
  }
  mats[1].layers[1].texture = "T_OTHER";
  const tools::Bytes bytes = tools::WriteMaterialAnimSet(mats);
  auto made = MaterialAnimSet::Init(base::ByteView(bytes.data(), bytes.size()));
  ASSERT_TRUE(made.ok());
  MaterialAnimSet set = std::move(made.value());
  struct Case {
    const char* target;
    const char* name;
    int32_t replaced;
  };
  const Case cases[] = {{"CAPE/T_OLD", "T_NEW", 1}, {"BODY/T_OLD", "T_NEW", 2}, {"T_OLD", "T_NEW", 3},
                        {"/T_OLD", "T_NEW", 3},     {"NONE/T_OLD", "T_NEW", 0}, {"T_OLD", "T_MISSING", 0}};
  for (const Case& c : cases) EXPECT_EQ(ReplaceMaterialTextures(&set, c.target, c.name), c.replaced) << c.target;
  EXPECT_EQ(set.GetTrackKeyA(1, 0), GetSharedTexDic()->Find("T_NEW"));
  EXPECT_EQ(set.GetTrackKeyA(1, 1), nullptr) << "another name is left alone";
  GetSharedTexDic()->Unregister("T_NEW", &fresh);
  // On a stale handle the command replaces nothing.
  EXPECT_EQ(Call(87, {At(0), At(64), At(128)}), 0u);
}

TEST_F(EffectCommands, PartsCommandsCopyDefinitionsFromTheCallersMemory) {
  // The script's common and polygon blocks and definition in its memory.
  const uint64_t common = At(512), polygon = At(1024), def = At(1280), param = At(1536);
  Call(427, {common});
  Call(428, {polygon});
  auto* c = reinterpret_cast<EffectPartsCommon*>(memory + 512);
  EXPECT_EQ(c->colour[2], 1.0f);
  EXPECT_EQ(reinterpret_cast<EffectPartsPolygon*>(memory + 1024)->positions[1][0], 50.0f);
  c->life = 60;
  c->drawPriority = -7;
  std::memcpy(memory + 2048, "TEX_NAME", 9);
  base::StoreU64LE(memory + 512, At(2048));
  base::StoreU32LE(memory + 1280, 1);
  base::StoreU64LE(memory + 1288, common);
  base::StoreU64LE(memory + 1296, polygon);
  Call(421, {param, def}, false);  // native: the definition is used as it is
  EXPECT_EQ(reinterpret_cast<EffectParam*>(memory + 1536)->kindData, def);
  // A script's definition is copied, its texture name too.
  EffectParam native;
  InitEffectParamsForKind(&native, 0);
  std::memcpy(memory + 1536, &native, sizeof native);
  auto* mapped = reinterpret_cast<EffectParam*>(memory + 1536);
  mapped->kindData = 0;
  {
    ScriptCall call;
    call.id = 421;
    std::vector<uint64_t> args = {reinterpret_cast<uintptr_t>(mapped), def};
    call.argc = 2;
    call.args = args.data();
    call.drema = instance;
    script::drema::gCurrentInstance = instance;
    ScriptCommandTable[421](&call);
    script::drema::gCurrentInstance = nullptr;
  }
  // The script's block (its own layout: the word at 168 sits at 160) names
  // the copy.
  const auto* copy = reinterpret_cast<const EffectPartsDef*>(uintptr_t(base::LoadU64LE(memory + 1536 + 160)));
  ASSERT_TRUE(IsScriptPartsDefinition(copy));
  EXPECT_NE(copy, reinterpret_cast<const EffectPartsDef*>(def));
  EXPECT_EQ(copy->type, 1);
  EXPECT_STREQ(copy->common->textureName, "TEX_NAME");
  EXPECT_EQ(copy->common->life, 60);
  EXPECT_EQ(copy->common->drawPriority, -7);
  EXPECT_EQ(copy->polygon->positions[2][1], -50.0f);
  // A definition outside the caller's memory copies nothing.
  EffectPartsDef stray{1, c, nullptr};
  Call(421, {param, reinterpret_cast<uintptr_t>(&stray)});
  EXPECT_EQ(base::LoadU64LE(memory + 1536 + 160), reinterpret_cast<uintptr_t>(copy));
  // set_parts_param on a sprite made natively from a script definition.
  EffectParam sprite;
  InitEffectParamsForKind(&sprite, 6);
  EffectPartsCommon nc;
  InitEffectPartsCommon(&nc);
  EffectPartsPolygon np;
  InitEffectPartsPolygon(&np);
  EffectPartsDef nd{1, &nc, &np};
  SetEffectParamFromParts(&sprite, &nd);
  const uint64_t h = Keep(0, sprite);
  const float v[3] = {1, 2, 3};
  std::memcpy(memory + 3000, v, sizeof v);
  Call(422, {At(0), 43, At(3000)});
  EXPECT_EQ(Float(Call(425, {At(0), 45})), 2.0f);
  EXPECT_EQ(Call(424, {At(0), 46}), 3u);
  Call(423, {At(0), 44, Bits(7.5f)});
  EXPECT_EQ(Call(424, {At(0), 44}), 7u) << "truncated for the integer read";
  Call(422, {At(0), 1, 0x20});
  EXPECT_EQ(Call(424, {At(0), 3}), 0x20u);
  // A vector outside the caller's memory changes nothing.
  float outside[3] = {9, 9, 9};
  Call(422, {At(0), 43, reinterpret_cast<uintptr_t>(outside)});
  EXPECT_EQ(SceneObjectGetParams(h)->position[0], 7.5f);
}

TEST_F(EffectCommands, ScriptsMakeSpritesOnlyFromCopiedDefinitions) {
  // The script's parameter block: kind 6, its word 168 (script offset 160)
  // a forged definition.
  EffectPartsDef forged{1, reinterpret_cast<EffectPartsCommon*>(uintptr_t(16)), nullptr};
  memory[0] = 6;
  base::StoreU64LE(memory + 160, reinterpret_cast<uintptr_t>(&forged));
  EXPECT_EQ(Call(12, {At(512), At(0)}), 0u) << "a definition no parts command copied";
  EXPECT_EQ(base::LoadU64LE(memory + 512), 0u);
  EXPECT_FALSE(IsScriptPartsDefinition(&forged));
}

TEST_F(EffectCommands, SetGadgetWaitsForTheCharacterPacksOrFindsNothing) {
  // No member and no pack loading: nothing.
  std::memcpy(memory + 64, "G_LATE", 7);
  EXPECT_EQ(Call(49, {5, At(64), Bits(1.0f), Bits(2.0f), Bits(3.0f)}), 0u);
  // A present member: an effect at the point, in the group.
  const tools::Bytes member =
      tools::WritePackedStored(tools::WriteEffectPack("G_NOW", {{"TEX", "tex", {1, 2, 3, 4}}, {"END", "end", {0}}}));
  CharaPack members{nullptr, 0, false, false};
  RegisterCharaPackMember(&members, "G_NOW", member.data(), uint32_t(member.size()), {});
  std::memcpy(memory + 96, "G_NOW", 6);
  auto* record = reinterpret_cast<EffectObjectRecord*>(Call(49, {5, At(96), Bits(1.0f), Bits(2.0f), Bits(3.0f)}));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->arg.matrix.m[3][1], 2.0f);
  EXPECT_EQ(EffectObjectGetGroup(record->handle), 5);
  EXPECT_STREQ(record->name, "G_NOW");
  EXPECT_EQ(PendingGadgetRequests(), 0);
  UnregisterCharaPackMembers(&members);
}

// The demo's effect program, run as a gadget's script: a text plate whose
// font text block names the program's text and shows it, a parts sprite
// placed by its common block, and a model object of a loaded gadget model
// copying the screen under it.
TEST_F(EffectCommands, TheDemoProgramMakesAPlateASpriteAndAScreenCopyingModel) {
  GadgetSceneInit();
  std::array<tools::Bytes, 10> parts = tools::DemoModelEntries();
  const tools::Bytes models =
      tools::WriteModelEffectPack("EF_LAMP", "EF_LAMP/MDL_LAMP", std::vector<tools::Bytes>(parts.begin(), parts.end()));
  uint64_t keeper = 0;
  ASSERT_TRUE(
      CreateEffectFromData(&keeper, models.data(), models.size(), nullptr, kEffectKeepResources | kEffectNoModels));
  const tools::Bytes pack = tools::DemoPlatePack("EF_PLATE", "DEMO_TEX", "EF_LAMP/MDL_LAMP");
  ASSERT_FALSE(pack.empty());
  EXPECT_TRUE(tools::DemoPlatePack("EF_PLATE", "DEMO_TEX", std::string(64, 'M')).empty()) << "a name too long";
  uint64_t program = 0;
  ASSERT_TRUE(CreateEffectFromData(&program, pack.data(), pack.size(), nullptr, 0));
  EffectObjectRunScript(program, 200);
  uint64_t plate = 0, sprite = 0, model = 0, offscreen = 0;
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, program); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
    const uint64_t h = EffectChildIteratorHandle(&it);
    const int kind = SceneObjectGetParams(h)->kind;
    if (kind == 7) plate = h;
    if (kind == 6) sprite = h;
    if (kind == 4) model = h;
    if (kind == 5) offscreen = h;
  }
  // The offscreen model: the same model, its quad at its place in the 2D list.
  ASSERT_NE(offscreen, 0u) << "no offscreen model";
  EXPECT_STREQ(SceneObjectGetParams(offscreen)->name, "EF_LAMP/MDL_LAMP");
  EXPECT_EQ(SceneObjectGetParams(offscreen)->flags, 0u);
  Matrix4 quad;
  ASSERT_TRUE(SceneObjectGetOffscreenPlacement(offscreen, &quad));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(quad.m[3][k], tools::kDemoOffscreenModelAt[k]) << k;
  ASSERT_NE(model, 0u) << "no model object";
  const EffectParam* mp = SceneObjectGetParams(model);
  EXPECT_EQ(mp->flags, tools::kDemoScreenCopyFlag);
  EXPECT_STREQ(mp->name, "EF_LAMP/MDL_LAMP");
  EXPECT_EQ(mp->levels[0], tools::kDemoScreenCopyLevel);
  EXPECT_EQ(mp->motionSpeed, 1.0f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mp->position[k], tools::kDemoModelObjectAt[k]);
    EXPECT_EQ(mp->scale[k], 1.0f);
  }
  EXPECT_EQ(mp->colour[3], 1.0f);
  CSysModelObj* obj = nullptr;
  EXPECT_TRUE(SceneObjectGetModelObj(&obj, model));
  ASSERT_NE(plate, 0u) << "no plate";
  const uint8_t* block = SceneObjectGetTextBlock(plate, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[136], 1) << "shown";
  const auto text = reinterpret_cast<const char*>(uintptr_t(base::LoadU64LE(block + 4)));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, tools::kDemoPlateText);
  EXPECT_EQ(SceneObjectGetParams(plate)->position[0], tools::kDemoPlateAt[0]);
  EXPECT_EQ(SceneObjectGetParams(plate)->scale[0], 320.0f);
  ASSERT_NE(sprite, 0u) << "no sprite";
  const EffectParam* sp = SceneObjectGetParams(sprite);
  EXPECT_EQ(sp->position[0], tools::kDemoSpriteAt[0]);
  EXPECT_EQ(sp->position[1], tools::kDemoSpriteAt[1]);
  EXPECT_EQ(sp->vertexCount, 4);
  EXPECT_STREQ(sp->name, "DEMO_TEX");
  ASSERT_NE(SceneObjectGetPartsBlock(sprite), nullptr);
  EXPECT_EQ(SceneObjectGetPartsBlock(sprite)->positions[1][0], 50.0f);
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
  for (int i = 0; i < 4; ++i) TaskRunQueue(1);
  EffectObjectPoolReset();
  GadgetSceneInit();
}

}  // namespace
