// The camp top menu through the menu manager: its row of entries and the
// screens they open, the side keys' delay and wrapping, the cancel latch,
// the member list's pick and order modes, the library and system rows and
// the information panel's play times.
#include "menu/camp/top/top_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::LoadItems;
using window_test::Input;
constexpr int32_t kLeft = ACTION_Select_Menu_Item_Left, kRight = ACTION_Select_Menu_Item_Right,
                  kDown = ACTION_Select_Menu_Item_Down, kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel,
                  kLeader = ACTION_Change_Leader;

// Drives the real top menu through the manager. Each test body starts with root 1 selected, a
// party of characters 1, 2 and 3, and the focus already on the row of entries.
class TopMenuTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // Flag 28 cuts the library to one book and disables save and load, so the tests start with it
    // off and set it themselves.
    for (int flag : {2, 28}) SetSystemFlag(flag, 0);
    // The latch is reached through a free function and not through the menu object, so building a
    // new menu is no substitute for clearing it here.
    TopMenuCancelLatch() = 0;
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetText(30169, "Nobody can fight.", "Nobody can fight.");
    SetText(30783, "Return to title?", "Return to title?");
    // The items the tests hand out later: 656, 657, 658, 689 and 690 stand behind the library's
    // books, 668 and 1756 behind the leader change.
    LoadItems({{656, 1, 9, {}},
               {657, 1, 9, {}},
               {658, 1, 9, {}},
               {668, 1, 9, {}},
               {689, 1, 9, {}},
               {690, 1, 9, {}},
               {1756, 1, 9, {}}});
    // The factory has to be in place before the manager is asked for root 1, because the cast
    // below relies on that root being the object it makes.
    SetMenuRootFactory(1, MakeMenuObjTop);
    manager = std::make_unique<CMenuObjManager>();
    top = static_cast<CMenuObjTop*>(manager->GetRoot(1));
    manager->SelectRoot(1);
    manager->ResetAll();
    manager->BeginFocused();
    Step();  // the root hands the focus to the row
  }
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    for (int flag : {23, 28}) SetSystemFlag(flag, 0);
    DeleteStringDic();
  }
  // Gives the whole party 100 hp. A test that expects the menu to close calls this first, since
  // leaving with nobody able to fight brings up the notice instead.
  void Fighters() {
    for (int32_t i = 0; i < MenuIF::GetPartyCount(); ++i) GetGameData().GetPartyMemberStatus(i)->b.hp = 100;
  }
  // One input frame.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    // The three lists are replaced together, so an action left out of this call counts as neither
    // pressed, released nor repeating in this frame. The result is true when the menu closes.
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().repeat_actions = std::move(repeat);
    const bool done = manager->InputFocused();
    return done;
  }
  // Past the row's side-key delay.
  void Settle() {
    // Ten frames without input use up the delay, so that a side key in the next frame takes
    // effect.
    for (int i = 0; i < 10; ++i) Step();
  }

  FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjTop* top = nullptr;
};

TEST_F(TopMenuTest, EntriesOpenTheirScreensWithTheirPickModes) {
  // A pickMode of -1 marks an entry that opens its root straight from the row; any other value is
  // the mode the member list must receive before a member is chosen.
  struct Case {
    int32_t entry, pickMode, root;
  };
  const Case cases[] = {{1000, 0, 3},  {1001, 1, 7},   {1002, -1, 6}, {1003, 3, 4},
                        {1004, -1, 8}, {1005, -1, 11}, {1006, 6, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The previous case ended on another root, so each case goes back to root 1 and lets it hand
    // the focus to the row again.
    manager->SelectRoot(1);
    manager->BeginFocused();
    Step();
    ASSERT_EQ(manager->GetFocus(), top->select);
    top->select->entry = c.entry;
    menu_test::Sounds().clear();
    Step({kConfirm});
    // Sound 2 accompanies an accepted choice, 4 a refusal, 1 a cursor move and 3 a cancel; the
    // tests below use the same numbers.
    EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{2});
    if (c.pickMode < 0) {
      EXPECT_EQ(manager->GetRootIndex(), c.root);
      // The opened screen must remember where to return: the row here, the member list for the
      // entries that go through a pick.
      EXPECT_EQ(manager->GetFocus()->returnNode, top->select);
      continue;
    }
    EXPECT_EQ(manager->GetFocus(), top->members);
    EXPECT_EQ(top->members->param, c.pickMode);
    // A repeat is enough, because position 0 is not the last of three members and the list demands
    // a fresh press just for wrapping.
    Step({}, {}, {kRight});  // to the second member
    Step({kConfirm});
    EXPECT_EQ(manager->GetRootIndex(), c.root);
    EXPECT_EQ(manager->GetRoot(c.root)->param, 1);
    EXPECT_EQ(MenuMemberCursor, 1);
    EXPECT_EQ(manager->GetFocus()->returnNode, top->members);
  }
  // A pick mode without a screen is refused.
  manager->SelectRoot(1);
  manager->BeginFocused();
  Step();
  Step();  // a frame without a focus change: the next change is free
  // Mode 2 has no target root, so confirm must play 4 and leave root 1 in place.
  top->members->param = 2;
  manager->SetFocus(top->members, top->select);
  Step();
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  EXPECT_EQ(manager->GetRootIndex(), 1);
}

