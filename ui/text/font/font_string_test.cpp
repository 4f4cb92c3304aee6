#include "ui/text/font/font_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/text_hooks.h"
#include "ui/text/text_slots.h"
#include "tools/text_writer.h"

namespace {

using tools::GlyphMapEntry;

struct BlockMatrixCase {
  float block[11];  // page width, height, rotation, scale x y z, origin x y z, offset x y
  float parent[16];
  float world[16];
};
#include "ui/text/font/block_matrix_anchor.inc"

// The block's world matrix against numpy's product of the same steps (row
// vectors: half-size shift, rotation, shift back, scale, origin, parent).
TEST(FontBlockMatrix, MatchesTheNumpyProduct) {
  for (const BlockMatrixCase& c : kBlockMatrixCases) {
    CFontString text;
    text.pageWidth = c.block[0];
    text.pageHeight = c.block[1];
    text.rotation = c.block[2];
    text.scaleX = c.block[3];
    text.scaleY = c.block[4];
    text.scaleZ = c.block[5];
    text.originX = c.block[6];
    text.originY = c.block[7];
    text.originZ = c.block[8];
    std::memcpy(text.parent.m, c.parent, sizeof c.parent);
    const Matrix4 m = text.BlockMatrix(c.block[9], c.block[10]);
    for (int k = 0; k < 16; ++k) {
      const float want = c.world[k];
      EXPECT_NEAR(want, m.m[k / 4][k % 4], 1e-4f * std::max(1.0f, std::fabs(want)))
          << "rotation " << c.block[2] << " element " << k;
    }
  }
}

class FontTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
  }
  void SetUp() override {
    // Cell = position in the list; "p" is 30 texels wide, the rest 60.
    std::vector<GlyphMapEntry> glyphs;
    const uint32_t codes[] = {' ', '(', ')', '0', '1', '2', 'A', 'B', 'C', 'X', 'Z', '_', 'a', 'p', 0xE38182};
    for (uint32_t c : codes) glyphs.push_back({c, uint16_t(glyphs.size()), uint16_t(c == 'p' ? 30 : 60)});
    glyphs.push_back({0xE38184, 300, 60});
    sim.folder.Write(ui::text::font::FontRowInfo(6).glyphMap, tools::WriteGlyphMap(glyphs));
    GetFontManager().SetFontLanguage(6);
    ClearTextSlots();
  }
  void TearDown() override {
    ui::text::SetTextMenuHooks({});
    ClearTextSlots();
  }
  engine::file::SimDevice sim;
};

TEST_F(FontTextTest, GlyphSpritesSampleTheirCell) {
  const struct {
    uint32_t code;
    uint32_t cell;
  } cases[] = {{'A', 6}, {0xE38184, 300}, {'Q', 11}};  // "Q" is missing: the "_" cell
  for (const auto& c : cases) {
    CFontSpr s;
    s.InitGlyph(c.code, 10, 20, 60, 60, {~0u, ~0u, ~0u, ~0u}, false, false);
    const uint32_t n = c.cell;
    EXPECT_EQ(s.cell, n);
    EXPECT_FLOAT_EQ(s.quad.du, 60.0f / 1024);
    EXPECT_FLOAT_EQ(s.quad.dv, 60.0f / 1024);
    EXPECT_FLOAT_EQ(s.quad.u, float(n % 16) * 64 / 1024);
    EXPECT_FLOAT_EQ(s.quad.v, float(((n / 16) * 64) % 1024) / 1024);
    EXPECT_FLOAT_EQ(s.quad.w, (float(n / 256) + 0.5f) / 16);
    EXPECT_FLOAT_EQ(s.quad.x, 10);
  }
  CFontSpr half;
  half.InitGlyph('p', 0, 0, 60, 60, {~0u, ~0u, ~0u, ~0u}, true, false);
  EXPECT_FLOAT_EQ(half.quad.width, 30);
  EXPECT_FLOAT_EQ(half.quad.du, 30.0f / 1024);
}

