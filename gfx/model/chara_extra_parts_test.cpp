// Character extra parts: gadgets made from registered pack members through
// the decoded-member cache, the 20-record limit, the matching rule for
// effects that have gone, validation, flag mirrors, placement on the bone,
// displays of shared sets, the model row's gadgets and their release.
#include "gfx/model/chara_extra_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/chara_test_effects.h"
#include "gfx/model/chara_test_models.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/skeleton.h"
#include "tools/chr_table_writer.h"
#include "tools/demo_motion.h"
#include "tools/packed_writer.h"

namespace {

using chara_test::Fakes;
using tools::Bytes;

// Every test starts with the character h_ already carrying the HERO model, one registered member
// named SWORD and fake effect hooks whose record Fakes() exposes. The byte buffers are fields, so
// they live until after TearDown and outlast the registrations made from their pointers.
class ExtraPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chara_test::ResetCharaSystems();
    models_ = chara_test::BodyAndHeadPack();
    // The row HERO names the parts BODY and HEAD, so both the model pack and the table have to be
    // in before SetCharaModel runs below.
    ASSERT_TRUE(RegisterCharaModelPack(&pack_, models_.data(), models_.size()));
    chr_ = tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"})});
    ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
    chara_test::InstallFakeEffects(nullptr);
    ASSERT_TRUE(CreateChara(&h_, 20));
    ASSERT_TRUE(SetCharaModel(&h_, "HERO", true));
    const char text[] = "sword effect";
    // sizeof counts the terminating zero, so the member holds 13 bytes for 12 letters and its
    // contents can be read as a C string. The fake effect's name is compared with this text later.
    member_ = tools::WritePackedStored(Bytes(text, text + sizeof text));
    members_.SetData(nullptr, 0, false, false);
    RegisterCharaPackMember(&members_, "SWORD", member_.data(), uint32_t(member_.size()), {});
    std::snprintf(sword_.memberName, sizeof sword_.memberName, "SWORD");
    std::snprintf(sword_.displayName, sizeof sword_.displayName, "Sword");
    // The offset of 10 along y is the value the tests look for again in the part's placement
    // matrix and in the effect's final matrix.
    sword_.translation[1] = 10;
  }
  void TearDown() override {
    // The members go first and the fake effect hooks last, so the hooks are still in place while
    // the pool, the registry and the cache are cleared.
    UnregisterCharaPackMembers(&members_);
    InitCharaPool();
    InitCharaModelRegistry();
    ClearCharaPackCache();
    chara_test::RemoveFakeEffects();
  }
  CharaModelSet* Set() { return GetCharaObject(&h_)->modelSet.get(); }
  // Returns the effect's handle, or 0 when no part was attached. The part takes its member and its
  // display name from sword_, so all parts made here are called "Sword" and share one member.
  uint64_t Attach(const CharaHandle* h, int32_t bone, bool fromModel = false) {
    uint64_t e = 0;
    SetCharaKK(h, &e, bone, &sword_, fromModel, false);
    return e;
  }
  Bytes models_, chr_, member_;
  CharaModelPackHandle pack_ = 0;
  CharaPack members_{nullptr, 0, false, false};
  CharaHandle h_ = 0;
  GadgetEntry sword_;
};