TEST_F(TopMenuTest, SideKeysWaitTenCallsConfirmActsAtOnceAndWrapOnlyOnAPress) {
  for (int i = 0; i < 10; ++i) Step({kRight}, {}, {kRight});  // the row's first 10 calls
  EXPECT_EQ(top->select->entry, 1000);
  // The eleventh call is the first that may move the row, from 1000 to 1001.
  Step({kRight}, {}, {kRight});
  EXPECT_EQ(top->select->entry, 1001);
  // Confirm on the first call after a begin of transition.
  top->select->BeginTransition();
  // BeginTransition has just restarted the delay, yet confirm opens root 6 in the very next call:
  // the wait covers the side keys and not confirm.
  top->select->entry = 1002;
  Step({kConfirm});
  EXPECT_EQ(manager->GetRootIndex(), 6);

  manager->SelectRoot(1);
  manager->BeginFocused();
  Step();
  Settle();
  top->select->entry = 1000;
  // The row runs from 1000 to 1008. A repeat stops at either end, while a press goes round: left
  // from 1000 gives 1008, right from 1008 gives 1000.
  Step({}, {}, {kLeft});
  EXPECT_EQ(top->select->entry, 1000) << "a held key stops at the first entry";
  Step({kLeft});
  EXPECT_EQ(top->select->entry, 1008);
  Step({}, {}, {kRight});
  EXPECT_EQ(top->select->entry, 1008);
  Step({kRight});
  EXPECT_EQ(top->select->entry, 1000);
  Step({}, {}, {kRight});
  EXPECT_EQ(top->select->entry, 1001);
  EXPECT_EQ(top->header->nameKey, 1);
}

TEST_F(TopMenuTest, OnlyACancelPressedOnTheRowClosesTheMenu) {
  // With hp in the party the notice cannot interfere, so the results below depend on the cancel
  // latch alone.
  Fighters();
  Step({kDown});
  ASSERT_EQ(manager->GetFocus(), top->members);
  EXPECT_TRUE(top->members->orderMode);
  // The list ignores the press and leaves on the release. That release must not count for the row
  // as well, or one cancel would close both list and menu.
  Step({kCancel});
  EXPECT_FALSE(Step({}, {kCancel}));
  EXPECT_EQ(manager->GetFocus(), top->select);
  EXPECT_FALSE(Step({}, {kCancel})) << "a release without the row's press";
  // The press arms the row and returns false; the release in the next frame is what closes the
  // menu.
  EXPECT_FALSE(Step({kCancel}));
  EXPECT_TRUE(Step({}, {kCancel}));
}

TEST_F(TopMenuTest, LeavingWithoutAFighterShowsTheNotice) {
  // Fighters is not called here, so the same press and release that close the menu elsewhere move
  // the focus to the message box and return false.
  EXPECT_FALSE(Step({kCancel}));
  EXPECT_FALSE(Step({}, {kCancel}));
  EXPECT_EQ(manager->GetFocus(), top->messageBox);
  EXPECT_EQ(top->messageBox->message, "Nobody can fight.");
  EXPECT_EQ(top->messageBox->kind, CMenuObjMessageBox::kNotice);
}

