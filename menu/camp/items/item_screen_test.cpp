// The item screen through the menu manager: the twelve categories, the tabs'
// wrapping, the battle pick, using an item on one member or the whole party,
// the equip hand-over and the way back, the get-message panel's pages and
// the completion of a confirmed direct use.
#include "menu/camp/items/item_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "menu/system/message_box.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::LoadItems;
using window_test::Input;
// Each action goes into the Step list its receiver reads: confirm and the tab switches as pressed,
// cancel as released, and moves in the member list or the get-message panel as repeat.
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kRight = ACTION_Select_Menu_Item_Right,
                  kTabLeft = ACTION_Switch_Category_Left, kTabRight = ACTION_Switch_Category_Right;
// Record words: the menu-use type, the member mask; item parameters: the
// target flags (8 one member, 16 the party) and the battle-use mark.
constexpr int32_t kUseTypeWord = 3, kMaskWord = 4, kTargetParam = 0, kBattleMark = 158;

// Holds one real manager with root 6 in it, driven through fake input. Sounds and item counts are
// shared state, so tests clear the sound record just before the steps they check.
class ItemScreenTest : public menu_test::EngineFixture {
 protected:
  // Flag 2 starts off, so screens open in the field unless a test turns it on. The dictionary has
  // to exist before SetText fills in the question.
  void SetUp() override {
    SetSystemFlag(2, 0);
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetText(30444, "Use it?", "Use it?");
    // The third number of an item row is its kind, which chooses the category. The second list
    // sets single record words as item, word, value: 101 gets mask 2, bit 1, so member index 1 can
    // wear it and index 0 cannot.
    LoadItems({{21, 1, 2, {}},
               {41, 1, 2, {{kBattleMark, 1}}},
               {100, 1, 2, {{kBattleMark, 1}}},
               {101, 1, 4, {}},
               {102, 1, 1, {}},
               {103, 1, 2, {{kTargetParam, 8}}},
               {104, 1, 12, {}},
               {105, 1, 2, {{kTargetParam, 16}}},
               {758, 1, 2, {}}},
              {{103, kUseTypeWord, 2}, {105, kUseTypeWord, 2}, {101, kMaskWord, 2}, {21, kUseTypeWord, 9}});
    for (int32_t i = 0; i < MenuIF::GetPartyCount(); ++i) {
      GetGameData().GetPartyMemberStatus(i)->b.hp = 50;
      GetGameData().GetPartyMemberStatus(i)->b.maxHp = 100;
    }
    // The factory is registered before the manager is asked for root 6, since the static_cast
    // below relies on the root having come from it.
    SetMenuRootFactory(6, MakeMenuObjItem);
    manager = std::make_unique<CMenuObjManager>();
    root = static_cast<CMenuObjItem*>(manager->GetRoot(6));
  }
  // The manager goes first, while the state its objects work with still exists. The factories, the
  // pick callback, flags 2 and 9 and the dictionary outlive a fixture and would otherwise leak
  // into the next test.
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    SetItemBattlePick(nullptr);
    for (int flag : {2, 9}) SetSystemFlag(flag, 0);
    DeleteStringDic();
  }
  // SetItemCount takes a change, not a total, so the difference to the wanted count is passed:
  // holding 3 and wanting 1 passes -2. Clearing the new marks afterwards keeps this set-up out of
  // the newly obtained part of category 1.
  void Hold(std::initializer_list<std::pair<int32_t, int32_t>> counts) {
    for (const auto& [id, n] : counts) MenuIF::SetItemCount(id, n - MenuIF::GetItemCount(id));
    GetItemData().ClearNew();
  }
  // Opens the screen as the top row does and hands the focus to the list.
  void Open() {
    // The first input frame goes to the root, which passes the focus on. A failed assert ends only
    // this helper, not the calling test.
    manager->SelectRoot(6);
    manager->BeginFocused();
    Step();
    ASSERT_EQ(manager->GetFocus(), root->list);
  }
  // Runs one input frame. All three lists are replaced, so an action left out is no longer down,
  // and a call without arguments is an idle frame.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().repeat_actions = std::move(repeat);
    return manager->InputFocused();
  }
  // Keeps list order and duplicates, since category 1 can show the same item twice.
  std::vector<int32_t> Ids(int32_t category) {
    std::vector<int32_t> ids;
    for (const ItemListEntry& e : root->list->lists[category]) ids.push_back(e.item);
    return ids;
  }
  // Puts the cursor on an item of the current category.
  void Point(int32_t item) {
    // With the top at 0, the cursor equals the index in the list. An id that is not in the
    // category moves nothing, and the assert reports it.
    const std::vector<int32_t> ids = Ids(root->list->category);
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == item) root->list->SetTopAndCursor(0, int32_t(i));
    ASSERT_EQ(root->list->CurrentItem(), item);
  }

  // Declared ahead of the manager so that the three-member party and the fake input exist before
  // it and are destroyed after it.
  FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjItem* root = nullptr;
};

