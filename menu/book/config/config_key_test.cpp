// The key configuration page through the menu manager, over the game's
// binding manager on a scratch key-binding file and test devices: binding
// texts, rebinding with linked actions, pad sets, conflicts and their two
// answers, refused codes, unbound actions, hot-plugged pads, the player
// swap and what leaving writes.
#include "menu/book/config/config_key.h"

#include <SimpleIni.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/key_codes.h"
#include "input/devices/fake_device_test_util.h"
#include "input/input.h"
#include "menu/book/config/config_test_util.h"
#include "menu/panels/com_info.h"
#include "menu/system/message_box.h"
#include "testsupport/temp_dir.h"
#include "ui/text/prompt_glyph.h"

namespace {

using namespace config_test;
using input::devices::BindingPair;
using input::devices::testing::FakeDevice;
using input::devices::testing::FakeDirectInputPad;

// A mouse that answers its codes offset by 256, as the game's does, and is
// polled like the test devices.
class TestMouse : public VMouse {
 public:
  // The base class is told it is a mouse, and the entries are marked as buttons and the device as
  // connected, so that the capture box can read it without further setup. Codes go in from 0
  // upward, and the box sees them offset: code 1 comes back as 257.
  TestMouse() : VMouse(kInputDeviceMouse) {
    for (auto& e : states.current) e.inputType = kInputTypeButton;
    connected = 1;
  }
  bool Poll() override {
    states.Update();
    return states.anyInput != 0;
  }
  void Press(int32_t code) { input::devices::testing::SetCode(states, code, 32767, 1); }
  void Lift(int32_t code) { input::devices::testing::SetCode(states, code, 0, 0); }
};

// Borrowed pointers to the devices a test drives. The input manager owns the objects, so the
// pointers end with the manager that TearDown removes.
struct Devices {
  TestMouse* mouse;
  FakeDevice<256>* keyboard;
  FakeDevice<24>* xinput[4];
};

// The order of the AddDevice calls fixes the device numbers the tests compare with: mouse 0,
// keyboard 1, XInput pads 2 to 5, DirectInput pads 6 to 9. Adding a device in between would shift
// the expected player devices {1, 2, 3, 4} and the pad index 2.
Devices InstallDevices() {
  auto manager = std::make_unique<VInputMgr>();
  Devices d{};
  d.mouse = static_cast<TestMouse*>(manager->AddDevice(std::make_unique<TestMouse>()));
  d.keyboard =
      static_cast<FakeDevice<256>*>(manager->AddDevice(std::make_unique<FakeDevice<256>>(kInputDeviceKeyboard)));
  for (auto& pad : d.xinput)
    pad = static_cast<FakeDevice<24>*>(
        manager->AddDevice(std::make_unique<FakeDevice<24>>(kInputDeviceXInputPad, kInputTypeButton, 0)));
  for (int i = 0; i < 4; ++i) manager->AddDevice(std::make_unique<FakeDirectInputPad>());
  manager->SetActiveKind(kInputDeviceKeyboard);
  SetInputManager(std::move(manager));
  return d;
}

class ConfigKeyTest : public ConfigFixture {
 protected:
  // Devices and bindings are installed before the screen opens, because the page reads both as
  // soon as it is shown. The page is then entered the way a player does it, with the cursor on the
  // key row and a confirm.
  void SetUp() override {
    ConfigFixture::SetUp();
    dev = InstallDevices();
    path = dir.Path("ZanduOfQuorvaneKeys.ini");
    file = std::make_unique<ConfigFile>(path, 13);
    auto bindings = std::make_unique<VBindingInfoMgrWindowsOrbit>(*file);
    // The plain pointer is taken before the unique_ptr is moved into SetBindingManager. It gives
    // the tests PlayerDevices().
    orbit = bindings.get();
    bindings->Load();
    SetBindingManager(std::move(bindings));
    // The input singleton outlives a test, so it is put back to a fresh object; otherwise the
    // device one test selects would carry over into the next.
    CSysInput::GetInstance() = CSysInput{};
    Open();
    CursorTo(kConfigRowKeys);
    Step({kConfirm});
    ASSERT_EQ(manager->GetFocus(), keys());
    Step();  // the page's first frame sees the pad count
  }
  // The fixture's own teardown runs while both managers still exist, and the managers go
  // afterwards, the reverse of SetUp. The members file and dir are destroyed later still, file
  // before dir because it is declared after it.
  void TearDown() override {
    ConfigFixture::TearDown();
    SetBindingManager(nullptr);
    SetInputManager(nullptr);
  }
  CMenuObjConfigKeyPC* keys() { return root->keys; }
  // Follows the device row: after a test changes the device this returns another set, so a
  // reference taken earlier still names the old one. SetUp has to have loaded the sets, as
  // CurrentSet gives null without any.
  VBindingInfo& Set() { return *keys()->CurrentSet(); }
  // A keyboard code no action of the set holds.
  int32_t FreeCode() {
    // The working copies are searched, not the active bindings, so codes captured earlier in the
    // same test count as used. Modifiers are not collected. The search covers the letters A to Z
    // (0x41 to 0x5A) and gives -1 when all are taken.
    std::set<int32_t> used;
    for (const BindingPair& p : Set().edited) used.insert(p.code);
    for (int32_t c = 0x41; c <= 0x5A; ++c)
      if (!used.count(c)) return c;
    return -1;
  }
  // To the action list's row of an action.
  void ToAction(int32_t action) {
    // The focus area is set directly, which skips walking down from the header rows. The action
    // must be listed in the present category; otherwise the cursor stays where it was and the
    // check below fails.
    keys()->focusArea = 1;
    for (size_t i = 0; i < keys()->rows.size(); ++i)
      if (keys()->rows[i].action == action) keys()->SetCursorIndex(int32_t(i));
    ASSERT_EQ(keys()->rows[size_t(keys()->CursorIndex())].action, action);
  }
  // Confirm on the row, then the key pressed for the capture box.
  void Capture(int32_t action, int32_t code) {
    // Needs a code that the box accepts. Each Press or Lift is followed by a Poll so that the next
    // Step sees the new state, and the key is lifted before the page's callback frame so that it
    // is not still down when the page has the focus again.
    ToAction(action);
    Step({kConfirm});
    ASSERT_EQ(manager->GetFocus(), root->bindingBox);
    dev.keyboard->Press(code);
    dev.keyboard->Poll();
    Step();  // the box takes the code
    dev.keyboard->Lift(code);
    dev.keyboard->Poll();
    Step();  // the page's callback, the focus back
  }
  // Answers the root's message box: yes (up, then confirm) or no.
  void Answer(bool yes) {
    ASSERT_EQ(manager->GetFocus(), root->messageBox);
    // The question opens on its second answer, so a plain confirm means no and one step up is
    // needed for yes.
    if (yes) Step({kUp});
    Step({kConfirm});
    Step();  // the box gives the focus back
    Step();  // the page reads the answer
  }

