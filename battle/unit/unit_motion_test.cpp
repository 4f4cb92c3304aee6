// Battle motions by number on a unit's character: the form offsets, the
// fallback to motion 0 with the number kept on a miss, hit pairs emptied by
// a new motion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/bytes.h"
#include "battle/unit/motion_test_support.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/battle_draw.h"
#include "battle/core/main_root.h"
#include "battle/core/task.h"
#include "battle/core/tables/column_tables.h"
#include "game/state/game_data.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_runtime.h"
#include "script/runners/runner.h"
#include "battle/core/tables/tables.h"
#include "tools/bone_table_writer.h"
#include "tools/btl_pack_writer.h"
#include "tools/drema_writer.h"
#include "tools/runner_image_writer.h"
#include "tools/unit_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/texture_block_writer.h"

namespace {

class UnitMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static unit_test::MotionStage stage;
    ASSERT_TRUE(CreateChara(&chara, 9000));
    ASSERT_TRUE(SetCharaModel(&chara, "UNITFIGHTER", true));
    unit.Setup();
    unit.SetCharaHandle(chara);
  }
  void TearDown() override {
    unit.SetCharaHandle(0);
    unit.Release();
    ReleaseChara(&chara, true);
  }
  const char* Playing() {
    const char* name = nullptr;
    const char* clip = nullptr;
    MotionController* c = GetCharaMotionController(&chara);
    return c && GetMotionLayerNames(c, 0, &name, &clip) ? name : "";
  }
  CharaHandle chara = 0;
  BTL::CBtlUnitBase unit;
};

TEST_F(UnitMotionTest, MissingMotionKeepsTheNumberAndFallsBackToZero) {
  EXPECT_TRUE(unit.PlayMotionNo(12, 0.0f));
  EXPECT_EQ(unit.GetMotionNo(), 12);
  EXPECT_STREQ(Playing(), "BTL_012");
  EXPECT_FALSE(unit.PlayMotionNo(20, 0.0f));
  EXPECT_EQ(unit.GetMotionNo(), 12);  // unchanged
  EXPECT_STREQ(Playing(), "BTL_012");
  unit.SetParam19(20);
  EXPECT_EQ(unit.GetMotionNo(), 0);
  EXPECT_STREQ(Playing(), "BTL_000");
  unit.PlayMotionNow(20);
  EXPECT_EQ(unit.GetMotionNo(), 0);
}

// The read-back follows the character object: position, the previous one,
// rotation and the facing turned by pitch and heading.
TEST_F(UnitMotionTest, ReadBackFollowsTheCharacterObject) {
  constexpr float kHalfPi = 1.5707964f;
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  unit.SetPosition({1, 2, 3});
  o->position = {10, 0, -5};
  struct Case {
    float tilt, yaw;
    Vec3 facing;
  } cases[] = {{0, 0, {0, 0, 1}}, {0, kHalfPi, {1, 0, 0}}, {0, -kHalfPi, {-1, 0, 0}}, {kHalfPi, 0, {0, -1, 0}}};
  for (const Case& c : cases) {
    o->tilt = c.tilt;
    o->yaw = c.yaw;
    unit.ReadBack();
    EXPECT_NEAR(unit.GetDirection()->x, c.facing.x, 1e-5f) << c.tilt << " " << c.yaw;
    EXPECT_NEAR(unit.GetDirection()->y, c.facing.y, 1e-5f) << c.tilt << " " << c.yaw;
    EXPECT_NEAR(unit.GetDirection()->z, c.facing.z, 1e-5f) << c.tilt << " " << c.yaw;
    EXPECT_FLOAT_EQ(unit.GetRotation()->x, c.tilt);
    EXPECT_FLOAT_EQ(unit.GetRotation()->y, c.yaw);
  }
  EXPECT_FLOAT_EQ(unit.GetPosition()->x, 10);
  EXPECT_FLOAT_EQ(unit.GetPosition()->z, -5);
  o->position = {20, 0, -5};
  unit.ReadBack();
  EXPECT_FLOAT_EQ(unit.GetPreviousPosition()->x, 10);
  EXPECT_FLOAT_EQ(unit.GetPosition()->x, 20);
  // Placing the unit moves its character (kept 50 inside the stage edge).
  unit.PlaceUnit({5000, 0, 0}, true);
  EXPECT_NEAR(o->position.x, 1100 - 50, 0.01f);
  EXPECT_NEAR(unit.GetPosition()->x, 1100 - 50, 0.01f);
  EXPECT_NEAR(unit.GetPreviousPosition()->x, 1100 - 50, 0.01f);  // a placement is no move
}

