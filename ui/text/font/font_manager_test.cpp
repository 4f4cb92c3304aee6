/*
 * Builds small glyph maps in memory, puts them in a simulated device folder or hands them over as
 * bytes, and checks what the font manager then finds. The cells and advances come from an entry's
 * position in its list, so an expected number tells which entry of which map answered. googletest
 * makes a new fixture for each test, so no glyphs or fallback mode carry over from one to the
 * next. The heap, the task system and the file handles are set up once, before the first test.
 */
#include "ui/text/font/font_manager.h"

#include <gtest/gtest.h>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "tools/text_writer.h"

namespace {

using namespace ui::text::font;
using tools::GlyphMapEntry;

// The entry's position sets both numbers: the third code of a list with firstCell 100 gets cell
// 102 and advance 32. The size is read before push_back grows the list, so the first entry gets
// firstCell and 30.
std::vector<GlyphMapEntry> Glyphs(std::initializer_list<uint32_t> codes, uint16_t firstCell = 0) {
  std::vector<GlyphMapEntry> out;
  for (uint32_t c : codes) out.push_back({c, uint16_t(firstCell + out.size()), uint16_t(30 + out.size())});
  return out;
}

class FontManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
  }
  // The path comes from the row table, which makes the map the one SetFontLanguage(row) picks up.
  void WriteMap(int row, const std::vector<GlyphMapEntry>& glyphs) {
    sim.folder.Write(FontRowInfo(row).glyphMap, tools::WriteGlyphMap(glyphs));
  }
  // Declared ahead of the manager, so the device is still there while the manager is destroyed.
  engine::file::SimDevice sim;
  CFontManager fonts;
};

TEST_F(FontManagerTest, RowsFollowLanguageAndOption) {
  // The options add to a base per language: language 9 has base 3, so option 2 gives row 5. From
  // row 6 on the file number is the row plus 4, as in row 11 and FontTex15.
  const struct {
    int language, option, row;
    const char* header;
  } cases[] = {
      {9, 2, 5, "sim:/UI/FontTex05.txm"},   {3, 0, 6, "sim:/UI/FontTex10.txm"}, {0, 1, 1, "sim:/UI/FontTex01.txm"},
      {10, 2, 11, "sim:/UI/FontTex15.txm"}, {1, 1, 7, "sim:/UI/FontTex11.txm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontRowOf(c.language, c.option), c.row);
    EXPECT_STREQ(FontRowInfo(c.row).header, c.header);
  }
  // 0x123 is 291: 291 / 256 is slice 1, 291 mod 16 is column 3, and 291 / 16 = 18, mod 16, is row
  // 2.
  EXPECT_EQ(PlaceOfCell(0x123).slice, 1u);
  EXPECT_EQ(PlaceOfCell(0x123).x, 3u * 64);
  EXPECT_EQ(PlaceOfCell(0x123).y, 2u * 64);
}

TEST_F(FontManagerTest, GlyphsAreFoundInTheCurrentRowWithTheDefaultOnAMiss) {
  EXPECT_EQ(fonts.FindGlyph('A', true, nullptr), nullptr);  // nothing loaded: no default either
  WriteMap(6, Glyphs({' ', 'A', 'B', '_', 0xE38182}));
  WriteMap(0, Glyphs({'A', 0xE38182}, 100));  // no "_": the first glyph is the default
  fonts.SetFontLanguage(6);
  ASSERT_EQ(fonts.GetCurrentRow(), 6);
  const FontGlyph* b = fonts.FindGlyph('B', false, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->cell, 2u);
  EXPECT_EQ(b->advance, 32u);
  // This code lies above the 256 that are indexed directly, so it takes the search through the
  // glyphs, while 'B' takes the index.
  EXPECT_EQ(fonts.FindGlyph(0xE38182, false, nullptr)->cell, 4u);
  EXPECT_EQ(fonts.FindGlyph('C', false, nullptr), nullptr);
  EXPECT_EQ(fonts.FindGlyph('C', true, nullptr)->code, uint32_t('_'));
  EXPECT_EQ(fonts.FindGlyph(0xF0000000, true, nullptr)->code, uint32_t('_'));  // above the last code

  fonts.SetFontLanguage(0);
  EXPECT_EQ(fonts.FindGlyph('C', true, nullptr)->code, uint32_t('A'));
  // Two-glyph row 0 starts at cell 100, so its second glyph, the new default, has cell 101.
  fonts.SetDefaultGlyph(0xE38182);
  EXPECT_EQ(fonts.FindGlyph('C', true, nullptr)->cell, 101u);

  // The current row is not loaded again: a changed map stays unread.
  WriteMap(0, Glyphs({'Z'}));
  fonts.SetFontLanguage(0);
  EXPECT_NE(fonts.FindGlyph('A', false, nullptr), nullptr);
  // Rows run from 0 to 11; a row out of range leaves the current one in place.
  fonts.SetFontLanguage(12);
  EXPECT_EQ(fonts.GetCurrentRow(), 0);
}

TEST_F(FontManagerTest, AMapLoadedAgainReplacesEveryGlyphOfTheRow) {
  WriteMap(6, Glyphs({'A', 'B', 0xE38182}));
  fonts.SetFontLanguage(6);
  ASSERT_NE(fonts.FindGlyph('A', false, nullptr), nullptr);
  // The repeated 'B' is accepted: codes may be equal, they just may not descend. The three entries
  // get cells 7, 8 and 9.
  const std::vector<uint8_t> map = tools::WriteGlyphMap(Glyphs({'B', 'B', 0xE38183}, 7));
  ASSERT_TRUE(fonts.LoadGlyphMapBytes(map.data(), map.size(), 6).ok());
  // 'A' checks that the direct index was cleared, and 0xE38182 below that the glyph list was
  // replaced.
  EXPECT_EQ(fonts.FindGlyph('A', false, nullptr), nullptr);
  EXPECT_EQ(fonts.FindGlyph(0xE38182, false, nullptr), nullptr);
  ASSERT_NE(fonts.FindGlyph('B', false, nullptr), nullptr);
  EXPECT_EQ(fonts.FindGlyph(0xE38183, false, nullptr)->cell, 9u);
}

TEST_F(FontManagerTest, FallbackModeSearchesTheRowsFallbackOrder) {
  const uint32_t hangul = 0xEAB080;  // U+AC00
  WriteMap(6, Glyphs({'A', '_'}));
  WriteMap(1, Glyphs({0xE38182}));
  WriteMap(10, Glyphs({0xE4B880}));
  WriteMap(4, Glyphs({'A', hangul}, 50));
  // The four maps are in place before the fallback sets are loaded; until then row 6 alone
  // answers.
  fonts.SetFontLanguage(6);
  int set = -1;
  EXPECT_EQ(fonts.FindGlyph(hangul, false, &set), nullptr);
  EXPECT_EQ(set, -1);  // written in fallback mode only
  fonts.LoadFallbackSets();
  EXPECT_TRUE(fonts.IsFallbackMode());
  const FontGlyph* g = fonts.FindGlyph(hangul, false, &set);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cell, 51u);
  EXPECT_EQ(set, 4);
  // Row 4 has an 'A' as well, at cell 50, so cell 0 shows which row won.
  EXPECT_EQ(fonts.FindGlyph('A', false, &set)->cell, 0u);  // row 6 comes first
  EXPECT_EQ(set, 6);
  EXPECT_EQ(fonts.FindGlyph('Q', true, &set)->code, uint32_t('_'));
  EXPECT_EQ(set, 6);
  fonts.ReleaseOtherSets();
  EXPECT_FALSE(fonts.IsFallbackMode());
  EXPECT_EQ(fonts.FindGlyph(hangul, false, nullptr), nullptr);
}

