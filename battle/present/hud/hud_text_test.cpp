// The battle text sprite: layout sizes, decoding, anchors, clamping, the
// strip it posts and its colours.
#include "battle/present/hud/hud_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "gfx/device/front/sys_primitive.h"

namespace {

struct Batch : ::testing::Test {
  CSysPrimitive batch;
  void SetUp() override {
    ASSERT_TRUE(batch.Create(4096));
    BTL::SetBtl2DBatcher(&batch);
  }
  void TearDown() override {
    BTL::SetBtl2DBatcher(nullptr);
    batch.Destroy();
  }
};

TEST(HudTextLayout, SizesOfTheDocumentedTexts) {
  struct Case {
    const char* text;
    bool shadow;
    float width, height;
  };
  const Case cases[] = {
      {"12", true, 61.0f, 36.0f},           // 28.5 + 2 + 28.5 + 2
      {"12", false, 57.0f, 36.0f},          //
      {"", true, 0.0f, 0.0f},               // empty: nothing
      {"1\n", true, 30.5f, 36.0f + 38.0f},  // a closing line feed adds 38 with shadow
      {"1\n", false, 28.5f, 72.0f},         // and 36 without
      {"1 1", false, 28.5f + 25 + 28.5f, 36.0f},
      {"\xE3\x81\x82"
       "1",
       false, 28.5f, 36.0f},  // a character outside the set: no gap
  };
  for (const Case& c : cases) {
    BTL::CBtl2DString s;
    s.SetShadow(c.shadow);
    s.SetText(c.text);
    EXPECT_FLOAT_EQ(s.GetWidth(), c.width) << c.text;
    EXPECT_FLOAT_EQ(s.GetHeight(), c.height) << c.text;
  }
}

TEST(HudTextLayout, LeadBytesOutsideTheSequencesEndTheText) {
  for (int lead : {0x80, 0xBF, 0xC0, 0xC1, 0xF8, 0xFF}) {
    std::string t = "A";
    t += char(lead);
    t += "B";
    BTL::CBtl2DString s;
    s.SetText(t.c_str());
    s.Layout();
    ASSERT_EQ(s.GetGlyphs().size(), 2u) << lead;
    EXPECT_EQ(s.GetGlyphs()[0], 0) << lead;
    EXPECT_EQ(s.GetGlyphs()[1], BTL::kGlyphEnd) << lead;
  }
  // A sequence cut by the text's end ends it.
  const char cut[] = {'A', char(0xD0), 0};
  BTL::CBtl2DString s;
  s.SetText(cut);
  s.Layout();
  EXPECT_EQ(s.GetGlyphs().size(), 2u);
  size_t pos = 0;
  uint32_t code = 0;
  EXPECT_TRUE(BTL::DecodeBtl2DChar(cut, 2, &pos, &code));
  EXPECT_FALSE(BTL::DecodeBtl2DChar(cut, 2, &pos, &code));
}

TEST(HudTextLayout, ItalicLinesAndTheGlyphCap) {
  BTL::CBtl2DString s;
  s.SetShadow(false);
  s.SetItalic(true);
  s.SetText("A\nAA");
  EXPECT_FLOAT_EQ(s.GetWidth(), 62.0f + 20.0f);
  ASSERT_EQ(s.GetLineWidths().size(), 2u);
  EXPECT_FLOAT_EQ(s.GetLineWidths()[0], 31.0f + 20.0f);
  // At most 128 glyphs are laid out.
  std::string many(300, 'l');
  s.SetText(many.c_str());
  s.Layout();
  EXPECT_EQ(s.GetGlyphs().size(), 129u);
}

TEST(HudTextLayout, TheTableIsIndexedAsListed) {
  const BTL::Btl2DGlyph* g = BTL::GetBtl2DGlyphTable();
  EXPECT_EQ(g[0].code, 0x41u);
  EXPECT_EQ(g[52].code, uint32_t('1'));
  EXPECT_FLOAT_EQ(g[13].u, 448.0f);  // N skips a column
  EXPECT_EQ(g[133].code, 0xD091u);   // Б
  EXPECT_FLOAT_EQ(g[197].advance, 23.0f);
  EXPECT_FLOAT_EQ(g[197].v, 160.0f);
}

TEST_F(Batch, StripIndicesTextureCoordinatesAndShadow) {
  BTL::CBtl2DString s;
  s.SetText("AB");
  s.SetPosition(100, 200);
  s.Draw();
  // Shadow and text: 8 vertices twice, 8 + 2 - 1 = 9 indices twice, with
  // a cut between the passes (else the strip joins the shadow's last glyph
  // to the text's first one with two stray triangles).
  ASSERT_EQ(batch.GetVertexCount(), 16);
  ASSERT_EQ(batch.GetIndexCount(), 19);
  const uint16_t* idx = batch.GetIndices();
  const uint16_t want[9] = {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7};
  EXPECT_EQ(idx[9], 0xFFFF);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(idx[i], want[i]) << i;
    EXPECT_EQ(idx[10 + i], want[i] == 0xFFFF ? 0xFFFF : want[i] + 8) << i;
  }
  const SysPrimitiveVertex* v = batch.GetVertices();
  // Shadow pass at +2, +2, black at half alpha.
  EXPECT_FLOAT_EQ(v[0].x, 102.0f);
  EXPECT_FLOAT_EQ(v[0].y, 202.0f);
  EXPECT_EQ(v[0].color, 0x7F000000u);
  EXPECT_FLOAT_EQ(v[3].x, 102.0f + 31.0f);
  EXPECT_FLOAT_EQ(v[3].y, 202.0f + 36.0f);
  // B: its pen after A and the 2 of the shadow; texture (w cx + u) / 512.
  EXPECT_FLOAT_EQ(v[4].x, 102.0f + 33.0f);
  EXPECT_FLOAT_EQ(v[5].u, (29.5f + 32.0f) / 512.0f);
  EXPECT_FLOAT_EQ(v[6].v, 36.0f / 512.0f);
  // The text pass moved by (-2, -2) with the text colours.
  EXPECT_FLOAT_EQ(v[8].x, 100.0f);
  EXPECT_FLOAT_EQ(v[8].y, 200.0f);
  EXPECT_EQ(v[8].color, 0xFFFFFFFFu);
}

