#include "field/skit/skit_selection.h"

#include <gtest/gtest.h>

#include "field/skit/skit_test_util.h"

namespace {

using F = ChatFact;

TEST(SkitSelection, AvailabilitySteps) {
  SkitGuard g;
  tools::SkitListDesc d;
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t party;
    uint32_t first, last;
    bool seen;
    bool want;
  };
  const Case cases[] = {
      {"plain", 0, 0, 0, 100, false, true},
      {"game flag 0 set", 0x20, 0, 0, 100, false, false},
      {"scene kind 2", 0x80, 0, 0, 100, false, false},
      {"scene kind 1 only", 0x40, 0, 0, 100, false, true},
      {"party missing", 0, 0x8, 0, 100, false, false},
      {"party present", 0, 0x3, 0, 100, false, true},
      {"vehicle needed", 0x400, 0, 0, 100, false, false},
      {"never offered", 0x2, 0, 0, 100, false, false},
      {"seen", 0, 0, 0, 100, true, false},
      {"seen but offered", 0x4, 0, 0, 100, true, true},
      {"before the window", 0, 0, 51, 100, false, false},
      {"after the window", 0, 0, 0, 49, false, false},
      {"window edges", 0, 0, 50, 50, false, true},
  };
  int seen = 0;
  for (const Case& c : cases) {
    tools::SkitRecordDesc r = SkitRecord("R" + std::to_string(d.records.size()), c.seen ? 100 + seen++ : 1);
    r.flags = c.flags;
    r.partyMask = c.party;
    r.firstProgress = c.first;
    r.lastProgress = c.last;
    d.records.push_back(r);
  }
  ASSERT_TRUE(g.Load(d));
  for (int s = 0; s < seen; ++s) SetChatSeen(100 + s, true);
  g.world.Set(F::StoryProgress, 50);
  g.world.Set(F::SceneKind, 2);
  g.world.Set(F::PartyMask, 0x7);
  g.world.Set(F::GameFlag, 1, 0);
  ChatRefreshState();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsChatAvailable(GetChatFileMap().Record(i)), cases[i].want) << cases[i].what;
  EXPECT_FALSE(IsChatAvailable(ChatRecord{}));
}

// Records of kinds with priorities 10, 0, 20, 50, 0, 30, 0, 1 and order
// numbers 5..12, all candidates of one schedule record.
tools::SkitListDesc Priorities() {
  tools::SkitListDesc d;
  for (int k = 0; k < 8; ++k) d.records.push_back(SkitRecord("K" + std::to_string(k), k + 1, k, uint16_t(12 - k)));
  d.schedule = {{0, 1000, {0, 1, 2, 3, 4, 5, 6, 7}}};
  return d;
}

int Ticks(int n) {
  int changed = 0;
  for (int i = 0; i < n; ++i) changed += ChatEvaluateTick(false) ? 1 : 0;
  return changed;
}

TEST(SkitSelection, CycleTakesKPlusSixTicksAndOffersTheBest) {
  SkitGuard g;
  ASSERT_TRUE(g.Load(Priorities()));
  // Tick 1 resets (state 0); then states 1, 2, 8 + 1 scan steps, 4.
  EXPECT_EQ(Ticks(1 + 2 + 9), 0);
  EXPECT_TRUE(ChatEvaluateTick(false));
  ASSERT_TRUE(IsChatOfferValid());
  EXPECT_STREQ(GetChatOfferLabel(0), "K3");  // priority 50
  EXPECT_EQ(GetChatOfferCount(), 1);
  // More than one record collected: every cycle (k + 6 = 14 ticks) reports a change.
  int changes = 0, ticks = 0;
  while (changes == 0) {
    changes += ChatEvaluateTick(false) ? 1 : 0;
    ++ticks;
  }
  EXPECT_EQ(ticks, 14);
  // Seen: K3 leaves the slots at the next progress change; K5 (30) follows.
  SetChatSeen(4, true);
  g.world.Set(F::StoryProgress, 1);
  ChatEvaluateTick(false);
  EXPECT_EQ(GetChatOfferCount(), 0);  // a progress change empties the offer at once
  EXPECT_EQ(GetChatOfferCursor(), -1);
  Ticks(13);
  EXPECT_STREQ(GetChatOfferLabel(0), "K5");
}

