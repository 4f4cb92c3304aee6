// The world map menu through the menu manager: the known places by region,
// the region keys and tabs, the view modes and their refusals, the
// navigation window, a town's goods by kind, a place's met monsters, the
// move to a place and the opening on a place from the books.
#include "menu/book/world/world_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sysflag.h"
#include "field/event/shop_data.h"
#include "field/map/field_system.h"
#include "field/world/field_vehicles.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_test_util.h"
#include "menu/facade/menu_if.h"

namespace {

using book_test::Monster;
using tools::BtlRec;

// Builds a world record whose texts follow from its id: place 5 gets name 705, description 805 and
// picture "WORLD5", the same in all four slots.
tools::WorldRow Place(uint32_t id, int32_t region, std::vector<int32_t> values) {
  tools::WorldRow r;
  r.id = id;
  r.region = region;
  r.values = std::move(values);
  for (int k = 0; k < 4; ++k) {
    r.names[k] = 700 + id;
    r.descriptions[k] = 800 + id;
    r.pictures[k] = "WORLD" + std::to_string(id);
  }
  return r;
}

// Builds a record of the given size with the id at byte 12, a text at 16 and 32-bit values from 24
// on. Slots without a value hold -1: 64 bytes give (64 - 24) / 4 = 10 slots, so two values are
// followed by eight times -1.
BtlRec Table(uint32_t id, std::vector<int32_t> values, uint32_t size) {
  BtlRec r(size);
  r.U32(12, id).Text(16, "T" + std::to_string(id));
  for (uint32_t k = 0; k < (size - 24) / 4; ++k) r.I32(24 + 4 * k, k < values.size() ? values[k] : -1);
  return r;
}

class WorldMenuTest : public book_test::BookFixture {
 protected:
  // Loads the data first and builds the menu last. The monster data forms a chain: a place's
  // values name encounter tables, those name groups, and the groups name enemies.
  void SetUp() override {
    BookFixture::SetUp();
    // Record 0 (place 1) is never listed; place 8's region has no list;
    // place 9 is not known. Towns 5 (shops 300, 301) and 6 (no shop), place
    // 118 and place 7 (encounter groups 50 and 51).
    book_test::LoadWorld({Place(1, 1, {}), Place(5, 1, {300, 301}), Place(6, 1, {}), Place(118, 2, {50}),
                          Place(7, 3, {50, 51}), Place(8, 5, {}), Place(9, 2, {})});
    for (int32_t id : {1, 5, 6, 118, 7, 8}) GetGameData().SetWorldMapBit(id);
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMST>(
        "Z5BTEMST", tools::BtlShape::kStrings,
        {Monster(0, 0), Monster(1, 10, {{64, 1}}), Monster(2, 11, {{64, 1}}), Monster(3, 12, {{64, 1}})})));
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMGP>("Z5BTEMGP", tools::BtlShape::kStrings,
                                                  {Table(60, {10, 11}, 220), Table(61, {10, 12}, 220)})));
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMEG>("Z5BTEMEG", tools::BtlShape::kStrings,
                                                  {Table(50, {60, 61}, 64), Table(51, {61}, 64)})));
    // Enemy 11 stays unmet on purpose, so that a group holds one monster to be left out.
    for (int32_t id : {10, 12}) GetGameData().SetEnemyEncountered(id);
    // Items 20 and 21 are of kind 2 and item 22 is of kind 5. Items 741 and 657 exist but aren't
    // held until a test sets their count.
    menu_if_test::LoadItems({{20, 5, 2, {}}, {21, 6, 2, {}}, {22, 7, 5, {}}, {741, 1, 1, {}}, {657, 1, 1, {}}});
    GetShopData()->Clear();
    // Word 0 is the shop id, word 6 the number of goods and words 7 onward the items. Item 22
    // stands between 20 and 21, so the kinds don't come in sorted runs. Shop 301 gets no record.
    ShopRecord shop;
    shop.words[0] = 300;
    shop.words[1] = 750;
    shop.words[6] = 3;
    shop.words[7] = 20;
    shop.words[8] = 22;
    shop.words[9] = 21;
    GetShopData()->AddRecord(shop);
    // Roots 15 and 16 are fakes that take the place of the item and monster books.
    Build(24, MakeMenuObjWorld, {{15, book_test::MakeFakeItemBook}, {16, book_test::MakeFakeMonsterBook}});
    world = static_cast<CMenuObjWorld*>(manager->GetRoot(24));
  }
  // Shop data, navigation hooks, system flags and vehicle state live outside the fixture, so they
  // are put back here or the next test would inherit them.
  void TearDown() override {
    GetShopData()->Clear();
    MenuIF::SetWorldNaviHooks({});
    for (int flag : {11, 12}) SetSystemFlag(flag, 0);
    field::world::SetVehicleState(0, 0);
    BookFixture::TearDown();
  }
  // The ids of the current region's list, in list order.
  std::vector<int32_t> Places() const {
    std::vector<int32_t> ids;
    for (const WorldPlaceEntry& e : world->list->Current()) ids.push_back(e.id);
    return ids;
  }
  int CountSound(int32_t id) const {
    return int(std::count(menu_test::Sounds().begin(), menu_test::Sounds().end(), id));
  }
  CMenuObjWorld* world = nullptr;
};