// The support flag the read-back sets: bound to a linked unit that is
// there, or resting on the ground while not levitating. Friction and
// in-battle learning read it as "on the ground".
TEST_F(UnitMotionTest, ReadBackSetsTheSupportFlag) {
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  BTL::ClearUnitRegistry();
  unit.SetUnitId(9000);
  BTL::RegisterUnitChara(&unit);
  BTL::CBtlUnitChara mount;
  mount.ResetStatus();
  mount.SetUnitId(9001);
  struct Case {
    const char* what;
    bool resting, levitating, mountThere;
    int32_t link;
    uint8_t want;
  } cases[] = {
      {"resting on the ground", true, false, false, 0, 1},
      {"in the air", false, false, false, 0, 0},
      {"resting but levitating", true, true, false, 0, 0},
      {"linked to a unit that is there", false, true, true, 9001, 1},
      {"linked to a unit that is gone", false, false, false, 9001, 0},
  };
  for (const Case& c : cases) {
    if (c.mountThere) BTL::RegisterUnitChara(&mount);
    o->contactFlags = c.resting ? 0x4u : 0u;
    unit.SetParam145(c.levitating ? 1 : 0);
    unit.SetParam184(c.link);
    unit.ReadBack();
    EXPECT_EQ(unit.IsSupported(), c.want) << c.what;
    EXPECT_EQ(unit.GetParam29(), c.want ? 0 : 1) << c.what;
    if (c.mountThere) BTL::UnregisterUnitChara(&mount);
  }
  unit.SetParam184(0);
  BTL::ClearUnitRegistry();
}

// The read-back projects the unit with the battle camera onto the 1280 x
// 720 canvas (x, y, depth), which line movement and the steps read; with
// no camera the position is the corner.
TEST_F(UnitMotionTest, ReadBackProjectsTheUnitToTheScreen) {
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  o->position = {250, 100, 40};
  unit.ReadBack();
  EXPECT_EQ(unit.GetScreenPosition()->x, 0.0f);
  BTL::BtlCameraHooks cam;
  cam.currentCamera = [] { return uint64_t(1); };
  cam.isValid = [](uint64_t c) { return c == 1; };
  cam.getView = [](uint64_t, Matrix4* m) { MtxIdentity(m); };
  cam.getProjection = [](uint64_t, Matrix4* m) {
    MtxIdentity(m);
    m->m[0][0] = m->m[1][1] = 0.001f;
  };
  BTL::SetBtlCameraHooks(cam);
  unit.ReadBack();
  BTL::SetBtlCameraHooks({});
  EXPECT_NEAR(unit.GetScreenPosition()->x, 1.25f * 640.0f, 1e-3f);
  EXPECT_NEAR(unit.GetScreenPosition()->y, 0.9f * 360.0f, 1e-3f);
  EXPECT_NEAR(unit.GetScreenPosition()->z, 40.0f, 1e-4f);
}

