// A unit spawned on the demo data gets its character object from the demo
// enemy group's pack: the model scaled by its size class, motion 0 of its
// battle motion set playing, the common AI script; its release leaves no
// character, and the pack's models and motions go with the pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/core/battle_pack.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_bones.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/core/fsm/heap.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "gfx/model/skeleton.h"
#include "tools/demo_btl_pack.h"
#include "tools/demo_motion.h"
#include "script/drema/drema_runtime.h"
#include "script/runners/runner.h"

namespace {

constexpr int32_t kWolf = 101;  // EN_WOLF, size class 1

class DemoSpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    script::runners::RunnerHooks r;
    r.heapAlloc = BTL::BtlHeapAlloc;
    r.heapFree = BTL::BtlHeapFree;
    script::runners::SetRunnerHooks(r);
    DremaInit();
    pack_ = tools::DemoBtlPack();
    ASSERT_TRUE(BTL::LoadBtlPackImage(pack_.data(), pack_.size()).empty());
    chr_ = tools::DemoChrTable();
    bones_ = tools::DemoBaseBones();
    scripts_ = tools::DemoMotionScripts();
    ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    ASSERT_TRUE(LoadBaseBonesFromMemory(bones_.data(), bones_.size()).ok());
    ASSERT_TRUE(LoadMotionScriptsFromMemory(scripts_.data(), scripts_.size()).ok());
    InitCharaSystem();
    BTL::ClearUnitRegistry();
    BTL::UnitBaseHooks hooks;
    hooks.spawn = [](BTL::CBtlUnitBase* u, const BTL::UnitSpawnArgs& a) { return u->SpawnModel(a.unitId); };
    BTL::SetUnitBaseHooks(hooks);
    root_ = BTL::CBtlUnitRoot::Create();  // its unit voices give the tracks
    ASSERT_NE(root_, nullptr);
  }
  void TearDown() override {
    delete root_;
    script::runners::SetRunnerHooks({});
    script::drema::DremaShutdown();
    BTL::SetUnitBaseHooks({});
    BTL::ClearUnitRegistry();
    unitPack_.Unregister();
    ClearMotionDefinesAndScripts();
    InitCharaPool();
    InitCharaModelRegistry();
    BTL::ReleaseBtlPack();
  }
  void LoadDefines() {
    defines_ = tools::DemoMotionDefines();
    ASSERT_TRUE(LoadMotionDefinesFromMemory(defines_.data(), defines_.size()).ok());
  }
  void RegisterWolfPack() {
    wolfPack_ = tools::DemoBattleEnemyPack({"EN_WOLF"});
    ASSERT_TRUE(unitPack_.SetData(wolfPack_.data(), wolfPack_.size(), true, false));
    ASSERT_TRUE(unitPack_.Register(true));
  }
  const char* Playing(CharaHandle h) {
    const char* name = nullptr;
    const char* clip = nullptr;
    MotionController* c = GetCharaMotionController(&h);
    return c && GetMotionLayerNames(c, 0, &name, &clip) ? name : "";
  }
  tools::Bytes pack_, chr_, bones_, scripts_, defines_, wolfPack_;
  CharaPack unitPack_{nullptr, 0, false, false};
  BTL::CBtlUnitRoot* root_ = nullptr;
};

TEST_F(DemoSpawnTest, EnemySpawnsWithTheModelMotionAndAiOfItsPack) {
  LoadDefines();
  RegisterWolfPack();
  ASSERT_TRUE(IsModelRegistered("EN_WOLF_BODY"));
  CharaHandle fresh = 0;
  ASSERT_TRUE(CreateChara(&fresh, 1));
  const float newModelValue = GetCharaModelValue(&fresh);
  ReleaseChara(&fresh, true);
  BTL::CBtlUnitBase unit;
  unit.Setup();
  ASSERT_TRUE(BTL::RegisterUnitChara(&unit, 9001, 2));
  ASSERT_TRUE(unit.Spawn({9001, kWolf, 2, 1, 2, 0}));
  const CharaHandle h = unit.GetCharaHandle();
  ASSERT_TRUE(IsCharaValid(&h));
  const CharaObject* o = GetCharaObject(&h);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->modelSet, nullptr);
  EXPECT_STREQ(o->modelSet->modelName, "EN_WOLF");
  EXPECT_FLOAT_EQ(GetCharaModelValue(&h), newModelValue * 1.2f);
  EXPECT_EQ(unit.GetUnitId(), 9001);
  EXPECT_EQ(unit.GetMotionNo(), 0);
  EXPECT_STREQ(Playing(h), "BTL_000");
  EXPECT_STREQ(unit.GetAIName(), "AI_EN_WOLF");  // the script its parameter record names
  EXPECT_EQ(CountCharas(0), 1);
  EXPECT_NE(BTL::GetUnitVoice()->FindEntry(9001), kUnitSoundNoEntry);  // its voice track
  EXPECT_EQ(unit.GetDownMode(), 1);                                    // from its parameter record
  // Its first frame has run once: faded in by one step from nothing.
  EXPECT_FLOAT_EQ(unit.GetMainColour()[3], 1.0f / 20.0f);

  unit.Remove();
  EXPECT_EQ(BTL::GetUnitVoice()->FindEntry(9001), kUnitSoundNoEntry);  // given back
  unit.Release();
  BTL::UnregisterUnitChara(&unit);
  EXPECT_EQ(unit.GetCharaHandle(), 0u);
  EXPECT_FALSE(IsCharaValid(&h));
  unitPack_.Unregister();
  EXPECT_FALSE(IsModelRegistered("EN_WOLF_BODY"));
  EXPECT_EQ(FindMotionInLibraries("btl/STAND"), nullptr);
}

