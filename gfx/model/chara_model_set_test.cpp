// Character model sets: loading by name into shared sets, detaching for a
// model change, the enabled switch and the sort key's pass values.
#include "gfx/model/chara_model_set.h"

#include <gtest/gtest.h>

#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_test_models.h"
#include "gfx/model/chara_test_render.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/skeleton.h"
#include "tools/chr_table_writer.h"
#include "tools/demo_motion.h"

namespace {

using tools::Bytes;

class CharaModelSetTest : public ::testing::Test {
 protected:
  // HERO has two parts and GUARD one, both using BODY, so the part count alone tells the tests
  // which model is loaded.
  void SetUp() override {
    chara_test::ResetCharaSystems();
    models_ = chara_test::BodyAndHeadPack();
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    table_ =
        tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"}), chara_test::ChrRow("GUARD", {"BODY"})});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
  }
  void TearDown() override {
    InitCharaPool();
    InitCharaModelRegistry();
  }
  Bytes models_, table_;
  CharaModelPackHandle pack_ = 0;
};

TEST_F(CharaModelSetTest, LoadsByNameAndRefusesUnknownOrOverlongNames) {
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 20));
  // The row lookup fails only after SetCharaModel has stored the name, which is why the call
  // returns false and the name is still there.
  EXPECT_FALSE(SetCharaModel(&h, "NOBODY", true));
  EXPECT_STREQ(GetCharaModelName(&h), "NOBODY");  // kept for a later retry
  EXPECT_FALSE(IsCharaModelReady(&h));
  // 200 characters do not fit the name field, so this call is refused before it changes anything.
  EXPECT_FALSE(SetCharaModel(&h, std::string(200, 'X').c_str(), true));
  ASSERT_TRUE(SetCharaModel(&h, "HERO", true));
  EXPECT_TRUE(IsCharaModelReady(&h));
  EXPECT_EQ(GetCharaPartCount(&h), 2);
  ASSERT_NE(GetCharaSkeleton(&h), nullptr);
  // The second argument is the answer for a missing bone, so a result of 0 or more proves that the
  // bone was found.
  EXPECT_GE(GetCharaSkeleton(&h)->FindBone(0x1015, -1), 0);
  // No name on an enabled model: no model at all.
  EXPECT_TRUE(SetCharaModel(&h, nullptr, true));
  EXPECT_EQ(GetCharaModelName(&h), nullptr);
  EXPECT_EQ(GetCharaPartCount(&h), 0);
  // A zero handle has no object behind it, and the load fails before the name is looked at.
  CharaHandle bad = 0;
  EXPECT_FALSE(SetCharaModel(&bad, "HERO", true));
}

TEST_F(CharaModelSetTest, SharedSetIsRebuiltForBothUsers) {
  CharaHandle a = 0, b = 0;
  ASSERT_TRUE(CreateChara(&a, 20));
  ASSERT_TRUE(SetCharaModel(&a, "HERO", true));
  // b is made from a and shares its model set, so the change made through b below has to show on
  // both handles.
  CreateCharaInstance(&a, &b, 21);
  ASSERT_TRUE(IsCharaModelShared(&b));
  ASSERT_TRUE(SetCharaModel(&b, "GUARD", true));
  for (CharaHandle* h : {&a, &b}) {
    EXPECT_STREQ(GetCharaModelName(h), "GUARD");
    EXPECT_EQ(GetCharaPartCount(h), 1);
  }
  // Equal pointers show that both still use one set, and not two sets with equal content.
  EXPECT_EQ(GetCharaSkeleton(&a), GetCharaSkeleton(&b));
  // Releasing one user leaves the set built for the other.
  ReleaseChara(&a, true);
  // The release also zeroes the caller's handle, so a test that needs the old value has to copy it
  // first.
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(GetCharaPartCount(&b), 1);
  ReleaseChara(&b, true);
  EXPECT_EQ(CountCharas(0), 0);
}

