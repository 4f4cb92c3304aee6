// The equipment screen through the menu manager: best equipment by its
// value words, removal and its refusals, an empty candidate row, the sort
// key's cycle, member switching and the jump to a pre-selected item.
#include "menu/camp/equipment/equip_screen.h"

#include <gtest/gtest.h>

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
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::LoadItems;
using window_test::Input;
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kDown = ACTION_Select_Menu_Item_Down,
                  kBest = ACTION_Best_Equipment, kRemove = ACTION_Change_Leader, kSort = ACTION_Strategy_Default,
                  kNext = ACTION_Switch_Category_Right;
// Word 4 is the wear mask: bit n stands for character n + 1, so 0x3F admits characters 1 to 6 and
// 2 admits character 2 alone.
constexpr int32_t kMaskWord = 4;

// Runs root 7 inside a real menu manager with a faked party, item table, input and sound log. The
// tests send keys through Step and judge the outcome by the worn items, held counts, focus and
// recorded sounds.
class EquipScreenTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // System flag 2 is the battle switch. It is global, so it is cleared here and again in
    // TearDown to keep one test's battle out of the next.
    SetSystemFlag(2, 0);
    // Weapons 500-502 and 503 (for character 2 only), body 510, slot 2
    // items 520 and 521, slot 3 item 530, accessories 540 and 554.
    LoadItems({{500, 1, 3, {{0, 10}, {15, 7}, {17, 9}}},
               {501, 1, 3, {{0, 10}}},
               {502, 1, 3, {{0, 5}, {15, 7}}},
               {503, 1, 3, {{0, 99}}},
               {510, 1, 4, {{0, 3}}},
               {520, 1, 5, {{2, 7}, {0, 99}}},
               {521, 1, 5, {{2, 2}}},
               {530, 1, 6, {{2, 4}}},
               {540, 1, 7, {}},
               {554, 1, 7, {}}},
              {{500, kMaskWord, 0x3F},
               {501, kMaskWord, 0x3F},
               {502, kMaskWord, 0x3F},
               {503, kMaskWord, 2},
               {510, kMaskWord, 0x3F},
               {520, kMaskWord, 0x3F},
               {521, kMaskWord, 0x3F},
               {530, kMaskWord, 0x3F},
               {540, kMaskWord, 0x3F},
               {554, kMaskWord, 0x3F}});
    // The factory has to be registered before GetRoot(7) asks for the screen, and the static_cast
    // below relies on this factory having made the result.
    SetMenuRootFactory(7, MakeMenuObjEquip);
    manager = std::make_unique<CMenuObjManager>();
    root = static_cast<CMenuObjEquip*>(manager->GetRoot(7));
  }
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    SetSystemFlag(2, 0);
  }
  // The first Step lets the root pass the focus to the slot list; the second gives that list an
  // idle input, so a test's first key meets a list that is already running. A failed ASSERT in
  // here ends this helper but not the test that called it.
  void Open(int32_t position = 0) {
    MenuMemberCursor = position;
    root->param = position;
    manager->SelectRoot(7);
    manager->BeginFocused();
    Step();
    ASSERT_EQ(manager->GetFocus(), root->slots);
    Step();
  }
  // Both key sets are replaced on every call, so a key lasts for one input pass and a bare Step()
  // is a pass with nothing pressed or released.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    return manager->InputFocused();
  }
  // The count is set to 1 first because equipping takes the item out of the held count: after
  // Wear(0, 502) the member wears 502 and 0 are held.
  void Wear(int32_t slot, int32_t item) {
    MenuIF::SetItemCount(item, 1);
    EquipSlotItem(slot, item, MenuIF::GetPartyMember(0), false);
  }

  FacadeState state{1};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjEquip* root = nullptr;
};

TEST_F(EquipScreenTest, BestEquipmentByValueLaterWinsNoSlotEmptiedAccessoryUntouched) {
  Wear(0, 500);
  Wear(2, 520);
  // 503 has the highest word 0 (99), but its mask shuts out character 1, so it would win here if
  // the wear test were skipped. 540 is held so that an empty slot 4 proves something.
  for (int32_t id : {501, 502, 503, 510, 521, 540}) MenuIF::SetItemCount(id, 1);
  Open();
  menu_test::Sounds().clear();
  Step({kBest});
  // One sound covers the whole key press, although slots 0 and 1 both change.
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{14});
  EXPECT_EQ(EquipWornItem(0, 0), 501) << "equal value, later in the table, over the worn one";
  EXPECT_EQ(EquipWornItem(0, 1), 510);
  EXPECT_EQ(EquipWornItem(0, 2), 520) << "word 2 decides: 521 is worse";
  EXPECT_EQ(EquipWornItem(0, 3), 0) << "nothing held for slot 3: it stays empty";
  EXPECT_EQ(EquipWornItem(0, 4), 0) << "the accessory is not touched";
  EXPECT_EQ(MenuIF::GetItemCount(500), 1) << "the old weapon is held again";
}

