// AI areas: the pool (full pool, slot reuse with a new serial, stale
// handles, iteration, release of all), sector and wedge containment with its
// edges, height tolerance and distance ratio, polygons (edges, slopes,
// winding, too few points), the setters' refusals, and the geometry helpers.
#include "field/npc/ai_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "field/npc/npc_system.h"
#include "gfx/model/handle_pool.h"

namespace {

constexpr float kDeg = 0.017453292f;

// The pool is shared by the whole program, so each test starts and ends with it reset; the slot
// numbers and counts checked below would otherwise depend on the tests that ran before.
class AiAreaTest : public ::testing::Test {
 protected:
  void SetUp() override { AiAreaPoolReset(); }
  void TearDown() override { AiAreaPoolReset(); }

  uint64_t Sector(Vec3 centre, float radius, float angle) {
    uint64_t h = 0;
    // EXPECT is used since gtest's ASSERT macros cannot stand in a function that returns a value.
    // The area keeps its creation flags, so ratios stay off until a test clears kAiAreaNoRatio.
    EXPECT_TRUE(AiAreaCreate(&h));
    EXPECT_TRUE(AiAreaSetSector(h, &centre, radius, angle));
    return h;
  }
  uint64_t Polygon(const std::vector<Vec3>& points) {
    uint64_t h = 0;
    EXPECT_TRUE(AiAreaCreate(&h));
    EXPECT_TRUE(AiAreaSetPolygon(h, points.data(), int32_t(points.size())));
    return h;
  }
};

// Headings run from +z towards +x, the same measure TestSector takes with atan2(x, z): At(90, 50)
// is about (50, 0, 0).
Vec3 At(float degrees, float distance, float y = 0.0f) {
  return {std::sin(degrees * kDeg) * distance, y, std::cos(degrees * kDeg) * distance};
}

TEST_F(AiAreaTest, PoolRefusesTheFullPoolAndReusesSlotsWithNewSerials) {
  std::vector<uint64_t> handles;
  for (int i = 0; i < kAiAreaPoolSize; ++i) {
    uint64_t h = 0;
    ASSERT_TRUE(AiAreaCreate(&h)) << i;
    EXPECT_EQ(HandleSlot(h), i);  // free slots are taken in order
    EXPECT_EQ(h >> 48, 0u);       // list 0
    handles.push_back(h);
  }
  EXPECT_EQ(AiAreaCount(), kAiAreaPoolSize);
  // Starts out non-zero to show that a refused create writes 0 over it.
  uint64_t refused = 77;
  EXPECT_FALSE(AiAreaCreate(&refused));
  EXPECT_EQ(refused, 0u);
  const Vec3 origin{0, 0, 0};
  EXPECT_EQ(AiAreaContains(refused, &origin, 0.0f), kAiAreaNoAnswer);

  // A copy is released, since the call zeroes its argument and handles[500] is needed further down
  // as the stale handle.
  uint64_t gone = handles[500];
  AiAreaRelease(&gone);
  EXPECT_EQ(gone, 0u);  // the caller's handle is cleared
  EXPECT_EQ(AiAreaCount(), kAiAreaPoolSize - 1);
  uint64_t again = 0;
  ASSERT_TRUE(AiAreaCreate(&again));
  // Slot 500 is the only free one in an otherwise full pool, so the new area has to land there,
  // and only the serial can tell the two handles apart.
  EXPECT_EQ(HandleSlot(again), 500);
  EXPECT_NE(again, handles[500]);
  EXPECT_GT(HandleSerial(again), HandleSerial(handles[500]));

  // The old handle is refused everywhere but the slot-addressed values.
  const uint64_t stale = handles[500];
  const Vec3 c{0, 0, 0};
  EXPECT_FALSE(AiAreaIsValid(stale));
  EXPECT_FALSE(AiAreaSetSector(stale, &c, 10.0f, 0.0f));
  EXPECT_TRUE(AiAreaSetSector(again, &c, 10.0f, 0.0f));
  EXPECT_EQ(AiAreaGetType(stale), kAiAreaNone);
  EXPECT_EQ(AiAreaContains(stale, &c, 0.0f), kAiAreaNoAnswer);
  EXPECT_EQ(AiAreaContains(again, &c, 0.0f), 1);
  EXPECT_FALSE(AiAreaSetEnabled(stale, false));
  EXPECT_TRUE(AiAreaIsEnabled(again));
  EXPECT_EQ(AiAreaGetValue(stale, kAiAreaRadius), 10.0f);  // by slot index
  // The copy keeping its value is the visible sign of refusal, as a release that goes through
  // would set it to 0.
  uint64_t staleCopy = stale;
  AiAreaRelease(&staleCopy);
  EXPECT_EQ(staleCopy, stale);  // refused: nothing released
  EXPECT_TRUE(AiAreaIsValid(again));

  AiAreaReleaseAll();
  EXPECT_EQ(AiAreaCount(), 0);
  EXPECT_FALSE(AiAreaIsValid(again));
  EXPECT_TRUE(AiAreaIterIsEnd(AiAreaIterBegin()));
}

// One slot is used twice, so that a stale and a valid handle name the same storage. The test then
// looks at both sides: what each refused call returns, and whether the new area was disturbed.
TEST_F(AiAreaTest, StaleHandleIsRefusedByEveryOperationAndLeavesTheNewArea) {
  uint64_t old = 0;
  ASSERT_TRUE(AiAreaCreate(&old));
  const uint64_t stale = old;
  AiAreaRelease(&old);
  const Vec3 c{0, 0, 0};
  const uint64_t fresh = Sector(c, 50.0f, 0.0f);  // the same slot, a new serial
  ASSERT_EQ(HandleSlot(fresh), HandleSlot(stale));
  const Vec3 square[4] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  const Vec3 by{1, 1, 1};
  int data = 0;
  struct Op {
    const char* what;
    bool refused;
  };
  // The initialisers run in order while the table is built, each calling its operation on the
  // stale handle; the loop afterwards only reports results by name.
  const Op ops[] = {
      {"IsValid", !AiAreaIsValid(stale)},
      {"GetType", AiAreaGetType(stale) == kAiAreaNone},
      {"IsEnabled", !AiAreaIsEnabled(stale)},
      {"SetEnabled", !AiAreaSetEnabled(stale, false)},
      {"TestFlag", !AiAreaTestFlag(stale, kAiAreaNoRatio)},
      {"SetFlag", !AiAreaSetFlag(stale, kAiAreaIgnoreHeight, true)},
      {"SetUserData", !AiAreaSetUserData(stale, &data)},
      {"GetUserData", AiAreaGetUserData(stale) == nullptr},
      {"SetSector", !AiAreaSetSector(stale, &c, 5.0f, 1.0f)},
      {"SetPolygon", !AiAreaSetPolygon(stale, square, 4)},
      {"SetRadiusScale", !AiAreaSetRadiusScale(stale, 3.0f)},
      {"SetAngleScale", !AiAreaSetAngleScale(stale, 3.0f)},
      {"SetHeightTolerance", !AiAreaSetHeightTolerance(stale, 1.0f)},
      {"Translate", !AiAreaTranslate(stale, &by)},
      {"GetCentre", AiAreaGetCentre(stale, 1).x == 0.0f},
      {"Contains", AiAreaContains(stale, &c, 0.0f) == kAiAreaNoAnswer},
  };
  for (const Op& op : ops) EXPECT_TRUE(op.refused) << op.what;
  // The slot's new area is as it was made.
  EXPECT_EQ(AiAreaGetType(fresh), kAiAreaSector);
  EXPECT_TRUE(AiAreaIsEnabled(fresh));
  EXPECT_FALSE(AiAreaTestFlag(fresh, kAiAreaIgnoreHeight));
  EXPECT_EQ(AiAreaGetUserData(fresh), nullptr);
  // The refused calls carried radius 5 and tolerance 1, so reading 50 and 20 shows that neither
  // reached the slot.
  EXPECT_EQ(AiAreaGetValue(fresh, kAiAreaRadius), 50.0f);
  EXPECT_EQ(AiAreaGetValue(fresh, kAiAreaHeightTolerance), 20.0f);
  EXPECT_EQ(AiAreaGetCentre(fresh, 1).x, 0.0f);
  // This point lies exactly on the radius of 50. Had the refused radius 5 and scale 3 been taken,
  // the reach would be 15 and the point outside.
  const Vec3 edge{0, 0, 50};
  EXPECT_EQ(AiAreaContains(fresh, &edge, 0.0f), 1);
}

// Goes through ReleaseMapAiData and not AiAreaReleaseAll, so what is tested is that the NPC
// system's map cleanup reaches this pool.
TEST_F(AiAreaTest, MapChangeReleasesEveryArea) {
  uint64_t h[3];
  for (uint64_t& x : h) ASSERT_TRUE(AiAreaCreate(&x));
  ReleaseMapAiData();
  EXPECT_EQ(AiAreaCount(), 0);
  for (uint64_t x : h) EXPECT_FALSE(AiAreaIsValid(x));
  // A create after the cleanup shows that the pool is still usable, and the count of 1 that
  // nothing was left behind.
  uint64_t again = 0;
  EXPECT_TRUE(AiAreaCreate(&again));
  EXPECT_EQ(AiAreaCount(), 1);
}

// Each new area goes to the head of the list, so h[3] comes first. The releases cover the three
// places a link can be cut: the middle, the head and the tail.
TEST_F(AiAreaTest, IterationVisitsNewestFirstAndReleaseUnlinks) {
  uint64_t h[4];
  for (uint64_t& x : h) ASSERT_TRUE(AiAreaCreate(&x));
  // Releases work on copies, which keeps h intact for the comparisons with what the walk has seen.
  uint64_t middle = h[1];
  AiAreaRelease(&middle);
  std::vector<uint64_t> seen;
  for (AiAreaSlot* it = AiAreaIterBegin(); !AiAreaIterIsEnd(it); it = AiAreaIterNext(it))
    seen.push_back(AiAreaIterGetHandle(it));
  EXPECT_EQ(seen, (std::vector<uint64_t>{h[3], h[2], h[0]}));
  uint64_t newest = h[3], oldest = h[0];
  AiAreaRelease(&newest);
  AiAreaRelease(&oldest);
  seen.clear();
  for (AiAreaSlot* it = AiAreaIterBegin(); !AiAreaIterIsEnd(it); it = AiAreaIterNext(it))
    seen.push_back(AiAreaIterGetHandle(it));
  EXPECT_EQ(seen, (std::vector<uint64_t>{h[2]}));
}

TEST_F(AiAreaTest, CreationDefaultsAndFreshShapes) {
  uint64_t h = 0;
  ASSERT_TRUE(AiAreaCreate(&h));
  EXPECT_EQ(AiAreaGetType(h), kAiAreaNone);
  EXPECT_TRUE(AiAreaIsEnabled(h));
  EXPECT_TRUE(AiAreaTestFlag(h, kAiAreaNoRatio));
  EXPECT_FALSE(AiAreaTestFlag(h, kAiAreaIgnoreHeight));
  EXPECT_EQ(AiAreaGetValue(h, kAiAreaHeightTolerance), 20.0f);
  EXPECT_EQ(AiAreaGetValue(h, kAiAreaLastRatio), -1.0f);
  EXPECT_EQ(AiAreaGetUserData(h), nullptr);
  const Vec3 p{0, 0, 0};
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), kAiAreaNoAnswer);  // no shape yet

  // A sector turned polygon turned sector again starts from zeroed data:
  // no scale of the old sector survives.
  const Vec3 c{5, 0, 5};
  ASSERT_TRUE(AiAreaSetSector(h, &c, 10.0f, 0.0f));
  ASSERT_TRUE(AiAreaSetRadiusScale(h, 3.0f));
  // The point is 25 from the centre along z: beyond the radius of 10, but within 30 once the scale
  // is 3.
  const Vec3 far{5, 0, 30};
  EXPECT_EQ(AiAreaContains(h, &far, 0.0f), 1);
  ASSERT_TRUE(AiAreaSetSector(h, &c, 10.0f, 0.0f));  // same type: scales back to 1
  EXPECT_EQ(AiAreaContains(h, &far, 0.0f), 0);
  const Vec3 tri[3] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
  ASSERT_TRUE(AiAreaSetPolygon(h, tri, 3));
  EXPECT_EQ(AiAreaGetType(h), kAiAreaPolygon);
  EXPECT_EQ(AiAreaGetValue(h, kAiAreaAngle), 0.0f);  // word 4: point 1's y
  int dummy = 0;
  EXPECT_TRUE(AiAreaSetUserData(h, &dummy));
  EXPECT_EQ(AiAreaGetUserData(h), &dummy);
}

