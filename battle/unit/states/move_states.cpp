#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddMoveStates(UnitStateTable&) {}

}  // namespace BTL