// The character-object update gives the object the unit's speed: the
// horizontal speed along the movement direction times the speed factor,
// the vertical speed, both times the mean scale, per second; the motion
// rate is parameter 20 x the factor x the hit multiplier, stopped for a
// unit held under ailment bit 8.
TEST_F(UnitMotionTest, ObjectTakesTheUnitsSpeedAndMotionRate) {
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  MotionController* c = GetCharaMotionController(&chara);
  ASSERT_NE(c, nullptr);
  unit.SetParam37({2.0f, -1.0f});  // along the facing, (0, 0, 1)
  unit.UpdateCharaMotion(1.5f);
  EXPECT_FLOAT_EQ(o->velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(o->velocity.y, -60.0f);
  EXPECT_FLOAT_EQ(o->velocity.z, 2.0f * 1.5f * 60.0f);
  EXPECT_FLOAT_EQ(unit.GetSpeedReadBack().x, 3.0f);
  EXPECT_FLOAT_EQ(unit.GetSpeedReadBack().y, -1.0f);
  unit.SetParam115(2.0f);
  unit.UpdateCharaMotion(1.0f);
  EXPECT_FLOAT_EQ(o->velocity.z, 2.0f * 2.0f * 60.0f);
  EXPECT_FLOAT_EQ(o->velocity.y, -2.0f * 60.0f);
  unit.SetParam115(1.0f);

  unit.SetParam20(0.5f);
  unit.UpdateCharaMotion(2.0f);
  EXPECT_FLOAT_EQ(GetMotionPlaybackRate(c), 1.0f);
  unit.SetHitMultiplier(0.25f);
  unit.SetHitMultiplierTimer(3);
  unit.UpdateCharaMotion(2.0f);
  EXPECT_FLOAT_EQ(GetMotionPlaybackRate(c), 0.25f);
  unit.SetHitMultiplierTimer(0);
  unit.GetStatus()->AddBattleAilments(8);
  unit.SetActionState(34);
  unit.UpdateCharaMotion(2.0f);
  EXPECT_EQ(GetMotionPlaybackRate(c), 0.0f);
  unit.SetActionState(1);
  unit.UpdateCharaMotion(2.0f);
  EXPECT_FLOAT_EQ(GetMotionPlaybackRate(c), 1.0f);  // held only in its hold states
  unit.GetStatus()->ClearBattleAilments(8);
  unit.SetParam20(1.0f);
}

// Moving states speed up or slow down with ailment slots 26 and 27; other
// states keep the plain factor. A unit resting on the ground, and not
// levitating, has no vertical speed left.
TEST_F(UnitMotionTest, SpeedFactorOfMovingStatesAndSettling) {
  unit.StoreSide(2);
  ASSERT_TRUE(unit.ApplyStatusChange(26, 900, 20, 0, 20));
  unit.SetActionState(1);
  EXPECT_FLOAT_EQ(BTL::UnitSpeedFactor(unit), 1.0f);
  unit.SetActionState(8);
  EXPECT_FLOAT_EQ(BTL::UnitSpeedFactor(unit), 1.2f);
  ASSERT_TRUE(unit.ApplyStatusChange(27, 900, 50, 0, 50));
  EXPECT_FLOAT_EQ(BTL::UnitSpeedFactor(unit), 0.6f);
  unit.ResetBattleStatus();
  EXPECT_FLOAT_EQ(BTL::UnitSpeedFactor(unit), 1.0f);

  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  unit.SetParam37({1.0f, -3.0f});
  o->contactFlags = 0;
  unit.SettleVerticalSpeed();
  EXPECT_EQ(unit.GetParam37()->y, -3.0f);  // in the air
  o->contactFlags = 0x4u;
  unit.SetParam145(1);
  unit.SettleVerticalSpeed();
  EXPECT_EQ(unit.GetParam37()->y, -3.0f);  // levitating
  unit.SetParam145(0);
  unit.SettleVerticalSpeed();
  EXPECT_EQ(unit.GetParam37()->y, 0.0f);
  EXPECT_EQ(unit.GetParam37()->x, 1.0f);
}

// Last frame's body pushes move the unit and its character in the next
// movement step and start again from nothing; the unit's own move of the
// frame leaves the push out.
TEST_F(UnitMotionTest, MovementStepAppliesAndClearsThePush) {
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  o->position = {10, 0, -5};
  unit.ReadBack();
  unit.SetPushOffset({3, 0, -4});
  BTL::StepMovement(unit);
  EXPECT_FLOAT_EQ(o->position.x, 13);
  EXPECT_FLOAT_EQ(o->position.z, -9);
  EXPECT_FLOAT_EQ(unit.GetPosition()->x, 13);
  EXPECT_EQ(unit.GetPushOffset()->x, 0.0f);
  EXPECT_EQ(unit.GetPushOffset()->z, 0.0f);
  BTL::StepMovement(unit);  // nothing more to apply
  EXPECT_FLOAT_EQ(o->position.x, 13);
  o->position.x += 2;  // the character's own move
  unit.ReadBack();
  EXPECT_FLOAT_EQ(unit.GetHorizontalMove(), 2);
}

// The object turns to the requested rotation at the record's rate, to the
// rotation plus the offsets at 120 pi a second, and not at all with the
// fixed word.
TEST_F(UnitMotionTest, CharacterTurnsByRateOffsetsOrNotAtAll) {
  constexpr float kPi = 3.14159265f;
  static std::vector<tools::Bytes> keep;
  auto record = [](float frames, bool fixed) {
    tools::UnitParamRow row;
    row.turnFrames = frames;
    row.fixed = fixed ? 1 : 0;
    keep.push_back(tools::WriteBtlMember({{"TURNER", tools::WriteUnitParamSet(row)}}));
    EXPECT_TRUE(bool(BTL::CKz5BtlFileBS::Load(keep.back().data(), keep.back().size())));
    return BTL::LookupParamRecord("TURNER");
  };
  CharaObject* o = GetCharaObject(&chara);
  ASSERT_NE(o, nullptr);
  unit.SetParamRecord(record(30.0f, false));
  unit.SetRequestedRotation({0.1f, 1.0f, 0});
  unit.UpdateCharaTurn(0.5f);
  EXPECT_FLOAT_EQ(o->yawTarget, 1.0f);
  EXPECT_FLOAT_EQ(o->tiltTarget, 0.1f);
  EXPECT_FLOAT_EQ(o->yawSpeed, kPi / 30.0f * 0.5f * 60.0f);
  unit.SetRotation({0, 3.0f, 0});
  unit.SetRotationOffset(0.5f, 0.0f);  // past pi: wrapped
  unit.UpdateCharaTurn(1.0f);
  EXPECT_NEAR(o->yawTarget, 3.5f - 2 * kPi, 1e-5f);
  EXPECT_FLOAT_EQ(o->tiltTarget, 0.1f);  // no pitch offset: kept
  EXPECT_FLOAT_EQ(o->yawSpeed, 376.99112f);
  unit.SetRotationOffset(0, 0);
  o->yaw = 0.25f;
  unit.SetParamRecord(record(30.0f, true));
  unit.UpdateCharaTurn(1.0f);
  EXPECT_FLOAT_EQ(o->yawTarget, 0.25f);
  EXPECT_FLOAT_EQ(o->yawSpeed, 0.0f);
}

TEST_F(UnitMotionTest, FormMotionElsePlainElseZero) {
  struct Case {
    int32_t variant, move, want;
  } cases[] = {{1, 12, 712}, {2, 12, 12}, {0, 12, 12}, {2, 20, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    unit.SetVariant(c.variant);
    unit.PlayMotionVariant(c.move);
    EXPECT_EQ(unit.GetMotionNo(), c.want) << c.variant << " " << c.move;
  }
  unit.SetVariant(1);
  unit.PlayMotionVariant(12);
  EXPECT_EQ(unit.GetBaseMotionNo(), 12);
}

TEST_F(UnitMotionTest, NewMotionEmptiesHitPairsAndNoCharacterPlaysNothing) {
  unit.AddHitPair(9000, 9001);
  ASSERT_TRUE(unit.PlayMotionNo(0, 0.0f));
  EXPECT_EQ(unit.GetHitPairCount(), 0u);
  unit.AddHitPair(9000, 9001);
  EXPECT_FALSE(unit.PlayMotionNo(20, 0.0f));  // a miss keeps them
  EXPECT_EQ(unit.GetHitPairCount(), 1u);
  unit.SetCharaHandle(0);
  EXPECT_FALSE(unit.PlayMotionNo(12, 0.0f));
  unit.SetParam19(12);  // nothing to play, no loop
  EXPECT_EQ(unit.GetMotionNo(), 0);
}

int32_t I32(const uint8_t* p) { return int32_t(base::LoadU32LE(p)); }

// An empty AI script.
tools::Bytes AiScript() {
  base::Result<tools::DremaImage> image = tools::AssembleDrema(".code\nstart:\n  ret\n.entry 0 start\n");
  return image ? tools::WriteRunnerImage(image->bytes) : tools::Bytes{};
}

tools::BtlRec Emst(uint32_t id, const char* model, const char* def, int32_t sizeClass) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, model).Text(20, def).Text(32, "").Text(232, "NO_SUCH_SCR").Text(248, "").I32(0x70, sizeClass);
  return r;
}

