// The exchange choice frame by frame.
#include "minigame/poker/hand_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MG2 {
namespace {

// One frame's actions: "<" left, ">" right, "c" toggle, "a" toggle all,
// "f" finish.
HandSelectInput Frame(const std::string& keys) {
  HandSelectInput in{};
  for (char k : keys) {
    in.left = in.left || k == '<';
    in.right = in.right || k == '>';
    in.toggle = in.toggle || k == 'c';
    in.toggleAll = in.toggleAll || k == 'a';
    in.finish = in.finish || k == 'f';
  }
  return in;
}

TEST(PokerSelect, FramesMoveToggleAndFinish) {
  struct Case {
    std::vector<std::string> frames;
    int32_t cursor;
    std::string flags;            // "01001"
    int32_t result;               // of the last frame
    std::vector<int32_t> sounds;  // of the last frame
    std::string hold;             // HOLD marks after the last frame
  };
  const Case cases[] = {
      {{"<"}, 4, "00000", 0, {0}, "11111"},
      {{">", ">", ">", ">", ">"}, 0, "00000", 0, {0}, "11111"},
      {{"<>"}, 0, "00000", 0, {0, 0}, "11111"},
      {{">", "c"}, 1, "01000", 0, {2}, "10111"},
      {{">", "c", "c"}, 1, "00000", 0, {2}, "11111"},
      // Left, right and a toggle in one frame: the toggle lands on the
      // cursor's new place.
      {{"<<c"}, 4, "00001", 0, {0, 2}, "11110"},
      {{"><c"}, 0, "10000", 0, {0, 0, 2}, "01111"},
      {{"a"}, 0, "11111", 0, {2}, "00000"},
      {{"c", "a"}, 0, "11111", 0, {2}, "00000"},
      {{"a", "a"}, 0, "00000", 0, {2}, "11111"},
      {{"ca"}, 0, "11111", 0, {2, 2}, "00000"},
      {{"a", "c", "a"}, 0, "11111", 0, {2}, "00000"},
      // Finishing: exchange with a card flagged, stand pat without.
      {{">", "c", "f"}, 1, "01000", 1, {}, "00000"},
      {{"f"}, 0, "00000", 2, {}, "00000"},
      {{"cf"}, 0, "10000", 1, {2}, "00000"},
      {{"a", "a", "f"}, 0, "00000", 2, {}, "00000"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& f : c.frames) trace += "[" + f + "]";
    SCOPED_TRACE(trace);
    HandSelection s{};
    HandSelectFrame last{};
    for (const std::string& f : c.frames) last = SelectCardsFrame(s, Frame(f));
    EXPECT_EQ(s.cursor, c.cursor);
    std::string flags, hold;
    for (int i = 0; i < kHandSize; ++i) {
      flags += char('0' + s.changeFlags[i]);
      hold += last.holdVisible[i] ? '1' : '0';
    }
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(hold, c.hold);
    EXPECT_EQ(last.result, c.result);
    EXPECT_EQ(std::vector<int32_t>(last.sounds, last.sounds + last.soundCount), c.sounds);
  }
}

TEST(PokerSelect, ACursorOutOfRangeStartsAtTheFirstCard) {
  for (int32_t bad : {-1, 5, 1000}) {
    HandSelection s{};
    s.cursor = bad;
    SelectCardsFrame(s, Frame("c"));
    EXPECT_EQ(s.cursor, 0);
    EXPECT_EQ(s.changeFlags[0], 1);
  }
}

}  // namespace
}  // namespace MG2
