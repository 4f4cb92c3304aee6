// The battle flow: the state machine that runs a battle from the opening to
// victory, defeat, escape or a scripted end. Its state number is the
// battle's shared vocabulary (the main state's battle state); its end states
// write the result into the parameter block and hand the battle back to the
// environment. Units, the camera, the HUD and the result screens are reached
// through BtlFlowHooks; a missing service counts as absent (no unit, no
// camera, nothing shown).
#pragma once
#include <cstdint>

#include "battle/core/fsm/fsm.h"

namespace BTL {

class CBtlMainRoot;
class CBtlMainState;
class CBtlMainWin;

struct BtlFlowHooks {
  // Each state entered (k0-k13).
  void (*stateEntered)(int k) = nullptr;
  int32_t (*countLiveSideUnits)(int32_t side) = nullptr;
  // The party side has a unit whose life state is 0.
  bool (*partyHasLiveUnit)() = nullptr;
  int32_t (*createRequestCount)() = nullptr;
  void (*startOpeningCamera)() = nullptr;
  bool (*isOpeningCamera)() = nullptr;
  void (*skipOpeningCamera)() = nullptr;
  void (*startEndingCamera)() = nullptr;
  void (*setCameraActive)(bool on) = nullptr;
  void (*showStartInfo)(uint32_t bits) = nullptr;
  bool (*isStartInfoShown)() = nullptr;
  void (*setHudVisible)(bool on) = nullptr;
  void (*clearHud)() = nullptr;
  // Every battle effect group and effect task stopped.
  void (*stopAllEffects)() = nullptr;
  void (*showArtsName)(uint32_t text, int32_t priority) = nullptr;
  void (*setMenuGlobalFlag)(bool on) = nullptr;
  bool (*isMenuBackgroundOn)() = nullptr;
  // The escape's steal skills (only when item rewards are allowed).
  void (*escapeSteal)() = nullptr;
  // The escape's result screen (the stolen items); finished at once when
  // missing.
  bool (*isResultFinished)() = nullptr;
  // The escape run: every party unit asked to flee this frame.
  void (*escapeRun)() = nullptr;
};
void SetBtlFlowHooks(const BtlFlowHooks& hooks);
// Tear-down 1's stop of the presentation: every effect, the HUD cleared.
void StopBattlePresentation();
// The battle's statistics into the game data's records (the end state).
void RecordBattleStatistics(const CBtlMainState& state);

// The mission pairs {game flag bit, enemy group}.
struct MissionPair {
  int32_t bit;
  int32_t group;
};
extern const MissionPair kMissionPairs[25];

class CBtlMainExec : public CFsm {
 public:
  static constexpr int kStates = 14;
  // The battle state of each flow state k0-k13.
  static constexpr int32_t kBattleStateOf[kStates] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};

  explicit CBtlMainExec(CBtlMainRoot* root);
  ~CBtlMainExec() override;
  void Init();
  void Term();

  // Kinds 0 victory, 1 defeat, 2 escape, 3 scripted end; others do nothing.
  void RequestEnd(int32_t kind, int32_t flag);
  bool RequestStateIndex(int k);
  bool IsStateIndex(int k) const;
  // The current state's number; -1 for the default state.
  int CurrentIndex() const;
  bool IsEndRequested() const { return endRequested_ != 0; }
  // The victory sequence while the flow is in its victory state.
  CBtlMainWin* GetWin() const { return win_; }

 private:
  using State = CFsmStateTemplate<CBtlMainExec>;
  bool QuitCheck();
  bool EndCheck();
  bool StartUpFinished() const;
  bool GatedChecks();
  void ClearMissionFlags();
  void EnterCommon(int k);

  void EnterK1();
  void UpdateK1();
  void ExitK1();
  void EnterK2();
  void UpdateK2();
  void EnterK3();
  void UpdateK3();
  void ExitK3();
  void EnterK4();
  void UpdateK4();
  void ExitK4();
  void EnterK5();
  void UpdateK5();
  void EnterK6();
  void UpdateK6();
  void EnterK7();
  void UpdateK7();
  void ExitK7();
  void EnterK8();
  void UpdateK8();
  void ExitK8();
  void EnterK9();
  void EnterK13();
  void EnterDefeatLike(int32_t state, uint32_t result, uint32_t text);
  void UpdateK9();
  void ExitK9();
  void EnterK10();
  void EnterK11();
  void UpdateK11();
  void EnterK12();
  void UpdateK12();
  void ExitK12();

  CBtlMainRoot* root_;
  State states_[kStates];
  uint8_t showEnd_ = 1;
  uint8_t stolenItems_ = 0;
  uint8_t endRequested_ = 0;
  int32_t requestedState_ = 0;
  int32_t lastOption_ = 0;
  uint8_t resultRunning_ = 0;
  CBtlMainWin* win_ = nullptr;
};

}  // namespace BTL