// The limit counts records and not bones: nineteen of the twenty parts ask for the same bone id
// 0x1000.
TEST_F(ExtraPartsTest, GadgetsComeFromPackMembersThroughTheCacheUpToTwenty) {
  uint64_t first = Attach(&h_, 0x1015);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Fakes().effects[first].name, "sword effect");
  void* cached = FindCachedCharaPackMember("SWORD");
  ASSERT_NE(cached, nullptr);
  // The loop starts at 1 because the first part is already attached, so its 19 rounds bring the
  // set to exactly 20.
  for (int i = 1; i < 20; ++i) ASSERT_NE(Attach(&h_, 0x1000), 0u) << i;
  EXPECT_EQ(FindCachedCharaPackMember("SWORD"), cached);  // decoded once
  EXPECT_EQ(Set()->extraPartCount, 20);
  EXPECT_EQ(Attach(&h_, 0x1000), 0u);  // the 21st is refused and its effect released
  // The effects are ordered by handle, so the last entry is the newest one, made for the refused
  // part. It must not stay alive, as no record would be left to release it.
  EXPECT_FALSE(Fakes().effects.rbegin()->second.alive);
  EXPECT_STREQ(Set()->extraParts[0].name, "Sword");
  EXPECT_FLOAT_EQ(Set()->extraParts[0].placement.matrix.m[3][1], 10.0f);

  GadgetEntry unknown;
  std::snprintf(unknown.memberName, sizeof unknown.memberName, "NONE");
  // Starts at 1 so that the check proves the failed call writes 0 to the handle and does not
  // merely leave it alone.
  uint64_t e = 1;
  SetCharaKK(&h_, &e, 0, &unknown, false, false);
  EXPECT_EQ(e, 0u);
  CharaHandle bad = 0;
  SetCharaKK(&bad, &e, 0, &sword_, false, false);
  EXPECT_EQ(e, 0u);
}

TEST_F(ExtraPartsTest, GoneEffectsAreMatchedByAnyGoneHandleAndDroppedAtValidation) {
  // The three parts take the records 0, 1 and 2 in the order of the calls. The expected indices
  // below rest on that.
  uint64_t a = Attach(&h_, 0x1015), b = Attach(&h_, 0x1000), c = Attach(&h_, 0x1000);
  // Releasing through the hook ends the effect behind the set's back: record 1 stays in the list
  // and the count stays 3 until ValidateCharaKK runs.
  GetCharaEffectHooks().release(b, false);
  EXPECT_EQ(FindCharaKKRecord(Set(), 0), 1);  // handle 0: the first gone record
  // A live handle still finds its own record; the gone record 1 that lies before it is passed
  // over.
  EXPECT_EQ(FindCharaKKRecord(Set(), c), 2);
  EXPECT_TRUE(SetCharaKKPartId(&h_, 0x1000, a));
  EXPECT_EQ(Set()->extraParts[0].partId, 0x1000);
  // A new part id drops the bone found for the old one. The index stays -1 until the next
  // validation looks the bone up again, so code that runs in between must cope with -1.
  EXPECT_EQ(Set()->extraParts[0].boneIndex, -1);

  CharaObject* o = GetCharaObject(&h_);
  // One call does two things here: it drops record 1 and closes the gap, which moves c from index
  // 2 to 1, and it finds the bone for the id 0x1000 just given to record 0.
  ValidateCharaKK(h_, o);
  ASSERT_EQ(Set()->extraPartCount, 2);
  EXPECT_EQ(Set()->extraParts[1].effect, c);
  EXPECT_EQ(Set()->extraParts[0].boneIndex, Set()->skeleton->FindBone(0x1000, -1));

  // Both remaining parts are called "Sword", yet only the first match goes, so c survives and
  // moves to index 0.
  DeleteCharaKKByName(&h_, "Sword");
  EXPECT_EQ(Set()->extraPartCount, 1);
  EXPECT_EQ(Set()->extraParts[0].effect, c);
  DeleteCharaKK(&h_, c);
  EXPECT_EQ(Set()->extraPartCount, 0);

  CharaExtraPart records[4];
  for (int i = 0; i < 4; ++i) records[i].partId = i;
  struct Case {
    int32_t index, n, count;
  } cases[] = {{1, 2, 2}, {0, 4, 0}, {3, 1, 3}, {3, 2, 4}, {-1, 1, 4}, {0, 0, 4}, {5, 1, 4}};
  for (const Case& k : cases) {
    // Removal shifts the records in place, so each case needs a fresh copy.
    CharaExtraPart copy[4];
    std::copy(records, records + 4, copy);
    EXPECT_EQ(RemoveCharaKKEntries(copy, 4, k.index, k.n), k.count) << k.index << " " << k.n;
  }
  EXPECT_EQ(RemoveCharaKKEntries(records, 4, 1, 2), 2);
  // With records 1 and 2 gone, record 3 slides down to index 1 and keeps its id.
  EXPECT_EQ(records[1].partId, 3);
}