// A unit that finds every voice track taken does not spawn: the root takes
// it out again and no character is left; a freed track lets the next one in.
TEST_F(DemoSpawnTest, SpawnWithoutAFreeVoiceTrackFails) {
  LoadDefines();
  RegisterWolfPack();
  BTL::CBtlUnitVoice* voices = BTL::GetUnitVoice();
  for (uint32_t i = 0; i < BTL::kUnitVoiceEntries; ++i) ASSERT_TRUE(voices->BindEntry(i, 100 + i));
  EXPECT_EQ(root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 1, 2, 0), nullptr);
  EXPECT_EQ(BTL::GetUnitCount(), 0);
  EXPECT_EQ(CountCharas(0), 0);
  voices->BindEntry(5, 0);
  BTL::CBtlUnitBase* u = root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 1, 2, 0);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(voices->FindEntry(uint32_t(u->GetUnitId())), 5u);
  root_->DeleteAllUnits();
  EXPECT_EQ(voices->FindEntry(100 + 5), kUnitSoundNoEntry);
  EXPECT_EQ(CountCharas(0), 0);
}

// The line gadget: with the gadget hooks, the stage type's member of the
// registered packs is unpacked and made into the unit's ring with flags
// 0x122, and given back when the unit retires; without its member the
// spawn fails and leaves no character.
std::vector<uint64_t> gGadgetsReleased;
uint32_t gGadgetFlags = 0;
std::string gGadgetMagic;

TEST_F(DemoSpawnTest, LineGadgetIsMadeFromItsMemberAndReleasedWithTheUnit) {
  LoadDefines();
  RegisterWolfPack();
  BTL::UnitBaseHooks hooks = BTL::GetUnitBaseHooks();
  hooks.createLineGadget = [](uint64_t* handle, const void* data, size_t size, uint32_t flags) {
    gGadgetFlags = flags;
    gGadgetMagic.assign(static_cast<const char*>(data), size >= 4 ? 4 : 0);
    *handle = 77;
    return true;
  };
  hooks.releaseLineGadget = [](uint64_t handle) { gGadgetsReleased.push_back(handle); };
  BTL::SetUnitBaseHooks(hooks);
  gGadgetsReleased.clear();
  // No gadget registered yet: no unit.
  EXPECT_EQ(root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 1, 2, 0), nullptr);
  EXPECT_EQ(CountCharas(0), 0);
  EXPECT_TRUE(gGadgetsReleased.empty());

  const tools::Bytes party = tools::DemoBattlePartyPack();
  CharaPack gadgets{nullptr, 0, false, false};
  ASSERT_TRUE(gadgets.SetData(party.data(), party.size(), true, false));
  ASSERT_TRUE(gadgets.Register(true));
  BTL::CBtlUnitBase* u = root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 1, 2, 0);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetLineGadget(), 77u);
  EXPECT_EQ(gGadgetFlags, 0x122u);
  EXPECT_EQ(gGadgetMagic, "FPS4");  // unpacked before it is made
  root_->DeleteAllUnits();
  EXPECT_EQ(gGadgetsReleased, std::vector<uint64_t>{77});
  gadgets.Unregister();
}

// The end of a spawn: the object's collision words (bit 0 of the second
// cleared on the large stage), a collision cylinder of no size, the root
// as its height bone, and the character entered in the footprints with the
// unit id; the release takes it out again.
std::vector<std::pair<uint64_t, uint64_t>> gFootmarkCharas;

