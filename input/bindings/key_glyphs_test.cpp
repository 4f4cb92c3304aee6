#include "input/bindings/key_glyphs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

using namespace input::bindings;

namespace {

TEST(KeyGlyphTable, EveryLayoutHasItsGlyphsInSeparateAtlasCells) {
  std::map<std::string, int> perTag;
  std::vector<GlyphRect> rects;
  for (const auto& [key, r] : KeyGlyphTable()) {
    const std::string k(key);
    ++perTag[k.substr(k.size() - 3)];
    EXPECT_EQ(r.height, 64.0f) << k;
    EXPECT_LE(r.x + r.width, kGlyphAtlasSize) << k;
    EXPECT_EQ(static_cast<int>(r.y - 1) % 65, 0) << k;  // rows at 1, 66, 131, ...
    EXPECT_GE(r.width, 48.0f) << k;
    EXPECT_LE(r.width, 249.0f) << k;
    rects.push_back(r);
  }
  EXPECT_EQ(
      perTag,
      (std::map<std::string, int>{
          {"INT", 119}, {"FRA", 40}, {"ITA", 25}, {"GER", 26}, {"ESP", 26}, {"POR", 1}, {"JPN", 5}, {"SPA", 25}}));
  // No two glyphs overlap.
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const GlyphRect& a = rects[i];
      const GlyphRect& b = rects[j];
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << a.x << "," << a.y << " and " << b.x << "," << b.y;
    }
  }
}

TEST(KeyGlyphs, FoundByNameAndLayoutWithTheDefaultSetBehind) {
  struct Case {
    std::string name;
    const char* tag;
    bool found;
    GlyphRect rect;
  };
  const Case cases[] = {
      {"vk41", "FRA", true, {1, 1, 63, 64}},  // no French A: the default
      {"vk31", "FRA", true, {1856, 261, 63, 64}},
      {"vk31", "INT", true, {1665, 1, 63, 64}},
      {GlyphNameOfCode(268), "GER", true, {1630, 261, 48, 64}},  // wheel up on every layout
      {GlyphNameOfCode(268), "INT", true, {1630, 261, 48, 64}},
      {GlyphNameOfCode(0x0D), "INT", true, {321, 66, 150, 64}},
      {GlyphNameOfCode(0x09), "ESP", true, {748, 586, 63, 64}},
      {"vkDF", "POR", true, {958, 651, 64, 64}},
      {"vkDF", "BRA", true, {1728, 261, 63, 64}},
      {"vk0Dnum", "ESP", true, {448, 651, 85, 64}},
      {"mouse", "JPN", true, {1287, 261, 48, 64}},
      {GlyphNameOfCode(300), "INT", false, {}},
      {GlyphNameOfCode(261), "INT", false, {}},  // mouse indexes 5 to 11 have no name
      {GlyphNameOfCode(0x07), "INT", false, {}},
      {MouseGlyphName(14), "INT", false, {}},
  };
  for (const Case& c : cases) {
    const auto r = FindKeyGlyph(c.name, c.tag);
    EXPECT_EQ(r.has_value(), c.found) << c.name << c.tag;
    if (r && c.found) EXPECT_EQ(*r, c.rect) << c.name << c.tag;
  }
}

TEST(KeyGlyphs, GlyphNamesOfBindingCodes) {
  const std::pair<int32_t, const char*> cases[] = {
      {0x0D, "vk0D"}, {0x09, "vk09"},        {0xA0, "vkA0"},          {256, "mouseleft"}, {260, "mousethumb2"},
      {262, ""},      {268, "mousewheelup"}, {269, "mousewheeldown"}, {270, "[none]"},    {300, "[NONE]"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(GlyphNameOfCode(code), name) << code;
  EXPECT_EQ(MouseGlyphName(-1), "[none]");
}

TEST(KeyGlyphs, LayoutTagFromLanguageAndSetting) {
  const std::pair<uint16_t, const char*> cases[] = {
      {0x0407, "GER"}, {0x0807, "GER"}, {0x080A, "SPA"}, {0x0C0A, "ESP"}, {0x040A, "ESP"}, {0x040C, "FRA"},
      {0x0410, "ITA"}, {0x0411, "JPN"}, {0x0416, "BRA"}, {0x0816, "POR"}, {0x0409, "INT"}, {0x0419, "INT"},
  };
  for (const auto& [id, tag] : cases) EXPECT_STREQ(LayoutTagOfLanguage(id), tag) << std::hex << id;

  EXPECT_EQ(GetLayoutTag(), "INT");
  EXPECT_EQ(FindKeyGlyph("vk31")->x, 1665);
  SetLayoutTag("FRA");
  EXPECT_EQ(FindKeyGlyph("vk31")->x, 1856);
  SetLayoutTag("");
  EXPECT_EQ(GetLayoutTag(), "INT");
}

}  // namespace