TEST_F(TopMenuTest, MemberListWrapsScrollsAndSwapsInOrderMode) {
  // Seven members against four panels leave firstShown a range of 0 to 3, which is what makes
  // scrolling testable.
  FacadeState seven{1, 2, 3, 4, 5, 6, 7};
  manager->SelectRoot(1);
  manager->BeginFocused();
  Step();
  Step({kDown});
  auto* list = top->members;
  // Three steps take the cursor from 0 to 3. The fourth finds it on the last panel and scrolls, so
  // firstShown becomes 1 and the cursor stays at 3.
  for (int i = 0; i < 4; ++i) Step({}, {}, {kRight});
  EXPECT_EQ(list->firstShown, 1);
  EXPECT_EQ(list->cursor, 3);
  Step({}, {}, {kRight});
  Step({}, {}, {kRight});
  EXPECT_EQ(list->firstShown + list->cursor, 6);
  Step({}, {}, {kRight});
  EXPECT_EQ(list->firstShown + list->cursor, 6) << "repeat does not wrap";
  Step({kRight});
  EXPECT_EQ(list->firstShown + list->cursor, 0);
  // A left press at position 0 wraps to the last page: firstShown is 7 - 4 = 3 and the cursor 3,
  // which is position 6.
  Step({kLeft});
  EXPECT_EQ(list->firstShown, 3);
  EXPECT_EQ(list->cursor, 3);
  // Pick position 6, swap it with position 0.
  Step({kConfirm});
  EXPECT_TRUE(list->pickPending);
  // Position 6 is the last, so this press wraps to position 0 while the pick stays pending. The
  // confirm then exchanges characters 7 and 1.
  Step({kRight});
  Step({kConfirm});
  EXPECT_FALSE(list->pickPending);
  EXPECT_EQ(MenuIF::GetPartyMember(0), 7);
  EXPECT_EQ(MenuIF::GetPartyMember(6), 1);
}

TEST_F(TopMenuTest, WheelScrollsAboveTwoUnitsAndThePointerPicksAPanel) {
  FacadeState seven{1, 2, 3, 4, 5, 6, 7};
  manager->SelectRoot(1);
  manager->BeginFocused();
  Step();
  Step({kDown});
  ASSERT_EQ(manager->GetFocus(), top->members);
  Input().device = ui::window::kDeviceMouse;
  // The pointer is kept off the panels so that the first half measures the wheel alone.
  Input().mouseX = Input().mouseY = -100;
  MenuWheelPendingDown() = 2 * kMenuWheelUnit;
  Step();
  EXPECT_EQ(top->members->firstShown, 0) << "two units do not scroll";
  // Anything above two units scrolls by one member, and the whole pending amount is dropped,
  // including the 8 over the limit.
  MenuWheelPendingDown() = 2 * kMenuWheelUnit + 8;
  Step();
  EXPECT_EQ(top->members->firstShown, 1);
  EXPECT_EQ(MenuWheelPendingDown(), 0);
  // With the first panel at 0, the second covers 225 to 440 and holds x 230. Panel 1 on firstShown
  // 1 is party position 2.
  Input().mouseX = 230;
  Input().mouseY = 10;
  // No member counts as hovered yet, so the first frame plays the sound and the second, on the
  // same member, stays silent.
  MenuLastHover = -1;
  menu_test::Sounds().clear();
  Step();
  Step();
  EXPECT_EQ(top->members->cursor, 1);
  EXPECT_EQ(MenuMemberCursor, 2);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{1}) << "once per new hovered member";
}

TEST_F(TopMenuTest, LeaderChangeNeedsItsItems) {
  Step({kDown});
  Step({}, {}, {kRight});  // character 2
  const int32_t before = MenuIF::GetPartyTop();
  menu_test::Sounds().clear();
  // With neither item the key does nothing at all, not even the refusal sound.
  Step({kLeader});
  EXPECT_EQ(MenuIF::GetPartyTop(), before) << "neither item held";
  EXPECT_TRUE(menu_test::Sounds().empty());
  MenuIF::SetItemCount(668, 1);
  Step({kLeader});
  EXPECT_EQ(MenuIF::GetPartyTop(), 2);
  FacadeState withSeven{1, 7};
  MenuIF::SetItemCount(668, 1);
  // BeginTransition puts the list back to pick mode and position 0, so order mode is set again
  // after it and the cursor is moved to character 7.
  top->members->BeginTransition();
  top->members->orderMode = true;
  Step({}, {}, {kRight});
  menu_test::Sounds().clear();
  Step({kLeader});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  // Item 668 refuses character 7 with sound 4. Item 1756 is checked before it and has no such
  // exception.
  MenuIF::SetItemCount(1756, 1);
  Step({kLeader});
  EXPECT_EQ(MenuIF::GetPartyTop(), 7);
}

