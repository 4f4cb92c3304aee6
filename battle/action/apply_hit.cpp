// The hand-over of touching pairs to the hit resolution.
#include "battle/action/apply_hit.h"

namespace BTL {
namespace {
HitResolver gResolver = nullptr;
}  // namespace

void SetHitResolver(HitResolver resolver) { gResolver = resolver; }
HitResolver GetHitResolver() { return gResolver; }

bool ApplyHit(const HitContact& contact) {
  return gResolver != nullptr && contact.defender != nullptr && contact.attacker != nullptr && gResolver(contact);
}

}  // namespace BTL
