/*
 * Checks how prompt tags turn into actions, expansions and glyphs on fake input devices. The
 * fixture installs the devices, three binding sets and menu hooks that read file-level variables,
 * so a test changes the situation by assigning a variable, setting a system flag or binding a
 * code. Since the prompt functions read all of this on every call, a change takes effect at the
 * next expectation. Devices, bindings, hooks and flags are process-wide, so SetUp establishes them
 * and TearDown takes them down.
 */
#include "ui/text/text_prompts.h"

#include <gtest/gtest.h>

#include "engine/config.h"
#include "engine/sysflag.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/fake_device_test_util.h"
#include "input/input.h"
#include "ui/text/text_hooks.h"
#include "testsupport/idle_bindings.h"

namespace {

// Indices into the fake device list, not device kinds: index 2 is an XInput pad, whose kind is 3.
constexpr int32_t kKeyboard = 1, kXInput = 2;

// Sets 0 keyboard and mouse, 1 XInput, 2 DirectInput, by the device index of
// the fake device list.
class PromptBindings : public testsupport::IdleBindings {
 public:
  using IdleBindings::IdleBindings;
  // Index 1 gives set 0, index 2 set 1 and index 6 set 2, the three devices the tests use.
  int32_t GetBindingSetIndex(int32_t device) override { return device <= 1 ? 0 : device < 6 ? 1 : 2; }
};

// At file level so that the hook lambdas can read them without a capture; SetUp resets them for
// each test.
bool gBattle = false;
std::string gFocused;
int32_t gRoot = -1;

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::devices::testing::InstallFakeDevices();
    auto bindings = std::make_unique<PromptBindings>(doc_);
    // One set for each value GetBindingSetIndex can return. The sets must exist before Bind or a
    // lookup uses them.
    for (int i = 0; i < 3; ++i) bindings->AddBindingSet(VBindingInfo());
    SetBindingManager(std::move(bindings));
    ResetSystemFlags();
    gMiniGameMode = 0;
    gBattle = false;
    gFocused.clear();
    gRoot = -1;
    // The lambdas read the variables when called, so the hooks need no new installation after a
    // change.
    ui::text::TextMenuHooks hooks;
    hooks.menuManagerExists = [] { return true; };
    hooks.getMenuRootIndex = [] { return gRoot; };
    hooks.getFocusedMenuTypeName = [] { return gFocused; };
    hooks.battleUnitsActive = [] { return gBattle; };
    ui::text::SetTextMenuHooks(hooks);
    UseDevice(kKeyboard);
  }
  void TearDown() override {
    ui::text::SetTextMenuHooks({});
    SetBindingManager(nullptr);
    SetInputManager(nullptr);
    ResetSystemFlags();
  }
  static void UseDevice(int32_t index) { CSysInput::GetInstance().SetUiInputDevice(index); }
  // Writes straight into the set. `set` is a binding set number, not a device index.
  static void Bind(int set, int32_t action, int32_t code) {
    GetBindingManager()->GetBindingSet(set)->bindings[size_t(action)].code = code;
  }
  // The binding manager is built from this document. TearDown drops the manager while the document
  // still exists.
  ConfigFile doc_{13, 1};
};

// The shop rows show the exception for "RBR": it stays on 49 from the menu map, while "RBD" moves
// to 89 from the battle map. "LTN" gives -1 because groups have no action.
TEST_F(PromptTest, TagsChooseTheirMapBySituation) {
  const struct {
    const char* tag;
    int32_t context;
    bool battle;
    const char* focused;
    bool menuFlag;
    int32_t action;
  } cases[] = {
      {"L1", 2, false, "", false, 120},
      {"L1", 2, true, "", false, 119},
      {"RBR", 0, false, "class CMenuObjShopSkill", true, 49},
      {"RBD", 0, false, "class CMenuObjShopSkill", true, 89},
      {"RBD", 0, false, "", true, 48},
      {"RBD", 0, false, "", false, 15},
      {"RBD", 0, true, "", false, 89},
      {"RBD", 0, false, "class CMenuObjMagicArtsListAuto", false, 89},
      {"SEL", 1, false, "", false, 57},
      {"RBX", 1, false, "", false, -1},
      {"LTN", 4, false, "", false, -1},
      {"R2", 3, false, "", false, 13},
  };
  for (const auto& c : cases) {
    gBattle = c.battle;
    gFocused = c.focused;
    // Written for every row, so a menu flag from one row does not leak into the next.
    SetSystemFlag(kFlagNoAutoResume, c.menuFlag ? 1 : 0);
    EXPECT_EQ(GetPromptTagAction(c.tag, c.context), c.action) << c.tag << " " << c.context << " " << c.focused;
  }
  gFocused.clear();
  SetSystemFlag(kFlagNoAutoResume, 0);
  // The modal window alone selects the menu map, without either of the menu flags.
  SetSystemFlag(kFlagModalWindow, 1);
  EXPECT_EQ(GetPromptTagAction("RBD", 0), 48);
  SetSystemFlag(kFlagModalWindow, 0);
  SetSystemFlag(kFlagTitle, 1);
  gRoot = 23;  // the battle book
  // The title flag would select the menu map with 48, but the battle book root is excluded from it
  // and leads to the battle map.
  EXPECT_EQ(GetPromptTagAction("RBD", 0), 89);
  SetSystemFlag(kFlagTitle, 0);
  gRoot = -1;
  gMiniGameMode = 4;
  EXPECT_EQ(GetPromptTagAction("RBD", 0), 35);
}

