#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddHitStates(UnitStateTable&) {}

}  // namespace BTL