TEST_F(ExtraPartsTest, FlagsMirrorTheCharacterAndPartsSitOnTheirBones) {
  uint64_t e = Attach(&h_, 0x1015);
  CharaObject* o = GetCharaObject(&h_);
  // Bits 22 and 3 are switched on and bit 13 off, so that both states are seen to arrive. The
  // effect has its own bit layout: the checks below expect 0x200000 and 0x10 set and 0x4000 clear.
  o->flags |= (1u << 22) | (1u << 3);
  o->flags &= ~(1u << 13);
  o->fadeAlpha = 0.5f;
  o->hidden = 1;
  // The frame flags record which work was already done for the set in this frame. Clearing them
  // stands for the start of a new frame, which is why it is repeated before each later sync or
  // placement.
  Set()->frameFlags = 0;
  ValidateCharaKK(h_, o);
  SyncCharaKKFlags(o);
  EXPECT_TRUE(Fakes().effects[e].flags & 0x20);  // a hidden character hides its parts
  o->hidden = 0;
  Set()->frameFlags = 0;
  ValidateCharaKK(h_, o);
  SyncCharaKKFlags(o);
  const uint32_t flags = Fakes().effects[e].flags;
  EXPECT_TRUE(flags & 0x200000);
  EXPECT_TRUE(flags & 0x10);
  EXPECT_FALSE(flags & 0x4000);
  EXPECT_TRUE(flags & 0x800);  // the only part, translucent
  EXPECT_FALSE(flags & 0x20);

  Skeleton* s = Set()->skeleton.get();
  // Only the bone is hidden here; the character itself stays shown. The same effect bit 0x20
  // therefore answers to two separate causes.
  s->SetBoneHidden(s->FindBone(0x1015, -1), true);
  Set()->frameFlags = 0;
  SyncCharaKKFlags(o);
  EXPECT_TRUE(Fakes().effects[e].flags & 0x20);  // its bone is overridden

  // The world matrix moves only along x and the gadget only along y, so each axis below shows one
  // of the two offsets added to the bone's own position.
  MtxTranslation(&o->world, 100, 0, 0);
  Set()->frameFlags = 0;
  PlaceCharaKK(o);
  Matrix4 bone;
  s->GetBoneMatrix(&bone, s->FindBone(0x1015, -1));
  // The world's 100 plus the bone's x. The next check adds the gadget's 10 to the bone's y in the
  // same way, so the matrix is shown to join gadget, bone and world.
  EXPECT_FLOAT_EQ(Fakes().effects[e].matrix.m[3][0], 100.0f + bone.m[3][0]);
  EXPECT_FLOAT_EQ(Fakes().effects[e].matrix.m[3][1], 10.0f + bone.m[3][1]);
  // The character's fadeAlpha of 0.5 reaches the effect as the fourth component of its colour.
  EXPECT_FLOAT_EQ(Fakes().effects[e].color[3], 0.5f);
}

TEST_F(ExtraPartsTest, SharedSetsShowDisplaysAndTheLastUserReleasesModelParts) {
  // The two parts differ in the fromModel argument, and that decides below which effect ends with
  // the model.
  uint64_t row = Attach(&h_, 0x1015, true);
  uint64_t script = Attach(&h_, 0x1000, false);
  CharaHandle second = 0;
  // The instance uses the same model set as h_, so it brings no parts of its own and shows the two
  // existing ones through displays, one for each part.
  CreateCharaInstance(&h_, &second, 21);
  ASSERT_NE(second, 0u);
  CharaObject* o2 = GetCharaObject(&second);
  ValidateCharaKK(second, o2);
  EXPECT_EQ(Fakes().displays.size(), 2u);
  ShowCharaKKDisplays(o2, false);
  EXPECT_TRUE(Fakes().displays.empty());

  // Clearing the model empties the whole record list, but it releases only the effect attached as
  // part of the model. The other effect lives on, so whoever holds its handle must still release
  // it.
  ASSERT_TRUE(SetCharaModel(&h_, nullptr, true));
  EXPECT_FALSE(Fakes().effects[row].alive);
  EXPECT_TRUE(Fakes().effects[script].alive);
  EXPECT_EQ(Set()->extraPartCount, 0);
}

