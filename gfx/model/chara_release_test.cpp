// Character release: deferred and immediate releases, shared sets kept
// alive by their other users, release of everything, handle lists and
// capture lists.
#include "gfx/model/chara_release.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_test_render.h"
#include "tools/bone_table_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/texture_block_writer.h"

namespace {

using tools::Bytes;

// Every test starts with one registered model, BODY, and a one-row table in which HERO has BODY as
// its only part. The packed bytes and the table are members, so they stay in place for the whole
// test, also while TearDown empties the pool and the registry.
class CharaReleaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    SetCharaServiceHooks({});
    InitCharaPool();
    InitCharaModelRegistry();
    tools::RegistryModel m;
    m.name = "BODY";
    // All ten entries get 16 filler bytes first; entries 1 and 8 are then replaced by a real bone
    // table and an empty texture block.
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
    table_ = tools::WriteChrTable({row});
    ASSERT_TRUE(LoadChrTableFromMemory(table_.data(), table_.size()).ok());
    // The hooks go in before a test makes its first character. They come out again in the
    // destructor of render_, which runs after TearDown, so the pool is emptied while they still
    // answer.
    render_.Install();
  }
  void TearDown() override {
    InitCharaPool();
    InitCharaModelRegistry();
  }
  // Uses EXPECT because the ASSERT macros only work in functions that return void; a failed step
  // is recorded and the test goes on with the handle it has.
  CharaHandle Make(int32_t person) {
    CharaHandle h = 0;
    EXPECT_TRUE(CreateChara(&h, person));
    EXPECT_TRUE(SetCharaModel(&h, "HERO", true));
    return h;
  }
  Bytes models_, table_;
  CharaModelPackHandle pack_ = 0;
  FakeCharaRender render_;
};

TEST_F(CharaReleaseTest, DeferredReleaseInvalidatesAtOnceAndFreesTheSlotLater) {
  render_.drawThread = true;
  render_.drawn = false;  // the draw side has not drawn the last frame yet
  CharaHandle h = Make(20);
  // The release sets h to 0, so a copy is needed to ask about the old object afterwards.
  const CharaHandle kept = h;
  ReleaseChara(&h, false);
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(IsCharaValid(&kept));
  EXPECT_NE(GetCharaObjectAnyState(&kept), nullptr);  // still in the list
  // Only the work queue runs here. With `drawn` false the object must still be listed with its one
  // instance after three runs.
  for (int frame = 0; frame < 3; ++frame) TaskRunQueue(1);
  EXPECT_NE(GetCharaObjectAnyState(&kept), nullptr);  // waits for the draw side
  EXPECT_EQ(render_.instances.size(), 1u);
  render_.drawn = true;
  // Both queues run in each round, because the work-side stages wait for the task on queue 5 and
  // need a later run of queue 1 to finish.
  for (int frame = 0; frame < 4; ++frame) {
    TaskRunQueue(1);
    TaskRunQueue(5);  // the draw-side release task
  }
  EXPECT_EQ(GetCharaObjectAnyState(&kept), nullptr);
  EXPECT_TRUE(render_.instances.empty());
  EXPECT_EQ(render_.lightSets, 0);
  CharaHandle again = Make(20);
  EXPECT_NE(again, kept);  // a reused slot gets another serial
}

TEST_F(CharaReleaseTest, ImmediateReleaseWithoutADrawThreadFinishesOnTheCaller) {
  render_.drawThread = false;
  // With this false the fake never reports the last frame as drawn, so the release can only finish
  // if it does not ask the draw side.
  render_.drawn = false;  // nobody would ever draw
  CharaHandle h = Make(20);
  const CharaHandle kept = h;
  ReleaseChara(&h, true);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(GetCharaObjectAnyState(&kept), nullptr);
  EXPECT_TRUE(render_.instances.empty());
}

TEST_F(CharaReleaseTest, InstanceKeepsItsSharedSetAlive) {
  CharaHandle a = Make(20), b = 0;
  CreateCharaInstance(&a, &b, 21);
  ReleaseChara(&a, true);
  ASSERT_TRUE(IsCharaValid(&b));
  EXPECT_EQ(GetCharaPartCount(&b), 1);
  EXPECT_NE(GetCharaSkeleton(&b), nullptr);
  // A weak pointer watches the set without owning it; a shared one would keep it alive and
  // expired() could not become true.
  std::weak_ptr<CharaModelSet> set = GetCharaObject(&b)->modelSet;
  ReleaseChara(&b, true);
  EXPECT_TRUE(set.expired());
}