// Left from region 1 wraps to 3, right wraps back to 1, and right again gives 2: three changes, so
// three page sounds.
TEST_F(WorldMenuTest, KnownPlacesByRegionAndTheRegionKeysWrap) {
  Open();
  Step();
  EXPECT_EQ(Places(), (std::vector<int32_t>{5, 6})) << "record 0 is never listed";
  for (const auto& list : world->list->lists)
    for (const WorldPlaceEntry& e : list) EXPECT_NE(e.id, 8) << "region 5 has no list";
  Step({ACTION_Switch_Category_Left});
  EXPECT_EQ(world->list->category, 3);
  EXPECT_EQ(Places(), (std::vector<int32_t>{7}));
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(world->list->category, 1);
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(Places(), (std::vector<int32_t>{118}));
  EXPECT_EQ(CountSound(5), 3);
  // Region 2 is highlight 1, as the tabs count from 0.
  EXPECT_EQ(world->tabs->highlight, 1);
}

TEST_F(WorldMenuTest, TheMapViewIgnoresRegionKeysAndIsRefusedAtPlaces118And119) {
  Open();
  Step();
  Step({ACTION_Change_Leader});
  EXPECT_EQ(world->list->viewMode, 1);
  EXPECT_FALSE(world->list->listActive);
  EXPECT_TRUE(world->map->IsHiddenNow());
  EXPECT_EQ(MenuIF::GetWorldNaviView().rect[2], 1280) << "the map fills the screen";
  // The step before cleared listActive, and Input checks that flag before it reads the region
  // keys.
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(world->list->category, 1) << "ignored in view mode 1";
  Step({ACTION_Change_Leader});
  EXPECT_EQ(world->list->viewMode, 0);
  Step({ACTION_Switch_Category_Right});
  Step();
  ASSERT_EQ(Places(), (std::vector<int32_t>{118}));
  // Cleared so that the comparison below sees the refusal sound alone.
  menu_test::Sounds().clear();
  Step({ACTION_Change_Leader});
  EXPECT_EQ(world->list->viewMode, 0);
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{4}));
}

