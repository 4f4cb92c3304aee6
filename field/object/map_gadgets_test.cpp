// A map's gadget placements: shared keys make one effect shown through
// borrowed instances, keyless placements their own effects, instanced
// placements level switches; the placement block's flags and matrix; the
// map's slots and what does not fit them.
#include "field/object/map_gadgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "field/map/gadget_data.h"
#include "field/object/borrowed_kinds.h"
#include "field/object/model_kinds.h"
#include "field/object/model_test_fixture.h"
#include "gfx/model/chara_pack.h"
#include "tools/gadget_placement_writer.h"
#include "tools/packed_writer.h"

namespace {

// ModelFixture supplies the pack bytes and the model manager; this class registers that pack as
// the member G_LAMP, which the placements made by Row name.
class MapGadgets : public ModelFixture {
 protected:
  // The base set-up comes first because it provides `pack`. The registration is handed a pointer
  // into `member`, so those bytes are a field of the fixture and not a local.
  void SetUp() override {
    ModelFixture::SetUp();
    member = tools::WritePackedStored(pack);
    RegisterCharaPackMember(&members, "G_LAMP", member.data(), uint32_t(member.size()), {});
  }
  // The member is unregistered before the base tear-down and before `member` itself is destroyed.
  void TearDown() override {
    UnregisterCharaPackMembers(&members);
    ModelFixture::TearDown();
  }
  // The view over placements written by the writer (kept alive here).
  const GadgetDataView& View(const std::vector<tools::GadgetPlacementRow>& rows) {
    // `file` and `view` are reused, so a second call replaces the bytes behind the view returned
    // by the first one.
    file = tools::WriteGadgetPlacements(rows);
    view.Bind(file.data(), file.size());
    return view;
  }
  // Collects the scene objects of one kind in iteration order: kind 1 the models, 2 the borrowed
  // instances, 3 the level switches.
  static std::vector<uint64_t> Children(uint64_t effect, int kind) {
    std::vector<uint64_t> out;
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
      const uint64_t h = EffectChildIteratorHandle(&it);
      if (SceneObjectGetParams(h)->kind == kind) out.push_back(h);
    }
    return out;
  }
  static tools::GadgetPlacementRow Row(const char* key, float x, uint32_t flags = 0) {
    tools::GadgetPlacementRow r;
    r.key = key;
    r.name = "G_LAMP";
    r.position[0] = x;
    r.flags = flags;
    return r;
  }

  CharaPack members{nullptr, 0, false, false};
  tools::Bytes member, file;
  GadgetDataView view;
};

TEST_F(MapGadgets, PlacementsSharingAKeyShowOneEffectThroughInstances) {
  // One key for three rows gives one effect. The second row changes only its rotation and the
  // third its scale and red, so each conversion can be checked alone.
  std::vector<tools::GadgetPlacementRow> rows = {Row("LAMPS", 100), Row("LAMPS", 200), Row("LAMPS", 300)};
  rows[1].rotation[1] = 90.0f;
  rows[2].scale[0] = 2.0f;
  rows[2].colour[0] = 51.0f;
  uint64_t made[4] = {};
  ASSERT_EQ(SpawnMapGadgets(View(rows), made, 4), 1);
  const uint64_t effect = made[0];
  ASSERT_TRUE(EffectObjectIsActive(effect));
  const EffectArg& block = EffectObjectGet(effect)->arg;
  // The shared effect's own block stays the identity; the places 100, 200 and 300 are carried by
  // the instances.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(block.matrix.m[i][j], i == j ? 1.0f : 0.0f) << "identity";
  const std::vector<uint64_t> models = Children(effect, 1);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_TRUE(SceneObjectGetParams(models[0])->flags & kSceneFlagHidden) << "the original stays hidden";
  const std::vector<uint64_t> instances = Children(effect, 2);
  ASSERT_EQ(instances.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SceneObjectGetBorrowSource(instances[i]), models[0]);
    const EffectParam* p = SceneObjectGetParams(instances[i]);
    EXPECT_EQ(p->position[0], rows[i].position[0]);
  }
  // The instance matrices and hidden states are read only after a frame and a run of phase 2,
  // since posing the source sets its hidden state on borrowed instances too.
  Frame(1);
  WorkSceneObjectPhase(2, 0);
  const EffectParam* second = SceneObjectGetParams(instances[1]);
  EXPECT_NEAR(second->rotation[1], 1.5707963f, 1e-6f) << "degrees become radians";
  // 51 / 255 = 0.2.
  EXPECT_NEAR(SceneObjectGetParams(instances[2])->colour[0], 0.2f, 1e-6f) << "colour / 255";
  Matrix4 m;
  ASSERT_TRUE(SceneObjectGetMatrix(instances[2], &m));
  EXPECT_FLOAT_EQ(m.m[3][0], 300.0f);
  EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
  EXPECT_FALSE(mm->IsHidden(SceneObjectGetBorrowedInstance(instances[0])));
  EXPECT_TRUE(mm->IsHidden(SceneObjectGetRenderInstance(models[0])));
}