TEST_F(TopMenuTest, LibraryListsHeldBooksAndTheRecords) {
  struct Case {
    std::vector<int32_t> held;
    bool flag28;
    std::vector<int32_t> kinds;
  };
  // The kinds come out in table order whatever the order of the held items. With flag 28 set the
  // result is kind 1 alone, even when its item is not held.
  const Case cases[] = {
      {{}, false, {5}}, {{690, 657}, false, {1, 3, 5}}, {{689, 690, 658, 657, 656}, false, {0, 1, 2, 3, 4, 5}},
      {{}, true, {1}},  {{689, 658}, true, {1}},
  };
  for (const Case& c : cases) {
    // SetItemCount adds to the count, so adding the negative of the present count brings it to
    // zero.
    for (int32_t id : {656, 657, 658, 689, 690}) MenuIF::SetItemCount(id, -MenuIF::GetItemCount(id));
    for (int32_t id : c.held) MenuIF::SetItemCount(id, 1);
    SetSystemFlag(28, c.flag28);
    top->select->book->Rebuild();
    std::vector<int32_t> kinds;
    for (const TopBookEntry& e : top->select->book->entries) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.kinds) << c.held.size() << " " << c.flag28;
  }
  // Open the row and a book from it; cancel closes the row.
  SetSystemFlag(28, 0);
  for (int32_t id : {656, 657, 658, 689, 690}) MenuIF::SetItemCount(id, -MenuIF::GetItemCount(id));
  // Holding 658 alone gives two entries, its book and the records, so one step right reaches the
  // records and root 21.
  MenuIF::SetItemCount(658, 1);
  top->select->entry = 1007;
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), top->select->book);
  EXPECT_FALSE(top->select->book->IsHiddenNow());
  Step({kCancel});
  EXPECT_EQ(manager->GetFocus(), top->select);
  EXPECT_TRUE(top->select->book->IsHiddenNow());
  Step({kConfirm});
  Step({kRight}, {}, {kRight});
  Step({kConfirm});
  EXPECT_EQ(manager->GetRootIndex(), 21) << "the records, second after the monster book";
}

TEST_F(TopMenuTest, SystemRowRefusesDisabledEntriesAndAsksBeforeTheTitle) {
  // The flag disables save and load but not configuration or the title, which is why the later
  // steps still work with it set.
  SetSystemFlag(28, 1);
  top->select->entry = 1008;
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), top->select->memCard);
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4}) << "save while flag 28 is set";
  Step({kLeft});
  EXPECT_EQ(top->select->memCard->entry, 1003);
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), top->messageBox);
  EXPECT_EQ(top->messageBox->kind, CMenuObjMessageBox::kYesNo);
  // The box answers yes and gives the focus back.
  Step();
  // Stands in for the player's answer: 1 is yes. The row reads the result once it has the focus
  // again.
  top->messageBox->result = 1;
  manager->SetFocus(top->select->memCard, nullptr);
  Step();
  Step();
  EXPECT_TRUE(GetSystemFlag(kFlagReturnToTitle));
  // Configuration.
  SetSystemFlag(kFlagReturnToTitle, 0);
  // After a yes the row still counts its question as pending and would take no other input; Reset
  // clears that.
  top->select->memCard->Reset();
  top->select->memCard->entry = 1002;
  Step({kConfirm});
  EXPECT_EQ(manager->GetRootIndex(), 20);
}

