// The hit resolution's presentation hooks.
#include "battle/action/hit_present.h"

namespace BTL {
namespace {
HitPresentHooks gHooks;
}  // namespace

void SetHitPresentHooks(const HitPresentHooks& hooks) { gHooks = hooks; }
const HitPresentHooks& GetHitPresentHooks() { return gHooks; }

void ShowHitDamage(int32_t unitId, int32_t value) {
  if (gHooks.showDamage) gHooks.showDamage(unitId, value);
}
void NotifyHitPanel(int32_t mode, int32_t unitId, int32_t value) {
  if (gHooks.notifyPartyPanel) gHooks.notifyPartyPanel(mode, unitId, value);
}

}  // namespace BTL