// A wedge of 60 degrees reaches 30 to either side of its facing. The cases at 29 and 31 bracket
// that edge and avoid the exact limit, where rounding would decide.
TEST_F(AiAreaTest, SectorAndWedgeContainment) {
  struct Case {
    const char* what;
    float radius, angle, facing;
    Vec3 point;
    int32_t want;
  };
  const float wedge = 1.0471976f;  // 60 degrees
  // The seam cases need the angle wrapped: facing 170 and a point at -170 differ by 340 as numbers
  // but by only 20 in direction. A facing of 370 acts as 10, which leaves 20 to the point at 30.
  const Case cases[] = {
      {"circle, on the radius", 100.0f, 0.0f, 0.0f, {100.0f, 0.0f, 0.0f}, 1},
      {"circle, just beyond", 100.0f, 0.0f, 0.0f, {100.01f, 0.0f, 0.0f}, 0},
      {"circle, on the radius along -z", 100.0f, 0.0f, 0.0f, {0.0f, 0.0f, -100.0f}, 1},
      {"circle, height within 20", 100.0f, 0.0f, 0.0f, {0.0f, 19.0f, 50.0f}, 1},
      {"negative angle is a circle", 100.0f, -1.0f, 0.0f, {0.0f, 0.0f, -50.0f}, 1},
      {"wedge, 29 degrees off", 100.0f, wedge, 0.0f, At(29.0f, 50.0f), 1},
      {"wedge, 31 degrees off", 100.0f, wedge, 0.0f, At(31.0f, 50.0f), 0},
      {"wedge, -29 degrees off", 100.0f, wedge, 0.0f, At(-29.0f, 50.0f), 1},
      {"wedge, -31 degrees off", 100.0f, wedge, 0.0f, At(-31.0f, 50.0f), 0},
      {"wedge, behind", 100.0f, wedge, 0.0f, At(180.0f, 50.0f), 0},
      {"wedge facing +x, 29 off", 100.0f, wedge, 90.0f * kDeg, At(119.0f, 50.0f), 1},
      {"wedge facing +x, 31 off", 100.0f, wedge, 90.0f * kDeg, At(59.0f, 50.0f), 0},
      {"wedge across the +-180 seam", 100.0f, wedge, 170.0f * kDeg, At(-170.0f, 50.0f), 1},
      {"wedge across the seam, other way", 100.0f, wedge, -170.0f * kDeg, At(175.0f, 50.0f), 1},
      {"wedge, facing beyond a turn", 100.0f, wedge, (360.0f + 10.0f) * kDeg, At(30.0f, 50.0f), 1},
      {"wedge, in angle but too far", 100.0f, wedge, 0.0f, At(0.0f, 100.5f), 0},
  };
  for (const Case& c : cases) {
    const uint64_t h = Sector({0, 0, 0}, c.radius, c.angle);
    EXPECT_EQ(AiAreaContains(h, &c.point, c.facing), c.want) << c.what;
    // The release zeroes the handle it is given, so the const one is copied. Each case gets an
    // area of its own, and no scale or flag carries over.
    uint64_t copy = h;
    AiAreaRelease(&copy);
  }
}

