// Search-point sparkles: the source gadget of a management row is made
// hidden (at once, or once its member is in the character packs), and every
// point of that row shows its models as borrowed instances at the point.
#include <gtest/gtest.h>

#include <vector>

#include "field/map/field_collider.h"
#include "field/map/scope.h"
#include "field/object/borrowed_kinds.h"
#include "field/object/field_data_manager.h"
#include "field/object/model_test_fixture.h"
#include "field/object/treasure_boxes.h"
#include "field/object/treasure_files.h"
#include "field/object/treasure_test_util.h"
#include "gfx/model/chara_pack.h"
#include "tools/packed_writer.h"
#include "tools/treasure_file_writer.h"

namespace {

using treasure_test::Take;

// Sets up two management rows and one search point for each. Row 0 is "SPARK" and row 1 is "LATE";
// neither member is registered here, so each test decides when its models become available.
class SearchSparkles : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    FieldColliderPoolInit();
    StartScopeTask();
    ReleaseAllTreasure();
    // The packed bytes are kept in the fixture because they are registered by pointer and must
    // outlive the gadgets made from them.
    member = tools::WritePackedStored(pack);
    tools::SearchManageDesc manage;
    manage.names = {"SPARK", "LATE"};
    manage.ids = {5, 6};
    ASSERT_TRUE(Take(GetSearchBoxManageFile(), tools::WriteSearchManage(manage)));
    std::vector<tools::SearchPointDesc> points(2);
    points[0].id = 5;
    // The kind of a point is the index of its management row: point 5 uses row 0 and point 6 row
    // 1.
    points[0].kind = 0;
    points[0].x = 300;
    points[0].y = 20;
    points[0].angle = 90;
    points[1] = points[0];
    points[1].id = 6;
    points[1].kind = 1;
    ASSERT_TRUE(Take(GetSearchBoxFile(), tools::WriteSearchPoints(points)));
  }
  void TearDown() override {
    // The treasure goes first, while the pack members and files its gadgets and rows came from are
    // still there.
    ReleaseAllTreasure();
    UnregisterCharaPackMembers(&members);
    GetSearchBoxManageFile().Release();
    GetSearchBoxFile().Release();
    ReleaseAllFieldColliders();
    ModelFixture::TearDown();
  }
  // Picks the children of one kind: 1 for models loaded from a member, 2 for borrowed instances.
  static std::vector<uint64_t> Children(uint64_t effect, int kind) {
    std::vector<uint64_t> out;
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
      if (SceneObjectGetParams(EffectChildIteratorHandle(&it))->kind == kind)
        out.push_back(EffectChildIteratorHandle(&it));
    return out;
  }
  // Uses the point's id as its flag bit too, and passes no items, so the item stack stays out of
  // these tests.
  bool Place(int32_t entry) {
    const FieldRow row = GetSearchBoxFile().GetEntry(entry);
    return AddSearchPoint(entry == 0 ? 5 : 6, row, nullptr, 0, 0, entry == 0 ? 5 : 6);
  }

  CharaPack members{nullptr, 0, false, false};
  tools::Bytes member;
};

TEST_F(SearchSparkles, APointBorrowsTheModelsOfItsRowsHiddenSourceGadget) {
  RegisterCharaPackMember(&members, "SPARK", member.data(), uint32_t(member.size()), {});
  CreateOriginalSearchGadget();
  const uint64_t source = GetSourceSearchGadget(0);
  ASSERT_TRUE(EffectObjectIsActive(source));
  // Bit 0x2 is clear on the effect itself; hiding is done on its models, as checked below.
  EXPECT_EQ(EffectObjectGet(source)->arg.flags & 0x10000006u, 0x10000004u);
  const std::vector<uint64_t> models = Children(source, 1);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_TRUE(SceneObjectGetParams(models[0])->flags & kSceneFlagHidden);
  ASSERT_TRUE(Place(0));
  const Treasure::SEARCHDATA* p = Treasure::FindSearchPoint(5);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(EffectObjectIsActive(p->gadget));
  EXPECT_TRUE(Children(p->gadget, 2).empty()) << "made by the point's task";
  for (int f = 0; f < 2; ++f) TaskRunQueue(1);
  const std::vector<uint64_t> sparkle = Children(p->gadget, 2);
  ASSERT_EQ(sparkle.size(), 1u);
  // The borrowed instance must name the hidden model itself as its source, and take its place from
  // the point.
  EXPECT_EQ(SceneObjectGetBorrowSource(sparkle[0]), models[0]);
  const EffectParam* s = SceneObjectGetParams(sparkle[0]);
  EXPECT_EQ(s->position[0], 300.0f);
  // The file holds 90 degrees, which the record keeps as about 1.5708 radians.
  EXPECT_NEAR(s->rotation[1], 1.5707963f, 1e-5f);
  EXPECT_EQ(s->flags & 0x10000026u, 0x10000004u) << "not hidden, sort class 0x4, map-light tint";
  // Everything goes with the map's treasure.
  ReleaseAllTreasure();
  EXPECT_FALSE(EffectObjectIsActive(source));
  EXPECT_FALSE(SceneObjectIsActive(sparkle[0]));
}

TEST_F(SearchSparkles, APointWaitsForASourceStillLoading) {
  CreateOriginalSearchGadget();
  // No member is registered yet, so the source is an empty effect with a load task that tries
  // again on each run of the queue.
  const uint64_t late = GetSourceSearchGadget(1);
  ASSERT_TRUE(EffectObjectIsActive(late)) << "an empty effect until its member comes";
  ASSERT_TRUE(Place(1));
  const Treasure::SEARCHDATA* p = Treasure::FindSearchPoint(6);
  ASSERT_NE(p, nullptr);
  // On each of these runs the point's task finds the load task alive and returns without ending
  // itself.
  for (int f = 0; f < 3; ++f) TaskRunQueue(1);
  EXPECT_TRUE(Children(p->gadget, 2).empty()) << "the source's load still runs";
  RegisterCharaPackMember(&members, "LATE", member.data(), uint32_t(member.size()), {});
  TaskRunQueue(1);  // the source loads (priority 200), then the point borrows (190)
  // The member became available before a single run, and both steps fit in it only because the
  // load has the higher priority. With the order turned round, the sparkle would come one run
  // later.
  ASSERT_EQ(Children(late, 1).size(), 1u);
  EXPECT_TRUE(SceneObjectGetParams(Children(late, 1)[0])->flags & kSceneFlagHidden);
  EXPECT_EQ(Children(p->gadget, 2).size(), 1u);
}

}  // namespace
