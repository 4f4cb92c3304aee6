// Each group of unit states fills its own entries of the state table.
#pragma once
#include "battle/unit/unit_state_frame.h"

namespace BTL {

// States 1-4 and 11: standing, walking, running, walking back, stopping.
void AddMoveStates(UnitStateTable& table);
// States 5 and 6: jump and landing.
void AddJumpStates(UnitStateTable& table);
// States 7-10 and 12: guard, step in, guard back, guard break, backstep.
void AddGuardStates(UnitStateTable& table);
// States 13, 14 and 34: arte in progress, arte approach, arte learned.
void AddArteStates(UnitStateTable& table);
// States 16-20: chant, extra chant stage, held spell, cast end, invocation.
void AddChantStates(UnitStateTable& table);
// States 21-24: hit reaction, lying, getting up, recovery.
void AddHitStates(UnitStateTable& table);
// States 26, 30-33 and 36-38: down, the holds and the pending down.
void AddDownStates(UnitStateTable& table);
// States 15, 25, 27, 28, 29 and 35: move to a point, taunt, item use, hold
// at the origin, flee and the one-motion state.
void AddOtherStates(UnitStateTable& table);

}  // namespace BTL
