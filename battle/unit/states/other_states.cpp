#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddOtherStates(UnitStateTable&) {}

}  // namespace BTL