  testsupport::TempDir dir{"kw_config_keys_"};
  std::string path;
  std::unique_ptr<ConfigFile> file;
  VBindingInfoMgrWindowsOrbit* orbit = nullptr;
  Devices dev{};
};

TEST(ConfigKeyTextTest, CodesAreNamedAndWrappedAsGlyphTags) {
  // Mouse names are indexed by code - 256: 256 gives name 0 and 257 + 12 = 269 gives name 13. The
  // keyboard rows cover zero padding (0x05 gives vk05) and upper-case digits (0x0D gives vk0D).
  struct Case {
    int32_t code, kind;
    std::string tag;
  } cases[] = {
      {0x0D, 0, "vk0D"},
      {0x41, 0, "vk41"},
      {0x05, 0, "vk05"},
      {300, 0, "undefined"},
      {256, 0, GetMouseButtonName(0)},
      {257 + 12, 0, GetMouseButtonName(13)},
      {1, 1, "X" + GetXInputBindingName(1)},
      {12, 1, "X" + GetXInputBindingName(12)},
      {3, 2, "P" + GetDirectInputBindingName(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ConfigKeyBindingText(c.code, c.kind), "\x06(VX" + c.tag + ")");
  }
  // The expected tags above are built with these name functions themselves, so empty or identical
  // names would pass unnoticed there. These two checks rule that out.
  EXPECT_FALSE(GetMouseButtonName(0).empty());
  EXPECT_NE(GetXInputBindingName(12), GetXInputBindingName(1));
}

TEST(ConfigKeyTextTest, DeviceNamesAreCutByCharactersOnlyWhenMoreThanThreeFit) {
  // Seven characters of three bytes each. Doubled, that makes 14 characters, and 5 is below 14 -
  // 4, so 5 - 3 = 2 characters, six bytes, stay in front of the dots. A cut by bytes would split a
  // character.
  const std::string kana = "\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x88\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\xA9\xE3\x83\xBC";
  struct Case {
    std::string text;
    int32_t fit;
    std::string out;
  } cases[] = {
      {"Gamepad Controller", 8, "Gamep..."},
      {"Gamepad Controller", 3, "Gamepad Controller"},   // three or fewer fit: as it is
      {"Gamepad Controller", 14, "Gamepad Controller"},  // fit not below 18 - 4
      {"Gamepad Controller", 13, "Gamepad Co..."},
      {kana + kana, 5, "\xE3\x82\xB3\xE3\x83\xB3..."},  // two characters, six bytes
      {"", 4, ""},
  };
  // The empty name has a character count of 0, and 4 is not below 0 - 4 = -4. The comparison
  // therefore has to be signed, or an empty name would be treated as a very long one.
  for (const Case& c : cases) EXPECT_EQ(CutDeviceName(c.text, c.fit), c.out) << c.text << " " << c.fit;
}

TEST_F(ConfigKeyTest, OpeningSetsFlag36AndListsTheFieldActionsOfTheKeyboard) {
  // The flag comes from the option list, which sets it just before it hands the focus to the page.
  EXPECT_TRUE(GetSystemFlag(36));
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kEditing);
  EXPECT_EQ(keys()->focusArea, 0);
  EXPECT_EQ(keys()->headerRow, 0);
  // A keyboard set hides no action, so the rows match the table one to one. Pad sets list fewer.
  ASSERT_EQ(keys()->rows.size(), kFieldActionList.size());
  EXPECT_EQ(keys()->rows[0].action, ACTION_Talk_Examine);
  EXPECT_EQ(keys()->rows[0].name, "Talk");
  EXPECT_EQ(keys()->rows[0].binding, ConfigKeyBindingText(Set().edited[ACTION_Talk_Examine].code, 0));
  EXPECT_EQ(keys()->headerChoices[1], std::vector<std::string>{"Keyboard"});
  EXPECT_EQ(keys()->headerChoices[0].size(), 1u) << "one player per connected pad, the keyboard counting one";
}

TEST_F(ConfigKeyTest, MoveForwardOnTheKeyboardAlsoBindsItsLinkedActions) {
  // A free code is needed here: one already in use would bring up the conflict question, and
  // nothing would be bound until it is answered.
  const int32_t code = FreeCode();
  ASSERT_GT(code, 0);
  Capture(ACTION_Move_Forward, code);
  EXPECT_EQ(manager->GetFocus(), keys());
  for (int32_t a : {ACTION_Move_Forward, ACTION_Move_Forward_Dpad, ACTION_Tyrmoss_minigame_left})
    EXPECT_EQ(Set().edited[size_t(a)], (BindingPair{code, 300})) << a;
  // edited is the working copy and bindings the active one. They differ until the page is left or
  // the device is changed.
  EXPECT_NE(Set().bindings[ACTION_Move_Forward].code, code) << "only the working copy changes before leaving";
  EXPECT_EQ(keys()->rows[size_t(keys()->CursorIndex())].binding, ConfigKeyBindingText(code, 0));
}

TEST_F(ConfigKeyTest, PadSetsHideTheMovesAndBindOnlyTheActionItself) {
  dev.xinput[0]->connected = 1;
  Step();  // the page sees the new pad
  EXPECT_EQ(keys()->headerChoices[0].size(), 2u);
  // Row 1 of the headers is the device, so the step to the right goes from keyboard 1 to the newly
  // connected pad 2, and the manager's entry for player 1 follows at once.
  keys()->headerRow = 1;
  Step({}, {}, {kRight});
  ASSERT_EQ(keys()->SelectedDevice(), 2);
  EXPECT_EQ(orbit->PlayerDevices()[0], 2);
  ASSERT_EQ(Set().kind, input::bindings::kBindingSetXInput);
  for (int32_t category : {0, 1}) {
    // Writing the header value directly bypasses the page's input, so the rows have to be rebuilt
    // by hand to match the category.
    keys()->headers[2].value = category;
    keys()->BuildRows();
    EXPECT_EQ(keys()->rows.size(), size_t(15)) << category;
    for (const CMenuObjConfigKeyPC::Row& r : keys()->rows) EXPECT_FALSE(IsPadHiddenAction(r.action)) << r.action;
  }
  for (int32_t a : {0, 1, 2, 3, 5, 6, 7, 8, 81, 82, 83, 84}) EXPECT_TRUE(IsPadHiddenAction(a)) << a;
  EXPECT_FALSE(IsPadHiddenAction(ACTION_Walk));
  // The stick action is linked to Zoom In on keyboard sets. Its pair is kept here to show that a
  // pad binding leaves linked actions alone.
  const BindingPair stick = Set().edited[ACTION_Zoom_In_Stick];
  keys()->AssignBinding(9, ACTION_Zoom_In);
  EXPECT_EQ(Set().edited[ACTION_Zoom_In], (BindingPair{9, 300}));
  EXPECT_EQ(Set().edited[ACTION_Zoom_In_Stick], stick);
  // The X appears twice: the first belongs to the opening \x06(VX and the second marks an XInput
  // control.
  EXPECT_EQ(keys()->GetBindingText(ACTION_Zoom_In), "\x06(VXX" + GetXInputBindingName(9) + ")");
}

TEST_F(ConfigKeyTest, ABattleActionOnAMovesKeyConflictsAndTheFirstAnswerUnbindsTheMove) {
  keys()->headers[2].value = 1;
  keys()->BuildRows();
  // Guard is in the battle category and Move Forward in the field category, so the conflict is
  // found although the other action is not in the list on screen.
  const int32_t moveCode = Set().edited[ACTION_Move_Forward].code;
  const BindingPair guard = Set().edited[ACTION_Guard];
  ClearSounds();
  Capture(ACTION_Guard, moveCode);
  ASSERT_EQ(keys()->mode, CMenuObjConfigKeyPC::kConflictQuestion);
  EXPECT_NE(std::find(keys()->conflicts.begin(), keys()->conflicts.end(), ACTION_Move_Forward),
            keys()->conflicts.end());
  EXPECT_EQ(Sounds().back(), 4);
  // The message names the first conflict. Linked actions may share the key and come first, in
  // which case the wording is not compared.
  const std::string expected = keys()->conflicts.front() == ACTION_Move_Forward ? "Used by Forward." : "";
  if (!expected.empty()) EXPECT_EQ(root->messageBox->message, expected);
  // The second answer changes nothing.
  Answer(false);
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kEditing);
  EXPECT_EQ(Set().edited[ACTION_Guard], guard);
  EXPECT_EQ(Set().edited[ACTION_Move_Forward].code, moveCode);
  // The first unbinds every conflicting action and binds the new one.
  Capture(ACTION_Guard, moveCode);
  // Copied before the answer, because the page may change its own list while it handles it. The
  // pair {300, 300} checked below means unbound in both code and modifier.
  const std::vector<int32_t> conflicts = keys()->conflicts;
  Answer(true);
  EXPECT_EQ(Set().edited[ACTION_Guard], (BindingPair{moveCode, 300}));
  for (int32_t c : conflicts) EXPECT_EQ(Set().edited[size_t(c)], (BindingPair{300, 300})) << c;
  EXPECT_TRUE(keys()->inputOn);
}