TEST_F(EquipScreenTest, EmptyRowsRemovalAndTheBattleAccessory) {
  Wear(0, 500);
  Wear(2, 520);
  Wear(4, 554);
  Open();
  // The weapon's candidate list is empty: confirming it is refused.
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->candidates);
  Step();
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  EXPECT_EQ(EquipWornItem(0, 0), 500);
  // Cancel is sent as a release here: that is the event on which the candidate list goes back.
  Step({}, {kCancel});
  EXPECT_EQ(manager->GetFocus(), root->slots);
  // Slot 2: the empty row empties it with the cancel sound.
  Step({kDown});
  Step({kDown});
  EXPECT_EQ(root->slots->cursor, 2);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->candidates);
  Step();
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{3});
  EXPECT_EQ(EquipWornItem(0, 2), 0);
  EXPECT_EQ(MenuIF::GetItemCount(520), 1);
  EXPECT_EQ(manager->GetFocus(), root->slots);
  // Removal: refused on the weapon, and on 554 in a battle.
  root->slots->cursor = 0;
  Step();
  menu_test::Sounds().clear();
  Step({kRemove});
  EXPECT_EQ(EquipWornItem(0, 0), 500);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  SetSystemFlag(2, 1);
  root->slots->cursor = 4;
  Step();
  menu_test::Sounds().clear();
  Step({kRemove});
  // Confirm on the worn 554 is refused in a battle just as removal is, so the candidates stay
  // closed and a second sound 4 is logged.
  Step({kConfirm});
  EXPECT_EQ(EquipWornItem(0, 4), 554);
  EXPECT_EQ(manager->GetFocus(), root->slots);
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{4, 4}));
  SetSystemFlag(2, 0);
  // Same slot, item and key with the flag cleared: the removal now works, which ties the refusals
  // above to the battle.
  Step({kRemove});
  EXPECT_EQ(EquipWornItem(0, 4), 0);
}

TEST_F(EquipScreenTest, SkillPanelFitsTheItemOnlyForTheReading) {
  menu_test::DrawRecorder draws;
  Wear(0, 502);
  MenuIF::SetItemCount(500, 2);
  for (int32_t id = 3000; id <= 3002; ++id) {
    MenuSprDef bar = menu_test::SpriteDef(id, 0, 0, 200, 10);
    root->skills->GetSprManager()->AddSprite(bar);
  }
  Open();
  // 502 is worn and 500 is merely held, so both cases are drawn. Reading the skills may fit the
  // item for a moment, but the worn weapon and both counts must be back once Draw returns.
  for (int32_t item : {502, 500}) {
    root->skills->item = item;
    root->skills->position = 0;
    root->skills->Draw();
    EXPECT_EQ(EquipWornItem(0, 0), 502) << item;
    EXPECT_EQ(MenuIF::GetItemCount(500), 2) << item;
    EXPECT_EQ(MenuIF::GetItemCount(502), 0) << item;
  }
}

TEST_F(EquipScreenTest, FiveSortPressesReturnToTableOrder) {
  for (int32_t id : {500, 501, 502}) MenuIF::SetItemCount(id, 1);
  Open();
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->candidates);
  auto ids = [&] {
    std::vector<int32_t> out;
    for (const EquipCandidate& c : root->candidates->Rows()) out.push_back(c.item);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int32_t>{500, 501, 502}));
  // The index runs 1, 2, 3, 4 and then 5 % 5 = 0, which is table order again.
  for (int32_t press = 1; press <= 5; ++press) {
    Step({kSort});
    EXPECT_EQ(root->candidates->sortIndex, press % 5);
  }
  EXPECT_EQ(ids(), (std::vector<int32_t>{500, 501, 502}));
}

TEST_F(EquipScreenTest, SwitchingMembersWithOneAndInABattle) {
  Open();
  menu_test::Sounds().clear();
  Step({kNext});
  EXPECT_EQ(root->param, 0);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{5});
  // From here on the facade answers with six members instead of one.
  FacadeState six{1, 2, 3, 4, 5, 6};
  SetSystemFlag(2, 1);
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    Step({kNext});
    seen.push_back(root->param);
  }
  // In a battle the switch wraps after position 3, so the members at positions 4 and 5 are not
  // reached.
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(root->candidates->param, 1);
}

TEST_F(EquipScreenTest, APreselectedItemOpensItsSlotsCandidates) {
  MenuIF::SetItemCount(510, 1);
  // 500 gives slot 0 a candidate as well, so landing on slot 1 shows that the jump follows the
  // kind of 510: slots 0 to 4 take kinds 3 to 7, and 510 is kind 4.
  MenuIF::SetItemCount(500, 1);
  root->slots->SetPreselect(510);
  root->param = 0;
  manager->SelectRoot(7);
  manager->BeginFocused();
  Step();
  Step();
  EXPECT_EQ(manager->GetFocus(), root->candidates);
  EXPECT_EQ(root->slots->cursor, 1);
  EXPECT_EQ(root->candidates->targetSlot, 1);
  EXPECT_EQ(root->candidates->CurrentItem(), 510);
}

}  // namespace