// Binding one character to another moves the named parts over, in order,
// and the other direction moves them back; unnamed parts stay.
TEST_F(ExtraPartsTest, CopyCharaStateMovesTheNamedPartsAndTheExFormMovesThemBack) {
  const uint64_t first = Attach(&h_, 0x1015), unnamed = Attach(&h_, 0x1000), second = Attach(&h_, 0x1000);
  // An empty name is what marks the middle part as one that stays behind.
  Set()->extraParts[1].name[0] = '\0';
  CharaHandle other = 0;
  ASSERT_TRUE(CreateChara(&other, 23));
  ASSERT_TRUE(SetCharaModel(&other, "HERO", true));
  CharaModelSet* otherSet = GetCharaObject(&other)->modelSet.get();
  // The two characters need separate sets; with a shared one, moving parts would show nothing.
  ASSERT_NE(otherSet, Set());
  ASSERT_TRUE(CopyCharaState(&h_, &other));
  ASSERT_EQ(otherSet->extraPartCount, 2);
  // The effects keep their handles, so the parts are moved and not made anew. The unnamed record
  // between them leaves no gap in the target.
  EXPECT_EQ(otherSet->extraParts[0].effect, first);
  EXPECT_EQ(otherSet->extraParts[1].effect, second);
  ASSERT_EQ(Set()->extraPartCount, 1);
  EXPECT_EQ(Set()->extraParts[0].effect, unnamed);
  // The arguments stand in the same order as before although the parts now travel from the second
  // character to the first.
  ASSERT_TRUE(CopyCharaStateEx(&h_, &other));
  EXPECT_EQ(otherSet->extraPartCount, 0);
  // Returning parts are appended behind the one that stayed, 1 + 2 = 3, so the original order is
  // not restored: the unnamed part now comes first.
  ASSERT_EQ(Set()->extraPartCount, 3);
  EXPECT_EQ(Set()->extraParts[1].effect, first);
  EXPECT_EQ(Set()->extraParts[2].effect, second);
  // A handle of 0 on either side makes the call fail.
  CharaHandle none = 0;
  EXPECT_FALSE(CopyCharaState(&none, &other));
  EXPECT_FALSE(CopyCharaStateEx(&h_, &none));
}

}  // namespace

namespace {

// A model row's gadgets (named values: gadget name, bone id) hang on their
// bones as parts of the model; a gadget the table does not know is left out.
TEST_F(ExtraPartsTest, TheModelRowsGadgetsAreAttachedWithTheModelAndGoWithIt) {
  tools::ChrRowDesc armed = chara_test::ChrRow("ARMED", {"BODY", "HEAD"});
  armed.namedValues = {{"SWORD", 0x1015}, {"MISSING_SHIELD", 0x1000}};
  // HERO stays in the new table because the last step of the test switches to it.
  chr_ = tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"}), armed});
  ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 22));
  ASSERT_TRUE(SetCharaModel(&h, "ARMED", true));
  CharaModelSet* set = GetCharaObject(&h)->modelSet.get();
  ASSERT_EQ(set->extraPartCount, 1);
  // This refers to the record slot and not to a fixed part. The reload below fills the slot again,
  // so the effect's handle is copied out first.
  const CharaExtraPart& sword = set->extraParts[0];
  EXPECT_EQ(sword.partId, 0x1015);
  EXPECT_TRUE(sword.fromModel);
  EXPECT_EQ(Fakes().effects[sword.effect].name, "sword effect");
  const uint64_t effect = sword.effect;
  // A reload of the same model attaches it once again, not twice.
  ASSERT_TRUE(SetCharaModel(&h, "ARMED", true));
  // The old effect was released and a new one took its place, so handles to model parts do not
  // survive a reload.
  EXPECT_EQ(set->extraPartCount, 1);
  EXPECT_FALSE(Fakes().effects[effect].alive);
  const uint64_t again = set->extraParts[0].effect;
  // The HERO row names no gadgets, so switching to it leaves the set without extra parts.
  ASSERT_TRUE(SetCharaModel(&h, "HERO", true));
  EXPECT_EQ(set->extraPartCount, 0);
  EXPECT_FALSE(Fakes().effects[again].alive);
}