// The view key is refused while the count of item 741 is 0 and accepted once it is 1.
TEST_F(WorldMenuTest, TheRateBarsNeedItem741AndTheWindowSitsBesideTheList) {
  Open();
  Step();
  const MenuIF::WorldNaviView view = MenuIF::GetWorldNaviView();
  EXPECT_TRUE(view.open);
  EXPECT_EQ((std::vector<float>{view.rect[0], view.rect[1], view.rect[2], view.rect[3]}),
            (std::vector<float>{577, 60, 525, 420}));
  EXPECT_EQ(view.order, 15);
  EXPECT_EQ(view.selected, 5) << "the place under the cursor";
  menu_test::Sounds().clear();
  Step({ACTION_Item_Skill});
  EXPECT_EQ(world->list->viewMode, 0);
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{4}));
  MenuIF::SetItemCount(741, 1);
  Step({ACTION_Item_Skill});
  EXPECT_EQ(world->list->viewMode, 2);
  EXPECT_FALSE(world->rates->IsHiddenNow());
  EXPECT_FALSE(world->map->IsHiddenNow());
  // The second argument lists released actions: Cancel acts on release, while the other keys act
  // on the press.
  Step({}, {ACTION_Cancel});
  EXPECT_EQ(manager->GetRootIndex(), 1);
  EXPECT_FALSE(MenuIF::GetWorldNaviView().open) << "closed with the menu";
}

TEST_F(WorldMenuTest, ATownOpensItsFirstShopsGoodsSkippingEmptyKinds) {
  Open();
  Step();
  // Row 1 of region 1 is place 6, as record order puts it after place 5.
  world->list->SetTopAndCursor(0, 1);  // town 6: no shop
  Step({ACTION_Confirm});
  EXPECT_EQ(FocusName(), "class CMenuObjWorldList");
  EXPECT_TRUE(world->goods->IsHiddenNow());
  world->list->SetTopAndCursor(0, 0);
  Step({ACTION_Confirm});
  ASSERT_EQ(FocusName(), "class CMenuObjWorldItemList");
  CMenuObjWorldItemList* goods = world->goods;
  EXPECT_EQ(goods->shopId, 300);
  // Items 20 and 21 share kind 2 and item 22 is kind 5, so three goods give two kinds.
  EXPECT_EQ(goods->kinds, (std::vector<int32_t>{2, 5}));
  EXPECT_FALSE(goods->IsHiddenNow());
  EXPECT_TRUE(world->info->IsHiddenNow());
  Step();
  EXPECT_EQ(goods->kind, 2);
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(goods->kind, 5);
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(goods->kind, 2) << "from the last non-empty kind to the first";
  Step({ACTION_Switch_Category_Left});
  EXPECT_EQ(goods->kind, 5);
  // The cursor is on item 22, the only one of kind 5. The first Confirm is refused because item
  // 657 isn't held, and the second jumps.
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 24) << "the item book needs item 657";
  MenuIF::SetItemCount(657, 1);
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 15);
  // The fake book records the ids it is asked to select, which shows that the jump carried the
  // item id.
  EXPECT_EQ(static_cast<book_test::FakeJumpRoot*>(manager->GetRoot(15))->ids, (std::vector<int32_t>{22}));
}

// Place 7 names tables 50 and 51, which lead to groups 60, 61 and 61 again. Group 60 holds 10 and
// 11, group 61 holds 10 and 12, so without 11 and the repeats 10 and 12 remain, in order of first
// appearance.
TEST_F(WorldMenuTest, APlaceListsEachMetMonsterOnce) {
  Open();
  Step({ACTION_Switch_Category_Left});
  Step();
  ASSERT_EQ(Places(), (std::vector<int32_t>{7}));
  Step({ACTION_Confirm});
  ASSERT_EQ(FocusName(), "class CMenuObjWorldListMons");
  std::vector<int32_t> ids;
  for (const WorldMonsterEntry& m : world->monsters->entries) ids.push_back(m.enemyId);
  EXPECT_EQ(ids, (std::vector<int32_t>{10, 12})) << "11 is not met; 10 is in two groups";
  EXPECT_TRUE(world->list->IsHiddenNow());
  Step();
  // Leaving the monster list has to show the place list again, since Confirm hid it.
  Step({}, {ACTION_Cancel});
  EXPECT_EQ(FocusName(), "class CMenuObjWorldList");
  EXPECT_FALSE(world->list->IsHiddenNow());
}

