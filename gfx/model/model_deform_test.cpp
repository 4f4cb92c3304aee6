/*
 * Checks morphing, skinning and the scratch arenas against small inputs with known results. The
 * vertex tests build batch chains with the writer tools, run them through MorphVertices or
 * SkinVertices and compare positions and normals with hand-computed values or the included anchor
 * tables. Damaged chains and short outputs are judged by the returned vertex count. The arena test
 * runs on a thread of its own, because arenas belong to threads.
 */
#include "gfx/model/model_deform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "tools/model_pack_writer.h"

namespace {

using gfx::model::MorphTarget;
using gfx::model::MorphTransform;
using gfx::model::MorphVertices;
using gfx::model::SkinPalette;
using gfx::model::SkinVertices;

#include "testdata/deform_anchors.inc"

tools::DeformVertex V(float x, float y, float z, float nx, float ny, float nz) { return {{x, y, z}, {nx, ny, nz}}; }

// The view does not own its bytes, so the buffer has to stay alive as long as the view is used.
base::ByteView View(const tools::Bytes& b) { return base::ByteView(b.data(), b.size()); }

TEST(MorphVertices, WeightedTargetsOverEveryBatch) {
  const std::vector<std::vector<tools::DeformVertex>> src = {{V(1, 2, 3, 0, 0, 1), V(4, 5, 6, 1, 0, 0)},
                                                             {V(-1, -2, -3, 0, 1, 0)}};
  const std::vector<std::vector<tools::DeformVertex>> d1 = {{V(1, 0, 0, 0, 0, 1), V(0, 2, 0, 0, 0, 0)},
                                                            {V(0, 0, 4, 1, 0, 0)}};
  const std::vector<std::vector<tools::DeformVertex>> d2 = {{V(0, 4, 0, 0, 0, 0), V(8, 0, 0, 0, 1, 0)},
                                                            {V(4, 4, 4, 0, 0, 0)}};
  tools::Bytes s = tools::WriteMorphSource(src), a = tools::WriteMorphDeltas(d1), b = tools::WriteMorphDeltas(d2);
  MorphTarget targets[2] = {{View(a), 0.5f}, {View(b), 0.25f}};
  float out[3 * 6] = {};
  ASSERT_EQ(MorphVertices(View(s), 2, targets, 2, {}, out, 3), 3u);
  // First vertex: (1, 2, 3) + 0.5 x (1, 0, 0) + 0.25 x (0, 4, 0) = (1.5, 3, 3), and its normal z
  // becomes 1 + 0.5 = 1.5, which shows that normals are not renormalized. The last row comes from
  // the second batch, so it also proves that the delta position moves on with the source: x is -1
  // + 0.25 x 4 = 0.
  const float want[3][6] = {{1.5f, 3, 3, 0, 0, 1.5f}, {6, 6, 6, 1, 0.25f, 0}, {0, -1, 0, 0.5f, 1, 0}};
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(out[6 * v + k], want[v][k]) << v << "," << k;
}

TEST(MorphVertices, TargetCapAndDamagedChains) {
  std::vector<std::vector<tools::DeformVertex>> src = {{V(0, 0, 0, 0, 0, 0)}};
  tools::Bytes s = tools::WriteMorphSource(src);
  tools::Bytes d = tools::WriteMorphDeltas({{V(1, 0, 0, 0, 0, 0)}});
  // One target more than kMaxMorphTargets, each adding 1 to x, so the sum reveals how many were
  // used.
  std::vector<MorphTarget> t(27, MorphTarget{View(d), 1.0f});
  float out[6];
  ASSERT_EQ(MorphVertices(View(s), 1, t.data(), 27, {}, out, 1), 1u);
  EXPECT_FLOAT_EQ(out[0], 26.0f);  // the 27th target is ignored

  // A next count past the source, a first count larger than the source, a
  // short delta block and an output smaller than the chain all stop early.
  tools::Bytes two = tools::WriteMorphSource({{V(1, 1, 1, 0, 0, 0)}, {V(2, 2, 2, 0, 0, 0)}});
  tools::Bytes bad = two;
  // Offset 24 is just past the single 24-byte vertex, where the next count lies. The first batch
  // is still valid and gets written; the claimed 1000 vertices then fail the size check.
  base::StoreU32LE(bad.data() + 24, 1000);
  float o[12] = {};
  EXPECT_EQ(MorphVertices(View(bad), 1, nullptr, 0, {}, o, 1000), 1u);
  // Five vertices and a count need 5 x 24 + 4 = 124 bytes, but both batches together hold only 56.
  EXPECT_EQ(MorphVertices(View(two), 5, nullptr, 0, {}, o, 1000), 0u);
  // One byte short of the 28 that a one-vertex batch needs. The missing byte belongs to the
  // trailing count, which is never read from deltas, yet the batch is refused before anything is
  // written.
  MorphTarget shortDelta{base::ByteView(d.data(), d.size() - 1), 1.0f};
  EXPECT_EQ(MorphVertices(View(two), 1, &shortDelta, 1, {}, o, 2), 0u);
  EXPECT_EQ(MorphVertices(View(two), 1, nullptr, 0, {}, o, 1), 1u);
  EXPECT_EQ(MorphVertices(View(two), 1, nullptr, 0, {}, o, 2), 2u);
  EXPECT_FLOAT_EQ(o[6], 2.0f);
}

struct Palette {
  Matrix4 skin[3], normal[3];
  Palette() {
    for (int i = 0; i < 3; ++i) {
      Matrix4 inv;
      // The normal matrix is built from the inverse of the bone's model matrix, the skin matrix
      // from the model matrix itself.
      MtxInverse(&inv, &kModel[i]);
      gfx::model::SkinMatrix(kBind1[i], kModel[i], &skin[i]);
      gfx::model::SkinNormalMatrix(kBind2[i], inv, &normal[i]);
    }
  }
};

TEST(SkinVertices, MatchesTheWeightedMatrixSum) {
  Palette pal;
  std::array<std::vector<tools::SkinVertexDesc>, 4> batch;
  for (const SkinAnchor& a : kSkinAnchors) {
    tools::SkinVertexDesc v{};
    std::copy(a.p, a.p + 3, v.position);
    std::copy(a.n, a.n + 3, v.normal);
    std::copy(a.bones, a.bones + 4, v.bones);
    std::copy(a.stored, a.stored + 3, v.weights);
    // Sorts the anchors by bone count, since a batch stores its records grouped by kind. The
    // comparison at the end pairs output v with anchor v, so the table has to list one anchor per
    // kind in ascending order.
    batch[size_t(a.kind - 1)].push_back(v);
  }
  // The same records split over two batches: the second starts from the
  // first batch's trailing counts.
  std::array<std::vector<tools::SkinVertexDesc>, 4> first{batch[0], batch[1], {}, {}};
  std::array<std::vector<tools::SkinVertexDesc>, 4> second{
      std::vector<tools::SkinVertexDesc>{}, {}, batch[2], batch[3]};
  tools::Bytes src = tools::WriteSkinSource({first, second});
  // Describes only the first batch. The counts 0, 0, 1, 1 of the second have to come from the 16
  // bytes behind it.
  const uint32_t counts[4] = {1, 1, 0, 0};
  float out[4 * 6];
  SkinPalette p{pal.skin, pal.normal, 3};
  ASSERT_EQ(SkinVertices(p, View(src), counts, out, 4), 4u);
  for (int v = 0; v < 4; ++v)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(out[6 * v + k], kSkinAnchors[v].outP[k], 1e-4f) << v;
      EXPECT_NEAR(out[6 * v + 3 + k], kSkinAnchors[v].outN[k], 1e-4f) << v;
    }
}

