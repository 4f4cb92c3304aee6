// The A* route search: grid sizes, cell lookups, blocks and circles, the
// search's edge cases and tie rule, the turn-penalised cost, the node pool
// over thousands of searches, and routes against networkx on random
// layouts.
#include "battle/unit/astar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "battle/unit/unit_anchors.h"
#include "engine/math.h"

namespace {

using BTL::CAStar;

// The grid the unit root builds for a stage radius.
void SetupForRadius(CAStar* a, float radius) {
  const float w = 2.0f * radius * 1.1f;
  const int32_t n = int32_t(w / 100.0f);
  ASSERT_TRUE(a->Setup(w, w, n, n));
}

// The route's cost with the turn penalty, from the goal back to the start.
float RouteCost(const CAStar& a) {
  const uint32_t n = a.GetPathCount();
  float cost = 0.0f;
  for (uint32_t i = n - 1; i >= 1; --i) {
    float px, pz, qx, qz;
    a.GetPathPos(&px, &pz, i);
    a.GetPathPos(&qx, &qz, i - 1);
    const float d = std::hypot(qx - px, qz - pz);
    if (i + 1 < n) {
      float ox, oz;
      a.GetPathPos(&ox, &oz, i + 1);
      const float u = std::hypot(px - ox, pz - oz);
      const float dot = ((px - ox) * (qx - px) + (pz - oz) * (qz - pz)) / (u * d);
      cost += d * (2.0f - dot);
    } else {
      cost += d;
    }
  }
  return cost;
}

TEST(AStar, GridSizesAndCellLookups) {
  CAStar a;
  EXPECT_FALSE(a.IsReady());
  struct Case {
    float radius;
    int32_t n, nodes;
    float cell;
  } cases[] = {{1100, 24, 1152, 100.8333f}, {1400, 30, 1800, 102.6667f}};
  for (const Case& c : cases) {
    SetupForRadius(&a, c.radius);
    EXPECT_TRUE(a.IsReady());
    EXPECT_EQ(a.GetColumns(), c.n);
    EXPECT_EQ(a.GetRows(), c.n);
    EXPECT_EQ(a.GetNodeCount(), c.nodes);
    EXPECT_EQ(int32_t(a.GetFreeCount()), c.nodes);
    EXPECT_NEAR(a.GetCellWidth(), c.cell, 1e-3f);
  }
  const float w = 3080.0f;
  float x, z;
  a.GetCellPos(&x, &z, 31);
  EXPECT_NEAR(x, 1.5f * 102.6667f, 1e-2f);
  EXPECT_NEAR(z, 1.5f * 102.6667f, 1e-2f);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Lookup {
    float x, z;
    int32_t cell, nearest;
  } lookups[] = {
      {0, 0, 0, 0},     {150, 10, 1, 1},       {w, w, 899, 899},  // the far edge belongs to the last cell
      {w, 0, 29, 29},   {-1, 0, -1, 0},        {w + 500, 50, -1, 29},  {nan, 0, -1, -1},
      {inf, 0, -1, -1}, {1e6f, -1e6f, -1, 29}, {-1e6f, 1e6f, -1, 870},
  };
  for (const Lookup& l : lookups) {
    EXPECT_EQ(a.GetCellIndex(l.x, l.z), l.cell) << l.x << "," << l.z;
    EXPECT_EQ(a.FindNearestCell(l.x, l.z), l.nearest) << l.x << "," << l.z;
  }
  // Far positions that would overflow a float's square still find a cell.
  EXPECT_TRUE(a.IsValidCell(a.FindNearestCell(1e30f, -1e30f)));
  EXPECT_FALSE(a.Setup(0.0f, 10.0f, 4, 4));
  EXPECT_FALSE(a.IsReady());
  EXPECT_FALSE(a.Setup(nan, 10.0f, 4, 4));
  EXPECT_FALSE(a.Setup(100.0f, 100.0f, 0, 4));
  EXPECT_EQ(a.FindNearestCell(0, 0), -1);
  a.Release();
}

TEST(AStar, EdgeCasesOfTheSearch) {
  CAStar a;
  ASSERT_TRUE(a.Setup(1000.0f, 1000.0f, 10, 10));
  ASSERT_TRUE(a.Search(55, 55));
  EXPECT_EQ(a.GetPathCount(), 1u);
  EXPECT_EQ(a.GetPathCell(0), 55);
  EXPECT_EQ(a.GetPathCell(1), -1);
  float x, z;
  a.GetPathPos(&x, &z, 3);
  EXPECT_EQ(x, 0.0f);

  // A blocked end or an invalid cell fails without touching the lists.
  ASSERT_TRUE(a.Search(0, 99));
  const uint32_t open = a.GetOpenCount(), closed = a.GetCloseCount();
  a.SetBlock(44);
  for (auto [s, g] : std::vector<std::pair<int32_t, int32_t>>{{44, 0}, {0, 44}, {-1, 0}, {0, 100}}) {
    EXPECT_FALSE(a.Search(s, g)) << s << "->" << g;
    EXPECT_EQ(a.GetOpenCount(), open);
    EXPECT_EQ(a.GetCloseCount(), closed);
    EXPECT_EQ(a.GetPathCell(0), 99);
  }
  // An enclosed goal fails after the flood, with both lists empty.
  for (int32_t c : {33, 34, 35, 43, 45, 53, 54, 55}) a.SetBlock(c);
  a.ClearBlock(44);
  EXPECT_FALSE(a.Search(0, 44));
  EXPECT_EQ(a.GetOpenCount(), 0u);
  EXPECT_EQ(a.GetCloseCount(), 0u);
  EXPECT_EQ(a.GetPathCount(), 0u);
  EXPECT_EQ(int32_t(a.GetFreeCount()), a.GetNodeCount());

  // A diagonal step between two blocked cells is allowed.
  a.ClearAllBlocks();
  a.SetBlock(1);
  a.SetBlock(10);
  ASSERT_TRUE(a.Search(0, 11));
  EXPECT_EQ(a.GetPathCount(), 2u);
}

TEST(AStar, TheLastInsertedOfEqualCostWins) {
  // A 3 x 3 grid with the centre blocked: from 3 (row 1, column 0) to 5
  // (row 1, column 2) both detours cost the same. The start's neighbours
  // are offered 0, 1, 7, 6 and each goes to the head of the open list, so
  // 7 (inserted after 1, at equal f) is expanded first and the route runs
  // through it.
  CAStar a;
  ASSERT_TRUE(a.Setup(300.0f, 300.0f, 3, 3));
  a.SetBlock(4);
  ASSERT_TRUE(a.Search(3, 5));
  ASSERT_EQ(a.GetPathCount(), 3u);
  EXPECT_EQ(a.GetPathCell(1), 7);
  // The mirror image: from 5 to 3 the neighbours come 1, 2 ... 8, 7, and
  // 7 again is the last of the equal pair.
  ASSERT_TRUE(a.Search(5, 3));
  EXPECT_EQ(a.GetPathCell(1), 7);
}

TEST(AStar, StepCostGrowsWithTheTurn) {
  CAStar a;
  CAStar::NODE parent, from, to;
  parent.x = 0, parent.z = 0;
  from.x = 100, from.z = 0, from.parent = &parent;
  struct Case {
    float x, z, cost;
  } cases[] = {
      {200, 0, 100.0f},                               // straight on
      {100, 100, 200.0f},                             // right angle
      {0, 0, 300.0f},                                 // back
      {200, 100, 141.42136f * (2.0f - 0.70710678f)},  // 45 degrees
  };
  for (const Case& c : cases) {
    to.x = c.x, to.z = c.z;
    EXPECT_NEAR(a.GetMoveCost(&from, &to), c.cost, 1e-3f) << c.x << "," << c.z;
  }
  from.parent = nullptr;
  to.x = 100, to.z = 100;
  EXPECT_NEAR(a.GetMoveCost(&from, &to), 100.0f, 1e-4f);
}

TEST(AStar, TurnsCostMore) {
  CAStar a;
  ASSERT_TRUE(a.Setup(500.0f, 500.0f, 5, 5));
  // An L corridor along row 0 and column 4: the route cuts the corner
  // diagonally past the blocked cell (3 x 100, a diagonal after a 45-degree
  // turn, a straight step after another, then 2 x 100) rather than take
  // the right angle (7 x 100 + 2 x 100 = 900).
  for (int32_t i = 5; i < 25; ++i)
    if (i % 5 != 4) a.SetBlock(i);
  ASSERT_TRUE(a.Search(0, 24));
  EXPECT_EQ(a.GetPathCount(), 8u);
  EXPECT_EQ(a.GetPathCell(3), 9);
  const float turn = 2.0f - std::sqrt(0.5f);
  EXPECT_NEAR(RouteCost(a), 300.0f + 141.42136f * turn + 100.0f * turn + 200.0f, 1e-2f);
  a.ClearAllBlocks();
  ASSERT_TRUE(a.Search(0, 4));
  EXPECT_NEAR(RouteCost(a), 400.0f, 1e-2f);
}

TEST(AStar, CirclesMarkTheCellsTheyTouch) {
  CAStar a;
  ASSERT_TRUE(a.Setup(1000.0f, 1000.0f, 100, 100));  // cells of 10 units
  // Radius 100: the inner box reaches sqrt(100) = 10 units each way, the
  // rest is tested against radius + half diagonal.
  a.SetBlockCircle(505.0f, 505.0f, 100.0f);
  EXPECT_TRUE(a.IsBlocked(a.GetCellIndex(505, 505)));
  EXPECT_TRUE(a.IsBlocked(a.GetCellIndex(495, 495)));
  EXPECT_TRUE(a.IsBlocked(a.GetCellIndex(605, 505)));   // centre at 100: within 100 + 7.07
  EXPECT_FALSE(a.IsBlocked(a.GetCellIndex(615, 505)));  // a corner within reach, but outside the window
  EXPECT_TRUE(a.IsBlocked(a.GetCellIndex(585, 585)));   // centre 113 away, corner 106
  EXPECT_FALSE(a.IsBlocked(a.GetCellIndex(595, 595)));  // centre 127, nearest corner 120
  a.ClearBlockCircle(505.0f, 505.0f, 100.0f);
  for (int32_t i = 0; i < a.GetCellCount(); ++i) ASSERT_FALSE(a.IsBlocked(i)) << i;
  // Centres outside the grid, and values that are not finite, mark nothing.
  const float inf = std::numeric_limits<float>::infinity();
  a.SetBlockCircle(-1.0f, 500.0f, 300.0f);
  a.SetBlockCircle(500.0f, 500.0f, inf);
  a.SetBlockCircle(500.0f, 500.0f, 1e30f);  // a huge circle: every cell, no overflow
  a.SetBlockCircle(std::nanf(""), 500.0f, 10.0f);
  EXPECT_TRUE(a.IsBlocked(0));
  a.ClearAllBlocks();
  a.SetBlockCircle(500.0f, 500.0f, -50.0f);
  int32_t blocked = 0;
  for (int32_t i = 0; i < a.GetCellCount(); ++i) blocked += a.IsBlocked(i);
  EXPECT_EQ(blocked, 1);  // the centre's cell alone
}

TEST(AStar, ThousandsOfSearchesNeverRunThePoolDry) {
  CAStar a;
  SetupForRadius(&a, 1400.0f);
  // A maze of walls whose gaps alternate ends makes the searches re-open
  // closed cells, whose old nodes must come back to the pool.
  const int32_t n = a.GetColumns();
  for (int32_t r = 2; r < n - 1; r += 3)
    for (int32_t c = 0; c < n; ++c)
      if ((r / 3) % 2 == 0 ? c != n - 1 : c != 0) a.SetBlock(r * n + c);
  uint32_t state = 12345;
  int32_t found = 0;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    const int32_t s = int32_t((state >> 8) % uint32_t(n * n));
    state = state * 1103515245u + 12345u;
    const int32_t g = int32_t((state >> 8) % uint32_t(n * n));
    if (a.IsBlocked(s) || a.IsBlocked(g)) continue;
    ASSERT_TRUE(a.Search(s, g)) << i;  // every free cell is reachable through the gaps
    ++found;
    ASSERT_EQ(a.GetFreeCount() + a.GetOpenCount() + a.GetCloseCount() <= uint32_t(a.GetNodeCount()), true);
  }
  EXPECT_GT(found, 1500);
  a.ClearAllBlocks();
  EXPECT_EQ(int32_t(a.GetFreeCount()), a.GetNodeCount());
}

