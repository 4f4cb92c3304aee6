// Glyph codes against anchors generated in Python: the font writer's packing
// of every character of sample texts in the eleven text languages
// (glyph_code_anchor.py), and of every character of the iso-codes
// translations in those languages (iso_glyph_anchor.py), each character found
// in a map of its language's row.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "tools/font_writer.h"
#include "tools/text_writer.h"
#include "ui/text/font/font_manager.h"

namespace {

struct AnchorCode {
  int language;
  const char* utf8;
  uint32_t code;
};
constexpr AnchorCode kAnchor[] = {
#include "ui/text/font/glyph_code_anchor.inc"
};

struct IsoCharacters {
  int language;
  const char* text;  // every character once, in code point order
  const uint32_t* codes;
  size_t count;
};
#include "ui/text/font/iso_glyph_anchor.inc"

TEST(GlyphCodeTest, PackedCodesMatchTheAnchorAndAreFoundInTheirRow) {
  MainHeapInit();
  TaskSystemInit();
  FileHandlePoolInit();
  engine::file::SimDevice sim;
  std::map<int, std::set<uint32_t>> byRow;
  for (const AnchorCode& a : kAnchor) {
    const std::vector<std::string> split = tools::SplitUtf8(a.utf8);
    ASSERT_EQ(split.size(), 1u) << a.utf8;
    EXPECT_EQ(tools::PackCharCode(a.utf8), a.code) << a.utf8;
    byRow[ui::text::font::FontRowOf(a.language, 0)].insert(a.code);
  }
  for (const auto& [row, codes] : byRow) {
    std::vector<tools::GlyphMapEntry> entries;
    for (uint32_t c : codes) entries.push_back({c, uint16_t(entries.size()), 60});
    const tools::Bytes map = tools::WriteGlyphMap(entries);
    CFontManager fonts;
    fonts.SetFontLanguage(row);
    ASSERT_TRUE(fonts.LoadGlyphMapBytes(map.data(), map.size(), row).ok());
    for (uint32_t c : codes) {
      const FontGlyph* g = fonts.FindGlyph(c, false, nullptr);
      ASSERT_NE(g, nullptr) << row << " " << c;
      EXPECT_EQ(g->code, c);
    }
  }
}

// Each language's characters go to its row at font option 0 (JPN 0, KOR 3,
// ZHT 9, the others 6), which the font writer renders from the demo fonts:
// every character must be in a font, and the row's map must give its own
// glyph, not the default one.
TEST(GlyphCodeTest, IsoCodesTranslationsAreFoundInTheirLanguagesRows) {
  MainHeapInit();
  TaskSystemInit();
  FileHandlePoolInit();
  engine::file::SimDevice sim;
  std::map<int, std::vector<std::string>> charactersByRow;
  std::map<int, std::vector<uint32_t>> codesByRow;
  for (const IsoCharacters& language : kIsoCharacters) {
    const std::vector<std::string> split = tools::SplitUtf8(language.text);
    ASSERT_EQ(split.size(), language.count) << "language " << language.language;
    const int row = ui::text::font::FontRowOf(language.language, 0);
    for (size_t i = 0; i < split.size(); ++i) {
      EXPECT_EQ(tools::PackCharCode(split[i]), language.codes[i])
          << "language " << language.language << " " << split[i];
      charactersByRow[row].push_back(split[i]);
      codesByRow[row].push_back(language.codes[i]);
    }
  }
  ASSERT_EQ(charactersByRow.size(), 4u);
  base::Result<tools::GlyphRenderer> renderer = tools::GlyphRenderer::Open(tools::DemoFontFiles());
  ASSERT_TRUE(renderer.ok()) << renderer.error().what;
  for (const auto& [row, characters] : charactersByRow) {
    base::Result<tools::FontSet> set = tools::RenderFontSet(*renderer, characters);
    ASSERT_TRUE(set.ok()) << "row " << row << ": " << set.error().what;
    const tools::Bytes map = tools::WriteGlyphMap(set->glyphs);
    CFontManager fonts;
    fonts.SetFontLanguage(row);
    ASSERT_TRUE(fonts.LoadGlyphMapBytes(map.data(), map.size(), row).ok());
    ASSERT_NE(fonts.GetDefaultGlyph(), nullptr);
    for (uint32_t code : codesByRow[row]) {
      const FontGlyph* g = fonts.FindGlyph(code, true, nullptr);
      ASSERT_NE(g, nullptr) << "row " << row << " code " << std::hex << code;
      EXPECT_EQ(g->code, code) << "row " << row;
      if (code != ui::text::font::kDefaultGlyphCode) EXPECT_NE(g, fonts.GetDefaultGlyph()) << "row " << row;
    }
  }
}

}  // namespace
