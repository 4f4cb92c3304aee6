#include "input/devices/direct_input_pad.h"

#include <cstring>

namespace pi = platform::input;

namespace input::devices {

const std::unordered_map<std::string, std::unordered_map<int32_t, int32_t>>& PadButtonRemapTables() {
  static const std::unordered_map<std::string, std::unordered_map<int32_t, int32_t>> kTables = {
      {"05232563", {{16, 19}, {17, 18}, {18, 17}, {19, 16}}},
      {"05C4054C", {{24, 29}, {29, 24}}},
      {"09CC054C", {{24, 29}, {29, 24}}},
      {"0BA0054C", {{24, 29}, {29, 24}}},
  };
  return kTables;
}

}  // namespace input::devices

namespace {
// Reacquiring a lost pad gives up after this many answers of "lost".
constexpr int kAcquireTries = 8;
constexpr int32_t kFirstButtonCode = 16;
constexpr int32_t kHatUp = 12, kHatRight = 13, kHatDown = 14, kHatLeft = 15;

void SetHeld(VInputStates<32>& s, int32_t code) {
  s.current[static_cast<size_t>(code)].held = 1;
  *s.current[static_cast<size_t>(code)].sink = 1;
}

void SetAxis(VInputStates<32>& s, int32_t value, int32_t deadZone, int32_t positiveCode) {
  input::devices::CurrentCodeState* e = nullptr;
  int32_t v = 0;
  if (value > deadZone) {
    e = &s.current[static_cast<size_t>(positiveCode)];
    v = value;
  } else if (value < -deadZone) {
    e = &s.current[static_cast<size_t>(positiveCode + 1)];
    v = -value;
  }
  if (!e) return;
  e->value = v;
  *e->sink = 1;
}
}  // namespace

void VDirectInputPad::Init() {
  for (int32_t c = 0; c < 32; ++c) {
    states.current[static_cast<size_t>(c)].inputType = c < 12 ? kInputTypeStickHalfAxis : kInputTypeButton;
  }
}

void VDirectInputPad::Reset() {
  if (device) pi::CloseJoystick(device);
  device = 0;
  instanceId.clear();
  connected = 0;
  states.ResetCurrent();
}

void VDirectInputPad::DropLostDevice() {
  states.ResetCurrent();
  connected = 0;
  if (device) pi::CloseJoystick(device);
  device = 0;
}

bool VDirectInputPad::IsTriggerAxisPad() const {
  for (const char* p : input::devices::kListedPadProducts)
    if (productId == p) return true;
  return false;
}

void VDirectInputPad::LoadButtonRemap(const std::string& key) {
  const auto& tables = input::devices::PadButtonRemapTables();
  auto it = tables.find(key);
  if (it != tables.end()) buttonRemap = it->second;
}

int32_t VDirectInputPad::RemapButtonCode(int32_t code) const {
  auto it = buttonRemap.find(code);
  return it == buttonRemap.end() ? code : it->second;
}

void VDirectInputPad::Attach(VInputMgr*, const std::string& instanceGuid) {
  if (device) pi::CloseJoystick(device);
  device = pi::OpenJoystick(instanceGuid);
  if (!device) {
    Reset();
    return;
  }
  // Axis ranges: stop at the first axis that refuses its range.
  const bool triggers = IsTriggerAxisPad();
  for (int32_t a = 0; a < pi::JoystickAxisCount(device); ++a) {
    const bool trigger = triggers && (a == pi::kRxAxis || a == pi::kRyAxis);
    if (!pi::JoystickSetAxisRange(device, a, trigger ? 0 : -32767, 32767)) break;
  }
  // Only the first effect counts; without a constant force the flag stays.
  if (pi::JoystickHasConstantForce(device)) forceFeedback = 1;
  if (productId.size() >= 9) LoadButtonRemap(productId.substr(1, 8));
  connected = 1;
}

bool VDirectInputPad::Poll() {
  states.ResetCurrent();
  if (!device) return false;
  if (!pi::JoystickPoll(device)) {
    pi::AcquireResult r = pi::AcquireResult::kInputLost;
    for (int i = 0; i < kAcquireTries; ++i) {
      r = pi::JoystickAcquire(device);
      if (r != pi::AcquireResult::kInputLost) break;
    }
    if (r == pi::AcquireResult::kOtherAppHasPriority) return false;
  }
  if (pi::JoystickGetState(device, &joystickState)) {
    const pi::DIJOYSTATE2& js = joystickState;
    for (int32_t b = 0; b < 16; ++b)
      if (js.rgbButtons[b] & 0x80) SetHeld(states, RemapButtonCode(kFirstButtonCode + b));
    SetAxis(states, js.lX, deadZone, 0);
    SetAxis(states, js.lY, deadZone, 2);
    SetAxis(states, js.lZ, deadZone, 4);
    if (!IsTriggerAxisPad()) {
      SetAxis(states, js.lRx, deadZone, 6);
      SetAxis(states, js.lRy, deadZone, 8);
    }
    SetAxis(states, js.lRz, deadZone, 10);
    const auto angle = static_cast<int32_t>(js.rgdwPOV[0]);
    if (angle >= 0) {
      if (angle < 9000 || angle > 27000) SetHeld(states, kHatUp);
      if (angle >= 1 && angle <= 17999) SetHeld(states, kHatRight);
      if (angle >= 9001 && angle <= 26999) SetHeld(states, kHatDown);
      if (angle >= 18001 && angle <= 35999) SetHeld(states, kHatLeft);
    }
  }
  states.Update();
  return states.anyInput != 0;
}

void VDirectInputPad::Vibrate(int64_t duration, float strength) {
  if (!forceFeedback) return;
  const auto magnitude = static_cast<int32_t>(strength * 10000.0);
  pi::JoystickPlayConstantForce(device, magnitude, static_cast<uint32_t>(duration));
}