TEST_F(FontTextTest, StatusIconsScaleAboutTheirAlignmentLine) {
  const struct {
    int32_t align;
    float y;
  } cases[] = {{2, 100.0f}, {1, 100.0f + 4.9565f}, {0, 100.0f + 9.913f}};
  for (const auto& c : cases) {
    CFontSpr s;
    s.InitIcon("FS2", 0, 100, 60, 60, {~0u, ~0u, ~0u, ~0u}, c.align, false, false, 0);
    EXPECT_NEAR(s.quad.width, 46.96f, 0.01f);
    EXPECT_NEAR(s.quad.height, 50.09f, 0.01f);
    EXPECT_NEAR(s.quad.y, c.y, 0.01f) << c.align;
    EXPECT_EQ(s.texture, 1);
    EXPECT_FLOAT_EQ(s.quad.u, 40.0f / 512);
    EXPECT_FLOAT_EQ(s.quad.du, 30.0f / 512);
  }
  CFontSpr kept;
  kept.InitIcon("EL3", 0, 100, 60, 60, {~0u, ~0u, ~0u, ~0u}, 0, false, true, 0);
  EXPECT_FLOAT_EQ(kept.quad.width, 60);
  EXPECT_FLOAT_EQ(kept.quad.v, 480.0f / 512);
}

TEST_F(FontTextTest, FadingSpritesReachFullAlphaOnTheTenthStep) {
  CFontSpr s;
  s.InitGlyph('A', 0, 0, 60, 60, {0xFF102030u, 0x80102030u, ~0u, ~0u}, false, true);
  s.alignX = 5;
  for (int step = 1; step <= 12; ++step) {
    s.Step();
    const uint32_t expected = step >= 10 ? 255u : uint32_t(25.5f * float(step));
    EXPECT_NEAR(double(s.quad.colors[0] >> 24), double(expected), 1.0) << step;
    EXPECT_EQ(s.quad.colors[0] & 0xFFFFFFu, 0x102030u);
  }
  EXPECT_EQ(s.quad.colors[0] >> 24, 255u);
  EXPECT_EQ(s.quad.colors[1] >> 24, 128u);
  EXPECT_FLOAT_EQ(s.quad.x, 5);
}

int32_t CountKind(const CFontString& t, int32_t kind) {
  int32_t n = 0;
  for (int32_t i = 0; i < t.GetItemCount(); ++i) n += t.Items()[i].kind == kind ? 1 : 0;
  return n;
}

TEST_F(FontTextTest, SizeAndColourCodesChangeTheFollowingCharacters) {
  CFontString t;
  t.SetText("\x01(0,40)A\x01(0,0)B");
  ASSERT_EQ(t.GetItemCount(), 5);
  EXPECT_FLOAT_EQ(t.Items()[1].width, 0);
  EXPECT_FLOAT_EQ(t.Items()[1].height, 40);
  EXPECT_FLOAT_EQ(t.Items()[3].width, 60);
  EXPECT_FLOAT_EQ(t.Items()[3].height, 60);

  CFontString c;
  c.colors = {0x80112233u, 0x80112233u, 0x80112233u, 0x80112233u};
  c.SetText("\x03(4)A\x03(0)B\x03(12)C");
  EXPECT_EQ(c.Items()[1].colors[0], 0x80BE2828u);
  EXPECT_EQ(c.Items()[3].colors[2], 0x80112233u);
  EXPECT_EQ(c.Items()[5].colors[0], 0x80112233u);  // 12 changes nothing
}

TEST_F(FontTextTest, NamesAndSlotsLayOutTheirText) {
  CFontString unknown;
  unknown.SetText("\x04(ZZZ)");
  EXPECT_EQ(unknown.GetItemCount(), 1 + 5 + 1);
  EXPECT_EQ(unknown.Items()[1].code, uint32_t('('));

  ui::text::SetTextMenuHooks({[](const char* tag, std::string* name) {
                                if (std::string(tag) != "BOK") return false;
                                *name = "Ba";
                                return true;
                              },
                              nullptr, nullptr});
  CFontString named;
  named.SetText("\x04(BOK)!");
  EXPECT_EQ(named.GetItemCount(), 1 + 2 + 1 + 1);

  SetTextSlotNumber(3, 12, nullptr);
  SetTextSlotString(0, "Z", nullptr);
  const struct {
    const char* text;
    int32_t chars;
  } cases[] = {{"\x0B(3)", 2}, {"\x0B(12)", 0}, {"\x0B", 1}, {"\x0B()", 1}};
  for (const auto& c : cases) {
    CFontString s;
    s.SetText(c.text);
    EXPECT_EQ(CountKind(s, kSprChar), c.chars) << c.text;
  }
}

