/*
 * Drives a battle through fourteen numbered states whose enter, update and exit steps are member
 * functions bound in the constructor. States 1 to 3 are the opening, 4 is the fight with side
 * trips to the menu (5, 6) and the control lock (12), and the endings 7, 8, 9 and 13 lead to 11,
 * which fades out, records the statistics and hands the battle back. Updates test the battle
 * themselves, while RequestEnd only leaves a pending request that EndCheck picks up in a later
 * update. A quit to the title is tested before such a request and goes straight to 11.
 */
#include "battle/core/main_exec.h"

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_win.h"
#include "battle/core/pad.h"
#include "battle/core/voice_action_hooks.h"
#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "sound/game/music_selection.h"

namespace {
// One table shared by the whole flow, empty until SetBtlFlowHooks fills it, which is why each use
// tests its pointer first.
BTL::BtlFlowHooks gHooks;

constexpr int kSystemFlagFightStarted = 29;
constexpr uint32_t kModeShowResultSkip = 0x2;
constexpr uint32_t kModeSpecial = 0x8;
constexpr uint32_t kModeNoItemRewards = 0x100000;
constexpr int32_t kEscapeFlagBit = 4019;
const int32_t kEscapeFlagGroups[] = {641, 1039, 936, 1342, 1227, 1928, 1838, 134, 5924, 3602, 3603};

// Formation 3 satisfies both this and SeveralGroups, so ExitK1 can set both book bits for one
// battle.
bool SurprisedFormation(uint32_t f) { return f == 2 || f == 3 || f == 6; }
bool SeveralGroups(uint32_t f) { return f == 1 || f == 3; }
// The third argument is fixed at 0 here; ExitK1 calls SelectBattleMusic directly because it passes
// the music flag there.
void Music(int32_t situation, int32_t value, uint32_t last) { SelectBattleMusic(situation, value, 0, last); }
void HudVisible(bool on) {
  if (gHooks.setHudVisible) gHooks.setHudVisible(on);
}
void ArtsName(uint32_t text, int32_t priority) {
  if (gHooks.showArtsName) gHooks.showArtsName(text, priority);
}
void SetResult(uint32_t code) { BTL::SetParamWord(BTL::bp::kResult, code); }
}  // namespace

// ClearMissionFlags searches this table by group and turns the paired bit off. Bits 4049 to 4051
// have no entry, so a bit can't be worked out from its position in the table.
const BTL::MissionPair BTL::kMissionPairs[25] = {
    {4026, 19},   {4027, 218},  {4028, 332},  {4029, 353},  {4030, 439},  {4031, 642},  {4032, 722},
    {4033, 826},  {4034, 938},  {4035, 1040}, {4036, 1045}, {4037, 1228}, {4038, 1428}, {4039, 1517},
    {4040, 1645}, {4041, 1722}, {4042, 1840}, {4043, 1842}, {4044, 1929}, {4045, 2026}, {4046, 2027},
    {4047, 2138}, {4048, 2140}, {4052, 3600}, {4053, 3601},
};

// The whole table is replaced: a hook left null in the new one is gone, even if it was set before.
void BTL::SetBtlFlowHooks(const BtlFlowHooks& hooks) { gHooks = hooks; }

void BTL::StopBattlePresentation() {
  if (gHooks.stopAllEffects) gHooks.stopAllEffects();
  if (gHooks.clearHud) gHooks.clearHud();
}

// Two kinds of values are kept: totals, which grow by this battle's amount, and records, which
// change only when this battle beats them. It must run once per battle, or the totals count the
// battle twice.
void BTL::RecordBattleStatistics(const CBtlMainState& s) {
  CGameData& game = GetGameData();
  const int32_t time = s.GetBattleTime();
  // A stored 0 means that no time has been recorded yet, so it must not win the comparison. With a
  // battle time of 300, a stored 0 or 500 becomes 300 and a stored 200 stays.
  if (game.GetFastestBattle() == 0 || game.GetFastestBattle() > time) game.SetFastestBattle(time);
  game.AddTotalBattleTime(time);
  game.AddBattleTotalA(s.GetEnemiesDefeated());
  game.AddBattleTotalB(s.GetDefeatBonus());
  if (s.GetMostPartBreaks() > game.GetBattleRecord()) game.SetBattleRecord(s.GetMostPartBreaks());
  if (s.GetMaxDamage() > game.GetMaxDamage()) game.SetMaxDamage(s.GetMaxDamage());
  if (s.GetMaxComboHits() > game.GetMaxHits()) game.SetMaxHits(s.GetMaxComboHits());
  game.AddBattleTotalC(s.GetHealedHp());
  game.AddBattleTotalD(s.GetPartBreaks());
}

