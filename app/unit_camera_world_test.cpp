// The camera reads the battle units through the installed world.
#include "app/unit_camera_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "battle/present/camera_world.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"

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

}  // namespace
