// The battle book through the menu manager: which pages are listed and
// marked, the focus reaching the list on the third frame, the page turning
// with the cursor and the pointer, leaving on the cancel release, and the
// button tags each page replaces.
#include "menu/book/books/battle_book.h"

#include <gtest/gtest.h>

#include <string>

#include "input/bindings/action_table.h"
#include "menu/book/books/book_test_util.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_shared.h"
#include "ui/text/text_prompts.h"

namespace {

using book_test::Input;

// Spelled out again here, as the book's own helper is local to its source file.
std::string Tag(const char* name) { return std::string("\x06(") + name + ")"; }
// Expected glyphs are looked up from the current bindings, so the tests don't depend on which key
// an action has.
std::string Glyph(int32_t action) { return GetActionGlyphTag(action); }

// Gives each test the book as root 23 over five records, with records 0, 1 and 2 unlocked and 3
// and 4 locked. The book pointer is borrowed from the manager.
class BattleBookTest : public book_test::BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    // Record 0 (page 5) never shows, whatever its bit.
    book_test::LoadBattleBook({{5, 100, 200}, {1, 101, 201}, {28, 102, 202}, {29, 103, 203}, {60, 104, 204}});
    // The order matters: 28 is unlocked last, which makes it the page that carries the mark.
    for (int32_t id : {5, 1, 28}) MenuIF::SetBattleBookBit(id, true);
    Build(23, MakeMenuObjBattleBook);
    book = static_cast<CMenuObjBattleBook*>(manager->GetRoot(23));
  }
  CMenuObjBattleBookList* list() const { return book->paper->list; }
  // Page ids in list order, to compare the whole list at once.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const BattleBookEntry& e : list()->entries) ids.push_back(e.id);
    return ids;
  }
  CMenuObjBattleBook* book = nullptr;
};

// Enters from root 1 by hand, one step at a time, to watch the focus move from the paper to the
// list. Root 1 is also where cancel has to lead.
TEST_F(BattleBookTest, UnlockedPagesFromRecordOneAndTheLastUnlockedMarked) {
  manager->SelectRoot(1);
  manager->ChangeRoot(manager->GetRoot(23), manager->GetRoot(1));
  Step();
  EXPECT_EQ(FocusName(), "class CMenuObjBattleBookPaper");
  Step();
  EXPECT_EQ(FocusName(), "class CMenuObjBattleBookList") << "the list's input runs from the third frame";
  Step();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 28}));
  // Reads the marks of the first three rows, which are only up to date after a draw.
  auto marked = [this] {
    std::vector<bool> rows;
    for (int32_t r = 0; r < 3; ++r) rows.push_back(!list()->GetSprManager()->FindSprite(1300 + r)->IsHidden());
    return rows;
  };
  // Row 0 holds page 1 and row 1 holds page 28. Row 2 has no entry, so its mark must be hidden as
  // well.
  EXPECT_EQ(marked(), (std::vector<bool>{false, true, false}));
  // Unlocking another page moves the mark there on the next visit.
  MenuIF::SetBattleBookBit(29, true);
  // The book has to be left and opened again, because the list is built only on opening.
  Step({}, {ACTION_Cancel});
  Open();
  Step();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 28, 29}));
  EXPECT_EQ(marked(), (std::vector<bool>{false, false, true}));
}

// Also checks that page numbers are record indices: the second row is page 28 by id, but 2 by
// index.
TEST_F(BattleBookTest, TheCursorTurnsThePageAndCancelReleaseGoesBack) {
  Open();
  Step();
  EXPECT_EQ(book->paper->text->pageIndex, 1);
  Input().repeat_actions = {ACTION_Select_Menu_Item_Down};
  Step();
  // Cleared so that the later steps don't move the cursor again.
  Input().repeat_actions = {};
  EXPECT_EQ(book->paper->text->pageIndex, 2) << "record 2 holds page 28";
  // The cancel tag must have been replaced by a glyph in the help line.
  EXPECT_EQ(book->help->helpText.find("\x06(CCL)"), std::string::npos);
  // The first list given to Step holds presses and the second holds releases.
  Step({ACTION_Cancel});
  EXPECT_EQ(manager->GetRootIndex(), 23) << "a press alone stays";
  Step({}, {ACTION_Cancel});
  EXPECT_EQ(manager->GetRootIndex(), 1);
  EXPECT_EQ(menu_test::Sounds().back(), 3);
}

