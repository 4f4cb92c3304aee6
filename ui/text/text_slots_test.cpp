/*
 * Checks the decoder, the character count, group removal and the text slots. Decoder, count and
 * group tests are pure input and result comparisons. The slot tests go through the setters and
 * read back with CopyTextSlot, comparing accepted formats with what snprintf writes for the same
 * value. As the slots are shared by the process, their fixture empties them before and after each
 * test.
 */
#include "ui/text/text_slots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(TextDecodeTest, PacksUtf8BytesFirstByteHighest) {
  // Codes from Python: int.from_bytes(ch.encode(), "big").
  const struct {
    // A std::string with an explicit length, because one case contains a zero byte that would end
    // a plain C string.
    std::string text;
    uint32_t code;
    size_t length;
  } cases[] = {
      {"A", 0x41, 1},
      {"\xC3\xA9", 0xC3A9, 2},
      {"\xE3\x81\x82", 0xE38182, 3},
      {"\xF0\x9F\x98\x80", 0xF09F9880, 4},
      {"\x80", 0x58, 1},                    // continuation byte as a lead
      {"\xF8\x80", 0x58, 1},                // no sequence starts with 0xF8
      {"\xE3\x81", 0x58, 1},                // cut at the text's end
      {std::string("\xC3\0", 2), 0x58, 1},  // cut at a zero byte
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    const ui::text::DecodedChar d = ui::text::DecodeUtf8Char(c.text);
    // Code and length are both checked: bad input has to give 0x58 and also consume exactly one
    // byte, or the following characters would shift.
    EXPECT_EQ(d.code, c.code) << c.text;
    EXPECT_EQ(d.length, c.length) << c.text;
  }
}

TEST(TextCountTest, CountsLikeTheItemEstimateWithIconsAsOne) {
  const struct {
    const char* text;
    int32_t count;
  } cases[] = {
      {"", 1},
      {"AB", 3},
      {"\xE3\x81\x82\xC3\xA9", 3},
      {"\x06(RBD)", 7},  // 1 for the code, 5 argument bytes, 1 end
      {"\x0B(1)", 128 + 3 + 1},
      {"\x04(BOK)", 32 + 5 + 1},
      {"\x0A\x0C", 3},
      {"\xE3\x81", 3},  // a cut sequence is two one-byte characters
  };
  // The counts include 1 for the end, so "AB" gives 3. Multi-byte characters count once: five
  // bytes in two characters also give 3.
  for (const auto& c : cases) EXPECT_EQ(CountUtf8Chars(c.text), c.count) << c.text;
  EXPECT_EQ(CountUtf8Chars(nullptr), 1);
}

TEST(TextGroupsTest, RubyAndIconGroupsAreRemoved) {
  EXPECT_EQ(StripRubyGroups("A\x0D(1,x)B\x06(RBD)C"), "AB\x06(RBD)C");
  EXPECT_EQ(StripTagGroups("A\x0D(2,ab)B\x06(RBD)C"), "ABC");
  EXPECT_EQ(StripTagGroups("A\x06(RBD"), "A");  // a group without ")" runs to the end
  // A code byte without "(" is plain content and stays. The literal is split because "B" is a hex
  // digit and would be read as part of the escape.
  EXPECT_EQ(StripTagGroups("A\x06"
                           "B"),
            "A\x06"
            "B");
}

// Emptied on both sides so that no test sees a text left by another.
class TextSlotTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTextSlots(); }
  void TearDown() override { ClearTextSlots(); }
};

TEST_F(TextSlotTest, StringSetterStoresTheTextWithoutGroups) {
  SetTextSlotString(4, "A\x0D(1,yomi)B\x06(RBD)C", nullptr);
  EXPECT_EQ(CopyTextSlot(4), "ABC");
  // The 99 is the ignored leading argument; the text goes to slot 5.
  SetTextSlotStringAt(99, 5, "xy", "[%s]");
  EXPECT_EQ(CopyTextSlot(5), "[xy]");
  // 10 and -1 lie just outside the valid range 0 to 9: the writes are dropped and the reads give
  // an empty text.
  SetTextSlotString(10, "no", nullptr);
  SetTextSlotString(-1, "no", nullptr);
  EXPECT_EQ(CopyTextSlot(10), "");
  EXPECT_EQ(CopyTextSlot(-1), "");
}

