// Effect objects: packs make their model children, the last child takes
// the effect with it, releases with and without wait, wait sets, the
// effect list and the gadget list.
#include "field/object/effect_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_list.h"
#include "field/object/gadget_list.h"
#include "field/object/effect_test_util.h"
#include "base/bytes.h"
#include "tools/effect_pack_writer.h"
#include "tools/fps4_writer.h"

namespace {

// Handles passed to the release hook that the tests install, kept so that a test can finish each
// release when it chooses.
std::vector<uint64_t> gDeferred;

// A task made in one frame first runs in the next.
void RunFrames() {
  TaskRunQueue(1);
  TaskRunQueue(1);
}

// Each test starts with fresh pools and a stripped kind-1 row. The row is shared by the whole
// program, so it has to be put back afterwards.
struct EffectObjects : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
    // The packs' models are placeholder bytes: their children are kind-1
    // rows without the model kind's callbacks.
    SceneObjectKind* row = GetSceneObjectKind(1);
    // The new row keeps the priorities and the draw queue; the fields not listed, callbacks among
    // them, become empty.
    saved = *row;
    *row = SceneObjectKind{row->phase0Priority, row->phase1Priority, row->drawPriority, row->drawQueue};
  }
  void TearDown() override {
    *GetSceneObjectKind(1) = saved;
    gDeferred.clear();
  }
  // One texture entry, then models named MODEL0, MODEL1 and so on, and a one-byte script entry on
  // request.
  static tools::Bytes Pack(int models, bool script = false) {
    std::vector<tools::EffectPackEntry> entries;
    entries.push_back({"TEX", "tex", {1, 2, 3, 4}});
    for (int i = 0; i < models; ++i) tools::AddEffectModel(&entries, "MODEL" + std::to_string(i));
    if (script) entries.push_back({"SCR", "script", {0}});
    return tools::WriteEffectPack("EF_TEST", entries);
  }
  // Lists active children only, in the order in which they were linked.
  static std::vector<uint64_t> Children(uint64_t effect) {
    std::vector<uint64_t> out;
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
      out.push_back(EffectChildIteratorHandle(&it));
    return out;
  }
  SceneObjectKind saved;
};

TEST_F(EffectObjects, PackMakesOneModelChildEachAndGoesWithTheLast) {
  const tools::Bytes pack = Pack(2);
  uint64_t h = 0;
  ASSERT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), nullptr, 0));
  EXPECT_STREQ(EffectObjectGetName(h), "EF_TEST");
  std::vector<uint64_t> children = Children(h);
  ASSERT_EQ(children.size(), 2u);
  for (uint64_t c : children) {
    EXPECT_EQ(SceneObjectGetParams(c)->kind, 1);
    // Placed by the effect's own EffectArg.
    EXPECT_EQ(SceneObjectGetTransform(c), &EffectObjectGet(h)->arg);
  }
  // New links go to the tail, so the second model is the second child.
  EXPECT_STREQ(SceneObjectGetParams(children[1])->name, "MODEL1");
  EXPECT_EQ(CurrentEffectBuilding(), 0u);
  SceneObjectRelease(&children[0], false);
  EXPECT_TRUE(EffectObjectIsActive(h));
  // This empties the child list, which marks the effect as released at once. The slot itself is
  // freed only when the release task runs, hence the frames before the last check.
  SceneObjectRelease(&children[1], false);
  EXPECT_FALSE(EffectObjectIsActive(h));
  RunFrames();
  EXPECT_EQ(EffectObjectGet(h), nullptr);

  // Create flag bit 1: no model children; such an effect lives on.
  ASSERT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), nullptr, kEffectNoModels));
  EXPECT_TRUE(Children(h).empty());
  RunFrames();
  // No child was ever linked, so no last child can go and take the effect along.
  EXPECT_TRUE(EffectObjectIsActive(h));
}

