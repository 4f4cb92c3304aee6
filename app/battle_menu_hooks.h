// The battle menu's hooks, installed with the battle's: the menu request
// block's calls go to the battle menu (menu/book), which a task of its own
// runs on the UI pad while it is open, and the flow's escape run asks every
// party unit to flee.
#pragma once

namespace BTL {
struct BtlFlowHooks;
}  // namespace BTL

void InstallBattleMenuHooks(BTL::BtlFlowHooks* flow);
