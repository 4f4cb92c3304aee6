// The per-frame character work: fading out and in at the draw distance,
// the focus character never culled, deferred loads one per two frames,
// thinned pose updates, motion advanced once per shared set, the
// dynamic-bone settle loop and the row's flag keeping the parts' own clips
// off the skeleton.
#include "gfx/model/chara_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_part_model.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_test_models.h"
#include "gfx/model/chara_test_render.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using tools::Bytes;

// The camera hook reads this, so a test moves the camera by assigning to it between frames.
Vec3 gEye{0, 0, 0};
float gScreenFade = 0.0f;

// Each test gets a HERO model with the single part BODY, a camera at gEye and a fake renderer. The
// hook cameraIsPointAhead is left unset, so in these tests only the distance culls.
class CharaFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    InitCharaModelRegistry();
    // The hold is global and would otherwise carry over from an earlier test and delay the first
    // load.
    SetCharaModelLoadHold(0);
    gEye = {0, 0, 0};
    gScreenFade = 0.0f;
    CharaServiceHooks h;
    h.fieldCameraEye = [](Vec3* eye) {
      *eye = gEye;
      return true;
    };
    h.getFadeAlpha = [] { return gScreenFade; };
    SetCharaServiceHooks(h);
    tools::RegistryModel m;
    m.name = "BODY";
    // Each entry gets 16 bytes of its own index. Entries 1 and 8 are then replaced by a bone table
    // with a single bone and a texture block header.
    for (int k = 0; k < 10; ++k) m.entries[k] = Bytes(16, uint8_t(k));
    tools::BoneTable bones;
    bones.bones = {tools::BoneTableBone{}};
    m.entries[1] = tools::WriteBoneTable(bones);
    m.entries[8] = tools::WriteTextureBlock({}).header;
    models_ = tools::WriteModelRegistryPack({m});
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    tools::ChrRowDesc row;
    row.name = "HERO";
    row.parts[0] = "BODY";
    row.partFlags = {1};  // part 0 runs a material time
    table_ = tools::WriteChrTable({row});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
    render_.Install();
  }
  void TearDown() override {
    SetCharaServiceHooks({});
    // The focus handle is global too; left set, it could exempt a character of a later test from
    // culling.
    FocusCharaHandle = 0;
    InitCharaPool();
    InitCharaModelRegistry();
  }
  // Without build only the model name is written. The part count stays 0, and that pair is what
  // UpdateCharaModelAndFade takes for a deferred load.
  CharaObject* Make(CharaHandle* h, int32_t person, bool build) {
    EXPECT_TRUE(CreateChara(h, person));
    CharaObject* o = GetCharaObject(h);
    if (build)
      EXPECT_TRUE(SetCharaModel(h, "HERO", true));
    else
      std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "HERO");
    return o;
  }
  // The "View" task's work for every object.
  void View() {
    // The hold is counted down before any character is looked at, so a load in one frame blocks
    // the whole next frame and frees the one after it.
    if (GetCharaModelLoadHold() > 0) SetCharaModelLoadHold(GetCharaModelLoadHold() - 1);
    for (CharaObject* o = GetCharaListHead(); o; o = o->next)
      UpdateCharaModelAndFade(o->handle, o, DecideCharaVisibility(o->handle, o));
  }
  Bytes models_, table_, arm_;
  CharaModelPackHandle pack_ = 0;
  FakeCharaRender render_;
};

TEST_F(CharaFrameTest, FadesOutAndInOverTenFramesAtTheDrawDistance) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h, 20, true);
  // Bit 7 turns on the culling and bit 12 the gradual fade. Without bit 12 the character would
  // vanish in a single frame.
  o->flags |= (1u << 7) | (1u << 12);
  gEye = {1000, 0, 0};
  for (int frame = 0; frame < 10; ++frame) View();  // shown and faded in
  ASSERT_EQ(o->hidden, 0);
  ASSERT_FLOAT_EQ(o->fadeAlpha, 1.0f);
  gEye = {6000, 0, 0};  // beyond the draw distance of 5000
  for (int frame = 1; frame <= 10; ++frame) {
    View();
    // The alpha loses 0.1 a frame, and the character is hidden only when it reaches 0 in the
    // tenth.
    EXPECT_EQ(o->hidden, frame == 10 ? 1 : 0) << frame;
  }
  EXPECT_FLOAT_EQ(o->fadeAlpha, 0.0f);
  gEye = {1000, 0, 0};
  for (int frame = 1; frame <= 10; ++frame) {
    View();
    // The way back is not symmetric: the character is unhidden in the first frame, while its alpha
    // still has nine steps to go.
    EXPECT_EQ(o->hidden, 0);
    EXPECT_EQ(o->fadeAlpha >= 1.0f, frame == 10) << frame;
  }
  EXPECT_FLOAT_EQ(o->cameraDistance, 1000.0f);
  // The focus character is never culled.
  FocusCharaHandle = h;
  // Far beyond the draw distance, yet the alpha stays at 1 because the focus character skips the
  // distance test.
  gEye = {60000, 0, 0};
  View();
  EXPECT_FLOAT_EQ(o->fadeAlpha, 1.0f);
  EXPECT_EQ(o->hidden, 0);
}

