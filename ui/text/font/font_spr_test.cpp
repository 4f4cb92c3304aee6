/*
 * Checks that an icon tag reaches the right prompt glyph after its action, alias and movement
 * rewrites. The fixture installs fake devices, one keyboard binding set and two hooks that report
 * the key assignment and button type; each case sets those two values, builds an icon and compares
 * it with the glyph of the expected key.
 */
#include "ui/text/font/font_spr.h"

#include <gtest/gtest.h>

#include "engine/config.h"
#include "input/bindings/binding_manager.h"
#include "input/devices/fake_device_test_util.h"
#include "input/input.h"
#include "ui/text/prompt_glyph.h"
#include "ui/text/text_hooks.h"
#include "testsupport/idle_bindings.h"

namespace {

// One keyboard binding set for every device, nothing held.
using KeyboardBindings = testsupport::IdleBindings;

// The hook lambdas capture nothing and read these two, so a case must set them before it builds
// its icon.
uint32_t gAssign = 0;
int32_t gButtonType = 0;

class IconTagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input::devices::testing::InstallFakeDevices();
    auto bindings = std::make_unique<KeyboardBindings>(doc_);
    VBindingInfo set;
    // Battle map: RBR 90, RBD 89; field map: LTL 3, LBL 12.
    set.bindings[90].code = 0x52;
    set.bindings[89].code = 0x44;
    set.bindings[3].code = 0x41;
    set.bindings[12].code = 0x4C;
    set.bindings[15].code = 0x45;  // field RBD
    set.bindings[49].code = 0x43;  // field RBR
    bindings->AddBindingSet(set);
    SetBindingManager(std::move(bindings));
    CSysInput::GetInstance().SetUiInputDevice(1);
    ui::text::TextMenuHooks hooks;
    hooks.getConfigKeyAssign = [](int32_t, int32_t) { return gAssign; };
    hooks.getConfigButtonType = [] { return gButtonType; };
    ui::text::SetTextMenuHooks(hooks);
  }
  // The hooks and both managers are set globally, so they are cleared here for whichever test runs
  // next.
  void TearDown() override {
    ui::text::SetTextMenuHooks({});
    SetBindingManager(nullptr);
    SetInputManager(nullptr);
  }
  // The square 60 x 60 size makes the resulting width 60 times the glyph's width-to-height ratio.
  // Context 4 is what a tag keeps unless it is an action tag.
  static CFontSpr Icon(const char* tag) {
    CFontSpr s;
    s.InitIcon(tag, 0, 0, 60, 60, {~0u, ~0u, ~0u, ~0u}, 0, false, false, 4);
    return s;
  }
  ConfigFile doc_{13, 1};
};

TEST_F(IconTagTest, ActionAliasAndMoveTagsResolveBeforeTheGlyph) {
  const PromptGlyph keyR = GetKeyGlyph("vk52"), keyD = GetKeyGlyph("vk44");
  const PromptGlyph keyA = GetKeyGlyph("vk41"), keyL = GetKeyGlyph("vk4C");
  const PromptGlyph keyE = GetKeyGlyph("vk45"), keyC = GetKeyGlyph("vk43");
  // If two keys shared a coordinate, the comparison of `u` below could not tell a wrong binding
  // from the right one.
  ASSERT_NE(keyR.u, keyD.u);
  ASSERT_NE(keyA.u, keyL.u);
  // 0x2000 is a single button bit and leads to RBR; 0x1234 has several bits, matches no button and
  // gives the empty glyph, still in context 2.
  const struct {
    const char* tag;
    uint32_t assign;
    int32_t buttonType;
    const PromptGlyph* glyph;  // null: the empty glyph
    int32_t context;
  } cases[] = {
      {"ATK", 0x2000, 0, &keyR, 2}, {"ATK", 0x1234, 0, nullptr, 2}, {"ETR", 0, 0, &keyE, 4},  {"CCL", 0, 0, &keyC, 4},
      {"MVL", 0, 0, &keyA, 4},      {"MVL", 0, 1, &keyL, 4},        {"MVLR", 0, 0, &keyL, 4}, {"MVLR", 0, 1, &keyA, 4},
  };
  for (const auto& c : cases) {
    gAssign = c.assign;
    gButtonType = c.buttonType;
    const CFontSpr s = Icon(c.tag);
    const PromptGlyph expected = c.glyph != nullptr ? *c.glyph : PromptGlyph();
    EXPECT_FLOAT_EQ(s.quad.u, expected.u) << c.tag << " " << c.buttonType;
    EXPECT_FLOAT_EQ(s.quad.du, expected.uSize) << c.tag;
    EXPECT_EQ(s.promptContext, c.context) << c.tag;
    EXPECT_EQ(s.tag, c.tag);
    EXPECT_FLOAT_EQ(s.quad.width, 60 * expected.width / expected.height) << c.tag;
    EXPECT_EQ(s.texture, expected.iconTexture) << c.tag;
  }
}

}  // namespace
