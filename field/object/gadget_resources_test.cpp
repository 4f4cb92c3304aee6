// Gadget resources: one copy of a pack's models and motions however often
// it is loaded, models freed only after the draw side's task has run, and
// a texture release called off by a new user.
#include "field/object/gadget_resources.h"

#include <gtest/gtest.h>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/model/chara_render_hooks.h"
#include "tools/effect_pack_writer.h"
#include "tools/texture_block_writer.h"

namespace {

struct GadgetResources : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    // The packs' models are placeholder bytes: their children are kind-1
    // rows without the model kind's callbacks.
    SceneObjectKind* row = GetSceneObjectKind(1);
    saved = *row;
    *row = SceneObjectKind{row->phase0Priority, row->phase1Priority, row->drawPriority, row->drawQueue};
    // A draw thread runs queue 5 (here: when the test runs it).
    CharaRenderHooks hooks;
    hooks.drawThreadRunning = [] { return true; };
    SetCharaRenderHooks(hooks);
  }
  void TearDown() override {
    *GetSceneObjectKind(1) = saved;
    SetCharaRenderHooks({});
    EffectObjectPoolReset();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
  }
  static tools::Bytes Pack(const char* archive) {
    std::vector<tools::EffectPackEntry> entries;
    entries.push_back({"TEX", "tex", {1, 2, 3, 4}});
    entries.push_back({"", "tex_data", {5, 6}});
    tools::AddEffectModel(&entries, "MODEL_A", {{1, 2, 3}, {}, {}, {}, {}, {}, {}, {7, 7, 7, 7}});
    tools::AddEffectModel(&entries, "MODEL_B");
    entries.push_back({"mtn", "WALK", {9, 9, 9, 9}});
    entries.push_back({"END", "end", {0}});  // the last entry is never read
    return tools::WriteEffectPack(archive, entries);
  }
  static uint64_t Make(const tools::Bytes& pack, uint32_t flags = kEffectKeepResources) {
    uint64_t h = 0;
    EXPECT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), nullptr, flags));
    return h;
  }
  SceneObjectKind saved;
};

TEST_F(GadgetResources, APackLoadedTwiceSharesItsModelsAndMotions) {
  const tools::Bytes pack = Pack("EF_SHARED");
  const uint64_t first = Make(pack);
  EXPECT_EQ(GadgetSceneUsedCount(), 2);
  EXPECT_EQ(GadgetMotionUsedCount(), 1);
  EXPECT_EQ(GadgetTextureUsedCount(), 1);
  const GadgetSceneObject* model = FindGadgetScene("MODEL_A", nullptr);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->sizes[0], 3u);
  EXPECT_EQ(model->sizes[7], 4u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(model->parts[7]) % 4096, 0u);  // part 7 on a page
  EXPECT_EQ(model->parts[1], nullptr);                                 // an empty part

  const uint64_t second = Make(pack);
  EXPECT_EQ(GadgetSceneUsedCount(), 2);  // found by name, nothing made
  EXPECT_EQ(GadgetMotionUsedCount(), 1);
  EXPECT_EQ(GadgetTextureUsedCount(), 1);  // known by the effect's name
  EXPECT_EQ(model->users.count, 2);
  EXPECT_EQ(EffectObjectGet(first)->linkCount, 4);  // textures, two models, the motion
  EXPECT_EQ(EffectObjectGet(second)->linkCount, 4);
  // Without the keep flag and without a script nothing stays linked.
  const uint64_t third = Make(pack, 0);
  EXPECT_EQ(EffectObjectGet(third)->linkCount, 0);
  EXPECT_EQ(model->users.count, 2);
}

TEST_F(GadgetResources, AModelGoesOnlyAfterTheDrawSideRan) {
  uint64_t h = Make(Pack("EF_DRAW"));
  EffectObjectRelease(&h, false);
  EXPECT_EQ(FindGadgetScene("MODEL_A", nullptr), nullptr);  // unfindable at once
  for (int frame = 0; frame < 4; ++frame) TaskRunQueue(1);
  EXPECT_EQ(GadgetSceneUsedCount(), 2);  // the draw side has not run
  TaskRunQueue(5);
  TaskRunQueue(5);
  for (int frame = 0; frame < 2; ++frame) TaskRunQueue(1);
  EXPECT_EQ(GadgetSceneUsedCount(), 0);
  // Motions go on the background queue, textures after their draw task.
  EXPECT_EQ(GadgetMotionUsedCount(), 1);
  TaskRunQueue(2);
  TaskRunQueue(2);
  EXPECT_EQ(GadgetMotionUsedCount(), 0);
  EXPECT_EQ(GadgetTextureUsedCount(), 0);
  EXPECT_EQ(FindGadgetTexture("EF_DRAW", nullptr), nullptr);
}

