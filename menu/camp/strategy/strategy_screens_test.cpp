// The strategy screens through the menu manager: the shortcut cursor's
// memory, the own-behaviour row, the battle device rule and the list's
// cancel; the formation point's area, analog steps, pointer and defaults;
// the operations grid's columns, locked rows, stage options, defaults, the
// arrow click and the name entry's way back.
#include "menu/camp/strategy/strategy_screens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/status_hooks.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_info.h"
#include "menu/system/name_entry.h"
#include "tools/btl_pack_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using game::state::FormationPoint;
using menu_if_test::FacadeState;
using tools::BtlRec;
using tools::BtlShape;
using window_test::Input;

// Drives the strategy screens frame by frame through a real menu manager, with a small strategy
// table, six party members and fake input devices. Each fixture test opens root 8, sends actions
// with Step or Press, then checks the focus, the root index and the stored game data. In the table
// the strategy ids 3, 5 and 7 sit at list indices 0, 1 and 2, so an id used in place of an index
// gives a different value. One action can serve two screens: kFormation opens the formation editor
// from root 8 but the name entry from root 9.
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kUp = ACTION_Select_Menu_Item_Up,
                  kDown = ACTION_Select_Menu_Item_Down, kLeft = ACTION_Select_Menu_Item_Left,
                  kRight = ACTION_Select_Menu_Item_Right, kOperations = ACTION_Change_Leader,
                  kFormation = ACTION_Strategy_Edit_Name, kDefault = ACTION_Strategy_Default;

// Strategy `id` at list index `number`.
BtlRec StrategyMain(uint32_t id, uint32_t number) {
  // Values are derived from the id, which keeps the records distinct: strategy 3 gets 5003 at
  // offset 16 and 6003 at offset 20.
  BtlRec r(388);
  r.U32(4, id).Text(8, "").U32(16, 5000 + id).U32(20, 6000 + id).U32(312, number);
  return r;
}
// Option `number` of a table key with its id and character mask.
BtlRec StrategySub(uint32_t key, uint32_t id, uint32_t number, uint32_t mask = 0x1FF) {
  // The mask has one bit per character, starting with character 1 at bit 0. The default 0x1FF sets
  // nine bits and so admits characters 1 to 9.
  BtlRec r(36);
  r.U32(4, key).U32(8, id).Text(12, "").U32(20, 7000 + id).U32(24, 8000 + id).U32(28, mask).U32(32, number);
  return r;
}

// The player 1 device's presses and releases the device-rule tests set.
std::vector<int32_t>& FirstPlayerPresses() {
  // The hooks are plain function pointers, so the lambdas in SetUp can't capture the fixture and
  // read these statics instead. Their contents outlive a test, which is why SetUp clears them.
  static std::vector<int32_t> presses;
  return presses;
}
std::vector<int32_t>& FirstPlayerReleases() {
  static std::vector<int32_t> releases;
  return releases;
}
// Returned by reference so that a test can assign the value the analog hook reports.
float& AnalogLeft() {
  static float v = 0;
  return v;
}