TEST_F(CharaModelSetTest, EnableOffThenOnKeepsTheName) {
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 20));
  ASSERT_TRUE(SetCharaModel(&h, "HERO", true));
  // The switch detaches without `immediate`, so the parts go through a release task and not inside
  // this call.
  SetCharaModelEnabled(&h, false);
  EXPECT_FALSE(IsCharaModelEnabled(&h));
  // The queue is run by hand because no frame loop drives it here. Three passes are enough for the
  // staged release to finish.
  for (int frame = 0; frame < 3; ++frame) TaskRunQueue(1);  // the release task
  EXPECT_EQ(GetCharaPartCount(&h), 0);
  EXPECT_STREQ(GetCharaModelName(&h), "HERO");
  // True here means that the load waits: the model is disabled, so the name is stored and nothing
  // is built, as the next check shows.
  EXPECT_TRUE(SetCharaModel(&h, "HERO", true));  // waits while disabled
  EXPECT_EQ(GetCharaPartCount(&h), 0);
  SetCharaModelEnabled(&h, true);
  // Enabling builds nothing by itself. The load has to be asked for again, here with the name that
  // was kept.
  ASSERT_TRUE(SetCharaModel(&h, GetCharaModelName(&h), true));
  EXPECT_EQ(GetCharaPartCount(&h), 2);
}

TEST_F(CharaModelSetTest, SortKeyPassValues) {
  CharaHandle h = 0, other = 0;
  ASSERT_TRUE(CreateChara(&h, 20));
  CharaObject* o = GetCharaObject(&h);
  o->flags = 1u << 7;
  // The far limit is half of this, 2500, so the cameras at 3000 and 2000 below lie on either side
  // of it.
  o->drawDistance = 5000;
  // The first three rows are see-through and vary distance and flag bit 7; the last two are
  // opaque. Each wanted value has 0x200 while flag bit 25 is clear. The last row sets bits 25 and
  // 11, which drops 0x200 and adds 0x40.
  struct Case {
    float fade, camera;
    uint32_t flags;
    uint32_t want;
  } cases[] = {
      {0.5f, 3000, 1u << 7, 0x4086 | 0x200},
      {0.5f, 2000, 1u << 7, 0xD086 | 0x200},
      {0.5f, 3000, 0, 0xD086 | 0x200},
      {1.0f, 3000, 1u << 26, 0x1086 | 0x200},
      {1.0f, 3000, (1u << 25) | (1u << 11), 0x2086 | 0x40},
  };
  for (const Case& c : cases) {
    o->fadeAlpha = c.fade;
    o->cameraDistance = c.camera;
    o->flags = c.flags;
    EXPECT_EQ(ComputeCharaSortKey(o, 0x2086), c.want) << c.fade << " " << c.camera;
  }
  // Flags of 0 would give 0xD086 for a sole user. The instance made next adds a second owner of
  // the set, which changes the pass to 0x3086.
  o->fadeAlpha = 0.5f;
  o->flags = 0;
  CreateCharaInstance(&h, &other, 21);
  EXPECT_EQ(ComputeCharaSortKey(o, 0x2086), 0x3086u | 0x200);  // shared set
}

}  // namespace

TEST_F(CharaModelSetTest, InstancesStartHiddenAndComeBackAfterASharedRebuild) {
  FakeCharaRender render;
  render.Install();
  CharaHandle a = 0, b = 0;
  ASSERT_TRUE(CreateChara(&a, 20));
  // b joins the set while it is still empty, so the one load that follows must create instances
  // for both objects.
  CreateCharaInstance(&a, &b, 21);
  ASSERT_TRUE(SetCharaModel(&a, "HERO", true));
  EXPECT_EQ(render.lightSets, 1);  // one light set for the shared set
  // Two objects with two parts each make four instances.
  ASSERT_EQ(render.instances.size(), 4u);
  for (auto& [id, instance] : render.instances) EXPECT_TRUE(instance.hidden);
  // Kept in part 1, which GUARD does not have: after the rebuild that entry must read 0 again.
  const uint64_t before = GetCharaPartInstance(&b, 1);
  EXPECT_NE(before, 0u);
  // A new model on one user detaches both; both get new instances.
  ASSERT_TRUE(SetCharaModel(&b, "GUARD", true));
  // Two objects with the one part of GUARD. The four old instances are gone because the immediate
  // release finishes before the new model is built.
  EXPECT_EQ(render.instances.size(), 2u);
  EXPECT_EQ(render.lightSets, 1);  // the old light set went back, a new one came
  EXPECT_NE(GetCharaPartInstance(&a, 0), 0u);
  EXPECT_NE(GetCharaPartInstance(&b, 0), 0u);
  EXPECT_EQ(GetCharaPartInstance(&b, 1), 0u);
}

