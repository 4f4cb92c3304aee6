// What the hit resolution shows: damage numbers over units, party panel
// updates and hit sparks. The HUD and the unit system effects lie above
// battle actions; app/ installs these hooks at start-up. A missing hook
// shows nothing.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace BTL {

// One call's hit sparks: a weapon effect started on the defender, then up
// to two effects of the spark mode, all in one temporary group placed by
// `matrix` (follow matrix on) and updated once. With `shared` the group's
// shared byte 1, value 1 = the defender and value 2 = 0.
struct HitSparks {
  int32_t defender = 0;
  int32_t weaponEffect = 0;  // 0: none
  int32_t effects[2] = {};
  int32_t effectCount = 0;
  bool shared = false;
  Matrix4 matrix{};
};

struct HitPresentHooks {
  // Mode 0 HP, 1 TP.
  void (*notifyPartyPanel)(int32_t mode, int32_t unitId, int32_t value) = nullptr;
  void (*startSparks)(const HitSparks& sparks) = nullptr;
};
void SetHitPresentHooks(const HitPresentHooks& hooks);
const HitPresentHooks& GetHitPresentHooks();

// A number over a unit (negative for a recovery), through the units' own
// damage-number hook.
void ShowHitDamage(int32_t unitId, int32_t value);
void NotifyHitPanel(int32_t mode, int32_t unitId, int32_t value);

}  // namespace BTL
