// The victory sequence's subtitles: how a line is split, how many lines are
// kept, and how they fade in and stack upwards.
#include "battle/core/post_battle_subtitles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Drawn {
  std::string text;
  float x, y;
  int32_t alpha;
};
std::vector<Drawn> gDrawn;

std::vector<std::string> Texts(const BTL::CPostBattleSubtitles& s) {
  std::vector<std::string> out;
  for (const BTL::SubtitleLine& l : s.Lines()) out.push_back(l.text + "/" + std::to_string(l.speaker));
  return out;
}

TEST(PostBattleSubtitles, AMissingLabelGivesTheNameAndAnEmptyText) {
  BTL::CPostBattleSubtitles s;
  s.AddSubtitle("Zandu", 1, "no_such_label_9999");
  ASSERT_EQ(s.Lines().size(), 1u);
  EXPECT_EQ(s.Lines().front().name, "Zandu : ");
  EXPECT_EQ(s.Lines().front().text, "");
  EXPECT_EQ(s.Lines().front().speaker, 1);
  EXPECT_EQ(s.Lines().front().alpha, 0);
}

TEST(PostBattleSubtitles, LongTextsSplitAtASpaceOrANewline) {
  const std::string at44 = std::string(44, 'a') + " " + std::string(5, 'b');  // 50 bytes
  const std::string before40 = "aaaa aaaaaaaaa " + std::string(40, 'c');      // no space after 40
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> want;  // newest first: the continuation, then the first part
  } cases[] = {
      {"a space at 44", at44, {"bbbbb/-1", std::string(44, 'a') + "/3"}},
      {"the last space before 40", before40, {std::string(40, 'c') + "/-1", "aaaa aaaaaaaaa/3"}},
      {"no space at all", std::string(60, 'd'), {std::string(60, 'd') + "/3"}},
      {"40 bytes stay one line",
       std::string(20, 'e') + " " + std::string(19, 'e'),
       {std::string(20, 'e') + " " + std::string(19, 'e') + "/3"}},
      {"a newline, the rest without its leading spaces", "first\n   second", {"second/-1", "first/3"}},
  };
  for (const Case& c : cases) {
    BTL::CPostBattleSubtitles s;
    s.AddLine("N", c.text, 3);
    EXPECT_EQ(Texts(s), c.want) << c.name;
    EXPECT_EQ(s.Lines().back().name, "N : ") << c.name;
  }
}

TEST(PostBattleSubtitles, TheOldestLineGoesOncePerAddedSubtitle) {
  BTL::CPostBattleSubtitles s;
  s.AddLine("A", "one", 1);
  s.AddLine("B", "two", 2);
  s.AddLine("C", "three", 3);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"three/3", "two/2"}));
  // A split subtitle over two kept lines leaves three: one removal per add.
  s.AddLine("D", "four\nfive", 4);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"five/-1", "four/4", "three/3"}));
  // A single line after it removes one: still three.
  s.AddLine("E", "six", 5);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"six/5", "five/-1", "four/4"}));
  // Split subtitles one after another keep one line over the count, not
  // one more each time.
  s.AddLine("F", "seven\neight", 6);
  s.AddLine("G", "nine\nten", 7);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"ten/-1", "nine/7", "eight/-1"}));
  s.Clear();
  EXPECT_TRUE(s.Lines().empty());
}

TEST(PostBattleSubtitles, LinesFadeInAndStackUpwardsFromTheBottomLine) {
  gDrawn.clear();
  BTL::SetSubtitleDrawSink([](const BTL::SubtitleLine& l, float x, float y, const BTL::SubtitleLayout&, bool) {
    gDrawn.push_back({l.text, x, y, l.alpha});
  });
  BTL::CPostBattleSubtitles s;
  s.AddLine("B", "top\nbottom", 2);
  s.Update(false);
  EXPECT_TRUE(gDrawn.empty()) << "the subtitle setting off: nothing fades or draws";
  EXPECT_EQ(s.Lines().front().alpha, 0);
  for (int i = 0; i < 14; ++i) s.Update(true);
  EXPECT_EQ(s.Lines().front().alpha, 252);
  gDrawn.clear();
  s.Update(true);
  ASSERT_EQ(gDrawn.size(), 2u);
  EXPECT_EQ(gDrawn[0].alpha, 255) << "fully shown after 15 frames";
  // With face icons the text starts after the icon column (150 + 85); a
  // continuation steps 30 up, a line with a speaker 40.
  EXPECT_EQ(gDrawn[0].text, "bottom");
  EXPECT_FLOAT_EQ(gDrawn[0].x, 235.0f);
  EXPECT_FLOAT_EQ(gDrawn[0].y, 450.0f);
  EXPECT_EQ(gDrawn[1].text, "top");
  EXPECT_FLOAT_EQ(gDrawn[1].y, 420.0f);
  s.AddLine("C", "newest", 3);
  gDrawn.clear();
  s.Update(true);
  ASSERT_EQ(gDrawn.size(), 2u);
  EXPECT_EQ(gDrawn[0].text, "newest");
  EXPECT_EQ(gDrawn[0].alpha, 18);
  EXPECT_FLOAT_EQ(gDrawn[0].y, 450.0f);
  EXPECT_EQ(gDrawn[1].text, "bottom");
  EXPECT_FLOAT_EQ(gDrawn[1].y, 410.0f);
  BTL::SetSubtitleDrawSink(nullptr);
}

TEST(PostBattleSubtitles, ALanguageWithoutItsOwnLayoutUsesLanguageOnes) {
  EXPECT_FLOAT_EQ(BTL::GetSubtitleLayout(0).glyphW, 22.0f);
  EXPECT_FLOAT_EQ(BTL::GetSubtitleLayout(1).glyphH, 28.0f);
  EXPECT_FLOAT_EQ(BTL::GetSubtitleLayout(5).iconSize, 90.0f);
}

}  // namespace
