// A contact between units of one side (an ally, or the user itself), and
// the second half of a hostile contact that may also hit allies: the up to
// three support rows of the arte record (HP or TP recovery, revival, cures,
// status changes), the HUD, the healer's counters, the attacker records of
// the opposing units, both units' scripts, and the over-limit rise of two
// healer skills.
#pragma once
#include <cstdint>

#include "battle/action/apply_hit.h"
#include "battle/action/damage.h"
#include "engine/math.h"

namespace BTL {

class CBtlUnitChara;

// MA support rows i = 0-2: kind at +244 + 4i, amount at +256 + 4i, extra
// value at +328 + 4i.
namespace ma {
constexpr uint32_t kSupportKinds = 244, kSupportAmounts = 256, kSupportExtras = 328;
}

struct SupportRow {
  int32_t kind = 0;    // 0 none, 1-15
  int32_t amount = 0;  // h
  int32_t extra = 0;   // l
};
// Row i of an MA record; a row whose byte-swapped kind is smaller than the
// kind as stored is read byte-swapped.
SupportRow ReadSupportRow(const uint8_t* ma, int32_t i);

// True when at least one row took effect.
bool ApplyFriendlyHit(CBtlUnitChara& d, CBtlUnitChara& a, uint32_t weak, bool effect, const Vec3& point,
                      const Vec3& origin, const uint8_t* ma, const uint8_t* as, HitDraws& draws = BattleDraws());
bool ApplyFriendlyHit(const HitContact& contact);

// The friendly damage event to D (kind 4, the summed healing) and the
// friendly hit event to A (kind 5).
void PostHealEvents(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                    int32_t amount);
void PostSupportEvents(const CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as);

}  // namespace BTL
