/*
 * Checks the path, bit and option helpers against fixed inputs, with the weight on edge cases such
 * as null, missing bits and overlong values. Each result is compared before the next call of the
 * same function overwrites its static buffer.
 */
#include "engine/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextUtilities, PathPart) {
  struct Case {
    const char* path;
    int mode;
    const char* want;
  } cases[] = {
      {"map\\field/Town01.dat", 0, "Town01"},
      {"a/b\\Chara.Model.dat", 1, "CHARA.MODEL"},
      {"Name", 2, "name"},
      {nullptr, 0, ""},
      {"dir.x/file", 0, "file"},
  };
  // A null path is replaced in the failure message because streaming a null char pointer is
  // undefined.
  for (const Case& c : cases) EXPECT_STREQ(GetPathPart(c.path, c.mode), c.want) << (c.path ? c.path : "null");
}

TEST(TextUtilities, NthSetBit) {
  EXPECT_EQ(FindNthSetBit(10, 1, false), 3);
  EXPECT_EQ(FindNthSetBit(10, 1, true), 1);
  EXPECT_EQ(FindNthSetBit(0, 0, false), -1);
  EXPECT_EQ(FindNthSetBit(10, 2, false), -1);
  EXPECT_EQ(FindNthSetBit(1ull << 63, 0, false), 63);
  EXPECT_EQ(FindNthSetBit(1ull << 63, 0, true), 63);
}

TEST(TextUtilities, FindOption) {
  EXPECT_STREQ(FindOption("a b=7,c", "b"), "7");
  EXPECT_EQ(FindOption("ab", "b"), nullptr);
  EXPECT_STREQ(FindOption("x,debug\tfast", "debug"), "");
  EXPECT_STREQ(FindOption("mode=fast speed=2", "speed"), "2");
  EXPECT_EQ(FindOption("speedy=2", "speed"), nullptr);
  // 255 characters plus the terminator just fill the value buffer; one more gives null, not a
  // shortened value.
  std::string longValue = "k=" + std::string(255, 'v');
  EXPECT_EQ(std::strlen(FindOption(longValue.c_str(), "k")), 255u);
  std::string tooLong = "k=" + std::string(256, 'v');
  EXPECT_EQ(FindOption(tooLong.c_str(), "k"), nullptr);
}

}  // namespace
