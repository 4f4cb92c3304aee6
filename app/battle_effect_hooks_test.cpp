// What the game's battle units tell the effects: the owner's attack status
// and the ally it keeps beside its target, an arte's target kind, no view
// without a battle camera, the unit's bones by id, and the weapon gadget
// rows of an attachment set; what the effect objects tell them: their child
// scene objects, part names, matrices and bones.
#include "app/battle_effect_hooks.h"

#include <gtest/gtest.h>

#include "battle/action/ai_commands.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/effect_manager.h"
#include "battle/unit/unit_test_support.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "field/object/gadget_resources.h"
#include "field/object/model_kinds.h"
#include "field/object/scene_objects.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_test_effects.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/features/stencil_order.h"
#include "tools/attach_writer.h"
#include "tools/bone_table_writer.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/status_writer.h"

namespace {

struct EffectUnits : ::testing::Test {
  unit_test::Units units;
  BTL::CBtlEffectManagerTask* manager = nullptr;
  BTL::EffectUnitPort* port = nullptr;

  void SetUp() override {
    BTL::EnsureTestScheduler();
    InstallBattleEffectHooks();
    manager = BTL::CBtlEffectManagerTask::Create(nullptr);
    port = manager->GetUnitPort();
    ASSERT_NE(port, nullptr);
  }
  void TearDown() override {
    delete manager;
    BTL::SetEffectPorts({});
  }
};

TEST_F(EffectUnits, OwnerStateAndTargetKind) {
  BTL::CBtlUnitChara* party = units.Add(9000, 1, 1);
  units.Add(9001, 1, 2);
  units.Add(9002, 2);
  party->SetTarget(9002);
  party->SetMoveTarget(9001);
  party->SetParam24(1537);
  BTL::EffectOwnerState s;
  ASSERT_TRUE(port->GetOwnerState(9000, &s));
  EXPECT_EQ(s.attackStatus, 1537);
  EXPECT_EQ(s.target, 9002);
  EXPECT_EQ(s.subTarget, 9001);
  EXPECT_EQ(s.side, 1);
  EXPECT_FALSE(port->GetOwnerState(9099, &s));

  tools::ArtsRow ally;
  ally.id = 40;
  ally.targetType = 3;
  tools::ArtsRow self = ally;
  self.id = 41;
  self.targetType = 6;
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({ally, self})));
  EXPECT_EQ(port->GetArteTargetKind(40), 3);
  EXPECT_EQ(port->GetArteTargetKind(41), 6);
  EXPECT_EQ(port->GetArteTargetKind(42), 0);  // no record
  EXPECT_EQ(port->GetArteTargetKind(0), 0);

  Matrix4 view;
  EXPECT_FALSE(port->GetView(&view));  // no battle camera
}

// The AI's spell guard check sees the manager's effects: none here.
TEST_F(EffectUnits, TheAiSeesTheManagersEffects) {
  const BTL::AiCommandHooks& ai = BTL::GetAiCommandHooks();
  ASSERT_NE(ai.effectCount, nullptr);
  ASSERT_NE(ai.effectAt, nullptr);
  EXPECT_EQ(ai.effectCount(), 0);
  BTL::AiEffectView e;
  EXPECT_FALSE(ai.effectAt(0, &e));
  EXPECT_FALSE(ai.effectAt(-1, &e));
  ASSERT_NE(ai.showAutoItemRequest, nullptr);
  ai.showAutoItemRequest(9000, 1, 9000);  // no HUD: nothing
}