// Model set-up of an enemy on the fighter model: the enemy record and the
// parameter record are given; the battle scripts hold what each case asks.
class UnitModelTest : public UnitMotionTest {
 protected:
  void SetUp() override {
    script::runners::RunnerHooks r;
    r.heapAlloc = BTL::BtlHeapAlloc;
    r.heapFree = BTL::BtlHeapFree;
    script::runners::SetRunnerHooks(r);
    UnitMotionTest::SetUp();
    DremaInit();
    unit.SetCharaHandle(0);
    ReleaseChara(&chara, true);
    chara = 0;
  }
  void TearDown() override {
    UnitMotionTest::TearDown();
    script::runners::SetRunnerHooks({});
    script::drema::DremaShutdown();
  }
  void Scripts(std::vector<tools::BtlSet> scripts) {
    static std::vector<tools::Bytes> keep;
    keep.push_back(tools::WriteBtlArchive(scripts));
    ASSERT_TRUE(bool(BTL::LoadBtlScriptArchive(keep.back().data(), keep.back().size())));
  }
  // An enemy of size class `sizeClass` whose parameter record names `ai`.
  void Enemy(int32_t sizeClass, const char* def = "BTL_UNIT_DEF", const char* ai = "AI_OWN") {
    static std::vector<tools::Bytes> keep;
    tools::UnitParamRow row;
    row.aiName = ai;
    keep.push_back(tools::WriteBtlMember({{"UNITFIGHTER", tools::WriteUnitParamSet(row)}}));
    ASSERT_TRUE(bool(BTL::CKz5BtlFileBS::Load(keep.back().data(), keep.back().size())));
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
        tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {Emst(600, "UNITFIGHTER", def, sizeClass)})));
    unit.GetStatus()->SetCharaId(600);
    unit.SetEnemyRecord(BTL::CKz5BtlFileEMST::GetRecordById(600));
    unit.SetParamRecord(BTL::LookupParamRecord("UNITFIGHTER"));
    ASSERT_NE(unit.GetParamRecord(), nullptr);
  }
};

