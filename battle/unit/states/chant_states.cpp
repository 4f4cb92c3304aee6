#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddChantStates(UnitStateTable&) {}

}  // namespace BTL
