/*
 * Checks the skit text parser on a good description and on bad ones, and passes the good result on
 * to the list writer. Of the written image it looks at the record count and the order of the area
 * offsets, not at the table contents.
 */
#include "tools/skit_list_writer.h"

#include <gtest/gtest.h>

#include "base/bytes.h"

namespace {

TEST(SkitListWriter, ParsesTheReadableDescription) {
  auto desc = tools::ParseSkitListDesc(R"(
    # two skits
    skit VC001 seen=1 kind=3 order=2 flags=0x10 title=14
      set 10 3 -1 ; 3 0 town01   # a text argument
      set 8 5 100 0 0
    skit VC002 seen=2 first=5 last=50
    schedule 0 99 : 0 1 none
  )");
  ASSERT_TRUE(desc.ok()) << desc.error().ToString();
  ASSERT_EQ(desc->records.size(), 2u);
  const tools::SkitRecordDesc& r = desc->records[0];
  EXPECT_EQ(r.label, "VC001");
  EXPECT_EQ(r.kind, 3);
  EXPECT_EQ(r.flags, 0x10u);
  EXPECT_EQ(r.titleText, 14u);
  ASSERT_EQ(r.sets.size(), 2u);
  ASSERT_EQ(r.sets[0].size(), 2u);
  // Covers a negative number and, in the next check, a text argument with a comment after it.
  EXPECT_EQ(r.sets[0][0].a, -1);
  EXPECT_EQ(r.sets[0][1].text, "town01");
  EXPECT_EQ(r.sets[1][0].a, 100);
  EXPECT_EQ(desc->records[1].lastProgress, 50u);
  ASSERT_EQ(desc->schedule.size(), 1u);
  EXPECT_EQ(desc->schedule[0].candidates.back(), tools::kSkitNone);
  // The image: count at 12, the areas in order, the string area last.
  const tools::Bytes image = tools::WriteSkitList(*desc);
  EXPECT_EQ(base::LoadU32LE(image.data() + 12), 2u);
  uint32_t previous = 0;
  for (size_t at : {16, 24, 32, 40, 48, 52}) {
    EXPECT_GE(base::LoadU32LE(image.data() + at), previous);
    previous = base::LoadU32LE(image.data() + at);
  }
}

TEST(SkitListWriter, NamesTheBadLine) {
  // In turn: no label, a set before any skit, a condition that is too short, a value that is no
  // number, a missing colon and an unknown keyword. The check asks for "line " in the message, not
  // for the right number.
  for (const char* text : {"skit", "set 1 0 0", "skit A\nset 1", "skit A seen=x", "schedule 0 1 0", "bogus"}) {
    auto desc = tools::ParseSkitListDesc(text);
    ASSERT_FALSE(desc.ok()) << text;
    EXPECT_NE(desc.error().what.find("line "), std::string::npos) << text;
  }
}

}  // namespace
