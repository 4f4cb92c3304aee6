#include "battle/present/hud/growth_rules.h"

namespace BTL {

bool HasPendingGrowth(game::state::CPCStatus&, int32_t) { return false; }

void ApplyAllGrowth(game::state::CPCStatus&, int32_t) {}

}  // namespace BTL
