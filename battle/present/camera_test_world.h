// Test support for the battle camera: a world of synthetic units and
// effects, a main root that reports a running battle, and a camera task in
// a task tree of its own that the tests step frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/task.h"
#include "battle/present/camera_task.h"
#include "battle/present/camera_world.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/config_data.h"
#include "gfx/render/named_camera.h"

namespace camtest {

class World : public BTL::CameraWorld {
 public:
  int32_t priority = 0;
  std::vector<BTL::CameraUnitView> units;
  int32_t marked = 0;
  uint32_t rootControl = 0;
  bool cameraSwitch = false;
  std::map<int32_t, Vec3> effectSlots;
  std::map<uint64_t, std::pair<Vec3, float>> effects;
  bool hasGround = false;
  float ground = 0.0f;
  int32_t pad = -1;
  bool angleHeld = false, zoomHeld = false;

  int32_t PriorityPlayerId() const override { return priority; }
  int32_t UnitCount() const override { return int32_t(units.size()); }
  int32_t UnitIdAt(int32_t i) const override { return units[size_t(i)].id; }
  bool FindUnit(int32_t id, BTL::CameraUnitView* out) const override {
    for (const auto& u : units)
      if (u.id == id) return *out = u, true;
    return false;
  }
  int32_t MarkedUnitId() const override { return marked; }
  uint32_t MainRootControlMode() const override { return rootControl; }
  bool ConfigCameraSwitch() const override { return cameraSwitch; }
  bool FindEffect(uint64_t h, Vec3* p, float* f) const override {
    auto it = effects.find(h);
    if (it == effects.end()) return false;
    *p = it->second.first;
    *f = it->second.second;
    return true;
  }
  bool FindEffectSlot(int32_t slot, Vec3* p) const override {
    auto it = effectSlots.find(slot);
    if (it == effectSlots.end()) return false;
    *p = it->second;
    return true;
  }
  bool GroundHeight(const Vec3&, float* h) const override {
    if (hasGround) *h = ground;
    return hasGround;
  }
  int32_t ActivePad() const override { return pad; }
  bool IsCameraAngleHeld(int32_t) const override { return angleHeld; }
  bool IsCameraZoomHeld(int32_t) const override { return zoomHeld; }

  BTL::CameraUnitView& Add(int32_t id, int32_t side, Vec3 pos, int32_t control = 2) {
    BTL::CameraUnitView u;
    u.id = id;
    u.side = side;
    u.position = pos;
    u.boxMin = {-50, 0, -50};
    u.boxMax = {50, 180, 50};
    u.controlMode = control;
    units.push_back(u);
    return units.back();
  }
  BTL::CameraUnitView* Unit(int32_t id) {
    for (auto& u : units)
      if (u.id == id) return &u;
    return nullptr;
  }
  void Remove(int32_t id) {
    for (size_t i = 0; i < units.size(); ++i)
      if (units[i].id == id) units.erase(units.begin() + std::ptrdiff_t(i)), --i;
  }
};

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool scheduler = (TaskSystemInit(), true);
    (void)scheduler;
    for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
    CameraPoolInit();
    CConfigData::Get()->c.naviA = 0;
    CConfigData::Get()->c.naviB = 0;
    RandSeed(1234);
    rootTop = new BTL::CTask(&rootSystem);
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(rootTop);
    BTL::SetBtlMainRoot(root);
    root->SetBattleRunning(true);
    BTL::SetCameraWorld(&world);
    top = new BTL::CTask(&system);
    cam = new ("BTL_CAMERA", "CBtlCameraTask") BTL::CBtlCameraTask(top);
  }
  void TearDown() override {
    delete top;  // the camera and its children with it
    BTL::SetCameraWorld(nullptr);
    BTL::SetBtlMainRoot(nullptr);
    delete rootTop;
    CameraPoolInit();
  }
  // One battle frame: the tree's phases 1 and 3, the two scheduler steps,
  // then the named cameras' own frame.
  void Frame() {
    system.Reap();
    system.RunPhase1();
    system.RunPhase3();
    cam->FixCameraUpdate();
    cam->PreCameraUpdate();
    CameraPoolFrame(1.0f / 60.0f);
  }
  // The cross-fade that runs lasts `seconds` (it ends in the check).
  static bool CrossfadeLasts(float seconds) {
    CameraPoolFrame(seconds - 1e-3f);
    const bool before = IsScreenCrossfadeRunning();
    CameraPoolFrame(2e-3f);
    return before && !IsScreenCrossfadeRunning();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A party leader under pad control at the origin, and an enemy ahead.
  void LeaderAndEnemy(int32_t control = 0) {
    world.priority = 9000;
    world.Add(9000, 1, {0, 0, 0}, control).target = 9050;
    world.Add(9050, 2, {0, 0, 600});
  }

  World world;
  BTL::CTaskSystem rootSystem;
  BTL::CTask* rootTop = nullptr;
  BTL::CBtlMainRoot* root = nullptr;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlCameraTask* cam = nullptr;
};

}  // namespace camtest
