// The battle menu's hooks, installed with the battle's: the menu request
// block's calls go to the battle menu (root 5 of the menu manager, run by
// menu scene 10 from the battle's start to its end), an examined unit to
// the enemy data view (root 22), and the flow's escape run asks every party
// unit to flee. The pad-driven unit's target selection reads the menu's
// member panels and choice, and the units feed the member panels.
#pragma once

namespace BTL {
struct BtlFlowHooks;
struct HudHooks;
}  // namespace BTL

void InstallBattleMenuHooks(BTL::BtlFlowHooks* flow);
// The result screen's and the growth notices' side of the battle menu: the
// grade list, help bar, cooking and support panels, and information panels
// of their own.
void InstallResultMenuHooks(BTL::HudHooks* h);
