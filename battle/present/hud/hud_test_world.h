// For the HUD tests: a battle task tree, units kept in a map behind the HUD's
// hooks, an identity camera (a world point (x, y, z) lands at
// ((x + 1) 640, (1 - y) 360) with depth z) and a recording batcher.
#pragma once
#include <map>
#include <vector>

#include "battle/core/battle_draw.h"
#include "battle/core/task.h"
#include "battle/core/test_scheduler.h"
#include "battle/present/hud/hud_text.h"
#include "battle/present/hud/hud_world.h"
#include "gfx/device/front/sys_primitive.h"

namespace hudtest {

// Stands in for the battle around the HUD, so that its tasks run without a real one. A test fills
// the maps here, the hooks the fixture installs read them through Current(), and the panel hooks
// write their calls back. Current() has to point at the live fixture's world while hooks run, so
// only one fixture may exist at a time.
struct World {
  std::map<int32_t, BTL::HudUnitInfo> units;
  std::map<int32_t, int32_t> party;  // chara -> position
  int32_t player = 0;
  uint32_t defeats = 0;
  // Op 0 is a panel clear with the position in a; op 1 is a pair with position, value and target.
  std::vector<std::vector<int32_t>> panelCalls;  // {op, a, b, c}
  static World*& Current() {
    static World* w = nullptr;
    return w;
  }
};

inline void InstallCamera() {
  BTL::BtlCameraHooks c;
  c.currentCamera = [] { return uint64_t{1}; };
  c.isValid = [](uint64_t) { return true; };
  // Static because the hook hands out a pointer to it that is used after this function has
  // returned.
  static const float data[8] = {0, 0, -10, 0, 0, 0, 0, 0};
  c.getData = [](uint64_t) { return data; };
  c.getView = [](uint64_t, Matrix4* m) { MtxIdentity(m); };
  c.getProjection = [](uint64_t, Matrix4* m) { MtxIdentity(m); };
  BTL::SetBtlCameraHooks(c);
}

struct Fixture {
  World world;
  BTL::CTaskSystem system;
  BTL::CTask* root = nullptr;
  CSysPrimitive batch;

  // Sets Current() before the hooks go in, as they follow it without a null test.
  Fixture() {
    BTL::EnsureTestScheduler();
    World::Current() = &world;
    BTL::HudHooks h;
    h.getUnit = [](int32_t id, BTL::HudUnitInfo* out) {
      auto& u = World::Current()->units;
      auto it = u.find(id);
      if (it == u.end()) return false;
      *out = it->second;
      return true;
    };
    h.priorityPlayer = [] { return World::Current()->player; };
    h.partyPosition = [](int32_t chara) {
      auto& p = World::Current()->party;
      auto it = p.find(chara);
      return it == p.end() ? -1 : it->second;
    };
    h.defeatCount = [] { return World::Current()->defeats; };
    h.memberClear = [](int32_t p) { World::Current()->panelCalls.push_back({0, p, 0, 0}); };
    h.memberSetPair = [](int32_t p, int32_t v, int32_t t) { World::Current()->panelCalls.push_back({1, p, v, t}); };
    BTL::SetHudHooks(h);
    InstallCamera();
    root = new BTL::CTask(&system);
    batch.Create(8192);
    BTL::SetBtl2DBatcher(&batch);
  }
  // The batcher is unhooked before it is destroyed. The members go after this body, so the task
  // system is destroyed with default hooks already in place.
  ~Fixture() {
    BTL::SetBtl2DBatcher(nullptr);
    batch.Destroy();
    BTL::SetHudHooks(BTL::HudHooks{});
    BTL::SetBtlCameraHooks(BTL::BtlCameraHooks{});
    World::Current() = nullptr;
  }
  // One battle frame. Reap comes before the phases, so a task that dies in a phase waits for the
  // next call to be reaped.
  void Frame() {
    system.Reap();
    system.RunPhase1();
    system.RunPhase2();
    system.RunPhase3();
    system.RunPhase4();
    system.RunPhase5();
  }
  // An id that is already present is overwritten. The character has no party position until the
  // test adds it to world.party.
  void AddUnit(int32_t id, int32_t side, int32_t chara = 0, Vec3 at = Vec3{0, 0, 0}) {
    BTL::HudUnitInfo u;
    u.side = side;
    u.charaId = chara;
    u.position = at;
    world.units[id] = u;
  }
};

}  // namespace hudtest
