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

TEST(Crt, CaseInsensitiveCompare) {
  EXPECT_EQ(_stricmp("Data64", "DATA64"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_GT(_stricmp("abcd", "ABC"), 0);
  EXPECT_EQ(_strnicmp("sim:/MAP", "SIM:/other", 5), 0);
  EXPECT_NE(_strnicmp("sim:/MAP", "SIM:/other", 6), 0);
}

}  // namespace
}  // namespace engine
