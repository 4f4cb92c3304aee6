// The XInput constants of the pad and of the platform layer against the
// system header's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "input/devices/xinput_pad.h"
#include "platform/input/input_system.h"

namespace {

#include "input/devices/xinput_anchors.inc"

// Checks two sets of constants, the pad's own and the platform layer's, against each anchor by
// name, so a wrong mask, or one at the wrong code index, fails.
TEST(XInputAnchors, DeadZonesThresholdAndButtonMasks) {
  namespace pi = platform::input;
  // Each name points at the code that must carry its mask. The D-pad codes run clockwise from up,
  // 4 to 7, and the face buttons clockwise from Y, 10 to 13, so B is code 11 and A is code 12.
  const std::map<std::string, int32_t> ours = {
      {"XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE", input::devices::kLeftStickDeadZone},
      {"XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE", input::devices::kRightStickDeadZone},
      {"XINPUT_GAMEPAD_TRIGGER_THRESHOLD", input::devices::kTriggerThreshold},
      {"XINPUT_GAMEPAD_DPAD_UP", input::devices::kXInputButtonMasks[4]},
      {"XINPUT_GAMEPAD_DPAD_DOWN", input::devices::kXInputButtonMasks[6]},
      {"XINPUT_GAMEPAD_DPAD_LEFT", input::devices::kXInputButtonMasks[7]},
      {"XINPUT_GAMEPAD_DPAD_RIGHT", input::devices::kXInputButtonMasks[5]},
      {"XINPUT_GAMEPAD_START", input::devices::kXInputButtonMasks[2]},
      {"XINPUT_GAMEPAD_BACK", input::devices::kXInputButtonMasks[3]},
      {"XINPUT_GAMEPAD_LEFT_THUMB", input::devices::kXInputButtonMasks[0]},
      {"XINPUT_GAMEPAD_RIGHT_THUMB", input::devices::kXInputButtonMasks[1]},
      {"XINPUT_GAMEPAD_LEFT_SHOULDER", input::devices::kXInputButtonMasks[8]},
      {"XINPUT_GAMEPAD_RIGHT_SHOULDER", input::devices::kXInputButtonMasks[9]},
      {"XINPUT_GAMEPAD_A", input::devices::kXInputButtonMasks[12]},
      {"XINPUT_GAMEPAD_B", input::devices::kXInputButtonMasks[11]},
      {"XINPUT_GAMEPAD_X", input::devices::kXInputButtonMasks[13]},
      {"XINPUT_GAMEPAD_Y", input::devices::kXInputButtonMasks[10]},
  };
  // The platform entries cover only some of the names; an anchor without one is checked against
  // the pad's constants alone.
  const std::map<std::string, int32_t> platform = {
      {"XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE", pi::XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE},
      {"XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE", pi::XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE},
      {"XINPUT_GAMEPAD_TRIGGER_THRESHOLD", pi::XINPUT_GAMEPAD_TRIGGER_THRESHOLD},
      {"XINPUT_GAMEPAD_A", pi::XINPUT_GAMEPAD_A},
      {"XINPUT_GAMEPAD_Y", pi::XINPUT_GAMEPAD_Y},
      {"XINPUT_GAMEPAD_DPAD_RIGHT", pi::XINPUT_GAMEPAD_DPAD_RIGHT},
      {"XINPUT_GAMEPAD_RIGHT_SHOULDER", pi::XINPUT_GAMEPAD_RIGHT_SHOULDER},
  };
  for (const XInputAnchor& a : kXInputAnchors) {
    // An anchor with no entry in the first map ends the test here, with its name, before at()
    // could throw. A new anchor therefore needs an entry there.
    ASSERT_TRUE(ours.count(a.name)) << a.name;
    EXPECT_EQ(ours.at(a.name), a.value) << a.name;
    if (platform.count(a.name)) EXPECT_EQ(platform.at(a.name), a.value) << a.name;
  }
}

}  // namespace