TEST_F(PromptTest, GroupsExpandByDevice) {
  using Tags = std::vector<std::string>;
  EXPECT_EQ(ExpandPromptTag("LTN"), (Tags{"LTU", "LTD", "LTL", "LTR"}));
  EXPECT_EQ(ExpandPromptTag("RTN"), (Tags{"VXmousemove"}));
  EXPECT_EQ(ExpandPromptTag("MVN"), (Tags{"MVU", "MVD", "MVL", "MVR"}));
  EXPECT_EQ(ExpandPromptTag("RBD"), (Tags{"RBD"}));
  SetSystemFlag(kFlagNoAutoResume, 1);
  EXPECT_EQ(ExpandPromptTag("RTN"), (Tags{"RTU", "RTD", "RTL", "RTR"}));
  SetSystemFlag(kFlagNoAutoResume, 0);

  UseDevice(kXInput);
  EXPECT_EQ(ExpandPromptTag("LTN"), (Tags{"LTN"}));
  // Stays whole without any binding, since on pads only "MVNR" and "LBN" are compared with the
  // bound codes.
  EXPECT_EQ(ExpandPromptTag("MVN"), (Tags{"MVN"}));
  // Field map: LBU 9, LBD 10, LBR 11, LBL 12 on the direction-pad codes.
  Bind(1, 9, 4);
  Bind(1, 10, 5);
  Bind(1, 11, 7);
  Bind(1, 12, 6);
  EXPECT_EQ(ExpandPromptTag("LBN"), (Tags{"LBN"}));
  // Code 6 is now missing from the required 4 to 7, so the combined image no longer fits and the
  // group splits.
  Bind(1, 12, 13);
  EXPECT_EQ(ExpandPromptTag("LBN"), (Tags{"LBU", "LBD", "LBL", "LBR"}));
  // Index 6 selects set 2, so the XInput bindings made above play no part.
  UseDevice(6);  // DirectInput: codes 12..15
  Bind(2, 9, 12);
  Bind(2, 10, 13);
  Bind(2, 11, 14);
  Bind(2, 12, 15);
  EXPECT_EQ(ExpandPromptTag("LBN"), (Tags{"LBN"}));
  EXPECT_TRUE(IsPromptGroupTag("RBH"));
  EXPECT_FALSE(IsPromptGroupTag("MVN"));
}

TEST_F(PromptTest, GlyphsFollowTheBoundCodes) {
  Bind(0, 48, 0x41);  // ACTION_Confirm on "A"
  EXPECT_EQ(GetActionGlyphTag(48), "\x06(VXvk41)");
  EXPECT_EQ(GetActionGlyphTag(49), "\x06(VX[NONE])");  // unbound (300)
  EXPECT_EQ(GetActionBindingCode(-1), 300);

  SetSystemFlag(kFlagNoAutoResume, 1);
  // The menu map turns "RBD" into action 48, which is bound to 0x41, hence the glyph of "vk41".
  const PromptGlyph key = GetPromptGlyph("RBD", 0, 0);
  EXPECT_EQ(key.label, GetKeyGlyph("vk41").label);
  EXPECT_FLOAT_EQ(key.u, GetKeyGlyph("vk41").u);

  // In a menu with context 0 a pad shows the tag's own button image.
  UseDevice(kXInput);
  // Bound to a code on purpose: the expectations below hold only if this binding is ignored.
  Bind(1, 48, 13);
  const PromptGlyph pad = GetPromptGlyph("RBD", 0, 0);
  EXPECT_FLOAT_EQ(pad.u, GetXInputGlyph("RBD").u);
  EXPECT_FLOAT_EQ(pad.v, GetXInputGlyph("RBD").v);
  // With context 2 it shows what is bound.
  Bind(1, 89, 13);
  // The battle map gives action 89 for "RBD", and a context of 2 or more uses the binding even in
  // a menu.
  EXPECT_FLOAT_EQ(GetPromptGlyph("RBD", 0, 2).u, GetXInputGlyph(GetXInputBindingName(13)).u);
  EXPECT_EQ(GetActionGlyphTag(89), "\x06(VXX" + GetXInputBindingName(13) + ")");

  // Binding glyph names bypass the maps; an index past the expansion is empty.
  EXPECT_FLOAT_EQ(GetPromptGlyph("VXvk41", 0, 0).u, GetKeyGlyph("vk41").u);
  // "RBD" is no group and expands to one element, so index 1 is the first one out of range.
  EXPECT_EQ(GetPromptGlyph("RBD", 1, 0).label, PromptGlyph().label);
  EXPECT_FLOAT_EQ(GetPromptGlyph("RBD", 1, 0).uSize, 0);
}

}  // namespace
