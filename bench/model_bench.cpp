// Skeleton matrix update against the same products and inverses written with
// glm, motion sampling of a compressed clip, and skeleton dynamics with a
// collider. Goal: UpdateMatrices of 100 bones within 1.5 times glm's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gfx/model/bone_link_set.h"
#include "gfx/model/motion_clip.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

// Times skeleton work on inputs made in memory: the tools writers turn tables of bones, tracks or
// triangles into bytes, the engine's Init functions open those bytes, and the per-frame work alone
// sits in the timed loop. The first three benchmarks share the bone tree that Tree builds, so
// their per-bone rates can be set side by side; the dynamics one makes its own skeleton and
// reports time per update. The loaders get views or pointers into the byte buffers, so the buffers
// stay locals of the benchmark until its loop has ended.
constexpr int kBones = 100;

// A tree of 100 bones (each bone's parent a few bones back), every bone
// turned, scaled a little and offset.
tools::BoneTable Tree(int bones) {
  tools::BoneTable t;
  for (int i = 0; i < bones; ++i) {
    tools::BoneTableBone b;
    b.id = uint32_t(i + 1);
    // A parent's index is lower than the bone's own, which lets BM_GlmSameProducts work in one
    // forward pass. Bone 5 hangs on bone 4, but bone 6, a multiple of three, on 5 - 2 = 3, which
    // bone 4 shares, so the tree branches.
    b.parentIndex = i == 0 ? -1 : (i - 1) - (i % 3 == 0 ? std::min(i - 1, 2) : 0);
    const float a = 0.05f * float(i);
    // The squares of the three parts set here add up to 1, since 0.36 + 0.64 = 1. The glm loop
    // needs that unit length, because it uses the transposed rotation as the inverse.
    b.rotation[0] = std::sin(a) * 0.6f;
    b.rotation[1] = std::sin(a) * 0.8f;
    b.rotation[3] = std::cos(a);
    b.scale[0] = b.scale[1] = b.scale[2] = 1.0f + 0.001f * float(i % 5);
    b.translation[0] = 3.0f;
    b.translation[1] = 0.5f * float(i % 4);
    t.bones.push_back(b);
  }
  return t;
}

// Arg 0: the full update; arg 1: without refreshing the before-update copy
// (the products and inverses alone, as the glm loop does).
void BM_UpdateMatrices(benchmark::State& state) {
  const uint32_t flags = state.range(0) ? MatrixUpdate::kKeepPrevious : 0;
  const tools::Bytes bytes = tools::WriteBoneTable(Tree(kBones));
  auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  Skeleton& sk = s.value();
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.001f;
    sk.SetBoneTranslation(0, Vec3{x, 0, 0}, 1.0f);  // the whole tree is dirty
    sk.UpdateMatrices(nullptr, flags, nullptr, 0.0f);
    Matrix4 m;
    // The last bone depends on a chain of ancestors, 99 on 96 on 93 and so on down to the root.
    sk.GetBoneMatrix(&m, kBones - 1);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_UpdateMatrices)->Arg(0)->Arg(1);

void BM_GlmSameProducts(benchmark::State& state) {
  const tools::BoneTable tree = Tree(kBones);
  std::vector<glm::mat4> model(kBones), inverse(kBones);
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.001f;
    for (int i = 0; i < kBones; ++i) {
      const tools::BoneTableBone& b = tree.bones[size_t(i)];
      // glm's constructor takes w first, while the table keeps it last, at index 3.
      const glm::quat q(b.rotation[3], b.rotation[0], b.rotation[1], b.rotation[2]);
      const glm::mat3 r = glm::mat3_cast(q);
      const glm::vec3 s(b.scale[0], b.scale[1], b.scale[2]);
      glm::mat4 local(1.0f), localInv(1.0f);
      for (int c = 0; c < 3; ++c) {
        local[c] = glm::vec4(r[c] * s[c], 0.0f);
        // The inverse of rotation times scale is inverse scale times transposed rotation, so each
        // column of the transpose is divided part by part by the scale.
        localInv[c] = glm::vec4(glm::transpose(r)[c] / s, 0.0f);
      }
      // The root takes the same moving x that BM_UpdateMatrices gives bone 0.
      const glm::vec3 t(i == 0 ? x : b.translation[0], b.translation[1], b.translation[2]);
      local[3] = glm::vec4(t, 1.0f);
      // Uses the 3x3 part of localInv, so it has to come after the loop above.
      localInv[3] = glm::vec4(-(glm::mat3(localInv) * t), 1.0f);
      if (b.parentIndex >= 0) {
        model[size_t(i)] = model[size_t(b.parentIndex)] * local;
        // Inverting a product swaps its factors, so the parent's inverse stands on the right here
        // but its model matrix on the left above.
        inverse[size_t(i)] = localInv * inverse[size_t(b.parentIndex)];
      } else {
        model[size_t(i)] = local;
        inverse[size_t(i)] = localInv;
      }
    }
    benchmark::DoNotOptimize(model.back());
    benchmark::DoNotOptimize(inverse.back());
  }
  state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_GlmSameProducts);

