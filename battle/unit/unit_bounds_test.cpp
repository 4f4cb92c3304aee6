// The unit's bounding box from its body view, made once, and the footprint
// distances it gives the targets' approach data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_test_support.h"
#include "tools/btl_pack_writer.h"

namespace {

using BTL::CBtlUnitBase;
using tools::BtlRec;
using tools::BtlShape;
using tools::MoSphere;

constexpr int32_t kRoot = 4096;

Matrix4 At(float x) {
  Matrix4 m;
  MtxIdentity(&m);
  m.m[3][0] = x;
  return m;
}

void ExpectAt(const Vec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

struct UnitBounds : ::testing::Test {
  std::vector<std::unique_ptr<CBtlUnitBase>> units;
  std::vector<tools::Bytes> keep;
  Matrix4 places[2] = {At(0), At(500)};
  UnitBounds() {
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
  }
  ~UnitBounds() override { BTL::ClearUnitRegistry(); }

  // A body set of one point (the head, 150 up) and three spheres: two that
  // widen the box (the bounds word) and one that does not.
  const uint8_t* Body(const std::string& name, float widestX) {
    const std::vector<BtlRec> spheres = {tools::MoSphereRecord(MoSphere{0, kRoot, 0, 80, 0, 40, 1, 1, 0}),
                                         tools::MoSphereRecord(MoSphere{1, kRoot, 0, 160, 30, 30, 1, 0, 0}),
                                         tools::MoSphereRecord(MoSphere{2, kRoot, widestX - 50, 60, 0, 50, 1, 1, 0})};
    keep.push_back(tools::WriteBtlMember(
        {{name, tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, {BtlRec(24).U32(4, 0).I32(8, kRoot).F32(16, 150.0f)},
                                   spheres)}}));
    EXPECT_TRUE(BTL::CKz5BtlFileMO::Load(keep.back().data(), keep.back().size()));
    return BTL::CKz5BtlFileMO::FindSet(name.c_str());
  }
  CBtlUnitBase* Add(int32_t id, int32_t side, int place) {
    CBtlUnitBase* u = unit_test::AddFightingUnit(&units, id, side, 300);
    u->SetModelInstance(&places[place]);
    u->SetPosition({places[place].m[3][0], 0, 0});
    u->GetBodyView().Bind(Body("MO" + std::to_string(id), 70));
    return u;
  }
};

TEST_F(UnitBounds, TheBodyViewsPointsAndWideningSpheresMakeTheBoxOnce) {
  CBtlUnitBase* u = Add(9000, 1, 1);  // at x 500: the box is relative to the root
  EXPECT_FALSE(u->AreBoundsDone());
  u->ComputeBoundsOnce();
  ASSERT_TRUE(u->AreBoundsDone());
  // x from the first sphere's -40 to the third's 70, y from the third's 10
  // to the point's 150, z from the third's -50 to 50; the second sphere
  // (z up to 60, y up to 190) does not widen the box.
  ExpectAt(*u->GetBoundsMin(), -40, 10, -50);
  ExpectAt(*u->GetBoundsMax(), 70, 150, 50);
  // Made once: another body later does not change it.
  u->GetBodyView().Bind(Body("MO_WIDER", 300));
  u->ComputeBoundsOnce();
  ExpectAt(*u->GetBoundsMax(), 70, 150, 50);
}

// Without a box every footprint is a point at its unit's origin, and two
// point footprints always "overlap": every target read as at distance 0,
// in range of any arte.
TEST_F(UnitBounds, TheFootprintsGiveTheTargetsDistance) {
  CBtlUnitBase* u = Add(9000, 1, 0);
  CBtlUnitBase* v = Add(9001, 2, 1);
  for (CBtlUnitBase* w : {u, v}) w->ComputeBoundsOnce();
  u->SetTarget(9001);
  EXPECT_FLOAT_EQ(u->GetParam86(), 500.0f - 40.0f - 70.0f);
}

}  // namespace
