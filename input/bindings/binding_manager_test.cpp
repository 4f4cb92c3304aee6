/*
 * Checks how the binding manager turns device states and binding sets into answers about actions.
 * The fixture tests change fake devices or sets, then query by action and device index: 0 is the
 * mouse, 1 the keyboard, 2 to 5 the XInput pads, 6 and 7 the DirectInput pads. Tests that press
 * something poll the device before they query. The two plain tests at the end check fixed rules on
 * codes and kinds and need no manager.
 */
#include "input/bindings/binding_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/fake_device_test_util.h"

using input::bindings::kActionCount;
using input::bindings::kBindingSetKeyboardMouse;
using input::devices::BindingPair;
using input::devices::kNoCode;

using input::devices::testing::FakeDevices;
using input::devices::testing::InstallFakeDevices;

namespace {

// As a device index this stands for whichever device is active, as chosen by SetActiveKind or
// SetActiveDevice.
constexpr int32_t kActive = INT_MAX;
// Sets hold virtual-key codes although the default profile lists scan codes: loading turns the
// scan code 17 of W into 0x57.
constexpr int32_t kVkW = 0x57;
constexpr int32_t kVkX = 0x58;
constexpr int32_t kVkLeftShift = 160;

// The game's binding manager over an in-memory key-binding document (no
// file), with the default profiles and the game's device list.
class Bindings : public ::testing::Test {
 protected:
  void SetUp() override {
    dev_ = InstallFakeDevices();
    mgr_.Load();
  }
  // The input manager is global, so clearing it keeps the fake devices of one test from reaching
  // the next.
  void TearDown() override { SetInputManager(nullptr); }

  VBindingInfo& Keyboard() { return *mgr_.FindBindingSet("KEYBOARD_AND_MOUSE"); }
  // Changes the live pair only; the defaults, the edited copy and the document keep their values.
  void Bind(VBindingInfo& set, int32_t action, BindingPair pair) { set.bindings[static_cast<size_t>(action)] = pair; }
  // One connected pad is enough for AssignBindingSets to create the sets of all four players.
  void ConnectXInput() {
    dev_.xinput[0]->connected = 1;
    mgr_.AssignBindingSets();
  }

  // Declared before mgr_, which is constructed from it: members are initialised in declaration
  // order.
  ConfigFile doc_{13, 1};
  VBindingInfoMgrWindowsOrbit mgr_{doc_};
  FakeDevices dev_;
};

TEST_F(Bindings, KeyboardQueriesReadTheKeysStateFlags) {
  dev_.keyboard->Press(kVkW);
  dev_.keyboard->Poll();
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Move_Forward, 1));
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Move_Forward, kActive));
  EXPECT_TRUE(mgr_.IsPressed(ACTION_Move_Forward, 1));
  EXPECT_TRUE(mgr_.IsRepeat(ACTION_Move_Forward, 1));
  // The count is 0 on the poll that first sees the key and becomes 1 on the next poll with the key
  // still down.
  EXPECT_EQ(mgr_.GetHoldCount(ACTION_Move_Forward, 1), 0u);
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Move_Back, 1));
  // Consuming drops the pressed flag alone, so a press can be used up while the key still counts
  // as held.
  mgr_.ConsumePressed(ACTION_Move_Forward, 1);
  EXPECT_FALSE(mgr_.IsPressed(ACTION_Move_Forward, 1));
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Move_Forward, 1));

  dev_.keyboard->Press(kVkW);
  dev_.keyboard->Poll();
  EXPECT_EQ(mgr_.GetHoldCount(ACTION_Move_Forward, 1), 1u);
  dev_.keyboard->Lift(kVkW);
  dev_.keyboard->Poll();
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Move_Forward, 1));
  EXPECT_TRUE(mgr_.IsReleased(ACTION_Move_Forward, 1));
  // Bad action ids and device indexes answer nothing.
  EXPECT_FALSE(mgr_.IsReleased(-1, 1));
  // The last poll did release this key on the keyboard, so the false answer comes from the index
  // 42 and not from the key.
  EXPECT_FALSE(mgr_.IsReleased(ACTION_Move_Forward, 42));
}

TEST_F(Bindings, ChordShadowsThePlainBindingOfItsKeyWhileTheModifierIsHeld) {
  Bind(Keyboard(), ACTION_Jump, {kVkX, kVkLeftShift});
  Bind(Keyboard(), ACTION_Backstep, {kVkX, kNoCode});
  dev_.keyboard->Press(kVkX);
  dev_.keyboard->Poll();
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Jump, 1));
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Backstep, 1));
  dev_.keyboard->Press(kVkX);
  dev_.keyboard->Press(kVkLeftShift);
  dev_.keyboard->Poll();
  // X is down in both halves of the test; only Shift differs, and it moves the answer from the
  // plain binding to the chord.
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Jump, 1));
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Backstep, 1));
}

