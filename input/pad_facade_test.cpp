// The pad-state record, its axis reader and CSysInput over the scripted
// input hardware.
#include "engine/sysflag.h"
#include "input/input_test_util.h"

namespace {

using input::testing::InputLayer;
namespace pt = platform::input::testing;
using platform::input::XINPUT_GAMEPAD;

CSysInput& Sys() { return CSysInput::GetInstance(); }

TEST_F(InputLayer, KeyboardDirectionsMergeUnlessTheSelectionWindowIsOpen) {
  // W alone: the alternative set also binds it to the menu's up.
  for (VBindingInfo* set : Bindings().GetBindingSetsOfKind(input::bindings::kBindingSetKeyboardMouse))
    if (set->name != "KEYBOARD_AND_MOUSE") set->bindings.fill({});
  pt::SetKey('W', true);
  Frame();
  EXPECT_EQ(Sys().GetHeld(0) & 0x100001u, 0x100001u);
  EXPECT_EQ(Sys().GetPressed(0) & 0x100001u, 0x100001u);
  EXPECT_EQ(Sys().pads[0].moveForward, 32767);
  Sys().SetDirectionMerge(false);
  Frame();
  EXPECT_EQ(Sys().GetHeld(0) & 0x100001u, 0x100000u);
  // Every record receives the active device's state.
  EXPECT_EQ(Sys().GetHeld(3), Sys().GetHeld(0));
}

TEST_F(InputLayer, StickValuesScaleAndFollowTheHeldThreshold) {
  pt::SetPad(0, true);
  Frame();
  Frame();
  struct Case {
    int16_t y;
    int16_t leftY;
    float forward;
  };
  for (const Case& c : {Case{26214, 26213, 0.8f}, Case{16384, 0, 0.0f}, Case{-26214, -26213, 0.0f}}) {
    pt::SetPad(0, true, XINPUT_GAMEPAD{0, 0, 0, 0, c.y, 0, 0});
    Frame();
    PadState pad{};
    ASSERT_TRUE(FillPadState(1, &pad));  // player 2 holds pad 0
    EXPECT_NEAR(pad.leftY, c.leftY, 1) << c.y;
    EXPECT_NEAR(GetPadAxisValue(pad, 0), c.forward, 1e-4) << c.y;
    EXPECT_NEAR(GetPadAxisValue(pad, 1), c.y < -21000 ? 0.8f : 0.0f, 1e-4) << c.y;
  }
}

TEST_F(InputLayer, ShouldersHeldTogetherStopRepeating) {
  auto& set = *Bindings().FindBindingSet("KEYBOARD_AND_MOUSE");
  set.bindings[69] = {'Q', 300};  // left shoulder
  set.bindings[95] = {'E', 300};  // right shoulder
  pt::SetKey('Q', true);
  pt::SetKey('E', true);
  Frame();
  EXPECT_EQ(Sys().GetHeld(0) & 0x300u, 0x300u);
  EXPECT_EQ(Sys().GetRepeat(0) & 0x300u, 0u);
  pt::SetKey('E', false);
  input::devices::testing::gFakeNowUs += 300'000;
  Frame();
  EXPECT_EQ(Sys().GetRepeat(0) & 0x300u, 0x100u);
}

TEST_F(InputLayer, ZoomPressesOnEveryHeldFrame) {
  auto& set = *Bindings().FindBindingSet("KEYBOARD_AND_MOUSE");
  set.bindings[9] = {'Z', 300};
  pt::SetKey('Z', true);
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_EQ(Sys().GetPressed(0) & 0x1u, 0x1u) << frame;
  }
  EXPECT_EQ(Sys().GetReleased(0) & 0x1u, 0u);  // not a repeat frame
}

TEST_F(InputLayer, ModalWindowKeepsTheRecord) {
  pt::SetKey('W', true);
  Frame();
  PadState pad{};
  ASSERT_TRUE(FillPadState(-1, &pad));
  SetSystemFlag(kFlagModalWindow, 1);
  pt::SetKey('W', false);
  Frame();
  EXPECT_TRUE(FillPadState(-1, &pad));
  EXPECT_EQ(pad.held & 0x100000u, 0x100000u);
  SetSystemFlag(kFlagModalWindow, 0);
}

TEST_F(InputLayer, RangesAndShutdown) {
  PadState pad{};
  EXPECT_FALSE(FillPadState(4, &pad));
  EXPECT_FALSE(FillPadState(-2, &pad));
  EXPECT_FALSE(FillPadState(1, &pad));  // player 2's pad is not connected
  EXPECT_EQ(pad.status, -1);
  EXPECT_EQ(GetPadAxisValue(pad, 14), 0.0f);
  EXPECT_EQ(GetPadAxisValue(pad, -1), 0.0f);

  Sys().SetUiInputDevice(0);
  EXPECT_EQ(Sys().GetCurrentPad(), 1);
  Sys().SetCurrentPad(7);
  pt::SetKey('W', true);
  Frame();
  Sys().pads[0].pressed = 0x5;
  EXPECT_EQ(Sys().GetPressed(-1), 0x5u);  // uiDevice 7 selects pad 0

  TermInput();
  Sys().Update();
  for (int p = -1; p < 4; ++p) {
    EXPECT_EQ(Sys().GetHeld(p) | Sys().GetPressed(p) | Sys().GetNotHeld(p) | Sys().GetRepeat(p), 0u) << p;
    EXPECT_EQ(Sys().GetAxis(0, p), 0.0f);
  }
  InitInput();  // the fixture ends the layer again
}

TEST_F(InputLayer, VibrationReachesThePad) {
  pt::SetPad(0, true);
  Frame();
  VibrateInputDevice(2, 1.0f);
  EXPECT_EQ(pt::GetMotors(0).wLeftMotorSpeed, 65535);
  VibrateInputDevice(99, 1.0f);  // no such device: nothing
}

// Strengths outside 0..1 reach the motors clamped, not wrapped in the
// 16-bit motor word (2.0 once gave 0xFFFE by chance and 1.5 half strength).
TEST_F(InputLayer, VibrationStrengthIsClamped) {
  pt::SetPad(0, true);
  Frame();
  const struct {
    float strength;
    uint16_t motor;
  } cases[] = {{2.0f, 65535}, {1.5f, 65535}, {1.0f, 65535}, {0.5f, 32767}, {-1.0f, 0}, {0.0f, 0}};
  for (const auto& c : cases) {
    VibrateInputDevice(2, c.strength);
    EXPECT_EQ(pt::GetMotors(0).wLeftMotorSpeed, c.motor) << c.strength;
    EXPECT_EQ(pt::GetMotors(0).wRightMotorSpeed, c.motor) << c.strength;
  }
}

}  // namespace