TEST_F(CharaFrameTest, DeferredLoadsOnePerTwoFrames) {
  // Five characters wait for their model and four frames pass. The first load of a frame sets the
  // hold to 2, which also stops the other four in that same frame.
  struct Case {
    int32_t person;
    float screenFade;
    int wantAfterFourFrames;
  } cases[] = {
      {20, 0.0f, 2},  // frames 1 and 3
      {20, 1.0f, 5},  // the screen is faded: all at once
      {3, 0.0f, 5},   // party members do not wait
  };
  for (const Case& c : cases) {
    // The pool is emptied so that characters of the last case cannot take a load away from this
    // one.
    InitCharaPool();
    SetCharaModelLoadHold(0);
    gScreenFade = c.screenFade;
    std::vector<CharaHandle> handles(5);
    for (CharaHandle& h : handles) Make(&h, c.person, false);
    for (int frame = 0; frame < 4; ++frame) View();
    int built = 0;
    for (CharaHandle& h : handles) built += GetCharaPartCount(&h) > 0;
    EXPECT_EQ(built, c.wantAfterFourFrames) << c.person << " " << c.screenFade;
  }
}

TEST_F(CharaFrameTest, ThinningUpdatesOneFrameIn16At2Point5TimesTheDetailDistance) {
  struct Case {
    float distanceFactor;
    int wantIn32;
  } cases[] = {{2.5f, 2}, {1.7f, 4}, {1.2f, 8}, {0.5f, 32}};
  CharaHandle h = 0;
  CharaObject* o = Make(&h, 20, true);
  o->flags |= 1u << 14;
  // A hidden character that alone uses its set would return before anything is sampled.
  o->hidden = 0;
  for (const Case& c : cases) {
    o->cameraDistance = c.distanceFactor * o->detailDistance;
    int updates = 0;
    for (uint32_t frame = 0; frame < 32; ++frame) {
      // All three are cleared in every round: a leftover kSampled would block the sampling and
      // falsify the count, while a reset request or a hold of 2 would switch the thinning off.
      o->modelSet->frameFlags = 0;
      o->resetRequest = 0;
      SetCharaModelLoadHold(0);
      UpdateCharaPose(o, 1.0f / 60.0f, frame);
      updates += (o->modelSet->frameFlags & CharaFrameFlag::kSampled) != 0;
    }
    EXPECT_EQ(updates, c.wantIn32) << c.distanceFactor;
  }
}

TEST_F(CharaFrameTest, MotionAdvancesOncePerSharedSet) {
  CharaHandle a = 0, b = 0;
  CharaObject* oa = Make(&a, 20, true);
  // The instance shares the set of the first character, so both see the same partTimes.
  CreateCharaInstance(&a, &b, 21);
  CharaObject* ob = GetCharaObject(&b);
  oa->resetRequest = ob->resetRequest = 0;
  ASSERT_FLOAT_EQ(oa->modelSet->partTimes[0], 0.0f);
  AdvanceCharaMotion(a, oa, 0.25f);
  // The second user finds the motion already advanced, so the time stays at 0.25 and does not
  // become 0.5.
  AdvanceCharaMotion(b, ob, 0.25f);
  EXPECT_FLOAT_EQ(oa->modelSet->partTimes[0], 0.25f);
  oa->modelSet->frameFlags = 0;
  // With the flags cleared, the instance comes first and advances the set itself. No user has a
  // special role; the first one met in a frame does the work.
  AdvanceCharaMotion(b, ob, 0.25f);
  EXPECT_FLOAT_EQ(oa->modelSet->partTimes[0], 0.5f);
}

TEST_F(CharaFrameTest, SettleLoopStaysWithinSixtySteps) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h, 20, true);
  // The step count depends on how quickly the bones come to rest, so only the bounds are checked:
  // the loop steps at least once and stops at 60.
  const int steps = SettleCharaDynamics(o->modelSet.get(), o->world, 3);
  EXPECT_GE(steps, 1);
  EXPECT_LE(steps, 60);
  // The pose update takes the request and clears it.
  o->modelSet->dynamicSettleRequest = 1;
  // The reset request gets the update past the check for hidden characters and overrides a skip,
  // so the settle request is sure to be reached.
  o->resetRequest = 1;
  UpdateCharaPose(o, 1.0f / 60.0f, 0);
  EXPECT_EQ(o->modelSet->dynamicSettleRequest, 0);
}