class StrategyScreensTest : public menu_test::EngineFixture {
 protected:
  // Order matters here: the table, texts and factories are in place before the manager is created
  // and its roots are fetched.
  void SetUp() override {
    SetSystemFlag(2, 0);
    SetSystemFlag(28, 0);
    FirstPlayerPresses().clear();
    FirstPlayerReleases().clear();
    AnalogLeft() = 0;
    StrategyInputHooks hooks;
    hooks.firstPlayerPressed = [](int32_t a) {
      for (int32_t p : FirstPlayerPresses())
        if (p == a) return true;
      return false;
    };
    hooks.firstPlayerReleased = [](int32_t a) {
      for (int32_t r : FirstPlayerReleases())
        if (r == a) return true;
      return false;
    };
    // The other directions report 0, so an analog move in a test can come only from Move_Left.
    hooks.analog = [](int32_t a) { return a == ACTION_Move_Left ? AnalogLeft() : 0.0f; };
    SetStrategyInputHooks(hooks);
    ui::text::InstallEmptyStringDic();
    AddText(30433, "locked", "locked");
    std::vector<BtlRec> subs;
    // Row 0: three options, the third only for character 1; row 5: the
    // stage options 40-43 among two plain ones; row 6 (key 7): one option.
    subs.push_back(StrategySub(0, 10, 0));
    subs.push_back(StrategySub(0, 11, 1));
    subs.push_back(StrategySub(0, 12, 2, 0x1));
    subs.push_back(StrategySub(5, 39, 0));
    // Gives ids 40 to 43 the numbers 1 to 4, between option 39 at number 0 and option 44 at number
    // 5.
    for (uint32_t i = 0; i < 4; ++i) subs.push_back(StrategySub(5, 40 + i, 1 + i));
    subs.push_back(StrategySub(5, 44, 5));
    subs.push_back(StrategySub(7, 70, 0));
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    ASSERT_TRUE((state.Load<BTL::CKz5BtlFileTA>("Z5BTTA  ", BtlShape::kStrategy,
                                                {StrategyMain(3, 0), StrategyMain(5, 1), StrategyMain(7, 2)}, subs)));
    SetMenuRootFactory(8, MakeMenuObjStraCommand);
    SetMenuRootFactory(9, MakeMenuObjStraOparation);
    SetMenuRootFactory(10, MakeMenuObjStraMarch);
    SetMenuRootFactory(18, MakeNameEntryRoot);
    manager = std::make_unique<CMenuObjManager>();
    // The manager owns the roots; these raw pointers are valid only until TearDown resets it. The
    // casts match the factories registered for the same indices.
    command = static_cast<CMenuObjStraCommand*>(manager->GetRoot(8));
    operations = static_cast<CMenuObjStraOparation*>(manager->GetRoot(9));
    formation = static_cast<CMenuObjStraMarch*>(manager->GetRoot(10));
  }
  void TearDown() override {
    // The manager goes first, while the factories, hooks and dictionary its objects may use are
    // still there.
    manager.reset();
    ClearMenuRootFactories();
    // An empty set of hooks puts the binding manager readers back.
    SetStrategyInputHooks({});
    game::state::SetStatusHooks({});
    DeleteStringDic();
    SetSystemFlag(2, 0);
    SetSystemFlag(28, 0);
  }
  // A new menu scene on a root: every object reset, the tree begun.
  void OpenScene(int root) {
    menu_test::OpenRoot(manager.get(), root);
    Step();
  }
  // Runs a single frame with just the given actions; nothing stays held for the next one. An
  // action must be listed again to count again.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    return menu_test::Frame(manager.get(), std::move(pressed), std::move(released), std::move(repeat));
  }
  // Reports the action as a fresh press and as a repeat in one frame, as a newly pushed key would
  // be. The grid needs the press to wrap, since a repeat alone stops at the edge.
  void Press(int32_t action) { Step({action}, {}, {action}); }
  std::vector<int32_t> TakeSounds() { return menu_test::TakeSounds(); }

  // Characters 1 to 6 fill positions 0 to 5, so the member at position 1 is character 2. Declared
  // before the manager, it is also destroyed after it.
  FacadeState state{1, 2, 3, 4, 5, 6};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjStraCommand* command = nullptr;
  CMenuObjStraOparation* operations = nullptr;
  CMenuObjStraMarch* formation = nullptr;
};

TEST_F(StrategyScreensTest, ShortcutCursorKeptWithinASceneAndResetByANewOne) {
  OpenScene(8);
  ASSERT_EQ(manager->GetFocus(), command->shortcut);
  Press(kDown);
  Press(kDown);
  EXPECT_EQ(command->shortcut->cursor, 2);
  // Into the formation editor of slot 2 and back.
  GetGameData().SetFormationValue(2, 7);
  // Slot 2 holds strategy id 7, whose list index is 2; that index is what the editor receives as
  // its page value.
  Step({kFormation});
  ASSERT_EQ(manager->GetRootIndex(), 10);
  EXPECT_EQ(formation->param, 2) << "the page value is the slot's list index";
  Step();
  ASSERT_EQ(manager->GetFocus(), formation->members);
  // Cancel goes in the second list because these screens act on its release, while confirm acts on
  // the press.
  Step({}, {kCancel});
  ASSERT_EQ(manager->GetFocus(), command->shortcut);
  Step();
  EXPECT_EQ(command->shortcut->cursor, 2);
  // Coming back from the editor kept the cursor at 2; a new scene resets the objects and brings it
  // to 0.
  OpenScene(8);
  Step();
  EXPECT_EQ(command->shortcut->cursor, 0);
}

