/*
 * Collects the state groups' entries in one local table, then installs it.
 */
#include "battle/unit/states/unit_states.h"

#include "battle/unit/states/state_groups.h"

namespace BTL {

void InstallUnitStates() {
  // Value-initialized, so entries no group fills hold defaults, not garbage.
  UnitStateTable table = {};
  AddMoveStates(table);
  AddJumpStates(table);
  AddGuardStates(table);
  AddArteStates(table);
  AddChantStates(table);
  AddHitStates(table);
  AddDownStates(table);
  AddOtherStates(table);
  SetUnitStateOps(table);
}

}  // namespace BTL
