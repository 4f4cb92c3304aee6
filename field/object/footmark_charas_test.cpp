// The footmark table: characters entered once, callbacks set and cleared,
// entries taken out with the later ones moving down, and a foot contact
// handed to the character's callback with its value.
#include "field/object/footmark_charas.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<float, uint64_t>> gSteps;  // (contact x, value)

void Step(const FootContact* record, uint64_t value) { gSteps.emplace_back(record->position[0], value); }

class FootmarkCharasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFootmarkCharas();
    gSteps.clear();
  }
  void TearDown() override { ClearFootmarkCharas(); }
};

TEST_F(FootmarkCharasTest, EntriesAndCallbacks) {
  EXPECT_FALSE(AddFootmarkChara(0));
  for (uint64_t h : {11, 12, 13, 12}) EXPECT_TRUE(AddFootmarkChara(h));
  EXPECT_EQ(CountFootmarkCharas(), 3);  // 12 once
  const FootContact contact{1, 0, 0, {5, 0, 0}};
  EXPECT_FALSE(NotifyFootmarkContact(12, contact));  // no callback yet
  SetFootmarkChara(12, Step, 9001);
  SetFootmarkChara(14, Step, 9002);  // not entered: nothing
  EXPECT_FALSE(IsFootmarkChara(14));
  EXPECT_TRUE(NotifyFootmarkContact(12, contact));
  ASSERT_EQ(gSteps.size(), 1u);
  EXPECT_EQ(gSteps[0], std::make_pair(5.0f, uint64_t(9001)));
  RemoveFootmarkChara(12);  // the callback goes, the entry stays
  EXPECT_TRUE(IsFootmarkChara(12));
  EXPECT_FALSE(NotifyFootmarkContact(12, contact));
  SetFootmarkChara(13, Step, 7);
  FootmarkCharaRemove(11);  // later entries move down and keep theirs
  EXPECT_FALSE(IsFootmarkChara(11));
  EXPECT_EQ(CountFootmarkCharas(), 2);
  EXPECT_TRUE(NotifyFootmarkContact(13, contact));
  EXPECT_EQ(gSteps.back().second, 7u);
  FootmarkCharaRemove(99);  // not there: nothing
  EXPECT_EQ(CountFootmarkCharas(), 2);
}

TEST_F(FootmarkCharasTest, FullTableRefusesTheNextCharacter) {
  for (uint64_t h = 1; h <= uint64_t(kFootmarkCharas); ++h) ASSERT_TRUE(AddFootmarkChara(h));
  EXPECT_FALSE(AddFootmarkChara(kFootmarkCharas + 1));
  EXPECT_TRUE(AddFootmarkChara(5));  // already there
  FootmarkCharaRemove(1);
  EXPECT_TRUE(AddFootmarkChara(kFootmarkCharas + 1));
}

}  // namespace