TEST_F(StrategyScreensTest, OwnBehaviourRowIsNeitherAssignedNorEdited) {
  OpenScene(8);
  for (int i = 0; i < 3; ++i) Press(kDown);
  ASSERT_EQ(command->shortcut->cursor, 3);
  // Drops the sounds of the three cursor moves, so the check after the loop hears only the refused
  // actions.
  TakeSounds();
  for (int32_t action : {kConfirm, kOperations, kFormation}) {
    Step({action});
    EXPECT_EQ(manager->GetFocus(), command->shortcut);
    EXPECT_EQ(manager->GetRootIndex(), 8);
  }
  // The row ignores the actions in silence, unlike a locked row of the grid, which answers with
  // sound 4.
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(command->help->helpText, "");
  EXPECT_EQ(command->info->title, MenuIF::GetStrategyKindName(1));
}

TEST_F(StrategyScreensTest, ListConfirmStoresCancelDoesNotAndTheBattleDeviceRule) {
  GetGameData().SetFormationValue(0, 3);
  OpenScene(8);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), command->list);
  Step();
  EXPECT_EQ(command->list->CursorIndex(), 0) << "the list starts on the slot's strategy";
  Press(kDown);
  Step({}, {kCancel});
  EXPECT_EQ(manager->GetFocus(), command->shortcut);
  EXPECT_EQ(GetGameData().GetFormationValue(0), 3) << "a cancelled list stores nothing";
  Step({kConfirm});
  Step();
  Press(kDown);
  Press(kDown);
  Step({kConfirm});
  // Two steps down from index 0 reach index 2, and the slot stores that entry's id 7 instead of
  // the index.
  EXPECT_EQ(GetGameData().GetFormationValue(0), 7);
  // Player 1's device counts only during a battle.
  Step();
  FirstPlayerPresses() = {kConfirm};
  // The frame itself carries no action and system flag 2 is 0, so player 1's confirm is ignored.
  // With the flag set, the same press opens the list.
  Step();
  EXPECT_EQ(manager->GetFocus(), command->shortcut);
  SetSystemFlag(2, 1);
  Step();
  EXPECT_EQ(manager->GetFocus(), command->list);
  // Without this, player 1's confirm would still count as pressed in the frame that tests cancel.
  FirstPlayerPresses().clear();
  FirstPlayerReleases() = {kCancel};
  Step();
  EXPECT_EQ(manager->GetFocus(), command->shortcut) << "player 1's cancel leaves the list in a battle";
  EXPECT_EQ(GetGameData().GetFormationValue(0), 7);
}

// Needs no fixture: the clamp works on its argument alone.
TEST(StrategyFormation, PointsAreClampedIntoTheLeftHalfDisc) {
  struct Case {
    float x, y, wantX, wantY;
  };
  // The length of (-1, -1) is sqrt(2), so scaling gives -1 / sqrt(2) = -sqrt(0.5), about -0.707,
  // on both axes. That is left of the cap, so nothing more changes.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {-0.5f, 0.3f, -0.5f, 0.3f},  // inside: unchanged
      {2.0f, 0.0f, -0.2f, 0.0f},   // onto the circle, then capped
      {-1.0f, -1.0f, -d, -d},      // a diagonal push stays on the rim
      {0.5f, 0.5f, -0.2f, 0.5f},   // right of the cap
      {-3.0f, 0.0f, -1.0f, 0.0f},
      {0.0f, 1.0f, -0.2f, std::sqrt(0.96f)},    // the cap alone would leave the disc
      {0.1f, -1.0f, -0.2f, -std::sqrt(0.96f)},  // scaled, capped, back on the rim {NAN, INFINITY, -0.2f, 0.0f},  // a
                                                // stored point that is no number
  };
  for (const Case& c : cases) {
    const FormationPoint p = ClampFormationPoint({c.x, c.y, 4});
    EXPECT_NEAR(p.x, c.wantX, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(p.z, c.wantY, 1e-5f) << c.x << "," << c.y;
    // The flag isn't part of the clamp and must come through as it was.
    EXPECT_EQ(p.flag, 4);
    // The small margin allows for float rounding of points placed on the rim.
    EXPECT_LE(p.x * p.x + p.z * p.z, 1.0f + 1e-6f);
  }
}

