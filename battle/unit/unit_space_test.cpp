// The crowding spaces: the cell grid of a stage radius, the round area's
// edge, the discs units raise, the three search modes and the pull to the
// limit circle.
#include "battle/unit/unit_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using BTL::CBtlUnitSpace;

float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(UnitSpace, GridAndRoundArea) {
  CBtlUnitSpace s;
  s.SetRadius(1100.0f);
  EXPECT_NEAR(s.GetCellSize(), 146.667f, 1e-3f);
  s.Reset();
  for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {0, 14}, {14, 0}, {14, 14}})
    EXPECT_EQ(s.GetCost(row, column), 10.0f);
  for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 7}, {7, 0}, {14, 7}, {7, 14}, {7, 7}})
    EXPECT_EQ(s.GetCost(row, column), 0.0f) << row << "," << column;
  float x, z;
  s.GetCellCentre(7, 0, &x, &z);
  EXPECT_NEAR(std::hypot(x, z), 1026.67f, 1e-2f);
}

TEST(UnitSpace, DiscsRaiseCostsKeepingTheLarger) {
  CBtlUnitSpace s;
  s.SetRadius(1100.0f);
  struct Case {
    int32_t kind;
    float radius;
  } cases[] = {{1, 300.0f}, {2, 600.0f}, {0, 100.0f}, {7, 100.0f}};
  for (const Case& c : cases) {
    s.Reset();
    float base[15][15];
    for (int row = 0; row < 15; ++row)
      for (int column = 0; column < 15; ++column) base[row][column] = s.GetCost(row, column);
    s.AddUnit({0, 0, 0}, c.kind);
    const int reach = int(c.radius / s.GetCellSize()) + 1;
    float peak = 0.0f;
    for (int row = 0; row < 15; ++row)
      for (int column = 0; column < 15; ++column) {
        const float cost = s.GetCost(row, column);
        EXPECT_LE(cost, 10.0f);
        EXPECT_GE(cost, base[row][column]);
        if (base[row][column] == 0.0f) peak = std::max(peak, cost);
        if (std::abs(row - 7) > reach || std::abs(column - 7) > reach)
          EXPECT_EQ(cost, base[row][column]) << c.kind << " " << row << "," << column;
      }
    EXPECT_GT(peak, 0.0f) << c.kind;
  }
  // Kind 2 reaches farther than kind 1.
  s.Reset();
  s.AddUnit({0, 0, 0}, 1);
  const float near1 = s.GetCost(7, 10);
  s.Reset();
  s.AddUnit({0, 0, 0}, 2);
  EXPECT_GT(s.GetCost(7, 10), near1);
  // Overlapping discs keep the larger value.
  s.Reset();
  s.AddUnit({0, 0, 0}, 2);
  const float before = s.GetCost(7, 7);
  s.AddUnit({0, 0, 0}, 0);
  EXPECT_EQ(s.GetCost(7, 7), std::max(before, s.GetCost(7, 7)));
  EXPECT_GE(s.GetCost(7, 7), before);
}

TEST(UnitSpace, FarAndBrokenPositionsAddNothing) {
  CBtlUnitSpace s;
  s.SetRadius(1100.0f);
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec3 p : std::vector<Vec3>{{5000, 0, 0}, {0, 0, -9000}, {1e30f, 0, 1e30f}, {std::nanf(""), 0, 0}, {inf, 0, 0}}) {
    s.Reset();
    s.AddUnit(p, 2);
    EXPECT_EQ(s.GetCost(7, 7), 0.0f) << p.x << "," << p.z;
    EXPECT_EQ(s.GetCost(7, 14), 0.0f);
  }
}

TEST(UnitSpace, FindSpotModes) {
  CBtlUnitSpace s;
  s.SetRadius(1100.0f);
  s.Reset();
  s.AddUnit({0, 0, 0}, 2);
  Vec3 out;
  // Mode 0: the cheapest cell nearest the starting point.
  s.FindSpot(&out, {0, 0, 0}, 0, 1100.0f);
  EXPECT_EQ(s.GetCost(int((out.z + 1100.0f) / s.GetCellSize()), int((out.x + 1100.0f) / s.GetCellSize())), 0.0f);
  EXPECT_EQ(out.y, 0.0f);
  // Modes 1 and 2: the nearest cell below 3, below 1.
  for (int32_t mode : {1, 2}) {
    s.FindSpot(&out, {0, 0, 0}, mode, 1100.0f);
    const float cost = s.GetCost(int((out.z + 1100.0f) / s.GetCellSize()), int((out.x + 1100.0f) / s.GetCellSize()));
    EXPECT_LT(cost, mode == 1 ? 3.0f : 1.0f) << mode;
    EXPECT_GT(Length(out), 0.0f);
  }
  // An unknown mode, or no cell that qualifies: the starting point, pulled
  // in to limit - 50.
  s.FindSpot(&out, {100, 0, 0}, 3, 1100.0f);
  EXPECT_EQ(out.x, 100.0f);
  CBtlUnitSpace full;
  full.SetRadius(1100.0f);
  full.Reset();
  for (float x = -1100; x <= 1100; x += 100)
    for (float z = -1100; z <= 1100; z += 100) full.AddUnit({x, 0, z}, 2);
  full.FindSpot(&out, {3000, 0, 0}, 2, 1100.0f);
  EXPECT_NEAR(out.x, 1050.0f, 1e-3f);
  EXPECT_NEAR(Length(out), 1050.0f, 1e-3f);
  // A chosen centre beyond the limit comes back at limit - 50.
  s.FindSpot(&out, {0, 0, -5000}, 0, 800.0f);
  EXPECT_NEAR(Length(out), 750.0f, 1e-3f);
}

}  // namespace
