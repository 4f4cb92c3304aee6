#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddJumpStates(UnitStateTable&) {}

}  // namespace BTL
