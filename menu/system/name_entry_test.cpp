// The name entry: its opening on quit, the name's limits in characters and
// bytes, deleting, the Japanese and Korean index pages and the page preview.
#include "menu/system/name_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/input.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/system/name_entry_pages.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_services.h"
#include "ui/window/window_test_util.h"

namespace {

using window_test::FakeInput;
using window_test::Input;
// Key codes for Frame. The tests pass kCancel in its list of released keys and the other three in
// its list of pressed keys.
constexpr int32_t kConfirm = 48, kCancel = 49, kDown = 43, kItemInfo = 58;

// Drives the entry through a real menu manager: Open brings the screen to a known start, Frame
// feeds it one frame of keys, and the tests then read the focus, the grid's cells, the line's name
// and the result. The text language and the root factories outlive a test, so TearDown restores
// the one and clears the other.
class NameEntryTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    // Saved before Open changes it, for TearDown to put back.
    language_ = GetTextLanguage();
    SetMenuRootFactory(18, MakeNameEntryRoot);
    manager_ = std::make_unique<CMenuObjManager>();
    screen_ = dynamic_cast<CMenuObjString*>(manager_->GetRoot(18));
    // The cast gives null for a missing root as well as for one of another type. A fatal failure
    // in SetUp keeps the test body from running, so the tests use screen_ unchecked.
    ASSERT_NE(screen_, nullptr);
  }
  void TearDown() override {
    // The menu objects go first, while the factories and the language are still as the test had
    // them.
    manager_.reset();
    ClearMenuRootFactories();
    SetTextLanguage(language_);
  }
  // Opens the entry as scene 8 does, in a text language.
  void Open(int language, const std::string& name = "", int32_t maxLength = 10) {
    // The language is set before the root is selected and reset, so the reset already runs under
    // it. The strings follow the reset and precede the first focused update.
    SetTextLanguage(language);
    manager_->SelectRoot(18);
    manager_->ResetAll();
    screen_->SetStrings(name, "Default", maxLength);
    manager_->BeginFocused();
    manager_->UpdateFocused();
    done_ = false;
    Frame();  // the screen hands the focus to the page menu
  }
  // Runs one input frame and returns whether the entry ended in it. Both key lists are emptied
  // afterwards, so a key lasts one frame; the device and the keyboard code are left alone and stay
  // until a test changes them.
  bool Frame(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    const bool done = manager_->InputFocused();
    Input().pressed.clear();
    Input().released.clear();
    done_ = done_ || done;
    return done;
  }
  CMenuObjStringSelect* Pages() const { return screen_->pages(); }
  CMenuObjStringInput* Grid() const { return screen_->grid(); }
  // Moves the page menu's cursor to a row and enters its page.
  void EnterPage(int32_t row) {
    // Rows count from 0 and pages from 1: row 2 enters page 3.
    Pages()->PutCursorOnRow(row);
    Frame({kConfirm});
    // A failure here leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(manager_->GetFocus(), Grid());
  }

  // Declared ahead of the manager, so the fake input and the sound recorder are destroyed after
  // it.
  FakeInput input_;
  menu_test::SoundRecorder sounds_;
  std::unique_ptr<CMenuObjManager> manager_;
  // Borrowed from manager_, so it has to be looked up again when the manager is replaced.
  CMenuObjString* screen_ = nullptr;
  int language_ = 0;
  bool done_ = false;
};

TEST_F(NameEntryTest, OpensOnQuitInEveryLanguageAndQuitKeepsTheName) {
  // One manager serves all eleven rounds, so this also covers opening again after a quit.
  for (int language = 0; language <= 10; ++language) {
    SCOPED_TRACE(language);
    Open(language, "Rick");
    EXPECT_EQ(manager_->GetFocus(), Pages());
    EXPECT_EQ(Pages()->Row(), CMenuObjStringSelect::kQuitRow);
    EXPECT_EQ(screen_->line()->GetName(), "Rick");
    EXPECT_TRUE(Grid()->cells.empty()) << "quit previews the empty page";
    // The line now holds "Rickx", so a result of "Rick" shows that quit drops the edit instead of
    // storing the line.
    screen_->line()->AppendChar("x");
    EXPECT_TRUE(Frame({kConfirm}));
    EXPECT_EQ(screen_->result, "Rick");
  }
}

TEST_F(NameEntryTest, DecideStoresTheEnteredNameAndDefaultRestoresTheDefault) {
  Open(1, "Rick");
  Pages()->PutCursorOnRow(CMenuObjStringSelect::kDefaultRow);
  // Restoring the default changes the line but leaves the entry open; only the decide below ends
  // it.
  EXPECT_FALSE(Frame({kConfirm}));
  EXPECT_EQ(screen_->line()->GetName(), "Default");
  Pages()->PutCursorOnRow(CMenuObjStringSelect::kDecideRow);
  EXPECT_TRUE(Frame({kConfirm}));
  EXPECT_EQ(screen_->result, "Default");
  // With a maximum of 0 the line takes no further characters, the last case in the limits test's
  // table.
  EXPECT_EQ(screen_->line()->maxLength, 0);
}