// Every model child of an extra part's effect samples the slash trails of
// the 8 motion layers once the motion binds, and leaves them with the part.
TEST_F(ExtraPartsTest, EffectModelsAreTrailAttachPointsUntilThePartGoes) {
  const Bytes defines = tools::DemoMotionDefines();
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  // Only the addresses matter, as they tell the two models apart. The array is static so that the
  // hook below can use it without a capture.
  static const int kModels[2] = {};
  // A copy of the installed hooks is changed and put back, which keeps the other fake effect
  // functions working.
  CharaEffectHooks hooks = GetCharaEffectHooks();
  hooks.effectModels = [](uint64_t, const void** out, int max) {
    // The hook reports nothing when the room is too small for both models, so it never writes past
    // the caller's array.
    if (max < 2) return 0;
    out[0] = &kModels[0];
    out[1] = &kModels[1];
    return 2;
  };
  SetCharaEffectHooks(hooks);
  // The part is attached before any motion is bound, so it is the binding in SetCharaMotionDefine
  // that has to collect its models.
  const uint64_t sword = Attach(&h_, 0x1015);
  ASSERT_NE(sword, 0u);
  ASSERT_TRUE(SetCharaMotionDefine(&h_, 0, "DEMO_PC"));
  // A layer without a trail set gives -1, which fails the checks for 1 as well as those for 0. A
  // missing set can therefore not pass for an empty one.
  auto count = [&](int layer, const void* model) {
    const MotionTrailSet* t = GetMotionLayerTrails(&Set()->motion, layer);
    return t ? int(std::count(t->points, t->points + t->pointCount, model)) : -1;
  };
  for (int layer = 0; layer < 8; ++layer)
    for (const int& m : kModels) EXPECT_EQ(count(layer, &m), 1) << layer;
  // Binding again adds each model once only.
  BindCharaKKToMotion(GetCharaObject(&h_));
  EXPECT_EQ(count(3, &kModels[1]), 1);
  // The trail points hold bare pointers to the effect's models, so they have to leave all layers
  // together with the part.
  DeleteCharaKK(&h_, sword);
  EXPECT_EQ(Set()->extraPartCount, 0);
  for (int layer = 0; layer < 8; ++layer)
    for (const int& m : kModels) EXPECT_EQ(count(layer, &m), 0) << layer;
  // The character is released while the motion definitions it was bound to are still loaded; only
  // then are they cleared.
  ReleaseChara(&h_, true);
  ClearMotionDefinesAndScripts();
}