TEST_F(AiAreaTest, SectorScalesAndTranslation) {
  const uint64_t h = Sector({10, 0, 10}, 50.0f, 60.0f * kDeg);
  // 80 ahead of the centre: outside the radius of 50, inside 100 once the radius scale is 2.
  Vec3 p = {10, 0, 10 + 80};
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), 0);
  ASSERT_TRUE(AiAreaSetRadiusScale(h, 2.0f));
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), 1);
  // At measures from the origin, so the centre's offset is added afterwards. At 45 degrees off,
  // the point lies between the half openings of 30 degrees, before scaling, and 60 after it.
  Vec3 side = At(45.0f, 40.0f);
  side.x += 10;
  side.z += 10;
  EXPECT_EQ(AiAreaContains(h, &side, 0.0f), 0);
  ASSERT_TRUE(AiAreaSetAngleScale(h, 2.0f));  // 120 degrees
  EXPECT_EQ(AiAreaContains(h, &side, 0.0f), 1);
  // NaN fails every ordered comparison, so it is refused only because the setters ask for scale >
  // 0 and negate the answer.
  for (float bad : {0.0f, -1.0f, NAN}) {
    EXPECT_FALSE(AiAreaSetRadiusScale(h, bad)) << bad;
    EXPECT_FALSE(AiAreaSetAngleScale(h, bad)) << bad;
  }
  const Vec3 by{100, 5, -100};
  ASSERT_TRUE(AiAreaTranslate(h, &by));
  const Vec3 centre = AiAreaGetCentre(h, 1);
  EXPECT_EQ(centre.x, 110.0f);
  EXPECT_EQ(centre.y, 5.0f);
  EXPECT_EQ(centre.z, -90.0f);
  const Vec3 zero = AiAreaGetCentre(h, 2);
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
  // The point was inside before the move. The centre is now at x 110, z -90, which is 100 away in
  // x and 180 in z, beyond the scaled radius of 100.
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), 0);
}

