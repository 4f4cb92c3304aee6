#include "battle/unit/states/state_common.h"

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/present/system_effect.h"

namespace BTL::unit_states {

bool Chance(float percent) { return float(RandomInt(100)) < percent; }

bool MysticSuspended() {
  const CBtlMainState* s = GetBtlMainState();
  return s && s->GetMysticSuspendAct();
}

void StartUnitEffect(const CBtlUnitBase& u, int32_t row) {
  CBtlSystemEffectGroup group;
  group.SetMatrix(u.GetWorldMatrix());
  if (group.Start(row, 0, u.GetUnitId(), -1)) group.Update();
}

}  // namespace BTL::unit_states
