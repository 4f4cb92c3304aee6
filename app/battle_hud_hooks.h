// The battle HUD's hooks, installed with the battle's (the flow's calls into
// the HUD go into the given flow hooks).
#pragma once

namespace BTL {
struct BtlFlowHooks;
}

void InstallBattleHudHooks(BTL::BtlFlowHooks* flow);
