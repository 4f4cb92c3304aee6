// The battle HUD's hooks, installed with the battle's (the flow's calls into
// the HUD go into the given flow hooks, its start-up and tear-down steps into
// the given step hooks).
#pragma once

namespace BTL {
struct BtlFlowHooks;
struct BtlStepHooks;
}  // namespace BTL

void InstallBattleHudHooks(BTL::BtlFlowHooks* flow, BTL::BtlStepHooks* steps);
