#include "app/demo_battle.h"

#include "battle/core/battle_system.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"

namespace {
bool gDemoBattle = false;
bool gStarted = false;

// The demo pack's first encounter.
constexpr uint32_t kDemoEncounter = 300;
constexpr uint32_t kDemoStage = 0;

void AfterDemoBattle() {
  DebugPrintf("battle: end, result %u\n", BTL::GetParamWord(BTL::bp::kResult));
  BTL::SetAfterBattleCallback(nullptr);
}
}  // namespace

void SetDemoBattleOption(bool on) { gDemoBattle = on; }
bool DemoBattleOn() { return gDemoBattle; }

void RunDemoBattle() {
  if (!gDemoBattle || gStarted) return;
  gStarted = true;
  BTL::SetParamWord(BTL::bp::kStage, kDemoStage);
  BTL::SetParamWord(BTL::bp::kMode, 0);
  BTL::SetParamWord(BTL::bp::kGroup0, kDemoEncounter);
  BTL::SetParamWord(BTL::bp::kEncounterCount, 1);
  BTL::SetParamWord(BTL::bp::kGroup1, 0);
  BTL::SetParamWord(BTL::bp::kGroup2, 0);
  BTL::SetParamWord(BTL::bp::kFormation, 0);
  BTL::SetParamWord(BTL::bp::kEvent, 0);
  BTL::SetAfterBattleCallback(AfterDemoBattle);
  SetSystemFlag(16, 0);
  DebugPrintf("battle: start\n");
  if (!BTL::StartBattle()) DebugPrintf("battle: not started, a battle runs\n");
}
