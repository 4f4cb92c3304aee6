// The HUD's hooks.
#include "battle/present/hud/hud_world.h"

namespace {
// Keeps the one hook table, copied in whole on each set, behind null-checked lookups.
BTL::HudHooks gHooks;
}

void BTL::SetHudHooks(const HudHooks& hooks) { gHooks = hooks; }
const BTL::HudHooks& BTL::GetHudHooks() { return gHooks; }

// The reset comes first, so without the hook out holds defaults, not stale data.
bool BTL::HudGetUnit(int32_t unitId, HudUnitInfo* out) {
  *out = HudUnitInfo{};
  return gHooks.getUnit && gHooks.getUnit(unitId, out);
}

int32_t BTL::HudPartyPositionOfUnit(int32_t unitId) {
  HudUnitInfo u;
  if (!HudGetUnit(unitId, &u) || !gHooks.partyPosition) return -1;
  return gHooks.partyPosition(u.charaId);
}
