// Targets and their approach data, footprint distances against shapely,
// enmity upkeep and the push-exempt list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "battle/unit/approach.h"
#include "battle/unit/unit_anchors.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_test_support.h"

namespace {

using BTL::CBtlUnitChara;

constexpr float kPi = 3.14159265f;

Matrix4 Placed(float x, float y, float z) {
  Matrix4 m;
  MtxIdentity(&m);
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// A unit standing at (x, 0, z) with a 100 x 100 footprint.
struct Placement {
  Matrix4 m;
  void Put(CBtlUnitChara* u, float x, float z) {
    m = Placed(x, 0, z);
    u->SetModelInstance(&m);
    u->SetPosition({x, 0, z});
    u->SetBounds({-50, 0, -50}, {50, 100, 50});
  }
};

TEST(UnitTarget, ApproachDataOfATarget) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  CBtlUnitChara* v = units.Add(9001, 2);
  Placement pu, pv;
  pu.Put(u, 0, 0);
  struct Case {
    float x, z;
    float angle;
    float distance;
  } cases[] = {
      {300, 0, kPi / 2, 200},
      {-300, 0, -kPi / 2, 200},
      {0, -300, kPi, 200},
      {0, 300, 0, 200},
      {60, 20, kPi / 2 - std::atan2(20.0f, 60.0f), 0},  // overlapping footprints
  };
  for (const Case& c : cases) {
    pv.Put(v, c.x, c.z);
    u->SetTarget(9001);
    EXPECT_EQ(u->GetTargetId(), 9001);
    EXPECT_EQ(u->GetTarget(), v);
    EXPECT_NEAR(u->GetParam119(), c.angle, 1e-5f) << c.x << "," << c.z;
    EXPECT_NEAR(u->GetParam86(), c.distance, 1e-3f) << c.x << "," << c.z;
    const float length = std::hypot(c.x, c.z);
    EXPECT_NEAR(u->GetTargetSlot().direction.x, c.x / length, 1e-6f);
  }
  // Overlap: the two positions are the points.
  EXPECT_EQ(u->GetTargetSlot().ownPoint.x, 0.0f);
  EXPECT_EQ(u->GetTargetSlot().otherPoint.x, 60.0f);
  EXPECT_EQ(u->GetTargetSlot().otherPoint.z, 20.0f);
  // Side by side: the facing edges' nearest points.
  pv.Put(v, 300, 0);
  u->SetMoveTarget(9001);
  EXPECT_NEAR(u->GetParam87(), 200.0f, 1e-3f);
  EXPECT_NEAR(u->GetMoveTargetSlot().ownPoint.x, 50.0f, 1e-3f);
  EXPECT_NEAR(u->GetMoveTargetSlot().otherPoint.x, 250.0f, 1e-3f);
  EXPECT_EQ(u->GetParam83(), 9001);
  // At the unit's own position the direction is (0, 0, 1).
  pv.Put(v, 0, 0);
  u->SetTarget(9001);
  EXPECT_EQ(u->GetTargetSlot().direction.z, 1.0f);
  EXPECT_EQ(u->GetParam86(), 0.0f);
  // A unit that is gone clears the slot.
  u->SetTarget(9050);
  EXPECT_EQ(u->GetTargetId(), 0);
  EXPECT_EQ(u->GetTarget(), nullptr);
  EXPECT_EQ(u->GetTargetSlot().direction.z, 1.0f);
  EXPECT_EQ(u->GetParam86(), 0.0f);
}

TEST(UnitTarget, FootprintDistancesAgreeWithShapely) {
  for (const unit_anchors::FootprintCase& c : unit_anchors::kFootprintCases) {
    Matrix4 own, other;
    std::memcpy(own.m, c.ownMatrix, sizeof own.m);
    std::memcpy(other.m, c.otherMatrix, sizeof other.m);
    Vec2 a, b;
    const float d = BTL::ComputeApproach(&a, &b, {c.own[0], c.own[1]}, {c.own[2], c.own[3]}, own,
                                         {c.other[0], c.other[1]}, {c.other[2], c.other[3]}, other);
    const float tolerance = 1e-3f * (1.0f + c.distance);
    EXPECT_GE(d, c.distance - tolerance);
    if (c.exact) EXPECT_NEAR(d, c.distance, tolerance);
    // The points are as far apart as the distance says.
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), d, tolerance);
  }
}

