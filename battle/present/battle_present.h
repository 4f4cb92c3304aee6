// Battle presentation as the engine core uses it: the battle HUD's resident
// data. It comes with the battle presentation issue.
#pragma once

namespace BTL {
void LoadBtl2DResidentData();
}  // namespace BTL
