// The four devices over the scripted input hardware.
#include <gtest/gtest.h>

#include "input/devices/direct_input_pad.h"
#include "input/devices/fake_device_test_util.h"
#include "input/devices/keyboard.h"
#include "input/devices/mouse.h"
#include "input/devices/xinput_pad.h"
#include "platform/input/input_system.h"

namespace {

namespace pt = platform::input::testing;
using platform::input::XINPUT_GAMEPAD;

class Devices : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset();
    input::devices::SetRepeatClock(input::devices::testing::FakeClock);
    input::devices::testing::gFakeNowUs = 1'000'000;
    SetInputManager(std::make_unique<VInputMgr>());
  }
  void TearDown() override {
    input::devices::SetRepeatClock(nullptr);
    SetInputManager(nullptr);
    pt::Reset();
  }
};

// Codes with a value after a poll, as (code, value) pairs.
template <int N>
std::vector<std::pair<int, int>> Active(const VInputStates<N>& s) {
  std::vector<std::pair<int, int>> out;
  for (int c = 0; c < N; ++c)
    if (s.current[static_cast<size_t>(c)].held || s.current[static_cast<size_t>(c)].value)
      out.emplace_back(c, s.current[static_cast<size_t>(c)].value);
  return out;
}
using Codes = std::vector<std::pair<int, int>>;

TEST_F(Devices, XInputSticksAndTriggersAgainstTheirDeadZones) {
  VXInputPad pad(kInputDeviceXInputPad, 0);
  pad.Init();
  struct Case {
    XINPUT_GAMEPAD g;
    Codes codes;
  };
  const Case cases[] = {
      {{0, 0, 0, 7849, 0, 0, 0}, {}},
      {{0, 0, 0, 7850, 0, 0, 0}, {{17, 7850}}},
      {{0, 0, 0, 6000, 6000, 0, 0}, {{17, 6000}, {18, 6000}}},  // outside the circle
      {{0, 30, 30, 0, 0, 0, 0}, {}},
      {{0, 31, 255, 0, 0, 0, 0}, {{14, 31}, {15, 255}}},
      {{0, 0, 0, -32768, 0, 0, 0}, {{16, 32768}}},
      {{0, 0, 0, 0, 0, 0, -8690}, {{23, 8690}}},  // the right stick's own dead zone
      {{0x1000 | 0x0040, 0, 0, 0, 0, 0, 0}, {{0, 0}, {12, 0}}},
  };
  for (const Case& c : cases) {
    pt::SetPad(0, true, c.g);
    pad.Poll();
    EXPECT_EQ(Active(pad.states), c.codes) << c.g.sThumbLX << "," << c.g.sThumbLY << " " << int(c.g.bLeftTrigger);
  }
}

