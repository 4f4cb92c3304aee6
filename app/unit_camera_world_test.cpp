// The camera reads the battle units through the installed world.
#include "app/unit_camera_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "battle/core/main_root.h"
#include "battle/core/task.h"
#include "battle/present/camera_world.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "engine/task.h"
#include "engine/user_tables.h"
#include "game/state/config_data.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"

namespace {

TEST(UnitCameraWorld, CameraSeesTheRegisteredUnits) {
  BTL::ClearUnitRegistry();
  app::InstallUnitCameraWorld();
  auto a = std::make_unique<BTL::CBtlUnitChara>();
  auto b = std::make_unique<BTL::CBtlUnitChara>();
  a->ResetStatus();
  b->ResetStatus();
  a->SetUnitId(9000);
  a->StoreSide(1);
  a->SetPosition({10, 0, 20});
  a->SetRotation({0, 1.5f, 0});
  b->SetUnitId(9001);
  b->StoreSide(2);
  ASSERT_TRUE(BTL::RegisterUnitChara(a.get()));
  ASSERT_TRUE(BTL::RegisterUnitChara(b.get()));
  b->SetTarget(9000);
  BTL::CameraWorld* w = BTL::GetCameraWorld();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->UnitCount(), 2);
  EXPECT_EQ(w->UnitIdAt(1), 9001);
  BTL::CameraUnitView v;
  ASSERT_TRUE(BTL::CameraFindUnit(9000, &v));
  EXPECT_EQ(v.side, 1);
  EXPECT_FLOAT_EQ(v.position.z, 20.0f);
  EXPECT_FLOAT_EQ(v.facing, 1.5f);
  EXPECT_EQ(v.lifeState, 1);  // no HP: down
  ASSERT_TRUE(BTL::CameraFindUnit(9001, &v));
  EXPECT_EQ(v.target, 9000);
  EXPECT_FALSE(BTL::CameraFindUnit(9002, &v));
  BTL::ClearUnitRegistry();
  EXPECT_EQ(w->UnitCount(), 0);
  BTL::SetCameraWorld(nullptr);
}

// The free-run action held shows; a unit focus takes its offset and distance from the unit's parameter
// record; without them the focus shot's eye sits on the look-at point.
TEST(UnitCameraWorld, FocusValuesComeFromTheParameterRecord) {
  BTL::ClearUnitRegistry();
  app::InstallUnitCameraWorld();
  auto a = std::make_unique<BTL::CBtlUnitChara>();
  a->ResetStatus();
  a->SetUnitId(9000);
  a->StoreSide(1);
  ASSERT_TRUE(BTL::RegisterUnitChara(a.get()));
  BTL::CameraUnitView v;
  ASSERT_TRUE(BTL::CameraFindUnit(9000, &v));
  EXPECT_EQ(v.focusDistance, 0.0f);  // no record: nothing to read
  EXPECT_FALSE(v.freeRunHeld);
  a->SetPadControlled(1);  // its player holds the free-run action
  ASSERT_TRUE(BTL::CameraFindUnit(9000, &v));
  EXPECT_TRUE(v.freeRunHeld);
  alignas(4) uint8_t record[380] = {};
  const float values[4] = {5.0f, 100.0f, -7.5f, 600.0f};
  std::memcpy(record + 212, values, sizeof values);
  a->SetParamRecord(record);
  ASSERT_TRUE(BTL::CameraFindUnit(9000, &v));
  EXPECT_EQ(v.focusOffset.x, 5.0f);
  EXPECT_EQ(v.focusOffset.y, 100.0f);
  EXPECT_EQ(v.focusOffset.z, -7.5f);
  EXPECT_EQ(v.focusDistance, 600.0f);
  BTL::ClearUnitRegistry();
  BTL::SetCameraWorld(nullptr);
}

