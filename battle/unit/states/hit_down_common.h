// What the hit-reaction and down states share: skills and their numbers,
// voices, the unit's one-shot system effects, the motion controller's
// blend test and the records they read.
#pragma once
#include <cstdint>

#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/states/state_common.h"
#include "battle/unit/unit_base.h"

namespace BTL {

// What the voices of these states ask beyond playing a cue (missing: no
// voice plays long, nothing to stop).
struct HitDownVoiceHooks {
  // Stops the unit's playing voice when its priority is below `priority`.
  void (*stopBelow)(CBtlUnitChara* unit, int32_t priority) = nullptr;
  // The length in frames of the unit's voice cue (0: none).
  int32_t (*cueFrames)(CBtlUnitChara* unit, int32_t cue) = nullptr;
};
void SetHitDownVoiceHooks(const HitDownVoiceHooks& hooks);
const HitDownVoiceHooks& GetHitDownVoiceHooks();

// A unit leaves the fight: every unit aiming at it turns to the front unit
// of its opponents, else the nearest, the leaving unit excluded (none when
// nobody is left). True when some unit aimed at it and `report` is set.
bool RetargetFrom(int32_t unitId, bool report);

namespace hitdown {

using unit_states::Chance;
using unit_states::MysticSuspended;
using unit_states::Skill;
void Voice(CBtlUnitChara& u, int32_t cue);
// One of two cues, an even chance.
void VoiceOf2(CBtlUnitChara& u, int32_t first);
// Layer 0 of the unit's motion blends no more (a unit without a character
// object has nothing blending).
bool BlendClear(const CBtlUnitBase& u);
// The unit's EMST record when it is no party unit, else null.
const uint8_t* EnemyRecord(const CBtlUnitChara& u);
// Whether the motion plays (its number, less the form offset).
inline bool Playing(const CBtlUnitBase& u, int32_t n) { return u.GetBaseMotionNo() == n; }
// Plays motion n unless it plays already.
void PlayUnlessPlaying(CBtlUnitBase& u, int32_t n);
// The lying motion of reaction kinds 3 to 5 (21 launched or falling, 22
// lying) and the reaction kind set to lying; false (nothing played) for the
// other kinds.
bool LieDown(CBtlUnitBase& u);

}  // namespace hitdown
}  // namespace BTL