TEST_F(CharaReleaseTest, ReleaseAllTakesTheDeferredPathAndEmptiesTheList) {
  for (int i = 0; i < 5; ++i) Make(20 + i);
  // A character without a model is in the list too, so the release also has to cope with an object
  // that has no set or instances.
  CharaHandle bare = 0;
  CreateChara(&bare, 30);
  ReleaseAllCharas();
  EXPECT_EQ(GetCharaListHead(), nullptr);
  EXPECT_FALSE(IsReleasingAllCharas());
}

TEST_F(CharaReleaseTest, ReleaseNotInList) {
  CharaHandle a = Make(20), b = Make(21), c = Make(22);
  // The list is the single handle b, passed as an array of one, so a and c go.
  ReleaseCharasNotInList(&b, 1, true);
  EXPECT_FALSE(IsCharaValid(&a));
  EXPECT_TRUE(IsCharaValid(&b));
  EXPECT_FALSE(IsCharaValid(&c));
  ReleaseCharasNotInList(nullptr, 0, true);  // an empty list releases everything
  EXPECT_EQ(CountCharas(0), 0);
}

TEST_F(CharaReleaseTest, HandleLists) {
  // The fill of 7 makes the clearing visible: without it the check that list[2] is 0 would prove
  // nothing. The list functions take only a pointer, so the array must have the full size.
  std::vector<CharaHandle> list(kCharaHandleListSize, 7);
  ClearCharaHandleList(list.data());
  CharaHandle a = Make(20), b = Make(21);
  AddCharaHandleToList(list.data(), a);
  AddCharaHandleToList(list.data(), a);       // already there
  AddCharaHandleToList(list.data(), 0x1234);  // invalid
  AddCharaHandleToList(list.data(), b);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], 0u);
  list[5] = 0x99;  // stale
  CharaHandle gone = a;
  ReleaseChara(&gone, true);
  // Counting also cleans up: the released a and the stale 0x99 become 0. Holes are not closed, so
  // b stays at index 1 and the count is 1.
  EXPECT_EQ(CountCharaHandleList(list.data()), 1);
  EXPECT_EQ(list[0], 0u);
  EXPECT_EQ(list[5], 0u);
  // A full list stays unchanged.
  std::vector<CharaHandle> full(kCharaHandleListSize, 1);
  AddCharaHandleToList(full.data(), b);
  EXPECT_EQ(std::count(full.begin(), full.end(), b), 0);
}

TEST_F(CharaReleaseTest, CaptureAndRestoreBits5_9And13) {
  CharaHandle a = Make(20), b = Make(21), c = Make(22);
  SetCharaFlag(&a, 9, true);
  SetCharaFlag(&b, 5, true);
  SetCharaModelEnabled(&c, false);
  const uint32_t bits = (1u << 5) | (1u << 9) | (1u << 13);
  // a starts with bit 9 and b with bit 5, so Restore has to bring back each character's own bits
  // and cannot simply clear all three.
  const uint32_t before[2] = {GetCharaObject(&a)->flags & bits, GetCharaObject(&b)->flags & bits};
  CharaStateList list;
  CharaStateList::Init(&list, 0);
  CharaStateList::Capture(&list);
  for (CharaHandle* h : {&a, &b}) EXPECT_EQ(GetCharaObject(h)->flags & bits, bits);
  EXPECT_FALSE(GetCharaFlag(&c, 13));  // refused while the model is off
  CharaHandle fresh = Make(23);
  // c goes away between Capture and Restore, so Restore meets an entry whose handle is no longer
  // valid.
  ReleaseChara(&c, true);
  CharaStateList::Restore(&list);
  EXPECT_EQ(GetCharaObject(&a)->flags & bits, before[0]);
  EXPECT_EQ(GetCharaObject(&b)->flags & bits, before[1]);
  EXPECT_EQ(GetCharaObject(&fresh)->flags & bits, 0u);  // created in between: untouched
  EXPECT_FALSE(list.captured);
  // Kind 1 switches models off and back on.
  CharaStateList::Init(&list, 1);
  CharaStateList::Capture(&list);
  EXPECT_FALSE(IsCharaModelEnabled(&a));
  CharaStateList::Restore(&list);
  EXPECT_TRUE(IsCharaModelEnabled(&a));
}

}  // namespace