TEST_F(ConfigKeyTest, EscapeIsNeverBoundAndCancelsOnlyAsCancelsKey) {
  ToAction(ACTION_Walk);
  const BindingPair walk = Set().edited[ACTION_Walk];
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->bindingBox);
  // The page's input is switched off while the capture box is open, and the checks after the
  // capture expect it back on.
  EXPECT_FALSE(keys()->inputOn);
  dev.keyboard->Press(27);
  dev.keyboard->Poll();
  Step();
  EXPECT_FALSE(root->bindingBox->done) << "a refused key is not taken";
  dev.keyboard->Lift(27);
  dev.keyboard->Poll();
  // The wheel and the pointer's movement are never taken either.
  for (int32_t m : {8, 9, 10, 11}) {
    // Codes 8 to 11 are pressed one at a time and lifted again, so a refusal can be tied to one
    // code and none is still down when the next is tried.
    dev.mouse->Press(m);
    dev.mouse->Poll();
    Step();
    EXPECT_FALSE(root->bindingBox->done) << m;
    dev.mouse->Lift(m);
    dev.mouse->Poll();
  }
  // Escape as the key of Cancel: the cancel action ends the capture.
  dev.keyboard->Press(27);
  dev.keyboard->Poll();
  ClearSounds();
  // Escape is down as a key and Cancel is pressed as an action in the same frame. The box must end
  // with -1 and not with code 27.
  Step({kCancel});
  EXPECT_TRUE(root->bindingBox->done);
  EXPECT_EQ(root->bindingBox->result, -1);
  Step();
  EXPECT_EQ(manager->GetFocus(), keys());
  // The whole sound list is compared, not its last entry, so a second sound from the box or the
  // page would fail the test.
  EXPECT_EQ(Sounds(), std::vector<int32_t>{3});
  EXPECT_EQ(Set().edited[ACTION_Walk], walk);
  EXPECT_TRUE(keys()->inputOn);
  dev.keyboard->Lift(27);
  dev.keyboard->Poll();
  // A mouse button is taken, in the binding code space.
  ToAction(ACTION_Walk);
  Step({kConfirm});
  dev.mouse->Press(1);
  dev.mouse->Poll();
  Step();
  EXPECT_EQ(root->bindingBox->result, 257);
}