TEST_F(FontTextTest, RubySitsOverTheItemsBeforeIt) {
  CFontString t;
  t.rubyBand = true;
  t.SetText("AB\x0D(2,\xE3\x81\x82 \xE3\x81\x82)");
  ASSERT_EQ(CountKind(t, kSprRuby), 2);
  const float x0 = t.Items()[0].x;
  EXPECT_NEAR(t.Items()[3].x - x0, 13.83f, 0.01f);
  EXPECT_NEAR(t.Items()[4].x - x0, 75.58f, 0.01f);
  EXPECT_EQ(t.Items()[3].rubyBase, 0);
  EXPECT_TRUE(t.hasRuby);

  CFontString over;  // a count beyond the items before the code is cut to them
  over.rubyBand = true;
  over.SetText("A\x0D(99,a)");
  EXPECT_EQ(over.Items()[2].rubyBase, 0);
}

TEST_F(FontTextTest, AnchorsMoveTheOriginByThePageSize) {
  CFontString t;
  t.SetText("A");
  t.pageWidth = 200;
  t.pageHeight = 100;
  t.anchorMode = 5;
  t.SetScale(2, 2, 1);
  t.SetPosition(500, 300, 0);
  EXPECT_FLOAT_EQ(t.originX, 300);
  EXPECT_FLOAT_EQ(t.originY, 200);
}

TEST_F(FontTextTest, ItemsNeverOutgrowTheirArray) {
  SetTextSlotString(1, std::string(255, 'A').c_str(), nullptr);
  ui::text::SetTextMenuHooks({[](const char*, std::string* name) {
                                *name = std::string(200, 'B');
                                return true;
                              },
                              nullptr, nullptr});
  const std::string args(600, '1');
  const char* texts[] = {"\x0B(1)\x0B(1)", "\x04(X)", "\x0D(5,aaaaaaaaaaaa)", "\xE3\x81", "\x06(ST1)\x06(ST2)"};
  for (const char* text : texts) {
    CFontString t;
    t.SetText(text);
    EXPECT_LE(t.GetItemCount(), t.GetItemCapacity()) << text;
    EXPECT_GE(t.GetItemCapacity(), CFontString::EstimateItemCount(text));
  }
  CFontString longArgs;
  longArgs.SetText(("\x02(" + args + ")A").c_str());
  EXPECT_EQ(longArgs.GetArgBuffer()[255], '\0');
  EXPECT_EQ(CountKind(longArgs, kSprChar), 1);
}

std::vector<int32_t> RevealSteps(CFontString& t, int steps) {
  std::vector<int32_t> shown;
  for (int i = 0; i < steps; ++i) {
    t.ApplyAlign();
    shown.push_back(t.revealIndex);
  }
  return shown;
}

TEST_F(FontTextTest, RevealWaitsAndPauses) {
  CFontString t;
  t.hold = true;
  t.revealWait = 2;
  t.SetText("ABC");
  t.hold = false;
  // Items revealed after each step: A on 1, B on 3, C on 5.
  EXPECT_EQ(RevealSteps(t, 5), (std::vector<int32_t>{1, 1, 2, 2, 3}));

  CFontString p;
  p.hold = true;
  p.SetText("A\x05(30)B");
  p.hold = false;
  std::vector<int32_t> shown = RevealSteps(p, 32);
  EXPECT_EQ(shown[0], 2);  // A and the pause marker
  EXPECT_EQ(shown[29], 2);
  EXPECT_EQ(shown[30], 3);  // B, 30 steps after A
}