TEST_F(CharaModelSetTest, DescriptionCountsTheModelSetMemory) {
  auto desc = std::make_unique<CharaModelDesc>();
  // The strict lookup makes a missing part fail here, so the sums below are known to cover both
  // parts.
  ASSERT_TRUE(ResolveCharaModel(desc.get(), "HERO", true));
  // Two one-bone tables: 5 x 2 + 2 channels in the binding cache.
  const int32_t cache = 8 * (12 + 8 * 12);
  int32_t partWork = 0, partSize = 0;
  for (int i = 0; i < 2; ++i) {
    const RegisteredModel* m = FindRegisteredModel(desc->parts[i].name);
    ASSERT_NE(m, nullptr);
    partWork += int32_t(ModelDescription::GetWorkSize(m->data[6], m->sizes[6]) +
                        MaterialAnimSet::GetWorkSize(base::ByteView(m->data[4], m->sizes[4])));
    // These are the sections that AddPart adds to the size; sections 3 and 7 are part of the
    // description but are not counted.
    for (int k : {1, 2, 4, 6, 0}) partSize += int32_t(m->sizes[k]);
  }
  EXPECT_EQ(desc->workSize, partWork + cache);
  // The work memory, cache included, enters the total size three times, and the skeleton's pose
  // work for two bones once.
  EXPECT_EQ(desc->size, partSize + int32_t(GetSkeletonWorkSize(2)) + 3 * (partWork + cache));
}

TEST_F(CharaModelSetTest, PartsFlagsAndLightSetSharingReachTheInstances) {
  FakeCharaRender render;
  render.Install();
  CharaHandle a = 0, b = 0, none = 0;
  ASSERT_TRUE(CreateChara(&a, 20));
  ASSERT_TRUE(CreateChara(&b, 21));
  // This object never gets a model, so its set has no light set. It stands for the refused case
  // further down.
  ASSERT_TRUE(CreateChara(&none, 22));
  ASSERT_TRUE(SetCharaModel(&a, "HERO", true));
  ASSERT_TRUE(SetCharaModel(&b, "GUARD", true));
  const RenderHandle partOfB = GetCharaPartInstance(&b, 0);
  const RenderHandle ownLight = render.instances[partOfB].lightSet;
  const RenderHandle lightOfA = render.instances[GetCharaPartInstance(&a, 0)].lightSet;
  // The two sets must start with different light sets, or the moves below would prove nothing.
  ASSERT_NE(ownLight, lightOfA);

  SetCharaPartsFlagA(&a, 7);
  SetCharaPartsFlagB(&a, 9);
  for (int part : {0, 1}) {
    EXPECT_EQ(render.instances[GetCharaPartInstance(&a, part)].drawValue, 7);
    EXPECT_EQ(render.instances[GetCharaPartInstance(&a, part)].param, 9);
  }
  // b has a set of its own, so values given to a's parts must not reach it.
  EXPECT_EQ(render.instances[partOfB].drawValue, 0);

  EXPECT_TRUE(ShareCharaLightSet(&a, b));
  EXPECT_EQ(render.instances[partOfB].lightSet, lightOfA);
  // The way back needs no remembered state: b's set still holds its own light set, and the
  // instances are attached to that again.
  EXPECT_TRUE(UnshareCharaLightSet(&a, b));
  EXPECT_EQ(render.instances[partOfB].lightSet, ownLight);
  // No model (no light set) or a stale handle: nothing moves.
  EXPECT_FALSE(ShareCharaLightSet(&a, none));
  EXPECT_FALSE(ShareCharaLightSet(&none, b));
  // The release zeroes b, so the old value is copied first to have a handle that once was valid.
  const CharaHandle stale = b;
  ReleaseChara(&b, true);
  EXPECT_FALSE(ShareCharaLightSet(&a, stale));
}