TEST_F(UnitModelTest, EnemyModelScaledBySizeClassWithItsMotionsAndScript) {
  CharaHandle fresh = 0;
  ASSERT_TRUE(CreateChara(&fresh, 1));
  const float kNewModelValue = GetCharaModelValue(&fresh);
  ReleaseChara(&fresh, true);
  Scripts({{"AI_OWN", AiScript()}});
  const float scales[] = {1.2f, 1.2f, 2.5f, 6.0f};
  for (int32_t size = 0; size < 4; ++size) {
    Enemy(size);
    ASSERT_TRUE(unit.SetupModel(9000)) << size;  // the motion script is missing: only logged
    const CharaHandle h = unit.GetCharaHandle();
    ASSERT_TRUE(IsCharaValid(&h));
    EXPECT_EQ(GetCharaPersonId(&h), 9000);
    EXPECT_EQ(unit.GetUnitId(), 9000);
    EXPECT_FLOAT_EQ(GetCharaModelValue(&h), kNewModelValue * scales[size]) << size;
    EXPECT_STREQ(unit.GetAIName(), "AI_OWN");
    EXPECT_NE(unit.GetModelInstance(), nullptr);
    EXPECT_TRUE(unit.PlayMotionNo(12, 0.0f));  // the definition is in place
    // A second set-up leaves the character alone.
    EXPECT_FALSE(unit.SetupModel(9001));
    EXPECT_EQ(unit.GetCharaHandle(), h);
    unit.ReleaseModel();
    EXPECT_EQ(unit.GetUnitId(), 0);
    EXPECT_EQ(unit.GetCharaHandle(), 0u);
  }
}