TEST(AStar, RoutesAgreeWithNetworkx) {
  CAStar a;
  for (const unit_anchors::RouteLayout& layout : unit_anchors::kRouteLayouts) {
    SetupForRadius(&a, layout.radius);
    const int32_t cells = a.GetCellCount();
    for (int32_t i = 0; i < cells; ++i)
      if (layout.cells[i] == '#') a.SetBlock(i);
    for (int32_t k = 0; k < layout.searchCount; ++k) {
      const unit_anchors::RouteSearch& s = layout.searches[k];
      ASSERT_EQ(a.Search(s.start, s.goal), s.reachable) << layout.radius << " " << s.start << "->" << s.goal;
      if (!s.reachable) continue;
      EXPECT_EQ(a.GetPathCell(0), s.goal);
      EXPECT_EQ(a.GetPathCell(a.GetPathCount() - 1), s.start);
      // Every step joins neighbouring free cells.
      for (uint32_t i = 0; i + 1 < a.GetPathCount(); ++i) {
        const int32_t p = a.GetPathCell(i), q = a.GetPathCell(i + 1);
        EXPECT_FALSE(a.IsBlocked(p));
        EXPECT_LE(std::abs(p % a.GetColumns() - q % a.GetColumns()), 1);
        EXPECT_LE(std::abs(p / a.GetColumns() - q / a.GetColumns()), 1);
      }
      EXPECT_GE(RouteCost(a), s.length * (1.0f - 1e-5f)) << s.start << "->" << s.goal;
    }
  }
}

TEST(AStar, StraightCorridorsCostTheirLength) {
  CAStar a;
  SetupForRadius(&a, 1100.0f);
  const int32_t n = a.GetColumns();
  for (int32_t i = 0; i < a.GetCellCount(); ++i)
    if (i / n != 7) a.SetBlock(i);
  ASSERT_TRUE(a.Search(7 * n + 2, 7 * n + 20));
  EXPECT_EQ(a.GetPathCount(), 19u);
  EXPECT_NEAR(RouteCost(a), 18.0f * a.GetCellWidth(), 1e-2f);
  // The diagonal corridor.
  a.ClearAllBlocks();
  for (int32_t i = 0; i < a.GetCellCount(); ++i)
    if (i / n != i % n) a.SetBlock(i);
  ASSERT_TRUE(a.Search(0, (n - 1) * n + n - 1));
  EXPECT_NEAR(RouteCost(a), float(n - 1) * a.GetCellWidth() * std::sqrt(2.0f), 0.05f);
}

}  // namespace
