/*
 * Runs the key-binding loaders on real files in a temporary folder, with fake devices, and checks
 * both the binding sets in memory and the text left on disk. A test may write a file first, then
 * calls Start() to load it into a new manager; pad sets come from the AssignBindingSets() and
 * LoadDirectInputProfiles() calls that follow. Disk contents are checked through Reread(), a
 * separate file object, so a value held only in memory can't pass for a saved one. Runs within a
 * test share the path and the fake devices, so a later Start() sees what an earlier one wrote.
 */
#include "input/bindings/key_binding_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "input/devices/fake_device_test_util.h"
#include "input/devices/key_codes.h"
#include "testsupport/temp_dir.h"

using input::devices::BindingPair;
using input::devices::kNoCode;

namespace fs = std::filesystem;
using input::bindings::kKeyboardLoadOrder;
using input::bindings::kPadLoadOrder;
using input::devices::testing::FakeDevices;
using input::devices::testing::InstallFakeDevices;

namespace {

std::string ReadText(const fs::path& p) { return testsupport::ReadText(p.string()); }

// Replaces the whole file. Binary mode keeps line ends and control bytes as given, and the
// temporary stream is destroyed at the end of the statement, so the text is on disk before Start()
// opens it.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Keys of a section in file order.
std::vector<std::string> Keys(const ConfigFile& file, const char* section) {
  CSimpleIniA::TNamesDepend keys;
  file.GetAllKeys(section, keys);
  // SimpleIni returns its names unsorted, so they are put in order by the load index each entry
  // carries; the comparisons with the load-order tables depend on this. An absent section leaves
  // the list, and so the result, empty.
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> out;
  // pItem points into storage of the file object, so the name is copied.
  for (const auto& k : keys) out.push_back(k.pItem);
  return out;
}

std::vector<std::string> Sections(const ConfigFile& file) {
  CSimpleIniA::TNamesDepend names;
  file.GetAllSections(names);
  names.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(n.pItem);
  return out;
}

// A key-binding file in a fresh folder; each Start() is one run of the game
// reading it (a new file object and a new binding manager).
class KeyFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Path("ZanduOfQuorvaneKeys.ini");
    dev_ = InstallFakeDevices();
  }
  // Runs before the fixture's members are destroyed, so the input manager is unset while the
  // binding managers still exist.
  void TearDown() override { SetInputManager(nullptr); }

  VBindingInfoMgrWindowsOrbit& Start() {
    // The manager is built on this file object, so the fixture keeps both; unique_ptr holds their
    // addresses steady when the vectors grow.
    files_.push_back(std::make_unique<ConfigFile>(path_.string(), 13));
    mgrs_.push_back(std::make_unique<VBindingInfoMgrWindowsOrbit>(*files_.back()));
    mgrs_.back()->Load();
    return *mgrs_.back();
  }
  // The file as a fresh file object reads it.
  ConfigFile& Reread() {
    files_.push_back(std::make_unique<ConfigFile>(path_.string(), 13));
    // No manager is involved here, so the file is loaded directly and no loader writes anything
    // back.
    files_.back()->Load();
    return *files_.back();
  }

  // Members are destroyed in reverse order: the managers go before the files they were built on,
  // and the folder goes last.
  testsupport::TempDir dir_{"kw_keyfile_"};
  fs::path path_;
  FakeDevices dev_;
  std::vector<std::unique_ptr<ConfigFile>> files_;
  std::vector<std::unique_ptr<VBindingInfoMgrWindowsOrbit>> mgrs_;
};

// Expands each action to the two keys a keyboard section stores for it, the code and then the
// modifier. Pad sections have no "_mod" keys, so their tests compare the plain action names.
std::vector<std::string> KeyboardKeys(const std::vector<int32_t>& order) {
  std::vector<std::string> keys;
  for (int32_t a : order) {
    keys.push_back(ActionNames[static_cast<size_t>(a)]);
    keys.push_back(keys.back() + "_mod");
  }
  return keys;
}

