// The item book through the menu manager: the ever-held items counting in
// the book, the kind tabs' stepping (also after a jump to a kind without a
// tab), item 665's glyph, and the jumps to the monster book and the world
// map.
#include "menu/book/books/item_book.h"

#include <gtest/gtest.h>

#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_test_util.h"
#include "ui/text/text_prompts.h"

namespace {

using book_test::Monster;
using menu_if_test::LoadItems;
// Word 159 set to 1 makes an item count in the book, and word 17 holds the id of its description
// text. Items 21 and 665 both point at text 7000, so the glyph test can compare the two on the
// same string.
constexpr int32_t kBookWord = 159, kDescriptionWord = 17;

class ItemBookTest : public book_test::BookFixture {
 protected:
  // The item and monster tables and the recorded and visited bits are in place before Build, and
  // no item count is touched before LoadItems has defined the items.
  void SetUp() override {
    BookFixture::SetUp();
    SetText(30423, "???", "???");
    // Items 20-23 count in the book; 24 (kind 2) does not. Item 20 drops
    // from monster 10 (recorded) and 11 (not) and lies at places 40
    // (visited) and 41.
    LoadItems({{20, 10, 2, {{kBookWord, 1}, {25, 10}, {26, 11}, {57, 12}, {89, 40}, {90, 41}}},
               {21, 10, 2, {{kBookWord, 1}}},
               {22, 10, 10, {{kBookWord, 1}}},
               {23, 10, 11, {{kBookWord, 1}}},
               {24, 10, 2, {}},
               {665, 10, 9, {{kBookWord, 1}}},
               {656, 1, 1, {}},
               {658, 1, 1, {}}},
              {{665, kDescriptionWord, 7000}, {21, kDescriptionWord, 7000}});
    // Giving one and taking it back leaves a count of 0 but an item that has been held, which is
    // what the book lists. Items 656 and 658 are left out, so the jumps stay blocked until a test
    // hands them over.
    for (int32_t id : {20, 21, 22, 23, 24, 665}) {
      MenuIF::SetItemCount(id, 1);
      MenuIF::SetItemCount(id, -1);
    }
    // The first two arguments are the record index and the enemy id: record 1 is enemy 10, record
    // 2 is enemy 11. The drop words of item 20 hold enemy ids, so the tests also cover the step
    // from id to record.
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMST>(
        "Z5BTEMST", tools::BtlShape::kStrings,
        {Monster(0, 0), Monster(1, 10, {{64, 1}, {61, 4}}), Monster(2, 11, {{64, 1}})})));
    GetGameData().SetEnemyBookBit(10);
    GetGameData().SetWorldMapBit(40);
    Build(15, MakeMenuObjItemBook, {{16, book_test::MakeFakeMonsterBook}, {24, book_test::MakeFakeWorld}});
    book = static_cast<CMenuObjItemBook*>(manager->GetRoot(15));
  }
  CMenuObjItemBookSelect* list() const { return book->page->list; }
  std::vector<int32_t> Ids(int32_t kind) const {
    std::vector<int32_t> ids;
    for (const ItemBookEntry& e : list()->lists[kind]) ids.push_back(e.itemId);
    return ids;
  }
  book_test::FakeJumpRoot* Target(int32_t index) const {
    return static_cast<book_test::FakeJumpRoot*>(manager->GetRoot(index));
  }
  CMenuObjItemBook* book = nullptr;
};

// Numbers start at 0 and run on across the kinds: items 20 and 21 take 0 and 1, so item 22, the
// first of kind 10, has 2.
TEST_F(ItemBookTest, OnlyItemsCountingInTheBookAreListedAndRated) {
  Open();
  Step();
  EXPECT_EQ(list()->category, 2);
  EXPECT_EQ(Ids(2), (std::vector<int32_t>{20, 21})) << "item 24 does not count";
  EXPECT_EQ(MenuIF::GetItemCollectionRate(), 100);
  EXPECT_EQ(list()->lists[10][0].number, 2);
  EXPECT_EQ(book->page->data->itemId, 20);
}

TEST_F(ItemBookTest, KindStepsWrapBetweenTwoAndTen) {
  Open();
  Step({ACTION_Switch_Category_Left});
  EXPECT_EQ(list()->category, 10);
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(list()->category, 2);
  // A jump opens kind 11, which has no tab: the steps enter the tabs at
  // their ends.
  for (int32_t step : {ACTION_Switch_Category_Left, ACTION_Switch_Category_Right}) {
    // The selection is taken up when the book opens, so the book is closed with the cancel action
    // and opened again before the category is checked.
    book->SelectById(23);
    Step({}, {ACTION_Cancel});
    Open();
    EXPECT_EQ(list()->category, 11);
    Step({step});
    EXPECT_EQ(list()->category, step == ACTION_Switch_Category_Left ? 10 : 2);
  }
}

TEST_F(ItemBookTest, TheMoonSelectorGlyphReplacesTheFirstStaTag) {
  SetText(7000, "Press \x06(STA), then \x06(STA).", "Press \x06(STA), then \x06(STA).");
  EXPECT_EQ(ItemBookDescription(665), "Press " + GetActionGlyphTag(ACTION_MoonSelector) + ", then \x06(STA).");
  EXPECT_EQ(ItemBookDescription(21), "Press \x06(STA), then \x06(STA).") << "only item 665";
}

// The refused jumps come first, since each leaves root 15 in place for the next attempt. Only the
// last one, with item 658 held and the cursor on the recorded monster 10, changes the root.
TEST_F(ItemBookTest, DropsAndPlacesJumpWithTheirBookItems) {
  Open();
  Step();
  Step({ACTION_Confirm});
  ASSERT_EQ(FocusName(), "class CMenuObjItemBookDataSub00");
  CMenuObjItemBookDataSub00* sub = book->page->sub0;
  EXPECT_EQ(sub->labels[0], MenuIF::GetMonsterName(1));
  EXPECT_EQ(sub->labels[1], "???") << "monster 11 is not recorded";
  EXPECT_EQ(sub->labels[4], MenuIF::GetWorldItemText(MenuIF::IndexOfWorld(40)));
  EXPECT_EQ(sub->labels[5], "???");
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 15) << "without item 658";
  MenuIF::SetItemCount(658, 1);
  sub->cursor = 1;
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 15) << "monster 11 not recorded";
  sub->cursor = 0;
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 16);
  EXPECT_EQ(Target(16)->ids, (std::vector<int32_t>{10}));
}

// Row 4 holds place 40 and row 5 place 41. The unvisited row is tried first, because the
// successful jump leaves the book.
TEST_F(ItemBookTest, APlaceJumpNeedsTheWorldMapAndAVisit) {
  MenuIF::SetItemCount(656, 1);
  Open();
  Step();
  Step({ACTION_Confirm});
  CMenuObjItemBookDataSub00* sub = book->page->sub0;
  sub->cursor = 5;
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 15) << "place 41 not visited";
  sub->cursor = 4;
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 24);
  EXPECT_EQ(Target(24)->ids, (std::vector<int32_t>{40}));
}

}  // namespace
