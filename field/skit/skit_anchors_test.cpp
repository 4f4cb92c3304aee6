// The skit list, the subtitle entry and the compares against the tables
// that Python wrote (anchors/make_skit_anchors.py).
#include <gtest/gtest.h>

#include "field/skit/anchors/skit_anchors.h"
#include "field/skit/skit_conditions.h"
#include "field/skit/skit_subtitles.h"
#include "field/skit/skit_test_util.h"
#include "ui/text/text_language.h"

namespace {

// Loads a list built outside the C++ code and reads it back twice, through the label getters and
// through the raw file map, so a disagreement in layout shows up in either view.
TEST(SkitAnchors, ListLaidOutByPython) {
  SkitGuard g;
  ASSERT_TRUE(ChatListSetup(std::vector<uint8_t>(std::begin(skit_anchors::kList), std::end(skit_anchors::kList))));
  // The count takes in the duplicate and the unindexed record: two of VC100, then VC101 and VC102,
  // make 4.
  EXPECT_EQ(GetChatEntryCount(), 4);
  // VC100 twice: the later record; VC102 has flag bit 0 and is not indexed.
  EXPECT_EQ(GetChatSeenNumber("VC100"), 13);
  EXPECT_EQ(GetChatOrder("VC100"), 1);
  EXPECT_EQ(GetChatSubNumber("VC100"), 2);
  EXPECT_EQ(GetChatKind("VC101"), 5);
  EXPECT_EQ(GetChatPartyMask("VC101"), 1u);
  EXPECT_TRUE(IsChatMarked("VC101"));
  EXPECT_EQ(GetChatFirstProgress("VC101"), 10u);
  EXPECT_EQ(GetChatLastProgress("VC101"), 90u);
  EXPECT_FALSE(ChatExists("VC102"));
  const FileMap& map = GetChatFileMap();
  EXPECT_EQ(map.SetCount(), 3u);
  EXPECT_EQ(map.ConditionCount(), 4u);
  EXPECT_EQ(map.ScheduleCount(), 3u);
  EXPECT_EQ(map.CandidateCount(), 4u);
  // Condition 2 is a map name test, whose operand a is a reference into the list's text and has to
  // be resolved through the map.
  const ChatCondition c = map.Condition(2);
  EXPECT_EQ(c.kind, 3);
  EXPECT_STREQ(map.Text(uint32_t(c.a)), "town01");
  // Record 0's first set: money >= 100; its second: 0 > -1.
  g.world.Set(ChatFact::Money, 50);
  // With 50 money the first set fails, so the pass has to come from the second alternative.
  EXPECT_TRUE(TestChatConditionSets(map, map.Record(0)));
  // Progress 60: the second schedule record, candidates none and VC100 (3).
  g.world.Set(ChatFact::StoryProgress, 60);
  RefreshChatList(true, false, false);
  // The empty candidate takes no offer slot, which leaves VC100 in slot 0.
  EXPECT_STREQ(GetChatOfferLabel(0), "VC100");
}

TEST(SkitAnchors, SubtitlesLaidOutByPython) {
  // Declared before sub, the movie object is destroyed after it, so the pointer handed to Load
  // stays valid for as long as sub lives.
  Chat::IChatMovieObject movie;
  Chat::ChatSubtitleData sub;
  sub.Load(&movie, skit_anchors::kSubtitles, sizeof skit_anchors::kSubtitles);
  ASSERT_TRUE(sub.IsReady());
  EXPECT_EQ(sub.GetLineCount(), 2);
  EXPECT_STREQ(sub.GetLineName(0), "Zandu");
  EXPECT_STREQ(sub.GetLineText(0, 10), "z10");
  EXPECT_STREQ(sub.GetLineText(1, 1), "Second line 1");
  EXPECT_EQ(sub.GetLineSpeaker(1), 255);
  EXPECT_EQ(sub.GetCueCount(), 0);
}

TEST(SkitAnchors, ComparesAgainstNumpy) {
  for (const auto& row : skit_anchors::kCompares) {
    for (int op = 0; op < 6; ++op) {
      // Bit n of a mask is the expected answer of operator n. For 1 against 2 the signed mask is 2
      // + 4 + 16 = 22: not equal, less, less or equal.
      EXPECT_EQ(ChatCompare(op, row.a, row.b), ((row.signedOps >> op) & 1) != 0) << row.a << " " << row.b << " " << op;
      // The same operands are cast to unsigned, where -1 becomes 4294967295, so the two masks
      // differ when the signs do.
      EXPECT_EQ(ChatCompareUnsigned(op, uint32_t(row.a), uint32_t(row.b)), ((row.unsignedOps >> op) & 1) != 0)
          << row.a << " " << row.b << " " << op;
    }
  }
}

}  // namespace