TEST_F(KeyFile, FirstStartWritesBothKeyboardSectionsInLoadOrder) {
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  ConfigFile& file = Reread();
  EXPECT_EQ(Sections(file), (std::vector<std::string>{"KEYBOARD_AND_MOUSE", "KEYBOARD_AND_MOUSE_ALT"}));
  EXPECT_EQ(Keys(file, "KEYBOARD_AND_MOUSE"), KeyboardKeys(kKeyboardLoadOrder));
  // 119 actions in the load order, with two keys each.
  EXPECT_EQ(Keys(file, "KEYBOARD_AND_MOUSE").size(), 238u);
  EXPECT_EQ(Keys(file, "KEYBOARD_AND_MOUSE_ALT"), KeyboardKeys({48, 49, 42, 43, 44, 45}));
  std::string v;
  // The file holds scan codes and the set holds virtual key codes: 17 here is 0x57 (W) in the set
  // below. A stored 300 stands for no key and reads as kNoCode.
  EXPECT_EQ(*file.GetValue(&v, "KEYBOARD_AND_MOUSE", "ACTION_Move_Forward"), "17");
  EXPECT_EQ(*file.GetValue(&v, "KEYBOARD_AND_MOUSE", "ACTION_Move_Forward_mod"), "300");
  EXPECT_EQ(*file.GetValue(&v, "KEYBOARD_AND_MOUSE_ALT", "ACTION_Confirm"), "256");

  const VBindingInfo& kb = *mgr.FindBindingSet("KEYBOARD_AND_MOUSE");
  EXPECT_EQ(kb.displayName, "Keyboard & Mouse");
  EXPECT_EQ(kb.displayTextId, 30784u);
  EXPECT_EQ(kb.bindings[ACTION_Move_Forward], (BindingPair{0x57, kNoCode}));
  EXPECT_EQ(kb.bindings[ACTION_Select_Menu_Item_Up], (BindingPair{38, kNoCode}));  // scan 200: Up
  EXPECT_EQ(kb.edited, kb.bindings);
  EXPECT_EQ(kb.defaults, kb.bindings);
  EXPECT_FALSE(kb.required.test(ACTION_Jump));
  EXPECT_TRUE(kb.required.test(ACTION_Move_Forward));
  EXPECT_EQ(kb.shareable, (std::vector<std::pair<int32_t, int32_t>>{{16, 17}}));
  const VBindingInfo& alt = *mgr.FindBindingSet("KEYBOARD_AND_MOUSE_ALT");
  EXPECT_FALSE(alt.required.test(ACTION_Confirm));
  EXPECT_TRUE(alt.required.test(ACTION_Cancel));
  EXPECT_EQ(alt.bindings[ACTION_Move_Forward], (BindingPair{kNoCode, kNoCode}));
  // Nothing has a player slot yet.
  EXPECT_TRUE(Keys(file, "PlayerSettings").empty());
}

TEST_F(KeyFile, SecondStartLeavesAValidFileUntouched) {
  Start();
  // All three kinds of set are loaded before the snapshot, because a first load adds sections to
  // the file. The second run repeats the same calls, so a write by any of the loaders would show.
  dev_.xinput[0]->connected = 1;
  mgrs_.back()->AssignBindingSets();
  mgrs_.back()->LoadDirectInputProfiles("{D}", "{P}", "Pad");
  const std::string before = ReadText(path_);
  const auto stamp = fs::last_write_time(path_);
  VBindingInfoMgrWindowsOrbit& again = Start();
  again.AssignBindingSets();
  again.LoadDirectInputProfiles("{D}", "{P}", "Pad");
  EXPECT_EQ(ReadText(path_), before);
  EXPECT_EQ(fs::last_write_time(path_), stamp);  // not even rewritten
}

TEST_F(KeyFile, FileValuesBecomeBindings) {
  WriteText(path_,
            "[KEYBOARD_AND_MOUSE]\n"
            "ACTION_Confirm = 57\n"
            "ACTION_Confirm_mod = 42\n"
            "ACTION_Cancel = 157\n"
            "ACTION_Move_Forward = 258\n");
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  const VBindingInfo& kb = *mgr.FindBindingSet("KEYBOARD_AND_MOUSE");
  // Scan codes are converted on loading: 57 becomes 32, 42 becomes 160, and 157, which is 29 plus
  // 128 for an extended key, becomes 163. The mouse code 258 passes through unchanged.
  EXPECT_EQ(kb.bindings[ACTION_Confirm], (BindingPair{32, 160}));  // space with left Shift
  EXPECT_EQ(kb.bindings[ACTION_Cancel], (BindingPair{163, kNoCode}));
  EXPECT_EQ(kb.bindings[ACTION_Move_Forward], (BindingPair{258, kNoCode}));
  // The defaults stay at the built-in binding, 13 (Enter), although the file overrides it.
  EXPECT_EQ(kb.defaults[ACTION_Confirm], (BindingPair{13, kNoCode}));

  // A binding with a modifier needs both keys down, so Space alone must not count as Confirm.
  dev_.keyboard->Press(32);
  dev_.keyboard->Poll();
  EXPECT_FALSE(mgr.IsHeld(ACTION_Confirm, 1));
  dev_.keyboard->Press(32);
  dev_.keyboard->Press(160);
  dev_.keyboard->Poll();
  EXPECT_TRUE(mgr.IsHeld(ACTION_Confirm, 1));
}