TEST_F(CharaFrameTest, PoseUpdatePassesSortKeyMatrixAndAlphaToInstances) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h, 20, true);
  o->fadeAlpha = 0.5f;
  o->resetRequest = 1;
  UpdateCharaPose(o, 1.0f / 60.0f, 0);
  const uint64_t instance = GetCharaPartInstance(&h, 0);
  ASSERT_NE(instance, 0u);
  // The alpha passed on is the product of fadeAlpha, the character's colour alpha and the global
  // tint. The last two are 1 here, so 0.5 arrives unchanged.
  EXPECT_FLOAT_EQ(render_.instances[instance].alpha, 0.5f);
  // The mask keeps only the key's bits 12 to 15, so the lower part may change without failing the
  // test.
  EXPECT_EQ(render_.instances[instance].key & 0xF000u, 0xD000u);
}

// Flag bit 19 gives the parts' mesh sets the visibility test of every
// frame (mode 2); without it the test follows the global setting (mode 1).
TEST_F(CharaFrameTest, FlagBit19TestsThePartsMeshesInEveryFrame) {
  arm_ = tools::WriteModelRegistryPack({chara_test::DrawableRegistryModel("ARM")});
  CharaModelPackHandle pack = 0;
  ASSERT_TRUE(RegisterCharaModelPack(&pack, arm_.data(), arm_.size()));
  table_ = tools::WriteChrTable({chara_test::ChrRow("ARMED", {"ARM"})});
  ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 30));
  ASSERT_TRUE(SetCharaModel(&h, "ARMED", true));
  CharaObject* o = GetCharaObject(&h);
  CharaPartModel* part = o->modelSet->partModels[0].get();
  ASSERT_NE(part, nullptr);
  // The order on, off, on shows that the mode follows the flag in both directions.
  for (const bool on : {true, false, true}) {
    ASSERT_TRUE(SetCharaFlag(&h, 19, on));
    // Neither outcome is 0, so the value read afterwards must come from this update and not from
    // the round before.
    part->model.SetVisibilityTestMode(0);
    // The mode is set inside the block guarded by kPoseUpdated, so without this the later rounds
    // would skip it.
    o->modelSet->frameFlags = 0;
    o->resetRequest = 1;
    UpdateCharaPose(o, 1.0f / 60.0f, 0);
    EXPECT_EQ(part->model.VisibilityTestMode(), on ? 2u : 1u) << on;
  }
  ReleaseChara(&h, true);
}

// A part's own clip poses the skeleton unless the model row's flag binds
// the parts to the motion layers alone (no layer plays here, so the arm
// keeps its bind pose).
TEST_F(CharaFrameTest, TheRowsBindingFlagKeepsThePartsOwnClipOffTheSkeleton) {
  arm_ = tools::WriteModelRegistryPack({chara_test::DrawableRegistryModel("ARM")});
  CharaModelPackHandle pack = 0;
  ASSERT_TRUE(RegisterCharaModelPack(&pack, arm_.data(), arm_.size()));
  tools::ChrRowDesc free = chara_test::ChrRow("FREE", {"ARM"});
  // The flag lets the part's clock run. Were its time negative, the clip would not be sampled for
  // either row.
  free.partFlags = {1};
  // The copy differs from FREE only in its name and modelFlag, so the flag alone accounts for a
  // different pose.
  tools::ChrRowDesc bound = free;
  bound.name = "BOUND";
  bound.modelFlag = 1;
  table_ = tools::WriteChrTable({free, bound});
  ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
  const struct {
    const char* row;
    // 0.7071 is the sine of 45 degrees, the arm's turn halfway through the clip. A sine of 0 means
    // that the arm has not moved from its bind pose.
    float wantSine;  // of the arm's turn about z at half the clip
  } cases[] = {{"FREE", 0.70710678f}, {"BOUND", 0.0f}};
  for (const auto& c : cases) {
    CharaHandle h = 0;
    ASSERT_TRUE(CreateChara(&h, 30));
    ASSERT_TRUE(SetCharaModel(&h, c.row, true));
    CharaObject* o = GetCharaObject(&h);
    CharaModelSet* set = o->modelSet.get();
    EXPECT_EQ(set->extraPartMotionBinding, c.wantSine == 0.0f ? 1 : 0) << c.row;
    // Set by hand in seconds and sampled as 0.5 * 1000 = 500 ms. UpdateCharaPose does not advance
    // this clock, so the time holds exactly.
    set->partTimes[0] = 0.5f;
    o->resetRequest = 1;
    UpdateCharaPose(o, 0.0f, 0);
    const int bone = set->skeleton->FindBone(2, -1);
    ASSERT_GE(bone, 0);
    Matrix4 m;
    set->skeleton->GetBoneMatrix(&m, bone);
    // The absolute value makes the check independent of the direction of the turn.
    EXPECT_NEAR(std::fabs(m.m[0][1]), c.wantSine, 1e-3f) << c.row;
    ReleaseChara(&h, true);
  }
}

}  // namespace
