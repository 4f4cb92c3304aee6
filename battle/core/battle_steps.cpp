// The start-up and tear-down step lists. The stage, the effect manager, the
// units, the camera, the HUD and the encounter transition lie above the
// framework and are made, waited for and ended through the step hooks (a
// missing one is done at once); the equipment effects come with their own
// feature, and until then their step holds its place. The root's own
// steps run at theirs: the root and battle mode, the battle preparation,
// the field capture, the event script, the effect data, the battle-running
// and start-up-finished bits, and at the end the event script's answer, the
// wait for every kept object, the field's packs, the draw thread's last
// frame, the root's destruction, the after-battle callback and the way back
// to the field.
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/init_sequence.h"
#include "battle/core/main_root.h"
#include "battle/core/step_hooks.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "sound/game/music_selection.h"

namespace {

constexpr int kSystemFlagBattleHold = 17;
constexpr uint32_t kModeSpecial = 0x8;
constexpr uint32_t kModeDemonstration = 0x40;
constexpr int32_t kSpecialEncounterFlag = 1902;
constexpr int32_t kMergeGroupsFlag = 1944;
constexpr int32_t kPartBreakFlag = 1906;

BTL::BtlStepHooks gStepHooks;
// Start-up 12 plays the encounter sound once.
bool gEncounterSoundPlayed = false;

BTL::CBtlMainRoot* Root() { return BTL::GetBtlMainRoot(); }

void Call(void (*f)()) {
  if (f) f();
}
// A missing poll is done.
bool Poll(bool (*f)()) { return !f || f(); }
bool Demonstration() { return (BTL::GetParamWord(BTL::bp::kMode) & kModeDemonstration) != 0; }
bool ReturnToTitle() { return GetSystemFlag(kFlagReturnToTitle); }

// Start-up 1: the main root and battle mode.
void StartUpCreateRoot() {
  BTL::CBtlEnv* env = BTL::FindBtlEnv();
  if (env && env->GetRoot() && !Root()) {
    auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(env->GetRoot());
    BTL::SetBtlMainRoot(root);
    if (root) root->BeginBattleMode();
  }
  gEncounterSoundPlayed = false;
  SetSystemFlag(kFlagLoadingSeen, 0);
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kSystemFlagBattleHold, 1);
}

// Start-up 2: the parameter block's and the party's preparation and the
// battle music.
void StartUpPrepare() {
  BTL::PrepareBattle();
  BTL::CBtlMainRoot* root = Root();
  SelectBattleMusic(1, 30, root && root->State().GetMusicFlag() ? 1 : 0, 0);
}

// Start-up 3: the encounter transition (with the presentation); a
// demonstration battle cuts to black instead.
void StartUpTransition() {
  if (gStepHooks.transitionCreate) {
    gStepHooks.transitionCreate();
  } else if (Demonstration()) {
    BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
  } else if (BTL::GetBtlFieldHooks().setFadeOnTop) {
    BTL::GetBtlFieldHooks().setFadeOnTop(false);
  }
}

// Start-up 4: the field put away.
void StartUpCaptureField() {
  if (BTL::CBtlMainRoot* root = Root()) root->CaptureFieldView();
}

bool FieldPacksIdle() {
  const BTL::BtlFieldHooks& field = BTL::GetBtlFieldHooks();
  return !(field.pollFieldPackTransition && field.pollFieldPackTransition());
}

void StartUpCommonPack() {
  if (BTL::CBtlMainRoot* root = Root()) root->RegisterCommonPack();
  BTL::OpenBattleMenuScene();
}

// Start-up 6: the effect manager.
// Start-up 5: the stage, until its maps are built.
void StartUpStage() { Call(gStepHooks.createStage); }
bool StageReady() { return Poll(gStepHooks.isStageReady); }

void StartUpEffectManager() { Call(gStepHooks.createEffectManager); }
bool EffectManagerCreated() { return Poll(gStepHooks.isEffectManagerCreated); }

// Start-up 7: the unit root and its own start-up polls.
void StartUpUnits() { Call(gStepHooks.createUnitRoot); }
bool UnitsStarted() { return Poll(gStepHooks.pollUnitStartUp); }

