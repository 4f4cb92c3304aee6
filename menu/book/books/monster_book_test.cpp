// The monster book through the menu manager: the category lists, the
// guard of the first twenty input frames, the model shown only once the
// cursor rests, the unknown values of a monster met but not recorded, the
// element icons, and the jumps to the world map and the item book.
#include "menu/book/books/monster_book.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_test_util.h"
#include "menu/panels/com_panels.h"
#include "tools/demo_btl_pack.h"

namespace {

using book_test::Input;
using book_test::Monster;

// The list is global because the selector is a plain function pointer, so the recording lambda
// can't capture the fixture.
std::vector<int32_t> gModels;

// Words: 10, 27 category, 29-34 elements, 36-38, 39-42 items, 47 item, 61
// icon, 64 counts in the book, 65 place, 66 place cell.
std::vector<std::pair<uint32_t, int32_t>> Words(int32_t category, int32_t place = 0,
                                                std::vector<int32_t> elements = {100, 100, 100, 100, 100, 100}) {
  // The words belong to one record that counts in the book (word 64 is 1). Word 40 is 0 on
  // purpose: it gives the item rows one row without an item.
  std::vector<std::pair<uint32_t, int32_t>> w = {{27, category}, {64, 1},   {61, 3},   {65, place}, {66, 2},
                                                 {10, 77},       {36, 36},  {37, 37},  {38, 38},    {39, 501},
                                                 {40, 0},        {41, 503}, {42, 504}, {47, 505}};
  // Element j lands in word 29 + j, so {50, 100, 150, 100, 20, 100} puts 50 in word 29, 150 in
  // word 31 and 20 in word 33.
  for (size_t j = 0; j < elements.size(); ++j) w.push_back({uint32_t(29 + j), elements[j]});
  return w;
}

class MonsterBookTest : public book_test::BookFixture {
 protected:
  // Texts, items and the enemy table are loaded before Build creates the screen, and the selector
  // is replaced first so that no model request reaches the real menu model.
  void SetUp() override {
    BookFixture::SetUp();
    gModels.clear();
    SetMonsterBookModelSelector([](int32_t id) { gModels.push_back(id); });
    SetText(30423, "???", "???");
    menu_if_test::LoadItems({{501, 1, 2, {}}, {505, 1, 2, {}}, {656, 1, 1, {}}, {657, 1, 1, {}}, {658, 1, 1, {}}});
    // Records: 0 (not met), 10 and 15 in category 0, 11 in 8, 12 met in
    // category 9 (no list), 13 not counting, 16 in category 3 not met, and
    // 10 again in category 5.
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMST>(
        "Z5BTEMST", tools::BtlShape::kStrings,
        {Monster(0, 0, Words(0)), Monster(1, 10, Words(0, 40, {50, 100, 150, 100, 20, 100})), Monster(2, 15, Words(0)),
         Monster(3, 11, Words(8)), Monster(4, 12, Words(9)), Monster(5, 13, {{27, 0}, {64, 0}}),
         Monster(6, 16, Words(3)), Monster(7, 10, Words(5))})));
    // 12 and 13 are met as well, so their absence from the lists comes from category 9 and from
    // word 64 being 0, not from the met flag. One call for 10 covers records 1 and 7, since the
    // flag goes by enemy id.
    for (int32_t id : {10, 15, 11, 12, 13}) GetGameData().SetEnemyEncountered(id);
    Build(16, MakeMenuObjBookMons, {{15, book_test::MakeFakeItemBook}, {24, book_test::MakeFakeWorld}});
    book = static_cast<CMenuObjBookMons*>(manager->GetRoot(16));
  }
  void TearDown() override {
    // The selector is set through a free function and outlives the fixture, so the recording
    // lambda is taken out before the next test.
    SetMonsterBookModelSelector(nullptr);
    BookFixture::TearDown();
  }
  CMenuObjBookMonsSelect* list() const { return book->page->list; }
  std::vector<int32_t> Ids(int32_t category) const {
    std::vector<int32_t> ids;
    for (const MonsterBookEntry& e : list()->lists[category]) ids.push_back(e.enemyId);
    return ids;
  }
  // Past the guard, with the sub-page of places and items focused.
  void OpenItems(int32_t row) {
    Open();
    // Twenty-one frames pass the twenty in which the book ignores its keys. With fewer, the key
    // below would be dropped.
    for (int i = 0; i < 21; ++i) Step();
    Step({ACTION_Change_Leader});
    // A failed ASSERT in a helper returns from the helper only; the calling test runs on with the
    // wrong focus.
    ASSERT_EQ(book->page->subPage, 1);
    Step({ACTION_Confirm});
    ASSERT_EQ(FocusName(), "class CMenuObjBookMonsDataSub01");
    // The row is set directly, so a test doesn't depend on how the cursor moves between rows.
    book->page->sub1->cursor = row;
    Input().repeat_actions = {};
  }
  // The cast holds only for roots 15 and 24, which SetUp fills with fakes that record the ids
  // handed to them.
  book_test::FakeJumpRoot* Target(int32_t index) const {
    return static_cast<book_test::FakeJumpRoot*>(manager->GetRoot(index));
  }
  CMenuObjBookMons* book = nullptr;
};