TEST_F(ConfigKeyTest, AnUnboundActionWarnsAndBlocksLeavingAndDeviceChanges) {
  // Unbinds straight in the working copy, which no capture can do, then rebuilds the rows so that
  // the text shows it.
  Set().edited[ACTION_Talk_Examine] = BindingPair{300, 300};
  keys()->BuildRows();
  EXPECT_EQ(keys()->rows[0].binding, "\x06(VXundefined)");
  // A second device must be connected, or the step to the right would have nothing to change to
  // and the warning would not be tested.
  dev.xinput[0]->connected = 1;
  Step();
  keys()->headerRow = 1;
  Step({}, {}, {kRight});
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kUnboundWarning);
  EXPECT_EQ(root->messageBox->message, "Talk (Field) is free.");
  EXPECT_EQ(keys()->SelectedDevice(), 1) << "the device stays";
  Step({kConfirm});  // the notice
  Step();
  Step();
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kEditing);
  // Leaving is refused as well.
  Step({kCancel});
  // Pressing Cancel only enters the closing mode. The check for unbound actions comes with the
  // release in the next step, and it keeps the page open: flag 36 stays set and the option list
  // stays hidden.
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kClosing);
  Step({}, {kCancel});
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kUnboundWarning);
  EXPECT_EQ(manager->GetFocus(), root->messageBox);
  EXPECT_TRUE(GetSystemFlag(36));
  EXPECT_TRUE(root->list->IsHiddenNow());
  Step({kConfirm});
  Step();
  Step();
  EXPECT_EQ(manager->GetFocus(), keys());
}