// Start-up 8: the camera.
void StartUpCamera() { Call(gStepHooks.createCamera); }
bool CameraCreated() { return Poll(gStepHooks.isCameraCreated); }

// Start-up 9 and tear-down 2: the HUD.
void HudInitStart() { Call(gStepHooks.hudInitStart); }
bool HudInitPoll() { return Poll(gStepHooks.hudInitPoll); }
void HudInitEnd() { Call(gStepHooks.hudInitEnd); }
void HudTermStart() { Call(gStepHooks.hudTermStart); }
bool HudTermPoll() { return Poll(gStepHooks.hudTermPoll); }
void HudTermEnd() { Call(gStepHooks.hudTermEnd); }

// Start-up 10: the battle event script. Without a script the step is done
// at once and the event flag stays clear.
bool gEventScriptLoaded = false;
void StartUpEventScript() {
  BTL::CBtlMainRoot* root = Root();
  gEventScriptLoaded = root && root->LoadEventScript();
}

bool EventScriptReady() {
  BTL::CBtlMainRoot* root = Root();
  if (!root || !gEventScriptLoaded) return true;
  BTL::CSCBase& runner = root->Runner();
  if (!runner.IsLoaded()) return true;  // it ended: nothing will set the flag
  if (runner.IsEventBusy() || !runner.HasStepped() || !root->State().GetEventFlag()) return false;
  runner.SetRunWhilePaused(0);
  return true;
}

// Start-up 12: the encounter transition plays (with the presentation),
// after the encounter sound.
// Start-up 11: the equipment effects.
void StartUpEquipmentEffects() { Call(gStepHooks.equipmentEffects); }

void StartUpTransitionRelease() { Call(gStepHooks.transitionRelease); }

bool TransitionPlayed() {
  if (!Demonstration() && !ReturnToTitle() && !gEncounterSoundPlayed) {
    gEncounterSoundPlayed = true;
    if (BTL::CBtlMainRoot* root = Root()) {
      root->SoundPool().Play(BTL::EncounterSoundLabel(BTL::GetParamWord(BTL::bp::kFormation)), 0, 1.0f, 0.0f, 0, 0, 0);
    }
  }
  if (gStepHooks.transitionPollBreak) return gStepHooks.transitionPollBreak();
  if (Demonstration()) {
    BTL::FieldStartFadeIn(0.4f);
  } else if (ReturnToTitle()) {
    BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
  }
  return true;
}

// Start-up 13: the battle is live; the effect data loads.
void StartUpLive() {
  BTL::CBtlMainRoot* root = Root();
  if (root) root->SetBattleRunning(true);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kSystemFlagBattleHold, 0);
  if (root) root->StartEffectData();
}

bool EffectDataLoaded() {
  BTL::CBtlMainRoot* root = Root();
  return !root || root->IsEffectDataDone();
}

void StartUpEffectPack() {
  if (BTL::CBtlMainRoot* root = Root()) root->RegisterEffectPack();
}

// Start-up 14: the transition ends (with the presentation).
bool TransitionFinished() {
  if (gStepHooks.transitionPollFinish) return gStepHooks.transitionPollFinish();
  if (ReturnToTitle()) BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
  return true;
}

void StartUpFadeOnTop() {
  if (gStepHooks.transitionEnd) return gStepHooks.transitionEnd();
  if (BTL::GetBtlFieldHooks().setFadeOnTop) BTL::GetBtlFieldHooks().setFadeOnTop(true);
}

// Start-up 15.
void StartUpDone() {
  if (BTL::CBtlEnv* env = BTL::FindBtlEnv()) env->RestoreSystemFlag16();
  if (BTL::CBtlMainRoot* root = Root()) root->SetStartUpFinished(true);
}

// Tear-down 1: the battle ends; the event script answers the end.
void TearDownBegin() {
  BTL::CBtlMainRoot* root = Root();
  if (root) root->SetBattleRunning(false);
  SetSystemFlag(kFlagPaused, 1);
  SetSystemFlag(kSystemFlagBattleHold, 1);
  BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
  BTL::StopBattlePresentation();
  if (root && root->State().GetEventFlag()) {
    root->Runner().SetRunWhilePaused(1);
    root->SendEndMessage();
  }
}