// The radius is 100 and the points lie along z, so the expected ratio is z / 100; height plays no
// part in it. A point 25 too high at z 50 is therefore outside and still leaves 0.5.
TEST_F(AiAreaTest, HeightToleranceAndDistanceRatio) {
  struct Case {
    const char* what;
    uint32_t flags;
    float tolerance;
    Vec3 point;
    int32_t want;
    float ratio;
  };
  const Case cases[] = {
      {"flags 0, 25 above: out, ratio kept", 0, 20.0f, {0, 25, 50}, 0, 0.5f},
      {"flags 0, 15 above: in, ratio", 0, 20.0f, {0, 15, 25}, 1, 0.25f},
      {"flags 0, 25 below", 0, 20.0f, {0, -25, 50}, 0, 0.5f},
      {"flags 0, beyond the radius", 0, 20.0f, {0, 0, 150}, 0, 1.5f},
      {"flags 2, 25 above: out, no ratio", kAiAreaNoRatio, 20.0f, {0, 25, 50}, 0, -1.0f},
      {"flags 2, inside: no ratio", kAiAreaNoRatio, 20.0f, {0, 0, 50}, 1, -1.0f},
      {"flags 1, 500 above: height ignored", kAiAreaIgnoreHeight, 20.0f, {0, 500, 50}, 1, 0.5f},
      {"tolerance 0: no height test", kAiAreaNoRatio, 0.0f, {0, 500, 50}, 1, -1.0f},
  };
  for (const Case& c : cases) {
    const uint64_t h = Sector({0, 0, 0}, 100.0f, 0.0f);
    // New areas have kAiAreaNoRatio on, so both flags are cleared before the case's own are set;
    // otherwise the cases with flags 0 would compute no ratio.
    ASSERT_TRUE(AiAreaSetFlag(h, kAiAreaNoRatio | kAiAreaIgnoreHeight, false));
    ASSERT_TRUE(AiAreaSetFlag(h, c.flags, true) || c.flags == 0);
    // This setter takes the 0 that one case needs, whereas AiAreaSetValue ignores a tolerance of
    // 0.
    ASSERT_TRUE(AiAreaSetHeightTolerance(h, c.tolerance));
    EXPECT_EQ(AiAreaContains(h, &c.point, 0.0f), c.want) << c.what;
    EXPECT_FLOAT_EQ(AiAreaGetValue(h, kAiAreaLastRatio), c.ratio) << c.what;
    uint64_t copy = h;
    AiAreaRelease(&copy);
  }
  // A ratio from an earlier test does not linger once ratios are off.
  const uint64_t h = Sector({0, 0, 0}, 100.0f, 0.0f);
  AiAreaSetFlag(h, kAiAreaNoRatio, false);
  const Vec3 p{0, 0, 40};
  // Called for its side effect: the ratio is refreshed by a containment test and not by the
  // getter.
  AiAreaContains(h, &p, 0.0f);
  EXPECT_FLOAT_EQ(AiAreaGetValue(h, kAiAreaLastRatio), 0.4f);
  AiAreaSetFlag(h, kAiAreaNoRatio, true);
  AiAreaContains(h, &p, 0.0f);
  EXPECT_EQ(AiAreaGetValue(h, kAiAreaLastRatio), -1.0f);
  EXPECT_FALSE(AiAreaSetHeightTolerance(h, -1.0f));
}

