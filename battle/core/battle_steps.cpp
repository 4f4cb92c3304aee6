// The start-up and tear-down step lists. Until the stage, units, camera and
// HUD exist, the lists hold the main root's own steps at their places: the
// root and battle mode, the battle preparation, the event script, the
// battle-running and start-up-finished bits, and at the end the root's
// destruction, the after-battle callback and the way back to the field.
#include "battle/core/battle_system.h"
#include "battle/core/init_sequence.h"
#include "battle/core/main_root.h"
#include "engine/sysflag.h"
#include "sound/game/music_selection.h"

namespace {

constexpr int kSystemFlagBattleHold = 17;
constexpr uint32_t kModeSpecial = 0x8;
constexpr int32_t kSpecialEncounterFlag = 1902;
constexpr int32_t kMergeGroupsFlag = 1944;
constexpr int32_t kPartBreakFlag = 1906;

// Start-up 1: the main root and battle mode.
void StartUpCreateRoot() {
  BTL::CBtlEnv* env = BTL::FindBtlEnv();
  if (env && env->GetRoot() && !BTL::GetBtlMainRoot()) {
    auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(env->GetRoot());
    BTL::SetBtlMainRoot(root);
    if (root) root->BeginBattleMode();
  }
  SetSystemFlag(kFlagLoadingSeen, 0);
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kSystemFlagBattleHold, 1);
}

// Start-up 2: the parameter block's preparation and the battle music.
void StartUpPrepare() {
  if (!BTL::BtlGameFlag(kSpecialEncounterFlag)) {
    BTL::SetParamWord(BTL::bp::kMode, BTL::GetParamWord(BTL::bp::kMode) & ~kModeSpecial);
  }
  const uint32_t f = BTL::GetParamWord(BTL::bp::kFormation);
  if ((f == 1 || f == 3) && !BTL::BtlGameFlag(kMergeGroupsFlag)) {
    BTL::SetParamWord(BTL::bp::kFormation, f == 1 ? 0 : 2);
    BTL::SetParamWord(BTL::bp::kEncounterCount, 1);
  }
  const uint32_t g = BTL::GetParamWord(BTL::bp::kFormation);
  if ((g == 2 || g == 3 || g == 6) && !BTL::BtlGameFlag(kSpecialEncounterFlag)) {
    BTL::SetParamWord(BTL::bp::kFormation, g == 2 ? 0 : g == 3 ? 1 : 5);
  }
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  if (root && BTL::BtlGameFlag(kPartBreakFlag)) root->State().SetPartBreakActive(true);
  SelectBattleMusic(1, 30, root && root->State().GetMusicFlag() ? 1 : 0, 0);
}

// Start-up 13: the battle is live.
void StartUpLive() {
  if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) root->SetBattleRunning(true);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kSystemFlagBattleHold, 0);
}

// Start-up 15.
void StartUpDone() {
  if (BTL::CBtlEnv* env = BTL::FindBtlEnv()) env->RestoreSystemFlag16();
  if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) root->SetStartUpFinished(true);
}

// Tear-down 1: the battle ends; the event script answers the end.
void TearDownBegin() {
  if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) root->SetBattleRunning(false);
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kSystemFlagBattleHold, 1);
  BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
}

bool TearDownEventDone() {
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  return !root || !root->State().GetEventFlag();
}

// End of tear-down 10: back to the field.
void TearDownBackToField() {
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kSystemFlagBattleHold, 0);
  if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) {
    root->EndBattleMode();
    root->AddFlags(BTL::CTask::kDead);
    BTL::SetBtlMainRoot(nullptr);
  }
  SetSystemFlag(kFlagBattle, 0);
  if (BTL::CBtlEnv* env = BTL::FindBtlEnv()) env->MarkBattleOver();
  if (BTL::AfterBattleCallback cb = BTL::GetAfterBattleCallback()) cb();
  BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
  BTL::FieldStartFadeIn(1.0f);
  if (!GetSystemFlag(kFlagReturnToTitle)) {
    SelectBattleMusic(6, 0, 0, BTL::GetParamWord(BTL::bp::kResult) == 1 ? 1 : 0);
  }
}

}  // namespace

void BTL::AddStartUpSteps(CBtlInitBase* seq) {
  seq->AddStep(StartUpCreateRoot, nullptr, nullptr);
  seq->AddStep(StartUpPrepare, nullptr, nullptr);
  seq->AddStep(StartUpLive, nullptr, nullptr);
  seq->AddStep(StartUpDone, nullptr, nullptr);
}

void BTL::AddTearDownSteps(CBtlInitBase* seq) {
  seq->AddStep(TearDownBegin, TearDownEventDone, nullptr);
  seq->AddStep(nullptr, nullptr, TearDownBackToField);
}
