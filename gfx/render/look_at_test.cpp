// The look-at controller on a four-bone chain: share weights, step limits,
// dt 0, the eye morphs and easing back to rest.
#include "gfx/render/look_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"

namespace {

struct Morphs : LookAtMorphs {
  void SetByName(uint32_t name, float value, float) override { values[name] = value; }
  std::map<uint32_t, float> values;
};

class LookAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::BoneTable table;
    for (int i = 0; i < 4; ++i) {
      tools::BoneTableBone b;
      b.id = 100 + i;
      b.parentIndex = i - 1;
      b.translation[1] = i ? 10.0f : 0.0f;
      table.bones.push_back(b);
    }
    bytes = tools::WriteBoneTable(table);
    auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
    ASSERT_TRUE(s.ok());
    skeleton = std::make_unique<Skeleton>(std::move(s.value()));
    const uint32_t names[4] = {1, 2, 3, 4};
    look.Init(skeleton.get(), 103, &morphs, names);
    ASSERT_TRUE(look.initialised);
    MtxIdentity(&world);
  }
  tools::Bytes bytes;
  std::unique_ptr<Skeleton> skeleton;
  Morphs morphs;
  LookAtController look;
  Matrix4 world;
};

TEST_F(LookAtTest, MissingAncestorsLeaveItUninitialised) {
  LookAtController other;
  for (uint32_t id : {100u, 101u, 999u}) {
    other.Init(skeleton.get(), id, nullptr, nullptr);
    EXPECT_FALSE(other.initialised) << id;
  }
  EXPECT_EQ(look.bones[0], 3);
  EXPECT_EQ(look.bones[2], 1);
}

TEST_F(LookAtTest, StepsAreLimitedAndSharedByWeight) {
  look.SetActive(true);
  look.SetTarget({-1000, 40, 0});  // far to the side: a large error
  look.shareBlend = 0;             // steps only
  look.Update(world, 1.0f / 60);
  for (int k = 0; k < 4; ++k) EXPECT_LE(std::hypot(look.yaws[k], look.pitches[k]), kPi / 64 + 1e-6f) << k;
  EXPECT_NEAR(std::hypot(look.yaws[3], look.pitches[3]), kPi / 64, 1e-6f);

  // The share: yaw weights 0.25, 0.125, 0.125, 0.5 with the default limits.
  look.Reset();
  look.shareBlend = 1;  // blend x s = 1: every element at its share at once
  look.Update(world, 1.0f / 60);
  float sum = 0;
  for (float y : look.yaws) sum += y;
  const float want[4] = {0.25f, 0.125f, 0.125f, 0.5f};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(look.yaws[k], want[k] * sum, 1e-5f) << k;
}

TEST_F(LookAtTest, StraightAheadAndDtZeroMoveNothing) {
  look.SetActive(true);
  look.SetTarget({0, 40, -100});  // the head bone sits at y 30, the eye at 40
  look.Update(world, 1.0f / 60);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(look.yaws[k], 0.0f, 1e-6f);

  look.yaws[0] = 0.2f;
  look.yaws[3] = 0.5f;
  look.SetTarget({-1000, 40, 0});
  look.Update(world, 0.0f);  // bones and morphs only
  EXPECT_EQ(look.yaws[0], 0.2f);
  EXPECT_NEAR(morphs.values[2], 0.5f / (kPi / 3), 1e-6f);
  EXPECT_EQ(morphs.values[1], 0.0f);
  Quat q;
  skeleton->GetBoneLocalRotation(&q, 3);
  EXPECT_NEAR(q.y, std::sin(0.1f), 1e-5f);
  look.RestoreBones();
  skeleton->GetBoneLocalRotation(&q, 3);
  EXPECT_NEAR(q.y, 0.0f, 1e-6f);
}

TEST_F(LookAtTest, EasesBackToRestAndStops) {
  look.SetActive(true);
  look.SetTarget({-1000, 100, -200});
  for (int i = 0; i < 60; ++i) look.UpdateAndRestore(world, 1.0f / 60);
  EXPECT_GT(std::fabs(look.yaws[0]), 0.01f);
  look.SetActive(false);
  int frames = 0;
  while (look.needsUpdate && frames < 100000) {
    look.UpdateAndRestore(world, 1.0f / 60);
    ++frames;
  }
  EXPECT_FALSE(look.needsUpdate);
  EXPECT_GT(frames, 1);
  for (int k = 0; k < 4; ++k) EXPECT_LE(std::fabs(look.yaws[k]), 0.0001f);
}

}  // namespace