bool TearDownEventDone() {
  BTL::CBtlMainRoot* root = Root();
  if (!root) return true;
  BTL::CSCBase& runner = root->Runner();
  // An unloaded script can no longer clear the flag.
  if (runner.IsLoaded() && (runner.IsEventBusy() || root->State().GetEventFlag())) return false;
  root->State().SetEventFlag(false);
  runner.SetRunWhilePaused(0);
  runner.LoadScript(nullptr);
  return true;
}

// Tear-down 3: the camera.
void TearDownCamera() { Call(gStepHooks.killCamera); }
bool CameraGone() { return Poll(gStepHooks.isCameraGone); }

// Tear-down 4: the units and their packs.
void TearDownUnits() { Call(gStepHooks.beginUnitTearDown); }
bool UnitsTornDown() { return Poll(gStepHooks.pollUnitTearDown); }
void TearDownUnitsEnd() { Call(gStepHooks.endUnitTearDown); }

// Tear-down 5: the effect manager.
void TearDownEffectManager() { Call(gStepHooks.killEffectManager); }
bool EffectManagerGone() { return Poll(gStepHooks.isEffectManagerGone); }

// Tear-down 6: the stage, until the reap has deleted it.
void TearDownStage() { Call(gStepHooks.killStage); }
bool StageGone() { return Poll(gStepHooks.isStageGone); }

// Tear-down 7: every kept object released.
bool KeptObjectsGone() {
  BTL::CBtlMainRoot* root = Root();
  return !root || root->CountKeptObjects() == 0;
}

void TearDownReleasePacks() {
  if (BTL::CBtlMainRoot* root = Root()) root->ReleasePacks();
  BTL::CloseBattleMenuScene();
}

// Tear-down 8 and 9: the field's maps and programs, then its character
// packs, come back.
void StartFieldTransition(int kind) {
  const BTL::BtlFieldHooks& field = BTL::GetBtlFieldHooks();
  const bool done = !field.isFieldPackTransitionDone || field.isFieldPackTransitionDone(kind);
  if (!done && field.startFieldPackTransition) field.startFieldPackTransition(kind);
}
void TearDownFieldMaps() { StartFieldTransition(0); }
void TearDownFieldCharas() { StartFieldTransition(1); }

// Tear-down 10: one frame presented after the battle's last.
void TearDownDrawSync() {
  if (BTL::CBtlMainRoot* root = Root()) root->StartDrawSync();
}

bool DrawSyncDone() {
  BTL::CBtlMainRoot* root = Root();
  return !root || root->IsDrawSyncDone();
}

// End of tear-down 10: back to the field.
void TearDownBackToField() {
  BTL::CBtlMainRoot* root = Root();
  if (root) root->RestoreFieldView();
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kSystemFlagBattleHold, 0);
  if (root) {
    root->EndBattleMode();
    root->Term();
    root->AddFlags(BTL::CTask::kDead);
    BTL::SetBtlMainRoot(nullptr);
  }
  SetSystemFlag(kFlagBattle, 0);
  if (BTL::CBtlEnv* env = BTL::FindBtlEnv()) env->MarkBattleOver();
  if (BTL::AfterBattleCallback cb = BTL::GetAfterBattleCallback()) cb();
  BTL::FieldStartFadeOut(0.0f, BTL::kOpaqueBlack);
  BTL::FieldStartFadeIn(1.0f);
  if (!ReturnToTitle()) {
    SelectBattleMusic(6, 0, 0, BTL::GetParamWord(BTL::bp::kResult) == 1 ? 1 : 0);
  }
}

// The party as character ids in order.
std::vector<int32_t> PartyOrder() {
  CGameData& game = GetGameData();
  std::vector<int32_t> out;
  for (int32_t i = 0; i < game.GetPartyCount(); ++i) out.push_back(game.GetPartyMember(i));
  return out;
}

void SetPartyOrder(const std::vector<int32_t>& order) {
  CGameData& game = GetGameData();
  for (int32_t id = 1; id <= 9; ++id) {
    if (game.IsInParty(id)) game.PartyOut(id);
  }
  for (int32_t id : order) game.PartyIn(id);
}