// Bones follow by id in the unit's skeleton (its bone matrix, without the
// unit's world matrix, which the move applies); a part bone, a bone the
// skeleton lacks, a unit without a skeleton or no unit give none.
TEST_F(EffectUnits, BonesAreFoundByIdInTheUnitsSkeleton) {
  tools::BoneTable table;
  for (int i = 0; i < 2; ++i) {
    tools::BoneTableBone bone;
    bone.id = 4100 + uint32_t(i);
    bone.parentIndex = i - 1;
    bone.translation[0] = i ? 30.0f : 5.0f;
    bone.translation[1] = i ? 50.0f : 0.0f;
    table.bones.push_back(bone);
  }
  const tools::Bytes bytes = tools::WriteBoneTable(table);
  auto made = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  ASSERT_TRUE(made.ok());
  Skeleton skeleton = std::move(made.value());
  skeleton.UpdateMatrices(nullptr, 0, nullptr, 0);
  BTL::CBtlUnitChara* u = units.Add(9000, 1, 1);
  Matrix4 m;
  EXPECT_FALSE(port->GetBoneMatrix(9000, -1, 0, true, 4101, &m));  // no skeleton
  u->SetSkeleton(&skeleton);
  ASSERT_TRUE(port->GetBoneMatrix(9000, -1, 0, true, 4101, &m));
  EXPECT_NEAR(m.m[3][0], 35.0f, 1e-3);  // the child's place under its parent
  EXPECT_NEAR(m.m[3][1], 50.0f, 1e-3);
  ASSERT_TRUE(port->GetBoneMatrix(9000, -1, 0, false, 4101, &m));
  EXPECT_EQ(m.m[3][0], 0.0f);  // no unit bone asked for: identity
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_FALSE(port->GetBoneMatrix(9000, -1, 0, true, 4199, &m));
  EXPECT_FALSE(port->GetBoneMatrix(9000, 3, 4100, true, 4101, &m));  // the unit has no part models
  EXPECT_FALSE(port->GetBoneMatrix(9099, -1, 0, true, 4101, &m));
  u->SetSkeleton(nullptr);
}

// A weapon's gadget is the first row of its attachment set, for the
// wearer's model, whose name ends in "01" (arrows) or "00" (a spear).
TEST(WeaponGadget, TheFirstRowWithTheSuffixGivesTheData) {
  std::vector<tools::AttachRecordDesc> records(2);
  records[0].entries = {{"bow", "%s", 0x1000, "BOW_00"},
                        {"arrow", "%s", 0x1015, "ARROW_01"},
                        {"quiver", "%s", 0x1000, "QUIVER_01"},
                        {"short", "%s", 0x1000, "1"}};
  records[1].entries = {{"staff", "%s", 0x1000, "STAFF"}};
  const tools::Bytes atch = tools::WriteAttachTable(records);
  auto loaded = AttachTable::Load(base::ByteView(atch.data(), atch.size()));
  ASSERT_TRUE(loaded.ok());
  AttachTable t = std::move(loaded.value());
  chara_test::InstallFakeEffects(&t);
  InitAttachmentSystem();
  ASSERT_TRUE(GetCharaAttachment()->LoadAttachment(0, "HERO", true));
  ASSERT_TRUE(GetCharaAttachment()->LoadAttachment(1, "HERO", true));
  struct Case {
    int32_t set;
    const char* model;
    const char* suffix;
    int32_t row;  // -1: nothing
  } cases[] = {{0, "HERO", "01", 1},   {0, "HERO", "00", 0},   {1, "HERO", "01", -1},
               {0, "OTHER", "01", -1}, {-1, "HERO", "01", -1}, {7, "HERO", "01", -1}};
  for (const Case& c : cases) {
    const base::ByteView got = FindWeaponGadget(c.set, c.model, c.suffix);
    if (c.row < 0) {
      EXPECT_TRUE(got.empty()) << c.set << " " << c.model << " " << c.suffix;
      continue;
    }
    const base::ByteView want = GetAttachmentData(c.set, c.model, c.row);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got.data(), want.data()) << c.set << " " << c.suffix;
  }
  EXPECT_TRUE(FindWeaponGadget(0, nullptr, "01").empty());
  TermAttachmentSystem();
  chara_test::RemoveFakeEffects();
}

}  // namespace

namespace {

// An effect object built from a pack of two parts, the demo model under
// "FX/PART" and again under a name without a folder, at (100, 0, 50): both
// are its child scene objects; the first gives its part name, its world
// matrix and its bones (the arm, id 2, one unit up), which the object
// answers for its first child with the bone; the second has no part name.
struct EffectObjectsPort : ::testing::Test {
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
  }
  void SetUp() override {
    TaskSystemInit();
    BTL::EnsureTestScheduler();
    ResetEffectPoolsForTest();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    mm = KW::CRenderModelManager::Get();
    if (!mm->IsReady()) {
      ASSERT_TRUE(mm->Init(0, 32, 16));
      owned = true;
    }
    CharaRenderHooks hooks;
    hooks.drawThreadRunning = [] { return true; };
    SetCharaRenderHooks(hooks);
    InstallBattleEffectHooks();
    manager = BTL::CBtlEffectManagerTask::Create(nullptr);
    port = manager->GetObjectPort();
    ASSERT_NE(port, nullptr);
  }
  void TearDown() override {
    delete manager;
    BTL::SetEffectPorts({});
    // Every object finishes its release with the draw side caught up.
    SceneObjectReleaseByFlag(kSceneObjectAnyFlag, false);
    mm->SetDrawnFrame(1000);
    for (int i = 0; i < 4; ++i) {
      TaskRunQueue(1);
      TaskRunQueue(5);
    }
    EffectObjectPoolReset();
    SetCharaRenderHooks({});
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    if (owned) mm->Term();
  }
  KW::CRenderModelManager* mm = nullptr;
  bool owned = false;
  BTL::CBtlEffectManagerTask* manager = nullptr;
  BTL::EffectObjectPort* port = nullptr;
};

