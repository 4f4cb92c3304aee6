/*
 * Checks the random generator against known draws and against its own one-at-a-time sequence, and
 * the two string compares by the sign of their result. The generator's state is shared by the
 * process, so each generator test seeds it first.
 */
#include "engine/crt.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Crt, RandIsTheFifteenBitGenerator) {
  srand(1);
  EXPECT_EQ(rand(), 41);
  EXPECT_EQ(rand(), 18467);
  EXPECT_EQ(rand(), 6334);
  srand(0);
  EXPECT_EQ(rand(), 38);  // (2531011 >> 16) & 0x7FFF
  for (int i = 0; i < 1000; ++i) {
    int v = rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
  }
}

TEST(Crt, RandFillContinuesTheSameSequence) {
  srand(1);
  int first[4];
  rand_fill(first, 4);
  EXPECT_EQ(first[0], 41);
  EXPECT_EQ(first[1], 18467);
  EXPECT_EQ(first[2], 6334);
  srand(9);
  int expected[5];
  for (int& v : expected) v = rand();
  srand(9);
  int got[5];
  rand_fill(got, 2);
  // An empty fill must leave the state alone, or the three draws after it would differ.
  rand_fill(got + 2, 0);
  rand_fill(got + 2, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

TEST(Crt, LongRandFillsMatchRandOneAtATime) {
  // Runs of 8 and more take the four-step path; the rest one step at a time.
  for (unsigned count : {7u, 8u, 9u, 30u, 37u}) {
    srand(123 + count);
    int expected[40];
    for (unsigned i = 0; i < count; ++i) expected[i] = rand();
    const int next = rand();
    srand(123 + count);
    int got[40];
    rand_fill(got, count);
    for (unsigned i = 0; i < count; ++i) EXPECT_EQ(got[i], expected[i]) << count << " " << i;
    // One more draw shows that the fill also left the right state behind.
    EXPECT_EQ(rand(), next) << count;
  }
}

TEST(Crt, CaseInsensitiveCompare) {
  EXPECT_EQ(_stricmp("Data64", "DATA64"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_GT(_stricmp("abcd", "ABC"), 0);
  // The first five characters match; the sixth compares 'M' with 'o'.
  EXPECT_EQ(_strnicmp("sim:/MAP", "SIM:/other", 5), 0);
  EXPECT_NE(_strnicmp("sim:/MAP", "SIM:/other", 6), 0);
}

}  // namespace
}  // namespace engine
