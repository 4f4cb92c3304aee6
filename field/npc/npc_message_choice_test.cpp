// NPC message choice: eligibility by progress, time of day, leader, title
// and flag, the scores and the groups.
#include "field/npc/npc_message_choice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the choice rules on hand-built message rows, with the leader, title and set flag bit
// supplied by these three variables instead of the game data. The fixture installs queries that
// read them, so a test changes the situation by assigning a variable between two calls. They
// outlive a single test, which is why SetUp resets them.
int32_t gLeader = 1;
int32_t gTitle = -1;
int32_t gSetBit = -1;

// A message row (72 bytes) with the fields the choice reads.
struct Message {
  uint8_t bytes[72] = {};
  // The defaults of -1 for title and flag mean no condition, so a test names only the conditions
  // it is about.
  Message(uint32_t from, uint32_t to, uint32_t bits, uint8_t leader, int16_t title = -1, int16_t flag = -1,
          uint32_t text = 1) {
    std::memcpy(bytes + kNpcMessageFrom, &from, 4);
    std::memcpy(bytes + kNpcMessageTo, &to, 4);
    std::memcpy(bytes + kNpcMessageTextId, &text, 4);
    std::memcpy(bytes + kNpcMessageBits, &bits, 4);
    bytes[kNpcMessageLeader] = leader;
    std::memcpy(bytes + kNpcMessageTitle, &title, 2);
    std::memcpy(bytes + kNpcMessageFlag, &flag, 2);
  }
  FieldRow row() const { return FieldRow(bytes); }
};

constexpr uint32_t kDay = 4, kNight = 8;

class NpcMessageChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    gLeader = 1;
    gTitle = -1;
    gSetBit = -1;
    NpcTalkQueries q;
    // The queries are plain function pointers, which only lambdas without captures convert to;
    // hence the variables at file level.
    q.leader = [] { return gLeader; };
    q.leaderTitle = [] { return gTitle; };
    q.testGameFlagBit = [](int32_t bit) { return bit == gSetBit; };
    SetNpcTalkQueries(q);
  }
  // Empty queries go back in, so the lambdas do not stay installed for other tests in the same
  // program.
  void TearDown() override { SetNpcTalkQueries({}); }
  NpcTalkContext day_{5, 0};
};

TEST_F(NpcMessageChoice, LeaderConditionsScoreOrExclude) {
  struct Case {
    uint8_t condition;
    int32_t leader;
    int32_t score;  // -1: not eligible
  } cases[] = {
      {0, 4, 0},   {3, 3, 1000}, {3, 5, -1},  {10, 7, 500}, {10, 8, 500},
      {10, 9, -1}, {11, 9, 500}, {11, 1, -1}, {12, 1, -1},
  };
  for (const Case& c : cases) {
    gLeader = c.leader;
    const Message m(0, 100, kDay, c.condition);
    // A value no rule yields. The score is checked only for eligible rows, since a refusal does
    // not write it.
    int32_t score = -7;
    EXPECT_EQ(NpcMessageIsEligible(m.row(), &day_, &score), c.score >= 0) << int(c.condition) << " " << c.leader;
    if (c.score >= 0) EXPECT_EQ(score, c.score);
    // Title and flag add 0 here, so an unmet leader condition gives exactly -1.
    EXPECT_EQ(NpcMessageScore(m.row()), c.score);
  }
}

TEST_F(NpcMessageChoice, ProgressAndTimeOfDay) {
  // From and to are equal, which pins both ends as inclusive: only 10 passes.
  const Message m(10, 10, kDay | kNight, 0);
  for (uint32_t p : {9u, 10u, 11u}) {
    const NpcTalkContext c{p, 0};
    EXPECT_EQ(NpcMessageIsEligible(m.row(), &c, nullptr), p == 10) << p;
  }
  const Message dayOnly(0, 100, kDay, 0), nightOnly(0, 100, kNight, 0), never(0, 100, 0, 0);
  const NpcTalkContext night{5, 1};
  EXPECT_TRUE(NpcMessageIsEligible(dayOnly.row(), &day_, nullptr));
  EXPECT_FALSE(NpcMessageIsEligible(dayOnly.row(), &night, nullptr));
  EXPECT_TRUE(NpcMessageIsEligible(nightOnly.row(), &night, nullptr));
  EXPECT_FALSE(NpcMessageIsEligible(never.row(), &day_, nullptr));
  EXPECT_FALSE(NpcMessageIsEligible(never.row(), &night, nullptr));
  EXPECT_FALSE(NpcMessageIsEligible(FieldRow(), &day_, nullptr));
  EXPECT_FALSE(NpcMessageIsEligible(dayOnly.row(), nullptr, nullptr));
}

TEST_F(NpcMessageChoice, TitleAndFlagConditions) {
  gLeader = 3;
  const Message flagged(0, 100, kDay, 3, -1, 40);
  // A clear flag bit: not eligible, and the score is one less.
  EXPECT_FALSE(NpcMessageIsEligible(flagged.row(), &day_, nullptr));
  // The leader matches for 1000, the title is no condition, and the clear bit takes 1.
  EXPECT_EQ(NpcMessageScore(flagged.row()), 999);
  gSetBit = 40;
  int32_t score = 0;
  EXPECT_TRUE(NpcMessageIsEligible(flagged.row(), &day_, &score));
  EXPECT_EQ(score, 1050);
  const Message titled(0, 100, kDay, 0, 12);
  EXPECT_FALSE(NpcMessageIsEligible(titled.row(), &day_, nullptr));
  // Title 12 against the leader's -1 gives 0 - 1 + 0.
  EXPECT_EQ(NpcMessageScore(titled.row()), -1);
  gTitle = 12;
  EXPECT_TRUE(NpcMessageIsEligible(titled.row(), &day_, &score));
  // Bit 40 is still set, but this row names no flag, so only the title counts.
  EXPECT_EQ(score, 100);
  int32_t* none = nullptr;
  EXPECT_TRUE(NpcTitleTest(-1, none));
  EXPECT_FALSE(NpcFlagTest(41, none));
}

TEST_F(NpcMessageChoice, GroupsShareTheirConditions) {
  // Range, time of day and text differ between the two, and none of them takes part in the
  // grouping.
  const Message a(0, 10, kDay, 3, 2, 5, 100), b(20, 30, kNight, 3, 2, 5, 200);
  const Message otherLeader(0, 10, kDay, 4, 2, 5), otherTitle(0, 10, kDay, 3, 1, 5), otherFlag(0, 10, kDay, 3, 2, -1);
  EXPECT_TRUE(NpcMessageSameGroup(a.row(), b.row()));
  EXPECT_FALSE(NpcMessageSameGroup(a.row(), otherLeader.row()));
  EXPECT_FALSE(NpcMessageSameGroup(a.row(), otherTitle.row()));
  EXPECT_FALSE(NpcMessageSameGroup(a.row(), otherFlag.row()));
  EXPECT_FALSE(NpcMessageSameGroup(a.row(), FieldRow()));
}

}  // namespace