TEST(UnitTarget, HeightsKeepUnitsApart) {
  Vec2 a, b;
  const Matrix4 own = Placed(0, 0, 0), other = Placed(300, 400, 0);
  const float d = BTL::ComputeApproach(&a, &b, {-50, -50}, {50, 50}, own, {-50, -50}, {50, 50}, other);
  EXPECT_NEAR(d, std::hypot(200.0f, 400.0f), 1e-2f);
}

TEST(UnitTarget, EnmityRecordsClampDecayAndDrop) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  CBtlUnitChara* a = units.Add(9001, 2);
  CBtlUnitChara* b = units.Add(9002, 2);
  CBtlUnitChara* c = units.Add(9003, 2);
  units.Add(9004, 1);
  u->RecordAttacker(9000, 0, 50.0f);  // its own id: nothing
  EXPECT_TRUE(u->GetEnmityRecords().empty());
  u->RecordAttacker(9001, 0, 2000000.0f);
  EXPECT_EQ(u->GetEnmity(9001, 0), 999999.0f);
  u->RecordAttacker(9001, 0, -3000000.0f);
  EXPECT_EQ(u->GetEnmity(9001, 0), 0.0f);
  u->SetEnmity(9001, 0, 4.0f);
  u->RecordAttacker(9001, 1, 2.0f);
  u->RecordAttacker(9002, 1, 10.0f);  // a new record: total 0 until the update
  EXPECT_EQ(u->GetEnmityTotal(9002), 0.0f);
  u->RecordAttacker(9003, 0, 9.0f);
  u->RecordAttacker(9004, 0, 9.0f);  // same side: dropped at the update
  u->UpdateEnmity();
  ASSERT_EQ(u->GetEnmityRecords().size(), 3u);
  EXPECT_EQ(u->GetEnmityTotal(9001), 5.0f);
  EXPECT_EQ(u->GetEnmityTotal(9002), 9.0f);
  EXPECT_EQ(u->GetEnmityTotal(9003), 9.0f);
  // Totals 5, 9, 9: the second record wins.
  EXPECT_EQ(u->GetParam102(), 9002);
  // Decaying amounts fall by 1 each update; a record at total 0 goes.
  u->UpdateEnmity();
  EXPECT_EQ(u->GetEnmity(9001, 1), 0.0f);
  EXPECT_EQ(u->GetEnmityTotal(9001), 4.0f);
  EXPECT_EQ(u->GetEnmity(9002, 1), 8.0f);
  // A down opponent or one under ailment bit 8 is dropped whatever it has.
  b->GetStatus()->SetHp(0);
  c->GetStatus()->AddAilment(8);
  u->RecordAttacker(9003, 0, 500000.0f);
  u->UpdateEnmity();
  ASSERT_EQ(u->GetEnmityRecords().size(), 1u);
  EXPECT_EQ(u->GetParam102(), 9001);
  // A confused unit keeps only records of its own side.
  u->GetStatus()->AddGuardBits(0x8000);
  u->UpdateEnmity();
  EXPECT_TRUE(u->GetEnmityRecords().empty());
  EXPECT_EQ(u->GetParam102(), 0);
  (void)a;
}

TEST(UnitTarget, PushExemptList) {
  unit_test::Units units;
  CBtlUnitChara* u = units.Add(9000, 1);
  units.Add(9001, 2);
  u->AddPushExempt(9001);
  u->AddPushExempt(9001);
  u->AddPushExempt(9002);
  EXPECT_EQ(u->GetPushExemptCount(), 2);
  EXPECT_TRUE(u->HasHitUnit(9001));
  EXPECT_EQ(u->GetPushExemptEntry(1), 9002);
  EXPECT_EQ(u->GetPushExemptEntry(2), 0);
  EXPECT_EQ(u->GetPushExemptEntry(-1), 0);
  u->PrunePushExempt();  // 9002 does not exist
  EXPECT_EQ(u->GetPushExemptCount(), 1);
  u->RemovePushExempt(9001);
  EXPECT_FALSE(u->HasHitUnit(9001));
}

}  // namespace