BTL::CBtlMainExec::CBtlMainExec(CBtlMainRoot* root) : root_(root) {
  using E = CBtlMainExec;
  // State 0 has no steps at all, so the flow rests there once the battle has been handed back.
  states_[0].Set(this, nullptr, nullptr, nullptr);
  states_[1].Set(this, &E::EnterK1, &E::UpdateK1, &E::ExitK1);
  states_[2].Set(this, &E::EnterK2, &E::UpdateK2, nullptr);
  states_[3].Set(this, &E::EnterK3, &E::UpdateK3, &E::ExitK3);
  states_[4].Set(this, &E::EnterK4, &E::UpdateK4, &E::ExitK4);
  states_[5].Set(this, &E::EnterK5, &E::UpdateK5, nullptr);
  states_[6].Set(this, &E::EnterK6, &E::UpdateK6, nullptr);
  states_[7].Set(this, &E::EnterK7, &E::UpdateK7, &E::ExitK7);
  states_[8].Set(this, &E::EnterK8, &E::UpdateK8, &E::ExitK8);
  states_[9].Set(this, &E::EnterK9, &E::UpdateK9, &E::ExitK9);
  states_[10].Set(this, &E::EnterK10, nullptr, nullptr);
  states_[11].Set(this, &E::EnterK11, &E::UpdateK11, nullptr);
  states_[12].Set(this, &E::EnterK12, &E::UpdateK12, &E::ExitK12);
  // The scripted end differs from defeat only in its entry; waiting for the button and the music
  // on leaving are shared with state 9.
  states_[13].Set(this, &E::EnterK13, &E::UpdateK9, &E::ExitK9);
}

BTL::CBtlMainExec::~CBtlMainExec() { Term(); }

void BTL::CBtlMainExec::Init() {
  InitFsm();
  showEnd_ = 1;
  stolenItems_ = 0;
  endRequested_ = 0;
  requestedState_ = 0;
  lastOption_ = 0;
  resultRunning_ = 0;
  // Requested after the fields are reset, so an end left over from an earlier battle can't be
  // picked up by the opening's checks.
  RequestStateIndex(1);
}

// Clearing the pointer makes a second call harmless, which matters because the destructor calls
// this as well.
void BTL::CBtlMainExec::Term() {
  resultRunning_ = 0;
  delete win_;
  win_ = nullptr;
}

// Changes no state itself. A second call before the request is picked up overwrites the target of
// the first.
void BTL::CBtlMainExec::RequestEnd(int32_t kind, int32_t flag) {
  static constexpr int kTarget[4] = {8, 9, 7, 13};
  if (kind < 0 || kind > 3) return;
  endRequested_ = 1;
  requestedState_ = kTarget[kind];
  if (kind == 0) {
    const uint32_t mode = GetParamWord(bp::kMode);
    // Victory carries its flag in the mode word, not in showEnd_. The bit has the opposite sense:
    // from mode 0x5, flag 0 gives 0x7, and a nonzero flag turns 0x7 back into 0x5.
    SetParamWord(bp::kMode, flag != 0 ? mode & ~kModeShowResultSkip : mode | kModeShowResultSkip);
  } else {
    showEnd_ = flag != 0 ? 1 : 0;
  }
}

bool BTL::CBtlMainExec::RequestStateIndex(int k) {
  if (k < 0 || k >= kStates) return false;
  return RequestState(&states_[k]);
}

bool BTL::CBtlMainExec::IsStateIndex(int k) const { return k >= 0 && k < kStates && IsState(&states_[k]); }

