// Damage numbers: slots, offsets, the pop and fade, placement and clamping.
#include "battle/present/hud/damage_number.h"

#include <gtest/gtest.h>

#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"

namespace {

// Checks the number tasks through one group for unit 9001 on side 2, rebuilt for each test. Slot
// turns a stored id back into a task, so the tests look at the same id link that the group itself
// relies on. Most steps are driven by direct calls to Animate and DrawNumber rather than by a
// scheduler, which lets a test stop on an exact frame. The unit table in the fixture's world is
// edited in place to move a unit or make it disappear.
struct Numbers : ::testing::Test, hudtest::Fixture {
  BTL::CBtl2DDamageGroupTask* group = nullptr;
  void SetUp() override {
    AddUnit(9001, 2);
    group = new BTL::CBtl2DDamageGroupTask(root, 9001);
  }
  BTL::CBtl2DDamageTask* Slot(int i) {
    BTL::CTask* t = BTL::CTask::FindById(&system, group->GetSlot(i), nullptr);
    return static_cast<BTL::CBtl2DDamageTask*>(t);
  }
};

TEST_F(Numbers, EightSlotsThenTheOneAfterTheLastUsed) {
  for (int i = 0; i < 8; ++i) ASSERT_NE(group->AddNumber(10 + i), 0u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(Slot(i)->GetOffsetX(), -12.0f * float(i % 4)) << i;
    EXPECT_FLOAT_EQ(Slot(i)->GetOffsetY(), -15.0f * float(i % 4)) << i;
  }
  // The pointer is taken before the ninth number is added, because afterwards Slot(0) finds the
  // replacement and the old task can no longer be reached by slot.
  BTL::CBtl2DDamageTask* first = Slot(0);
  EXPECT_NE(group->AddNumber(99), 0u);
  EXPECT_EQ(group->GetLastSlot(), 0);
  EXPECT_TRUE(first->IsDead());
  EXPECT_EQ(Slot(0)->Text().GetText(), "99");
  // A fading number gives its slot away at once.
  BTL::CBtl2DDamageTask* third = Slot(3);
  // These 39 calls handle frames 0 to 38, and the fade test is n > 38, so only the fortieth call
  // sets the flag.
  for (int f = 0; f < 39; ++f) third->Animate();
  EXPECT_FALSE(third->GetNumberFlags() & BTL::CBtl2DDamageTask::kFading);
  third->Animate();
  EXPECT_TRUE(third->GetNumberFlags() & BTL::CBtl2DDamageTask::kFading);
  // Slots 0 to 7 are all taken, but slot 3 is fading, so it is chosen ahead of slot 1, which would
  // follow the last used slot 0.
  group->AddNumber(5);
  EXPECT_EQ(group->GetLastSlot(), 3);
  EXPECT_FALSE(third->IsDead());  // a fading number is not killed, only replaced in its slot
  // A unit that left shows nothing.
  world.units.erase(9001);
  EXPECT_EQ(group->AddNumber(1), 0u);
}

TEST_F(Numbers, PopShrinkFadeAndGone) {
  group->AddNumber(0);
  BTL::CBtl2DDamageTask* t = Slot(0);
  EXPECT_EQ(t->Text().GetText(), "0");
  // Here n equals the task's frame before the call. The call with n 49 raises the frame to 50, the
  // lifetime, so the task dies in that call and not one later.
  for (uint32_t n = 0; n < 50; ++n) {
    t->Animate();
    const float scale = n < 8 ? 1.2f - float(n) / 16.0f : 0.7f;
    EXPECT_FLOAT_EQ(t->Text().GetScaleY(), scale) << n;
    if (n <= 38) {
      EXPECT_FLOAT_EQ(t->Text().GetAlpha(), 1.0f) << n;
      EXPECT_FLOAT_EQ(t->Text().GetSlant(), 0.0f) << n;
    } else {
      const float k = float(n - 38) / 12.0f;
      EXPECT_FLOAT_EQ(t->Text().GetAlpha(), 1.0f - k) << n;
      EXPECT_FLOAT_EQ(t->Text().GetSlant(), 28.0f * k) << n;
    }
    EXPECT_EQ(t->IsDead(), n == 49) << n;
  }
}

TEST_F(Numbers, ColoursBySideAndSign) {
  AddUnit(9002, 1);
  BTL::CBtl2DDamageGroupTask party(root, 9002);
  party.AddNumber(5);
  // A negative amount takes row 1 even for side 1, where a positive one takes row 2; the sign is
  // tested before the side.
  party.AddNumber(-7);
  group->AddNumber(3);
  auto rowOf = [&](BTL::CBtl2DDamageGroupTask& g, int i) {
    return static_cast<BTL::CBtl2DDamageTask*>(BTL::CTask::FindById(&system, g.GetSlot(i), nullptr))
        ->Text()
        .GetColorRow();
  };
  EXPECT_EQ(rowOf(party, 0), 2);
  EXPECT_EQ(rowOf(party, 1), 1);
  EXPECT_EQ(BTL::CBtl2DDamageGroupTask::FindById(&system, party.GetSlot(1), nullptr) != nullptr, true);
  EXPECT_EQ(rowOf(*group, 0), 0);
}

TEST_F(Numbers, ClampedIntoTheSafeFrameAndNotDrawnBehindTheCamera) {
  struct Case {
    Vec3 at;
    float x, y;  // the text's position after the clamp (bottom-left anchor, slant 0)
  };
  // Screen x = (wx + 1) 640, y = (1 - wy) 360.
  const Case cases[] = {
      {Vec3{-1.0f, 0.0f, 0.0f}, 64.0f, 360.0f},            // x 0: pushed right to 64
      {Vec3{0.99f, 0.0f, 0.0f}, 1216.0f - 61.0f, 360.0f},  // past the right: 1216 - width ("12" is 61)
      {Vec3{0.0f, 0.99f, 0.0f}, 640.0f, 36.0f + 36.0f},    // above: 36 + height
      {Vec3{0.0f, -0.99f, 0.0f}, 640.0f, 684.0f},          // below: 684
  };
  for (const Case& c : cases) {
    // The position has to change before AddNumber, since the number keeps its own copy of the
    // world point and does not read the unit again.
    world.units[9001].position = c.at;
    BTL::CBtl2DDamageGroupTask g(root, 9001);
    g.AddNumber(12);
    auto* t = static_cast<BTL::CBtl2DDamageTask*>(BTL::CTask::FindById(&system, g.GetSlot(0), nullptr));
    // A new number starts at scale 1.2, while the expected width of 61 and height of 36 hold for
    // scale 1.
    t->Text().SetUniformScale(1.0f);
    t->DrawNumber();
    EXPECT_FLOAT_EQ(t->Text().GetX(), c.x) << c.at.x << " " << c.at.y;
    EXPECT_FLOAT_EQ(t->Text().GetY(), c.y) << c.at.x << " " << c.at.y;
  }
  // Behind the camera (depth below 0): nothing drawn.
  world.units[9001].position = Vec3{0, 0, -1};
  BTL::CBtl2DDamageGroupTask g(root, 9001);
  g.AddNumber(12);
  auto* t = static_cast<BTL::CBtl2DDamageTask*>(BTL::CTask::FindById(&system, g.GetSlot(0), nullptr));
  // A depth below 0 fails the placement test in the constructor, and this number is not the
  // target's, so nothing else sets the flag.
  EXPECT_FALSE(t->GetNumberFlags() & BTL::CBtl2DDamageTask::kPlaced);
  batch.Begin(CSysPrimitive::kTriangleStrip);
  t->DrawNumber();
  EXPECT_EQ(batch.GetVertexCount(), 0);
}

TEST_F(Numbers, TheManagerFindsOrMakesTheGroup) {
  BTL::CBtl2DManagerTask m(root);
  const uint32_t a = m.ShowDamage(9001, 10);
  const uint32_t b = m.ShowDamage(9001, 20);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  int groups = 0;
  // Two numbers for one unit must share a group, or each would start again at slot 0 and they
  // would overlap.
  for (BTL::CTask* c = m.GetDamageParent()->GetFirstChild(); c; c = c->GetNext()) ++groups;
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(m.ShowDamage(4242, 1), 0u);  // no such unit
}

}  // namespace
