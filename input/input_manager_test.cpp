// The input manager and the cast helpers over the scripted input hardware.
#include "input/devices/direct_input_pad.h"
#include "input/input_test_util.h"

namespace {

using input::testing::InputLayer;
namespace pt = platform::input::testing;
using platform::input::JoystickInfo;
using platform::input::XINPUT_GAMEPAD;

const JoystickInfo kPad{"{AAAAAAAA-0000-0000-0000-000000000001}", "{12345678-0000-0000-0000-504944564944}", "pad"};

TEST_F(InputLayer, StartUpBuildsTheDeviceListAndTheActionTable) {
  VInputMgrWindowsOrbit& m = Manager();
  // Mouse, keyboard, four XInput pads at 2 to 5, then four DirectInput slots at 6 to 9. The tests
  // below use these indices, such as 1 for the keyboard.
  const int32_t kinds[] = {1, 2, 3, 3, 3, 3, 4, 4, 4, 4};
  ASSERT_EQ(m.GetDeviceCount(), 10);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(m.GetDevice(i)->kind, kinds[i]) << i;
  EXPECT_EQ(m.GetDevice(10), nullptr);
  EXPECT_EQ(m.GetDevice(-1), nullptr);
  EXPECT_EQ(m.GetActiveKind(), kInputDeviceKeyboard);
  EXPECT_EQ(m.CountConnectedPads(), 1);
  EXPECT_EQ(GetCastHelperManager()->Entry(0).constant, 2);
  EXPECT_EQ(GetCastHelperManager()->Entry(1).constant, -2);
  // The kind matters to the cast test below, where a trigger bound to action 109 must give 0.
  EXPECT_EQ(GetCastHelperManager()->Entry(109).kind, 3);
}

TEST_F(InputLayer, CastsGiveEachBoundActionItsValue) {
  pt::SetPad(0, true);
  Frame();
  Frame();  // the XInput sets are built at the update after the connection
  struct Case {
    const char* what;
    std::function<void()> act;
    int32_t action;
    float value;
  };
  const Case cases[] = {
      {"W", [] { pt::SetKey('W', true); }, 0, 1.0f},
      {"S", [] { pt::SetKey('S', true); }, 1, -1.0f},
      {"stick up",
       [] {
         // The fifth value is the left stick's Y, positive upward. Its largest value, 32767 times
         // 1 / 32767.5, gives just under 1, while -32768 in the next case goes slightly past -1,
         // to about -1.0000153.
         pt::SetPad(0, true, XINPUT_GAMEPAD{0, 0, 0, 0, 32767, 0, 0});
       },
       0, static_cast<float>(32767 * static_cast<float>(1 / 32767.5))},
      {"stick down",
       [] {
         pt::SetPad(0, true, XINPUT_GAMEPAD{0, 0, 0, 0, -32768, 0, 0});
       },
       1, -static_cast<float>(32768 * static_cast<float>(1 / 32767.5))},
      {"two mouse counts", [] { pt::MoveMouse(2, 0); }, 7, 10000.0f},
      {"idle", [] {}, 0, 0.0f},
  };
  // Each round first releases the keys and centres the stick, so a value comes from its own case.
  // The last case, idle, shows that the value returns to 0.
  for (const Case& c : cases) {
    pt::SetKey('W', false);
    pt::SetKey('S', false);
    pt::SetPad(0, true);
    c.act();
    Frame();
    EXPECT_EQ(Cell(c.action), c.value) << c.what;
  }
  EXPECT_NEAR(Cell(1), 0.0f, 0);
  pt::SetPad(0, true, XINPUT_GAMEPAD{0, 0, 0, 0, -32768, 0, 0});
  Frame();
  EXPECT_NEAR(Cell(1), -1.0000153f, 1e-7);

  // A trigger bound to a kind-3 action casts nothing; a masked action is
  // skipped whatever its code.
  for (VBindingInfo* set : Bindings().GetBindingSetsOfKind(input::bindings::kBindingSetXInput))
    set->bindings[109] = {14, 300};
  Bindings().SetActionMaskBit(1, true);
  // The trigger and the stick are both at full travel, so the zeros come from the kind and the
  // mask, not from missing input.
  pt::SetPad(0, true, XINPUT_GAMEPAD{0, 255, 0, 0, -32768, 0, 0});
  Frame();
  EXPECT_EQ(Cell(109), 0.0f);
  EXPECT_EQ(Cell(1), 0.0f);
}

TEST_F(InputLayer, DirectInputStickGivesExactlyOne) {
  const int32_t j = PlugJoystick(kPad);
  platform::input::DIJOYSTATE2 s{};
  // All bits set is DirectInput's centred hat. A state left at zero would mean the hat pointing
  // up.
  s.rgdwPOV[0] = 0xFFFFFFFFu;
  // DirectInput's Y grows downward. This reading gives 1 exactly, unlike the XInput stick, which
  // ends just below.
  s.lY = -32767;  // up
  pt::SetJoystickState(j, s);
  Frame();
  Frame();
  EXPECT_EQ(Cell(0), 1.0f);
}

TEST_F(InputLayer, ActiveDeviceIsTheFirstWithInputAndStaysWithout) {
  pt::SetPad(0, true);
  Frame();
  pt::SetPad(0, true, XINPUT_GAMEPAD{0x1000, 0, 0, 0, 0, 0, 0});
  Frame();
  // User 0 of XInput is device 2, and player slot 1 holds that device.
  EXPECT_EQ(Manager().GetActiveDeviceIndex(), 2);
  EXPECT_EQ(GetActivePlayerSlot(), 1);
  Frame();  // held, nothing new: still input, still the pad
  pt::SetPad(0, true);
  Frame();
  Frame();
  EXPECT_EQ(Manager().GetActiveDeviceIndex(), 2);  // no input: unchanged
  pt::MoveMouse(1, 0);
  pt::SetPad(0, true, XINPUT_GAMEPAD{0x1000, 0, 0, 0, 0, 0, 0});
  Frame();
  EXPECT_EQ(Manager().GetActiveDeviceIndex(), 0);  // the mouse is first in the list
  EXPECT_EQ(GetActivePlayerSlot(), 0);
}

TEST_F(InputLayer, HasDeviceInputWithTheKeyboardActive) {
  Frame();
  pt::MoveMouse(3, 0);
  Frame();
  // Mouse movement alone gives index 1, the keyboard, no input.
  EXPECT_FALSE(Manager().HasDeviceInput(1));
  pt::SetMouseButton(0, true);
  Frame();
  EXPECT_TRUE(Manager().IsLeftPressed());
  EXPECT_FALSE(Manager().IsRightHeld());
  // 300 is the code for none, past the mouse's own codes, and must read as not held.
  EXPECT_FALSE(Manager().IsMouseHeld(300));
  EXPECT_EQ(Manager().GetCursorPos()[0], 100);
  // No key is down and no update runs in between, so it is the mouse press that counts for index 1
  // once the keyboard kind is active.
  Manager().SetActiveKind(kInputDeviceKeyboard);
  EXPECT_TRUE(Manager().HasDeviceInput(1));
  pt::SetMouseButton(0, false);
  pt::SetKey('K', true);
  Frame();
  EXPECT_TRUE(Manager().HasDeviceInput(1));
}

TEST_F(InputLayer, BackgroundClearsEveryDeviceWithOneRelease) {
  pt::SetKey('W', true);
  Frame();
  ASSERT_TRUE(Bindings().IsHeld(0, 1));
  // With no foreground window the key is dropped although it is still down. The first update
  // reports one release, the second none, and the active kind stays.
  pt::SetForegroundWindow(nullptr, 0, 0);
  Frame();
  EXPECT_FALSE(Bindings().IsHeld(0, 1));
  EXPECT_TRUE(Bindings().IsReleased(0, 1));
  Frame();
  EXPECT_FALSE(Bindings().IsReleased(0, 1));
  EXPECT_EQ(Manager().GetActiveKind(), kInputDeviceKeyboard);
}

TEST_F(InputLayer, OverlayStopsPollingAndMasksOnTheThirdUpdate) {
  auto overlay = [](uint8_t shown) {
    const GameOverlayActivated_t record{shown};
    platform::steam::RaiseSteamCallback(GameOverlayActivated_t::k_iCallback, &record, sizeof record);
    SteamAPI_RunCallbacks();
  };
  // True when every action of the set is masked.
  auto masked = [&] { return Bindings().GetBindingSet(0)->mask.all(); };
  overlay(1);
  EXPECT_TRUE(Manager().TakeOverlayChange());
  // Taking the change clears it, so the second call finds nothing.
  EXPECT_FALSE(Manager().TakeOverlayChange());
  pt::SetKey('W', true);
  Frame();
  EXPECT_FALSE(Bindings().IsHeld(0, 1));  // polling stopped at once
  Frame();
  EXPECT_FALSE(masked());
  Frame();
  EXPECT_TRUE(masked());
  // Closing mirrors opening: the mask stays for two updates and goes at the third, and W, never
  // released, reads as held again.
  overlay(0);
  Frame();
  Frame();
  EXPECT_TRUE(masked());
  Frame();
  EXPECT_FALSE(masked());
  EXPECT_TRUE(Bindings().IsHeld(0, 1));
}

TEST_F(InputLayer, JoysticksHotPlugIntoTheFirstFreeSlot) {
  // A game controller is left to the XInput side.
  PlugJoystick({"{BBBBBBBB-0000-0000-0000-000000000002}", "{00010002-0000-0000-0000-504944564944}", "controller"},
               true);
  const int32_t j = PlugJoystick(kPad);
  Frame();
  auto* slot6 = dynamic_cast<VDirectInputPad*>(Manager().GetDevice(6));
  auto* slot7 = dynamic_cast<VDirectInputPad*>(Manager().GetDevice(7));
  // The controller was plugged in first, yet this joystick gets slot 6 and slot 7 stays shut, so
  // the controller took no slot.
  ASSERT_TRUE(slot6->IsOpen());
  EXPECT_EQ(slot6->instanceId, kPad.instanceGuid);
  EXPECT_FALSE(slot7->IsOpen());
  EXPECT_NE(Bindings().FindBindingSet(kPad.instanceGuid), nullptr);
  EXPECT_EQ(Manager().CountConnectedPads(), 2);
  platform::input::DIJOYSTATE2 s{};
  s.rgdwPOV[0] = 0xFFFFFFFFu;
  // DirectInput marks a pressed button by the high bit of its byte.
  s.rgbButtons[0] = 0x80;
  pt::SetJoystickState(j, s);
  Frame();
  EXPECT_EQ(Manager().GetActiveDeviceIndex(), 6);

  // Unplugged mid-game: it reads as disconnected and frees its slot.
  UnplugJoystick(j);
  Frame();
  EXPECT_FALSE(slot6->IsOpen());
  EXPECT_EQ(slot6->connected, 0);
  // The same joystick comes back to slot 6, because unplugging freed it and the first free slot is
  // taken.
  const int32_t again = PlugJoystick(kPad);
  Frame();
  EXPECT_TRUE(slot6->IsOpen());
  (void)again;
}

}  // namespace