TEST_F(AiAreaTest, DisabledAndShapelessAreasGiveNoAnswer) {
  const uint64_t h = Sector({0, 0, 0}, 100.0f, 0.0f);
  const Vec3 p{0, 0, 0};
  ASSERT_EQ(AiAreaContains(h, &p, 0.0f), 1);
  ASSERT_TRUE(AiAreaSetEnabled(h, false));
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), kAiAreaNoAnswer);
  // Stated separately because a disabled area must not be mistaken for one that was tested and
  // missed.
  EXPECT_NE(AiAreaContains(h, &p, 0.0f), 0);
  // The shape is not set again here, so the answer of 1 that follows shows that disabling keeps
  // it.
  ASSERT_TRUE(AiAreaSetEnabled(h, true));
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), 1);
  // Handle 0 is what a failed create or a release leaves with the caller, so it has to be refused
  // like a stale one.
  EXPECT_EQ(AiAreaContains(0, &p, 0.0f), kAiAreaNoAnswer);
  EXPECT_EQ(AiAreaContains(h, nullptr, 0.0f), kAiAreaNoAnswer);
}

TEST_F(AiAreaTest, PolygonContainment) {
  // Points taken so that the fan's triangles face upwards: clockwise when x
  // points right and z up.
  const std::vector<Vec3> square = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
  const std::vector<Vec3> sloped = {{0, 0, 0}, {0, 0, 100}, {100, 50, 100}, {100, 50, 0}};  // y = x / 2
  // Concave, yet every corner can be reached from the first point in a straight line inside the
  // shape, so the fan's triangles leave the notch uncovered.
  const std::vector<Vec3> lShape = {{0, 0, 0}, {0, 0, 100}, {50, 0, 100}, {50, 0, 50}, {100, 0, 50}, {100, 0, 0}};
  struct Case {
    const char* what;
    const std::vector<Vec3>* points;
    uint32_t flags;
    Vec3 point;
    int32_t want;
  };
  // The slope's surface is at height 40 where x is 80. A point at 25 is 15 below it and passes the
  // tolerance of 20; one at 15 is 25 below and fails. The point at 0 is level with the first
  // corner but 40 below the surface, so its failure shows that height is taken from the surface.
  const Case cases[] = {
      {"square, centre", &square, 2, {50, 0, 50}, 1},
      {"square, on an edge", &square, 2, {0, 0, 50}, 1},
      {"square, a corner", &square, 2, {100, 0, 100}, 1},
      {"square, on the fan's diagonal", &square, 2, {30, 0, 30}, 1},
      {"square, just outside", &square, 2, {100.01f, 0, 50}, 0},
      {"square, 15 above", &square, 2, {50, 15, 50}, 1},
      {"square, 25 above", &square, 2, {50, 25, 50}, 0},
      {"square, 25 above, height ignored", &square, 3, {50, 25, 50}, 1},
      {"slope, on the plane", &sloped, 2, {80, 40, 50}, 1},
      {"slope, 15 below the plane", &sloped, 2, {80, 25, 50}, 1},
      {"slope, 25 below the plane", &sloped, 2, {80, 15, 50}, 0},
      {"slope, level with the low edge", &sloped, 2, {80, 0, 50}, 0},
      {"L, inside the foot", &lShape, 2, {75, 0, 25}, 1},
      {"L, in the notch", &lShape, 2, {75, 0, 75}, 0},
  };
  for (const Case& c : cases) {
    const uint64_t h = Polygon(*c.points);
    // 3 is kAiAreaIgnoreHeight and kAiAreaNoRatio together. In the table, 2 stands for the
    // creation default and 3 adds ignoring the height.
    AiAreaSetFlag(h, 3, false);
    AiAreaSetFlag(h, c.flags, true);
    EXPECT_EQ(AiAreaContains(h, &c.point, 0.0f), c.want) << c.what;
    EXPECT_EQ(AiAreaGetValue(h, kAiAreaLastRatio), -1.0f) << c.what;  // polygons keep no ratio
    uint64_t copy = h;
    AiAreaRelease(&copy);
  }
}