TEST_F(ConfigKeyTest, AHotPluggedPadResetsThePlayerRow) {
  dev.xinput[0]->connected = 1;
  Step();
  // Puts the row on the second player, so that the return to 0 after the pad count goes from 1 to
  // 2 can be seen.
  keys()->headers[0].value = 1;
  dev.xinput[1]->connected = 1;
  Step();
  EXPECT_EQ(keys()->headers[0].value, 0);
  EXPECT_EQ(keys()->headerChoices[0].size(), 3u);
  // Both pads go in one frame, from 2 to 0. A player value of 1 would then be past the end of a
  // list with one choice, so the row has to be reset here too.
  dev.xinput[0]->connected = 0;
  dev.xinput[1]->connected = 0;
  keys()->headers[0].value = 1;
  Step();
  EXPECT_EQ(keys()->headers[0].value, 0);
  EXPECT_EQ(keys()->headerChoices[0].size(), 1u);
}

TEST_F(ConfigKeyTest, ChangingAPlayersDeviceSwapsItWithThePlayerWhoHadIt) {
  dev.xinput[0]->connected = 1;
  dev.xinput[1]->connected = 1;
  Step();
  ASSERT_EQ(orbit->PlayerDevices(), (std::vector<int32_t>{1, 2, 3, 4}));
  Step({}, {}, {kRight});  // player 2
  ASSERT_EQ(keys()->Player(), 1);
  // Player 2 is offered its own device 2 and player 3's device 3. Choosing 3 gives player 3 the
  // old device 2, turning {1, 2, 3, 4} into {1, 3, 2, 4}, so no device belongs to two players.
  EXPECT_EQ(keys()->devices, (std::vector<int32_t>{2, 3})) << "player 1's device is not offered";
  EXPECT_EQ(keys()->SelectedDevice(), 2);
  Step({}, {}, {kDown});
  ASSERT_EQ(keys()->headerRow, 1);
  Step({}, {}, {kRight});
  EXPECT_EQ(keys()->SelectedDevice(), 3);
  EXPECT_EQ(orbit->PlayerDevices(), (std::vector<int32_t>{1, 3, 2, 4}));
  EXPECT_EQ(keys()->previousDevice, 3);
}