// The two-part pack above as an effect object at (100, 0, 50), posed over
// two frames; its children in `children`.
uint64_t MakeTwoPartEffect(BTL::EffectObjectPort* port, std::vector<uint64_t>* children) {
  const std::array<tools::Bytes, 10> model = tools::DemoModelEntries();
  std::vector<tools::EffectPackEntry> parts;
  tools::AddEffectModel(&parts, "FX/PART", std::vector<tools::Bytes>(model.begin(), model.end()));
  tools::AddEffectModel(&parts, "LOOSE", std::vector<tools::Bytes>(model.begin(), model.end()));
  parts.push_back({"END", "end", {0}});
  const tools::Bytes pack = tools::WriteEffectPack("FX", parts);
  BTL::EffectObjectParams p;
  MtxTranslation(&p.world, 100.0f, 0.0f, 50.0f);
  const uint64_t effect = port->Create(pack.data(), pack.size(), p);
  if (effect == 0) return 0;
  port->GetChildren(effect, children);
  for (int f = 0; f < 2; ++f) {
    WorkSceneObjectPhase(1, 0);
    WorkSceneObjectPhase(1, 1);
  }
  return effect;
}

TEST_F(EffectObjectsPort, ChildrenPartNamesMatricesAndBones) {
  std::vector<uint64_t> children;
  const uint64_t effect = MakeTwoPartEffect(port, &children);
  ASSERT_NE(effect, 0u);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(port->GetChildPartName(children[0]), "PART");
  EXPECT_EQ(port->GetChildPartName(children[1]), "");
  Matrix4 m;
  ASSERT_TRUE(port->GetSceneMatrix(children[0], &m));
  EXPECT_NEAR(m.m[3][0], 100.0f, 1e-3);
  EXPECT_NEAR(m.m[3][2], 50.0f, 1e-3);
  const int32_t arm = port->FindSceneBone(children[0], 2);
  ASSERT_GE(arm, 0);
  EXPECT_EQ(port->FindSceneBone(children[0], 99), -1);
  ASSERT_TRUE(port->GetSceneBoneMatrix(children[0], arm, &m));
  EXPECT_NEAR(m.m[3][0], 100.0f, 1e-3);
  EXPECT_NEAR(m.m[3][1], 1.0f, 1e-3);
  EXPECT_NEAR(m.m[3][2], 50.0f, 1e-3);
  Matrix4 viaEffect;
  ASSERT_TRUE(port->GetChildBoneMatrix(effect, 2, &viaEffect));
  EXPECT_NEAR(viaEffect.m[3][1], 1.0f, 1e-3);
  EXPECT_FALSE(port->GetChildBoneMatrix(effect, 99, &viaEffect));
  // A model's speed is its play time: two frames of 1/60 s.
  EXPECT_NEAR(port->GetSceneObjectSpeed(children[0]), 2.0f / 60.0f, 1e-4);
  // A ground marker's height goes to its block's y.
  port->SetSceneHeight(children[0], 2.5f);
  EXPECT_EQ(SceneObjectGetParams(children[0])->position[1], 2.5f);
  // Released, the object answers nothing.
  port->Release(effect, true);
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, true);
  EXPECT_FALSE(port->GetSceneMatrix(children[0], &m));
  EXPECT_EQ(port->GetChildPartName(children[0]), "");
}

