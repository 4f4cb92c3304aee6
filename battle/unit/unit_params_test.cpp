// Battle parameters by number: writes reach the fields their numbers name,
// clamped as the fields are; unknown numbers and values that are not
// numbers do nothing and read 0.
#include "battle/unit/unit_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/unit/unit_test_support.h"

namespace {

using BTL::GetUnitParam;
using BTL::SetUnitParam;

TEST(UnitParams, NumbersReachTheirFields) {
  unit_test::Units units;
  BTL::CBtlUnitChara* u = units.Add(9000, 1);
  units.Add(9001, 2);
  struct Case {
    int32_t number;
    double value, read;
  } cases[] = {
      {150, 250, 100},
      {108, -2, 0},
      {20, 0.5, 0.5},
      {53, 7, 7},
      {37, 3, 3},
      {38, 4, 4},
      {62, 9, 9},
      {63, 8, 8},
      {95, 0.25, 0.25},
      {115, 2, 2},
      {116, 0, 2},
      {130, 9001, 9001},
      {128, 9005, 0},
      {161, 40, 40},
      {160, 55, 40},
      {36, 5, 1},
      {6, 12, 12},
      {118, 1, 1},
      {187, 2, 2},
      {103, 0, 2},
      {143, 9, 4},
      {27, 600, 0},
      {184, 9001, 9001},
      {167, -1, 0},
      {90, 1, 1},
      {131, 1e12, 2147483647},
      {131, -1e12, -2147483648.0},
      {131, std::nan(""), 0},
  };
  for (const Case& c : cases) {
    SetUnitParam(u, c.number, c.value);
    EXPECT_EQ(GetUnitParam(*u, c.number), c.read) << c.number;
  }
  EXPECT_TRUE(u->TestFlagBit(600));
  SetUnitParam(u, 28, 600);
  EXPECT_FALSE(u->TestFlagBit(600));
  SetUnitParam(u, 182, 9001);
  EXPECT_TRUE(u->HasHitUnit(9001));
  SetUnitParam(u, 183, 9001);
  EXPECT_FALSE(u->HasHitUnit(9001));
  SetUnitParam(u, 65, 42);
  EXPECT_EQ(u->GetChainArteEntry(0), 42);
  EXPECT_EQ(GetUnitParam(*u, 99), 1);
  EXPECT_EQ(GetUnitParam(*u, 100), 2);
  for (int32_t n : {-1, 0, 1, 201, 1000, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(SetUnitParam(u, n, 5)) << n;
    EXPECT_EQ(GetUnitParam(*u, n), 0) << n;
  }
  EXPECT_FALSE(SetUnitParam(nullptr, 6, 1));
  const double inf = std::numeric_limits<double>::infinity();
  SetUnitParam(u, 20, inf);
  EXPECT_TRUE(std::isfinite(GetUnitParam(*u, 20)));
}

}  // namespace
