// Unit system-effect groups: duplicate rows and keys refused, 32 items, the
// group scale fade, release at once and shared values.
#include "battle/present/system_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"

namespace {

struct Env : BTL::EffectEnv {
  std::vector<uint8_t> data = std::vector<uint8_t>{0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4};  // stored, 4 bytes
  int32_t GetFrame() const override { return 5; }
  uint32_t GetRowCount() const override { return 20; }
  bool HasRow(int32_t row) const override { return row >= 0 && row <= 20; }
  bool IsResident(int32_t) const override { return true; }
  uint32_t GetMagicKind(int32_t) const override { return 0; }
  base::ByteView FindResident(int32_t row) const override {
    return row == 19 ? base::ByteView() : base::ByteView(data.data(), data.size());
  }
  const float* GetColourPattern(int32_t, int32_t) const override { return nullptr; }
  bool IsRowFlag3(int32_t) const override { return false; }
};

struct Port : BTL::EffectObjectPort {
  std::map<uint64_t, Matrix4> live;
  uint64_t next = 1;
  uint64_t Create(const void*, size_t, const BTL::EffectObjectParams& p) override {
    live[next] = p.world;
    return next++;
  }
  bool IsAlive(uint64_t h) const override { return live.count(h) != 0; }
  void Release(uint64_t h, bool) override { live.erase(h); }
  void SetColour(uint64_t, const float*) override {}
  void SetFlag(uint64_t, uint32_t, bool) override {}
  void SetScriptFlag(uint64_t, bool) override {}
  Matrix4* GetMatrix(uint64_t h) override { return live.count(h) ? &live[h] : nullptr; }
};

struct SystemEffects : ::testing::Test {
  Env env;
  Port port;
  BTL::CBtlEffectManagerTask* m = nullptr;
  void SetUp() override {
    m = new BTL::CBtlEffectManagerTask(nullptr, &env);
    m->SetObjectPort(&port);
  }
  void TearDown() override { delete m; }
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

}  // namespace