// One of the first four members (at most the party count) has the skill.
bool FrontHasSkill(int32_t skill) {
  CGameData& game = GetGameData();
  const int32_t n = game.GetPartyCount() < 4 ? game.GetPartyCount() : 4;
  for (int32_t i = 0; i < n; ++i) {
    const CPCStatus* s = game.GetPartyMemberStatus(i);
    if (s && s->IsSkillActive(skill)) return true;
  }
  return false;
}

}  // namespace

const char* BTL::EncounterSoundLabel(uint32_t formation) {
  return formation == 2 || formation == 3 ? "SEL_KZ5_SYS_ENCOUNT02" : "SEL_KZ5_SYS_ENCOUNT01";
}

void BTL::SetBtlStepHooks(const BtlStepHooks& hooks) { gStepHooks = hooks; }
const BTL::BtlStepHooks& BTL::GetBtlStepHooks() { return gStepHooks; }

void BTL::RearrangeSurprisedParty() {
  CGameData& game = GetGameData();
  std::vector<int32_t> a, b;
  for (int i = 0; i < 9; ++i) {
    const int32_t id = int32_t(GetParamWord(bp::kLineUp + 4 * size_t(i)));
    if (id <= 0) continue;
    (a.size() < 4 ? a : b).push_back(id);
  }
  std::vector<int32_t> order;
  if (!a.empty()) {
    order.push_back(a.front());
    a.erase(a.begin());
  }
  while (order.size() <= 3 && !b.empty()) {
    const size_t k = RandomInt(uint32_t(b.size()));
    order.push_back(b[k < b.size() ? k : 0]);
    b.erase(b.begin() + std::ptrdiff_t(k < b.size() ? k : 0));
  }
  SetPartyOrder(order);
  std::vector<int32_t> swapped;
  while (!order.empty() && !game.HasActiveFighter() && (!b.empty() || !a.empty())) {
    std::vector<int32_t>& from = !b.empty() ? b : a;
    swapped.push_back(order.front());
    order.front() = from.front();
    from.erase(from.begin());
    SetPartyOrder(order);
  }
  order.insert(order.end(), b.begin(), b.end());
  order.insert(order.end(), a.begin(), a.end());
  order.insert(order.end(), swapped.begin(), swapped.end());
  SetPartyOrder(order);
  const int32_t leader = int32_t(GetParamWord(bp::kLeader));
  if (leader > 0 && game.IsInParty(leader)) game.SetPartyTop(leader);
}

void BTL::PrepareBattle() {
  CGameData& game = GetGameData();
  if (!BtlGameFlag(kSpecialEncounterFlag)) SetParamWord(bp::kMode, GetParamWord(bp::kMode) & ~kModeSpecial);
  const uint32_t f = GetParamWord(bp::kFormation);
  if (f == 1 || f == 3) {
    if (!BtlGameFlag(kMergeGroupsFlag)) {
      SetParamWord(bp::kFormation, f == 1 ? 0 : 2);
      SetParamWord(bp::kEncounterCount, 1);
    } else if (FrontHasSkill(127)) {
      SetParamWord(bp::kFormation, f == 1 ? 5 : 6);
      SetParamWord(bp::kEncounterCount, 1);
    }
  }
  const uint32_t g = GetParamWord(bp::kFormation);
  if (g == 2 || g == 3 || g == 6) {
    const uint32_t cancelled = g == 2 ? 0 : g == 3 ? 1 : 5;
    if (!BtlGameFlag(kSpecialEncounterFlag) || game.GetPartyCount() <= 4 || FrontHasSkill(190)) {
      SetParamWord(bp::kFormation, cancelled);
    } else {
      RearrangeSurprisedParty();
    }
  }
  // Stand-alone members: those with skill 444 take the front in their
  // order; every other member leaves.
  if (FrontHasSkill(444)) {
    std::vector<int32_t> alone;
    const std::vector<int32_t> order = PartyOrder();
    for (size_t i = 0; i < order.size() && i < 4; ++i) {
      const CPCStatus* s = game.GetPCStatus(order[i]);
      if (s && s->IsSkillActive(444)) alone.push_back(order[i]);
    }
    for (int32_t id : order) {
      bool keep = false;
      for (int32_t a : alone) keep = keep || a == id;
      if (!keep) DebugPrintf("スキル(スタンドアロン)によりパーティアウト --> [%d]\n", id);
    }
    SetPartyOrder(alone);
  }
  const uint32_t event = GetParamWord(bp::kEvent);
  if (event >= 16 && event <= 19) {
    for (int32_t i = 0; i < game.GetPartyCount() && i < 4; ++i) {
      CPCStatus* s = game.GetPartyMemberStatus(i);
      if (!s) continue;
      s->CureAilment(8);
      if (s->GetHp() <= 0) s->SetHp(1);
    }
  }
  CBtlMainRoot* root = GetBtlMainRoot();
  if (!root) return;
  // Special enemies of the chosen groups.
  for (int i = 0; i < GetEncounterCount(); ++i) {
    const int32_t group = int32_t(GetParamWord(bp::kChosenGroups + 4 * size_t(i)));
    const uint8_t* emgp = group >= 0 ? CKz5BtlFileEMGP::GetRecordById(uint32_t(group)) : nullptr;
    for (uint32_t k = 0; emgp && k < 8; ++k) {
      const int32_t enemy = BtlI32(emgp, 24 + 4 * k);
      const uint8_t* emst = enemy >= 0 ? CKz5BtlFileEMST::GetRecordById(uint32_t(enemy)) : nullptr;
      if (!emst) continue;
      if (emst[112] == 3) root->State().SetMusicFlag(true);
      if (emst[240] == 0) root->State().SetBossFlag(true);
    }
  }
  if (BtlGameFlag(kPartBreakFlag)) root->State().SetPartBreakActive(true);
}

