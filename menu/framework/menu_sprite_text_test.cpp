#include <gtest/gtest.h>

#include <cmath>

#include "menu/framework/menu_obj.h"
#include "menu/framework/menu_test_util.h"
#include "tools/text_writer.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/font/font_string.h"

namespace {

using menu_test::DrawRecorder;
using menu_test::SpriteDef;

// Glyphs of one cell each, 60 texels wide: at glyph size h and no spacing a
// text of n characters is n x h units wide.
class MenuSpriteTextTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    std::vector<tools::GlyphMapEntry> glyphs;
    for (uint32_t c : {uint32_t(' '), uint32_t('0'), uint32_t('1'), uint32_t('2'), uint32_t('A'), uint32_t('_')})
      glyphs.push_back({c, uint16_t(glyphs.size()), 60});
    sim.folder.Write(ui::text::font::FontRowInfo(6).glyphMap, tools::WriteGlyphMap(glyphs));
    GetFontManager().SetFontLanguage(6);
    font.charSpacing = 0;
  }
  CFontString font;
};

TEST_F(MenuSpriteTextTest, FitShrinksAndAlignFiveCentresNarrowTexts) {
  DrawRecorder rec;
  CMenuObjBase o(nullptr);
  MenuSprDef def = SpriteDef(7, 50, 80, 100, 20);
  for (uint32_t& c : def.rest.colors) c = 0xFF123456u;
  o.GetSprManager()->AddSprite(def);
  o.drawQueue = 1;
  o.drawPriority = 40;
  const struct {
    const char* text;
    int32_t align;
    bool fit;
    float width, x, scale;
  } cases[] = {
      {"AAAAAAA", 0, true, 140, 50, 100.0f / 140},  // shrunk to the box
      {"AAAAAAA", 0, false, 140, 50, 1},            // overflows the box
      {"AAA", 5, false, 60, 70, 1},                 // 20 units in
      {"AAAAAA", 5, false, 120, 50, 1},             // wider than the box: at its edge
      {"AAA", 1, false, 60, 100, 1},
      {"AAA", 2, false, 60, 150, 1},
  };
  for (const auto& c : cases) {
    rec.posts() = {};
    o.SetSpriteText(7, c.text, &font, c.align, false, 0, 0, 0, c.fit, 0, 0);
    ASSERT_EQ(rec.posts().texts.size(), 1u) << c.text;
    const menu_test::Text& t = rec.posts().texts[0];
    EXPECT_FLOAT_EQ(t.width, c.width) << c.text;
    EXPECT_FLOAT_EQ(t.scaleX, c.scale) << c.text << " align " << c.align;
    EXPECT_FLOAT_EQ(t.y, 80);
    EXPECT_EQ(t.color0, 0xFF123456u) << "the sprite's colours";
    EXPECT_EQ(t.priority, 40);
    EXPECT_FLOAT_EQ(font.scaleX, 1) << "the scale is set back after drawing";
    if (c.align != 1 && c.align != 2) EXPECT_FLOAT_EQ(t.x, c.x) << c.text << " align " << c.align;
  }
  // The marker sprite is hidden by the call; a text on it is drawn all the
  // same, and a missing sprite draws nothing.
  EXPECT_TRUE(o.GetSprManager()->FindSprite(7)->IsHidden());
  rec.posts() = {};
  o.SetSpriteText(8, "A", &font, 0, false, 0, 0, 0, false, 0, 0);
  o.SetSpriteTextF(8, 12, &font, nullptr, 1, false, 0, 0);
  EXPECT_TRUE(rec.posts().texts.empty());
  o.SetSpriteTextF(7, 12, &font, nullptr, 5, true, 0, 0);
  ASSERT_EQ(rec.posts().texts.size(), 1u);
  EXPECT_EQ(rec.posts().texts[0].text, "\x0B(0)");
  EXPECT_EQ(font.anchorMode, 5);
  o.GetSprManager()->Clear();
}

}  // namespace