TEST_F(UnitModelTest, AiScriptFallsBackToTheModelNameThenCommon) {
  struct Case {
    std::vector<tools::BtlSet> scripts;
    const char* want;  // null: the spawn fails
  };
  const Case cases[] = {
      {{{"AI_OWN", AiScript()}, {"AI_UNITFIGHTER", AiScript()}, {"AI_COMMON", AiScript()}}, "AI_OWN"},
      {{{"AI_UNITFIGHTER", AiScript()}, {"AI_COMMON", AiScript()}}, "AI_UNITFIGHTER"},
      {{{"AI_COMMON", AiScript()}}, "AI_COMMON"},
      {{{"AI_OTHER", AiScript()}}, nullptr},
  };
  for (const Case& c : cases) {
    Scripts(c.scripts);
    Enemy(0);
    const bool ok = unit.SetupModel(9000);
    EXPECT_EQ(ok, c.want != nullptr) << (c.want ? c.want : "none");
    if (ok) EXPECT_STREQ(unit.GetAIName(), c.want);
    if (!ok) {
      EXPECT_EQ(unit.GetCharaHandle(), 0u);  // nothing kept
      EXPECT_EQ(unit.GetUnitId(), 0);
    }
    unit.ReleaseModel();
  }
}

TEST_F(UnitModelTest, MissingModelOrMotionDefinitionFailsTheSpawn) {
  Scripts({{"AI_OWN", AiScript()}});
  Enemy(0, "NO_SUCH_DEF");
  EXPECT_FALSE(unit.SetupModel(9000));
  EXPECT_EQ(unit.GetCharaHandle(), 0u);
  EXPECT_EQ(unit.GetParamRecord(), nullptr);
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
      tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {Emst(601, "NO_SUCH_MODEL", "BTL_UNIT_DEF", 0)})));
  unit.GetStatus()->SetCharaId(601);
  unit.SetEnemyRecord(BTL::CKz5BtlFileEMST::GetRecordById(601));
  EXPECT_FALSE(unit.SetupModel(9000));
  EXPECT_EQ(unit.GetCharaHandle(), 0u);
}

// An arte script with an event entry: the landing notice leaves its
// event running until the script's next update.
tools::Bytes ArteScript() {
  base::Result<tools::DremaImage> image = tools::AssembleDrema(".entry 0 main\n.entry 0xFFFF ev\nmain: ret\nev: ret\n");
  return image ? tools::WriteRunnerImage(image->bytes) : tools::Bytes{};
}

// A unit that comes down on the ground, or onto a unit it is linked to,
// tells its arte script of the landing; one already standing, one in the
// air, and one whose arte script has finished tell it nothing.
TEST_F(UnitModelTest, LandingIsToldToTheArteScript) {
  BTL::CTaskSystem system;
  auto* top = new BTL::CTask(&system);
  BTL::SetBtlMainRoot(new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top));
  Scripts({{"AI_OWN", AiScript()}, {"ARTE_LAND", ArteScript()}});
  Enemy(0);
  ASSERT_TRUE(unit.SetupModel(9000));
  BTL::CMABase& arte = unit.GetArtsRunner();
  const CharaHandle h = unit.GetCharaHandle();
  CharaObject* o = GetCharaObject(&h);
  ASSERT_NE(o, nullptr);
  struct Case {
    const char* what;
    bool resting, finished, told;
  } cases[] = {
      {"in the air", false, false, false},
      {"coming down", true, false, true},
      {"standing on", true, false, false},
      {"jumping off", false, false, false},
      {"coming down after the arte finished", true, true, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(arte.LoadScript("ARTE_LAND"));  // a fresh load: no event running
    arte.SetActive(1);
    arte.SetEnable(1);
    unit.Book().arteFinished = c.finished ? 1 : 0;
    o->contactFlags = c.resting ? 0x4u : 0u;
    unit.ReadBack();
    EXPECT_EQ(arte.IsEventBusy(), c.told) << c.what;
  }
  unit.Book().arteFinished = 0;
  unit.ReleaseModel();
  BTL::SetBtlMainRoot(nullptr);
}

