/*
 * Samples trails of fake models frame by frame and checks the sample ring, the ribbon built from
 * it and the calls that reach a recording sink. The usual path is to add a model to the set, ask
 * for a trail by node key, move the model's bone and sample, then draw. Two samples are too few to
 * draw, so the drawing cases swing the model for longer first. Further cases cover colour shading,
 * the reuse of trail ids, and nodes or ribbons that must be turned down.
 */
#include "battle/present/trail/locus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/present/trail/locus_anchors.h"
#include "battle/present/trail/locus_test_model.h"

namespace BTL {
namespace {

using test::FakeModel;
using tools::TrailPointDesc;

// A blade of two points: base at the origin, tip one unit up.
FakeModel Blade(int32_t key = 7) {
  FakeModel m;
  m.Node(key, {TrailPointDesc{0, 0, 0, 0xFF808080, 0.0f}, TrailPointDesc{0, 1, 0, 0x80FF4020, 1.0f}});
  return m;
}

struct LocusTest : ::testing::Test {
  test::TrailWorld world;
  CLocusMulti set;
  Matrix4 owner{};
  LocusTest() {
    MtxIdentity(&owner);
    set.Init(&owner);
  }
  ~LocusTest() override { set.Clear(); }
  // Moves the model's bone along x, so every sample differs.
  void Swing(FakeModel* m, CLocus* t, int frames) {
    // Each call starts again from frame 0, so a call of 2 frames and then one of 1 sample x = 0,
    // 0.5, 0.
    for (int i = 0; i < frames; ++i) {
      MtxTranslation(&m->bone, float(i) * 0.5f, 0, float(i % 7));
      t->Sample();
    }
  }
};

TEST_F(LocusTest, RingHoldsAtMost128AndWraps) {
  FakeModel m = Blade();
  set.AddModel(&m);
  CLocus* t = set.FindTrail(set.AddTrail(7));
  ASSERT_NE(t, nullptr);
  // Default maximum age: 32 live samples.
  Swing(&m, t, 50);
  EXPECT_EQ(t->GetSampleCount(), 32);
  // This is above the ring size, so from here the 128 slots are the limit and not the age.
  t->SetMaxAge(200);
  uint32_t wraps = 0, last = t->GetWriteIndex();
  // With the 50 samples before, these 300 bring the total to 350, past 128 and 256: two wraps.
  for (int i = 0; i < 300; ++i) {
    t->Sample();
    EXPECT_LE(t->GetSampleCount(), kLocusRing);
    if (last == 127) {
      EXPECT_EQ(t->GetWriteIndex(), 0u);
      ++wraps;
    }
    last = t->GetWriteIndex();
  }
  EXPECT_EQ(t->GetSampleCount(), kLocusRing);
  EXPECT_GE(wraps, 2u);
}

TEST_F(LocusTest, HiddenAndLoweredAgeDropSamples) {
  FakeModel m = Blade();
  set.AddModel(&m);
  CLocus* t = set.FindTrail(set.AddTrail(7));
  Swing(&m, t, 40);
  ASSERT_EQ(t->GetSampleCount(), 32);
  // A lower maximum age drops every sample at least that old in one call.
  t->SetMaxAge(10);
  t->Sample();
  EXPECT_EQ(t->GetSampleCount(), 10);
  // Hidden: no new samples, the old ones age out within the maximum age.
  t->SetMaxAge(32);
  Swing(&m, t, 40);
  t->SetHidden(1);
  const uint32_t write = t->GetWriteIndex();
  int frames = 0;
  while (t->GetSampleCount() > 0 && frames < 100) {
    t->Sample();
    ++frames;
  }
  EXPECT_LE(frames, 32);
  // A hidden trail must not move the write index: its samples go by age, not by being overwritten.
  EXPECT_EQ(t->GetWriteIndex(), write);
}

TEST_F(LocusTest, RibbonVerticesIndicesAndTextureCoordinates) {
  FakeModel m = Blade();
  set.AddModel(&m);
  CLocus* t = set.FindTrail(set.AddTrail(7));
  Swing(&m, t, 2);
  EXPECT_FALSE(t->Draw());  // 2 samples: nothing
  EXPECT_TRUE(world.sink.batches.empty());
  Swing(&m, t, 1);
  ASSERT_TRUE(t->Draw());
  ASSERT_EQ(world.sink.batches.size(), 1u);
  const auto& b = world.sink.batches[0];
  // 2 points x 32 subdivisions, the default here. The indices are 2 strips of 2 x 32 plus a
  // restart, so 2 x 65 = 130.
  ASSERT_EQ(b.vertices.size(), 64u);
  ASSERT_EQ(b.indices.size(), 130u);
  // Strip 0-1 then strip 1-0, each closed by a restart.
  for (uint16_t k = 0; k < 32; ++k) {
    EXPECT_EQ(b.indices[2 * k], k);
    EXPECT_EQ(b.indices[2 * k + 1], 32 + k);
    EXPECT_EQ(b.indices[65 + 2 * k], 32 + k);
    EXPECT_EQ(b.indices[65 + 2 * k + 1], k);
  }
  EXPECT_EQ(b.indices[64], 0xFFFF);
  EXPECT_EQ(b.indices[129], 0xFFFF);
  for (int k = 0; k < 32; ++k) {
    EXPECT_FLOAT_EQ(b.vertices[size_t(k)].v, 1.0f - float(k) / 31.0f);
    EXPECT_FLOAT_EQ(b.vertices[size_t(k)].u, 0.0f);
    EXPECT_FLOAT_EQ(b.vertices[size_t(32 + k)].u, 1.0f);
  }
  // The newest end (V = 1) lies on the newest sample, the tip one unit up.
  const Vec3 newest = t->SampleAt(0, 1);
  // Vertices run point by point, newest end first, so 32 is the first one of the tip.
  EXPECT_NEAR(b.vertices[32].x, newest.x, 1e-4);
  EXPECT_NEAR(b.vertices[32].y, 1.0f, 1e-4);
  EXPECT_NEAR(b.vertices[32].z, newest.z, 1e-4);
}

TEST_F(LocusTest, StatesBetweenPushAndPopOnTheDerivedQueue) {
  FakeModel m = Blade();
  m.materialKey = 0x4000;  // bits 12-15 = 4: queue 5
  m.flags = 3;
  FakeModel other = Blade(8);
  other.materialKey = 0x5000;
  set.AddModel(&m);
  set.AddModel(&other);
  set.SetDrawValue(77);
  CLocus* a = set.FindTrail(set.AddTrail(7));
  CLocus* b = set.FindTrail(set.AddTrail(8));
  EXPECT_EQ(a->GetDrawQueue(), 5);
  EXPECT_EQ(b->GetDrawQueue(), 4);
  Swing(&m, a, 3);
  a->Draw();
  // The draw value 77 goes with push and pop, the model's flags 3 with the states, and all of them
  // name queue 5.
  const std::vector<std::string> want = {"push 5 77", "states 5 3", "strip 5", "pop 5 77"};
  EXPECT_EQ(world.sink.calls, want);
  EXPECT_EQ(world.sink.batches[0].key, 77);
}

TEST_F(LocusTest, IntensityScalesAlphaOnlyForBlendKindTwo) {
  const float white[4] = {1, 1, 1, 1};
  // Full channels: 255 x 0.5 packs as 127.
  EXPECT_EQ(CLocus::ShadeColor(0xFFFFFFFF, 2, 0.5f, white), 0x7FFFFFFFu);
  EXPECT_EQ(CLocus::ShadeColor(0xFFFFFFFF, 0, 0.5f, white), 0x7F7F7F7Fu);
  EXPECT_EQ(CLocus::ShadeColor(0xFFFF00FF, 5, 0.5f, white), 0x7F7F007Fu);
  const float tint[4] = {0.5f, 1, 0, 2};  // channels clamp at 1
  // Alpha 0x80 x 2 = 256 clamps to 0xFF, red 255 x 0.5 packs as 0x7F, green stays and blue x 0 is
  // 0.
  EXPECT_EQ(CLocus::ShadeColor(0x80FFFFFF, 2, 1.0f, tint), 0xFF7FFF00u);
  // A NaN strength has to end as 0 before the conversion to an integer, which C++ leaves undefined
  // for it.
  EXPECT_EQ(CLocus::ShadeColor(0xFFFFFFFF, 0, NAN, white), 0u);
}

TEST_F(LocusTest, ModelsAndTrailsOfTheSet) {
  FakeModel first = Blade(7), second = Blade(7), plain;
  set.AddModel(&plain);
  set.AddModel(&first);
  set.AddModel(&second);
  set.AddModel(&first);
  EXPECT_EQ(set.GetModelCount(), 3);
  const uint32_t id = set.AddTrail(7);
  ASSERT_NE(id, 0u);
  // plain has no node and is passed over; first was added before second, so it gives the trail.
  EXPECT_EQ(set.FindTrail(id)->GetModel(), &first);
  EXPECT_EQ(set.AddTrail(99), 0u);
  EXPECT_EQ(set.FindTrail(12345), nullptr);
  const uint32_t id2 = set.AddTrail(7);
  set.RemoveTrail(id);
  // An id kept after its trail is removed may therefore name another trail later.
  EXPECT_EQ(set.AddTrail(7), id);  // a released id first
  set.RemoveModel(&first);
  EXPECT_TRUE(set.Entries().empty());
  EXPECT_EQ(set.FindTrail(id2), nullptr);
  EXPECT_NE(set.AddTrail(7), 0u);
  EXPECT_EQ(set.Entries().back().trail->GetModel(), &second);
}

TEST_F(LocusTest, BadNodesMakeNoTrailAndOversizedRibbonsAreNotDrawn) {
  FakeModel m;
  m.Node(1, {});  // no points
  m.Node(2, {TrailPointDesc{}, TrailPointDesc{}});
  m.nodes.back().room = 30;  // table runs past the node data
  m.Node(3, {TrailPointDesc{}});
  // With a point size that is a multiple of 4, this count times the size wraps to 0 in 32 bits, so
  // a bounds check on such a product would let it through.
  m.nodes.back().count = 0x40000000;  // count beyond the data
  m.Node(4, std::vector<TrailPointDesc>(300, TrailPointDesc{}));
  set.AddModel(&m);
  for (int32_t key : {1, 2, 3}) EXPECT_EQ(set.AddTrail(key), 0u) << key;
  EXPECT_TRUE(set.Entries().empty());
  CLocus* t = set.FindTrail(set.AddTrail(4));
  ASSERT_NE(t, nullptr);
  Swing(&m, t, 5);
  // 300 x 32 vertices overrun the batcher; 300 x 27 = 8100 fit but
  // 300 x 55 indices do not.
  EXPECT_FALSE(t->Draw());
  t->SetSubdivisions(27);
  EXPECT_FALSE(t->Draw());
  t->SetSubdivisions(26);  // 7800 vertices, 15900 indices
  EXPECT_TRUE(t->Draw());
  // A ribbon that is too large must be turned down before the batcher is asked for room, not
  // noticed there.
  EXPECT_TRUE(world.sink.calls.end() == std::find(world.sink.calls.begin(), world.sink.calls.end(), "overrun"));
}

TEST_F(LocusTest, FewSubdivisionsDrawAsTwoAndMissingTextureDrawsNothing) {
  FakeModel m = Blade();
  set.AddModel(&m);
  CLocus* t = set.FindTrail(set.AddTrail(7));
  Swing(&m, t, 5);
  // Raised to 2, these give 2 x 2 = 4 vertices. With a single step the divisor of V, subdivisions
  // - 1, would be 0, hence the finite check.
  for (uint32_t s : {0u, 1u}) {
    world.sink.batches.clear();
    t->SetSubdivisions(s);
    ASSERT_TRUE(t->Draw());
    const auto& b = world.sink.batches[0];
    ASSERT_EQ(b.vertices.size(), 4u);
    for (const SysPrimitiveVertex& v : b.vertices) EXPECT_TRUE(std::isfinite(v.v) && v.v >= 0 && v.v <= 1);
  }
  FakeModel bare = Blade(9);
  bare.textured = false;
  set.AddModel(&bare);
  CLocus* u = set.FindTrail(set.AddTrail(9));
  Swing(&bare, u, 5);
  world.sink.calls.clear();
  // Draw has to give up before the push, so that nothing is left on the queue without its pop.
  EXPECT_FALSE(u->Draw());
  EXPECT_TRUE(world.sink.calls.empty());
}

// The ribbon's curves against a natural cubic spline over chord length
// (scipy's CubicSpline), newest sample first.
TEST_F(LocusTest, RibbonFollowsTheNaturalSpline) {
  for (const auto& c : locus_anchors::kRibbonCases) {
    SCOPED_TRACE(c.frames);
    FakeModel m;
    // Both points sit on the bone itself, so the ribbon's vertices can be compared directly with
    // the curve through the bone's positions.
    m.Node(5, {TrailPointDesc{0, 0, 0, 0xFFFFFFFF, 0}, TrailPointDesc{0, 0, 0, 0xFFFFFFFF, 1}});
    CLocusMulti one;
    one.Init(&owner);
    one.AddModel(&m);
    CLocus* t = one.FindTrail(one.AddTrail(5));
    t->SetMaxAge(100);
    t->SetSubdivisions(uint32_t(c.subdivisions));
    for (int f = 0; f < c.frames; ++f) {
      MtxTranslation(&m.bone, c.positions[f][0], c.positions[f][1], c.positions[f][2]);
      t->Sample();
    }
    world.sink.batches.clear();
    ASSERT_TRUE(t->Draw());
    const auto& b = world.sink.batches[0];
    for (int k = 0; k < c.subdivisions; ++k) {
      // The tolerance grows with the coordinates: 0.001 near the origin, 0.01 where |x| + |y| is
      // 9.
      const float tol = 1e-3f * (1.0f + std::fabs(c.curve[k][0]) + std::fabs(c.curve[k][1]));
      EXPECT_NEAR(b.vertices[size_t(k)].x, c.curve[k][0], tol) << k;
      EXPECT_NEAR(b.vertices[size_t(k)].y, c.curve[k][1], tol) << k;
      EXPECT_NEAR(b.vertices[size_t(k)].z, c.curve[k][2], tol) << k;
    }
    one.Clear();
  }
}

}  // namespace
}  // namespace BTL
