// The start-up and tear-down step lists. Until the stage, units, camera and
// HUD exist, the lists hold only the steps that put the game into battle
// mode and back: the pause and hold flags, the screen fade, the after-battle
// callback and the field music.
#include "battle/core/battle_system.h"
#include "battle/core/init_sequence.h"
#include "engine/sysflag.h"
#include "sound/game/music_selection.h"

namespace {

constexpr int kSystemFlagBattleHold = 17;

void StartUpEnterBattleMode() {
  SetSystemFlag(kFlagLoadingSeen, 0);
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kSystemFlagBattleHold, 1);
  SetSystemFlag(kFlagBattle, 1);
  BTL::BattleParam()[BTL::bp::kVictory] = 0;
}

void StartUpLive() {
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kSystemFlagBattleHold, 0);
}

void StartUpDone() {
  if (BTL::CBtlEnv* env = BTL::FindBtlEnv()) env->RestoreSystemFlag16();
}

void TearDownBegin() {
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kSystemFlagBattleHold, 1);
  BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
}

void TearDownBackToField() {
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kSystemFlagBattleHold, 0);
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
  seq->AddStep(StartUpEnterBattleMode, nullptr, nullptr);
  seq->AddStep(StartUpLive, nullptr, nullptr);
  seq->AddStep(StartUpDone, nullptr, nullptr);
}

void BTL::AddTearDownSteps(CBtlInitBase* seq) {
  seq->AddStep(TearDownBegin, nullptr, nullptr);
  seq->AddStep(nullptr, nullptr, TearDownBackToField);
}