// The battle's answers beyond the units: the unit choosing a target while
// the main root is in target selection, the configuration's camera switch,
// the move target and camera kind of a unit, the active pad; no effect
// manager and no stage answer nothing.
TEST(UnitCameraWorld, AnswersFromTheBattle) {
  static const bool scheduler = (TaskSystemInit(), true);
  (void)scheduler;
  BTL::ClearUnitRegistry();
  app::InstallUnitCameraWorld();
  BTL::CameraWorld* w = BTL::GetCameraWorld();
  auto a = std::make_unique<BTL::CBtlUnitChara>();
  auto b = std::make_unique<BTL::CBtlUnitChara>();
  a->ResetStatus();
  b->ResetStatus();
  a->SetUnitId(9000);
  b->SetUnitId(9001);
  ASSERT_TRUE(BTL::RegisterUnitChara(a.get()));
  ASSERT_TRUE(BTL::RegisterUnitChara(b.get()));
  BTL::CTaskSystem system;
  auto* top = new BTL::CTask(&system);
  auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
  BTL::SetBtlMainRoot(root);
  b->SetSelecting(1);
  EXPECT_EQ(w->MarkedUnitId(), 0);  // no target selection
  EXPECT_EQ(w->MainRootControlMode(), 0u);
  root->SetPauseMask(0x20000006);
  EXPECT_EQ(w->MarkedUnitId(), 9001);
  EXPECT_EQ(w->MainRootControlMode(), 0x20000006u);
  BTL::SetBtlMainRoot(nullptr);
  delete top;
  EXPECT_EQ(w->MainRootControlMode(), 0u);

  CConfigData* config = CConfigData::Get();
  const int32_t kept = config->c.battleCameraFlag;
  for (int32_t flag : {0, 1}) {
    config->c.battleCameraFlag = flag;
    EXPECT_EQ(w->ConfigCameraSwitch(), flag != 0);
  }
  config->c.battleCameraFlag = kept;

  a->SetTarget(9001);
  a->SetMoveTarget(9000);
  a->SetCameraKind(1);
  BTL::CameraUnitView v;
  ASSERT_TRUE(BTL::CameraFindUnit(9000, &v));
  EXPECT_EQ(v.target, 9001);
  EXPECT_EQ(v.subTarget, 9000);
  EXPECT_EQ(v.cameraKind, 1);

  const int32_t pad = gScriptPadBits[kActiveUserWord];
  gScriptPadBits[kActiveUserWord] = 2;
  EXPECT_EQ(w->ActivePad(), 2);
  gScriptPadBits[kActiveUserWord] = 7;
  EXPECT_EQ(w->ActivePad(), -1);
  gScriptPadBits[kActiveUserWord] = pad;

  Vec3 p;
  float f = 0.0f;
  EXPECT_FALSE(w->FindEffect(1, &p, &f));
  EXPECT_FALSE(w->FindEffectSlot(0, &p));
  EXPECT_FALSE(w->GroundHeight({0, 100, 0}, &f));
  BTL::ClearUnitRegistry();
  BTL::SetCameraWorld(nullptr);
}

// A bone's offset is its place in the model turned by the unit's facing,
// without the unit's position; an unknown bone or unit has none.
TEST(UnitCameraWorld, BoneOffsetTurnsWithTheUnit) {
  tools::BoneTable table;
  for (int i = 0; i < 2; ++i) {
    tools::BoneTableBone bone;
    bone.id = 100 + uint32_t(i);
    bone.parentIndex = i - 1;
    bone.translation[0] = i ? 30.0f : 0.0f;
    bone.translation[1] = i ? 50.0f : 0.0f;
    table.bones.push_back(bone);
  }
  const tools::Bytes bytes = tools::WriteBoneTable(table);
  auto made = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  ASSERT_TRUE(made.ok());
  Skeleton skeleton = std::move(made.value());
  skeleton.UpdateMatrices(nullptr, 0, nullptr, 0);
  BTL::ClearUnitRegistry();
  app::InstallUnitCameraWorld();
  BTL::CameraWorld* w = BTL::GetCameraWorld();
  auto a = std::make_unique<BTL::CBtlUnitChara>();
  a->ResetStatus();
  a->SetUnitId(9000);
  a->SetPosition({1000, 0, -400});
  ASSERT_TRUE(BTL::RegisterUnitChara(a.get()));
  Vec3 o;
  EXPECT_FALSE(w->BoneOffset(9000, 101, &o));  // no skeleton yet
  a->SetSkeleton(&skeleton);
  ASSERT_TRUE(w->BoneOffset(9000, 101, &o));
  EXPECT_NEAR(o.x, 30.0f, 1e-3);
  EXPECT_NEAR(o.y, 50.0f, 1e-3);
  EXPECT_NEAR(o.z, 0.0f, 1e-3);
  Matrix4 placed;
  MtxRotationY(&placed, 1.5707964f);  // a quarter turn: x goes onto the z axis
  placed.m[3][0] = 1000.0f;
  placed.m[3][2] = -400.0f;
  a->SetModelInstance(&placed);
  ASSERT_TRUE(w->BoneOffset(9000, 101, &o));
  EXPECT_NEAR(std::fabs(o.z), 30.0f, 1e-3);
  EXPECT_NEAR(o.x, 0.0f, 1e-3);
  EXPECT_NEAR(o.y, 50.0f, 1e-3);
  EXPECT_FALSE(w->BoneOffset(9000, 999, &o));
  EXPECT_FALSE(w->BoneOffset(9001, 101, &o));
  a->SetSkeleton(nullptr);
  a->SetModelInstance(nullptr);
  BTL::ClearUnitRegistry();
  BTL::SetCameraWorld(nullptr);
}

}  // namespace