TEST_F(FontTextTest, ConfirmCompletesTurnsAndEnds) {
  CFontString t;
  t.hold = true;
  t.revealWait = 5;
  t.SetText(
      "AB\x0C"
      "CD");
  t.hold = false;
  t.ApplyAlign();
  EXPECT_FALSE(t.RequestAdvance(1));  // completes the page
  EXPECT_EQ(t.revealIndex, 2);
  EXPECT_EQ(t.pageNumber, 0);
  EXPECT_FALSE(t.RequestAdvance(1));  // turns
  EXPECT_EQ(t.pageNumber, 1);
  EXPECT_EQ(t.firstVisible, 2);
  EXPECT_FALSE(t.RequestAdvance(1));  // completes the last page
  EXPECT_EQ(t.revealIndex, 5);
  EXPECT_TRUE(t.RequestAdvance(1));  // the end
}

TEST_F(FontTextTest, BusyRestsTenStepsAfterRevealingStops) {
  CFontString t;
  t.hold = true;
  t.SetText("ABC");
  t.hold = false;
  for (int step = 1; step <= 10; ++step) {
    t.ApplyAlign();
    EXPECT_TRUE(t.busy) << step;
  }
  t.ApplyAlign();
  EXPECT_FALSE(t.busy);
}

// A reveal parked on a page break and then on the end stays where it is
// with no advance, rests busy for ten steps counted from the step it
// stopped in, and moves on when an advance comes.
TEST_F(FontTextTest, ParkedRevealRestsThenTurns) {
  CFontString t;
  t.fadeIn = true;
  t.revealWait = 3;
  t.hold = true;
  t.SetText(
      "AB\x0C"
      "CD");
  t.hold = false;
  auto stopAndRest = [&t](int32_t parkedAt, const char* where) {
    int steps = 0;
    while (t.revealing || t.revealIndex != parkedAt) {
      t.ApplyAlign();
      ASSERT_LT(++steps, 100) << where;
    }
    int busySteps = 1;  // the step that stopped the reveal
    for (int step = 0; step < 30; ++step) {
      t.ApplyAlign();
      EXPECT_EQ(t.revealIndex, parkedAt) << where;
      EXPECT_FALSE(t.revealing) << where;
      if (t.busy) ++busySteps;
    }
    EXPECT_EQ(busySteps, 10) << where;
    for (int32_t i = t.firstVisible; i < parkedAt; ++i) EXPECT_EQ(t.Items()[i].fade, 1.0f) << where << " " << i;
  };
  stopAndRest(2, "page break");
  EXPECT_EQ(t.pageNumber, 0);
  t.RequestAdvance(1);
  EXPECT_EQ(t.pageNumber, 1);
  EXPECT_TRUE(t.revealing);
  stopAndRest(5, "end");
  EXPECT_TRUE(t.RequestAdvance(1));
  // A new text holds letters where the old one parked: its reveal runs on
  // to its own end.
  t.hold = true;
  t.SetText("ABCDEFG");
  t.hold = false;
  stopAndRest(7, "new text");
}

TEST_F(FontTextTest, PagesAndScrolling) {
  CFontString t;
  t.SetText(
      "A\x0C"
      "B\x0C"
      "C");
  EXPECT_EQ(t.GetPageCount(), 3);
  t.GoToPage(3);
  EXPECT_EQ(t.pageNumber, 0);
  t.GoToPage(2);
  EXPECT_EQ(t.pageNumber, 2);
  EXPECT_EQ(t.firstVisible, 4);
  t.GoToPage(1);
  EXPECT_EQ(t.pageNumber, 1);
  EXPECT_EQ(t.firstVisible, 2);

  std::string lines;
  for (int i = 0; i < 12; ++i) lines += std::string(i == 0 ? "" : "\x0A") + "AB";
  CFontString s;
  s.scrollMode = true;
  s.linesPerWindow = 5;
  s.SetText(lines.c_str());
  EXPECT_EQ(s.lastWindowStart, 7 * 3);  // line 8's first item
  EXPECT_EQ(s.visibleEnd, 15);
  int moves = 0;
  while (s.ScrollDown()) ++moves;
  EXPECT_EQ(moves, 7);
  EXPECT_EQ(s.firstVisible, 21);
  EXPECT_TRUE(s.ScrollLinesUp(2));
  EXPECT_EQ(s.firstVisible, 15);
}