// A unit's part bone is found in the effect object of its character's part
// model of that id: the bone of its first child that has it, in that
// child's world (the arm, one unit above (100, 0, 50)); another part id, a
// bone no child has, or a unit without a character give none.
TEST_F(EffectObjectsPort, AUnitsPartBoneComesFromItsPartModel) {
  std::vector<uint64_t> children;
  const uint64_t effect = MakeTwoPartEffect(port, &children);
  ASSERT_NE(effect, 0u);
  unit_test::Units units;
  BTL::CBtlUnitChara* u = units.Add(9000, 1, 1);
  units.Add(9001, 1, 2);  // no character
  InitCharaPool();
  CharaHandle chara = 0;
  ASSERT_TRUE(CreateChara(&chara, 7));
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  o->modelSet = std::make_shared<CharaModelSet>();
  o->modelSet->extraParts[0].partId = 3;  // a part without an effect first
  o->modelSet->extraParts[1].partId = 5;
  o->modelSet->extraParts[1].effect = effect;
  o->modelSet->extraPartCount = 2;
  u->SetCharaHandle(chara);
  BTL::EffectUnitPort* unitPort = manager->GetUnitPort();
  ASSERT_NE(unitPort, nullptr);
  Matrix4 m;
  ASSERT_TRUE(unitPort->GetBoneMatrix(9000, 5, 2, false, 0, &m));
  EXPECT_NEAR(m.m[3][0], 100.0f, 1e-3);
  EXPECT_NEAR(m.m[3][1], 1.0f, 1e-3);
  EXPECT_NEAR(m.m[3][2], 50.0f, 1e-3);
  EXPECT_FALSE(unitPort->GetBoneMatrix(9000, 3, 2, false, 0, &m));    // that part has no model
  EXPECT_FALSE(unitPort->GetBoneMatrix(9000, 4, 2, false, 0, &m));    // no such part
  EXPECT_FALSE(unitPort->GetBoneMatrix(9000, 5, 99, false, 0, &m));   // no such bone
  EXPECT_FALSE(unitPort->GetBoneMatrix(9000, 5, 2, true, 4101, &m));  // the unit has no skeleton
  EXPECT_FALSE(unitPort->GetBoneMatrix(9001, 5, 2, false, 0, &m));
  o->modelSet->extraPartCount = 0;
  o->modelSet.reset();
  InitCharaPool();
  port->Release(effect, true);
}

// After a bulk destroy the objects marked as changed are posed at once: a
// child's new place reaches its render instance only once it is marked.
TEST_F(EffectObjectsPort, MarkedChildrenArePosedAgainAtOnce) {
  std::vector<uint64_t> children;
  const uint64_t effect = MakeTwoPartEffect(port, &children);
  ASSERT_NE(effect, 0u);
  ASSERT_EQ(children.size(), 2u);
  const uintptr_t instance = SceneObjectGetRenderInstance(children[0]);
  ASSERT_NE(instance, 0u);
  const float before = mm->GetInstanceData(instance)->world.m[3][1];
  SceneObjectGetParams(children[0])->position[1] = 7.0f;
  port->UpdateFlaggedSceneObjects();
  EXPECT_FLOAT_EQ(mm->GetInstanceData(instance)->world.m[3][1], before) << "not marked";
  SceneObjectMarkModelDirty(children[0]);
  port->UpdateFlaggedSceneObjects();
  EXPECT_FLOAT_EQ(mm->GetInstanceData(instance)->world.m[3][1], before + 7.0f);
  port->Release(effect, true);
}

// A shape looked up in the stencil order takes the ground clip the effect's
// option gives; a shape with no entry changes nothing.
TEST_F(EffectObjectsPort, AShapeLookedUpInTheStencilOrderTakesTheGroundClip) {
  std::vector<uint64_t> children;
  const uint64_t effect = MakeTwoPartEffect(port, &children);
  ASSERT_NE(effect, 0u);
  ASSERT_EQ(children.size(), 2u);
  InitStencilOrder();
  gfx::render::features::StencilOrderHooks hooks;
  hooks.isValid = [](uint64_t h, int32_t kind) { return kind == 1 && SceneObjectIsActive(h); };
  gfx::render::features::SetStencilOrderHooks(hooks);
  ASSERT_TRUE(port->RegisterStencilWithObject(children[0], children[1], 1));
  ASSERT_EQ(GetStencilOrderCount(), 1);
  EXPECT_EQ(GetStencilOrderEntry(0)->groundClip, 1);
  port->FindStencil(children[0], false);
  EXPECT_EQ(GetStencilOrderEntry(0)->groundClip, 0);
  port->FindStencil(children[0], true);
  EXPECT_EQ(GetStencilOrderEntry(0)->groundClip, 1);
  port->FindStencil(children[1], false);
  EXPECT_EQ(GetStencilOrderCount(), 1);
  EXPECT_EQ(GetStencilOrderEntry(0)->groundClip, 1);
  UnregisterStencilOrderObject(children[0]);
  gfx::render::features::SetStencilOrderHooks({});
  port->Release(effect, true);
}

}  // namespace