TEST_F(EffectObjects, ImagesThatAreNotPacksLeaveAnEmptyObject) {
  // A header whose entry table reaches past the image.
  const uint8_t junk[32] = {'F', 'P', 'S', '4', 0, 0, 0, 9, 0, 0, 0, 28, 0, 0, 1, 0, 0, 0x10, 0x0F};
  const uint8_t other[32] = {'N', 'O', 'P', 'E'};
  // Entries of no fields: any count fits the table, here four billion,
  // which are not walked.
  tools::Fps4Options none;
  none.fieldMask = 0;
  tools::Fps4Entry entry;
  entry.name = "EF";
  entry.data = {1, 2, 3};
  tools::Bytes endless = tools::WriteFps4({entry}, none).pack;
  // Overwrites the entry count, which this format stores in big-endian order.
  base::StoreU32BE(&endless[4], 0xFFFFFFFFu);
  const std::pair<const uint8_t*, size_t> images[] = {{junk, 32}, {other, 32}, {endless.data(), endless.size()}};
  for (const auto& [image, size] : images) {
    uint64_t h = 0;
    EXPECT_FALSE(CreateEffectFromData(&h, image, size, nullptr, 0));
    // A refused image still leaves a live, nameless object behind.
    EXPECT_TRUE(EffectObjectIsActive(h));
    EXPECT_STREQ(EffectObjectGetName(h), "");
    EXPECT_EQ(CurrentEffectBuilding(), h);  // the mark stays until the next load
  }
  // Starts at 7 to show that the call itself clears the handle.
  uint64_t h = 7;
  EXPECT_FALSE(CreateEffectFromData(&h, nullptr, 32, nullptr, 0));
  EXPECT_EQ(h, 0u);
}

TEST_F(EffectObjects, ReleaseWithoutWaitFreesAfterTheChildren) {
  // The hook only notes the handle, so each child keeps its link until SceneObjectFinishRelease is
  // called for it.
  GetSceneObjectKind(1)->release = [](uint64_t h, bool) { gDeferred.push_back(h); };
  const tools::Bytes pack = Pack(2);
  uint64_t h = 0;
  ASSERT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), nullptr, 0));
  EffectObjectSetGroup(h, 9);
  const uint64_t kept = h;
  EffectObjectRelease(&h, false);
  EXPECT_EQ(h, kept);
  EXPECT_FALSE(EffectObjectIsActive(kept));
  EXPECT_EQ(EffectObjectGetName(kept), nullptr);
  const int32_t group = 9;
  // The record still has group 9, but iteration passes over released effects.
  EXPECT_FALSE(EffectGroupIsAlive(&group));
  ASSERT_EQ(gDeferred.size(), 2u);
  RunFrames();
  // The frames have run the release task, which keeps waiting while a child link remains; one
  // finished child of two is not enough either.
  EXPECT_NE(EffectObjectGet(kept), nullptr);
  SceneObjectFinishRelease(&gDeferred[0]);
  RunFrames();
  EXPECT_NE(EffectObjectGet(kept), nullptr);
  SceneObjectFinishRelease(&gDeferred[1]);
  RunFrames();
  EXPECT_EQ(EffectObjectGet(kept), nullptr);

  // With wait the slot goes at once and the handle variable is cleared.
  GetSceneObjectKind(1)->release = nullptr;
  ASSERT_TRUE(CreateEffectFromData(&h, pack.data(), pack.size(), nullptr, 0));
  const std::vector<uint64_t> children = Children(h);
  EffectObjectRelease(&h, true);
  EXPECT_EQ(h, 0u);
  for (uint64_t c : children) EXPECT_FALSE(SceneObjectIsValid(c));
  EXPECT_EQ(EffectObjectCountLive(), 0);
}

TEST_F(EffectObjects, WaitSetKeepsOneEntryAndDropsFreedEffects) {
  uint64_t a = 0, b = 0;
  ASSERT_TRUE(CreateEffectObject(&a, nullptr, 0));
  ASSERT_TRUE(CreateEffectObject(&b, nullptr, 0));
  EffectWaitSet set;
  EffectWaitSetClear(&set);
  EffectWaitSetAdd(&set, a);
  EffectWaitSetAdd(&set, a);
  EffectWaitSetAdd(&set, b);
  EXPECT_EQ(EffectWaitSetCount(&set), 2);
  // The second add of the same effect took no entry, so the set reads a, b, 0.
  EXPECT_EQ(set.handles[2], 0u);
  // Released without wait and not yet freed: still counted.
  uint64_t ra = a;
  EffectObjectRelease(&ra, false);
  EXPECT_EQ(EffectWaitSetCount(&set), 2);
  // The effect has no children, so its release task frees the slot as soon as it runs.
  RunFrames();
  EXPECT_EQ(EffectWaitSetCount(&set), 1);
  // The count zeroed the freed entry in place; the other effect stays at index 1.
  EXPECT_EQ(set.handles[0], 0u);
}

