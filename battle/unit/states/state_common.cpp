/*
 * Answers unit states' questions from the battle's shared state.
 */
#include "battle/unit/states/state_common.h"

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"

namespace BTL::unit_states {

// Draws are whole numbers, so 12.5 passes on 0 to 12, like 13.
bool Chance(float percent) { return float(RandomInt(100)) < percent; }

bool MysticSuspended() {
  const CBtlMainState* s = GetBtlMainState();
  return s && s->GetMysticSuspendAct();
}

}  // namespace BTL::unit_states