int BTL::CBtlMainExec::CurrentIndex() const {
  for (int k = 0; k < kStates; ++k) {
    if (IsState(&states_[k])) return k;
  }
  return -1;
}

bool BTL::CBtlMainExec::StartUpFinished() const { return root_ && root_->IsStartUpFinished(); }

// The checks of the opening states: before the start-up has finished a quit
// or an end only turns the pause flag off and stays pending.
bool BTL::CBtlMainExec::GatedChecks() {
  if (StartUpFinished()) return QuitCheck() || EndCheck();
  const bool quit = GetSystemFlag(kFlagReturnToTitle) && !GetSystemFlag(kFlagNoAutoResume);
  // The same exception as in EndCheck: a scripted end held back by the mystic suspension doesn't
  // lift the pause either.
  const bool end = endRequested_ && !(requestedState_ == 13 && root_ && root_->State().GetMysticSuspendAct());
  if (quit || end) SetSystemFlag(kFlagPaused, 0);
  return false;
}

// Going to state 11 skips the end states, so no result code is written on this path.
bool BTL::CBtlMainExec::QuitCheck() {
  if (!GetSystemFlag(kFlagReturnToTitle) || GetSystemFlag(kFlagNoAutoResume)) return false;
  SetSystemFlag(kFlagPaused, 0);
  RequestStateIndex(11);
  return true;
}

bool BTL::CBtlMainExec::EndCheck() {
  if (!endRequested_) return false;
  // Returns with the request still set, so it is tried again each update until the suspension is
  // over.
  if (requestedState_ == 13 && root_ && root_->State().GetMysticSuspendAct()) return false;
  SetSystemFlag(kFlagPaused, 0);
  RequestStateIndex(requestedState_);
  endRequested_ = 0;
  return true;
}

// Looks up the group chosen for each encounter and turns off the bits paired with it. Group 1722,
// for example, clears bit 4041; a negative group is passed over, and a group without a pair
// changes nothing.
void BTL::CBtlMainExec::ClearMissionFlags() {
  for (int i = 0; i < GetEncounterCount(); ++i) {
    const int32_t group = static_cast<int32_t>(GetParamWord(bp::kChosenGroups + 4 * static_cast<size_t>(i)));
    if (group < 0) continue;
    for (const MissionPair& p : kMissionPairs) {
      if (p.group == group) BtlSetGameFlag(p.bit, false);
    }
  }
}

void BTL::CBtlMainExec::EnterCommon(int k) {
  // Written before the hook runs, so a hook that reads the battle state sees the new one. The
  // numbers differ from k: state 4 is stored as 3, while 13 stays 13.
  if (root_) root_->State().SetBattleState(kBattleStateOf[k]);
  if (gHooks.stateEntered) gHooks.stateEntered(k);
}

// k1: waiting for the start-up.
void BTL::CBtlMainExec::EnterK1() { EnterCommon(1); }

void BTL::CBtlMainExec::UpdateK1() {
  if (!root_ || !root_->IsBattleRunning()) return;
  if (gHooks.setMenuGlobalFlag) gHooks.setMenuGlobalFlag(true);
  if (GatedChecks()) return;
  const CConfigData* config = CConfigData::Get();
  const bool opening = config && config->IsBattleFlowFlag();
  // Both the player's setting and the battle must allow the camera. Otherwise state 2 is left out
  // and the start information follows directly.
  if (opening && root_->State().GetEncountCameraEnable()) {
    RequestStateIndex(2);
  } else {
    if (gHooks.skipOpeningCamera) gHooks.skipOpeningCamera();
    RequestStateIndex(3);
  }
}

