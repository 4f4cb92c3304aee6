// Skeleton dynamics: stepping, stiffness, limits, wind and the collision of
// a swinging tip with a bone link set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/model/bone_link_set.h"
#include "gfx/model/field_hooks.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"

namespace {

// A root (id 1) and a dynamic bone (id 2) whose tip lies 10 along +x.
tools::Bytes Swing(const tools::BoneTableDynamics& d) { return tools::WriteSwingBoneTable(d); }

Skeleton Make(const tools::Bytes& bytes) {
  // The skeleton reads the table in place, so the bytes must outlive it; that is why the tests
  // keep them in a named local instead of passing a temporary.
  auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  EXPECT_TRUE(s.ok());
  return std::move(s.value());
}

Vec3 Tip(const Skeleton& s) {
  Matrix4 m;
  s.GetBoneMatrix(&m, 1);
  return {m.m[3][0] + 10 * m.m[0][0], m.m[3][1] + 10 * m.m[0][1], m.m[3][2] + 10 * m.m[0][2]};
}

void Simulate(Skeleton* s, int frames, float dt = 1.0f / 60) {
  // An identity world makes model and world space coincide, so Tip can be compared directly with
  // world heights.
  Matrix4 world;
  MtxIdentity(&world);
  for (int i = 0; i < frames; ++i) s->UpdateMatrices(&world, 0, nullptr, dt);
}

TEST(SkeletonDynamics, StepsPerFrame) {
  struct Case {
    float dt;
    int steps;
    bool single;
  };
  // 0.0166 lies inside the single-step band although it is not exactly 1/60. 0.001 also yields one
  // step, but with single false, which sends SimulateBone down its sub-step path.
  for (const Case& c : {Case{1.0f / 60, 1, true}, Case{1.0f / 30, 2, false}, Case{0.001f, 1, false},
                        Case{0.05f, 3, false}, Case{0.0166f, 1, true}}) {
    bool single = false;
    EXPECT_EQ(DynamicsSteps(c.dt, &single), c.steps) << c.dt;
    EXPECT_EQ(single, c.single) << c.dt;
  }
}

TEST(SkeletonDynamics, GravityStiffnessAndLimits) {
  struct Case {
    const char* name;
    float stiffness, limit, dt;
    float minY, maxY;  // where the tip ends after a second
  };
  // The length is fixed at 10, so the tip cannot hang below -10. Stiffness 1 zeroes both angles in
  // each step and gives exactly (10, 0, 0). The 0.1 limit holds the tip at -10 * sin(0.1), about
  // -0.998.
  const Case cases[] = {
      {"free falls", 0, 0, 1.0f / 60, -10.0f, -9.0f},
      {"free falls in sub-steps", 0, 0, 1.0f / 30, -10.0f, -9.0f},
      {"stiffness 1 snaps back", 1, 0, 1.0f / 60, 0.0f, 0.0f},
      {"a limit of 0.1 rad holds", 0, 0.1f, 1.0f / 60, -10 * std::sin(0.1f) - 1e-3f, -10 * std::sin(0.1f) + 1e-3f},
  };
  for (const Case& c : cases) {
    tools::BoneTableDynamics d;
    d.gravity = 0.5f;
    d.stiffness1 = d.stiffness2 = c.stiffness;
    std::fill(d.limits, d.limits + 4, c.limit);
    const tools::Bytes bytes = Swing(d);
    Skeleton s = Make(bytes);
    Simulate(&s, 60, c.dt);
    const Vec3 tip = Tip(s);
    EXPECT_GE(tip.y, c.minY) << c.name;
    EXPECT_LE(tip.y, c.maxY) << c.name;
    if (c.stiffness == 1.0f) EXPECT_FLOAT_EQ(tip.x, 10.0f) << c.name;
  }
}

TEST(SkeletonDynamics, PausedFramesAndMissingWorldSkipTheSimulation) {
  tools::BoneTableDynamics d;
  d.gravity = 0.5f;
  const tools::Bytes bytes = Swing(d);
  Skeleton s = Make(bytes);
  Matrix4 world;
  MtxIdentity(&world);
  float moved = -1.0f;
  // Each of these three calls lacks one condition for simulating: a positive dt, a world matrix,
  // or a clear skip flag. moved must keep its -1 because the output is written just when the
  // simulation runs.
  s.UpdateMatrices(&world, 0, &moved, 0.0f);
  s.UpdateMatrices(nullptr, 0, &moved, 1.0f / 60);
  s.UpdateMatrices(&world, MatrixUpdate::kSkipDynamics, &moved, 1.0f / 60);
  EXPECT_EQ(moved, -1.0f);
  EXPECT_FLOAT_EQ(Tip(s).y, 0.0f);
  s.UpdateMatrices(&world, 0, &moved, 1.0f / 60);
  // The step takes the tip from (10, 0, 0) to (10, -0.5, 0) and back to length 10, a turn of about
  // 0.04996 rad. The chord 2 * 10 * sin(angle / 2) is about 0.4995.
  EXPECT_NEAR(moved, 20 * std::sin(std::atan2(0.5f, 10.0f) / 2), 1e-4f);  // the chord of the first swing
}

TEST(SkeletonDynamics, WindOffIsExactlyZero) {
  const tools::Bytes bytes = Swing({});
  Skeleton s = Make(bytes);
  s.SetWind(0.25, 1, 0, 0, 2.0f, 0.5f, 1.5f, 2.5f, 3.5f, 0.7f, 50, 60, 70);
  const Vec3 p{12, 3, -4};
  const Vec3 off = s.WindAt(p);
  EXPECT_EQ(off.x, 0.0f);
  EXPECT_EQ(off.y, 0.0f);
  EXPECT_EQ(off.z, 0.0f);
  s.SetWindEnabled(true);
  const Vec3 on = s.WindAt(p);
  EXPECT_NE(on.x, 0.0f);
  // The map's wind: direction normalised and scaled by its strength.
  SetModelFieldHooks({nullptr, [](MapWind* w) {
                        *w = MapWind{};
                        w->direction[2] = 4.0f;
                        w->strength = 3.0f;
                        return true;
                      }});
  s.ApplyMapWind();
  EXPECT_TRUE(s.wind().enabled);
  EXPECT_FLOAT_EQ(s.wind().direction.z, 3.0f);
  // The hooks are global, so clearing them keeps this wind out of later tests; it also gives
  // ApplyMapWind the case without an entry.
  SetModelFieldHooks({});
  s.ApplyMapWind();
  EXPECT_FALSE(s.wind().enabled);
}

// A floor triangle under the tip, attached to the root bone.
tools::Bytes FloorLink(float y) {
  // The two triangles make a square from x 0 to 20 and z -10 to 10, wide enough for the whole
  // swing. It hangs on the root, so it does not move with the dynamic bone.
  tools::BoneLink link;
  link.boneId = 1;
  link.triangles.push_back({0, y, -10, 0, y, 10, 20, y, 10});
  link.triangles.push_back({0, y, -10, 20, y, 10, 20, y, -10});
  return tools::WriteBoneLinkSet({link});
}

TEST(SkeletonDynamics, TipStopsOnAndIsPushedOutOfLinkTriangles) {
  struct Case {
    const char* name;
    float gravity, floorY;
    bool collider;
    float minY, maxY;
  };
  // With radius 1 a floor at -2 should hold the tip near -1. In the last case the tip starts at 0,
  // half a unit above the floor at -0.5, and must be lifted to 0.5.
  const Case cases[] = {
      {"falls through without a collider", 5, -2, false, -100, -4},
      {"stops on the floor and rises to the radius", 5, -2, true, -1.2f, -0.9f},
      {"resting nearer than the radius is pushed out", 0, -0.5f, true, 0.49f, 0.51f},
  };
  for (const Case& c : cases) {
    tools::BoneTableDynamics d;
    d.gravity = c.gravity;
    d.radius = 1.0f;
    const tools::Bytes bytes = Swing(d);
    Skeleton s = Make(bytes);
    const tools::Bytes linkBytes = FloorLink(c.floorY);
    auto links = BoneLinkSet::Init(base::ByteView(linkBytes.data(), linkBytes.size()));
    ASSERT_TRUE(links.ok());
    links->BindSkeleton(&s, 0);
    // SetOwner stores the bare address, so links has to stay in scope until Simulate is done.
    if (c.collider) s.SetOwner(&links.value());
    Simulate(&s, c.gravity > 0 ? 3 : 1);
    EXPECT_GE(Tip(s).y, c.minY) << c.name;
    EXPECT_LE(Tip(s).y, c.maxY) << c.name;
  }
}

TEST(BoneLinkSet, RefusesLinksOutsideTheEntry) {
  const tools::Bytes good = FloorLink(0);
  ASSERT_TRUE(BoneLinkSet::Init(base::ByteView(good.data(), good.size())).ok());
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  for (const Case& c : {Case{"count", 12, 1000}, Case{"triangles", 16, 1000}, Case{"offset", 16 + 32, 0x40000000},
                        Case{"negative offset", 16 + 32, 0xFFFFFF00u}}) {
    // Starting from a fresh copy means one changed word alone must cause the refusal. 0xFFFFFF00
    // is -256 when read as signed, so a check on the upper bound alone would let it through.
    tools::Bytes bad = good;
    base::StoreU32LE(&bad[c.at], c.value);
    EXPECT_FALSE(BoneLinkSet::Init(base::ByteView(bad.data(), bad.size())).ok()) << c.name;
  }
  EXPECT_FALSE(BoneLinkSet::Init(base::ByteView(good.data(), 10)).ok());
}

}  // namespace
