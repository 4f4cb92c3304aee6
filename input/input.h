// The input layer as the rest of the game sees it: start-up, the per-frame
// update and shutdown, the active player slot, the pad-state record of a
// player filled from the action bindings and its axis reader, vibration,
// and CSysInput, which keeps four pad records for menus and windows.
#pragma once
#include <cstdint>

#include "input/devices/input_manager.h"
#include "platform/win32/wintypes.h"

// Pad button bits; the low 16 follow the XInput button layout.
namespace input {
inline constexpr uint32_t kPadUp = 0x1, kPadDown = 0x2, kPadLeft = 0x4, kPadRight = 0x8;
inline constexpr uint32_t kPadStart = 0x10, kPadBack = 0x20, kPadLeftStick = 0x40, kPadRightStick = 0x80;
inline constexpr uint32_t kPadLeftShoulder = 0x100, kPadRightShoulder = 0x200;
inline constexpr uint32_t kPadA = 0x1000, kPadB = 0x2000, kPadX = 0x4000, kPadY = 0x8000;
inline constexpr uint32_t kPadLeftTrigger = 0x10000, kPadRightTrigger = 0x20000;
inline constexpr uint32_t kPadLeftStickUp = 0x100000, kPadLeftStickDown = 0x200000;
inline constexpr uint32_t kPadLeftStickLeft = 0x400000, kPadLeftStickRight = 0x800000;
}  // namespace input

// The pad-state record of one player (1044 bytes).
struct PadState {
  int32_t player;  // argument of the last fill (-1: the active device)
  int32_t status;  // 0 filled, -1 the player's device is not connected
  int32_t fillMarkA;
  int32_t fillMarkB;
  uint32_t pressed;
  uint32_t released;
  uint32_t held;
  uint32_t notHeld;
  uint32_t repeat;
  uint32_t reserved0;
  int16_t moveForward, moveBack, moveLeft, moveRight;
  int16_t cameraUp, cameraDown, cameraLeft, cameraRight;
  int16_t leftTrigger, rightTrigger;
  int16_t leftX, leftY, rightX, rightY;
  uint8_t reserved[976];
};
static_assert(sizeof(PadState) == 1044);

using DeviceChangeCallback = void (*)(uint64_t wParam, int64_t lParam);
// Callback 0 (removal) or 1 (arrival) for WM_DEVICECHANGE; null before
// InitInput.
DeviceChangeCallback GetDeviceChangeCallback(int index);

// The game window the input manager watches (set before InitInput).
void SetInputWindow(HWND window);
// Makes and loads the binding manager, then makes and starts the input
// manager (each replacing an old one).
void InitInput();
// Stops pad reading and terminates the devices.
void TermInput();
// Polls every device, then updates the bindings.
void UpdateInput();
// How many times UpdateInput ran (for the exit report of test builds).
uint64_t GetInputUpdateCount();
// 0..3: the first player slot whose device is the active device; 0 when none.
int GetActivePlayerSlot();
// Fills the record of a player slot 0..3 or of the active device (-1); false
// when reading is off, the player is outside -1..3 or its device is absent.
bool FillPadState(int player, PadState* record);
// The input device of a player slot 0..3; -1 when the slots are not loaded.
int32_t GetPlayerDeviceIndex(int32_t slot);
// An axis 0..13 of a record with a 0.2 dead zone; 0 for other codes.
float GetPadAxisValue(const PadState& record, int code);
// Vibration of 300 microseconds at the strength on a device (INT_MAX: active).
void VibrateInputDevice(int32_t device, float strength);

// The process-wide pad records, refreshed once per frame from the active
// device.
class CSysInput {
 public:
  static CSysInput& GetInstance();

  void Update();
  // Start-up and shut-down hooks of the menu mode (nothing to do).
  void Init() {}
  void Term() {}

  uint32_t GetPressed(int pad) const { return Pad(pad).pressed; }
  uint32_t GetReleased(int pad) const { return Pad(pad).released; }
  uint32_t GetHeld(int pad) const { return Pad(pad).held; }
  uint32_t GetNotHeld(int pad) const { return Pad(pad).notHeld; }
  uint32_t GetRepeat(int pad) const { return Pad(pad).repeat; }
  void AddPressed(uint32_t bits, int pad) { Pad(pad).pressed |= bits; }
  void AddRepeat(uint32_t bits, int pad) { Pad(pad).repeat |= bits; }
  float GetAxis(int code, int pad) const { return GetPadAxisValue(Pad(pad), code); }
  float GetAxisOfPad(int pad, int code) const { return GetPadAxisValue(Pad(pad), code); }
  void SetCurrentPad(int32_t index) { uiDevice = index; }
  int32_t GetCurrentPad() const { return uiDevice; }
  void SetUiInputDevice(int32_t index) { uiDevice = index == 0 ? 1 : index; }
  int32_t GetUiInputDevice() const;
  void SetDirectionMerge(bool on) { directionMerge = on ? 1 : 0; }

  // Shortcuts on the active device.
  static bool IsActionHeld(int32_t action);
  static bool IsActionPressed(int32_t action);
  static bool IsActionReleased(int32_t action);
  // Held, on every fifth frame of the hold.
  static bool IsActionHeldPulse(int32_t action);
  static float GetActionValue(int32_t action);
  static float ApplyDeadZone(float x) { return (x < 0.2f && x > -0.2f) ? 0.0f : x; }

  PadState pads[4] = {};
  int32_t uiDevice = 0;
  uint8_t directionMerge = 1;

 private:
  // -1 means uiDevice; anything outside 0..3 means pad 0.
  const PadState& Pad(int pad) const;
  PadState& Pad(int pad) { return const_cast<PadState&>(static_cast<const CSysInput*>(this)->Pad(pad)); }
};