TEST_F(Bindings, MouseAnswersOnlyMouseCodesAndMouseModifiers) {
  dev_.keyboard->Press(kVkW);
  dev_.keyboard->Poll();
  dev_.mouse->Press(0);  // left button: 256, `ACTION_Talk_Examine` by default
  dev_.mouse->Poll();
  dev_.manager->SetActiveKind(kInputDeviceMouse);
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Talk_Examine, kActive));
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Talk_Examine, 0));
  // W is down, but on the keyboard, while the active device is now the mouse.
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Move_Forward, kActive));
  // A key chord with a mouse modifier answers only through the keyboard.
  Bind(Keyboard(), ACTION_Jump, {kVkW, 256});
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Jump, kActive));
  // The keyboard holds W and the mouse still holds 256, so the modifier is found on a different
  // device from the code.
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Jump, 1));
  // A mouse code with a mouse modifier: both on the mouse.
  Bind(Keyboard(), ACTION_Backstep, {257, 256});
  // Only the modifier 256 is down so far; the code 257 is missing.
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Backstep, kActive));
  dev_.mouse->Press(0);
  dev_.mouse->Press(1);
  dev_.mouse->Poll();
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Backstep, kActive));
}

TEST_F(Bindings, XInputPadReadsItsPlayersSetsAndTheActivePadEveryPlayers) {
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Confirm, 2));  // no XInput set yet
  ConnectXInput();
  const int32_t count = mgr_.GetBindingSetCount();
  // Two keyboard sets plus a main and an alternative set for each of four players: 2 + 4 * 2 = 10.
  EXPECT_EQ(count, 10);
  mgr_.AssignBindingSets();  // once the sets exist nothing changes
  EXPECT_EQ(mgr_.GetBindingSetCount(), count);

  Bind(*mgr_.FindBindingSet("XINPUT_1"), ACTION_Confirm, {13, kNoCode});  // player 2 keeps A (12)
  dev_.xinput[0]->Set(12, 0, 1);
  dev_.xinput[0]->Poll();
  dev_.xinput[1]->Set(12, 0, 1);
  dev_.xinput[1]->Poll();
  // The first pad holds 12, but its player's set now wants 13.
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Confirm, 2));
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Confirm, 3));
  dev_.manager->SetActiveDevice(2);
  // The first pad's 12 matches the Confirm binding of player 2, so the active query succeeds where
  // the query by index 2 failed.
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Confirm, kActive));
  // The alternative sets answer too: menu up on the left stick of player 2.
  dev_.xinput[1]->Set(18, 30000, 0);
  dev_.xinput[1]->Poll();
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Select_Menu_Item_Up, 3));
}

TEST_F(Bindings, EitherDirectInputPadAnswersEveryDirectInputSet) {
  dev_.directInput[0]->instanceId = "{A}";
  dev_.directInput[1]->instanceId = "{B}";
  mgr_.LoadDirectInputProfiles("{A}", "{PA}", "Pad A");
  mgr_.LoadDirectInputProfiles("{B}", "{PB}", "Pad B");
  Bind(*mgr_.FindBindingSet("{B}"), ACTION_Confirm, {5, kNoCode});
  dev_.directInput[0]->Press(5);
  dev_.directInput[0]->Poll();
  // Device 6 is pad {A}, yet the code 5 it holds was bound in the set of {B}.
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Confirm, 6));
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Confirm, 7));
  dev_.manager->SetActiveDevice(6);
  // Unlike the held queries, the index lookup keeps the two pads apart.
  EXPECT_EQ(mgr_.GetBindingSetIndex(kActive), mgr_.FindBindingSetIndex("{A}"));
  EXPECT_EQ(mgr_.GetBindingSetIndex(7), mgr_.FindBindingSetIndex("{B}"));
}

TEST_F(Bindings, MaskedActionsAreUnboundOnEveryDevice) {
  dev_.keyboard->Press(kVkW);
  dev_.keyboard->Poll();
  mgr_.SetActionMaskBit(ACTION_Move_Forward, true);
  // The mask hides the pair without erasing it, so clearing the bit restores W with no new Bind.
  EXPECT_EQ(Keyboard().GetBinding(ACTION_Move_Forward), (BindingPair{kNoCode, kNoCode}));
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Move_Forward, 1));
  mgr_.SetActionMaskBit(ACTION_Move_Forward, false);
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Move_Forward, 1));
  mgr_.SetAllActionsMasked(true);
  EXPECT_FALSE(mgr_.IsHeld(ACTION_Move_Forward, 1));
  mgr_.SetAllActionsMasked(false);
  EXPECT_TRUE(mgr_.IsHeld(ACTION_Move_Forward, 1));
}

TEST_F(Bindings, AnalogIsTheValueOver32767) {
  ConnectXInput();
  dev_.xinput[0]->Set(18, 32767, 0);  // left stick fully up
  dev_.xinput[0]->Poll();
  // The divisor must be exactly 32767: the 32767.5 of the XInput cast helper would give about
  // 0.99998, too far off for this comparison.
  EXPECT_FLOAT_EQ(mgr_.GetAnalog(ACTION_Move_Forward, 2), 1.0f);
  dev_.keyboard->Press(kVkW);
  dev_.keyboard->Poll();
  EXPECT_FLOAT_EQ(mgr_.GetAnalog(ACTION_Move_Forward, 1), 1.0f);
  EXPECT_FLOAT_EQ(mgr_.GetAnalog(ACTION_Move_Forward_Btl, 1), 0.0f);  // unbound
}

