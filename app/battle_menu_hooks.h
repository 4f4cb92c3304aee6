// The battle menu's hooks, installed with the battle's: the menu request
// block's calls go to the battle menu (root 5 of the menu manager, run by
// menu scene 10 from the battle's start to its end), and the flow's escape
// run asks every party unit to flee.
#pragma once

namespace BTL {
struct BtlFlowHooks;
}  // namespace BTL

void InstallBattleMenuHooks(BTL::BtlFlowHooks* flow);