TEST_F(ItemScreenTest, CategoriesByBattleMarkKindAndTheNewestFirst) {
  // 105 is held zero times and must not appear, although its kind would put it in category 2.
  Hold({{100, 1}, {101, 1}, {102, 2}, {103, 1}, {104, 1}, {105, 0}});
  // 103 is obtained before 102, so newest first gives 102, 103. Behind the kind 1 entry for 102
  // that makes 102, 102, 103.
  MenuIF::SetItemCount(103, 1);  // obtained again: marked new, after 102
  MenuIF::SetItemCount(102, 1);
  Open();
  EXPECT_EQ(root->list->category, 2);
  EXPECT_EQ(Ids(0), (std::vector<int32_t>{100}));
  EXPECT_EQ(Ids(2), (std::vector<int32_t>{100, 103}));
  EXPECT_EQ(Ids(4), (std::vector<int32_t>{101}));
  EXPECT_EQ(Ids(1), (std::vector<int32_t>{102, 102, 103})) << "kind 1, then the newest first";
  // List 2 is 100, 103, and only 103 was obtained after the marks were cleared.
  EXPECT_EQ(root->list->lists[2][1].newMark, 1);
  EXPECT_EQ(root->list->lists[2][0].newMark, 0);
  for (const auto& list : root->list->lists)
    for (const ItemListEntry& e : list) EXPECT_NE(e.item, 104) << "kind 12 is not listed";
}

// Category 0 is not part of the ring: left from 1 goes to 11, and right from 11 goes back to 1.
TEST_F(ItemScreenTest, TabsWrapBetweenOneAndEleven) {
  Hold({{100, 1}});
  Open();
  root->list->category = 1;
  menu_test::Sounds().clear();
  Step({kTabLeft});
  EXPECT_EQ(root->list->category, 11);
  Step({kTabRight});
  EXPECT_EQ(root->list->category, 1);
  Step({kTabRight});
  EXPECT_EQ(root->list->category, 2);
  Step();
  // A tab's index is its category less one, so category 2 is tab 1.
  EXPECT_EQ(root->tabs->param, 1) << "the tab follows on the next frame";
  root->list->SetPage(5);
  EXPECT_EQ(root->list->category, 5);
  // Three tab presses make three sounds, and SetPage from 2 to 5 makes one for each category
  // passed, three more.
  EXPECT_EQ(std::count(menu_test::Sounds().begin(), menu_test::Sounds().end(), 5), 6);
}

// Hovering takes effect in UpdateFocused rather than in the input step, so the test calls that
// directly.
TEST_F(ItemScreenTest, HoveringATabStepsTheListToItsCategory) {
  Hold({{100, 1}});
  for (int32_t tab = 0; tab < 11; ++tab) {
    MenuSprDef def = menu_test::SpriteDef(1000 + tab, 50.0f * float(tab), 20, 40, 40);
    root->tabs->GetSprManager()->AddSprite(def);
  }
  Open();
  Input().device = ui::window::kDeviceMouse;
  Input().mouseX = 210;  // tab 4, category 5
  // The list opens on category 2, so reaching 5 takes three steps and three sounds.
  Input().mouseY = 0;
  menu_test::Sounds().clear();
  manager->UpdateFocused();
  EXPECT_EQ(root->list->category, 5);
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{5, 5, 5})) << "one change-page sound a step";
  Input().mouseY = 200;  // below every tab
  manager->UpdateFocused();
  EXPECT_EQ(root->list->category, 5);
}

