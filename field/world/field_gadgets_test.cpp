// The world gadgets: the hidden ranges and the progress test, the erase
// rules by counter and flag, the route from the nearest point, a route
// without points, and the pause near the party.
#include "field/world/field_gadgets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/event/chara_moves.h"
#include "field/world/world_test_util.h"
#include "gfx/model/chara_object.h"

namespace {

using namespace field::world;
using world_test::SetCounter;

class Gadgets : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    InitCharaMoves();
  }
  void TearDown() override {
    FieldGadgetsStop();
    ResetCharaMoves();
    World::TearDown();
  }
};

TEST_F(Gadgets, HiddenRangesAndProgress) {
  struct Case {
    uint32_t counter;
    int32_t gadget;
    bool allowed;
  };
  const Case cases[] = {{2390999, 1, false}, {2391000, 1, true},  {0, 1, true},        {2260999, 0, false},
                        {2261000, 0, true},  {2430000, 0, false}, {3600046, 0, false}, {3600047, 0, true}};
  for (const Case& c : cases) {
    SetCounter(c.counter);
    bool progress = true, allowed = false;
    IsFieldGadgetShown(c.gadget, &progress, &allowed);
    EXPECT_EQ(allowed, c.allowed) << c.counter << " gadget " << c.gadget;
    EXPECT_EQ(progress, c.counter != 0) << c.counter;
  }
  // Counter 0: the gadgets stand at their routes' first points, still.
  SetCounter(0);
  ResetFieldGadgets();
  Vec3 at{1, 1, 1};
  GetFieldGadgetPosition(&at, 1);
  EXPECT_EQ(at.x, -500.0f);
  EXPECT_EQ(at.z, 0.0f);
}

TEST_F(Gadgets, TheEraseRulesFollowTheCounterAndTheFlags) {
  EXPECT_FALSE(FieldGadgetMayStand("F_CHE00", 1090030));
  EXPECT_TRUE(FieldGadgetMayStand("F_CHE01", 1090030));
  EXPECT_TRUE(FieldGadgetMayStand("F_CHE00", 1090029));
  EXPECT_FALSE(FieldGadgetMayStand("F_CHE01", 1090029));
  world_test::SetScenarioFlag(1799, true);
  EXPECT_FALSE(FieldGadgetMayStand("F_FRI01", 3700000));
  EXPECT_TRUE(FieldGadgetMayStand("F_FRI02", 3700000));
  world_test::SetScenarioFlag(1799, false);
  EXPECT_TRUE(FieldGadgetMayStand("F_FRI01", 3700000));
  EXPECT_FALSE(FieldGadgetMayStand("F_FRI02", 3700000));
  EXPECT_TRUE(FieldGadgetMayStand("F_NOT_IN_THE_TABLE", 3700000));
  EXPECT_TRUE(FieldGadgetMayStand("F_CHE0", 3700000));  // names match whole
}

TEST_F(Gadgets, TheRouteStartsAfterTheNearestPoint) {
  // Route 0: (0,0,0) (1000,0,0) (1000,0,1000) (0,0,1000).
  EXPECT_EQ(NearestRoutePoint(Vec3{900, 0, 100}, 0, 4), 1);
  EXPECT_EQ(NearestRoutePoint(Vec3{0, 0, 0}, 0, 4), 3);  // closer than 10 passed over, later wins the tie
  EXPECT_EQ(NearestRoutePoint(Vec3{0, 0, 0}, 0, 0), -1);
  SetCounter(2391000);
  FieldGadget* g = GetFieldGadget(1);
  g->position = Vec3{-1000, 0, -400};
  g->chara = Chara(g->position, 5501);
  StartFieldGadgetRoute(1);
  // Nearest is point 2 of route 1 (-1000,0,-500): the gadget turns towards
  // point 0 and walks 0, 1, 2 and back to 0.
  Vec3 last{0, 0, 0};
  ASSERT_TRUE(IsCharaScriptMoving(g->chara, &last));
  EXPECT_FLOAT_EQ(GetCharaObject(&g->chara)->yaw, std::atan2(500.0f, 400.0f));
  // The walk is resampled along a curve: it ends near point 0, far from
  // the others (500 or more away).
  EXPECT_NEAR(last.x, -500.0f, 50.0f);
  EXPECT_NEAR(last.z, 0.0f, 50.0f);
}

TEST_F(Gadgets, TheRoamingGadgetPausesNearTheParty) {
  SetCounter(3600047);
  FieldGadget* g = GetFieldGadget(0);
  g->position = Vec3{0, 0, 0};
  g->chara = Chara(g->position, 5500);
  const uint64_t me = Chara(Vec3{0, 0, 1400}, 0, true);
  StartFieldGadgetRoute(0);
  ASSERT_TRUE(IsCharaScriptMoving(g->chara));
  FieldGadgetStep();
  EXPECT_TRUE(GetCharaMoves().entries[0].paused);  // within 1500
  GetCharaObject(&me)->position = Vec3{0, 0, 1600};
  FieldGadgetStep();
  EXPECT_FALSE(GetCharaMoves().entries[0].paused);
}

}  // namespace
