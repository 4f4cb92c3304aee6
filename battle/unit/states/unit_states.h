// The unit states' own behaviour, installed into the unit's state machine
// (UnitStateOps) by app/ at start-up.
#pragma once

namespace BTL {

// Fills the table of the 39 unit states and installs it.
void InstallUnitStates();

}  // namespace BTL
