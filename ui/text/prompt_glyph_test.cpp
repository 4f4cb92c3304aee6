/*
 * Checks the path from binding code to name and from name to rectangle, with tables of cases at
 * the limits of each range. Pad rectangles are compared with literal texels, key rectangles with
 * what the input bindings return for the same key. The layout tag is shared state, so the test
 * that changes it also resets it.
 */
#include "ui/text/prompt_glyph.h"

#include <gtest/gtest.h>

#include "input/bindings/key_glyphs.h"

namespace {

TEST(PromptGlyphTest, BindingCodesName) {
  // Codes 23 and 24 straddle the end of the XInput names, 31 and 32 that of the DirectInput names.
  // From 256 up the keyboard column names mouse buttons: 268 is button 12, and 270 is button 14,
  // one past the last.
  const struct {
    int32_t code;
    const char* keyboard;
    const char* xinput;
    const char* directInput;
  } cases[] = {
      {0, "vk00", "L3", "LTR"},
      {7, "vk07", "LBL", ""},
      {13, "vk0D", "RBL", "LBR"},
      {23, "vk17", "RTD", "R2"},
      {24, "vk18", "[NONE]", "SEL"},
      {31, "vk1F", "[NONE]", ""},
      {32, "vk20", "[NONE]", "[NONE]"},
      {65, "vk41", "[NONE]", "[NONE]"},
      {256, "mouseleft", "[NONE]", "[NONE]"},
      {261, "", "[NONE]", "[NONE]"},
      {268, "mousewheelup", "[NONE]", "[NONE]"},
      {270, "[none]", "[NONE]", "[NONE]"},
      {300, "[NONE]", "[NONE]", "[NONE]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetKeyboardBindingName(c.code), c.keyboard) << c.code;
    EXPECT_EQ(GetXInputBindingName(c.code), c.xinput) << c.code;
    EXPECT_EQ(GetDirectInputBindingName(c.code), c.directInput) << c.code;
  }
  EXPECT_EQ(GetMouseButtonName(14), "[none]");
  EXPECT_EQ(GetMouseButtonName(-1), "[none]");
}

// L1 has no ORB row, so texture 1 falls back to the plain rectangle; L2 has one, which moves x
// from 54 to 64.
TEST(PromptGlyphTest, PadGlyphsPreferTheOrbImageOnTextureOne) {
  const struct {
    const char* name;
    int32_t texture;
    float x, y, width, height;
  } cases[] = {
      {"RBD", 1, 192, 0, 38, 38}, {"RBD", 0, 0, 1, 38, 38},   {"L1", 1, 0, 320, 48, 46},
      {"L2", 1, 64, 320, 48, 46}, {"L2", 0, 54, 320, 52, 46}, {"STA", 1, 320, 0, 64, 49},
  };
  for (const auto& c : cases) {
    PromptGlyph g = GetPadGlyph(c.name, c.texture);
    EXPECT_FLOAT_EQ(g.u, c.x / 512) << c.name;
    EXPECT_FLOAT_EQ(g.v, c.y / 512) << c.name;
    EXPECT_FLOAT_EQ(g.uSize, c.width / 512) << c.name;
    EXPECT_FLOAT_EQ(g.vSize, c.height / 512) << c.name;
    EXPECT_EQ(g.width, c.width) << c.name;
    EXPECT_EQ(g.height, c.height) << c.name;
    EXPECT_EQ(g.iconTexture, c.texture);
    EXPECT_EQ(g.label, c.texture == 0 ? "U_ICONBTN36000" : "U_ICONBTNPS300");
  }
  // "[NONE]" is included because it is the name an out-of-range code yields.
  for (const char* missing : {"RBN", "RBX", "", "[NONE]"}) {
    PromptGlyph g = GetXInputGlyph(missing);
    EXPECT_EQ(g.uSize, 0.0f) << missing;
    EXPECT_EQ(g.width, 1.0f) << missing;
    EXPECT_EQ(g.label, "U_ICONBTN36000");
  }
  // The plain RBD row has u 0, so 192 proves that the wrapper asks for texture 1.
  EXPECT_EQ(GetDirectInputGlyph("RBD").u, 192.0f / 512);
}

TEST(PromptGlyphTest, KeyGlyphsFollowTheLayoutAndFallBackToInternational) {
  input::bindings::SetLayoutTag(input::bindings::LayoutTagOfLanguage(0x0407));
  EXPECT_EQ(GetKeyboardLanguageCode(), "GER");
  auto german = input::bindings::FindKeyGlyph("vk08", "GER");
  auto international = input::bindings::FindKeyGlyph("vk41", "INT");
  // Both optionals are dereferenced below, so the test must stop here if either is empty.
  ASSERT_TRUE(german && international);
  PromptGlyph backspace = GetKeyGlyph("vk08");
  EXPECT_FLOAT_EQ(backspace.u, german->x / 2048);
  EXPECT_FLOAT_EQ(backspace.vSize, german->height / 2048);
  EXPECT_EQ(backspace.width, german->width);
  EXPECT_EQ(backspace.iconTexture, 2);
  EXPECT_EQ(backspace.label, "U_VRAXFONTPC");
  EXPECT_FLOAT_EQ(GetKeyGlyph("vk41").u, international->x / 2048);
  // A key that is found reports texture 2, so 0 identifies the default glyph.
  for (const char* missing : {"", "[NONE]", "[none]"}) EXPECT_EQ(GetKeyGlyph(missing).iconTexture, 0) << missing;
  input::bindings::SetLayoutTag("");
  EXPECT_EQ(GetKeyboardLanguageCode(), "INT");
  EXPECT_EQ(GetPromptGlyphTextureSize(2), 2048.0f);
  EXPECT_EQ(GetPromptGlyphTextureSize(7), 2048.0f);
  EXPECT_STREQ(GetPromptGlyphTextureName(5), "U_VRAXFONTPC");
}

}  // namespace