TEST_F(MapGadgets, AKeylessPlacementGetsItsOwnPlacedEffect) {
  struct Case {
    uint32_t flags, blockFlags;
  };
  // Expected blocks: 0x10000 is present in each, and 0x8000 joins it unless the placement has
  // 0x10000000 or 0x20000000. Those three flags pick the light entry in ApplyFieldTints, so 0x8000
  // is the default choice.
  const Case cases[] = {
      {0, 0x18000}, {0x4, 0x18004}, {0x10000000, 0x10010000}, {0x20000000, 0x20010000}, {0x2, 0x18002}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<tools::GadgetPlacementRow> rows = {Row("", 100, c.flags), Row("", 200, c.flags)};
    // The first two extra values arrive as the start and end of the distance fade.
    rows[0].extra[0] = 800.0f;
    rows[0].extra[1] = 900.0f;
    uint64_t made[2] = {};
    ASSERT_EQ(SpawnMapGadgets(View(rows), made, 2), 2);
    ASSERT_NE(made[0], made[1]);
    const EffectArg& a = EffectObjectGet(made[0])->arg;
    EXPECT_EQ(a.flags, c.blockFlags);
    EXPECT_FLOAT_EQ(a.matrix.m[3][0], 100.0f) << "placed by its own block";
    EXPECT_FLOAT_EQ(EffectObjectGet(made[1])->arg.matrix.m[3][0], 200.0f);
    EXPECT_EQ(a.fadeStart, 800.0f);
    EXPECT_EQ(a.fadeEnd, 900.0f);
    EXPECT_TRUE(Children(made[0], 2).empty());
    const uint64_t model = Children(made[0], 1).at(0);
    EXPECT_FALSE(SceneObjectGetParams(model)->flags & kSceneFlagHidden);
    for (uint64_t& e : made) EffectObjectRelease(&e, false);
  }
}

// The levels are the two instance blocks end to end, so instance2[3] becomes level 4 + 3 = 7. The
// switch refers to the whole effect, and the original model is not hidden as it is for borrowed
// instances.
TEST_F(MapGadgets, AnInstancedPlacementShowsItsEffectThroughALevelSwitch) {
  std::vector<tools::GadgetPlacementRow> rows = {Row("TREES", 100), Row("TREES", 200)};
  for (auto& r : rows) {
    r.instance[0] = 500.0f;
    r.instance[1] = 1500.0f;
    r.instance2[3] = 7.0f;
  }
  uint64_t made[2] = {};
  ASSERT_EQ(SpawnMapGadgets(View(rows), made, 2), 1);
  const std::vector<uint64_t> switches = Children(made[0], 3);
  ASSERT_EQ(switches.size(), 2u);
  const EffectParam* p = SceneObjectGetParams(switches[1]);
  EXPECT_EQ(p->kindData, made[0]);
  EXPECT_EQ(p->levels[0], 500.0f);
  EXPECT_EQ(p->levels[7], 7.0f);
  EXPECT_FALSE(SceneObjectGetParams(Children(made[0], 1).at(0))->flags & kSceneFlagHidden);
}

// The middle row names an unknown member, so two effects are made from three rows: the first fills
// the single slot and the second is kept under map 77. Releasing needs the same map value to find
// it.
TEST_F(MapGadgets, MissingGadgetsAreSkippedAndTheMapKeepsWhatItsSlotsCannotHold) {
  std::vector<tools::GadgetPlacementRow> rows = {Row("", 1), Row("", 2), Row("", 3)};
  rows[1].name = "G_NONE";
  uint64_t slots[1] = {};
  EXPECT_EQ(SpawnGadgetsOfMap(77, View(rows), slots, 1), 2);
  ASSERT_TRUE(EffectObjectIsActive(slots[0]));
  EXPECT_EQ(EffectObjectCountLive(), 3) << "the fixture's own effect and the two gadgets";
  ReleaseGadgetsOfMap(77, slots, 1);
  EXPECT_EQ(slots[0], 0u);
  EXPECT_EQ(EffectObjectCountLive(), 1) << "the one past the slots went too";
  GadgetDataView unbound;
  // An unbound view counts as one without placements.
  EXPECT_EQ(SpawnMapGadgets(unbound, slots, 1), 0);
  EXPECT_EQ(CreateMapGadget("G_NONE", nullptr), 0u);
  EXPECT_EQ(CreateMapGadget(nullptr, nullptr), 0u);
}

TEST_F(MapGadgets, AMemberThatIsNoPackLeavesNoEffectBehind) {
  // The junk goes through the same writer as the real pack, so it is the content that fails to
  // load.
  const tools::Bytes junk = tools::WritePackedStored(tools::Bytes(64, 7));
  CharaPack other{nullptr, 0, false, false};
  RegisterCharaPackMember(&other, "G_JUNK", junk.data(), uint32_t(junk.size()), {});
  EXPECT_EQ(CreateMapGadget("G_JUNK", nullptr), 0u);
  // The one live effect is the fixture's own; the failed creation adds nothing to the count.
  EXPECT_EQ(EffectObjectCountLive(), 1);
  UnregisterCharaPackMembers(&other);
}

}  // namespace
