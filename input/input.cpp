/*
 * Connects the game to the input and binding managers: InitInput builds them, UpdateInput advances
 * them, and TermInput stops reading. FillPadState turns the actions bound for one device into
 * button bits and stick values by walking kRows. CSysInput::Update fills its four records this way
 * from the active device and adjusts them for menus. UpdateInput should run before it, or the
 * records show the previous state.
 */
#include "input/input.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/config.h"
#include "engine/sysflag.h"
#include "input/bindings/cast_helpers.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/key_codes.h"
#include "input/input_manager_windows.h"
#include "platform/input/input_system.h"

using input::devices::kActiveDeviceIndex;

namespace {

HWND gWindow = nullptr;
bool gPadReadingEnabled = true;  // padReadingEnabled
DeviceChangeCallback gCallbacks[2] = {nullptr, nullptr};
uint64_t gUpdates = 0;

// Null both when there is no manager and when it is of another type; the two device callbacks then
// do nothing.
VInputMgrWindows* WindowsManager() { return dynamic_cast<VInputMgrWindows*>(GetInputManager()); }

void DeviceRemoval(uint64_t wParam, int64_t lParam) {
  if (VInputMgrWindows* m = WindowsManager()) m->OnDeviceRemoval(wParam, lParam);
}
void DeviceArrival(uint64_t wParam, int64_t lParam) {
  if (VInputMgrWindows* m = WindowsManager()) m->OnDeviceArrival(wParam, lParam);
}

// The device index of a player slot; -1 when the slots are not loaded.
int32_t PlayerDevice(int32_t slot) {
  // A slot outside the loaded list also gives -1. GetDevice has no device for -1, so FillPadState
  // then reports the player as disconnected.
  auto* orbit = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(GetBindingManager());
  if (!orbit || slot < 0 || static_cast<size_t>(slot) >= orbit->PlayerDevices().size()) return -1;
  return orbit->PlayerDevices()[static_cast<size_t>(slot)];
}

// How a row's bits are formed. kTalk takes its release from action kConfirm instead of its own;
// kCancel takes its pressed bit from the release; kZoom sets pressed along with held, and released
// along with repeat.
enum class Rule { kStandard, kTalk, kCancel, kZoom };
enum class Axis { kNone, kMove, kCamera };

// One action's share of a pad record. field and stick may be null only with Axis::kNone, as
// FillPadState writes through both for a held axis action.
struct Row {
  int32_t action;
  uint32_t bit;
  Rule rule;
  Axis axis;
  int16_t PadState::*field;  // the action's own value
  int16_t PadState::*stick;  // the stick axis it writes
};

constexpr int32_t kConfirm = 48;

// Rows may share a bit, which is then the OR of their actions: 77 and 50 both set 0x4000. Order
// matters for the sticks, where a later held row overwrites an earlier one: with actions 0 and 1
// both held, leftY ends with the value of action 1.
constexpr Row kRows[] = {
    {77, 0x4000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {50, 0x4000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {15, 0x1000, Rule::kTalk, Axis::kNone, nullptr, nullptr},
    {90, 0x2000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {96, 0x10, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {92, 0x8000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {49, 0x2000, Rule::kCancel, Axis::kNone, nullptr, nullptr},
    {18, 0x8000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {45, 0x4, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {43, 0x2, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {44, 0x8, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {42, 0x1, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {22, 0x10, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {23, 0x20, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {0, 0x100000, Rule::kStandard, Axis::kMove, &PadState::moveForward, &PadState::leftY},
    {1, 0x200000, Rule::kStandard, Axis::kMove, &PadState::moveBack, &PadState::leftY},
    {3, 0x400000, Rule::kStandard, Axis::kMove, &PadState::moveLeft, &PadState::leftX},
    {2, 0x800000, Rule::kStandard, Axis::kMove, &PadState::moveRight, &PadState::leftX},
    {5, 0x1000000, Rule::kStandard, Axis::kCamera, &PadState::cameraUp, &PadState::rightY},
    {6, 0x2000000, Rule::kStandard, Axis::kCamera, &PadState::cameraDown, &PadState::rightY},
    {8, 0x4000000, Rule::kStandard, Axis::kCamera, &PadState::cameraLeft, &PadState::rightX},
    {7, 0x8000000, Rule::kStandard, Axis::kCamera, &PadState::cameraRight, &PadState::rightX},
    {14, 0x40, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {13, 0x80, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {76, 0x10000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {95, 0x200, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {93, 0x20000, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {97, 0x20, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {94, 0x80, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {69, 0x100, Rule::kStandard, Axis::kNone, nullptr, nullptr},
    {9, 0x1, Rule::kZoom, Axis::kNone, nullptr, nullptr},
    {10, 0x2, Rule::kZoom, Axis::kNone, nullptr, nullptr},
};

// Truncation to an integer, then to 16 bits (a mouse's camera value can
// exceed them).
int16_t To16(double v) {
  // The range is limited first because converting an out-of-range double to int32_t is undefined;
  // the negated test catches NaN, for which no ordering holds. The last cast keeps the low 16
  // bits: 40000 becomes -25536.
  if (!(v > INT32_MIN)) v = INT32_MIN;  // also NaN
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int16_t>(static_cast<int32_t>(v));
}

float ActionValue(int32_t action) {
  VInputCastHelperMgrWindowsOrbit* cast = GetCastHelperManager();
  return cast ? cast->GetValue(action) : 0.0f;
}

}  // namespace

DeviceChangeCallback GetDeviceChangeCallback(int index) {
  return (index == 0 || index == 1) ? gCallbacks[index] : nullptr;
}

void SetInputWindow(HWND window) { gWindow = window; }

void InitInput() {
  // The bindings are loaded before the input manager is made, and the callbacks are set last, so
  // on a first start no device message is passed on before the manager is initialised.
  SetBindingManager(std::make_unique<VBindingInfoMgrWindowsOrbit>(engine::KeyBindingFile()));
  GetBindingManager()->Load();
  platform::input::SetScanCodeConverter(ScanCodeToVirtualKey);
  SetInputManager(std::make_unique<VInputMgrWindowsOrbit>(gWindow));
  GetInputManager()->Init();
  gCallbacks[0] = DeviceRemoval;
  gCallbacks[1] = DeviceArrival;
  gPadReadingEnabled = true;
}

void TermInput() {
  gPadReadingEnabled = false;
  // The manager is terminated but not destroyed; FillPadState returns false from here until
  // InitInput runs again.
  if (VInputMgr* input = GetInputManager()) input->Term();
}

uint64_t GetInputUpdateCount() { return gUpdates; }

void UpdateInput() {
  ++gUpdates;
  VInputMgr* input = GetInputManager();
  VBindingInfoMgr* bindings = GetBindingManager();
  if (input) input->Update(input::devices::kPollAll);
  if (bindings) bindings->Update();
}

int GetActivePlayerSlot() {
  VInputMgr* input = GetInputManager();
  if (!input) return 0;
  const int32_t active = input->GetActiveDeviceIndex();
  // The first match wins when two slots share a device. A result of 0 can mean slot 0 or no match,
  // and a caller cannot tell the two apart.
  for (int32_t slot = 0; slot < 4; ++slot)
    if (PlayerDevice(slot) == active) return slot;
  return 0;
}

int32_t GetPlayerDeviceIndex(int32_t slot) { return PlayerDevice(slot); }

bool FillPadState(int player, PadState* r) {
  if (!gPadReadingEnabled || !r || player < -1 || player > 3) return false;
  VInputMgr* input = GetInputManager();
  VBindingInfoMgr* b = GetBindingManager();
  if (!input || !b) return false;
  r->player = player;
  r->fillMarkA = r->fillMarkB = 1;
  int32_t device = 0;
  if (player == -1) {
    device = input->GetActiveDeviceIndex();
  } else {
    device = PlayerDevice(player);
    VInputDeviceBase* d = input->GetDevice(device);
    if (!d || !d->connected) {
      r->status = -1;
      return false;
    }
  }
  r->status = 0;
  // A modal window ends the fill before the clearing below, so the record keeps the bits and axes
  // it had and still counts as filled.
  if (GetSystemFlag(kFlagModalWindow)) return true;
  r->pressed = r->released = r->held = r->notHeld = r->repeat = r->reserved0 = 0;
  r->leftTrigger = r->rightTrigger = r->leftX = r->leftY = r->rightX = r->rightY = 0;
  for (const Row& row : kRows) {
    const bool held = b->IsHeld(row.action, device);
    if (row.rule == Rule::kZoom) {
      if (held) {
        r->held |= row.bit;
        r->pressed |= row.bit;
      }
      if (b->IsRepeat(row.action, device)) {
        r->repeat |= row.bit;
        r->released |= row.bit;
      }
      continue;
    }
    const bool released = b->IsReleased(row.rule == Rule::kTalk ? kConfirm : row.action, device);
    if (held) {
      r->held |= row.bit;
      const bool pressed = row.rule == Rule::kCancel ? released : b->IsPressed(row.action, device);
      if (pressed) r->pressed |= row.bit;
      if (b->IsRepeat(row.action, device)) r->repeat |= row.bit;
      if (row.axis != Axis::kNone) {
        // Movement values run from about -1 to 1 and are scaled: 1.0 gives 32767, and -1.0000153
        // from a full stick gives -32767 after truncation. Camera values go in unscaled.
        const double v = ActionValue(row.action);
        const int16_t value = To16(row.axis == Axis::kMove ? v * 32767.0 : v);
        r->*row.field = value;
        r->*row.stick = value;
      }
    }
    if (released) r->released |= row.bit;
  }
  r->notHeld = ~r->held;
  return true;
}

float GetPadAxisValue(const PadState& r, int code) {
  static constexpr int16_t PadState::*kSource[14] = {
      &PadState::leftY,  &PadState::leftY,  &PadState::leftX,  &PadState::leftX,       &PadState::rightY,
      &PadState::rightY, &PadState::rightX, &PadState::rightX, &PadState::leftTrigger, &PadState::rightTrigger,
      &PadState::leftX,  &PadState::leftY,  &PadState::rightX, &PadState::rightY};
  if (code < 0 || code > 13) return 0.0f;
  const float v = static_cast<float>(r.*kSource[code] / 32767.0);
  // The dead zone cuts without rescaling: 6553 / 32767 is just under 0.2 and gives 0, while 6554
  // gives about 0.20002.
  if (std::fabs(v) < 0.2f) return 0.0f;
  // Codes 0 to 7 are half-axes and answer a positive amount or 0: with leftY at -16384, code 0
  // gives 0, code 1 gives about 0.5 and the signed code 11 about -0.5.
  switch (code) {
    case 0:
    case 3:
    case 4:
    case 7: return v > 0 ? v : 0.0f;
    case 1:
    case 2:
    case 5:
    case 6: return v < 0 ? -v : 0.0f;
    default: return v;
  }
}

void VibrateInputDevice(int32_t device, float strength) {
  // Devices take 0..1: the battle asks for 2.0 (full strength), and a value
  // past 1 would wrap in a device's 16-bit motor word.
  strength = std::isnan(strength) ? 0.0f : std::clamp(strength, 0.0f, 1.0f);
  VInputMgr* input = GetInputManager();
  if (VInputDeviceBase* d = input ? input->GetDevice(device) : nullptr) d->Vibrate(300, strength);
}

// --- CSysInput ---

CSysInput& CSysInput::GetInstance() {
  static CSysInput instance;
  return instance;
}

const PadState& CSysInput::Pad(int pad) const {
  if (pad == -1) pad = uiDevice;
  return pads[(pad >= 0 && pad <= 3) ? pad : 0];
}

void CSysInput::Update() {
  VInputMgr* input = GetInputManager();
  const bool keyboard = input && input->GetActiveKind() == kInputDeviceKeyboard;
  // Only an active keyboard with directionMerge at 0 keeps the D-pad and stick bits apart; in all
  // other cases they are merged.
  const bool merge = !(directionMerge == 0 && keyboard);
  for (PadState& p : pads) {
    // A failed fill wipes the whole record, so no bits of an earlier update remain.
    if (!FillPadState(-1, &p)) std::memset(&p, 0, sizeof p);
    if (merge) {
      for (uint32_t* mask : {&p.pressed, &p.released, &p.held, &p.notHeld, &p.repeat}) {
        // Bits 0x1 to 0x8 are joined with the stick directions 20 places higher: a pressed mask of
        // 0x100000 (stick up) becomes 0x100001, so a menu can test either.
        for (uint32_t dpad = 0x1; dpad <= 0x8; dpad <<= 1) {
          const uint32_t pair = dpad | (dpad << 20);
          if (*mask & pair) *mask |= pair;
        }
      }
    }
    // The pairs are 0x100 with 0x200 (shoulders) and 0x10000 with 0x20000 (triggers). Holding one
    // side drops the other's repeat, and holding both drops both.
    for (uint32_t first : {0x100u, 0x10000u}) {
      const uint32_t second = first << 1;
      if (p.held & first) p.repeat &= ~second;
      if (p.held & second) p.repeat &= ~first;
    }
  }
}

int32_t CSysInput::GetUiInputDevice() const {
  VInputMgr* input = GetInputManager();
  if (input && ((GetSystemFlag(2) && GetSystemFlag(3)) || GetSystemFlag(35))) {
    const int32_t p1 = PlayerDevice(0);
    if (input->GetActiveDeviceIndex() == p1) return p1;
    // The mouse stands in for the keyboard player: the device list holds the mouse at 0 and the
    // keyboard at 1, so when player slot 0 uses 1, mouse activity still answers 1.
    if (input->GetActiveKind() == kInputDeviceMouse && p1 == 1) return 1;
  }
  return uiDevice;
}

bool CSysInput::IsActionHeld(int32_t a) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsHeld(a, kActiveDeviceIndex);
}
bool CSysInput::IsActionPressed(int32_t a) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsPressed(a, kActiveDeviceIndex);
}
bool CSysInput::IsActionReleased(int32_t a) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsReleased(a, kActiveDeviceIndex);
}
bool CSysInput::IsActionHeldPulse(int32_t a) {
  VBindingInfoMgr* b = GetBindingManager();
  // Counts 5, 10 and 15 pass. The held test is needed because a count of 0 is also divisible by 5.
  return b && b->IsHeld(a, kActiveDeviceIndex) && b->GetHoldCount(a, kActiveDeviceIndex) % 5 == 0;
}
float CSysInput::GetActionValue(int32_t a) { return ActionValue(a); }