void BTL::AddStartUpSteps(CBtlInitBase* seq) {
  seq->AddStep(StartUpCreateRoot, nullptr, nullptr);                     // 1
  seq->AddStep(StartUpPrepare, nullptr, nullptr);                        // 2
  seq->AddStep(StartUpTransition, nullptr, nullptr);                     // 3
  seq->AddStep(StartUpCaptureField, FieldPacksIdle, StartUpCommonPack);  // 4
  seq->AddStep(StartUpStage, StageReady, nullptr);                       // 5
  seq->AddStep(StartUpEffectManager, EffectManagerCreated, nullptr);     // 6
  seq->AddStep(StartUpUnits, UnitsStarted, nullptr);                     // 7
  seq->AddStep(StartUpCamera, CameraCreated, nullptr);                   // 8
  seq->AddStep(HudInitStart, HudInitPoll, HudInitEnd);                   // 9 HUD
  seq->AddStep(StartUpEventScript, EventScriptReady, nullptr);           // 10
  seq->AddStep(StartUpEquipmentEffects, nullptr, nullptr);               // 11
  seq->AddStep(StartUpTransitionRelease, TransitionPlayed, nullptr);     // 12
  seq->AddStep(StartUpLive, EffectDataLoaded, StartUpEffectPack);        // 13
  seq->AddStep(nullptr, TransitionFinished, StartUpFadeOnTop);           // 14
  seq->AddStep(StartUpDone, nullptr, nullptr);                           // 15
}

void BTL::AddTearDownSteps(CBtlInitBase* seq) {
  seq->AddStep(TearDownBegin, TearDownEventDone, nullptr);            // 1
  seq->AddStep(HudTermStart, HudTermPoll, HudTermEnd);                // 2 HUD
  seq->AddStep(TearDownCamera, CameraGone, nullptr);                  // 3
  seq->AddStep(TearDownUnits, UnitsTornDown, TearDownUnitsEnd);       // 4
  seq->AddStep(TearDownEffectManager, EffectManagerGone, nullptr);    // 5
  seq->AddStep(TearDownStage, StageGone, nullptr);                    // 6
  seq->AddStep(nullptr, KeptObjectsGone, TearDownReleasePacks);       // 7
  seq->AddStep(TearDownFieldMaps, FieldPacksIdle, nullptr);           // 8
  seq->AddStep(TearDownFieldCharas, FieldPacksIdle, nullptr);         // 9
  seq->AddStep(TearDownDrawSync, DrawSyncDone, TearDownBackToField);  // 10
}