TEST_F(ConfigKeyTest, LeavingSavesTheFileAndFollowsPlayerOnesDevice) {
  const int32_t code = FreeCode();
  Capture(ACTION_Walk, code);
  // Device 5 belongs to no connected player, so the later comparison with player 1's device passes
  // only if leaving the page really changes it.
  CSysInput::GetInstance().SetUiInputDevice(5);
  Step({kCancel});
  Step({}, {}, {}, {kCancel});
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kClosing) << "nothing while Cancel is held";
  Step({}, {kCancel});
  EXPECT_FALSE(GetSystemFlag(36));
  EXPECT_TRUE(keys()->IsHiddenNow());
  EXPECT_FALSE(root->list->IsHiddenNow());
  EXPECT_FALSE(root->info->IsHiddenNow());
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
  EXPECT_EQ(CSysInput::GetInstance().uiDevice, orbit->PlayerDevices()[0]);
  EXPECT_EQ(Set().bindings[ACTION_Walk], (BindingPair{code, 300}));
  // The file holds the new key.
  ConfigFile stored(path, 13);
  stored.Load();
  std::string value;
  EXPECT_EQ(*stored.GetValue(&value, "KEYBOARD_AND_MOUSE", "ACTION_Walk"), std::to_string(VirtualKeyToScanCode(code)));
}