TEST_F(MonsterBookTest, MetMonstersByCategoryWithTheirBookNumbers) {
  Open();
  Step();
  EXPECT_EQ(Ids(0), (std::vector<int32_t>{10, 15}));
  EXPECT_EQ(Ids(8), (std::vector<int32_t>{11}));
  EXPECT_EQ(Ids(5), (std::vector<int32_t>{10}));
  for (int32_t c = 0; c < kMonsterCategories; ++c)
    for (int32_t id : Ids(c)) EXPECT_NE(id, 12) << "category 9 has no list";
  // Records 0 and 1 count before record 2, which gives 2. A record that isn't met still counts, as
  // record 0 shows.
  EXPECT_EQ(list()->lists[0][1].number, 2) << "records counting before it";
  // Record 7 has seven records before it, and record 5 drops out through word 64, which leaves 6.
  EXPECT_EQ(list()->lists[5][0].number, 6) << "record 5 does not count";
}

TEST_F(MonsterBookTest, CategoryKeysWaitTwentyInputFramesAndWrap) {
  Open();
  for (int i = 0; i < 20; ++i) Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(list()->category, 0) << "ignored for the first twenty frames";
  Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(list()->category, 1) << "acting on the 21st";
  // Two steps to the left go from 1 to 0 and then wrap to 8, the last of the nine categories.
  Step({ACTION_Switch_Category_Left});
  Step({ACTION_Switch_Category_Left});
  EXPECT_EQ(list()->category, 8);
  EXPECT_EQ(book->page->tabs->param, 8);
  // One step right and two left make three page sounds, so the twenty ignored presses were silent
  // too.
  EXPECT_EQ(std::count(menu_test::Sounds().begin(), menu_test::Sounds().end(), 5), 3);
}

TEST_F(MonsterBookTest, TheModelFollowsOnlyACursorAtRest) {
  Open();
  for (int i = 0; i < 30; ++i) {
    // The cursor changes row every five frames, i = 0-4 on row 0 and 5-9 on row 1, which never
    // reaches the eleven frames of rest a model needs.
    list()->SetTopAndCursor(0, (i / 5) % 2);
    Step();
  }
  // Id 0 stands for no model, so requests of 0 are allowed here, and so is an empty list.
  EXPECT_TRUE(std::all_of(gModels.begin(), gModels.end(), [](int32_t id) { return id == 0; }))
      << "a model never shows while the cursor moves every few frames";
  gModels.clear();
  // The loop ended on row 1 (29 / 5 % 2 is 1), so this is a real move and the rest count starts
  // again.
  list()->SetTopAndCursor(0, 0);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(std::all_of(gModels.begin(), gModels.end(), [](int32_t id) { return id == 0; }));
  Step();
  EXPECT_EQ(gModels.back(), 10) << "shown once the cursor rested eleven frames";
  EXPECT_EQ(book->background->param, 10);
}

TEST_F(MonsterBookTest, AMetButUnrecordedMonsterShowsUnknownValues) {
  Open();
  Step();
  // Clearing the recorded texts before the step limits the count to what one frame draws.
  menu_test::Recorded() = {};
  Step();
  EXPECT_EQ(book_test::CountTexts("???"), 11) << "seven parameters, word 10 and the three values";
  GetGameData().SetEnemyBookBit(10);
  menu_test::Recorded() = {};
  Step();
  EXPECT_EQ(book_test::CountTexts("???"), 0);
  // GetMonsterName takes the record index: 1 is the record of enemy 10, the one under the cursor.
  EXPECT_EQ(book_test::CountTexts(MenuIF::GetMonsterName(1)), 2) << "the list row and the data panel";
}

