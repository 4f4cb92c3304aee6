// The camera reads the battle units through the installed world.
#include "app/unit_camera_world.h"

#include <gtest/gtest.h>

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

}  // namespace