TEST_F(Batch, ItalicColoursAlphaAndLines) {
  BTL::CBtl2DString s;
  s.SetShadow(false);
  s.SetItalic(true);
  s.SetUniformScale(2.0f);
  s.SetColorRow(2);
  s.SetAlpha(0.5f);
  s.SetText("A\nA");
  s.SetPosition(0, 0);
  s.Draw();
  ASSERT_EQ(batch.GetVertexCount(), 8);
  const SysPrimitiveVertex* v = batch.GetVertices();
  EXPECT_FLOAT_EQ(v[0].x, 2.0f * 20.0f);  // top corners move by scale y x slant
  EXPECT_FLOAT_EQ(v[2].x, 0.0f);
  EXPECT_FLOAT_EQ(v[2].y, 72.0f);  // glyph quads are 36 x scale high
  EXPECT_EQ(v[0].color, 0x7FFFF5F5u);
  EXPECT_EQ(v[2].color, 0x7FFA8282u);
  EXPECT_FLOAT_EQ(v[4].y, 36.0f);  // but lines sit 36 apart at any scale
}

TEST_F(Batch, AlphaOutOfRangeOrNotANumberIsClamped) {
  struct Case {
    float alpha;
    uint32_t top;
  };
  for (const Case c : {Case{2.0f, 0xFFFFFFFFu}, Case{-1.0f, 0x00FFFFFFu}, Case{std::nanf(""), 0x00FFFFFFu}}) {
    BTL::CBtl2DString s;
    s.SetShadow(false);
    s.SetAlpha(c.alpha);
    s.SetText("A");
    s.SetPosition(0, 0);
    s.Draw();
    ASSERT_EQ(batch.GetVertexCount(), 4);
    EXPECT_EQ(batch.GetVertices()[0].color, c.top) << c.alpha;
  }
}

TEST_F(Batch, AnchorsAndNothingForAnEmptyText) {
  BTL::CBtl2DString empty;
  empty.SetPosition(10, 10);
  empty.Draw();
  EXPECT_EQ(batch.GetVertexCount(), 0);

  BTL::CBtl2DString s;
  s.SetShadow(false);
  s.SetAnchorPoint(8);
  s.SetText("A");
  s.SetPosition(500, 300);
  s.Draw();
  ASSERT_EQ(batch.GetVertexCount(), 4);
  EXPECT_FLOAT_EQ(batch.GetVertices()[3].x, 500.0f);  // bottom-right corner at the point
  EXPECT_FLOAT_EQ(batch.GetVertices()[3].y, 300.0f);
}

TEST_F(Batch, ClampOnlyAfterAVisibleDraw) {
  BTL::CBtl2DString s;
  s.SetShadow(false);
  s.EnableClamp(true);
  s.SetText("A");
  s.SetPosition(1300, 100);  // outside from the start: stays unclamped
  s.Draw();
  EXPECT_FALSE(s.IsVisible());
  EXPECT_FLOAT_EQ(batch.GetVertices()[0].x, 1300.0f);
  s.Draw();
  EXPECT_FLOAT_EQ(batch.GetVertices()[0].x, 1300.0f);

  BTL::CBtl2DString d;
  d.SetShadow(false);
  d.EnableClamp(true);
  d.SetText("A");
  d.SetPosition(1200, 100);
  d.Draw();
  EXPECT_TRUE(d.IsVisible());
  d.SetPosition(1300, 100);  // drifts past the edge: stops at 1280 - width
  d.Draw();
  EXPECT_FLOAT_EQ(batch.GetVertices()[0].x, 1280.0f - 31.0f);
}

}  // namespace