// Runs whichever way state 1 is left. The bits add up: formation 3 gives 1 + 2 = 3, and with the
// special mode 7; formation 6 alone gives 1.
void BTL::CBtlMainExec::ExitK1() {
  const uint32_t formation = GetParamWord(bp::kFormation);
  if (SurprisedFormation(formation)) GetGameData().SetBattleBookBit(4, true);
  if (SeveralGroups(formation)) GetGameData().SetBattleBookBit(5, true);
  uint32_t bits = 0;
  if (SurprisedFormation(formation)) bits |= 1;
  if (SeveralGroups(formation)) bits |= 2;
  if (GetParamWord(bp::kMode) & kModeSpecial) bits |= 4;
  if (gHooks.showStartInfo) gHooks.showStartInfo(bits);
  // When the player is quitting to the title, neither battle music nor opening lines may start.
  if (!(GetSystemFlag(kFlagReturnToTitle) && !GetSystemFlag(kFlagNoAutoResume))) {
    SelectBattleMusic(2, 0, root_ && root_->State().GetMusicFlag() ? 1 : 0, 0);
    // The opening lines, unless a boss or an event battle.
    if (!(root_ && root_->State().IsBossBattle()) && GetParamWord(bp::kEvent) == 0) StartVoiceActionPhase(1, false);
  }
}

// k2: the opening camera.
void BTL::CBtlMainExec::EnterK2() {
  EnterCommon(2);
  if (gHooks.startOpeningCamera) gHooks.startOpeningCamera();
}

void BTL::CBtlMainExec::UpdateK2() {
  if (GatedChecks()) return;
  if (!(gHooks.isOpeningCamera && gHooks.isOpeningCamera())) RequestStateIndex(3);
}

// k3: the start information.
void BTL::CBtlMainExec::EnterK3() { EnterCommon(3); }

void BTL::CBtlMainExec::UpdateK3() {
  if (GatedChecks()) return;
  const bool shown = gHooks.isStartInfoShown && gHooks.isStartInfoShown();
  // GatedChecks also returns false while the start-up is still running, so the start-up has to be
  // tested again here before the fight may begin.
  if (!shown && StartUpFinished()) RequestStateIndex(4);
}

void BTL::CBtlMainExec::ExitK3() {
  SetSystemFlag(kSystemFlagFightStarted, 1);
  if (gHooks.setMenuGlobalFlag) gHooks.setMenuGlobalFlag(false);
}

// k4: fighting.
void BTL::CBtlMainExec::EnterK4() {
  EnterCommon(4);
  HudVisible(true);
  if (root_) root_->State().SetBattleBgmVolume(100, 100);
  CGameData& game = GetGameData();
  // Checked on each entry to the fight, so also on the way back from the menu or the control lock.
  if (game.GetBattleOption(true) == 3) {
    game.SetBattleOption(0);
  }
  lastOption_ = game.GetBattleOption(false);
}

// The order of the tests decides the outcome. The party is counted before the enemies, so when
// both sides fall in one frame the battle is lost, not won.
void BTL::CBtlMainExec::UpdateK4() {
  if (QuitCheck() || EndCheck()) return;
  if (!IsVoiceActionRunning() && !(root_ && root_->State().IsTutorialRun())) StartVoiceActionPhase(2, true);
  if (root_ && IsBtlMenuRequested(&root_->Menu())) {
    RequestStateIndex(5);
    return;
  }
  if (GetSystemFlag(kFlagControlLock)) {
    RequestStateIndex(12);
    return;
  }
  const int32_t partyUp = gHooks.countLiveSideUnits ? gHooks.countLiveSideUnits(1) : 0;
  if (partyUp == 0) {
    RequestStateIndex(9);
    return;
  }
  // With party units counted but none live, the fight goes on: neither victory nor escape is
  // possible this frame.
  if (!(gHooks.partyHasLiveUnit && gHooks.partyHasLiveUnit())) return;
  const int32_t enemiesUp = gHooks.countLiveSideUnits ? gHooks.countLiveSideUnits(2) : 0;
  const int32_t queued = gHooks.createRequestCount ? gHooks.createRequestCount() : 0;
  // Units still waiting to be created count as enemies to come, so victory holds off until the
  // queue is empty too.
  if (enemiesUp == 0 && queued == 0 && !(root_ && root_->State().GetResultProcessStop())) {
    RequestStateIndex(8);
  } else if (root_ && root_->State().GetEscapeRate() >= 100.0f) {
    RequestStateIndex(7);
  }
}

void BTL::CBtlMainExec::ExitK4() { StopAllVibration(); }

// k5: the battle menu.
void BTL::CBtlMainExec::EnterK5() {
  EnterCommon(5);
  HudVisible(true);
  if (root_) root_->State().SetBattleBgmVolume(80, 100);
}