TEST_F(MonsterBookTest, ElementIconsOnlyForRatesOtherThanAHundred) {
  Open();
  Step();
  CMenuObjBookMonsDataSub00* sub = book->page->sub0;
  EXPECT_EQ(sub->weak, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(sub->strong, (std::vector<int32_t>{2}));
  CMenuSprManager* s = sub->GetSprManager();
  EXPECT_FALSE(s->FindSprite(2000)->IsHidden());
  // The icons are packed from the left: sprite 2001 shows the second entry of `weak`, element 4,
  // and not element 1. With two entries sprite 2002 stays hidden.
  EXPECT_FALSE(s->FindSprite(2001)->IsHidden());
  EXPECT_TRUE(s->FindSprite(2002)->IsHidden());
  EXPECT_FALSE(s->FindSprite(2100)->IsHidden());
  EXPECT_TRUE(s->FindSprite(2101)->IsHidden());
  // Row 1 is monster 15, and nothing of monster 10's icons may remain after the move.
  list()->SetTopAndCursor(0, 1);  // all six at 100
  Step();
  Step();
  EXPECT_TRUE(sub->weak.empty());
  EXPECT_TRUE(sub->strong.empty());
  for (int32_t id : {2000, 2100}) EXPECT_TRUE(s->FindSprite(id)->IsHidden()) << id;
}

TEST_F(MonsterBookTest, TheWorldMapJumpNeedsItsBookItemAndAVisitedPlace) {
  OpenItems(0);
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 16) << "without item 656";
  // The conditions are met one at a time, so each refused Confirm has a single cause left or
  // added.
  MenuIF::SetItemCount(656, 1);
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 16) << "place 40 not visited";
  GetGameData().SetWorldMapBit(40);
  menu_test::Sounds().clear();
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 24);
  // Place 40 is word 65 of record 1. The list holds it once, so the two refused presses passed
  // nothing on.
  EXPECT_EQ(Target(24)->ids, (std::vector<int32_t>{40}));
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{2}));
}

TEST_F(MonsterBookTest, TheItemBookJumpNeedsItsBookItemARecordAndAnItem) {
  MenuIF::SetItemCount(657, 1);
  OpenItems(1);
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 16) << "not recorded";
  // The book bit stays set from here on, so the refusals below can't come from the missing record.
  GetGameData().SetEnemyBookBit(10);
  book->page->sub1->cursor = 2;
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 16) << "row 2 holds item 0";
  MenuIF::SetItemCount(657, -1);
  // Row 5 reads word 47, item 505, while rows 1 to 4 read words 39 to 42. It holds a valid item,
  // so only the missing item 657 blocks the jump.
  book->page->sub1->cursor = 5;
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 16) << "without item 657";
  MenuIF::SetItemCount(657, 1);
  Step({ACTION_Confirm});
  EXPECT_EQ(manager->GetRootIndex(), 15);
  EXPECT_EQ(Target(15)->ids, (std::vector<int32_t>{505}));
}

TEST_F(MonsterBookTest, SelectByIdOpensOnTheLastMatch) {
  // The choice is made while the book is closed and is applied by Open. Monster 10 is in
  // categories 0 and 5, and the later one wins.
  book->SelectById(10);
  Open();
  EXPECT_EQ(list()->category, 5);
  EXPECT_EQ(list()->CursorIndex(), 0);
  EXPECT_FALSE(list()->jumpPending);
  Step({}, {ACTION_Cancel});
  EXPECT_EQ(manager->GetRootIndex(), 1) << "cancel goes back to the library row";
  // The pending jump was used up by the first opening, so it doesn't act a second time.
  Open();
  EXPECT_EQ(list()->category, 0) << "the next opening starts at category 0";
}

}  // namespace

// The demo's enemy table: with every monster met, each of the nine
// categories lists one, and every record's book number leads back to it
// (the item book and the world map find a monster's record by it).
TEST_F(MonsterBookTest, TheDemoMonstersFillEveryCategoryAndFindTheirRecords) {
  // This load takes the place of the table from SetUp, and the lists are then built directly,
  // without opening the menu.
  ASSERT_TRUE((state.Load<BTL::CKz5BtlFileEMST>("Z5BTEMST", tools::BtlShape::kStrings, tools::DemoEnemyRecords())));
  for (int32_t i = 0; i < MenuIF::GetMonsterCount(); ++i) GetGameData().SetEnemyEncountered(MenuIF::GetMonsterWord7(i));
  std::vector<MonsterBookEntry> lists[kMonsterCategories];
  BuildMonsterBookLists(lists);
  for (int32_t c = 0; c < kMonsterCategories; ++c) EXPECT_FALSE(lists[c].empty()) << "category " << c;
  EXPECT_EQ(lists[0].size(), 3u) << "the battle enemies";
  for (int32_t i = 0; i < MenuIF::GetMonsterCount(); ++i) {
    const int32_t id = MenuIF::GetMonsterWord7(i);
    // Only the id is passed in, so two demo records sharing an enemy id would fail here for one of
    // them.
    EXPECT_EQ(MenuIF::GetMonsterBookNo(id), i) << "monster " << id;
  }
}