TEST_F(StrategyScreensTest, FormationStepsPointerAndDefaults) {
  game::state::StatusHooks hooks;
  // The default x depends on the character and z on the record: character 2 gets x = -0.32 and
  // character 9 gets -0.39, so a point given to the wrong character is noticed.
  hooks.formation = [](int32_t record, int32_t chara, float* x, float* z) {
    *x = -0.3f - 0.01f * float(chara);
    *z = 0.01f * float(record);
    return true;
  };
  game::state::SetStatusHooks(hooks);
  GetGameData().SetFormationValue(1, 5);
  OpenScene(8);
  Press(kDown);
  Step({kFormation});
  ASSERT_EQ(manager->GetRootIndex(), 10);
  Step();
  Press(kDown);  // member at position 1
  EXPECT_EQ(formation->members->cursor, 1);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), formation->edit);
  MenuIF::SetMemberFormationPoint(1, 1, {-0.5f, 0.25f, 0});
  AnalogLeft() = 0.6f;
  Step();
  Step();
  // Two frames at 0.6 move the point by 2 * 0.02, from -0.5 to -0.54.
  EXPECT_NEAR(MenuIF::GetMemberFormationPoint(1, 1).x, -0.5f - 2 * 0.6f / 30, 1e-5f) << "analog / 30 a frame";
  // Stops the analog move, so the pointer alone decides the next position.
  AnalogLeft() = 0;
  // The pointer moves the member without any button.
  Input().device = ui::window::kDeviceMouse;
  // 180 pixels stand for the radius 1 of the disc: -72 and 18 pixels give the point (-0.4, 0.1),
  // which lies inside the allowed area.
  Input().mouseX = float(-0.4 * 180);
  Input().mouseY = float(0.1 * 180);
  Step();
  EXPECT_NEAR(MenuIF::GetMemberFormationPoint(1, 1).x, -0.4f, 1e-4f);
  EXPECT_NEAR(MenuIF::GetMemberFormationPoint(1, 1).z, 0.1f, 1e-4f);
  // Leaves mouse mode before the cancel, so the pointer no longer steers the member.
  Input().device = ui::window::kDeviceKeyboard;
  Step({}, {kCancel});
  ASSERT_EQ(manager->GetFocus(), formation->members);
  EXPECT_NEAR(MenuIF::GetMemberFormationPoint(1, 1).x, -0.4f, 1e-4f) << "cancel keeps the moved point";
  // The default restores every character's point, also outside the party.
  GetPCStatus(9)->SetFormationPoint(5, {-0.9f, 0.0f, 0});
  Step({kDefault});
  // Character 9 isn't among the six members, yet its point goes from -0.9 back to the hook's
  // -0.39. This point is stored under strategy id 5.
  EXPECT_NEAR(GetPCStatus(9)->GetFormationPoint(5).x, -0.39f, 1e-5f);
  EXPECT_NEAR(MenuIF::GetMemberFormationPoint(1, 1).x, -0.32f, 1e-5f);
}

TEST_F(StrategyScreensTest, OperationsColumnsOfSixMembersWrapAtBothEnds) {
  GetGameData().SetFormationValue(0, 3);
  OpenScene(8);
  Step({kOperations});
  ASSERT_EQ(manager->GetRootIndex(), 9);
  Step();
  CMenuObjStraOparationParam* grid = operations->grid;
  ASSERT_EQ(manager->GetFocus(), grid);
  Press(kLeft);
  // Four columns show six members, so the last page starts at 6 - 4 = 2 and member 5 is 2 + 3.
  EXPECT_EQ(grid->firstColumn, 2);
  EXPECT_EQ(grid->column, 3);
  EXPECT_EQ(grid->Member(), 5);
  Press(kRight);
  EXPECT_EQ(grid->firstColumn, 0);
  EXPECT_EQ(grid->column, 0);
  // Auto-repeat alone does not wrap.
  Step({}, {}, {kLeft});
  EXPECT_EQ(grid->Member(), 0);
  Press(kUp);
  // Up from row 0 wraps to the last of the eight rows.
  EXPECT_EQ(grid->row, 7);
}