// The notices to a unit's scripts: each a message record of its kind with
// its fields at their offsets and the argument pair {6, the record's
// handle} at +288, handed to the runner's event 2. The arte's end goes to
// the arte script (with the call flag, so an idle runner hears it too)
// unless that script has finished, when the runner is only asked to stop;
// a withdrawn order goes to the AI script only while an item is ordered,
// says voice 21 for a computer-controlled member and takes its request
// line off the HUD while the battle runs.
TEST_F(UnitModelTest, ScriptEventsCarryTheirKindAndFields) {
  BTL::CTaskSystem system;
  auto* top = new BTL::CTask(&system);
  auto* main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
  BTL::SetBtlMainRoot(main);
  Scripts({{"AI_OWN", ArteScript()}, {"ARTE_LAND", ArteScript()}});
  Enemy(0);
  ASSERT_TRUE(unit.SetupModel(9000));
  BTL::CAIBase& ai = unit.GetAIRunner();
  BTL::CMABase& arte = unit.GetArtsRunner();
  ASSERT_TRUE(ai.IsLoaded());
  static std::vector<int32_t> voices, gauges;
  voices.clear();
  gauges.clear();
  BTL::UnitCharaHooks ch;
  ch.playVoice = [](BTL::CBtlUnitChara*, int32_t cue, int32_t) { voices.push_back(cue); };
  BTL::SetUnitCharaHooks(ch);
  const BTL::UnitFrameHooks savedFrame = BTL::GetUnitFrameHooks();
  BTL::UnitFrameHooks fh = savedFrame;
  fh.removeUnitGauges = [](int32_t id) { gauges.push_back(id); };
  BTL::SetUnitFrameHooks(fh);
  GetGameData().ResetFields();
  GetGameData().PartyIn(2);  // party slot 1: control mode 2

  enum Runner { kAi, kArte };
  struct Field {
    uint32_t at;
    int32_t value;
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    int32_t kind;  // -1: no record sent
    Runner runner;
    std::vector<Field> fields;
  };
  const auto order = [this](int32_t item) {
    unit.SetParam133(item);
    unit.SetParam134(9000);
  };
  const Case cases[] = {
      {"arte's end", [this] { unit.EndArte(); }, 0, kArte, {}},
      {"landing", [this] { unit.SendLandingEvent(); }, 3, kArte, {}},
      {"leader down", [this] { unit.SendLeaderDownEvent(9003); }, 7, kAi, {{160, 9003}}},
      {"arte start", [this] { unit.SendArteStartEvent(9001, 40); }, 8, kAi, {{180, 9001}, {184, 40}}},
      {"state event", [this] { unit.SendStateEvent(5, -6); }, 9, kAi, {{204, 5}, {208, -6}}},
      {"approach", [this] { unit.SendApproachEvent(); }, 12, kAi, {}},
      {"order withdrawn",
       [&] {
         order(3);
         unit.CancelOrder();
       },
       6,
       kAi,
       {}},
      {"no order to withdraw", [this] { unit.CancelOrder(); }, -1, kAi, {}},
      {"item order withdrawn",
       [&] {
         order(3);
         unit.CancelItemOrder();
       },
       10,
       kAi,
       {}},
      {"no item order",
       [&] {
         order(0);
         unit.CancelItemOrder();
       },
       -1,
       kAi,
       {}},
  };
  ai.SetActive(1);
  ai.SetEnable(1);
  ASSERT_TRUE(arte.LoadScript("ARTE_LAND"));
  arte.SetActive(1);
  arte.SetEnable(1);
  BTL::BtlMessageRecord* next = BTL::AllocBtlMessageRecord();
  for (const Case& c : cases) {
    ASSERT_TRUE(ai.LoadScript("AI_OWN"));  // no event running
    ASSERT_TRUE(arte.LoadScript("ARTE_LAND"));
    c.act();
    BTL::BtlMessageRecord* after = BTL::AllocBtlMessageRecord();
    const bool sent = after == next + 2;
    EXPECT_EQ(sent, c.kind >= 0) << c.what;
    if (sent) {
      const uint8_t* r = (after - 1)->bytes;
      EXPECT_EQ(I32(r), c.kind) << c.what;
      for (const Field& f : c.fields) EXPECT_EQ(I32(r + f.at), f.value) << c.what << " +" << f.at;
      EXPECT_EQ(I32(r + 288), 6) << c.what;
      EXPECT_EQ(DremaGetHandlePtr(uint32_t(I32(r + 292))), reinterpret_cast<uintptr_t>(r)) << c.what;
      EXPECT_TRUE((c.runner == kAi ? ai.IsEventBusy() : arte.IsEventBusy())) << c.what;
      EXPECT_FALSE((c.runner == kAi ? arte.IsEventBusy() : ai.IsEventBusy())) << c.what;
    }
    next = after;
  }
  // The arte's end reaches even a runner that does not run now.
  arte.SetActive(0);
  ASSERT_TRUE(arte.LoadScript("ARTE_LAND"));
  unit.EndArte();
  EXPECT_TRUE(arte.IsEventBusy());

  // A finished arte script hears nothing: an idle runner is left alone, a
  // busy one asked to stop.
  arte.SetActive(1);
  unit.Book().arteFinished = 1;
  ASSERT_TRUE(arte.LoadScript("ARTE_LAND"));
  unit.EndArte();
  EXPECT_FALSE(arte.IsEventBusy());
  EXPECT_TRUE(arte.IsStopDone());
  unit.Book().arteFinished = 0;
  unit.SendLandingEvent();  // an event runs
  unit.Book().arteFinished = 1;
  unit.EndArte();
  EXPECT_FALSE(arte.IsStopDone());
  unit.Book().arteFinished = 0;

  // The order's cancelling: voice 21 only for a live member under control
  // mode 2 without parameter 118; both order values cleared; the HUD's line
  // only while the battle runs.
  struct Voice {
    int32_t chara;
    bool down, flag118, running;
    std::vector<int32_t> voices;
  };
  const Voice kVoices[] = {
      {2, false, false, false, {21}}, {2, false, true, true, {}},
      {2, true, false, true, {}},     {1, false, false, true, {}},  // the leader: control mode 1
      {600, false, false, true, {}},
  };
  for (const Voice& v : kVoices) {
    voices.clear();
    gauges.clear();
    unit.GetStatus()->SetCharaId(v.chara);
    unit.GetStatus()->SetBaseMaxHp(100);
    unit.GetStatus()->Recompute(false, false);
    unit.GetStatus()->SetHp(v.down ? 0 : 100);
    unit.SetParam118(v.flag118 ? 1 : 0);
    main->SetBattleRunning(v.running);
    order(5);
    voices.clear();  // ordering an item has its own voice
    unit.CancelOrder();
    EXPECT_EQ(voices, v.voices) << v.chara << v.down << v.flag118;
    EXPECT_EQ(unit.GetParam133(), 0);
    EXPECT_EQ(unit.GetParam134(), 0);
    EXPECT_EQ(gauges, v.running ? std::vector<int32_t>{9000} : std::vector<int32_t>{}) << v.chara;
  }
  unit.SetParam118(0);
  main->SetBattleRunning(false);
  GetGameData().ResetFields();
  BTL::SetUnitFrameHooks(savedFrame);
  BTL::SetUnitCharaHooks({});
  unit.ReleaseModel();
  BTL::SetBtlMainRoot(nullptr);
}

}  // namespace
