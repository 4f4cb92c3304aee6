#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddGuardStates(UnitStateTable&) {}

}  // namespace BTL
