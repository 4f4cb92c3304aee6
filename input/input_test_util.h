// The game's input layer over the scripted input hardware: start-up with a
// stand-in game window in the foreground, frames on a hand-moved clock.
#pragma once
#include <gtest/gtest.h>

#include "input/bindings/binding_manager.h"
#include "input/bindings/cast_helpers.h"
#include "input/devices/fake_device_test_util.h"
#include "input/input.h"
#include "input/input_manager_windows.h"
#include "platform/input/input_system.h"

namespace input::testing {

namespace pt = platform::input::testing;

inline HWND TestWindow() { return reinterpret_cast<HWND>(0x40); }

class InputLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset();
    input::devices::SetRepeatClock(input::devices::testing::FakeClock);
    input::devices::testing::gFakeNowUs = 1'000'000;
    SetInputWindow(TestWindow());
    pt::SetForegroundWindow(TestWindow(), 1280, 720);
    pt::SetCursor(100, 100);
    InitInput();
    CSysInput::GetInstance() = CSysInput{};
  }
  void TearDown() override {
    TermInput();
    input::devices::SetRepeatClock(nullptr);
    pt::Reset();
  }
  // One frame: the input task, then the menu mode's refresh.
  void Frame() {
    UpdateInput();
    CSysInput::GetInstance().Update();
    input::devices::testing::gFakeNowUs += 16'667;
  }
  VInputMgrWindowsOrbit& Manager() { return *dynamic_cast<VInputMgrWindowsOrbit*>(GetInputManager()); }
  VBindingInfoMgr& Bindings() { return *GetBindingManager(); }
  float Cell(int32_t action) { return GetCastHelperManager()->GetValue(action); }
  // A joystick plugged in while the game runs (the system's notice included).
  int32_t PlugJoystick(const platform::input::JoystickInfo& info, bool gameController = false) {
    const int32_t j = pt::AttachJoystick(info, gameController);
    const platform::input::DEV_BROADCAST_HDR hdr{12, platform::input::DBT_DEVTYP_DEVICEINTERFACE, 0};
    GetDeviceChangeCallback(1)(platform::input::DBT_DEVICEARRIVAL, reinterpret_cast<int64_t>(&hdr));
    return j;
  }
  void UnplugJoystick(int32_t j) {
    pt::DetachJoystick(j);
    const platform::input::DEV_BROADCAST_HDR hdr{12, platform::input::DBT_DEVTYP_DEVICEINTERFACE, 0};
    GetDeviceChangeCallback(0)(platform::input::DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<int64_t>(&hdr));
  }
};

}  // namespace input::testing
