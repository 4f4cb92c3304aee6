/*
 * Checks the font writer against the installed fonts rather than made-up ones. Each test opens its
 * own renderer through Demo, then compares faces and advances with anchor values, a rendered set
 * with the renderer's own cell output, or the errors given for input that cannot be used. A failed
 * open in Demo ends the whole test program.
 */
#include "tools/font_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using tools::GlyphRenderer;

struct AdvanceAnchor {
  uint32_t codePoint;
  int face;
  uint16_t advance;
};
// Faces and advances read with fontTools (font_advance_anchor.py).
constexpr AdvanceAnchor kAnchors[] = {
#include "tools/font_advance_anchor.inc"
};

GlyphRenderer Demo() {
  base::Result<GlyphRenderer> r = GlyphRenderer::Open(tools::DemoFontFiles());
  if (!r.ok()) {
    ADD_FAILURE() << r.error().file << ": " << r.error().what << " (scripts/deps installs the fonts)";
    // ADD_FAILURE only records the failure and goes on, and there is no renderer to return here,
    // so the run has to stop before the result is dereferenced.
    std::abort();
  }
  return std::move(*r);
}

TEST(FontWriterTest, FacesAndAdvancesMatchTheFontsOwnTables) {
  GlyphRenderer r = Demo();
  for (const AdvanceAnchor& a : kAnchors) {
    EXPECT_EQ(r.FaceOf(a.codePoint), a.face) << std::hex << a.codePoint;
    EXPECT_EQ(r.Advance(a.face, a.codePoint), a.advance) << std::hex << a.codePoint;
  }
}

TEST(FontWriterTest, CellsLieInCodeOrderAtTheirPlaceInTheSlices) {
  GlyphRenderer r = Demo();
  // The input is out of order and has "A" twice: five strings less one repeat, plus "_" and " ",
  // must give six cells.
  base::Result<tools::FontSet> set = tools::RenderFontSet(r, {"한", "A", "A", "é", "日"});
  ASSERT_TRUE(set.ok()) << set.error().what;
  // " ", "A", "_", "é", "日", "한" by packed code, "_" and " " always there.
  const uint32_t codes[] = {0x20, 0x41, 0x5F, 0xC3A9, 0xE697A5, 0xED959C};
  ASSERT_EQ(set->glyphs.size(), std::size(codes));
  EXPECT_EQ(set->slices, 1u);
  EXPECT_EQ(set->texels.size(), size_t(1024) * 1024 * 4);
  for (size_t n = 0; n < std::size(codes); ++n) {
    EXPECT_EQ(set->glyphs[n].code, codes[n]);
    EXPECT_EQ(set->glyphs[n].cell, n);
  }
  const uint32_t a = tools::DecodeCodePoint("A");
  EXPECT_EQ(set->glyphs[1].advance, r.Advance(r.FaceOf(a), a));
  const std::vector<uint8_t> cell = r.RenderCell(r.FaceOf(a), a);
  size_t inked = 0;
  for (size_t y = 0; y < 64; ++y)
    for (size_t x = 0; x < 64; ++x) {
      // For example, x = 2, y = 1 reads texel 1024 + 66 = 1090, which starts at byte 4360.
      const uint8_t* t = &set->texels[(y * 1024 + 64 + x) * 4];  // cell 1: column 1, row 0
      ASSERT_EQ(t[3], cell[y * 64 + x]) << x << ", " << y;
      // The AND is 0xFF only when all three colour bytes are 0xFF.
      EXPECT_EQ(t[0] & t[1] & t[2], 0xFF);
      inked += cell[y * 64 + x] != 0;
    }
  EXPECT_GT(inked, 200u);  // a real "A", not an empty cell
  // Its ink stands on the baseline inside the 60-texel box.
  for (size_t x = 0; x < 64; ++x) EXPECT_EQ(cell[size_t(tools::kGlyphBaseline + 2) * 64 + x], 0) << x;
  size_t onBaseline = 0;
  // Row 47, the last one above the baseline, starts at index 47 * 64 = 3008.
  for (size_t x = 0; x < 64; ++x) onBaseline += cell[size_t(tools::kGlyphBaseline - 1) * 64 + x] != 0;
  EXPECT_GT(onBaseline, 4u);
}

TEST(FontWriterTest, CharactersNoFontHoldsAreNamed) {
  GlyphRenderer r = Demo();
  // The four bytes are U+10FFFD, a private-use code point.
  base::Result<tools::FontSet> set = tools::RenderFontSet(r, {"A", "\xF4\x8F\xBF\xBD"});
  ASSERT_FALSE(set.ok());
  EXPECT_NE(set.error().what.find("\xF4\x8F\xBF\xBD"), std::string::npos);
  EXPECT_FALSE(GlyphRenderer::Open({"/nonexistent/font.ttf"}).ok());
  // A lead byte without its continuation byte is not a whole character.
  EXPECT_EQ(tools::DecodeCodePoint("\xC3"), 0xFFFFFFFFu);
  EXPECT_EQ(tools::DecodeCodePoint("\xED\x95\x9C"), 0xD55Cu);
}

}  // namespace