TEST_F(WorldMenuTest, HoveringARegionTabSwitchesWithOneSoundPerChange) {
  Open();
  Step();
  float x = 0, y = 0;
  // Sprite 1001 is the second tab, hence region 2.
  SpritePoint(world->tabs, 1001, &x, &y);
  Mouse(x + 2, y + 2);
  menu_test::Sounds().clear();
  Step();
  EXPECT_EQ(world->list->category, 2);
  // Two more frames with the pointer at rest: the tab is hit again on each, but the category no
  // longer changes, so no further sound may follow.
  Step();
  Step();
  EXPECT_EQ(CountSound(5), 1);
  EXPECT_EQ(world->list->CursorIndex(), 0);
}

// Removes the obstacles to a move one at a time. Each refused try plays sound 4 and keeps the menu
// open; the last one makes Step return true.
TEST_F(WorldMenuTest, ASuccessfulMoveClosesTheMenu) {
  MenuIF::WorldNaviHooks hooks;
  // Finds an entry point for place 5 only, which is the place under the cursor after opening.
  hooks.findEntry = [](int32_t place, float* x, float* z) {
    *x = 10;
    *z = 20;
    return place == 5;
  };
  hooks.moveParty = [](float, float, bool) {};
  MenuIF::SetWorldNaviHooks(hooks);
  Open();
  Step();
  EXPECT_FALSE(Step({ACTION_Shortcuts_Artres})) << "off the world map";
  // With flag 12 set the try gets past the world map condition and fails on the vehicle state
  // instead.
  SetSystemFlag(12, 1);
  EXPECT_FALSE(Step({ACTION_Shortcuts_Artres})) << "without a vehicle state";
  field::world::SetVehicleState(0, 1);
  SetSystemFlag(11, 1);
  EXPECT_FALSE(Step({ACTION_Shortcuts_Artres})) << "under the control lock";
  SetSystemFlag(11, 0);
  // One refusal sound for each of the three failed tries.
  EXPECT_EQ(CountSound(4), 3);
  EXPECT_TRUE(Step({ACTION_Shortcuts_Artres}));
}

TEST_F(WorldMenuTest, TheBooksOpenTheMenuOnAPlace) {
  // Called before Open, because the stored jump is applied while the menu opens.
  world->SelectById(7);
  Open();
  EXPECT_EQ(world->list->category, 3);
  EXPECT_EQ(world->list->CursorIndex(), 0);
  // The region and cursor are right as soon as the menu opens, but the info panel gets its place
  // from the list's Input and so needs a step.
  Step();
  // Place 7 is the fifth record loaded, so its index is 4.
  EXPECT_EQ(world->info->placeIndex, 4);
  EXPECT_TRUE(world->info->picture.IsLoaded());
  EXPECT_EQ(world->info->picture.name(), "WORLD7");
}

TEST_F(WorldMenuTest, APointedKindTabSwitchesTheGoodsWithOneSound) {
  Open();
  Step();
  Step({ACTION_Confirm});
  ASSERT_EQ(FocusName(), "class CMenuObjWorldItemList");
  float x = 0, y = 0;
  // The kind tabs start at sprite 3000 for kind 2, so kind k is sprite 2998 + k: 3003 is kind 5
  // and 3001 is kind 3.
  SpritePoint(world->goods, 3003, &x, &y);  // kind 5
  Mouse(x + 2, y + 2);
  menu_test::Sounds().clear();
  // Two frames on the same tab, so that a sound repeated per frame would show in the count.
  Step();
  Step();
  EXPECT_EQ(world->goods->kind, 5);
  EXPECT_EQ(CountSound(5), 1);
  SpritePoint(world->goods, 3001, &x, &y);  // kind 3: empty
  Mouse(x + 2, y + 2);
  Step();
  EXPECT_EQ(world->goods->kind, 5) << "an empty kind's tab is grey and takes no pointer";
}

}  // namespace