TEST_F(EffectObjects, AsynchronousCreateIsValidAtOnceAndNamesStayInside) {
  FileHandlePoolInit();
  uint64_t h = 0;
  ASSERT_TRUE(CreateEffect(&h, "EF_NONE", nullptr, 0, false));
  EXPECT_TRUE(EffectObjectIsActive(h));
  EXPECT_STREQ(EffectObjectGetName(h), "");
  EXPECT_TRUE(EffectObjectIsLoading(h));
  EffectObjectRelease(&h, false);
  // A parent step at the start, an absolute path, a parent step further in and an empty name.
  // Starting from 5 shows that the handle is cleared on refusal.
  for (const char* bad : {"../common/gdt", "/etc/x", "a/../../b", ""}) {
    uint64_t refused = 5;
    EXPECT_FALSE(CreateEffect(&refused, bad, nullptr, 0, false)) << bad;
    EXPECT_EQ(refused, 0u);
  }
  EXPECT_FALSE(CreateEffect(&h, nullptr, nullptr, 0, true));
}

TEST(EffectList, FindsNamesAndRefusesBadOffsets) {
  const tools::Bytes image = tools::WriteEffectList({"EF_A", "EF_B", "EF_A"});
  base::Result<EffectList> list = EffectList::Parse(image.data(), image.size());
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list->Count(), 3);
  // The name appears twice, and the first position wins.
  EXPECT_EQ(list->Find("EF_A"), 0);
  EXPECT_EQ(list->Find("EF_B"), 1);
  // The search tells upper from lower case.
  EXPECT_EQ(list->Find("ef_b"), -1);
  EXPECT_EQ(list->Find(nullptr), -1);
  EXPECT_EQ(list->Name(3), nullptr);
  // Each row breaks one 32-bit field: the entry count (1000 entries need 8000 bytes of table), the
  // table offset, the string area offset, and the word right after the 24-byte header.
  const struct {
    size_t at;
    uint32_t value;
  } damage[] = {{16, 1000}, {12, 0xFFFFFFF0}, {20, 0x10000}, {24, 0x7FFFFFFF}};
  for (const auto& d : damage) {
    tools::Bytes bad = image;
    std::memcpy(bad.data() + d.at, &d.value, 4);
    EXPECT_FALSE(EffectList::Parse(bad.data(), bad.size()).ok()) << d.at;
  }
  // A name without its terminator inside the file.
  tools::Bytes cut = image;
  // Drops the file's last byte, so the last name runs to the end without a terminator.
  cut.pop_back();
  EXPECT_FALSE(EffectList::Parse(cut.data(), cut.size()).ok());
}

TEST(GadgetList, SortedWithoutCaseAndSearchedByName) {
  std::vector<tools::GadgetListRow> rows;
  for (const char* n : {"KK_SWORD", "kk_apple", "KK_Zeta", "kk_m_[x]", "KK_BAG"}) {
    tools::GadgetListRow r;
    r.name = n;
    r.member = std::string("EF_") + n;
    r.position[1] = 2.5f;
    rows.push_back(r);
  }
  // Clears the member of KK_Zeta, which must come back as null below.
  rows[2].member.clear();
  const tools::Bytes image = tools::WriteGadgetList(rows);
  base::Result<GadgetList> list = GadgetList::Parse(image.data(), image.size());
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->Count(), 5);
  // The order is glibc's strcasecmp order.
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.name);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->At(i).name, names[size_t(i)]);
  GadgetListEntry e;
  ASSERT_TRUE(list->Find("kk_sword", &e));
  EXPECT_STREQ(e.member, "EF_KK_SWORD");
  float y;
  // Byte 4 of the placement is its second float, position[1].
  std::memcpy(&y, e.placement + 4, 4);
  EXPECT_EQ(y, 2.5f);
  ASSERT_TRUE(list->Find("KK_ZETA", &e));
  EXPECT_EQ(e.member, nullptr);
  // It would sort after KK_BAG and before kk_m_[x], so the search has to end between them without
  // a match.
  EXPECT_FALSE(list->Find("KK_C", &e));  // between two entries
  EXPECT_FALSE(list->Find(nullptr, &e));

  // An entry whose name lies outside the file is dropped, the rest kept.
  tools::Bytes bad = image;
  // An offset of 1 GiB, far beyond the image.
  const uint64_t far = 1u << 30;
  std::memcpy(bad.data() + 24 + 136, &far, 8);
  base::Result<GadgetList> dropped = GadgetList::Parse(bad.data(), bad.size());
  ASSERT_TRUE(dropped.ok());
  EXPECT_EQ(dropped->Count(), 4);
  EXPECT_EQ(dropped->Dropped(), 1);
  EXPECT_FALSE(dropped->Find("kk_apple", &e));
  EXPECT_TRUE(dropped->Find("kk_bag", &e));
  // A count that the file cannot hold refuses the whole list, unlike a single bad name.
  const uint32_t many = 1000;
  std::memcpy(bad.data() + 16, &many, 4);
  EXPECT_FALSE(GadgetList::Parse(bad.data(), bad.size()).ok());
}

}  // namespace