TEST_F(TextSlotTest, AcceptedFormatsMatchTheCLibrary) {
  char expected[256];
  const struct {
    const char* format;
    double value;
  } floats[] = {{"%f", 1.5}, {"%.2f", 3.14159}, {"%+08.3e", -12.5}, {"%-#10g", 0.25}, {"x%%%5.1fy", 2.25}};
  for (const auto& c : floats) {
    SetTextSlotFloat(1, float(c.value), c.format);
    // Goes through float first because the setter takes a float: 3.14159 changes slightly in that
    // conversion, and both sides must format the same value.
    std::snprintf(expected, sizeof expected, c.format, double(float(c.value)));
    EXPECT_EQ(CopyTextSlot(1), expected) << c.format;
  }
  const struct {
    const char* format;
    int value;
  } ints[] = {{"%d", -42}, {"%05d", 42}, {"%+i", 7}, {"Lv %-4d!", 3}, {"%.3d", 9}};
  for (const auto& c : ints) {
    SetTextSlotNumber(2, c.value, c.format);
    std::snprintf(expected, sizeof expected, c.format, c.value);
    EXPECT_EQ(CopyTextSlot(2), expected) << c.format;
  }
  // The value is above the int32_t maximum, so it would come out negative if it were formatted as
  // signed.
  SetTextSlotUnsigned(3, 4000000000u, "%012u");
  std::snprintf(expected, sizeof expected, "%012u", 4000000000u);
  EXPECT_EQ(CopyTextSlot(3), expected);
  SetTextSlotChar(6, 'Q', "%-3c|");
  EXPECT_EQ(CopyTextSlot(6), "Q  |");
  SetTextSlotString(7, "abcdef", "%.3s");
  EXPECT_EQ(CopyTextSlot(7), "abc");
}

TEST_F(TextSlotTest, OtherFormatsUseTheDefault) {
  // Covers wrong types, zero or two conversions, numbers above 255, "*", positional arguments,
  // length modifiers, a flag outside the rule and formats that break off.
  const char* bad[] = {"%s",  "%d%d",  "%n",  "%x",   "%ld", "plain", "%256d", "%.999d",
                       "%*d", "%d %s", "%#d", "%1$d", "%",   "%5",    "%hhd",  "%lld"};
  for (const char* format : bad) {
    SetTextSlotNumber(0, 12, format);
    EXPECT_EQ(CopyTextSlot(0), "12") << format;
  }
  SetTextSlotString(0, "v", "%d");
  EXPECT_EQ(CopyTextSlot(0), "v");
  // "0" is no accepted flag for characters, so the whole format is replaced and no padding
  // appears.
  SetTextSlotChar(0, 'c', "%05c");
  EXPECT_EQ(CopyTextSlot(0), "c");
  SetTextSlotFloat(0, 1.0f, "%s");
  EXPECT_EQ(CopyTextSlot(0), "1.000000");
}

TEST_F(TextSlotTest, ValuesAreCutAt255Bytes) {
  const std::string longText(600, 'a');
  SetTextSlotString(8, longText.c_str(), nullptr);
  EXPECT_EQ(CopyTextSlot(8), std::string(255, 'a'));
  // 255 is the largest width accepted, and it fills the slot exactly.
  SetTextSlotNumber(9, 1, "%255d");
  EXPECT_EQ(CopyTextSlot(9).size(), 255u);
  // The padded text already takes 255 bytes, so the percent sign from "%%" is the part cut off.
  SetTextSlotString(9, "x", "%255s%%");
  EXPECT_EQ(CopyTextSlot(9).size(), 255u);
}

}  // namespace