TEST_F(NameEntryTest, AnEntryOpenedFromTheStatusScreenHandsADecidedNameBack) {
  // Static, so the lambda reaches it without a capture. It outlives the test body, hence the clear
  // before use.
  static std::vector<std::string> committed;
  committed.clear();
  SetNameEntryStatusCommit([](CMenuObjBase*, const std::string& text) { committed.push_back(text); });
  SetMenuRootFactory(13, [](CMenuObjManager* m) -> CMenuObjBase* { return new menu_test::TestObj(m); });
  // A new manager is made once the factory for root 13 is registered. It replaces the one from
  // SetUp, whose screen_ pointer must not be used any more.
  manager_ = std::make_unique<CMenuObjManager>();
  screen_ = dynamic_cast<CMenuObjString*>(manager_->GetRoot(18));
  // The status screen's return node decides, also in the strategy name
  // mode: the name is committed, no strategy renamed.
  const std::string before = MenuIF::GetStrategyName(0);
  const std::pair<int32_t, int32_t> rounds[] = {{CMenuObjStringSelect::kQuitRow, 10},
                                                {CMenuObjStringSelect::kDecideRow, 10},
                                                {CMenuObjStringSelect::kDecideRow, CMenuObjString::kStrategyNameMode}};
  for (auto [row, maxLength] : rounds) {
    Open(1, "Rick", maxLength);
    screen_->returnNode = manager_->GetRoot(13);
    Pages()->PutCursorOnRow(row);
    // Without a return node the same confirm ends the entry and Frame returns true, as in the two
    // tests above.
    EXPECT_FALSE(Frame({kConfirm})) << "the entry does not end the scene";
    EXPECT_EQ(manager_->GetFocus(), manager_->GetRoot(13)) << "back to the status screen";
  }
  // Three rounds, one quit and two decides, give two commits.
  EXPECT_EQ(committed, (std::vector<std::string>{"Rick", "Rick"})) << "only the decided names";
  EXPECT_EQ(MenuIF::GetStrategyName(0), before);
  // The hook is not part of the fixture, so it is taken out here before another test runs.
  SetNameEntryStatusCommit(nullptr);
}

TEST_F(NameEntryTest, TheNameKeepsItsLimitsInCharactersAndBytes) {
  // The line is used directly, without Open, so only its own limits apply.
  CMenuObjStringString* line = screen_->line();
  const struct {
    int32_t maxLength;
    const char* character;
    int fits;
  } cases[] = {
      {10, "\xE3\x81\x82", 10},      // あ: ten characters of 30 bytes
      {10, "a", 10},                 //
      {12, "\xF0\x9F\x98\x80", 12},  // four bytes each: 48
      {40, "\xE3\x81\x82", 21},      // the 64-byte destination ends it
      {0, "a", 0},                   // after decide
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxLength);
    line->Clear();
    line->maxLength = c.maxLength;
    // The cap of 100 ends the loop even if the line never refuses a character; it lies well above
    // the largest count expected.
    int added = 0;
    while (added < 100 && line->AppendChar(c.character)) ++added;
    EXPECT_EQ(added, c.fits);
    EXPECT_EQ(CountUtf8Chars(line->GetName()), c.fits);
    EXPECT_LE(line->GetName().size(), CMenuObjStringString::kMaxBytes);
  }
  // The last case left maxLength at 0, so SetName is seen to store text that AppendChar would
  // refuse. The first delete must take all three bytes of the last character, the second takes the
  // "a", and the third finds an empty name and changes nothing.
  line->SetName("a\xE3\x81\x82");
  line->DeleteLast();
  EXPECT_EQ(line->GetName(), "a");
  line->DeleteLast();
  line->DeleteLast();
  EXPECT_EQ(line->GetName(), "");
}

TEST_F(NameEntryTest, JapaneseIndexOpensAGroupAndCancelsBackStepByStep) {
  Open(0);
  EnterPage(2);  // page 3
  EXPECT_EQ(Grid()->cells, NameEntryPageTable(kNameTableJapanese, 3));
  // The cell number is not the group number: cell 10 opens reading group 5.
  Grid()->SetCursorIndex(10);  // か
  Frame({kConfirm});
  EXPECT_FALSE(Grid()->indexShown);
  EXPECT_EQ(Grid()->cells, KanjiReadingGroups(5));
  EXPECT_EQ(Grid()->cells.size(), 258u);
  EXPECT_TRUE(screen_->line()->GetName().empty()) << "opening a group enters nothing";
  // The same key now enters a character, because the grid shows a group and no longer the index.
  Grid()->SetCursorIndex(0);
  Frame({kConfirm});
  EXPECT_EQ(screen_->line()->GetName(), CharToUtf8(KanjiReadingGroups(5)[0]));
  // The first cancel only closes the group: the index returns with its cursor on the cell that
  // opened it, and the grid keeps the focus. The second one leaves the grid.
  Frame({}, {kCancel});
  EXPECT_TRUE(Grid()->indexShown);
  EXPECT_EQ(Grid()->CursorIndex(), 10);
  EXPECT_EQ(manager_->GetFocus(), Grid());
  Frame({}, {kCancel});
  EXPECT_EQ(manager_->GetFocus(), Pages());
}

