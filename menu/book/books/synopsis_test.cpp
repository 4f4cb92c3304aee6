// The synopsis screen through the menu manager: the reached summaries,
// the cursor opening on the latest, the pages turning in a cycle, the
// pointer moving the cursor without a sound, cancel acting on its release,
// and pictures named outside "sim:/UI/" loading nothing.
#include "menu/book/books/synopsis.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_test_util.h"

namespace {

// Loads five records and opens root 14 on them. Record 0 has id 7 while the others have ids equal
// to their index, so a mix-up of index and id shows up in the listed ids.
class SynopsisTest : public book_test::BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    SetText(400, "One page", "One page");
    SetText(401, "First\x0CSecond\x0CThird", "First\x0CSecond\x0CThird");
    // Record 0 is seen too; record 4 is not.
    book_test::LoadSynopses({{7, 0, 10, 300, 400, "", ""},
                             {1, 0, 10, 301, 400, "PIC1", "U_PIC1B"},
                             {2, 0, 10, 302, 401, "PIC2", ""},
                             {3, 0, 10, 303, 401, "../PIC", "U_X"},
                             {4, 0, 10, 304, 400, "", ""}});
    // Id 7 is marked seen, so record 0 can be missing from the list only because of its position.
    // Id 4 is left out to cover the seen check.
    for (int32_t id : {7, 1, 2, 3}) GetGameData().SetSynopsisSeen(id);
    Build(14, MakeMenuObjSynopsis);
    screen = static_cast<CMenuObjSynopsis*>(manager->GetRoot(14));
  }
  CMenuObjSynopsisList* list() const { return screen->paper->list; }
  CMenuObjSynopsisText1* text() const { return screen->paper->text; }
  CMenuObjSynopsis* screen = nullptr;
};

TEST_F(SynopsisTest, ReachedSummariesAndTheCursorOnTheLatest) {
  Open();
  std::vector<int32_t> ids;
  for (const SynopsisEntry& e : list()->entries) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3})) << "record 0 is never listed";
  // Place 2 is the last of the three entries, the latest one reached.
  EXPECT_EQ(list()->CursorIndex(), 2);
  EXPECT_EQ(text()->shownIndex, 0) << "the text starts at record 0";
  Step();
  EXPECT_EQ(text()->shownIndex, 3) << "and takes the cursor's on the list's first input";
}

TEST_F(SynopsisTest, ConfirmCyclesThePages) {
  Open();
  Step();
  // Place 1 is record 2, since record 0 has no place in the list. The next Step is needed because
  // the text follows the cursor only during the list's input.
  list()->SetTopAndCursor(0, 1);  // record 2: three pages
  Step();
  ASSERT_EQ(text()->shownIndex, 2);
  EXPECT_EQ(text()->pageCount, 3);
  std::vector<int32_t> pages;
  // Four presses on three pages pass the end once, so the wrap to 0 and the step after it are both
  // seen.
  for (int i = 0; i < 4; ++i) {
    Step({ACTION_Confirm});
    pages.push_back(text()->page);
  }
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_TRUE(std::none_of(menu_test::Sounds().begin(), menu_test::Sounds().end(), [](int32_t s) { return s == 2; }));
  list()->SetTopAndCursor(0, 0);  // record 1: one page
  Step();
  Step({ACTION_Confirm});
  EXPECT_EQ(text()->page, 0);
  EXPECT_EQ(text()->pageCount, 1);
}

TEST_F(SynopsisTest, HoverMovesTheCursorSilentlyAndCancelActsOnRelease) {
  Open();
  Step();
  float x = 0, y = 0;
  SpritePoint(list(), 1000, &x, &y);
  menu_test::Sounds().clear();
  // One unit past the 30 and 35 that the list passes to its hit test, which is just inside the
  // first row's box. The cursor opened on row 2, so reaching row 0 proves that the pointer moved
  // it.
  Mouse(x + 31, y + 36);
  Step();
  EXPECT_EQ(list()->row, 0);
  EXPECT_TRUE(menu_test::Sounds().empty());
  // The press alone leaves the root at 14; the release in the next step returns to root 1.
  Step({ACTION_Cancel});
  EXPECT_EQ(manager->GetRootIndex(), 14);
  Step({}, {ACTION_Cancel});
  EXPECT_EQ(manager->GetRootIndex(), 1);
}

TEST_F(SynopsisTest, PicturesNeedBothNamesAndStayInTheFolder) {
  Open();
  // SetSynopsis is called directly, with no Step between, because the list's input would set the
  // cursor's summary again. Starting with a picture that loads shows that the next call also
  // releases it.
  text()->SetSynopsis(1);
  EXPECT_TRUE(text()->picture.IsLoaded());
  EXPECT_EQ(text()->picture.name(), "PIC1");
  text()->SetSynopsis(2);
  EXPECT_FALSE(text()->picture.IsLoaded()) << "no second name";
  // Record 3 has both names, so only the check on "../PIC" can keep it from loading.
  text()->SetSynopsis(3);
  EXPECT_FALSE(text()->picture.IsLoaded()) << "a name leaving sim:/UI/";
  // Separators, a colon, an empty name and two dots in a row are each refused, the dots even in
  // the middle of a name as in "x..y".
  for (const char* name : {"a/b", "a\\b", "..", "x..y", "c:", ""})
    EXPECT_FALSE(menu::book::IsSafePictureName(name)) << name;
  EXPECT_TRUE(menu::book::IsSafePictureName("WORLD10"));
}

}  // namespace