// Category 2 is tab 1, placed at x 50 and y 20, so the raised copy is expected at y 14. The
// highlight quad is recognised by the address of its texture.
TEST_F(ItemScreenTest, TheCurrentTabIsRaisedAndDrawnAgainWithTheHighlight) {
  Hold({{100, 1}});
  for (int32_t tab = 0; tab < 11; ++tab) {
    MenuSprDef def = menu_test::SpriteDef(1000 + tab, 50.0f * float(tab), 20, 40, 40);
    root->tabs->GetSprManager()->AddSprite(def);
  }
  Open();
  ASSERT_EQ(root->list->category, 2);
  menu_test::DrawRecorder draws;
  root->tabs->Draw();
  int32_t highlights = 0;
  for (const menu_test::Quad& q : draws.posts().quads)
    if (q.texture == &root->tabs->highlight) {
      ++highlights;
      EXPECT_FLOAT_EQ(q.key.x, 50) << "on the tab of category 2";
      EXPECT_FLOAT_EQ(q.key.y, 14) << "raised 6 units";
      EXPECT_FLOAT_EQ(q.key.u, 0.5625f);
    }
  EXPECT_EQ(highlights, 1);
}

TEST_F(ItemScreenTest, BattlePickAsksForSomeItemsAndHandsTheIdOver) {
  // The callback is a plain function pointer and a lambda with captures would not convert to it,
  // so the result goes through a static. It is reset because a static keeps its value between
  // runs.
  static int32_t picked = 0;
  picked = 0;
  SetItemBattlePick([](int32_t item) { picked = item; });
  Hold({{41, 1}, {100, 1}, {103, 1}});
  // The flags have to be set before Open, which then chooses category 0 and hides the tabs.
  SetSystemFlag(2, 1);
  SetSystemFlag(9, 1);
  Open();
  EXPECT_EQ(root->list->category, 0);
  EXPECT_TRUE(root->tabs->IsHiddenNow());
  // 103 is held too but has no battle mark, so it is left out.
  EXPECT_EQ(Ids(0), (std::vector<int32_t>{41, 100}));
  Step({kTabRight});
  EXPECT_EQ(root->list->category, 0) << "no categories in battle";
  Point(41);
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), root->messageBox);
  EXPECT_EQ(root->messageBox->message, "Use it?");
  EXPECT_EQ(picked, 0);
  // Yes: the pick goes to the battle menu.
  Step();
  // The yes is given by calling the completion directly, with the list's address as its user
  // value. False means the camp menu is not closed; the pick itself switches to root 5.
  EXPECT_FALSE(CMenuObjItemList::CompleteUse(reinterpret_cast<uintptr_t>(root->list)));
  EXPECT_EQ(picked, 41);
  EXPECT_EQ(manager->GetRootIndex(), 5);
  EXPECT_FALSE(GetSystemFlag(9));

  // The second opening starts with flag 9 cleared by the first pick and flag 2 still on. 100 is
  // handed over without a question.
  Open();
  Point(100);
  Step({kConfirm});
  EXPECT_EQ(picked, 100);
  EXPECT_EQ(manager->GetRootIndex(), 5);
}

TEST_F(ItemScreenTest, UsingTheLastUnitClosesTheMemberList) {
  Hold({{103, 1}});
  Open();
  Point(103);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->members);
  EXPECT_FALSE(root->members->IsHiddenNow());
  // The member cursor starts at 0, so one repeat of right selects the second panel.
  Step({}, {}, {kRight});
  EXPECT_EQ(root->members->cursor, 1);
  EXPECT_TRUE(root->members->panels[1]->highlighted);
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetItemCount(103), 0);
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{10, 3}));
  EXPECT_TRUE(root->members->IsHiddenNow());
  // The panel hides at once, but the focus is checked only after one more frame.
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
  EXPECT_TRUE(Ids(2).empty());
}

