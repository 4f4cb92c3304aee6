#include "battle/unit/states/state_groups.h"

namespace BTL {

void AddArteStates(UnitStateTable&) {}

}  // namespace BTL
