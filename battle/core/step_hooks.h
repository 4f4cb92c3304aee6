// The battle's own tasks that lie above the battle framework (the stage, the
// units, the effect manager, the camera, the HUD, the encounter transition) as the start-up and tear-down steps make,
// wait for and end them. The start-up installs them; a missing one makes
// nothing and counts as done, so a battle never waits for a piece that is
// not there.
#pragma once
#include <cstdint>

namespace BTL {

// The encounter sound of a formation (start-up 12): the surprised ones (2
// and 3) have their own.
const char* EncounterSoundLabel(uint32_t formation);

struct BtlStepHooks {
  // Start-up 5 and tear-down 6: the stage made and waited for until its
  // maps are built; killed and waited for until it is gone.
  void (*createStage)() = nullptr;
  bool (*isStageReady)() = nullptr;
  void (*killStage)() = nullptr;
  bool (*isStageGone)() = nullptr;
  // Start-up 6 and tear-down 5.
  void (*createEffectManager)() = nullptr;
  bool (*isEffectManagerCreated)() = nullptr;
  void (*killEffectManager)() = nullptr;
  bool (*isEffectManagerGone)() = nullptr;
  // Start-up 7 and tear-down 4: the unit root made, then polled until its
  // start-up is done; at the end its tear-down begun, polled and ended.
  void (*createUnitRoot)() = nullptr;
  bool (*pollUnitStartUp)() = nullptr;
  void (*beginUnitTearDown)() = nullptr;
  bool (*pollUnitTearDown)() = nullptr;
  void (*endUnitTearDown)() = nullptr;
  // Start-up 8 and tear-down 3.
  void (*createCamera)() = nullptr;
  bool (*isCameraCreated)() = nullptr;
  void (*killCamera)() = nullptr;
  bool (*isCameraGone)() = nullptr;
  // Start-up 9 and tear-down 2: the HUD.
  void (*hudInitStart)() = nullptr;
  bool (*hudInitPoll)() = nullptr;
  void (*hudInitEnd)() = nullptr;
  void (*hudTermStart)() = nullptr;
  bool (*hudTermPoll)() = nullptr;
  void (*hudTermEnd)() = nullptr;
  // The encounter transition: made at start-up 3, released and played to
  // its break at start-up 12, finished and ended at start-up 14. Without
  // one the steps only fade.
  void (*transitionCreate)() = nullptr;
  void (*transitionRelease)() = nullptr;
  bool (*transitionPollBreak)() = nullptr;
  bool (*transitionPollFinish)() = nullptr;
  void (*transitionEnd)() = nullptr;
  // Start-up 11: the effects that depend on the party's equipment (the
  // weapons' arrow and spear gadgets).
  void (*equipmentEffects)() = nullptr;
};
void SetBtlStepHooks(const BtlStepHooks& hooks);
const BtlStepHooks& GetBtlStepHooks();

}  // namespace BTL