TEST_F(AiAreaTest, PolygonRefusalsAndDegenerateShapes) {
  // 17 is one more than kAiAreaMaxPoints. The points themselves do not matter, as the count alone
  // gets the call refused.
  std::vector<Vec3> many(17, Vec3{0, 0, 0});
  uint64_t h = 0;
  ASSERT_TRUE(AiAreaCreate(&h));
  EXPECT_FALSE(AiAreaSetPolygon(h, many.data(), 17));
  EXPECT_FALSE(AiAreaSetPolygon(h, many.data(), 0));
  EXPECT_FALSE(AiAreaSetPolygon(h, nullptr, 3));
  // Still no shape after three refusals: the setter checks its arguments before it touches the
  // type or the data.
  EXPECT_EQ(AiAreaGetType(h), kAiAreaNone);
  const Vec3 two[2] = {{0, 0, 0}, {0, 0, 100}};
  // Two points are accepted as a shape, but no triangle can be made of them, so even a point on
  // the line between them is outside and the answer is a plain 0.
  ASSERT_TRUE(AiAreaSetPolygon(h, two, 2));
  const Vec3 p{0, 0, 50};
  EXPECT_EQ(AiAreaContains(h, &p, 0.0f), 0);  // fewer than three points
  // The radius scale belongs to sectors.
  EXPECT_FALSE(AiAreaSetRadiusScale(h, 2.0f));
  EXPECT_FALSE(AiAreaSetAngleScale(h, 2.0f));
  // Translation moves every point.
  const Vec3 square[4] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  ASSERT_TRUE(AiAreaSetPolygon(h, square, 4));
  const Vec3 by{1000, 0, 0};
  ASSERT_TRUE(AiAreaTranslate(h, &by));
  const Vec3 moved{1005, 0, 5}, old{5, 0, 5};
  EXPECT_EQ(AiAreaContains(h, &moved, 0.0f), 1);
  EXPECT_EQ(AiAreaContains(h, &old, 0.0f), 0);
  // For a polygon the centre is simply its first point, here (0, 0, 0) moved by 1000, and not the
  // middle of the square.
  EXPECT_EQ(AiAreaGetCentre(h, 1).x, 1000.0f);
  // Sixteen points are allowed.
  std::vector<Vec3> ring;
  // Headings grow from +z towards +x, so the ring runs clockwise with x right and z up, the same
  // winding as the shapes in PolygonContainment.
  for (int i = 0; i < kAiAreaMaxPoints; ++i) ring.push_back(At(float(i) * 360.0f / 16.0f, 100.0f));
  ASSERT_TRUE(AiAreaSetPolygon(h, ring.data(), kAiAreaMaxPoints));
  // The ring's edges come no closer to the middle than 100 * cos(11.25 degrees), about 98.1, so a
  // point at 90 is inside at any heading.
  const Vec3 inner = At(350.0f, 90.0f);
  EXPECT_EQ(AiAreaContains(h, &inner, 0.0f), 1);
}

