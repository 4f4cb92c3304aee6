// The timed event list: a full list refusing a post, an event of delay 2
// handed over on the second tick and removed when handled, one the
// callback keeps seen again on every tick, delay 0 never stored, and the
// head moving on when its node goes.
#include "field/npc/npc_event_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> gSeen;
bool gKeep = false;
bool Record(NpcEventNode* node) {
  gSeen.push_back(node->kind);
  return gKeep;
}

class EventList : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    gKeep = false;
    list.Clear();
    ASSERT_TRUE(list.Init(32));
    list.SetCallback(Record);
  }
  void TearDown() override { list.Destroy(); }
  NpcEventList list;
};

TEST_F(EventList, AFullListRefusesThePost) {
  for (int i = 0; i < 32; ++i) {
    const NpcEvent e{1, 0, i, 5, 0, 0};
    list.Post(&e);
  }
  EXPECT_EQ(list.GetCount(), 32);
  const NpcEvent extra{1, 0, 99, 5, 0, 0};
  list.Post(&extra);
  EXPECT_EQ(list.GetCount(), 32);
  for (NpcEventNode* n = list.GetHead(); n; n = n->next) EXPECT_NE(n->kind, 99);
  list.Post(nullptr);
  EXPECT_EQ(list.GetCount(), 32);
}

TEST_F(EventList, DelayTwoFiresOnTheSecondTick) {
  const struct {
    bool keep;
    int32_t countAfter;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    list.RemoveAll();
    gSeen.clear();
    gKeep = c.keep;
    EXPECT_FALSE(list.Dispatch(7, 0, 3, 2, 0));
    list.Tick();
    EXPECT_TRUE(gSeen.empty());
    list.Tick();
    EXPECT_EQ(gSeen, std::vector<int32_t>{3});
    EXPECT_EQ(list.GetCount(), c.countAfter);
    list.Tick();
    EXPECT_EQ(gSeen.size(), c.keep ? 2u : 1u) << "a kept event is handed over again";
  }
}

TEST_F(EventList, DelayZeroIsNeverStored) {
  EXPECT_TRUE(list.Dispatch(7, 0, 4, 0, 0)) << "handled at once";
  EXPECT_EQ(gSeen, std::vector<int32_t>{4});
  EXPECT_EQ(list.GetCount(), 0);
  gKeep = true;
  EXPECT_FALSE(list.Dispatch(7, 0, 5, -1, 0));
  EXPECT_EQ(list.GetCount(), 0);
  list.SetCallback(nullptr);
  EXPECT_FALSE(list.Dispatch(7, 0, 6, 0, 0));
}

TEST_F(EventList, RemovingTheHeadMakesItsNextTheHead) {
  const NpcEvent a{1, 0, 1, 9, 0, 0}, b{1, 0, 2, 9, 0, 0};
  list.Post(&a);
  list.Post(&b);
  NpcEventNode* head = list.GetHead();
  ASSERT_EQ(head->kind, 2);
  list.Remove(head);
  ASSERT_NE(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetHead()->kind, 1);
  EXPECT_EQ(list.GetHead()->prev, nullptr);
  EXPECT_EQ(list.GetCount(), 1);
  // The freed node is the lowest free one again.
  const NpcEvent c{1, 0, 3, 9, 0, 0};
  list.Post(&c);
  EXPECT_EQ(list.GetHead(), head);
}

}  // namespace