TEST_F(KeyFile, BadValuesReadAsTheRulesSay) {
  // The binding and the stored text can differ for the keyboard: "30x" is read as scan code 30,
  // bound as 0x41 (A) and written back as "30".
  struct Case {
    const char* section;
    const char* value;   // of ACTION_Jump (keyboard default 0, pads 300)
    int32_t code;        // binding read
    const char* stored;  // written back
  };
  // A value outside the code space turns into no binding, not into the default, while an empty one
  // takes the default. The highest valid codes, 269, 23 and 31, are kept.
  const Case cases[] = {
      {"KEYBOARD_AND_MOUSE", "999", kNoCode, "300"},  // beyond mouse codes
      {"KEYBOARD_AND_MOUSE", "-5", kNoCode, "300"},
      {"KEYBOARD_AND_MOUSE", "270", kNoCode, "300"},
      {"KEYBOARD_AND_MOUSE", "269", 269, "269"},  // mouse wheel down
      {"KEYBOARD_AND_MOUSE", "abc", 0, "0"},      // not a number: 0
      {"KEYBOARD_AND_MOUSE", "30x", 0x41, "30"},  // leading digits
      {"KEYBOARD_AND_MOUSE", "", 0, "0"},         // empty: the default
      {"XINPUT_1", "40", kNoCode, "300"},
      {"XINPUT_1", "23", 23, "23"},
      {"XINPUT_1", "0", kNoCode, "300"},  // "0" reads as missing
      {"XINPUT_1", "99999999999", kNoCode, "300"},
      {"{D}", "31", 31, "31"},
      {"{D}", "32", kNoCode, "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " = " + c.value);
    // Replacing the file for each case drops whatever the previous case wrote back, so the action
    // under test is the only key present at the start.
    WriteText(path_, std::string("[") + c.section + "]\nACTION_Jump = " + c.value + "\n");
    VBindingInfoMgrWindowsOrbit& mgr = Start();
    // All the kinds of set are built for every case, so the lookup below finds the section
    // whichever kind it names.
    dev_.xinput[0]->connected = 1;
    mgr.AssignBindingSets();
    mgr.LoadDirectInputProfiles("{D}", "{P}", "Pad");
    EXPECT_EQ(mgr.FindBindingSet(c.section)->bindings[ACTION_Jump].code, c.code);
    std::string v;
    EXPECT_EQ(*Reread().GetValue(&v, c.section, "ACTION_Jump"), c.stored);
  }
}

TEST_F(KeyFile, DamagedTextKeepsTheKeysThatRead) {
  // The explicit length of 24 keeps the NUL and the text after it in the string; without it the
  // literal would end at "16".
  WriteText(path_, std::string("\xff\xfe garbage line\n[KEYBOARD_AND_MOUSE\nACTION_Cancel = 2\n") +
                       "[KEYBOARD_AND_MOUSE]\nno equals here\n= 5\nACTION_Confirm = 57\n\x01\x02\n" +
                       std::string("ACTION_Cancel = 16\0 tail", 24) + "\n");
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  const VBindingInfo& kb = *mgr.FindBindingSet("KEYBOARD_AND_MOUSE");
  EXPECT_EQ(kb.bindings[ACTION_Confirm].code, 32);
  EXPECT_EQ(kb.bindings[ACTION_Move_Forward].code, 0x57);
  EXPECT_EQ(Keys(Reread(), "KEYBOARD_AND_MOUSE").size(), 238u);
}

TEST_F(KeyFile, UnreadableFileCountsAsMissing) {
  fs::create_directories(path_);  // a folder where the file should be
  // A folder can be neither read nor overwritten as a file, so Load() has to get through both
  // failures and leave the defaults in memory.
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  EXPECT_EQ(mgr.FindBindingSet("KEYBOARD_AND_MOUSE")->bindings[ACTION_Move_Forward].code, 0x57);
  EXPECT_TRUE(fs::is_directory(path_));  // the failed save left it alone
}

TEST_F(KeyFile, SaveBindingsRewritesEverySetWithAllActions) {
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  dev_.xinput[0]->connected = 1;
  mgr.AssignBindingSets();
  // Changes are made in the edited copy; SaveBindings() carries them over to the active bindings
  // as well as to the file.
  mgr.FindBindingSet("KEYBOARD_AND_MOUSE")->edited[ACTION_Cancel] = {163, kNoCode};  // right Control
  mgr.FindBindingSet("XINPUT_1")->edited[ACTION_Confirm] = {0, kNoCode};             // left stick click
  mgr.SaveBindings();
  EXPECT_EQ(mgr.FindBindingSet("KEYBOARD_AND_MOUSE")->bindings[ACTION_Cancel].code, 163);

  ConfigFile& file = Reread();
  std::string v;
  // Saving reverses the loader's conversion: virtual key 163 goes out as scan code 157.
  EXPECT_EQ(*file.GetValue(&v, "KEYBOARD_AND_MOUSE", "ACTION_Cancel"), "157");
  // Saving covers all 123 actions, which makes 246 keys with modifiers and 123 without. The
  // loaders read only 119 keyboard actions, so the first added key sits at index 238.
  EXPECT_EQ(Keys(file, "KEYBOARD_AND_MOUSE").size(), 246u);
  EXPECT_EQ(Keys(file, "KEYBOARD_AND_MOUSE_ALT").size(), 246u);
  EXPECT_EQ(Keys(file, "XINPUT_ALT_3").size(), 123u);
  // Keys no loader wrote come last, with 300.
  const std::vector<std::string> keys = Keys(file, "KEYBOARD_AND_MOUSE");
  EXPECT_EQ(keys[238], "ACTION_Move_Forward_Btl");
  EXPECT_EQ(*file.GetValue(&v, "KEYBOARD_AND_MOUSE", "ACTION_Move_Left_Btl_mod"), "300");
  EXPECT_EQ(*file.GetValue(&v, "XINPUT_2", "ACTION_Move_Back_Btl"), "300");

  // Next start: right Control comes back as 163; the XInput 0 as the default.
  VBindingInfoMgrWindowsOrbit& again = Start();
  // The new manager has no XInput sets until this call; the fake pad is still connected from the
  // first run.
  again.AssignBindingSets();
  EXPECT_EQ(again.FindBindingSet("KEYBOARD_AND_MOUSE")->bindings[ACTION_Cancel].code, 163);
  EXPECT_EQ(again.FindBindingSet("XINPUT_1")->bindings[ACTION_Confirm].code, 12);
}

TEST_F(KeyFile, PadProfilesComeInPlayerOrderAndEachDirectInputTakeUpAddsAnAlternative) {
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  mgr.AssignBindingSets();
  EXPECT_EQ(mgr.GetBindingSetCount(), 2);  // no XInput pad connected yet
  mgr.LoadDirectInputProfiles("{D}", "{P}", "Pad D");
  // Taking up the same instance again leaves a single "{D}" set but adds a second DINPUT_ALT.
  mgr.LoadDirectInputProfiles("{D}", "{P}", "Pad D");
  // One connected pad, here the third, is enough to build the sets of all four players. They
  // follow the DirectInput sets because those were loaded earlier.
  dev_.xinput[2]->connected = 1;
  mgr.AssignBindingSets();
  std::vector<std::string> names;
  for (int32_t i = 0; i < mgr.GetBindingSetCount(); ++i) names.push_back(mgr.GetBindingSet(i)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"KEYBOARD_AND_MOUSE", "KEYBOARD_AND_MOUSE_ALT", "{D}", "DINPUT_ALT",
                                             "DINPUT_ALT", "XINPUT_1", "XINPUT_ALT_1", "XINPUT_2", "XINPUT_ALT_2",
                                             "XINPUT_3", "XINPUT_ALT_3", "XINPUT_4", "XINPUT_ALT_4"}));
  const VBindingInfo& pad = *mgr.FindBindingSet("{D}");
  EXPECT_EQ(pad.displayName, "Pad D");
  EXPECT_EQ(pad.productId, "{P}");
  EXPECT_TRUE(pad.required.test(ACTION_Jump));
  EXPECT_EQ(pad.bindings[ACTION_Confirm].code, 17);
  const VBindingInfo& x2 = *mgr.FindBindingSet("XINPUT_2");
  EXPECT_EQ(x2.displayName, "Xbox Controller 2");
  EXPECT_FALSE(x2.required.test(ACTION_Jump));
  EXPECT_EQ(mgr.FindBindingSet("XINPUT_ALT_2")->bindings[ACTION_Btl_Results_Cook_Right].code, 17);
  EXPECT_EQ(mgr.FindBindingSet("DINPUT_ALT")->displayTextId, 30004094u);

  ConfigFile& file = Reread();
  // Thirteen sets give twelve sections, since the two DINPUT_ALT sets share one name and therefore
  // one section.
  EXPECT_EQ(Sections(file),
            (std::vector<std::string>{"KEYBOARD_AND_MOUSE", "KEYBOARD_AND_MOUSE_ALT", "{D}", "DINPUT_ALT", "XINPUT_1",
                                      "XINPUT_ALT_1", "XINPUT_2", "XINPUT_ALT_2", "XINPUT_3", "XINPUT_ALT_3",
                                      "XINPUT_4", "XINPUT_ALT_4"}));
  std::vector<std::string> padKeys;
  for (int32_t a : kPadLoadOrder) padKeys.push_back(ActionNames[static_cast<size_t>(a)]);
  EXPECT_EQ(Keys(file, "XINPUT_3"), padKeys);
  // Twelve keys mean twelve actions here, as pads store no modifier; the keyboard alternative set
  // reaches twelve keys with six actions.
  EXPECT_EQ(Keys(file, "XINPUT_ALT_1").size(), 12u);
}

}  // namespace