TEST_F(DemoSpawnTest, SpawnSetsTheCollisionWordsAndEntersTheFootprints) {
  LoadDefines();
  RegisterWolfPack();
  BTL::UnitBaseHooks hooks = BTL::GetUnitBaseHooks();
  hooks.addFootmark = [](uint64_t chara, void (*callback)(const FootContact*, uint64_t), uint64_t value) {
    EXPECT_EQ(callback, &BTL::UnitFootstep);
    gFootmarkCharas.emplace_back(chara, value);
  };
  hooks.removeFootmark = [](uint64_t chara) {
    std::erase_if(gFootmarkCharas, [&](const auto& f) { return f.first == chara; });
  };
  BTL::SetUnitBaseHooks(hooks);
  BTL::CBtlMainState state;
  BTL::SetBtlMainState(&state);
  struct Case {
    int32_t stageType;
    uint32_t second;
  } cases[] = {{0, 31}, {1, 30}};
  for (const Case& c : cases) {
    gFootmarkCharas.clear();
    state.SetStageType(c.stageType);
    BTL::CBtlUnitBase* u = root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 1, 2, 0);
    ASSERT_NE(u, nullptr);
    const CharaHandle h = u->GetCharaHandle();
    EXPECT_EQ(GetCharaCollisionMask(&h, 0), 0x7000000u);
    EXPECT_EQ(GetCharaCollisionMask(&h, 1), c.second);
    EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&h), 1e-6f);
    EXPECT_EQ(GetCharaObject(&h)->modelSet->heightBoneId, 4096);
    EXPECT_FALSE(GetCharaFlag(&h, 8));
    EXPECT_FALSE(GetCharaFlag(&h, 7));
    EXPECT_TRUE(GetCharaFlag(&h, 5));
    ASSERT_EQ(gFootmarkCharas.size(), 1u);
    EXPECT_EQ(gFootmarkCharas[0], std::make_pair(uint64_t(h), uint64_t(u->GetUnitId())));
    root_->DeleteAllUnits();
    EXPECT_TRUE(gFootmarkCharas.empty());
  }
  BTL::SetBtlMainState(nullptr);
}

// A linked unit rides on the other unit's bone (parameter 185, else the
// root: 0 and a bone that is not there); an unlinked one stays.
TEST_F(DemoSpawnTest, LinkedUnitRidesTheOtherUnitsBone) {
  LoadDefines();
  RegisterWolfPack();
  BTL::CBtlUnitBase* carrier = root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 1, 2, 0);
  BTL::CBtlUnitBase* rider = root_->CreateUnit(root_->AllocCharaNo(), kWolf, 2, 0, 2, 0);
  ASSERT_NE(carrier, nullptr);
  ASSERT_NE(rider, nullptr);
  carrier->PlaceUnit({100, 0, 50}, false);
  carrier->ApplyRotation({0, 0.5f, 0});
  const CharaHandle ch = carrier->GetCharaHandle();
  const CharaHandle rh = rider->GetCharaHandle();
  UpdateCharaWorldMatrix(GetCharaObject(&ch));
  const auto* skeleton = static_cast<const Skeleton*>(carrier->GetSkeleton());
  ASSERT_NE(skeleton, nullptr);
  ASSERT_GE(skeleton->FindBone(2, -1), 0);
  struct Case {
    int32_t link, bone;
    uint32_t rides;  // the bone ridden, 0: none
  } cases[] = {{carrier->GetUnitId(), 2, 2},
               {carrier->GetUnitId(), 99, 4096},
               {carrier->GetUnitId(), 0, 4096},
               {0, 2, 0},
               {9099, 2, 0}};  // no such unit
  for (const Case& c : cases) {
    rider->SetParam184(c.link);
    CharaObject* o = GetCharaObject(&rh);
    o->position = {-7, 0, -7};
    o->yawSpeed = 3.0f;
    rider->SetParam37({2, 1});
    rider->SetRotationOffset(0.3f, 0.1f);
    rider->SetParam185(c.bone);
    BTL::StepLink(*rider);
    if (c.rides == 0) {
      EXPECT_FLOAT_EQ(o->position.x, -7.0f) << c.link;
      EXPECT_FLOAT_EQ(rider->GetParam37()->x, 2.0f) << c.link;
      continue;
    }
    const Vec3 at = BTL::MatrixOrigin(BTL::BoneWorld(skeleton, c.rides, carrier->GetWorldMatrix()));
    EXPECT_FLOAT_EQ(o->position.x, at.x) << c.bone;
    EXPECT_FLOAT_EQ(o->position.y, at.y) << c.bone;
    EXPECT_FLOAT_EQ(o->position.z, at.z) << c.bone;
    EXPECT_FLOAT_EQ(o->yaw, GetCharaObject(&ch)->yaw) << c.bone;
    EXPECT_FLOAT_EQ(o->yawTarget, o->yaw) << c.bone;
    EXPECT_EQ(o->yawSpeed, 0.0f) << c.bone;
    EXPECT_EQ(rider->GetParam37()->x, 0.0f) << c.bone;
    EXPECT_EQ(rider->GetParam37()->y, 0.0f) << c.bone;
    EXPECT_EQ(rider->GetRotationOffset().x, 0.0f) << c.bone;
  }
  EXPECT_NE(BTL::MatrixOrigin(BTL::BoneWorld(skeleton, 2, carrier->GetWorldMatrix())).y,
            BTL::MatrixOrigin(BTL::BoneWorld(skeleton, 4096, carrier->GetWorldMatrix())).y);
  // Bones of the hide list are hidden on the unit's own skeleton.
  const auto* own = static_cast<const Skeleton*>(rider->GetSkeleton());
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->IsBoneHidden(own->FindBone(2, -1)));
  rider->SetBoneHideStep(2);
  rider->SetBoneHideStep(77);  // not on the model: nothing
  BTL::StepBoneHide(*rider);
  EXPECT_TRUE(own->IsBoneHidden(own->FindBone(2, -1)));
  EXPECT_FALSE(own->IsBoneHidden(own->FindBone(1, -1)));
  root_->DeleteAllUnits();
}

}  // namespace