// Every bone with a compressed rotation and translation of 120 keys.
void BM_SampleCompressedClip(benchmark::State& state) {
  const tools::Bytes bytes = tools::WriteBoneTable(Tree(kBones));
  auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  Skeleton& sk = s.value();
  tools::ClipImage image;
  image.length = 2000.0f;
  tools::ClipCompression mixed;
  mixed.groups16 = 2, mixed.groups8 = 3, mixed.groups4 = 2, mixed.weighted1 = 2, mixed.weighted2 = 3;
  for (int i = 0; i < kBones; ++i) {
    for (int comps : {4, 3}) {
      tools::ClipTrack t;
      // Both tracks of a bone carry the id Tree gives it, i + 1.
      t.id = uint32_t(i + 1);
      t.kind = comps == 4 ? 0x102 : 0x103;
      t.components = comps;
      t.timeFormat = 4;
      // 120 keys have 119 gaps, so the last key lands on the clip's end at 2000. A tick is about
      // 16.81 against the loop's step of 16.67, so samples drift between keys.
      t.tick = 2000.0f / 119;
      t.short16 = comps == 4;
      std::vector<float> curve;
      // Components are interleaved by key: component c of key k is at k * comps + c.
      for (int k = 0; k < 120; ++k)
        for (int c = 0; c < comps; ++c) curve.push_back(0.5f * std::sin(0.05f * float(k * (c + 1) + i)));
      tools::EncodeCompressedTrack(&t, curve, 120, mixed);
      image.tracks.push_back(t);
    }
  }
  const tools::Bytes clipBytes = tools::WriteMotionClip(image);
  MotionClip clip;
  (void)MotionClip::Init(&clip, clipBytes.data(), clipBytes.size());
  float time = 0.0f;
  for (auto _ : state) {
    time = std::fmod(time + 16.6667f, 2000.0f);
    sk.SampleMotion(&clip, time, 1.0f, kSampleBase);
  }
  state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_SampleCompressedClip);

// 28 dynamic bones in seven strands of four, with a 12-triangle box collider.
void BM_Dynamics28(benchmark::State& state) {
  tools::BoneTable t;
  tools::BoneTableBone root;
  root.id = 1;
  t.bones.push_back(root);
  for (int strand = 0; strand < 7; ++strand)
    for (int k = 0; k < 4; ++k) {
      tools::BoneTableBone b;
      b.id = uint32_t(100 + strand * 4 + k);
      b.parentIndex = k == 0 ? 0 : int32_t(t.bones.size() - 1);
      b.flags = 0x4;
      // Read before the record is pushed, so it is the index that record will get; bone n uses
      // record n - 1.
      b.dynamicsIndex = uint32_t(t.dynamics.size());
      // Strands start at z -6 to 6 in steps of 2, and later bones sit 5 along x from their parent,
      // matching d.length.
      b.translation[0] = k == 0 ? 0.0f : 5.0f;
      b.translation[2] = k == 0 ? float(strand) * 2.0f - 6.0f : 0.0f;
      t.bones.push_back(b);
      tools::BoneTableDynamics d;
      d.length = 5.0f;
      d.gravity = 0.3f;
      d.dampingXZ = d.dampingY = 0.1f;
      d.stiffness1 = d.stiffness2 = 0.2f;
      d.radius = 1.0f;
      d.limits[0] = d.limits[1] = d.limits[2] = d.limits[3] = 1.0f;
      d.windResponse = 0.5f;
      t.dynamics.push_back(d);
    }
  const tools::Bytes bytes = tools::WriteBoneTable(t);
  auto s = Skeleton::Init({base::ByteView(bytes.data(), bytes.size())});
  Skeleton& sk = s.value();
  tools::BoneLink box;
  box.boneId = 1;
  // Corner index = 1 for far x, plus 2 for far z, plus 4 for the top: corner 6 is x 0, z 10, y -4.
  const float c[8][3] = {{0, -12, -10}, {25, -12, -10}, {0, -12, 10}, {25, -12, 10},
                         {0, -4, -10},  {25, -4, -10},  {0, -4, 10},  {25, -4, 10}};
  // Two triangles a face, wound so that the cross product of the first two edges from a triangle's
  // first corner points out of the box. Keep that order when changing a face.
  const int tris[12][3] = {{0, 1, 2}, {2, 1, 3}, {0, 2, 4}, {2, 6, 4}, {2, 3, 6}, {3, 7, 6},
                           {3, 1, 7}, {1, 5, 7}, {1, 0, 4}, {1, 4, 5}, {5, 4, 6}, {5, 6, 7}};
  for (const auto& tri : tris)
    box.triangles.push_back({c[tri[0]][0], c[tri[0]][1], c[tri[0]][2], c[tri[1]][0], c[tri[1]][1], c[tri[1]][2],
                             c[tri[2]][0], c[tri[2]][1], c[tri[2]][2]});
  const tools::Bytes linkBytes = tools::WriteBoneLinkSet({box});
  auto links = BoneLinkSet::Init(base::ByteView(linkBytes.data(), linkBytes.size()));
  links->BindSkeleton(&sk, 0);
  sk.SetOwner(&links.value());
  sk.SetWind(0.0, 1, 0, 0, 2.0f, 0.5f, 1.5f, 2.5f, 3.5f, 0.2f, 100, 100, 100);
  sk.SetWindEnabled(true);
  Matrix4 world;
  MtxIdentity(&world);
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.05f;
    // Row 3 holds the translation; swaying it by up to 5 along x keeps the strands moving.
    world.m[3][0] = std::sin(x) * 5.0f;
    sk.UpdateMatrices(&world, 0, nullptr, 1.0f / 60);
  }
}
BENCHMARK(BM_Dynamics28)->Unit(benchmark::kMicrosecond);

}  // namespace