TEST_F(FontTextTest, MeasureAndAlignLines) {
  CFontString t;
  t.SetText(
      "AB\x0A"
      "A");
  const CFontString::Size page = t.MeasurePage(0);
  EXPECT_FLOAT_EQ(page.width, 122);
  EXPECT_FLOAT_EQ(page.height, 62 + 60);
  EXPECT_EQ(t.GetLineCount(), 2);
  t.AlignLines(2);
  EXPECT_FLOAT_EQ(t.Items()[3].alignX, 62);
  EXPECT_FLOAT_EQ(t.Items()[0].alignX, 0);
  EXPECT_EQ(t.CountFittingChars(0, 100), 1);
  EXPECT_EQ(t.CountFittingChars(0, 1000), 2);
}

// Faded-in items are not stepped again, yet a new alignment or a new text
// still reaches their quads.
TEST_F(FontTextTest, SettledQuadsFollowAlignmentAndNewText) {
  CFontString t;
  t.SetText(
      "AB\x0A"
      "A");
  for (int i = 0; i < 40; ++i) t.ApplyAlign();
  ASSERT_EQ(t.revealIndex, t.GetItemCount() - 1);  // at the end marker
  const CFontSpr& a = t.Items()[3];
  EXPECT_FLOAT_EQ(a.quad.x, a.x);
  EXPECT_EQ(a.quad.colors[0] >> 24, 255u);
  t.AlignLines(2);
  EXPECT_FLOAT_EQ(t.Items()[3].quad.x, t.Items()[3].x + 62);
  t.AlignLines(1);
  EXPECT_FLOAT_EQ(t.Items()[3].quad.x, t.Items()[3].x);
  t.SetText("BA");
  for (int i = 0; i < 40; ++i) t.ApplyAlign();
  ASSERT_GT(t.Items()[1].x, 0);
  EXPECT_FLOAT_EQ(t.Items()[1].quad.x, t.Items()[1].x);
}

// The counts kept from the text and the quads of faded-in items (no longer
// stepped) agree, frame by frame, with scans of the items and with one more
// step, through a fading reveal, page turns, a realignment half-way
// and scrolling.
int32_t ScanMarkers(const CFontString& t, int32_t code, int32_t begin, int32_t end) {
  int32_t n = 0;
  for (int32_t i = std::max(begin, 0); i < std::min(end, t.GetItemCount()); ++i)
    n += t.Items()[i].kind == kSprMarker && int32_t(t.Items()[i].code) == code ? 1 : 0;
  return n;
}

void ExpectStepped(const CFontString& t, int frame) {
  for (int32_t i = std::max(t.firstVisible, 0); i < std::min(t.revealIndex, t.GetItemCount()); ++i) {
    if (t.Items()[i].fade < 1.0f) continue;  // still fading: stepped every frame
    CFontSpr again = t.Items()[i];
    again.Step();
    const FontQuad &got = t.Items()[i].quad, &want = again.quad;
    ASSERT_TRUE(got.x == want.x && got.y == want.y && got.colors == want.colors && t.Items()[i].fade == again.fade)
        << "frame " << frame << " item " << i << ": x " << got.x << " want " << want.x << ", alpha "
        << (got.colors[0] >> 24) << " want " << (want.colors[0] >> 24);
  }
}

