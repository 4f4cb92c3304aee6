// The battle pad without a device: every player's record is clear, so the
// presses seen come from auto-repeat alone.
#include "battle/core/pad.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(BattlePad, ButtonNumbersOfMasks) {
  struct Case {
    uint32_t mask;
    int32_t number;
  };
  // The number is the table entry, not the bit position: 0x1000 is bit 12 yet gives 7. No bit at
  // all, two bits together (0x3) or a bit without an entry gives -1.
  for (const Case& c : {Case{0x1000, 7}, Case{0x2000, 9}, Case{0x20, 0}, Case{0x8000000, 23}, Case{0x40, 12},
                        Case{0x3, -1}, Case{0, -1}, Case{0x10000000, -1}}) {
    EXPECT_EQ(BTL::FindButtonIndex(c.mask), c.number) << std::hex << c.mask;
  }
  EXPECT_EQ(BTL::FindAnalogIndex(9), 9);
  EXPECT_EQ(BTL::FindAnalogIndex(10), -1);
  BTL::CPad pad;
  EXPECT_EQ(BTL::GetConfirmButton(), 7);
  EXPECT_EQ(BTL::GetCancelButton(), 9);
}

// The updates (1-based, counted from the setting) on which the button read
// as pressed.
std::vector<int> PressedUpdates(BTL::CPad& pad, int player, int button, int updates) {
  std::vector<int> seen;
  for (int u = 1; u <= updates; ++u) {
    pad.UpdateAll();
    if (pad.IsPress(player, button)) {
      EXPECT_TRUE(pad.IsOn(player, button)) << "a repeat press is held too";
      seen.push_back(u);
    }
  }
  return seen;
}

TEST(BattlePad, AutoRepeatEveryIntervalFromIntervalPlusOne) {
  struct Case {
    int interval;
    std::vector<int> pressed;
  };
  // The first press comes one update after a full interval, then one per interval: 3 gives 4, 7,
  // 10. Interval 5 would press again only at 11, past the ten updates, and 0 never repeats.
  for (const Case& c : {Case{3, {4, 7, 10}}, Case{1, {2, 3, 4, 5, 6, 7, 8, 9, 10}}, Case{0, {}}, Case{5, {6}}}) {
    BTL::CPad pad;
    pad.SetAutoRepeat(2, 7, c.interval);
    EXPECT_EQ(PressedUpdates(pad, 2, 7, 10), c.pressed) << "interval " << c.interval;
    EXPECT_FALSE(pad.IsPress(1, 7)) << "other players keep their own repeats";
  }
}

TEST(BattlePad, RepeatFollowsTheAssignment) {
  BTL::CPad pad;
  pad.GetAssignment(0)->button[4] = 9;
  pad.SetAutoRepeat(0, 4, 1);
  pad.UpdateAll();
  pad.UpdateAll();
  EXPECT_TRUE(pad.IsPress(0, 4));
  EXPECT_EQ(pad.GetState(0)->pressed, 0x2000u) << "the mask of table entry 9";
}

TEST(BattlePad, ADisabledPadReadsNothingWhileItsRecordsUpdate) {
  BTL::CPad pad;
  pad.SetAutoRepeat(0, 7, 3);
  pad.SetDisabled(true);
  // Had this been accepted, interval 1 would read as pressed once the pad is enabled again; the
  // last check relies on that.
  pad.SetAutoRepeat(0, 9, 1);  // refused while disabled
  // Four updates, because interval 3 presses on update 4: the record must still hold that press
  // when the pad is enabled again without another update.
  for (int u = 1; u <= 4; ++u) {
    pad.UpdateAll();
    EXPECT_FALSE(pad.IsPress(0, 7));
    EXPECT_FALSE(pad.IsOn(0, 7));
    EXPECT_FALSE(pad.IsPress(0, 9));
  }
  EXPECT_NE(pad.GetState(0)->pressed, 0u) << "the record took the repeat of update 4";
  pad.SetDisabled(false);
  EXPECT_TRUE(pad.IsPress(0, 7));
  EXPECT_FALSE(pad.IsPress(0, 9));
}

TEST(BattlePad, OutOfRangeAndNoCurrentPadReadFalseAndZero) {
  BTL::SetCurrentPad(nullptr);
  EXPECT_FALSE(BTL::PadIsPress(0, 7));
  EXPECT_FALSE(BTL::PadIsOn(0, 7));
  EXPECT_EQ(BTL::PadGetAnalog(0, 0), 0.0f);
  const Vec3 l = BTL::PadGetStickL(0), r = BTL::PadGetStickR(0), s = BTL::PadGetStick3(0);
  for (const Vec3& v : {l, r, s}) EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);
  BTL::UpdateCurrentPad();
  BTL::StopAllVibration();

  BTL::CPad pad;
  BTL::SetCurrentPad(&pad);
  // Each pair breaks one bound: players run 0-3 and buttons 0-23.
  for (auto [player, button] : std::vector<std::pair<int, int>>{{-1, 0}, {4, 0}, {0, -1}, {0, 24}, {0, 1000}}) {
    BTL::PadSetAutoRepeat(player, button, 1);
    BTL::UpdateCurrentPad();
    // A second update is needed, since interval 1 could not show a press after one.
    BTL::UpdateCurrentPad();
    EXPECT_FALSE(BTL::PadIsPress(player, button)) << player << "," << button;
    EXPECT_FALSE(BTL::PadIsRepeat(player, button)) << player << "," << button;
  }
  // A false reading alone would not show a write that landed in another player's record.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(pad.GetState(p)->pressed, 0u) << "nothing set by a bad index";
  EXPECT_EQ(BTL::GetPadPlayerBlock(&pad, 4), nullptr);
  EXPECT_EQ(BTL::GetPadPlayerBlock(&pad, 3)->analog[9], 9);
  // pad is a local, so it stops being current before it is destroyed.
  BTL::SetCurrentPad(nullptr);
}

}  // namespace
