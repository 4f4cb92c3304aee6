/*
 * Uses a small parser to show a ByteReader failure and a failed check both becoming a Result, then
 * tries move-only values and Status.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace base {
namespace {

Result<int> ParseCount(ByteReader& r) {
  uint32_t n = r.U32("entry count");
  if (!r.ok()) return Error::From(r.error());
  // The read has already advanced four bytes, so pos() - 4 points back at the count: 4 - 4 = 0 in
  // the test below.
  if (n > 100) return Error::At("entry count too large", r.pos() - 4);
  return int(n);
}

TEST(Result, CarriesTheValueOrTheReasonWithItsPlace) {
  const uint8_t good[4] = {7, 0, 0, 0};
  ByteReader g(good, 4);
  Result<int> a = ParseCount(g);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(*a, 7);

  const uint8_t big[4] = {200, 0, 0, 0};
  ByteReader b(big, 4);
  Result<int> c = ParseCount(b);
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().In("pack.dat").ToString(), "pack.dat: entry count too large at offset 0");

  // Two bytes cannot fill a U32, so the reader's own error comes back before the limit is checked.
  ByteReader s(big, 2);
  Result<int> d = ParseCount(s);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error().offset, 0u);
  EXPECT_NE(d.error().what.find("entry count"), std::string::npos);
  EXPECT_EQ(d.error().ToString(), d.error().what + " at offset 0");  // no file: no prefix
}

TEST(Result, HoldsMoveOnlyValuesAndPlainSteps) {
  Result<std::unique_ptr<int>> r(std::make_unique<int>(3));
  // The rvalue overload of value() moves the pointer out; a copy would not compile.
  std::unique_ptr<int> p = std::move(r).value();
  EXPECT_EQ(*p, 3);
  Status ok;
  EXPECT_TRUE(ok);
  Status bad = Error::At("refused", 12, "a.bin");
  EXPECT_FALSE(bad);
  // In() leaves a file name that is already set.
  EXPECT_EQ(bad.error().In("b.bin").file, "a.bin");
}

}  // namespace
}  // namespace base
