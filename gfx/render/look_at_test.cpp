// The look-at controller on a four-bone chain: share weights, step limits,
// dt 0, the eye morphs and easing back to rest; and a character's per-frame
// pose update turning its head through it.
#include "gfx/render/look_at.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_frame.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_test_render.h"
#include "gfx/model/look_at.h"
#include "gfx/model/morph_target_set.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/model_pack_writer.h"
#include "tools/texture_block_writer.h"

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

// A character whose skeleton has the head bone with two ancestors, stepped
// by the per-frame pose update as the character tasks step it.
class CharaLookAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    InitCharaModelRegistry();
    SetCharaModelLoadHold(0);
    tools::RegistryModel m;
    m.name = "BODY";
    for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(16, uint8_t(k));
    tools::BoneTable bones;
    const uint32_t ids[4] = {1, 2, 3, kLookAtHeadBone};
    for (int i = 0; i < 4; ++i) {
      tools::BoneTableBone b;
      b.id = ids[i];
      b.parentIndex = i - 1;
      b.parentId = i ? int32_t(ids[i - 1]) : -1;
      b.translation[1] = i ? 10.0f : 0.0f;
      bones.bones.push_back(b);
    }
    m.entries[1] = tools::WriteBoneTable(bones);
    m.entries[8] = tools::WriteTextureBlock({}).header;
    models_ = tools::WriteModelRegistryPack({m});
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    tools::ChrRowDesc row;
    row.name = "HERO";
    row.parts[0] = "BODY";
    table_ = tools::WriteChrTable({row});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
    render_.Install();
    ASSERT_TRUE(CreateChara(&h_, 20));
    ASSERT_TRUE(SetCharaModel(&h_, "HERO", true));
    o_ = GetCharaObject(&h_);
    ASSERT_TRUE(o_->modelSet->lookAt.initialised);
  }
  void TearDown() override {
    SetLookAtSolverHooks({});
    InitCharaPool();
    InitCharaModelRegistry();
  }
  // One frame of the character's pose work.
  void Frame() {
    o_->modelSet->frameFlags = 0;
    o_->resetRequest = 1;
    UpdateCharaPose(o_, 1.0f / 60.0f, 0);
  }
  tools::Bytes models_, table_;
  CharaModelPackHandle pack_ = 0;
  FakeCharaRender render_;
  CharaHandle h_ = 0;
  CharaObject* o_ = nullptr;
};

TEST_F(CharaLookAtTest, PoseUpdateTurnsTheHeadAndEasesBack) {
  LookAtSolver& look = o_->modelSet->lookAt;
  look.target = {-1000, 40, 0};  // far to the side of the head
  look.targetActive = 1;
  Frame();  // no controller installed: nothing turns
  EXPECT_EQ(look.yaw[0], 0.0f);

  InstallLookAtSolverHooks();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_GT(std::fabs(look.yaw[3]), 0.1f);
  EXPECT_LE(std::fabs(look.yaw[0]), kPi / 8 + 1e-6f);
  EXPECT_EQ(look.active, 1);
  // The turn reaches the head's matrix: its x axis swings towards z.
  Matrix4 head;
  o_->modelSet->skeleton->GetBoneMatrix(&head, look.chain[0]);
  EXPECT_GT(std::fabs(head.m[0][2]), 0.05f);

  look.targetActive = 0;  // the character stops looking
  int frames = 0;
  while (look.active && frames < 100000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(look.active, 0);
  for (int k = 0; k < 4; ++k) EXPECT_LE(std::fabs(look.yaw[k]), 0.0001f) << k;
}

// The eye weights reach the eye tracks of the solver record (a model set
// binds part 0's morph targets) under the four eye-track ids.
TEST_F(CharaLookAtTest, EyeTracksTakeTheEyeWeights) {
  std::vector<tools::MorphTargetDesc> targets(4);
  for (int k = 0; k < 4; ++k) {
    targets[size_t(k)].key = uint32_t(kLookAtEyeBones[k]);
    targets[size_t(k)].deltas = tools::Bytes(16, 0);
  }
  const tools::Bytes entry = tools::WriteMorphTargetSet(targets);
  auto tracks = TrackSet3::Init(base::ByteView(entry.data(), entry.size()));
  ASSERT_TRUE(tracks.ok());
  LookAtSolver look;
  LookAtSolver::Init(&look, o_->modelSet->skeleton.get(), kLookAtHeadBone, &tracks.value(), kLookAtEyeBones);
  ASSERT_TRUE(look.initialised);
  InstallLookAtSolverHooks();
  Matrix4 world;
  MtxIdentity(&world);
  look.targetActive = 1;
  look.target = Vec3{50, 60, -50};  // up and to the side
  for (int i = 0; i < 20; ++i) LookAtSolver::Update(&look, world, 1.0f / 60);
  LookAtSolver::Update(&look, world, 0.0f);  // the morphs of the angles reached
  float m = look.yaw[3] / look.eyeRange, l = look.pitch[3] / look.eyeRange;
  const float len = std::sqrt(m * m + l * l);
  if (len > 1) m /= len, l /= len;
  EXPECT_GT(std::fabs(m), 0.01f);
  EXPECT_GT(std::fabs(l), 0.01f);
  const float expect[4] = {std::max(-m, 0.0f), std::max(m, 0.0f), std::max(l, 0.0f), std::max(-l, 0.0f)};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(tracks.value().GetWeight(k), expect[k], 1e-6f) << k;
}

TEST_F(CharaLookAtTest, HeadWithoutTwoAncestorsStaysUninitialised) {
  LookAtSolver look;
  LookAtSolver::Init(&look, o_->modelSet->skeleton.get(), 2, nullptr, nullptr);  // bone 2 has one ancestor
  EXPECT_FALSE(look.initialised);
  InstallLookAtSolverHooks();
  Matrix4 world;
  MtxIdentity(&world);
  look.targetActive = 1;
  LookAtSolver::Update(&look, world, 1.0f / 60);  // no bone is touched
  LookAtSolver::Apply(&look);
  EXPECT_EQ(look.yaw[0], 0.0f);
}

}  // namespace