TEST_F(AiAreaTest, SlotValuesAndTheirRefusals) {
  const uint64_t h = Sector({0, 0, 0}, 100.0f, 1.0f);
  struct Case {
    int32_t which;
    float value;
    float want;
  };
  // The cases run in order on one area and build on each other: radius 50 is stored first, then 0
  // and -5 are ignored and 50 is read back. The angle takes -2 as it is, since 0 or less means a
  // full circle. Writing the ratio changes nothing, and the unknown selector 9 reads 0.
  const Case cases[] = {
      {kAiAreaRadius, 50.0f, 50.0f},        {kAiAreaRadius, 0.0f, 50.0f},    {kAiAreaRadius, -5.0f, 50.0f},
      {kAiAreaAngle, 0.0f, 0.0f},           {kAiAreaAngle, -2.0f, -2.0f},    {kAiAreaHeightTolerance, 7.0f, 7.0f},
      {kAiAreaHeightTolerance, 0.0f, 7.0f}, {kAiAreaLastRatio, 3.0f, -1.0f}, {9, 3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    AiAreaSetValue(h, c.which, c.value);
    EXPECT_EQ(AiAreaGetValue(h, c.which), c.want) << c.which << " " << c.value;
  }
  // A handle naming a slot outside the pool reads 0 and writes nothing.
  const uint64_t outside = (uint64_t{5} << 16) | 0xFFFF;
  AiAreaSetValue(outside, kAiAreaRadius, 9.0f);
  EXPECT_EQ(AiAreaGetValue(outside, kAiAreaRadius), 0.0f);
}

TEST(AiAreaGeometry, DirectionsCornersCrossSignAndZeroTest) {
  const Vec3 ahead = DirectionFromYaw(0.0f);
  EXPECT_NEAR(ahead.z, 1.0f, 1e-6f);
  const Vec3 right = DirectionFromYaw(kHalfPi);  // heading atan2(x, z) = yaw
  EXPECT_NEAR(right.x, 1.0f, 1e-6f);
  EXPECT_NEAR(right.z, 0.0f, 1e-6f);
  const Vec3 any = DirectionFromYaw(0.7f);
  EXPECT_NEAR(std::atan2(any.x, any.z), 0.7f, 1e-6f);
  const Vec3 up = DirectionFromPitchYaw(0.5f, 0.0f);
  EXPECT_NEAR(up.x, 0.0f, 1e-6f);
  // Only the size of y is checked, so this line does not settle which way a positive pitch tips
  // the vector.
  EXPECT_NEAR(std::fabs(up.y), std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(up.z, std::cos(0.5f), 1e-6f);
  // Shows the order of the turns. Were yaw applied first, a quarter turn would lay the vector
  // along x, a pitch about x would leave it there, and y would be 0.
  const Vec3 both = DirectionFromPitchYaw(0.5f, kHalfPi);
  EXPECT_NEAR(both.x, std::cos(0.5f), 1e-6f);
  EXPECT_NEAR(both.y, up.y, 1e-6f);  // pitch first, then yaw

  Vec3 corners[4];
  const Vec3 c{1, 2, 3};
  MakeRectCorners(corners, &c, 10, 20);
  // Centre x 1 with a = 10 gives -9 and 11; centre z 3 with b = 20 gives 23 and -17. The corners
  // go round the rectangle, starting at low x and high z.
  const float want[4][3] = {{-9, 2, 23}, {11, 2, 23}, {11, 2, -17}, {-9, 2, -17}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(corners[i].x, want[i][0]) << i;
    EXPECT_EQ(corners[i].y, want[i][1]) << i;
    EXPECT_EQ(corners[i].z, want[i][2]) << i;
  }

  // With p at the origin and q one unit along x, the formula reduces to r.z: (0 - 2.9) * (0 - 1) -
  // 0 = 2.9.
  const Vec3 p{0, 0, 0}, q{1, 0, 0}, r{0, 0, 2.9f}, r2{0, 0, -2.9f};
  EXPECT_EQ(CrossSignXZ(&p, &q, &r), 2);  // 2.9 truncated towards 0
  EXPECT_EQ(CrossSignXZ(&p, &q, &r2), -2);
  // The product would be 1e60, far beyond a float, so it becomes infinity before the conversion to
  // int32 clamps it.
  const Vec3 huge{1e30f, 0, 0}, big{0, 0, 1e30f};
  EXPECT_EQ(CrossSignXZ(&p, &huge, &big), INT32_MAX);  // saturates

  // edge has components exactly as large as the tolerance, one of them negative, to check that the
  // bound is inclusive and that signs are dropped.
  const Vec3 tiny{1e-7f, 0, 0}, zero{0, 0, 0}, edge{0.5f, -0.5f, 0.5f};
  EXPECT_FALSE(IsNearZeroVector(&tiny, 0.0f));
  EXPECT_TRUE(IsNearZeroVector(&zero, 0.0f));
  EXPECT_TRUE(IsNearZeroVector(&tiny, 1e-6f));
  EXPECT_TRUE(IsNearZeroVector(&edge, 0.5f));
  EXPECT_FALSE(IsNearZeroVector(&edge, 0.49f));
}

}  // namespace