TEST_F(GadgetResources, AWaitedReleaseWithoutADrawThreadFreesAtOnce) {
  SetCharaRenderHooks({});
  uint64_t h = Make(Pack("EF_WAIT"));
  EffectObjectRelease(&h, true);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(GadgetSceneUsedCount(), 0);
  EXPECT_EQ(GadgetTextureUsedCount(), 0);
  TaskRunQueue(2);  // motions always go on the background queue
  TaskRunQueue(2);
  EXPECT_EQ(GadgetMotionUsedCount(), 0);
}

TEST_F(GadgetResources, ANewUserCallsOffATextureRelease) {
  const uint64_t h = Make(Pack("EF_TEX"), 0);
  EffectLink first{}, second{};
  GadgetTextureObject* t = FindGadgetTexture("EF_TEX", &first);
  ASSERT_NE(t, nullptr);
  UnlinkGadgetTexture(&first, false);
  EXPECT_EQ(t->state.load(), 1);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_EQ(t->state.load(), 2);  // waiting for the draw side
  EXPECT_EQ(FindGadgetTexture("EF_TEX", &second), t);
  TaskRunQueue(5);
  TaskRunQueue(5);
  for (int frame = 0; frame < 3; ++frame) TaskRunQueue(1);
  EXPECT_EQ(t->state.load(), 0);
  EXPECT_EQ(GadgetTextureUsedCount(), 1);
  EXPECT_EQ(FindGadgetTexture("EF_TEX", nullptr), t);
  EXPECT_TRUE(EffectObjectIsActive(h));
  UnlinkGadgetTexture(&second, false);
}

TEST_F(GadgetResources, PartsKeptOutsideNeedTheirCharacterPackMember) {
  // Parts marked as kept outside the pack, with no character pack member
  // registered under the pack's name, are empty; unmarked ones are read.
  std::vector<tools::EffectPackEntry> entries;
  tools::AddEffectModel(&entries, "MODEL_OUT", {{1}, {2, 2}, {3, 3, 3}});
  entries[1].name = "MODEL_OUT_1 spv size=64";
  entries[2].name = "MODEL_OUT_2 txv";
  entries.push_back({"END", "end", {0}});
  Make(tools::WriteEffectPack("EF_OUT", entries));
  const GadgetSceneObject* model = FindGadgetScene("MODEL_OUT", nullptr);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->sizes[0], 1u);
  EXPECT_EQ(model->sizes[1], 0u);
  EXPECT_EQ(model->sizes[2], 0u);
}

// A texture found by its name: in the first texture object whose block has
// it, that object gaining the link as a user; a name no block has, or none,
// finds nothing and links nothing.
struct GadgetTextureEntries : GadgetResources {
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
  }
  static tools::Bytes TexturePack(const char* archive, const char* texture) {
    tools::TextureBlockDesc d;
    d.textures2D.push_back({texture, 4, 4, 1, {}});
    const tools::TextureBlockFiles files = tools::WriteTextureBlock(d);
    return tools::WriteEffectPack(archive,
                                  {{"TEX", "tex", files.header}, {"", "tex_data", files.data}, {"END", "end", {0}}});
  }
};

TEST_F(GadgetTextureEntries, AnEntryIsFoundByNameInTheObjectThatHasIt) {
  Make(TexturePack("EF_GLOW", "GLOW"), 0);
  Make(TexturePack("EF_RING", "RING"), 0);
  GadgetTextureObject* ring = FindGadgetTexture("EF_RING", nullptr);
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(ring->textures.FindTextureByName("RING"), nullptr);
  const uint16_t users = ring->users.count;
  EffectLink link{};
  EXPECT_EQ(FindGadgetTextureEntry("RING", &link), ring->textures.FindTextureByName("RING"));
  EXPECT_EQ(link.target, ring);
  EXPECT_EQ(ring->users.count, users + 1);
  EffectLink none{};
  EXPECT_EQ(FindGadgetTextureEntry("SPARK", &none), nullptr);
  EXPECT_EQ(FindGadgetTextureEntry(nullptr, &none), nullptr);
  EXPECT_EQ(none.target, nullptr);
  EXPECT_NE(FindGadgetTextureEntry("GLOW", nullptr), nullptr);
  UnlinkGadgetTexture(&link, false);
  EXPECT_EQ(ring->users.count, users);
}

}  // namespace