void BTL::CBtlMainExec::UpdateK5() {
  if (QuitCheck() || EndCheck()) return;
  const bool background = gHooks.isMenuBackgroundOn && gHooks.isMenuBackgroundOn();
  if (!root_) return;
  BtlMenuRequestBlock& menu = root_->Menu();
  // While the request is still open the result isn't read; only the background can move the flow
  // on to state 6.
  if (IsBtlMenuRequested(&menu)) {
    if (background) RequestStateIndex(6);
    return;
  }
  const BtlMenuResult& r = menu.result;
  if (r.kind == 0 || r.kind == 2) {
    RequestStateIndex(4);
  } else if (r.kind == 1) {
    // This flips the escape flag, so picking the same entry again calls the escape off. An invalid
    // result only returns to the fight.
    if (r.valid && r.choice == 4) root_->State().ToggleEscape();
    RequestStateIndex(4);
  } else if (background) {
    RequestStateIndex(6);
  }
}

// k6: the menu with background.
void BTL::CBtlMainExec::EnterK6() {
  EnterCommon(6);
  HudVisible(false);
  if (root_) root_->State().SetBattleBgmVolume(80, 100);
}

void BTL::CBtlMainExec::UpdateK6() {
  if (QuitCheck() || EndCheck()) return;
  if (!(gHooks.isMenuBackgroundOn && gHooks.isMenuBackgroundOn())) RequestStateIndex(5);
}

// k7: escape.
void BTL::CBtlMainExec::EnterK7() {
  EnterCommon(7);
  HudVisible(false);
  SetResult(2);
  GetGameData().SetCookFlag(0);
  ClearMissionFlags();
  if (root_) root_->State().ClearTimeStops();
  // By now the result and the mission flags are written, so even a hidden escape counts in full.
  // Only the text, the camera change and the stealing are left out.
  if (!showEnd_) {
    RequestStateIndex(11);
    return;
  }
  ArtsName(180003, 0);
  if (gHooks.setCameraActive) gHooks.setCameraActive(false);
  if (!(GetParamWord(bp::kMode) & kModeNoItemRewards) && gHooks.escapeSteal) gHooks.escapeSteal();
}

void BTL::CBtlMainExec::UpdateK7() {
  if (QuitCheck()) return;
  const bool resultRuns = stolenItems_ && gHooks.isResultFinished && !gHooks.isResultFinished();
  // The root is tested before its frame counter is read. The party is asked to run on each of the
  // first 120 frames, and longer if a result screen is still open.
  if (resultRuns || !root_ || root_->State().GetStateFrames() < 120) {
    if (gHooks.escapeRun) gHooks.escapeRun();
    return;
  }
  RequestStateIndex(11);
}

void BTL::CBtlMainExec::ExitK7() {
  Music(3, 24, 0);
  const size_t encounters[3] = {bp::kGroup0, bp::kGroup1, bp::kGroup2};
  for (int i = 0; i < GetEncounterCount(); ++i) {
    const int32_t group = static_cast<int32_t>(GetParamWord(encounters[i]));
    // Escaping from a group in this list, such as 1039, sets the flag. With several encounters one
    // match is enough.
    for (int32_t g : kEscapeFlagGroups) {
      if (g == group) BtlSetGameFlag(kEscapeFlagBit, true);
    }
  }
}

// k8: victory.
void BTL::CBtlMainExec::EnterK8() {
  EnterCommon(8);
  HudVisible(false);
  SetResult(0);
  BattleParam()[bp::kVictory] = 1;
  GetGameData().SetCookFlag(0);
  if (root_) root_->State().ClearTimeStops();
  ResetVoiceActions();
  resultRunning_ = 1;
  Music(3, 24, 0);
  // Frees a sequence left from an earlier entry before the pointer is overwritten.
  delete win_;
  win_ = new ("BTL_MAIN", "CBtlMainWin") CBtlMainWin();
  if (win_) win_->Start();
}

void BTL::CBtlMainExec::UpdateK8() {
  if (QuitCheck()) return;
  if (win_) win_->Update();
  // If the sequence couldn't be created, the battle goes on to its end instead of waiting forever.
  if (!win_ || win_->IsFinished()) {
    resultRunning_ = 0;
    RequestStateIndex(11);
  }
}

