// The battle HUD's hooks, installed with the battle's (the flow's calls into
// the HUD go into the given flow hooks, its start-up and tear-down steps into
// the given step hooks).
#pragma once

namespace BTL {
struct BtlFlowHooks;
struct BtlStepHooks;
struct BtlWinHooks;
}  // namespace BTL

void InstallBattleHudHooks(BTL::BtlFlowHooks* flow, BTL::BtlStepHooks* steps);
// The victory sequence's growth notices, driven through the HUD manager.
void InstallGrowthNoticeHooks(BTL::BtlWinHooks* win);