TEST(SkinVertices, WeightRulesAndMissingBones) {
  Matrix4 skins[3];
  // Pure translations of 10, 20 and 30 along x. A vertex at the origin therefore lands on the
  // weighted sum of the offsets: 0.5 x 10 + 0.25 x 20 + 0.25 x 30 = 17.5 in the four-bone case,
  // whose fourth weight is 1 - 1 = 0.
  for (int i = 0; i < 3; ++i) MtxTranslation(&skins[i], float(10 * (i + 1)), 0, 0);
  SkinPalette p{skins, nullptr, 3};
  struct Case {
    int kind;
    uint8_t bones[4];
    float stored[3];
    float x;  // skinned x of a vertex at the origin
  } cases[] = {
      {2, {0, 1}, {1.0f}, 20.0f},                      // weight 1.0 follows B only
      {4, {0, 1, 2, 0}, {0.5f, 0.25f, 0.25f}, 17.5f},  // D gets weight 0
      {1, {7}, {}, 0.0f},                              // slot outside the palette: identity
      {2, {0, 200}, {0.5f}, 5.0f},                     // B outside: identity for its half
  };
  for (const Case& c : cases) {
    std::array<std::vector<tools::SkinVertexDesc>, 4> b;
    tools::SkinVertexDesc v{};
    std::copy(c.bones, c.bones + 4, v.bones);
    std::copy(c.stored, c.stored + 3, v.weights);
    b[size_t(c.kind - 1)].push_back(v);
    tools::Bytes src = tools::WriteSkinSource({b});
    uint32_t counts[4] = {};
    // Must name the same kind as the record stored above, because the counts alone decide the
    // record size and the number of weights read.
    counts[c.kind - 1] = 1;
    float out[6];
    ASSERT_EQ(SkinVertices(p, View(src), counts, out, 1), 1u) << c.kind;
    EXPECT_FLOAT_EQ(out[0], c.x) << c.kind;
  }
  // Counts that run past the source write nothing.
  const uint32_t huge[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0};
  float out[6];
  std::array<std::vector<tools::SkinVertexDesc>, 4> oneBatch{std::vector<tools::SkinVertexDesc>(1), {}, {}, {}};
  tools::Bytes one = tools::WriteSkinSource({oneBatch});
  // These counts ask for roughly 257 billion bytes from a 44-byte source, so the batch is refused
  // as a whole, although its first record would fit.
  EXPECT_EQ(SkinVertices(p, View(one), huge, out, 1), 0u);
}

