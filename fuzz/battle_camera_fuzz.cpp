// Random camera, fixed-camera and quake operations over a small battle of
// synthetic units: bad channels, kinds and curves, times that are NaN or
// huge, holds and releases by other owners, pauses and cuts between battle
// frames. The camera state must stay finite, the eye inside the arena
// outside the fixed mode, and the fixed camera's queue within its limit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/present/camera_fix.h"
#include "battle/present/camera_quake.h"
#include "battle/present/camera_task.h"
#include "battle/present/camera_world.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/render/named_camera.h"
#include "fuzz/fuzz_input.h"

namespace {

// Each input builds six units, a battle root and one camera task, then spends its bytes on up to
// 200 steps. A step is either one call on the camera or a unit's mover, or a run of 1 to 16
// frames, and only the latter runs the task phases. The camera reads the battle through World,
// which the steps can alter by changing the priority unit. After each step the camera's state is
// checked, and a failed check aborts so that the fuzzer keeps the input.
void CheckAt(bool ok, int line) {
  if (ok) return;
  std::fprintf(stderr, "camera fuzz: check at line %d failed\n", line);
  std::abort();
}
// A macro, so that __LINE__ is the line of the failing check and not one inside CheckAt.
#define Check(ok) CheckAt(ok, __LINE__)

// The battle as the camera sees it. UnitIdAt does no range check, so its index must lie between 0
// and UnitCount() - 1. FindUnit returns the first unit with the id and leaves its output untouched
// when there is none.
class World : public BTL::CameraWorld {
 public:
  int32_t priority = 9000;
  std::vector<BTL::CameraUnitView> units;
  int32_t PriorityPlayerId() const override { return priority; }
  int32_t UnitCount() const override { return int32_t(units.size()); }
  int32_t UnitIdAt(int32_t i) const override { return units[size_t(i)].id; }
  bool FindUnit(int32_t id, BTL::CameraUnitView* out) const override {
    for (const auto& u : units)
      if (u.id == id) return *out = u, true;
    return false;
  }
  // Slots 0 to 3 exist, 300 apart on x: slot 2 lies at (600, 0, 100).
  bool FindEffectSlot(int32_t slot, Vec3* p) const override {
    if (slot < 0 || slot > 3) return false;
    *p = {float(slot) * 300.0f, 0, 100};
    return true;
  }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool scheduler = (TaskSystemInit(), true);
  (void)scheduler;
  fuzz::FuzzInput in{data, size};
  // The flags outlive a call, so they are cleared to keep an input's result independent of the
  // inputs run before it.
  for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
  CameraPoolInit();
  World world;
  for (int i = 0; i < 6; ++i) {
    BTL::CameraUnitView u;
    // Gives ids 9000 to 9002 on side 1 and 9053 to 9055 on side 2.
    u.id = i < 3 ? 9000 + i : 9050 + i;
    u.side = i < 3 ? 1 : 2;
    u.position = {float(int8_t(in.Byte())) * 30.0f, float(in.Byte()), float(int8_t(in.Byte())) * 30.0f};
    u.boxMin = {-40, 0, -40};
    u.boxMax = {40, 170, 40};
    u.controlMode = in.Byte() % 3;
    // The target is one of the side 2 units, so a unit of that side may target itself.
    u.target = 9053 + in.Byte() % 3;
    world.units.push_back(u);
  }
  BTL::CTaskSystem rootSystem;
  auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(new BTL::CTask(&rootSystem));
  if (!root) return 0;
  BTL::SetBtlMainRoot(root);
  root->SetBattleRunning(true);
  BTL::SetCameraWorld(&world);
  {
    // Declared in an inner scope so that the task system is destroyed while the world and the root
    // are still set.
    BTL::CTaskSystem system;
    auto* cam = new ("BTL_CAMERA", "CBtlCameraTask") BTL::CBtlCameraTask(new BTL::CTask(&system));
    if (!cam) return 0;
    for (int step = 0; step < 200 && in.size; ++step) {
      // Ids 9003 to 9007 belong to no unit, so the calls below also get unknown ids.
      const int32_t unit = 9000 + in.Byte() % 8;
      switch (in.Byte() % 24) {
        case 0: cam->StartFixCamera(unit, in.Byte() & 1); break;
        case 1: cam->EndFixCamera(unit, in.Byte() & 1); break;
        case 2:
          if (auto* f = cam->GetMoverIfId(unit))
            f->SetFixTarget(int8_t(in.Byte()), in.Byte(), 9000 + in.Byte() % 60, uint64_t(in.Take<int32_t>()),
                            int8_t(in.Byte()));
          break;
        case 3:
          if (auto* f = cam->GetMoverIfId(unit)) {
            const int32_t ch = int8_t(in.Byte()), flags = in.Byte(), curve = int8_t(in.Byte()), turn = in.Byte();
            const float t = in.Take<float>(), v1 = in.Take<float>(), v2 = in.Take<float>(), v3 = in.Take<float>();
            f->StartFixMove(ch, uint32_t(flags), curve, turn, t, v1, v2, v3, in.Take<float>(), in.Take<float>());
          }
          break;
        case 4:
          if (auto* f = cam->GetMoverIfId(unit)) f->SetFixPos(in.Byte() & 1);
          break;
        case 5:
          if (auto* f = cam->GetMoverIfId(unit)) f->SetFixRotY(in.Byte() & 1);
          break;
        case 6:
          if (auto* f = cam->GetMoverIfId(unit)) f->SetFixLockCamera(in.Byte() & 1);
          break;
        case 7: cam->FocusUnit(unit, in.Byte() & 1); break;
        case 8: cam->ReleaseUnitFocus(unit); break;
        case 9: {
          // Read into locals one after another because the order in which call arguments are
          // evaluated is unspecified; the same bytes then give the same quake under any compiler.
          const float ax = in.Take<float>(), ay = in.Take<float>(), period = in.Take<float>();
          // The remainder keeps its sign, so the value runs from -399 to 399.
          cam->Quake(ax, ay, period, in.Take<int32_t>() % 400);
          break;
        }
        case 10: cam->StartActQuake(unit); break;
        case 11: cam->EndActQuake(unit, in.Take<int32_t>() % 200); break;
        case 12:
          if (auto* q = cam->FindActQuake(unit)) {
            const float ax = in.Take<float>(), ay = in.Take<float>(), period = in.Take<float>();
            q->SetActQuakeStep(ax, ay, period, in.Take<int32_t>() % 300);
          }
          break;
        case 13: cam->SetCameraPause(in.Byte() & 1); break;
        case 14: cam->SetCut(true); break;
        case 15: cam->SetCameraOffMode(unit, in.Byte() & 1); break;
        case 16: cam->SetCameraAirMode(unit, in.Byte() & 1); break;
        case 17: cam->SetPlayerLr(in.Byte() % 4); break;
        case 18: cam->StartOpening(); break;
        case 19: cam->StartWinnerCamera(unit); break;
        case 20:
          cam->GetMagicMover()->Register(in.Byte() % 5, in.Take<float>(), in.Take<float>(), in.Take<float>());
          break;
        case 21: cam->SetActive(in.Byte() & 1); break;
        case 22: world.priority = unit; break;
        // Only 23 lands here. Several other operations can thus pile up between two frames.
        default: {
          const int frames = 1 + in.Byte() % 16;
          for (int f = 0; f < frames; ++f) {
            system.Reap();
            system.RunPhase1();
            system.RunPhase3();
            cam->FixCameraUpdate();
            cam->PreCameraUpdate();
            CameraPoolFrame(1.0f / 60.0f);  // the named cameras' own frame
          }
          break;
        }
      }
      Check(Finite(cam->GetFocusPoint()) && Finite(cam->GetRotation()) && std::isfinite(cam->GetDistance()) &&
            std::isfinite(cam->GetFov()));
      // Reads x, y and z as three floats in a row. The bound is slightly above pi, so an angle
      // rounded at pi still passes.
      for (int i = 0; i < 3; ++i) Check(std::fabs((&cam->GetRotation().x)[i]) <= 3.1416f);
      Check(cam->GetFixMover()->QueuedCommands() <= 32 && cam->GetFocusMover()->QueuedCommands() <= 32);
      const Vec3 eye = cam->GetEyePoint();
      // Horizontal distance from the origin, with half a unit of tolerance above 2600. The squares
      // are taken in double so that a large coordinate cannot overflow to infinity.
      if (cam->GetMode() != BTL::CameraMode::Fix)
        Check(std::sqrt(double(eye.x) * eye.x + double(eye.z) * eye.z) <= 2600.5);
      Vec2 o;
      cam->GetQuakeScreenOffset(&o);
      Check(std::isfinite(o.x) && std::isfinite(o.y));
    }
  }
  // The world is a local of this call, so the global pointer must not outlive it.
  BTL::SetCameraWorld(nullptr);
  BTL::SetBtlMainRoot(nullptr);
  CameraPoolInit();
  return 0;
}