TEST_F(BattleBookTest, APointLessThanThirtyUnitsBelowARowSelectsIt) {
  Open();
  Step();
  float x = 0, y = 0;
  SpritePoint(list(), 1001, &x, &y);
  const float height = list()->GetSprManager()->FindSprite(1001)->key().height;
  // Row 1's box runs from 30 units below the sprite's top to 30 below its bottom, so 29 below the
  // bottom is just inside.
  Mouse(x + 5, y + height + 29);
  Step();
  // The row changes in the draw of this step, but the page follows only with the next step's
  // input. That is why a second step comes before the page is checked.
  EXPECT_EQ(list()->row, 1);
  Step();
  EXPECT_EQ(book->paper->text->pageIndex, 2);
  // Two units below row 1's top is still above its lowered box, and falls into the box of row 0.
  Mouse(x + 5, y + 2);
  Step();
  EXPECT_EQ(list()->row, 0) << "each row's box sits 30 units below its sprite";
}

TEST_F(BattleBookTest, NoUnlockedPageShowsRecordZero) {
  // Both bits are cleared before opening, which leaves only page 5 unlocked. As record 0 it isn't
  // listed.
  for (int32_t id : {1, 28}) MenuIF::SetBattleBookBit(id, false);
  Open();
  Step();
  EXPECT_TRUE(list()->entries.empty());
  EXPECT_EQ(book->paper->text->pageIndex, 0);
}

// Page 1 speaks of the mouse and keyboard with a text of its own; the
// others put the player's glyphs in place of their console tags.
TEST(BattleBookPageText, PageOneByDevice) {
  // Installs a dictionary only if there is none, and the test deletes it at the end.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  SetText(310140, "With the keyboard", "With the keyboard");
  for (int32_t kind : {1, 2}) EXPECT_EQ(BattleBookPageText(1, "pad text", kind), "With the keyboard") << kind;
  for (int32_t kind : {3, 4}) EXPECT_EQ(BattleBookPageText(1, "pad text", kind), "pad text") << kind;
  // A mouse changes nothing on page 2, so the separate text belongs to page 1 alone.
  EXPECT_EQ(BattleBookPageText(2, "pad text", 1), "pad text");
  DeleteStringDic();
}

TEST(BattleBookPageText, TagsReplacedAsEachPageAsks) {
  const std::string l1 = Glyph(ACTION_Change_Strategy_Btl);
  // Both "L1" tags are replaced, but only the first "MVLR". "CBL1" gets the same glyph as "L1".
  EXPECT_EQ(BattleBookPageText(28, Tag("L1") + "a" + Tag("L1") + Tag("CBL1") + Tag("MVLR") + Tag("MVLR"), 3),
            l1 + "a" + l1 + l1 + Glyph(ACTION_Change_Strategy_Left_Btl) + Tag("MVLR"));
  EXPECT_EQ(BattleBookPageText(29, Tag("CBL1") + Tag("MVDR") + Tag("CBL1"), 3),
            l1 + Glyph(ACTION_Change_Strategy_Down_Btl) + Tag("CBL1"));
  for (int32_t page : {59, 63})
    EXPECT_EQ(BattleBookPageText(page, Tag("CBL1") + Tag("CBL1"), 3), Glyph(ACTION_Blt_Change_Artes_Set) + Tag("CBL1"));
  // Two rounds each take the first "(R2)": a third stays; "(L3)" is in each
  // round twice.
  const std::string angle = Glyph(ACTION_Change_Camera_Angle_Btl), reset = Glyph(ACTION_Reset_Camera);
  // Of five "L3" tags four are replaced, two in each round. "CBR2" shares its action with "R2" and
  // so ends as the same glyph.
  EXPECT_EQ(BattleBookPageText(60,
                               Tag("R2") + Tag("R2") + Tag("R2") + Tag("L3") + Tag("L3") + Tag("L3") + Tag("L3") +
                                   Tag("L3") + Tag("CBR2"),
                               3),
            angle + angle + Tag("R2") + reset + reset + reset + reset + Tag("L3") + angle);
  EXPECT_EQ(BattleBookPageText(61, Tag("R2"), 3), Tag("R2")) << "other pages keep their tags";
}

TEST(BattleBookPageText, PageSixtySevenDirectionsByDevice) {
  const std::string keys = Glyph(ACTION_Btl_Results_Cook_Up) + Glyph(ACTION_Btl_Results_Cook_Down) +
                           Glyph(ACTION_Btl_Results_Cook_Left) + Glyph(ACTION_Btl_Results_Cook_Right);
  // The second "MVN" must survive on every device, so it is part of the expected tail.
  const std::string body = Tag("MVN") + "|" + Tag("MVN") + Tag("RBL");
  const std::string tail = "|" + Tag("MVN") + Glyph(ACTION_Btl_Results_Cook);
  EXPECT_EQ(BattleBookPageText(67, body, 1), keys + tail);
  EXPECT_EQ(BattleBookPageText(67, body, 2), keys + tail);
  EXPECT_EQ(BattleBookPageText(67, body, 3), Tag("VXXLBN") + tail);
  EXPECT_EQ(BattleBookPageText(67, body, 4), Tag("VXPLBN") + tail);
}

}  // namespace