TEST(MorphVertices, SkinnedByTheBoneWithItsNormalMatrix) {
  Palette pal;
  tools::Bytes s = tools::WriteMorphSource({{V(kMorphSource[0][0], kMorphSource[0][1], kMorphSource[0][2],
                                               kMorphSource[0][3], kMorphSource[0][4], kMorphSource[0][5]),
                                             V(kMorphSource[1][0], kMorphSource[1][1], kMorphSource[1][2],
                                               kMorphSource[1][3], kMorphSource[1][4], kMorphSource[1][5])}});
  auto deltas = [](const float(*d)[6]) {
    return tools::WriteMorphDeltas({{V(d[0][0], d[0][1], d[0][2], d[0][3], d[0][4], d[0][5]),
                                     V(d[1][0], d[1][1], d[1][2], d[1][3], d[1][4], d[1][5])}});
  };
  tools::Bytes a = deltas(kMorphDelta1), b = deltas(kMorphDelta2);
  MorphTarget t[2] = {{View(a), 0.5f}, {View(b), 0.25f}};
  float out[12];
  // The deltas are blended first and bone 1 is applied to the result. Passing a separate normal
  // matrix covers the path where normals do not use the skin matrix.
  ASSERT_EQ(MorphVertices(View(s), 2, t, 2, MorphTransform{&pal.skin[1], &pal.normal[1]}, out, 2), 2u);
  for (int v = 0; v < 2; ++v)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[6 * v + k], kMorphSkinned[v][k], 1e-4f) << v << "," << k;
}

TEST(ModelScratch, ArenaFillsAndResets) {
  std::thread([] {
    EXPECT_EQ(ModelScratchAlloc(16), nullptr);  // no arena registered yet
    ModelScratchRegisterThread();
    // The largest plain block: with its 8-byte header it fills the arena exactly.
    void* big = ModelScratchAlloc(kModelScratchBytes - 8);
    ASSERT_NE(big, nullptr);
    // Even an empty block needs room for its header, so a full arena refuses it.
    EXPECT_EQ(ModelScratchAlloc(0), nullptr);
    EXPECT_EQ(ModelScratchAllocAligned(16, 16), nullptr);
    ModelScratchReset();
    EXPECT_EQ(ModelScratchUsed(), 0u);
    uint8_t* a = static_cast<uint8_t*>(ModelScratchAlloc(100));
    ASSERT_NE(a, nullptr);
    // 100 bytes plus 24 of header and padding.
    EXPECT_EQ(ModelScratchUsed(), 124u);
    // At 16 the padded size always covers the block. At 64 and 256 it comes to 64 and 256 bytes,
    // while the block may end up to 104 and 296 bytes past the old offset, so these two check that
    // the larger extent is counted.
    for (size_t align : {16u, 64u, 256u}) {
      uint8_t* p = static_cast<uint8_t*>(ModelScratchAllocAligned(40, align));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      uint8_t* q = static_cast<uint8_t*>(ModelScratchAlloc(8));
      EXPECT_GE(q, p + 40) << align;  // the next block starts past this one
    }
    ModelScratchReset();
  }).join();
}

}  // namespace
