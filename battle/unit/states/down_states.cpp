#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddDownStates(UnitStateTable&) {}

}  // namespace BTL