TEST_F(StrategyScreensTest, LockedRowsStageOptionsAndTheDefaultName) {
  GetGameData().SetFormationValue(0, 3);
  OpenScene(8);
  Step({kOperations});
  Step();
  CMenuObjStraOparationParam* grid = operations->grid;
  // Stage 0: row 6 is locked and refuses confirm.
  ASSERT_EQ(MenuIF::GetStoryStage(), 0);
  // Row 6 is locked because the story stage is 0 and SetUp cleared flag 28; the locked text is the
  // one SetUp stored under 30433.
  EXPECT_EQ(StrategyOptionName(0, 0, 6), "locked");
  EXPECT_EQ(StrategyOptionName(0, 0, 0), "") << "no option stored yet";
  // Sets the row directly; the test is about confirm on a locked row, not about the way there.
  grid->row = 6;
  TakeSounds();
  Step({kConfirm});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  EXPECT_EQ(manager->GetFocus(), grid);
  // Options 40-43 appear one by one with the stage.
  struct Stage {
    int32_t item, wantListed;
  };
  GetGameData().SetItemCount(704, 0);
  CMenuObjStraOparationList* list = operations->list;
  list->member = 0;
  list->kind = 5;
  list->Build();
  // Only the plain options 39 and 44 are left while none of the stage options is open.
  EXPECT_EQ(list->entries.size(), 2u);
  // The counts add up over the loop: item 704 brings two stage options (2 to 4 entries), then 705
  // and 706 one more each.
  for (const Stage& s : {Stage{704, 4}, Stage{705, 5}, Stage{706, 6}}) {
    GetGameData().SetItemCount(s.item, 1);
    list->Build();
    EXPECT_EQ(int32_t(list->entries.size()), s.wantListed) << s.item;
  }
  // A character's mask decides: option 12 is for character 1 only.
  list->kind = 0;
  list->member = 1;
  list->Build();
  // Position 1 is character 2, whose bit is missing from option 12's mask 0x1, so options 10 and
  // 11 remain.
  EXPECT_EQ(list->entries.size(), 2u);
  // Confirm on row 0 opens the list on the current option and stores.
  MenuIF::SetMemberStrategyParam(0, 0, 0, 1);
  grid->row = 0;
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), list);
  // The list was last built by hand for member 1. Confirm has to set it up again for the grid's
  // cell, member 0, whose stored option is number 1.
  EXPECT_EQ(list->CursorIndex(), 1);
  Step();
  Press(kDown);
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), grid);
  // What is stored is the option's number 2, not its id 12. Member 0 is character 1, so this
  // option is on offer.
  EXPECT_EQ(MenuIF::GetMemberStrategyParam(0, 0, 0), 2);
  // The default key discards the custom name.
  MenuIF::SetStrategyName(0, "Mine");
  Step({kDefault});
  EXPECT_NE(MenuIF::GetStrategyName(0), "Mine");
  // The game data keeps custom names by strategy id, here 3 for slot 0, and an empty one means
  // there is no custom name.
  EXPECT_STREQ(GetGameData().GetStrategyName(3), "");
}

TEST_F(StrategyScreensTest, AnArrowClickNeverOpensTheListAndTheNameEntryComesBack) {
  GetGameData().SetFormationValue(0, 3);
  OpenScene(8);
  Step({kOperations});
  Step();
  CMenuObjStraOparationParam* grid = operations->grid;
  MenuSprDef arrow = menu_test::SpriteDef(3001, 900, 100, 40, 40);
  // SetUp loads no layout image, so the arrow is added by hand to give the click something to hit.
  grid->GetSprManager()->AddSprite(arrow);
  Input().device = ui::window::kDeviceMouse;
  Input().mouseX = 900 + 150 + 10;
  Input().mouseY = 100 + 20 + 140 + 10;
  Step({kConfirm});
  // With six members there is room to the right, so one click moves the first column from 0 to 1.
  EXPECT_EQ(grid->firstColumn, 1);
  EXPECT_EQ(manager->GetFocus(), grid) << "the click is used up";
  EXPECT_TRUE(operations->list->IsHiddenNow());
  // Back to the keyboard, so the pointer resting on the arrow plays no part in the steps that
  // follow.
  Input().device = ui::window::kDeviceKeyboard;
  // The name key opens the name entry in mode 12; a decided name comes back.
  Step({kFormation});
  ASSERT_EQ(manager->GetRootIndex(), 18);
  auto* entry = static_cast<CMenuObjString*>(manager->GetRoot(18));
  EXPECT_EQ(entry->entryMode, CMenuObjString::kStrategyNameMode);
  EXPECT_EQ(entry->defaultName, MenuIF::GetStrategyDefaultName(0));
  Step();
  ASSERT_EQ(manager->GetFocus(), entry->pages());
  entry->line()->SetName("Brave");
  // Puts the cursor on the decide row directly, so that a single confirm accepts the name without
  // typing it.
  entry->pages()->PutCursorOnRow(CMenuObjStringSelect::kDecideRow);
  Step({kConfirm});
  EXPECT_EQ(manager->GetRootIndex(), 9);
  EXPECT_EQ(manager->GetFocus(), grid);
  EXPECT_EQ(MenuIF::GetStrategyName(0), "Brave");
}

}  // namespace
