// Unit system-effect groups: duplicate rows and keys refused, 32 items, the
// group scale fade, release at once and shared values.
#include "battle/present/system_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"
#include "battle/present/system_effect_test_support.h"

namespace {

struct SystemEffects : ::testing::Test {
  system_effect_test::World world;
  system_effect_test::Env& env = world.env;
  system_effect_test::Port& port = world.port;
  BTL::CBtlEffectManagerTask* m = world.m;
  SystemEffects() {
    env.rows = 21;
    env.missing = 19;
  }
};

TEST_F(SystemEffects, DuplicatesAndFullGroupsAreRefused) {
  BTL::CBtlSystemEffectGroup g;
  EXPECT_TRUE(g.Start(3, 100, 1, -1));
  EXPECT_FALSE(g.Start(3, 100, 1, -1));  // same row and key
  EXPECT_TRUE(g.Start(3, 101, 1, -1));   // another key: a second item
  EXPECT_EQ(g.CountEffect(3), 2u);
  EXPECT_FALSE(g.Start(19, 1, 1, -1));  // data not ready
  for (int32_t k = 0; k < 30; ++k) EXPECT_TRUE(g.Start(4, k, 1, -1));
  EXPECT_FALSE(g.Start(5, 0, 1, -1));  // the 33rd
  EXPECT_EQ(g.GetActiveCount(), 32u);
  g.StopAll(0, true);
  EXPECT_EQ(g.GetActiveCount(), 0u);
  EXPECT_FALSE(g.IsAnyAlive());
}

TEST_F(SystemEffects, ScaleFadeReachesItsTargetOnTheNinthUpdate) {
  BTL::CBtlSystemEffectGroup g;
  g.SetScale({0, 0, 0});
  g.ScaleTo({1, 1, 1}, 8);
  ASSERT_TRUE(g.Start(3, 0, 1, -1));
  ASSERT_TRUE(g.Start(4, 0, 1, -1));  // one step per update whatever the count
  BTL::CBtlSystemEffect* e = g.FindEffect(3, 0);
  ASSERT_NE(e, nullptr);
  for (int update = 1; update <= 10; ++update) {
    g.Update();
    const Matrix4* w = m->GetEffectTask(e->handle)->GetObjectMatrix();
    const float expected = update >= 9 ? 1.0f : float(update - 1) / 8.0f;
    EXPECT_FLOAT_EQ(w->m[0][0], expected) << update;
  }
}

TEST_F(SystemEffects, StopFadesUnlessReleasedAtOnce) {
  for (uint8_t atOnce : {0, 1}) {
    BTL::CBtlSystemEffectGroup g;
    g.SetReleaseAtOnce(atOnce);
    ASSERT_TRUE(g.Start(3, 0, 1, -1));
    BTL::CBtlSystemEffect* e = g.FindEffect(3, 0);
    BTL::CBtlEffectTask* t = m->GetEffectTask(e->handle);
    g.StopAll(30, false);
    EXPECT_EQ(port.IsAlive(t->GetObjectHandle()), atOnce == 0);
    if (!atOnce) {
      int updates = 0;
      while (port.IsAlive(t->GetObjectHandle()) && updates < 100) {
        t->Update();
        ++updates;
      }
      EXPECT_EQ(updates, 31);  // a 30-frame fade, released on the frame after it
    }
    EXPECT_EQ(g.CountEffect(3), 0u);
    EXPECT_EQ(g.GetActiveCount(), 1u);  // kept until an update finds a live effect
    t->Destroy(true, false);
  }
  // Shared values with nothing alive only change the stored value.
  BTL::CBtlSystemEffectGroup g;
  g.SetSharedValue1(7);
  ASSERT_TRUE(g.Start(3, 0, 1, -1));
  EXPECT_EQ(g.FindEffect(3, 0)->stencilUnit, 7);
}

// Whether every live effect counts as done by its row's third flag; an
// effect that has ended does not count.
TEST_F(SystemEffects, AllLiveRowsFlagged) {
  BTL::CBtlSystemEffectGroup g;
  EXPECT_TRUE(g.AllLiveRowsFlagged());
  ASSERT_TRUE(g.Start(3, 1, 1, -1));
  ASSERT_TRUE(g.Start(4, 1, 1, -1));
  env.flagged = {3};
  EXPECT_FALSE(g.AllLiveRowsFlagged());
  env.flagged = {3, 4};
  EXPECT_TRUE(g.AllLiveRowsFlagged());
  env.flagged = {3};
  port.live.erase(m->GetEffectTask(g.FindEffect(4, 0)->handle)->GetObjectHandle());
  EXPECT_TRUE(g.AllLiveRowsFlagged());
}

}  // namespace
