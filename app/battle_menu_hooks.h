// The battle menu's hooks, installed with the battle's: the menu request
// block's calls go to the battle menu (root 5 of the menu manager, run by
// menu scene 10 from the battle's start to its end), an examined unit to
// the enemy data view (root 22), and the flow's escape run asks every party
// unit to flee. The pad-driven unit's target selection reads the menu's
// member panels and choice, and the units feed the member panels.
#pragma once

namespace BTL {
struct BtlFlowHooks;
}  // namespace BTL

void InstallBattleMenuHooks(BTL::BtlFlowHooks* flow);
