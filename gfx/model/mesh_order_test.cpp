#include <gtest/gtest.h>

#include "gfx/device/front/render_state.h"
#include "gfx/model/model_description.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/model_pack_writer.h"

namespace {

using gfx::model::CullRadiusFactor;
using gfx::model::DerivePassBits;
using gfx::model::SphereInFrustum;

struct Opened {
  tools::ModelDescriptionFiles files;
  ModelDescription d;
  explicit Opened(const tools::ModelDescriptionDesc& desc) : files(tools::WriteModelDescription(desc)) {
    auto r = ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                    base::ByteView(files.entry2.data(), files.entry2.size()));
    EXPECT_TRUE(r.ok());
    if (r.ok()) d = std::move(r.value());
  }
};

tools::ModelMeshDesc Mesh(int group, float z, uint32_t flags = 0) {
  tools::ModelMeshDesc m;
  m.orderGroup = group;
  m.sortCentre[2] = z;
  m.centre[2] = z;
  m.flags = flags;
  m.vertexFormat = flags & 0x200;
  m.vertexCount = 1;
  m.geometry = tools::Bytes(24, 0);
  return m;
}

TEST(MeshOrder, PassBitsFromPassWordAndModeWord) {
  struct Case {
    uint32_t word, mode, passBit, layerBit, passMask;
  } cases[] = {
      {0x00000000, 0x10001000, 1u << 1, 1u << 0, 0x00000000},   // both numbers from the mode word
      {0x20003005, 0x10001000, 1u << 3, 1u << 1, 0x00000005},   // the word's own pass and layer
      {0x00000000, 0x00000FFF, 1u << 0, 1u << 31, 0x00000FFF},  // layer 0: bit 31
      {0x000F0000, 0x10001FFF, 1u << 1, 1u << 0, 0x00000FF0},   // bits 16-27 remove mask bits
      {0x00000801, 0x00000000, 1u << 0, 1u << 31, 0x00000801},
  };
  for (const Case& c : cases) {
    auto b = DerivePassBits(c.word, c.mode);
    EXPECT_EQ(b.passBit, c.passBit) << std::hex << c.word;
    EXPECT_EQ(b.layerBit, c.layerBit) << std::hex << c.word;
    EXPECT_EQ(b.passMask, c.passMask) << std::hex << c.word;
  }
}

TEST(MeshOrder, PassMasksFollowOnlyAChangedModeWord) {
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(0, 0)};
  desc.meshes[0].passWord = 0x5;
  Opened o(desc);
  o.d.UpdatePassMasks(0x10001000);
  EXPECT_EQ(o.d.Mesh(0).passMask, 0x5u);
  o.d.Mesh(0).passWord = 0x7;
  o.d.UpdatePassMasks(0x10001000);
  EXPECT_EQ(o.d.Mesh(0).passMask, 0x5u);  // same word: not recomputed
  o.d.UpdatePassMasks(0x10002000);
  EXPECT_EQ(o.d.Mesh(0).passMask, 0x7u);
  EXPECT_EQ(o.d.Mesh(0).passBit, 1u << 2);
}

TEST(MeshOrder, DepthOrderWithinAndAcrossGroups) {
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(1, 5), Mesh(0, 1), Mesh(0, 9), Mesh(-2, 0), Mesh(1, 7)};
  Opened o(desc);
  Matrix4 view;
  MtxIdentity(&view);
  o.d.SortByDepth(view);
  const std::vector<int32_t> want = {3, 2, 1, 4, 0};  // group -2, then 0 far to near, then 1
  EXPECT_EQ(o.d.DepthOrder(), want);
  o.d.Mesh(0).sortKey = 1;
  o.d.Mesh(3).sortKey = 0xFFFFFFFF;  // unsigned: the largest key
  o.d.SortByKey();
  EXPECT_EQ(o.d.KeyOrder()[0], 3);
  EXPECT_EQ(o.d.KeyOrder()[1], 0);
}