void BTL::CBtlMainExec::ExitK8() {
  delete win_;
  win_ = nullptr;
}

// k9 defeat and k13 scripted end.
void BTL::CBtlMainExec::EnterDefeatLike(int32_t k, uint32_t result, uint32_t text) {
  EnterCommon(k);
  HudVisible(false);
  SetResult(result);
  GetGameData().SetCookFlag(0);
  ClearMissionFlags();
  if (root_) root_->State().ClearTimeStops();
  ResetVoiceActions();
  if (!showEnd_) {
    RequestStateIndex(11);
    return;
  }
  ArtsName(text, 1);
  if (gHooks.startEndingCamera) gHooks.startEndingCamera();
}

void BTL::CBtlMainExec::EnterK9() { EnterDefeatLike(9, 1, 180002); }
void BTL::CBtlMainExec::EnterK13() { EnterDefeatLike(13, 3, 180016); }

void BTL::CBtlMainExec::UpdateK9() {
  if (QuitCheck()) return;
  // There is no time limit: the text stays until cancel is held on pad 0, at the earliest after
  // 120 frames. Without a user in slot 0 the pad isn't even asked.
  if (showEnd_ && root_ && root_->State().GetStateFrames() >= 120 && gUserSlots[0] >= 0 &&
      PadIsOn(0, GetCancelButton())) {
    RequestStateIndex(11);
  }
}

void BTL::CBtlMainExec::ExitK9() { Music(3, 24, 1); }

// k10: restart.
void BTL::CBtlMainExec::EnterK10() {
  SetSystemFlag(kSystemFlagFightStarted, 0);
  EnterCommon(10);
  if (root_) root_->SetPauseMask(0);
  if (CBtlEnv* env = FindBtlEnv()) env->Restart();
  if (root_) root_->State().ClearTimeStops();
  ResetVoiceActions();
  Music(3, 24, 0);
}

// k11: end.
void BTL::CBtlMainExec::EnterK11() {
  SetSystemFlag(kSystemFlagFightStarted, 0);
  EnterCommon(11);
  if (root_) root_->SetPauseMask(0);
  ResetVoiceActions();
  // A quit to the title goes black at once, other endings over 0.4.
  FieldStartFadeOut(GetSystemFlag(kFlagReturnToTitle) ? 0.0f : 0.4f, kOpaqueBlack);
  if (root_) {
    root_->State().ClearTimeStops();
    // The endings and the quit all pass through this state, so recording here covers each of them.
    RecordBattleStatistics(root_->State());
  }
}

void BTL::CBtlMainExec::UpdateK11() {
  if (GetSystemFlag(kFlagReturnToTitle) && !GetSystemFlag(kFlagNoAutoResume)) SetSystemFlag(kFlagPaused, 0);
  const BtlFieldHooks& field = GetBtlFieldHooks();
  if (field.pollFieldPackTransition && field.pollFieldPackTransition()) return;
  const float alpha = field.getFadeAlpha ? field.getFadeAlpha() : 1.0f;
  // Compares exactly: at 0.999 the screen isn't fully black and the field would show through.
  // Without a fade hook alpha counts as 1 and the battle ends at once.
  if (alpha != 1.0f) return;
  // Leaving state 11 keeps EndBattle from being called again on the next frame.
  RequestStateIndex(0);
  if (CBtlEnv* env = FindBtlEnv()) env->EndBattle();
}

// k12: control lock.
void BTL::CBtlMainExec::EnterK12() {
  EnterCommon(12);
  // Nothing here brings the HUD back; the return to state 4 does, as its entry makes the HUD
  // visible.
  if (gHooks.clearHud) gHooks.clearHud();
  if (root_) root_->State().ClearTimeStops();
  ResetVoiceActions();
}

void BTL::CBtlMainExec::UpdateK12() {
  if (QuitCheck() || EndCheck()) return;
  if (!GetSystemFlag(kFlagControlLock)) RequestStateIndex(4);
}

void BTL::CBtlMainExec::ExitK12() {}
