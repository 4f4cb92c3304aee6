// Battle presentation as the engine core uses it: the battle HUD's resident
// data (the start-information pack), read once at game start-up.
#pragma once

namespace BTL {
void LoadBtl2DResidentData();
}  // namespace BTL