TEST_F(Devices, XInputConnectionNoticesAndVibration) {
  VXInputPad pad(kInputDeviceXInputPad, 1);
  pad.Init();
  EXPECT_FALSE(pad.Poll());
  EXPECT_FALSE(GetInputManager()->TakeBindingsDirty());
  pt::SetPad(1, true, {0x1000, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(pad.Poll());
  EXPECT_TRUE(GetInputManager()->TakeBindingsDirty());  // connected
  pt::SetPad(1, false);
  EXPECT_FALSE(pad.Poll());
  EXPECT_TRUE(GetInputManager()->TakeBindingsDirty());  // one disconnect notice
  EXPECT_TRUE(Active(pad.states).empty());              // never the stale state
  EXPECT_FALSE(pad.Poll());
  EXPECT_FALSE(GetInputManager()->TakeBindingsDirty());

  pt::SetPad(1, true);
  pad.Poll();
  pad.Vibrate(300, 1.0f);
  EXPECT_EQ(pt::GetMotors(1).wLeftMotorSpeed, 65535);
  EXPECT_EQ(pt::GetMotors(1).wRightMotorSpeed, 65535);
  input::devices::testing::gFakeNowUs += 299;  // within the duration
  pad.Poll();
  EXPECT_EQ(pt::GetMotors(1).wLeftMotorSpeed, 65535);
  input::devices::testing::gFakeNowUs += 1;
  pad.Poll();
  EXPECT_EQ(pt::GetMotors(1).wLeftMotorSpeed, 0);
  EXPECT_EQ(pt::GetMotors(1).wRightMotorSpeed, 0);
}

TEST_F(Devices, KeyboardRulesForShiftAltAndCapsLock) {
  VKeyboard kb(kInputDeviceKeyboard);
  kb.Init();
  EXPECT_EQ(kb.connected, 1);
  struct Case {
    std::vector<int> down;
    std::vector<int> taps;
    std::vector<int> held;
  };
  const Case cases[] = {
      {{160}, {}, {160}},      // left Shift, never the generic 16
      {{164, 65}, {}, {164}},  // left Alt + A: only Alt
      {{20}, {}, {20}},        // Caps Lock
      {{}, {0xF0}, {20}},      // OEM attention press counts as Caps Lock
      {{}, {66}, {66}},        // a tap between two polls
      {{236}, {}, {}},         // above the sampled keys
  };
  for (const Case& c : cases) {
    pt::Reset();
    for (int k : c.down) pt::SetKey(k, true);
    for (int k : c.taps) pt::TapKey(k);
    kb.Poll();
    std::vector<int> held;
    for (int k = 0; k < 256; ++k)
      if (kb.states.current[static_cast<size_t>(k)].held) held.push_back(k);
    EXPECT_EQ(held, c.held) << (c.down.empty() ? -1 : c.down[0]);
  }
  pt::Reset();
  kb.Poll();
  pt::SetKey('A', true);
  pt::SetKey('S', true);
  kb.Poll();
  EXPECT_EQ(kb.GetLastCode(), 'A');
}

TEST_F(Devices, MouseCountsWheelClicksAndCursor) {
  VMouseWindows mouse(kInputDeviceMouse);
  mouse.Init();
  auto* window = reinterpret_cast<HWND>(0x10);
  pt::SetForegroundWindow(window, 640, 480);
  pt::SetCursor(10, 10);
  pt::MoveMouse(-1, 0);
  mouse.Poll();
  EXPECT_EQ(Active(mouse.states), (Codes{{8, 5000}}));
  pt::TurnWheel(1);
  mouse.Poll();
  EXPECT_EQ(Active(mouse.states), (Codes{{12, -1}}));
  mouse.Poll();
  EXPECT_EQ(mouse.states.released[12], 1);
  // A click outside the client area does not count; a wheel turn does.
  pt::SetCursor(700, 10);
  pt::SetMouseButton(0, true);
  pt::TurnWheel(-1);
  mouse.Poll();
  EXPECT_EQ(Active(mouse.states), (Codes{{13, 1}}));
  pt::SetCursor(5, 5);
  mouse.Poll();
  EXPECT_EQ(Active(mouse.states), (Codes{{0, 0x7FFF}}));
  EXPECT_EQ(mouse.GetLastCode(), 256);

  const auto before = platform::input::GetCounters().cursorShowCalls;
  mouse.SetCursorVisible(true);
  mouse.SetCursorVisible(true);
  EXPECT_EQ(platform::input::GetCounters().cursorShowCalls, before + 1);
}

TEST_F(Devices, DirectInputAxesHatRemapAndLoss) {
  platform::input::JoystickInfo info{"{11111111-0000-0000-0000-000000000001}", "{05232563-0000-0000-0000-504944564944}",
                                     "pad", false};
  const int j = pt::AttachJoystick(info, false, true);
  VDirectInputPad pad(kInputDeviceDirectInputPad);
  pad.Init();
  pad.productId = info.productGuid;
  pad.Attach(nullptr, info.instanceGuid);
  ASSERT_TRUE(pad.IsOpen());
  EXPECT_EQ(pad.connected, 1);
  struct Case {
    int32_t x;
    uint32_t hat;
    std::vector<int> buttons;
    Codes codes;
  };
  const Case cases[] = {
      {8191, 0xFFFFFFFFu, {}, {}},
      {8192, 0xFFFFFFFFu, {}, {{0, 8192}}},
      {-32767, 0xFFFFFFFFu, {}, {{1, 32767}}},
      {0, 4500, {}, {{12, 0}, {13, 0}}},
      {0, 9000, {}, {{13, 0}}},
      {0, 65535, {}, {{12, 0}}},
      {0, 0xFFFFFFFFu, {0, 3, 4}, {{16, 0}, {19, 0}, {20, 0}}},  // 0 <-> 3 remapped, 4 not
  };
  for (const Case& c : cases) {
    platform::input::DIJOYSTATE2 s{};
    s.lX = c.x;
    s.rgdwPOV[0] = c.hat;
    for (int b : c.buttons) s.rgbButtons[b] = 0x80;
    pt::SetJoystickState(j, s);
    pad.Poll();
    EXPECT_EQ(Active(pad.states), c.codes) << c.x << " hat " << c.hat;
  }
  pad.Vibrate(300, 0.5f);
  uint32_t duration = 0;
  EXPECT_EQ(pt::GetLastForce(j, &duration), 5000);
  EXPECT_EQ(duration, 300u);

  // Another application has the pad: the table is left as it was.
  pt::QueueAcquireResults(j, {platform::input::AcquireResult::kOtherAppHasPriority});
  EXPECT_FALSE(pad.Poll());
  // Gone: the reset entries go through the update, so held codes release.
  pt::DetachJoystick(j);
  EXPECT_FALSE(pad.Poll());
  EXPECT_EQ(pad.states.released[20], 1);

  // Another model in the same slot keeps the remap.
  platform::input::JoystickInfo other{"{22222222-0000-0000-0000-000000000002}",
                                      "{12345678-0000-0000-0000-504944564944}", "other", false};
  const int k = pt::AttachJoystick(other);
  pad.productId = other.productGuid;
  pad.Attach(nullptr, other.instanceGuid);
  platform::input::DIJOYSTATE2 s{};
  s.rgdwPOV[0] = 0xFFFFFFFFu;
  s.rgbButtons[0] = 0x80;
  pt::SetJoystickState(k, s);
  pad.Poll();
  EXPECT_EQ(Active(pad.states), (Codes{{19, 0}}));
}

TEST_F(Devices, TriggerAxisPadsIgnoreRxAndRy) {
  platform::input::JoystickInfo info{"{33333333-0000-0000-0000-000000000003}", input::devices::kListedPadProducts[0],
                                     "listed", false};
  const int j = pt::AttachJoystick(info);
  VDirectInputPad pad(kInputDeviceDirectInputPad);
  pad.Init();
  pad.productId = info.productGuid;
  pad.Attach(nullptr, info.instanceGuid);
  EXPECT_TRUE(pad.IsTriggerAxisPad());
  EXPECT_EQ(pt::GetAxisRangeMin(j, platform::input::kRxAxis), 0);
  EXPECT_EQ(pt::GetAxisRangeMin(j, 0), -32767);
  platform::input::DIJOYSTATE2 s{};
  s.rgdwPOV[0] = 0xFFFFFFFFu;
  s.lRx = s.lRy = 32767;
  s.lZ = 20000;
  s.lRz = -20000;
  pt::SetJoystickState(j, s);
  pad.Poll();
  EXPECT_EQ(Active(pad.states), (Codes{{4, 20000}, {11, 20000}}));
  pad.Vibrate(300, 1.0f);  // no force feedback: nothing
  EXPECT_EQ(pt::GetLastForce(j, nullptr), 0);
}

}  // namespace