TEST_F(ConfigKeyTest, TheFileThePageLeavesReadsBackInSimpleIniAndConfigParser) {
  const int32_t code = FreeCode();
  Capture(ACTION_Walk, code);
  Step({kCancel});
  Step({}, {kCancel});
  ASSERT_FALSE(GetSystemFlag(36));
  // Every key of both keyboard sections as the page left it.
  std::string expected;
  std::vector<std::pair<std::string, std::string>> pairs;
  // Other set kinds are skipped because only keyboard sets hold virtual keys that need converting.
  // For each action there are two entries, the name for the code and the name with _mod for the
  // modifier.
  for (int32_t s = 0; s < GetBindingManager()->GetBindingSetCount(); ++s) {
    const VBindingInfo& set = *GetBindingManager()->GetBindingSet(s);
    if (set.kind != input::bindings::kBindingSetKeyboardMouse) continue;
    for (int32_t a = 0; a < input::bindings::kActionCount; ++a) {
      const std::string key = ActionNames[size_t(a)];
      const BindingPair p = set.bindings[size_t(a)];
      for (const auto& [k, v] :
           {std::pair{key, VirtualKeyToScanCode(p.code)}, std::pair{key + "_mod", VirtualKeyToScanCode(p.modifier)}}) {
        expected += set.name + " " + k + " " + std::to_string(v) + "\n";
        pairs.emplace_back(set.name + "\n" + k, std::to_string(v));
      }
    }
  }
  // Makes sure the expected text contains the new binding, so the comparison covers a changed key
  // and not just untouched ones.
  EXPECT_NE(expected.find("KEYBOARD_AND_MOUSE ACTION_Walk " + std::to_string(VirtualKeyToScanCode(code)) + "\n"),
            std::string::npos);
  const std::string expectedPath = dir.Path("expected.txt");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // command below reads it.
  std::ofstream(expectedPath) << expected;
  EXPECT_EQ(RunAnchor("keys '" + path + "' '" + expectedPath + "'"), "ok\n");
  CSimpleIniA ini;
  ASSERT_EQ(ini.LoadFile(path.c_str()), SI_OK);
  for (const auto& [where, value] : pairs) {
    // Section and key were joined by a line break. It is the first one in the string, so the split
    // gives both parts back even when names contain spaces.
    const size_t cut = where.find('\n');
    const char* got = ini.GetValue(where.substr(0, cut).c_str(), where.substr(cut + 1).c_str(), nullptr);
    ASSERT_NE(got, nullptr) << where;
    EXPECT_EQ(std::string(got), value) << where;
  }
}

TEST(ConfigKeyTextTest, DeviceNameCutsMatchPythonSlicingOnMultilingualNames) {
  const std::vector<std::string> names = {
      "Wireless Gamepad F710",
      "\xE3\x83\x87\xE3\x83\xA5\xE3\x82\xA2\xE3\x83\xAB\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\x83\xE3\x82\xAF "
      "\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x88\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\xA9\xE3\x83\xBC",
      "Manette sans fil \xC3\xA0 retour de force",
      "\xEB\xAC\xB4\xEC\x84\xA0 \xEC\xBB\xA8\xED\x8A\xB8\xEB\xA1\xA4\xEB\x9F\xAC \xED\x8C\xA8\xEB\x93\x9C",
      "\xF0\x9F\x8E\xAE Pad \xF0\x9F\x8E\xAE Controller \xF0\x9F\x8E\xAE",
      "Pad"};
  testsupport::TempDir folder("kw_config_cut_");
  std::string input, ours;
  for (const std::string& name : names)
    for (int32_t fit = 0; fit <= 30; ++fit) {
      input += std::to_string(fit) + "\t" + name + "\n";
      ours += CutDeviceName(name, fit) + "\n";
    }
  const std::string path = folder.Path("names.txt");
  // Binary mode keeps the line ends as they are, so input and result can be compared byte for byte
  // on any platform.
  std::ofstream(path, std::ios::binary) << input;
  EXPECT_EQ(RunAnchor("cut < '" + path + "'"), ours);
}

TEST_F(ConfigKeyTest, TheResetQuestionPutsTheDefaultsBack) {
  const int32_t code = FreeCode();
  Capture(ACTION_Walk, code);
  // Confirms that the binding differs from before the reset, otherwise the comparison with the
  // defaults could pass without the reset doing anything.
  ASSERT_EQ(Set().edited[ACTION_Walk].code, code);
  Step({kReset});
  ASSERT_EQ(keys()->mode, CMenuObjConfigKeyPC::kResetQuestion);
  Answer(true);
  EXPECT_EQ(Set().edited[ACTION_Walk], Set().defaults[ACTION_Walk]);
  EXPECT_EQ(keys()->mode, CMenuObjConfigKeyPC::kEditing);
}

}  // namespace