// A named part moved to another character samples that character's trails
// with that character's world matrix as its owner.
TEST_F(ExtraPartsTest, MovedPartsTrailWithTheirNewOwner) {
  const Bytes defines = tools::DemoMotionDefines();
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  static const int kModel = 0;
  CharaEffectHooks hooks = GetCharaEffectHooks();
  hooks.effectModels = [](uint64_t, const void** out, int max) {
    if (max < 1) return 0;
    out[0] = &kModel;
    return 1;
  };
  SetCharaEffectHooks(hooks);
  ASSERT_NE(Attach(&h_, 0x1015), 0u);
  CharaHandle other = 0;
  ASSERT_TRUE(CreateChara(&other, 23));
  ASSERT_TRUE(SetCharaModel(&other, "HERO", true));
  // Both characters are bound before the move. No later binding can add the model to the new
  // owner's layers, so the move itself has to do it.
  ASSERT_TRUE(SetCharaMotionDefine(&h_, 0, "DEMO_PC"));
  ASSERT_TRUE(SetCharaMotionDefine(&other, 0, "DEMO_PC"));
  ASSERT_TRUE(CopyCharaState(&h_, &other));
  CharaObject* to = GetCharaObject(&other);
  for (int layer = 0; layer < 8; ++layer) {
    const MotionTrailSet* from = GetMotionLayerTrails(&Set()->motion, layer);
    const MotionTrailSet* t = GetMotionLayerTrails(&to->modelSet->motion, layer);
    ASSERT_TRUE(from && t);
    // The old owner must no longer list the model, or it would go on sampling a part it does not
    // have.
    EXPECT_EQ(std::count(from->points, from->points + from->pointCount, &kModel), 0) << layer;
    const auto* at = std::find(t->points, t->points + t->pointCount, &kModel);
    // This has to stop the test when nothing was found, since the next line uses the position as
    // an index.
    ASSERT_NE(at, t->points + t->pointCount) << layer;
    // points and owners run in parallel: the index of a model in one gives its owner matrix in the
    // other. Keeping the old pointer would place the trail by the first character.
    EXPECT_EQ(t->owners[at - t->points], &to->world) << layer;
  }
  ReleaseChara(&other, true);
  ReleaseChara(&h_, true);
  ClearMotionDefinesAndScripts();
}

// While the field's character packs load, a model whose row names a gadget
// whose pack member is not registered yet waits (false, nothing built) and
// loads once the member is there or the packs have loaded.
TEST_F(ExtraPartsTest, AModelWaitsForItsGadgetMembersWhileFieldPacksLoad) {
  tools::ChrRowDesc armed = chara_test::ChrRow("LANCER", {"BODY", "HEAD"});
  // SWORD is registered by the fixture, MISSING_SHIELD never is. As the last case still loads,
  // only the absent member for LANCE holds the model back.
  armed.namedValues = {{"SWORD", 0x1015}, {"MISSING_SHIELD", 0x1000}, {"LANCE", 0x1000}};
  chr_ = tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"}), armed});
  ASSERT_TRUE(LoadChrTableFromMemory(chr_.data(), chr_.size()).ok());
  // Both are static so that the hook can reach them without a capture; each case sets them again.
  static bool loading;
  static int32_t askedPack;
  // The hooks outlive a single character, so the old ones are kept here and put back at the end.
  const CharaServiceHooks saved = GetCharaServiceHooks();
  CharaServiceHooks hooks = saved;
  hooks.isFieldCharaPackLoading = [](int32_t pack) {
    askedPack = pack;
    return loading;
  };
  SetCharaServiceHooks(hooks);
  CharaPack lances{nullptr, 0, false, false};
  lances.SetData(nullptr, 0, false, false);
  const struct {
    bool loading, lanceRegistered, loads;
  } cases[] = {{true, false, false}, {false, false, true}, {true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loading << c.lanceRegistered);
    loading = c.loading;
    // -1 is no answer the check accepts, so a 0 afterwards proves that the hook was asked in this
    // very case.
    askedPack = -1;
    if (c.lanceRegistered) RegisterCharaPackMember(&lances, "LANCE", member_.data(), uint32_t(member_.size()), {});
    CharaHandle h = 0;
    ASSERT_TRUE(CreateChara(&h, 23));
    EXPECT_EQ(SetCharaModel(&h, "LANCER", true), c.loads);
    EXPECT_EQ(GetCharaObject(&h)->modelSet->partCount > 0, c.loads);
    if (c.loading) EXPECT_EQ(askedPack, 0);
    // Character and lance member are both taken away again, so no case inherits a model or a
    // member from the one before.
    ReleaseChara(&h, true);
    UnregisterCharaPackMembers(&lances);
  }
  SetCharaServiceHooks(saved);
}

}  // namespace
