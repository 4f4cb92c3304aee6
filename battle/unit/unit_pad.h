// The pad-driven unit (BTL::CBtlUnit): every battle unit is one. Actions are
// found by name in the binding manager's action table; a name the table
// lacks is never held or pressed. Its state
// wrappers read the player's bindings before the base state runs and turn
// buttons and sticks into request bits, a move direction and a queued arte,
// the channel the AI and arte scripts use too; the base state's transition
// check sees them in the same frame. Only a unit that a pad may drive
// (CBtlUnitBase::IsPadControllable) reads input; the others run the base
// states unchanged.
#pragma once
#include <cstdint>

#include "battle/unit/unit_base.h"
#include "platform/win32/wintypes.h"

namespace BTL {

// What pad input reaches above the units. Missing hooks: no sound, no
// camera turn, no mouse, no party panels, no menu choice.
struct PadUnitHooks {
  // A system sound at volume 100 (the battle's sound pool).
  void (*playSe)(const char* label) = nullptr;
  // The battle camera's yaw, atan2(x, z) of target - eye; false while the
  // camera is not valid.
  bool (*cameraYaw)(float* yaw) = nullptr;
  // The mouse is the active device (kind 1): its left button was pressed
  // this frame at (x, y). Pads reset the mouse position (resetMouse).
  bool (*mouseClick)(int32_t* x, int32_t* y) = nullptr;
  bool (*activeDeviceIsPad)() = nullptr;
  void (*resetMouse)() = nullptr;
  // The battle menu's party panel of slot 0-3; false when it is not shown.
  bool (*partyPanelRect)(int32_t slot, RECT* rect) = nullptr;
  // The panel of the chosen party slot highlighted (-1: none).
  void (*highlightPanel)(int32_t slot) = nullptr;
  // The battle menu's choice for an order: the arte or item chosen and the
  // menu's page.
  int32_t (*menuChoice)() = nullptr;
  int32_t (*menuPage)() = nullptr;
  // Sets bits of the game's skit-trigger flag byte.
  void (*setSkitTrigger)(uint8_t bits) = nullptr;
  // The configuration's order option: withdrawing item orders tells the
  // AI script (event 10) instead of cancelling.
  bool (*orderOption)() = nullptr;
};
// The input device of pad player 0-3 (a player outside taken as the
// nearest); the active device (INT_MAX) while the slots are unknown.
int32_t PadPlayerDevice(int32_t player);
void SetPadUnitHooks(const PadUnitHooks& hooks);
const PadUnitHooks& GetPadUnitHooks();

class CBtlUnit : public CBtlUnitBase {
 public:
  CBtlUnit() = default;

  void StateEnter(int32_t s) override;
  void StateUpdate(int32_t s) override;
  void StateExit(int32_t s) override;

  // This frame's pad input: the eleven handlers while the unit is
  // pad-controllable, then the battle-menu button.
  void DispatchPadInput();
  void InputSelectTarget();
  void InputMove();
  void InputGuard();
  void InputJump();
  void InputArte();
  void InputChangeArtesSet();
  void InputArteShortcut();
  void InputFatalStrike();
  void InputOverLimit();
  void InputActivateArtes();
  void InputCancelItemRequest();
  // The input kind of this frame's attack button (0-15) and of the arte
  // and shortcut buttons (0, 16-23).
  int32_t GetAttackArteSlot();
  int32_t GetArteButtonSlot();
  // Advances the arte input state as the buffer step of InputArte does.
  void StepArteInputState();

  // The binding queries on the device of the unit's pad player (player 0
  // when it has none); `active` asks the active device instead. An action
  // index below 0 is never held or pressed and reads 0.
  bool Held(int32_t action, bool active = false) const;
  bool Pressed(int32_t action, bool active = false) const;
  bool Repeating(int32_t action, bool active = false) const;
  bool Released(int32_t action, bool active = false) const;
  float Analog(int32_t action, bool active = false) const;
  // The movement vector (x right - left, y 0, z forward - back) from the
  // digital or the stick actions by the button type; zero while the unit's
  // pad is disabled.
  Vec3 MovementVector();

 private:
  void TauntInput();
  void LevitationCheck();
  void LevitationStart();
  void SpecialArteInput();
  void ChantInput(int32_t s);
  void RecoveryInput(int32_t s);
  void MashInput();
  // Arte resolution of kinds `first`-`last` with this frame's kind k.
  void ResolveArte(int32_t k, bool forced, int32_t first, int32_t last, int32_t secondSet, bool fromButtons);
  void RequestMenu();
  bool Digital() const;
  int32_t Device(bool active) const;
};

}  // namespace BTL