TEST_F(FontTextTest, KeptCountsAndSettledItemsFollowTheText) {
  CFontString t;
  t.fadeIn = true;
  t.SetText(
      "AB\x0A"
      "ABC\x0C"
      "A\x0A"
      "B\x0A"
      "C\x0C"
      "XZ");
  EXPECT_EQ(t.GetNewLineCount(), ScanMarkers(t, 10, 0, t.GetItemCount()));
  const CFontString::Size first = t.GetSize();
  for (int frame = 0; frame < 120; ++frame) {
    if (frame == 25) t.AlignLines(2);  // moves every item already settled
    if (frame % 30 == 29)
      t.RequestAdvance(1);
    else
      t.ApplyAlign();
    ASSERT_EQ(t.GetPageCount(), 1 + ScanMarkers(t, 12, 0, t.visibleEnd)) << frame;
    ASSERT_EQ(t.GetRevealedLineCount(), ScanMarkers(t, 10, t.firstVisible, t.revealIndex)) << frame;
    ExpectStepped(t, frame);
  }
  EXPECT_EQ(t.pageNumber, 2);
  t.GoToPage(0);
  t.ApplyAlign();
  ExpectStepped(t, 120);
  EXPECT_EQ(t.firstVisible, 0);
  EXPECT_EQ(t.GetRevealedLineCount(), ScanMarkers(t, 10, 0, t.revealIndex));
  t.charSpacing = 10;
  EXPECT_GT(t.GetSize().width, first.width);
  // Another text with its breaks elsewhere, read at the same indices as
  // the last reading of the old one: the counts are those of the new text.
  t.firstVisible = 0, t.revealIndex = 5, t.visibleEnd = 9;
  EXPECT_EQ(t.GetRevealedLineCount(), ScanMarkers(t, 10, 0, 5));
  EXPECT_EQ(t.GetPageCount(), 1 + ScanMarkers(t, 12, 0, 9));
  t.SetText(
      "A\x0A"
      "B\x0A"
      "C\x0A"
      "D\x0A"
      "E\x0C"
      "F\x0C"
      "GHIJ");
  t.firstVisible = 0, t.revealIndex = 5, t.visibleEnd = 9;
  EXPECT_EQ(t.GetRevealedLineCount(), ScanMarkers(t, 10, 0, 5));
  EXPECT_EQ(t.GetPageCount(), 1 + ScanMarkers(t, 12, 0, 9));
  for (int frame = 0; frame < 60; ++frame) {
    t.ApplyAlign();
    ASSERT_EQ(t.GetPageCount(), 1 + ScanMarkers(t, 12, 0, t.visibleEnd)) << frame;
    ASSERT_EQ(t.GetRevealedLineCount(), ScanMarkers(t, 10, t.firstVisible, t.revealIndex)) << frame;
  }

  std::string lines;
  for (int i = 0; i < 12; ++i) lines += std::string(i == 0 ? "" : "\x0A") + (i == 6 ? "ABCABC" : "AB");
  CFontString s;
  s.scrollMode = true;
  s.linesPerWindow = 5;
  s.SetText(lines.c_str());
  const float narrow = s.GetSize().width;
  for (int frame = 0; frame < 40; ++frame) {
    if (frame % 8 == 7) s.ScrollDown();
    s.ApplyAlign();
    ASSERT_EQ(s.GetPageCount(), 1);
    ASSERT_EQ(s.GetRevealedLineCount(), ScanMarkers(s, 10, s.firstVisible, s.revealIndex)) << frame;
  }
  EXPECT_GT(s.GetSize().width, narrow);  // the long line has scrolled into the window
}

// A text set again that fits the items of an earlier one is laid out in the
// same buffer (a panel that sets its texts every frame allocates nothing);
// a longer one gets a buffer of its own, and each lays out all its items.
TEST_F(FontTextTest, ATextThatFitsReusesTheItemsOfAnEarlierOne) {
  CFontString text;
  text.SetText("ABCABCABC");
  const CFontSpr* first = text.Items();
  const int32_t long9 = text.GetItemCount();
  text.SetText("AB");
  EXPECT_EQ(text.Items(), first);
  EXPECT_LT(text.GetItemCount(), long9);
  EXPECT_GE(text.GetItemCapacity(), text.GetItemCount());
  text.SetText("ABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABCABC");
  EXPECT_GT(text.GetItemCount(), long9);
  EXPECT_GE(text.GetItemCapacity(), text.GetItemCount());
  const CFontSpr* longer = text.Items();
  text.SetText("ABCABCABC");
  EXPECT_EQ(text.Items(), longer);
  EXPECT_EQ(text.GetItemCount(), long9);
}

}  // namespace