TEST(MeshOrder, CullFactorsAndFrustum) {
  struct Case {
    int bone;
    float factor;
  } cases[] = {{20, 0}, {55, 0}, {53, 5}, {62, 3}, {63, 3}, {105, 2.5f}, {248, 7}, {0, 1.5f}, {-1, 1.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CullRadiusFactor(c.bone), c.factor) << c.bone;

  Matrix4 proj;
  MtxPerspectiveFov(&proj, 1.0f, 1.0f, 1.0f, 100.0f);
  EXPECT_TRUE(SphereInFrustum(proj, {0, 0, 10}, 1, 0, 1));
  EXPECT_FALSE(SphereInFrustum(proj, {0, 0, -10}, 1, 0, 1));    // behind
  EXPECT_FALSE(SphereInFrustum(proj, {100, 0, 10}, 1, 0, 1));   // far to the side
  EXPECT_TRUE(SphereInFrustum(proj, {100, 0, 10}, 200, 0, 1));  // a big sphere reaches in
  EXPECT_FALSE(SphereInFrustum(proj, {0, 0, 200}, 1, 0, 1));    // past the far plane

  // Meshes: an untested skinned mesh, a forced one on bone 20, radius 0.
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(0, -10, 0x100), Mesh(0, -10, 0), Mesh(0, -10, 0)};
  desc.meshes[0].radius = desc.meshes[1].radius = 1.0f;
  Opened o(desc);
  EXPECT_TRUE(o.d.IsVisible(0, proj, false));
  EXPECT_FALSE(o.d.IsVisible(1, proj, false));
  EXPECT_TRUE(o.d.IsVisible(2, proj, false));  // radius 0: never culled
  EXPECT_FALSE(o.d.IsVisible(0, proj, true));  // forced, no bone: factor 1.5 is not enough
}

TEST(MeshOrder, HiddenBonesHideTheirMeshes) {
  tools::BoneTable t;
  for (uint32_t id : {1u, 20u}) {
    tools::BoneTableBone b;
    b.id = id;
    b.parentIndex = id == 1 ? -1 : 0;
    t.bones.push_back(b);
  }
  tools::Bytes bones = tools::WriteBoneTable(t);
  auto sk = Skeleton::Init({base::ByteView(bones.data(), bones.size())});
  ASSERT_TRUE(sk.ok());
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(0, 0), Mesh(0, 0), Mesh(0, 0, 0x400)};
  desc.meshes[0].boneId = 1;
  desc.meshes[1].boneId = 20;
  desc.meshes[2].boneId = 77;  // missing, and bit 10 asks to hide it
  Opened o(desc);
  o.d.BindSkeleton(&sk.value(), 0);
  EXPECT_EQ(o.d.Mesh(2).flags & MeshFlag::kNoGeometry, MeshFlag::kNoGeometry);
  sk->SetBoneHidden(1, true);
  o.d.UpdateHiddenBits();
  EXPECT_EQ(o.d.Mesh(0).flags & MeshFlag::kHiddenByBone, 0u);
  EXPECT_EQ(o.d.Mesh(1).flags & MeshFlag::kHiddenByBone, MeshFlag::kHiddenByBone);
  sk->SetBoneHidden(1, false);
  o.d.UpdateHiddenBits();
  EXPECT_EQ(o.d.Mesh(1).flags & MeshFlag::kHiddenByBone, 0u);
}

TEST(MeshOrder, BillboardsFaceTheCamera) {
  GfxResetTransformState();
  Matrix4 view;
  const Vec3 eye{10, 0, 0}, at{0, 0, 0}, up{0, 1, 0};
  MtxLookAt(&view, &eye, &at, &up);
  GfxSetViewMatrix(&view);
  tools::ModelDescriptionDesc desc;
  desc.meshes = {Mesh(0, 0)};
  Opened o(desc);
  Matrix4 mesh, out;
  MtxScaling(&mesh, 2, 2, 2);
  mesh.m[3][0] = 1, mesh.m[3][1] = 2, mesh.m[3][2] = 3;
  EXPECT_FALSE(o.d.BillboardMatrix(&out, mesh, 0));
  for (uint32_t mode : {5u, 2u}) {
    ASSERT_TRUE(o.d.BillboardMatrix(&out, mesh, mode)) << mode;
    // The mesh's z axis points along the camera's view direction (-x here),
    // keeping its scale and translation.
    EXPECT_NEAR(out.m[2][0], -2.0f, 1e-5f) << mode;
    EXPECT_NEAR(out.m[2][2], 0.0f, 1e-5f) << mode;
    EXPECT_NEAR(out.m[1][1], 2.0f, 1e-5f) << mode;
    EXPECT_FLOAT_EQ(out.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(out.m[3][2], 3.0f);
  }
  GfxResetTransformState();
}

}  // namespace