TEST_F(Bindings, SetAccessAndSharedCodes) {
  VBindingInfo* first = mgr_.GetBindingSet(0);
  EXPECT_EQ(mgr_.GetBindingSet(-1), first);
  EXPECT_EQ(mgr_.GetBindingSet(mgr_.GetBindingSetCount()), first);
  // An unknown name gives the count, one past the last index. GetBindingSet turns that index into
  // the first set, so compare it with the count before use.
  EXPECT_EQ(mgr_.FindBindingSetIndex("nothing"), mgr_.GetBindingSetCount());
  EXPECT_EQ(mgr_.GetBindingSetsOfKind(kBindingSetKeyboardMouse).size(), 2u);

  // An action shares its code with itself, bound or not.
  for (int32_t a = 0; a < kActionCount; ++a) EXPECT_TRUE(mgr_.IsCodeShared(a, a, a + 1)) << a;
  // Codes are compared within each set: the minimap and the ring share the
  // space bar; two actions unbound in the alternative set share 300.
  EXPECT_TRUE(mgr_.IsCodeShared(ACTION_Switch_Minimap_Display, ACTION_Shoot_Sorcerers_Ring, ACTION_Skip_Event));
  // The last two arguments work as a half-open range of actions, so this end limits the comparison
  // to Move_Back.
  EXPECT_TRUE(mgr_.IsCodeShared(ACTION_Move_Forward, ACTION_Move_Back, ACTION_Move_Back + 1));
  // The codes differ in both sets: the alternative set binds Confirm but leaves Move_Back at 300.
  EXPECT_FALSE(mgr_.IsCodeShared(ACTION_Confirm, ACTION_Move_Back, ACTION_Move_Back + 1));

  // Removing a set moves the later ones up; a copy of a set can be added.
  mgr_.AddBindingSet(*mgr_.GetBindingSet(1));
  // The copy is appended at index 2 under the name it already had, so names in the list need not
  // be unique.
  EXPECT_EQ(mgr_.GetBindingSet(2)->name, "KEYBOARD_AND_MOUSE_ALT");
  mgr_.RemoveBindingSet("KEYBOARD_AND_MOUSE");
  EXPECT_EQ(mgr_.GetBindingSet(0)->name, "KEYBOARD_AND_MOUSE_ALT");
  mgr_.RemoveBindingSet("nothing");
  EXPECT_EQ(mgr_.GetBindingSetCount(), 2);
}

TEST_F(Bindings, BindingSetIndexOfADevice) {
  ConnectXInput();
  EXPECT_EQ(mgr_.GetBindingSetIndex(1), 0);
  EXPECT_EQ(mgr_.GetBindingSetIndex(0), 0);
  EXPECT_EQ(mgr_.GetBindingSetIndex(3), mgr_.FindBindingSetIndex("XINPUT_2"));
  dev_.manager->SetActiveDevice(5);
  // Device 5 is player 4's pad, but the active index resolves to player 1's set; only the explicit
  // index 5 below gives XINPUT_4.
  EXPECT_EQ(mgr_.GetBindingSetIndex(kActive), mgr_.FindBindingSetIndex("XINPUT_1"));
  EXPECT_EQ(mgr_.GetBindingSetIndex(5), mgr_.FindBindingSetIndex("XINPUT_4"));
}

TEST(ReservedCodes, PerDeviceKind) {
  struct Case {
    BindingPair pair;
    int32_t kind;
    bool reserved;
  };
  // Kind 2 is the keyboard, 3 XInput and 4 DirectInput; the modifier 300 means none. The key 164
  // is reserved alone but not with the modifier 160. The last two rows repeat reserved keyboard
  // codes under other kinds, where they are free.
  const Case cases[] = {
      {{164, 300}, 2, true}, {{65, 300}, 2, false},  {{257, 300}, 2, false}, {{27, 300}, 2, true},
      {{227, 300}, 2, true}, {{255, 300}, 2, true},  {{226, 300}, 2, false}, {{164, 160}, 2, false},
      {{2, 300}, 3, true},   {{16, 300}, 3, true},   {{23, 300}, 3, true},   {{12, 300}, 3, false},
      {{30, 300}, 4, true},  {{28, 300}, 4, true},   {{25, 300}, 4, true},   {{12, 300}, 4, false},
      {{27, 300}, 1, false}, {{164, 300}, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VBindingInfoMgrWindows::IsReservedCodeForKind(c.pair, c.kind), c.reserved)
        << c.pair.code << "," << c.pair.modifier << " kind " << c.kind;
  }
}

TEST(SetKinds, OfDeviceKinds) {
  // Indexed by device kind; 0 and 8 lie just outside the known kinds 1 to 7 and give -1.
  const int32_t expected[] = {-1, 0, 0, 1, 2, 3, 4, 5, -1};
  for (int32_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(BindingSetKindOfDevice(kind), expected[kind]) << kind;
}

}  // namespace