TEST(SkitSelection, ARequestedRefreshRestartsTheCycleOnTheNextTick) {
  SkitGuard g;
  ASSERT_TRUE(g.Load(Priorities()));
  Ticks(1 + 2 + 9 + 1 + 1);  // a cycle through its rebuild and state 5
  ASSERT_TRUE(IsChatOfferValid());
  ASSERT_EQ(GetChatSelection().state, 6);
  RequestChatListRefresh();
  // Nothing happens before the tick.
  EXPECT_TRUE(IsChatOfferValid());
  EXPECT_EQ(GetChatSelection().state, 6);
  // The tick resets (state 6 alone would keep the offer): the offer is
  // empty until the next rebuild.
  EXPECT_FALSE(ChatEvaluateTick(false));
  EXPECT_EQ(GetChatOfferCount(), 0);
  EXPECT_EQ(GetChatSelection().state, 1);
  // Asked once, restarted once: the cycle goes on and offers again.
  EXPECT_EQ(Ticks(2 + 9), 0);
  EXPECT_EQ(GetChatSelection().state, 4);
  EXPECT_TRUE(ChatEvaluateTick(false));
  EXPECT_STREQ(GetChatOfferLabel(0), "K3");
}

TEST(SkitSelection, TiesGoToTheSmallerOrderNumber) {
  SkitGuard g;
  tools::SkitListDesc d;
  d.records = {SkitRecord("A", 1, 2, 9), SkitRecord("B", 2, 2, 4), SkitRecord("C", 3, 5, 1)};
  d.records[2].flags = 0x2;  // never offered
  d.schedule = {{0, 1000, {0, 1, 2}}};
  ASSERT_TRUE(g.Load(d));
  RefreshChatList(true, false, false);
  EXPECT_STREQ(GetChatOfferLabel(GetChatOfferCursor()), "B");
  EXPECT_EQ(GetChatSelection().pendingCount, 2);
}

TEST(SkitSelection, ProgressPastTheEndEmptiesTheOffer) {
  SkitGuard g;
  ASSERT_TRUE(g.Load(Priorities()));
  RefreshChatList(true, false, false);
  ASSERT_TRUE(IsChatOfferValid());
  g.world.Set(F::StoryProgress, 9999999);
  RefreshChatList(true, false, false);
  EXPECT_FALSE(IsChatOfferValid());
  EXPECT_EQ(GetChatSelection().schedule, -1);
}

TEST(SkitSelection, SixteenPendingSlots) {
  SkitGuard g;
  tools::SkitListDesc d;
  tools::SkitScheduleDesc s{0, 1000, {}};
  for (int i = 0; i < 20; ++i) {
    d.records.push_back(SkitRecord("S" + std::to_string(i), i, 0, uint16_t(100 - i)));
    s.candidates.push_back(uint64_t(i));
  }
  d.schedule = {s};
  ASSERT_TRUE(g.Load(d));
  RefreshChatList(true, false, false);
  EXPECT_EQ(GetChatSelection().pendingCount, 16);
  EXPECT_EQ(GetChatSelection().collectedCount, 16);
  // The smallest order number among the pended: S15 (order 85).
  EXPECT_STREQ(GetChatOfferLabel(0), "S15");
}

TEST(SkitSelection, ScheduleRanges) {
  SkitGuard g;
  tools::SkitListDesc d;
  d.records = {SkitRecord("EARLY", 1), SkitRecord("LATE", 2)};
  d.schedule = {{10, 19, {0}}, {20, 29, {1}}};
  ASSERT_TRUE(g.Load(d));
  g.world.Set(F::StoryProgress, 5);
  RefreshChatList(true, false, false);
  EXPECT_FALSE(IsChatOfferValid());
  g.world.Set(F::StoryProgress, 25);
  RefreshChatList(true, false, false);
  EXPECT_STREQ(GetChatOfferLabel(0), "LATE");
  // LATE stays pending and, still available, stays offered after the
  // progress moved into EARLY's range (equal keys: the lower slot).
  g.world.Set(F::StoryProgress, 15);
  RefreshChatList(true, false, false);
  EXPECT_STREQ(GetChatOfferLabel(0), "LATE");
  EXPECT_EQ(GetChatSelection().pendingCount, 2);
}

}  // namespace
