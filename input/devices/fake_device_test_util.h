// Test devices whose code states the test writes directly, the device list
// of the game built from them, and a repeat clock the test moves by hand.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "input/devices/direct_input_pad.h"
#include "input/devices/input_device.h"
#include "input/devices/input_manager.h"

namespace input::devices::testing {

inline uint64_t gFakeNowUs = 0;
inline uint64_t FakeClock() { return gFakeNowUs; }

// Writes a code's raw state as a device poll would.
inline void SetCode(VInputStatesBase& s, int32_t code, int32_t value, uint8_t held) {
  input::devices::CurrentCodeState& e = s.Current(code);
  e.value = value;
  e.held = held;
  if (e.sink) *e.sink = 1;
}

// A device of any kind with N codes: Poll runs the update over what the
// test wrote.
template <int N>
class FakeDevice : public VInputDevice<N> {
 public:
  explicit FakeDevice(int32_t kind, int32_t inputType = kInputTypeButton, uint8_t connected = 1)
      : VInputDevice<N>(kind) {
    for (auto& e : this->states.current) e.inputType = inputType;
    this->connected = connected;
  }
  void Init() override {}
  void Term() override {}
  bool Poll() override {
    this->states.Update();
    return this->states.anyInput != 0;
  }
  void Set(int32_t code, int32_t value, uint8_t held) { SetCode(this->states, code, value, held); }
  // A key or button down (value 32767 like the keyboard and mouse) or up.
  void Press(int32_t code) { Set(code, 32767, 1); }
  void Lift(int32_t code) { Set(code, 0, 0); }
};

// A DirectInput slot with a controller whose states the test writes.
class FakeDirectInputPad : public VDirectInputPad {
 public:
  FakeDirectInputPad() : VDirectInputPad(kInputDeviceDirectInputPad) {}
  bool Poll() override {
    states.Update();
    return states.anyInput != 0;
  }
  void Press(int32_t code) { SetCode(states, code, 0, 1); }
};

// The game's device list: mouse, keyboard, XInput pads 2 to 5 (sticks on
// codes 16 to 23, triggers on 14 and 15), DirectInput slots 6 to 9. Nothing
// but the keyboard is connected.
struct FakeDevices {
  FakeDevice<14>* mouse;
  FakeDevice<256>* keyboard;
  FakeDevice<24>* xinput[4];
  FakeDirectInputPad* directInput[4];
  VInputMgr* manager;
};

inline FakeDevices InstallFakeDevices() {
  auto manager = std::make_unique<VInputMgr>();
  FakeDevices d{};
  d.manager = manager.get();
  d.mouse = static_cast<FakeDevice<14>*>(
      manager->AddDevice(std::make_unique<FakeDevice<14>>(kInputDeviceMouse, kInputTypeButton, 0)));
  for (int32_t c = 8; c < 14; ++c) d.mouse->states.current[static_cast<size_t>(c)].inputType = kInputTypeRelativeAxis;
  d.keyboard =
      static_cast<FakeDevice<256>*>(manager->AddDevice(std::make_unique<FakeDevice<256>>(kInputDeviceKeyboard)));
  for (auto& pad : d.xinput) {
    pad = static_cast<FakeDevice<24>*>(
        manager->AddDevice(std::make_unique<FakeDevice<24>>(kInputDeviceXInputPad, kInputTypeButton, 0)));
    for (int32_t c = 14; c < 24; ++c) {
      pad->states.current[static_cast<size_t>(c)].inputType = c < 16 ? kInputTypeTrigger : kInputTypeStickHalfAxis;
    }
  }
  for (auto& pad : d.directInput) {
    pad = static_cast<FakeDirectInputPad*>(manager->AddDevice(std::make_unique<FakeDirectInputPad>()));
    for (auto& e : pad->states.current) e.inputType = kInputTypeButton;
  }
  manager->SetActiveKind(kInputDeviceKeyboard);
  SetInputManager(std::move(manager));
  return d;
}

}  // namespace input::devices::testing