TEST_F(TopMenuTest, PointerPicksEntriesByMouseAndFollowsTheKeyboard) {
  for (int32_t i = 0; i < 9; ++i) {
    // Entries 100 apart and 60 wide put the centre of the first at 0 + 30 and 50 + 30.
    MenuSprDef def = menu_test::SpriteDef(1000 + i, 100.0f * float(i), 50, 60, 60);
    top->select->GetSprManager()->AddSprite(def);
  }
  Settle();
  Input().warps.clear();
  Step();
  ASSERT_FALSE(Input().warps.empty());
  EXPECT_EQ(Input().warps.back(), std::make_pair(30.0f, 80.0f)) << "the centre of the highlighted entry";
  Input().windowActive = false;
  Input().warps.clear();
  Step();
  EXPECT_TRUE(Input().warps.empty()) << "not while the window is in the background";
  // The mouse: the first entry under the pointer (66 x 70 from its corner).
  Input().device = ui::window::kDeviceMouse;
  // Entry 1003 starts at 300, 50, so its area reaches 366 and 120. The point 365, 115 lies inside
  // it but outside the 60 by 60 sprite.
  Input().mouseX = 365;
  Input().mouseY = 115;
  menu_test::Sounds().clear();
  Step();
  EXPECT_EQ(top->select->entry, 1003);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{1});
  // Off every entry confirm is not taken.
  Input().mouseX = 1000;
  Step();
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), top->select);
}

TEST_F(TopMenuTest, DisabledSystemEntriesAreGrey) {
  menu_test::DrawRecorder draws;
  for (int32_t id = 1000; id <= 1002; ++id) {
    MenuSprDef def = menu_test::SpriteDef(id);
    // White at rest makes the grey of a disabled entry easy to tell apart.
    for (uint32_t& c : def.rest.colors) c = 0xFFFFFFFFu;
    top->select->memCard->GetSprManager()->AddSprite(def);
  }
  SetSystemFlag(28, 1);
  top->select->memCard->Draw();
  auto color = [&](int32_t id) { return top->select->memCard->GetSprManager()->FindSprite(id)->key().colors[0]; };
  EXPECT_EQ(color(1000), 0xFF808080u);
  EXPECT_EQ(color(1001), 0xFF808080u);
  EXPECT_EQ(color(1002), 0xFFFFFFFFu);
  SetSystemFlag(28, 0);
  top->select->memCard->Draw();
  EXPECT_EQ(color(1002), 0xFFFFFFFFu);
}

TEST(TopMenuPanels, PlayTimeFieldsAndWeatherCells) {
  struct Case {
    uint32_t frames, h, m, s;
  };
  // The count is in frames, 60 to a second, so an hour is 60 * 60 * 60 = 216000. The last case
  // shows that hours go on past 99.
  const Case cases[] = {
      {0, 0, 0, 0},    {59, 0, 0, 0},       {60, 0, 0, 1},     {3599, 0, 0, 59},
      {3600, 0, 1, 0}, {215999, 0, 59, 59}, {216000, 1, 0, 0}, {216000u * 100 + 3600 * 7 + 60 * 8, 100, 7, 8}};
  for (const Case& c : cases) {
    uint32_t f[3];
    TopPlayTimeFields(c.frames, f);
    EXPECT_EQ(f[0], c.h) << c.frames;
    EXPECT_EQ(f[1], c.m) << c.frames;
    EXPECT_EQ(f[2], c.s) << c.frames;
  }
  int32_t column = 0, row = 0;
  // Both results fit five cells to a row: 7 is 5 + 2, so column 2 of row 1, and 4 is still in row
  // 0.
  TopWeatherCell(7, &column, &row);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 1);
  TopWeatherCell(4, &column, &row);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 0);
}

TEST(TopMenuPanels, PlayTimesAreDrawnWithTwoDigits) {
  FacadeState state{1};
  // 18000 frames are five minutes and 420 are seven seconds, hence the expected 00, 05 and 07.
  GetGameData().SetPlayTime(3600 * 5 + 60 * 7);
  CMenuObjTopInfo info(nullptr);
  for (int32_t id : {1100, 1101, 1102}) {
    MenuSprDef d = menu_test::SpriteDef(id);
    info.GetSprManager()->AddSprite(d);
  }
  // Static, so that the sink below can reach it without a capture; it is therefore emptied by
  // hand.
  static std::vector<std::string> texts;
  texts.clear();
  menu_test::DrawRecorder draws;
  MenuDrawSinks sinks = GetMenuDrawSinks();
  // A text that merely refers to slot 0 is replaced by the slot's content at the moment it is
  // drawn.
  sinks.text = [](const CFontString& t, int, int32_t) {
    texts.push_back(t.GetText() == "\x0B(0)" ? CopyTextSlot(0) : t.GetText());
  };
  SetMenuDrawSinks(sinks);
  info.Draw();
  EXPECT_EQ(texts, (std::vector<std::string>{"00", "05", "07"}));
}

}  // namespace