TEST_F(CharaModelSetTest, TextureNamesMayBeScriptHandles) {
  // Static, so that the hook below can reach it without a capture; it is cleared because it would
  // keep its content if the test ran again.
  static std::vector<uint32_t> asked;
  asked.clear();
  CharaServiceHooks hooks;
  // One handle value resolves to a text. The 0 for others makes ResolveScriptName keep its
  // argument as it is.
  hooks.scriptHandleTarget = [](uint32_t v) -> uint64_t {
    asked.push_back(v);
    return v == 0x80808081u ? reinterpret_cast<uint64_t>("TEX") : 0;
  };
  SetCharaServiceHooks(hooks);
  CharaHandle a = 0;
  ASSERT_TRUE(CreateChara(&a, 20));
  ASSERT_TRUE(SetCharaModel(&a, "HERO", true));
  // No layer ends up replaced, so the count is 0. The test looks at the handle lookup and not at
  // the replacement.
  EXPECT_EQ(ReplaceCharaTexture(&a, reinterpret_cast<const char*>(uintptr_t(0x80808081u)), "NEW"), 0);
  ASSERT_FALSE(asked.empty());
  // `name` is resolved before `replacement`, so the handle must be the first value asked for. Only
  // the first is checked, since a low string address could be asked for as well.
  EXPECT_EQ(asked[0], 0x80808081u);
  // Default hooks go back in, so that later tests do not call into this one's lambda.
  SetCharaServiceHooks({});
}

// Every part with usable mesh data gets a model object bound to the set's
// skeleton; filler, truncated or missing mesh data gives none and the rest
// of the model still builds. The drawn part is an attach point of the
// motion layers' slash trails. The objects go with the released model.
TEST_F(CharaModelSetTest, PartsGetModelObjectsOnlyFromUsableMeshData) {
  FakeCharaRender render;
  render.Install();
  tools::RegistryModel junk = chara_test::RegistryModel("JUNK", 0x1020);
  const tools::RegistryModel demo = chara_test::DrawableRegistryModel("DEMO");
  // Half of a valid mesh section: it begins like real data but ends too early.
  junk.entries[6].assign(demo.entries[6].begin(), demo.entries[6].begin() + demo.entries[6].size() / 2);
  tools::RegistryModel bare = chara_test::RegistryModel("BARE", 0x1030);
  bare.entries[6].clear();
  Bytes pack = tools::WriteModelRegistryPack({demo, junk, bare});
  CharaModelPackHandle handle = 0;
  ASSERT_TRUE(RegisterCharaModelPack(&handle, pack.data(), pack.size()));
  tools::ChrRowDesc row = chara_test::ChrRow("SHOWN", {"DEMO", "BODY", "JUNK", "BARE"});
  // The motion set name ties the row to the demo definitions loaded below; the trail checks at the
  // end need them.
  row.motionSet = "DEMO_PC";
  const Bytes table = tools::WriteChrTable({row});
  ASSERT_TRUE(LoadChrTableFromMemory(table.data(), table.size()).ok());
  const Bytes defines = tools::DemoMotionDefines();
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());

  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 20));
  ASSERT_TRUE(SetCharaModel(&h, "SHOWN", true));
  // All four parts count, although only the first gets a model object. An unusable mesh does not
  // shift the part indexes.
  ASSERT_EQ(GetCharaPartCount(&h), 4);
  CharaModelSet* set = GetCharaObject(&h)->modelSet.get();
  const ModelDescription* model = GetCharaPartModelObject(set, 0);
  ASSERT_NE(model, nullptr);
  EXPECT_GT(model->MeshCount(), 0);
  EXPECT_EQ(model->skeleton(), GetCharaSkeleton(&h));
  // Parts 1 to 3 have no usable mesh, 4 is one past the count and -1 lies before the array. All
  // must give null without a read out of range.
  for (int part : {1, 2, 3, 4, -1}) EXPECT_EQ(GetCharaPartModelObject(set, part), nullptr) << part;
  EXPECT_EQ(GetCharaPartModelObject(nullptr, 0), nullptr);
  // The drawn part is the attach point of every layer's slash trail.
  for (int layer = 0; layer < 8; ++layer) {
    const MotionTrailSet* trails = GetMotionLayerTrails(&set->motion, layer);
    ASSERT_NE(trails, nullptr);
    ASSERT_EQ(trails->pointCount, 1);
    EXPECT_EQ(trails->points[0], model);
  }
  // The character goes before the pack its parts came from is unregistered.
  ReleaseChara(&h, true);
  EXPECT_EQ(CountCharas(0), 0);
  UnregisterCharaModelPack(&handle);
  ClearMotionDefinesAndScripts();
}
