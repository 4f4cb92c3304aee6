/*
 * Drives the process-wide cancel state with a fake source and an observer that logs each started
 * piece as "name number". The fixture clears that state around each test, so numbering begins at
 * 1.
 */
#include "engine/cancel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gWent;
int gAsked = 0;
// QuitAt says yes from this point number on. SetUp leaves it alone, so a test sets it before
// installing QuitAt.
long gQuitAt = 0;

void Went(const char* where, long point) { gWent.push_back(std::string(where) + " " + std::to_string(point)); }
bool QuitAt(const char*, long point) {
  ++gAsked;
  return point >= gQuitAt;
}

struct CancelTest : ::testing::Test {
  void SetUp() override {
    engine::ResetCancelForTest();
    engine::SetCancelObserver(Went);
    gWent.clear();
    gAsked = 0;
  }
  void TearDown() override {
    engine::SetCancelSource(nullptr);
    engine::SetCancelObserver(nullptr);
    engine::ResetCancelForTest();
  }
};

TEST_F(CancelTest, WithoutASourceNothingIsCancelled) {
  engine::SetCancelSource(nullptr);
  EXPECT_FALSE(engine::CancelPoint("file load"));
  EXPECT_FALSE(engine::CancelPoint("shader"));
  EXPECT_FALSE(engine::Cancelled());
  EXPECT_EQ(gWent, (std::vector<std::string>{"file load 1", "shader 2"}));
}

// The first point the source answers yes to stops its piece; every later
// point stops too without asking again, and only pieces that start are
// observed.
TEST_F(CancelTest, AQuitStopsThePointAskedAndEveryLaterOne) {
  gQuitAt = 3;
  engine::SetCancelSource(QuitAt);
  EXPECT_FALSE(engine::CancelPoint("a"));
  EXPECT_FALSE(engine::CancelPoint("b"));
  EXPECT_FALSE(engine::Cancelled());
  EXPECT_TRUE(engine::CancelPoint("c"));
  EXPECT_TRUE(engine::Cancelled());
  EXPECT_TRUE(engine::CancelPoint("d"));
  // Points 1, 2 and 3 reach the source; "d" is answered from the flag, so the count stays at 3.
  EXPECT_EQ(gAsked, 3);
  EXPECT_EQ(gWent, (std::vector<std::string>{"a 1", "b 2"}));
}

}  // namespace