TEST_F(FontManagerTest, RefusedGlyphMapsKeepTheRowsGlyphs) {
  WriteMap(6, Glyphs({'A', 'B'}));
  fonts.SetFontLanguage(6);
  tools::Bytes good = tools::WriteGlyphMap(Glyphs({'C', 'D'}));
  // Takes the map by value, so `good` stays intact for the other cases and for the accepted load
  // at the end.
  auto edit = [](tools::Bytes b, size_t at, uint32_t v) {
    base::StoreU32LE(b.data() + at, v);
    return b;
  };
  // 31 bytes is one short of the header. The count case claims 3 entries where the file holds 2.
  // The huge count, multiplied by an entry size divisible by four, would wrap to 0 in 32 bits, so
  // a check on such a product would let it through.
  const struct {
    const char* name;
    tools::Bytes bytes;
  } cases[] = {
      {"magic", edit(good, 0, 0x58464E56)},
      {"short", tools::Bytes(good.begin(), good.begin() + 31)},
      {"count", edit(good, 8, 3)},
      {"huge count", edit(good, 8, 0x40000000)},
      {"descending", tools::WriteGlyphMap(Glyphs({'C', 'E', 'D'}))},
  };
  // Every bad map goes in as bytes and as a file, and 'A' must still be found after both.
  for (const auto& c : cases) {
    EXPECT_FALSE(fonts.LoadGlyphMapBytes(c.bytes.data(), c.bytes.size(), 6).ok()) << c.name;
    sim.folder.Write("UI/bad.vfn", c.bytes);
    EXPECT_FALSE(fonts.LoadGlyphMap("UI/bad.vfn", 6)) << c.name;
    EXPECT_NE(fonts.FindGlyph('A', false, nullptr), nullptr) << c.name;
  }
  EXPECT_FALSE(fonts.LoadGlyphMap("UI/missing.vfn", 6));
  EXPECT_TRUE(fonts.LoadGlyphMapBytes(good.data(), good.size(), 6).ok());
  EXPECT_EQ(fonts.FindGlyph('A', false, nullptr), nullptr);
  EXPECT_NE(fonts.FindGlyph('D', false, nullptr), nullptr);
  // A map without entries is valid, unlike a refused one: it replaces the row's glyphs with none.
  tools::Bytes empty = tools::WriteGlyphMap({});
  EXPECT_TRUE(fonts.LoadGlyphMapBytes(empty.data(), empty.size(), 6).ok());
  EXPECT_EQ(fonts.FindGlyph('D', true, nullptr), nullptr);  // no glyphs: no default
  EXPECT_FALSE(fonts.HasFontTexture(6));                    // no texture files: the row draws nothing
}

}  // namespace
