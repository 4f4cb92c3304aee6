// The hit resolution's presentation hooks.
#include "battle/action/hit_present.h"

#include "battle/unit/unit_state_frame.h"

namespace BTL {
namespace {
HitPresentHooks gHooks;
}  // namespace

// The whole set is replaced, so a hook left null in the new set is switched off even if it was
// installed before.
void SetHitPresentHooks(const HitPresentHooks& hooks) { gHooks = hooks; }
const HitPresentHooks& GetHitPresentHooks() { return gHooks; }

void ShowHitDamage(int32_t unitId, int32_t value) {
  // The hook is looked up on each call, so a later installation takes effect.
  if (const auto show = GetUnitFrameHooks().showDamage) show(unitId, value);
}
void NotifyHitPanel(int32_t mode, int32_t unitId, int32_t value) {
  if (gHooks.notifyPartyPanel) gHooks.notifyPartyPanel(mode, unitId, value);
}

}  // namespace BTL