// Two units are held so that one remains after the use and the list stays open until cancel. The
// party has three members, so the fourth panel stays dark.
TEST_F(ItemScreenTest, AWholePartyItemIsUsedOnceForEveryone) {
  Hold({{105, 2}});
  Open();
  Point(105);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->members);
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetItemCount(105), 1);
  EXPECT_TRUE(root->members->allTargets);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(root->members->panels[i]->highlighted) << i;
  EXPECT_FALSE(root->members->panels[3]->highlighted);
  Step({}, {kCancel});
  EXPECT_FALSE(root->members->allTargets);
  EXPECT_TRUE(root->members->IsHiddenNow());
}

TEST_F(ItemScreenTest, EquippingHandsOverAndComesBackToTheSamePlace) {
  Hold({{101, 1}});
  Open();
  // 101 is of kind 4 and so is listed in category 4, not in the one the screen opens on.
  root->list->SetPage(4);
  Point(101);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->members);
  EXPECT_EQ(root->members->mode, CMenuObjItemCharaList::kEquip);
  menu_test::Sounds().clear();
  Step({kConfirm});  // character 1 cannot wear it
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  Step({kRight}, {}, {kRight});
  Step({kConfirm});
  EXPECT_EQ(manager->GetRootIndex(), 7);
  EXPECT_EQ(manager->GetRoot(7)->param, 1);
  EXPECT_EQ(MenuMemberCursor, 1);
  // The equipment screen leaves to the member list's return node.
  CMenuObjBase* back = manager->GetFocus()->returnNode->returnNode;
  ASSERT_EQ(back, root->list);
  Step();
  // Plays the equipment screen's exit. Category 4 and item 101 must come from the saved position,
  // because a fresh opening would show category 2.
  manager->ChangeRoot(back, nullptr);
  EXPECT_EQ(root->list->category, 4);
  EXPECT_EQ(root->list->CurrentItem(), 101);
  EXPECT_TRUE(root->members->IsHiddenNow());
}

TEST_F(ItemScreenTest, RefusedDirectUseAndTheUseThatClosesTheMenu) {
  Hold({{21, 1}, {758, 1}, {100, 1}});
  Open();
  Point(21);
  Step();
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4}) << "a use type the screen does not offer";
  // Setting the pending item by hand tests the completion without going through the dialogue.
  root->list->pendingItem = 758;
  EXPECT_TRUE(CMenuObjItemList::CompleteUse(reinterpret_cast<uintptr_t>(root->list)));
  menu_test::Sounds().clear();
  // Three completions leave the menu open but make only two sounds between them. 22 is neither
  // loaded nor held here.
  for (int32_t item : {21, 22, 100}) {
    root->list->pendingItem = item;
    EXPECT_FALSE(CMenuObjItemList::CompleteUse(reinterpret_cast<uintptr_t>(root->list)));
  }
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{22, 23}));
}

TEST_F(ItemScreenTest, SixteenObtainedItemsMakeTwoPages) {
  // The counts sit around the page limit: 0 and 15 give one page, 16 and 17 give two, and 32 gives
  // three.
  for (int32_t n : {0, 15, 16, 17, 32}) {
    ClearItemResults();
    for (int32_t i = 0; i < n; ++i) AddItemResult(100, 1);
    EXPECT_EQ(CMenuObjItemGetMessage::PageCount(), n / 16 + 1) << n;
  }
  Hold({{100, 1}});
  Open();
  CMenuObjItemGetMessage* panel = root->getMessage;
  // The panel is opened by hand, without a use behind it, so the test fills the results itself.
  panel->BeginTransition();
  panel->Show();
  ClearItemResults();
  for (int32_t i = 0; i < 16; ++i) AddItemResult(100, 1);
  Step();
  manager->SetFocus(panel, root->list);
  Step({}, {}, {kRight});
  EXPECT_EQ(panel->page, 1);
  Step({}, {}, {kRight});
  // Sixteen results make pages 0 and 1, so a further right stays on 1.
  EXPECT_EQ(panel->page, 1);
  Step({}, {kCancel});
  EXPECT_TRUE(panel->IsHiddenNow());
  ClearItemResults();
}

}  // namespace