TEST_F(NameEntryTest, BlankIndexCellsOpenNothingAndChinesePageThreeIsPlain) {
  Open(9);
  EnterPage(2);
  Grid()->SetCursorIndex(30);  // a blank cell of the consonant index
  Frame({kConfirm});
  EXPECT_TRUE(Grid()->indexShown);
  EXPECT_EQ(Grid()->cells, NameEntryPageTable(kNameTableKorean, 3));
  Grid()->SetCursorIndex(1);
  Frame({kConfirm});
  EXPECT_EQ(Grid()->cells, HangulSyllableGroups(1));

  // The screen is opened again with an empty name, so the name read below comes from this page
  // alone. Confirming cell 100 enters its character at once, with no index in between.
  Open(10);
  EnterPage(2);
  EXPECT_EQ(Grid()->cells.size(), 147u);
  Grid()->SetCursorIndex(100);
  Frame({kConfirm});
  EXPECT_EQ(screen_->line()->GetName(), CharToUtf8(NameEntryPageTable(kNameTableChinese, 3)[100]));
}

TEST_F(NameEntryTest, ItemInfoOnTheGridGoesToDecideInEveryLanguage) {
  for (int language : {0, 1, 8, 9, 10}) {
    SCOPED_TRACE(language);
    Open(language);
    EnterPage(4);
    Frame({kItemInfo});
    // The key moves the focus and the cursor in one frame, and the grid is already empty by the
    // end of it, since the decide row has no page to preview.
    EXPECT_EQ(manager_->GetFocus(), Pages());
    EXPECT_EQ(Pages()->Row(), CMenuObjStringSelect::kDecideRow);
    EXPECT_TRUE(Grid()->cells.empty());
  }
}

TEST_F(NameEntryTest, MovingOverTheEndRowsEmptiesTheGrid) {
  Open(0);
  Pages()->PutCursorOnRow(0);
  // A frame without keys runs after each cursor move, before the preview is read.
  Frame();
  EXPECT_EQ(Grid()->cells.size(), 90u);
  for (int32_t row :
       {CMenuObjStringSelect::kDecideRow, CMenuObjStringSelect::kQuitRow, CMenuObjStringSelect::kDefaultRow}) {
    Pages()->PutCursorOnRow(row);
    Frame();
    EXPECT_TRUE(Grid()->cells.empty()) << row;
  }
  Pages()->PutCursorOnRow(CMenuObjStringSelect::kDefaultRow);
  // The default row is the last one, so a step down leads to row 0 and its page 1.
  Frame({kDown});  // wraps to the first page
  EXPECT_EQ(Pages()->Row(), 0);
  EXPECT_EQ(Grid()->page, 1);
}

TEST_F(NameEntryTest, TheKeyboardsSpaceBarDeletesAndOtherDevicesTheirOwnKeys) {
  // Two ways to delete: kSpace is a keyboard code, kChangeLeader a key in the pressed list.
  // Starting from "abcd", each step below either removes one character or must leave the name as
  // it was.
  constexpr int32_t kChangeLeader = 50, kSpace = 32;
  CSysInput& sys = CSysInput::GetInstance();
  // The input system is a singleton that outlives the test, so its current pad is kept here and
  // restored at the end.
  const int32_t uiDevice = sys.GetCurrentPad();
  sys.SetCurrentPad(GetPlayerDeviceIndex(0));  // the first player's device is in use
  Open(1, "abcd");
  Input().device = ui::window::kDeviceKeyboard;
  Input().keyboardCode = kSpace;
  Frame();  // on the page menu
  EXPECT_EQ(screen_->line()->GetName(), "abc");
  // The code would otherwise stay set through the frame in EnterPage and delete once more.
  Input().keyboardCode = -1;
  EnterPage(0);
  // A space bar that also confirms deletes without entering a character.
  Input().keyboardCode = kSpace;
  Frame({kConfirm});
  EXPECT_EQ(screen_->line()->GetName(), "ab");
  // Any code but the space bar's will do here; the keyboard stays the device in use.
  Input().keyboardCode = 'A';
  Frame({kChangeLeader});
  EXPECT_EQ(screen_->line()->GetName(), "ab") << "the pad's delete does not count while the keyboard is used";
  Input().device = ui::window::kDeviceXInputPad;
  Input().keyboardCode = kSpace;
  Frame();
  EXPECT_EQ(screen_->line()->GetName(), "ab") << "the space bar counts only while the keyboard is used";
  Frame({kChangeLeader});
  EXPECT_EQ(screen_->line()->GetName(), "a");
  // The device type and the pressed key are the same as in the step before; only the current pad
  // differs, and that alone stops the delete.
  sys.SetCurrentPad(GetPlayerDeviceIndex(0) + 1);  // another player's device
  Frame({kChangeLeader});
  EXPECT_EQ(screen_->line()->GetName(), "a");
  sys.SetCurrentPad(uiDevice);
}

}  // namespace
