// Hit volumes: cubes standing on their record's point, following their
// owner, built late or not at all, at most 48 sets, and tables that are
// not map-object tables or hold no cube.
#include "field/object/gadget_atari.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/gadget_resources.h"
#include "field/object/effect_test_util.h"
#include "tools/effect_pack_writer.h"

namespace {

// Each test starts and ends with no sets: GadgetAtariInit frees whatever is still in the table.
struct GadgetAtari : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
    GadgetAtariInit();
  }
  void TearDown() override {
    GadgetAtariInit();
    EffectObjectPoolReset();
  }
  static tools::Bytes Pack(const tools::Bytes& table) {
    std::vector<tools::EffectPackEntry> entries;
    entries.push_back({"btl", "hits", table});
    // The loader stops before the last entry, so the table needs something after it to be seen.
    entries.push_back({"END", "end", {0}});
    return tools::WriteEffectPack("EF_HITS", entries);
  }
  static uint64_t Make(const tools::Bytes& pack, uint32_t flags, float x = 0) {
    EffectArg arg;
    InitEffectParams(&arg);
    // The fourth row holds the translation, so this places the owner at x.
    arg.matrix.m[3][0] = x;
    uint64_t h = 0;
    EXPECT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), &arg, flags));
    return h;
  }
};

TEST_F(GadgetAtari, CubeStandsOnItsPointAndFollowsItsOwner) {
  tools::HitVolumeBox box;
  box.edge = 10;
  const uint64_t h = Make(Pack(tools::WriteHitVolumeTable({box})), 0, 5);
  EXPECT_EQ(GadgetAtariBoxUsedCount(), 1);
  float at[3], edge = 0;
  ASSERT_TRUE(GadgetAtariBoxAt(h, 0, at, &edge));
  EXPECT_EQ(edge, 10.0f);
  // Centre 0.4 edge above the point: the cube spans -0.1 to 0.9 edges.
  EXPECT_FLOAT_EQ(at[1] - edge / 2, -1.0f);
  EXPECT_FLOAT_EQ(at[1] + edge / 2, 9.0f);
  EXPECT_FLOAT_EQ(at[0], 5.0f);

  // Turned a quarter about z and moved: the local offset turns with it.
  EffectObjectRecord* r = EffectObjectGet(h);
  MtxRotationZ(&r->arg.matrix, 3.14159265f / 2);
  r->arg.matrix.m[3][0] = 100;
  WorkGadgetAtari();
  ASSERT_TRUE(GadgetAtariBoxAt(h, 0, at, &edge));
  // The cube's offset is (0, 4, 0), 0.4 of edge 10; a quarter turn about z makes it (-4, 0, 0), so
  // the centre lands at (96, 0) and not at (100, 4).
  EXPECT_NEAR(at[0], 100.0f - 4.0f, 1e-4f);
  EXPECT_NEAR(at[1], 0.0f, 1e-4f);

  uint64_t owner = h;
  EffectObjectRelease(&owner, true);
  EXPECT_EQ(GadgetAtariBoxUsedCount(), 0);
  EXPECT_EQ(GadgetAtariUsedCount(), 0);
}

TEST_F(GadgetAtari, BuiltOnlyWhenEnabledAndOnce) {
  const uint64_t h = Make(Pack(tools::WriteHitVolumeTable({{}, {}})), kEffectNoModels);
  EXPECT_EQ(GadgetAtariUsedCount(), 1);
  EXPECT_EQ(GadgetAtariBoxUsedCount(), 0);
  GadgetAtariEnable(h, true);
  // The second call finds the boxes already there, so the count stays at 2 instead of rising to 4.
  GadgetAtariEnable(h, true);
  EXPECT_EQ(GadgetAtariBoxUsedCount(), 2);
  GadgetAtariEnable(h, false);
  EXPECT_EQ(GadgetAtariBoxUsedCount(), 0);
  EXPECT_EQ(GadgetAtariUsedCount(), 1);
}

TEST_F(GadgetAtari, FortyNinthSetIsNotMade) {
  const tools::Bytes pack = Pack(tools::WriteHitVolumeTable({{}}));
  // Loaded without boxes, so a box counted afterwards could only belong to the extra effect.
  for (int i = 0; i < kGadgetAtariSets; ++i) Make(pack, kEffectNoModels);
  EXPECT_EQ(GadgetAtariUsedCount(), kGadgetAtariSets);
  const uint64_t extra = Make(pack, 0);
  EXPECT_EQ(GadgetAtariUsedCount(), kGadgetAtariSets);
  EXPECT_EQ(GadgetAtariBoxUsedCount(), 0);
  EXPECT_TRUE(EffectObjectIsActive(extra));  // the effect goes on without it
}

TEST_F(GadgetAtari, TablesThatHoldNoCubesBuildNothing) {
  tools::Bytes wrongMagic = tools::WriteHitVolumeTable({{}});
  wrongMagic[6] = 'X';
  tools::Bytes cut = tools::WriteHitVolumeTable({{}, {}});
  // The lost 30 bytes leave the table shorter than its records need, which the layout check has to
  // notice.
  cut.resize(cut.size() - 30);
  tools::HitVolumeBox flat;
  flat.edge = 0;
  tools::HitVolumeBox far;
  std::memset(far.position, 0xFF, sizeof far.position);  // not a number
  // The four cases are turned away at different points: the magic, the layout check, the edge and
  // position test, and the minimum of 8 bytes.
  for (const tools::Bytes& table : {wrongMagic, cut, tools::WriteHitVolumeTable({flat, far}), tools::Bytes{1, 2, 3}}) {
    const uint64_t h = Make(Pack(table), 0);
    EXPECT_EQ(GadgetAtariBoxUsedCount(), 0);
    uint64_t owner = h;
    // A set that built no boxes still occupies a slot; releasing the owner is what brings the
    // count to 0.
    EffectObjectRelease(&owner, true);
  }
  EXPECT_EQ(GadgetAtariUsedCount(), 0);
}

}  // namespace
