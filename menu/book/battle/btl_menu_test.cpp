// The battle menu through the menu manager, frame by frame: the open
// request and the flags that hold it, the command panel's keys, commands
// and cancel, the member choice, the passive panels' timers, labels and
// gauges, the enemy names and the over-limit sound, and the functions'
// behaviour without root 5 or with positions outside the party.
#include "menu/book/battle/btl_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/sysflag.h"
#include "engine/user_tables.h"
#include "field/map/field_system.h"
#include "game/state/game_data.h"
#include "game/state/config_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "input/bindings/action_table.h"
#include "menu/book/battle/btl_enemy_view.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "testsupport/scripted_input.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;

// The menu draws recorded, with a number's slot written out in its text.
class TextRecorder : public menu_test::DrawRecorder {
 public:
  // The base constructor has run by now, so this takes the sinks in force and swaps only the text
  // one; the other draws go on being recorded. Slot 0 is copied while drawing, because the next
  // number drawn through it would replace its content.
  TextRecorder() {
    MenuDrawSinks sinks = GetMenuDrawSinks();
    sinks.text = [](const CFontString& t, int, int32_t) {
      menu_test::Recorded().texts.push_back(
          {t.GetText() == "\x0B(0)" ? CopyTextSlot(0) : t.GetText(), 0, 0, 0, 0, 0, 0, 0});
    };
    SetMenuDrawSinks(sinks);
  }
};
using window_test::Input;
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kLeft = ACTION_Select_Menu_Item_Left,
                  kRight = ACTION_Select_Menu_Item_Right;
// The same numbers as in btl_menu.cpp, repeated because its constants are in an unnamed namespace
// and cannot be seen from here.
constexpr int kFlagSuspended = 5, kFlagNoMenus = 16, kFlagPause = kFlagPaused;

// Runs the real manager with roots 5 and 22 over faked input, sound and game state. The fakes are
// members, so they exist before SetUp and are still there when TearDown destroys the manager.
class BtlMenuTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // System flags are process-wide, so leftovers of another test could hold an open request or
    // stop the control-mode switch.
    for (int flag : {2, 3, 5, 9, 16, 32}) SetSystemFlag(flag, 0);
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    // Each text is set to "t" and its own id, so a test can tell from a recorded draw which text
    // id the panel used.
    for (int32_t id : {30103, 30104, 30105, 30108, 30177, 30179, 30480, 30482, 30178})
      SetText(uint32_t(id), ("t" + std::to_string(id)).c_str(), ("t" + std::to_string(id)).c_str());
    ResetUserTables();
    // The factories are registered before the manager is created and asked for its roots.
    SetMenuRootFactory(5, MakeMenuObjBtl);
    SetMenuRootFactory(22, MakeMenuObjSpectacles);
    CreateMenuManager();
    manager = GetMenuObjManager();
    root = dynamic_cast<CMenuObjBtl*>(manager->GetRoot(5));
    ASSERT_NE(root, nullptr);
    // The scene's start: root 5 selected, every object reset, begun.
    manager->SelectRoot(5);
    manager->ResetAll();
    manager->BeginFocused();
    SetSystemFlag(2, 1);
  }
  void TearDown() override {
    // Two of the tests have already destroyed the manager by this point, so this call has to work
    // a second time.
    DestroyMenuManager();
    ClearMenuRootFactories();
    // Flag 24 is in this list and not in SetUp's because the data view turns it on.
    for (int flag : {2, 3, 5, 9, 16, 24, 32}) SetSystemFlag(flag, 0);
    ResetUserTables();
    DeleteStringDic();
  }
  // One frame of the scene: input, transitions, draw.
  void Frame(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    // The three lists are replaced on each call, so a press lasts one frame unless it is passed
    // again. held_actions is not touched here: what a test puts there stays until the test changes
    // it.
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().repeat_actions = std::move(repeat);
    // The order matters to the checks: a request is served in the input step, notices start in the
    // update, and the slide moves only in the draw, so one call shows the effects of all three.
    manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
  }
  // Opens the command panel and runs the 10 frames the side keys wait.
  void OpenCommands(int32_t wait = 10) {
    // This first frame goes to the root, which hands over the focus; the command panel gets its
    // own first input in the frame after. With a wait of 0 the panel has therefore had no input
    // when this returns.
    BtlMenuRequestOpen();
    Frame();
    ASSERT_EQ(manager->GetFocus(), root->select);
    for (int32_t i = 0; i < wait; ++i) Frame();
  }
  // Most tests load no layout, so a panel has no sprites until they are added here. An id that is
  // already there is skipped, which allows overlapping lists.
  static void AddSprites(CMenuObjBase* object, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
      if (object->GetSprManager()->FindSprite(id)) continue;
      MenuSprDef d = menu_test::SpriteDef(id);
      object->GetSprManager()->AddSprite(d);
    }
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const menu_test::Text& t : menu_test::Recorded().texts) out.push_back(t.text);
    return out;
  }
  // Compares whole texts, so "1P" is not found inside a longer one.
  static bool Shown(const std::string& text) {
    const std::vector<std::string> t = Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }

  // A party of characters 1, 2 and 3 on positions 0 to 2. Position 3 has a panel but no member,
  // which several tests rely on.
  FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  CMenuObjManager* manager = nullptr;
  CMenuObjBtl* root = nullptr;
};

TEST_F(BtlMenuTest, AnOpenRequestWaitsForThePauseAndTheSuspendingFlags) {
  // Each round ends with the menu closed and the flag clear, so the next one starts from the same
  // state and the sounds can be counted at the end.
  for (int flag : {kFlagPause, kFlagSuspended, kFlagNoMenus}) {
    SCOPED_TRACE(flag);
    SetSystemFlag(flag, 1);
    BtlMenuRequestOpen();
    // Two held frames show that the request outlasts more than one refusal.
    Frame();
    Frame();
    EXPECT_EQ(manager->GetFocus(), root) << "held while the flag is set";
    EXPECT_TRUE(root->openRequest);
    SetSystemFlag(flag, 0);
    Frame();
    EXPECT_EQ(manager->GetFocus(), root->select) << "served once the flag is clear";
    EXPECT_TRUE(GetSystemFlag(kFlagPaused));
    EXPECT_FALSE(BtlMenuIsMenuOpen()) << "flag 3 comes with the command panel's first input";
    Frame();
    EXPECT_TRUE(BtlMenuIsMenuOpen());
    Frame({kCancel});
    EXPECT_EQ(manager->GetFocus(), root);
    // The cancel gives the focus back to the root, but the menu-open flag falls only in the root's
    // own next input, hence one more frame.
    Frame();
    EXPECT_FALSE(BtlMenuIsMenuOpen());
    EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  }
  // One sound for each of the three requests: waiting behind a flag neither repeats nor drops it.
  EXPECT_EQ(std::count(menu_test::Sounds().begin(), menu_test::Sounds().end(), 6), 3) << "the open sound";
}

TEST_F(BtlMenuTest, AChangeOfRootInTheSameFrameWinsOverTheOpenRequest) {
  CPCStatus unit;
  BtlMenuShowUnitData(&unit);
  // Asked for after the data view but in the same frame; the root serves the view first whatever
  // the order of the calls.
  BtlMenuRequestOpen();
  Frame();
  EXPECT_EQ(manager->GetRootIndex(), 22);
  auto* view = dynamic_cast<CMenuObjSpectacles*>(manager->GetRoot(22));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetUnit(), &unit);
  EXPECT_TRUE(root->openRequest) << "served on a later frame";
}

// The enemy data view from the closed battle menu: it pauses and marks a
// menu open (what the battle waits on), ignores Confirm for 90 frames, then
// goes back to the battle menu, which the battle then sees closed.
TEST_F(BtlMenuTest, TheDataViewStaysNinetyFramesAndReturnsToTheBattleMenu) {
  CPCStatus unit;
  // Only marks the request; the frame that follows lets the root's input change to root 22.
  BtlMenuShowUnitData(&unit);
  Frame();
  ASSERT_EQ(manager->GetRootIndex(), 22);
  auto* view = dynamic_cast<CMenuObjSpectacles*>(manager->GetRoot(22));
  ASSERT_NE(view, nullptr);
  for (int flag : {int(kFlagPaused), 3, 24}) EXPECT_TRUE(GetSystemFlag(flag)) << flag;
  EXPECT_TRUE(BtlMenuIsMenuOpen());
  // Confirm is pressed on each of the view's first 90 input frames and must do nothing; the 91st
  // is the first that may close it.
  for (int32_t i = 1; i <= CMenuObjSpectacles::kMinimumFrames; ++i) {
    Frame({kConfirm});
    ASSERT_EQ(manager->GetRootIndex(), 22) << "Confirm at frame " << i;
  }
  // Cancel acts on its release here, while Confirm further down acts on its press.
  Frame({}, {kCancel});
  EXPECT_EQ(manager->GetFocus(), root) << "Cancel released after the 90th frame";
  for (int flag : {int(kFlagPaused), 24}) EXPECT_FALSE(GetSystemFlag(flag)) << flag;
  EXPECT_EQ(view->GetUnit(), nullptr) << "the stop forgets the unit";
  // The view does not clear flag 3 for the battle; the battle menu's first input after the return
  // does.
  Frame();
  EXPECT_FALSE(BtlMenuIsMenuOpen());
  // Shown again, Confirm closes it as well.
  BtlMenuShowUnitData(nullptr);
  Frame();
  ASSERT_EQ(manager->GetRootIndex(), 22);
  // The second showing needs the full 90 frames again, so the count has to restart with each
  // opening.
  for (int32_t i = 0; i < CMenuObjSpectacles::kMinimumFrames; ++i) Frame();
  Frame({kConfirm});
  EXPECT_EQ(manager->GetFocus(), root);
}

// The card's element icons fill each row from its start, resisted (below
// 100) in the first and weak (above 100) in the second, none at exactly
// 100; the sub-gauges show only once game-flag bit 1906 is set, each as wide
// as its rate; without a unit nothing of the unit is drawn.
TEST_F(BtlMenuTest, TheDataCardShowsElementsByRateAndGaugesAfterTheirFlag) {
  // The card is drawn directly, without changing to root 22 or running a frame.
  auto* view = dynamic_cast<CMenuObjSpectacles*>(manager->GetRoot(22));
  ASSERT_NE(view, nullptr);
  CMenuObjSpectaclesParam* card = view->card;
  std::initializer_list<int32_t> ids = {2000, 3000, 3001, 3002, 3100, 3200, 4000, 4001, 4002,
                                        4003, 4004, 4005, 4100, 4101, 4102, 4103, 4104, 4105};
  AddSprites(card, ids);
  CPCStatus unit;
  unit.SetCharaId(300);
  // Elements 0, 2 and 4 (50, 0 and 99) are below 100 and fill 4000 to 4002; elements 3 and 5 (150
  // and 200) are above and fill 4100 and 4101. Element 1, at exactly 100, takes no icon.
  const int32_t rates[6] = {50, 100, 0, 150, 99, 200};
  std::copy(std::begin(rates), std::end(rates), unit.b.element);
  unit.SetSubGaugeMax(0, 100);
  unit.SetSubGauge(0, 40);
  // The flags belong to the whole program, so they are cleared before the test and again once the
  // gauges are checked.
  std::memset(ScenarioFlags(), 0, 512);
  card->unit = &unit;
  const auto shown = [&](int32_t id) { return !card->GetSprManager()->FindSprite(id)->IsHidden(); };
  card->Draw();
  for (int32_t id : {4000, 4001, 4002, 4100, 4101}) EXPECT_TRUE(shown(id)) << id;
  for (int32_t id : {4003, 4004, 4005, 4102, 4103, 4104, 4105}) EXPECT_FALSE(shown(id)) << id;
  const float pictureWidth = card->GetSprManager()->FindSprite(4000)->definition().rest.uvWidth;
  // The icon's place in the row and its picture are separate things: the second slot shows element
  // 2, two picture widths along the texture, because element 1 was passed over.
  EXPECT_FLOAT_EQ(card->GetSprManager()->FindSprite(4001)->key().u,
                  card->GetSprManager()->FindSprite(4001)->definition().rest.u + 2 * pictureWidth)
      << "the second resisted icon pictures element 2";
  for (int32_t id : {3000, 3100, 3200}) EXPECT_FALSE(shown(id)) << "before flag 1906: " << id;
  // Bit 1906 is bit 2 of byte 238, since 238 * 8 is 1904.
  ScenarioFlags()[1906 / 8] |= uint8_t(1 << (1906 % 8));
  card->Draw();
  for (int32_t id : {3000, 3100, 3200}) EXPECT_TRUE(shown(id)) << "after flag 1906: " << id;
  CMenuSprObj* gauge = card->GetSprManager()->FindSprite(3000);
  // A sub-gauge of 40 out of 100 gives 0.4 of the sprite's laid-out width.
  EXPECT_FLOAT_EQ(gauge->key().width, gauge->definition().rest.width * 0.4f);
  std::memset(ScenarioFlags(), 0, 512);

  card->unit = nullptr;
  // The earlier draws left their texts in the recorder; without clearing them the check for an
  // empty card would see those.
  menu_test::Recorded().texts.clear();
  card->Draw();
  // Sprite 2000 and the gauges from 3000 on are exempt, so this says nothing of whether they show;
  // the element icons must be hidden.
  for (int32_t id : ids) EXPECT_TRUE(id == 2000 || id / 1000 == 3 || !shown(id)) << id;
  EXPECT_TRUE(Texts().empty()) << "the empty card draws no texts";
}

// The member panels as the pad unit's mouse targets: 260 x 150 from each
// shown member's place on the screen, sliding with the status panel; none
// beyond the party or without root 5.
TEST_F(BtlMenuTest, MemberPanelRectanglesForThePointer) {
  int32_t rect[4] = {};
  // The frame's draw carries out the slide and moves the status panel 100 down.
  BtlMenuSlidePanels(1, 100);
  Frame();
  for (int32_t p = 0; p < 3; ++p) {
    CMenuObjBtlStatusOne* m = root->status->members[p];
    // Set after the frame and with no draw in between, so the rectangle is right only because the
    // function refreshes the matrices itself.
    m->current.restX = 10.0f + 300.0f * float(p);
    m->current.restY = 500.0f;
    ASSERT_TRUE(BtlMenuMemberPanelRect(p, rect)) << p;
    EXPECT_EQ(rect[0], 10 + 300 * p) << p;
    EXPECT_EQ(rect[1], 600) << "500 and the status panel slid 100 down: " << p;
    EXPECT_EQ(rect[2] - rect[0], 260) << p;
    EXPECT_EQ(rect[3] - rect[1], 150) << p;
  }
  // -1 and 4 lie outside the array of panels; 3 lies inside it but beyond the party of three,
  // which is a separate check.
  for (int32_t p : {-1, 3, 4}) EXPECT_FALSE(BtlMenuMemberPanelRect(p, rect)) << p;
  DestroyMenuManager();
  EXPECT_FALSE(BtlMenuMemberPanelRect(0, rect));
}

TEST_F(BtlMenuTest, CancelClosesWithNoCommandAndTheInitialCommandIsUsedOnce) {
  // 3 is CMenuObjBtlSelect::kStrategy.
  const int32_t strategy = 3;
  BtlMenuSetMode(&strategy);
  // No waiting frames, so the cursor is read exactly as the opening left it.
  OpenCommands(0);
  EXPECT_EQ(root->select->cursor, 3);
  // Leftovers of an earlier choice, put there so that the zeros after the cancel can only come
  // from Close.
  root->state.command = 5;
  root->state.result = 2;
  menu_test::Sounds().clear();
  Frame({kCancel});
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{7}));
  EXPECT_EQ(root->state.command, 0);
  EXPECT_EQ(root->state.result, 0);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  Frame();
  OpenCommands(0);
  EXPECT_EQ(root->select->cursor, 0) << "the next opening starts on command 0";
  Frame({kCancel});
  Frame();
  // Null stands for command 0.
  BtlMenuSetMode(nullptr);
  OpenCommands(0);
  EXPECT_EQ(root->select->cursor, 0);
  // A command outside the seven starts on the first.
  for (int32_t outside : {7, -1, 1000}) {
    // The panel is still open from the opening before, so each round closes it first. The values
    // are one past the last command, one before the first and one far outside.
    Frame({kCancel});
    Frame();
    BtlMenuSetMode(&outside);
    OpenCommands(0);
    EXPECT_EQ(root->select->cursor, 0) << outside;
  }
}

TEST_F(BtlMenuTest, SideKeysWaitTenFramesAndWrapOnAFreshPressOnly) {
  BtlMenuRequestOpen();
  Frame();
  // Ten fresh presses in a row, one for each input call of the wait; the eleventh below is the
  // first to move the cursor.
  for (int32_t i = 0; i < 10; ++i) Frame({kLeft});
  EXPECT_EQ(root->select->cursor, 0) << "left ignored for the first 10 input calls";
  Frame({kLeft});
  // The side keys run over commands 0 to 4, so left from 0 lands on 4 and right from 4 on 0; 5 and
  // 6 are not reached this way.
  EXPECT_EQ(root->select->cursor, 4) << "a press at 0 wraps to the escape";
  Frame({}, {}, {kRight});
  EXPECT_EQ(root->select->cursor, 4) << "a repeat does not wrap";
  Frame({kRight});
  EXPECT_EQ(root->select->cursor, 0);
  // The same rule at the other end: a repeating left at 0 stays there, so a key held down stops at
  // the edge.
  Frame({}, {}, {kLeft});
  EXPECT_EQ(root->select->cursor, 0);

  // Confirm already acts in the first frames.
  Frame({kCancel});
  Frame();
  BtlMenuRequestOpen();
  Frame();
  // The panel's very first input. The wait covers the side keys only, so Confirm takes command 0
  // at once, sets result 1 and goes on to the member choice.
  Frame({kConfirm});
  EXPECT_EQ(manager->GetFocus(), root->status);
  EXPECT_EQ(root->state.result, 1);
}

TEST_F(BtlMenuTest, ZoomAndAnglePressesStepTheCameraOnlyWhileTheCameraKeyIsHeld) {
  OpenCommands();
  CConfigData* config = CConfigData::Get();
  // The configuration is a shared object, so both camera states are set to a known 0 before the
  // steps are counted.
  config->ResetNaviStateA();
  config->ResetNaviStateB();
  auto pad = std::make_unique<testsupport::ScriptedInput>();
  // Held keys and presses reach the menu by two ways: the held camera key through the window
  // input, the fresh press through the scripted pad. Both have to be in place before the frame
  // runs.
  const auto press = [&](std::vector<int32_t> held, std::vector<int32_t> pressed) {
    pad->Reset();
    for (int32_t action : pressed) pad->Plan(action, 0, 1);
    pad->Next();
    Input().held_actions = std::move(held);
    Frame();
  };
  // The press alone must leave the state at 0; the next call repeats it with the camera key held,
  // so only that key makes the difference.
  press({}, {ACTION_Change_Camera_Zoom_Btl});
  EXPECT_EQ(config->GetNaviStateA(), 0) << "without the camera key";
  press({ACTION_Change_Camera_Btl}, {ACTION_Change_Camera_Zoom_Btl});
  EXPECT_EQ(config->GetNaviStateA(), 1);
  press({ACTION_Change_Camera_Btl}, {ACTION_Change_Camera_Angle_Btl});
  EXPECT_EQ(config->GetNaviStateB(), 1);
  // Both states stand at 1 by now, so the one reset press is seen to clear the two together.
  press({ACTION_Change_Camera_Btl}, {ACTION_Reset_Camera});
  EXPECT_EQ(config->GetNaviStateA(), 0);
  EXPECT_EQ(config->GetNaviStateB(), 0);
  Input().held_actions.clear();
}

TEST_F(BtlMenuTest, TheEscapeClosesWithResultThreeAndItsOtherName) {
  // Set before the opening, to show that opening the panel does not clear it.
  BtlMenuSelectSetB(1);
  AddSprites(root->select, {1000, 1001, 1002, 1003, 1004, 1100});
  const int32_t escape = 4;
  BtlMenuSetMode(&escape);
  BtlMenuRequestOpen();
  Frame();
  EXPECT_EQ(root->select->escapeAlt, 1) << "the battle's switch stays for the opening";
  TextRecorder draws;
  // Read after the opening, so only the frames that follow are measured: twelve frames at one step
  // per six are two steps, 0.125 each.
  const float column = root->select->iconColumn[4];
  for (int32_t i = 0; i < 12; ++i) Frame();
  EXPECT_TRUE(Shown("t30480"));
  EXPECT_FLOAT_EQ(root->select->iconColumn[4] - column, 0.25f) << "the escape icon steps every 6 frames";
  // The escape needs no member, so Confirm closes the menu directly and the focus goes to the
  // root, not to the status panel.
  Frame({kConfirm});
  EXPECT_EQ(root->state.command, 4);
  EXPECT_EQ(root->state.result, 3);
  EXPECT_EQ(manager->GetFocus(), root);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  Frame();
  EXPECT_FALSE(BtlMenuIsMenuOpen());
}

TEST_F(BtlMenuTest, DisabledCommandsAndTheFixedAccessoryGreyingTheItemCommand) {
  // Bit n of the mask stands for command n, so 1 << 1 is mask 2 and greys command 1 alone.
  BtlMenuSelectSetA(1 << 1);
  OpenCommands();
  EXPECT_EQ(root->select->disabledMask, 2);
  EXPECT_TRUE(root->select->IsDisabled(1));
  EXPECT_FALSE(root->select->IsDisabled(2));
  // Command 2 is not in the mask, so what disables it below is the item worn by the member on
  // position 2.
  GetGameData().GetPartyMemberStatus(2)->b.equip[4] = 554;
  ASSERT_EQ(MenuIF::GetMemberEquip4(2), 554);
  EXPECT_TRUE(root->select->IsDisabled(2)) << "one member's 554 greys the item command";
  root->select->cursor = 2;
  menu_test::Sounds().clear();
  Frame({kConfirm});
  // A disabled command answers with sound 4 and keeps the focus on the command panel.
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{4}));
  EXPECT_EQ(manager->GetFocus(), root->select);
  GetGameData().GetPartyMemberStatus(2)->b.equip[4] = 0;
}

TEST_F(BtlMenuTest, TheMemberChoiceLeadsToTheScreenOrRefusesTheItemOnADownMember) {
  root->select->cursor = 0;
  OpenCommands();
  root->select->cursor = 2;
  // Command 2 asks for a member: the status panel takes the focus and keeps the command that
  // asked, while the result is already 2.
  Frame({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->status);
  EXPECT_EQ(root->status->command, 2);
  EXPECT_EQ(root->state.result, 2);
  // A repeat is enough to move within the row; the wrap further down uses a fresh press.
  Frame({}, {}, {kRight});
  EXPECT_EQ(root->status->cursor, 1);
  // With no HP left, the member on position 1 is refused for the item command: sound 4, and the
  // choice stays open.
  GetGameData().GetPartyMemberStatus(1)->b.hp = 0;
  menu_test::Sounds().clear();
  Frame({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{4}));
  EXPECT_EQ(manager->GetFocus(), root->status);
  // Cancel works on the release and gives the command panel back.
  Frame({kCancel});
  // The press alone changes nothing; the release in the next call goes back.
  EXPECT_EQ(manager->GetFocus(), root->status);
  Frame({}, {kCancel});
  EXPECT_EQ(manager->GetFocus(), root->select);
  // Equipment for member 3 (wrapping left from 0).
  root->select->cursor = 1;
  Frame({kConfirm});
  // The cursor is put on 0 so that one press to the left has to wrap to the last member, position
  // 2 in a party of three and not panel 3.
  root->status->cursor = 0;
  Frame({kLeft});
  EXPECT_EQ(root->status->cursor, 2) << "three members";
  Frame({kConfirm});
  EXPECT_EQ(manager->GetRootIndex(), 7);
  // The state holds the character and not the position: position 2 is character 3 in this party.
  EXPECT_EQ(root->state.charaId, 3);
}

TEST_F(BtlMenuTest, PanelsSlideOutInOneFrameAndBackInTwo) {
  const float rest = root->status->layout.restY;
  // At a speed equal to the limit, a single frame covers the whole way.
  BtlMenuSlidePanels(1, 350);
  Frame();
  EXPECT_FLOAT_EQ(root->slideOffset, 350);
  EXPECT_FLOAT_EQ(root->status->current.restY, rest + 350);
  // The status panel moves down, but the gauges move to the left by the same offset.
  EXPECT_FLOAT_EQ(root->escapeGauge->current.restX, root->escapeGauge->layout.restX - 350);
  Frame();
  EXPECT_FLOAT_EQ(root->slideOffset, 350) << "capped";
  // Back at 300 a frame: 350 - 300 leaves 50, and 50 - 300 is held at 0.
  BtlMenuSlidePanels(0, 300);
  Frame();
  EXPECT_FLOAT_EQ(root->slideOffset, 50);
  Frame();
  EXPECT_FLOAT_EQ(root->slideOffset, 0);
  EXPECT_FLOAT_EQ(root->status->current.restY, rest);
  // A negative speed moves the panels the other way, never past either end.
  BtlMenuSlidePanels(1, -40);
  Frame();
  EXPECT_FLOAT_EQ(root->slideOffset, 0);
  // Sliding in at -400 adds 400 to the offset, which is then held at 350; just before, sliding out
  // at -40 would have gone below 0.
  BtlMenuSlidePanels(0, -400);
  Frame();
  EXPECT_FLOAT_EQ(root->slideOffset, 350);
}

TEST_F(BtlMenuTest, FloatingNumbersRunTheirTimersAndTheSecondWaits) {
  CMenuObjBtlStatusOne* m = root->status->members[1];
  AddSprites(m, {1300, 1301});
  BtlMenuMemberPopValue(1, 111);
  // Both numbers start in the same frame on the same member, so their timers can be compared frame
  // by frame.
  BtlMenuMemberSetA(1, 222);
  EXPECT_EQ(m->popTimer1, 30);
  EXPECT_EQ(m->popTimer2, 120);
  TextRecorder draws;
  int firstShown = 0, secondShown = 0, secondFrom = -1;
  // 130 frames are more than the longer timer of 120, so the end of both numbers is seen.
  for (int frame = 1; frame <= 130; ++frame) {
    // Cleared before each frame, so a text counts only for the frame that drew it.
    menu_test::Recorded().texts.clear();
    Frame();
    if (Shown("111")) ++firstShown;
    if (Shown("222")) {
      ++secondShown;
      if (secondFrom < 0) secondFrom = frame;
    }
  }
  EXPECT_EQ(firstShown, 30);
  EXPECT_EQ(secondFrom, 90) << "drawn once the timer is down to 30";
  // Frames 90 to 120, both included, make 31.
  EXPECT_EQ(secondShown, 31);
  // A second value restarts the timer.
  BtlMenuMemberPopValue(1, 5);
  EXPECT_EQ(m->popTimer1, 30);
}

TEST_F(BtlMenuTest, PlayerLabelsOnlyWithTwoHumanPlayers) {
  // The member panels share one sprite list, so sprites added through one of them serve the others
  // too.
  AddSprites(root->status->members[0], {1500});
  // With slot 0 none of the three is automatic, so the number of players alone decides about the
  // labels at first.
  for (int32_t p = 0; p < 3; ++p) MenuIF::SetTacticsSlot(p, 0);
  TextRecorder draws;
  Frame();
  EXPECT_FALSE(Shown("1P"));
  gUserSlots[1] = 1;
  menu_test::Recorded().texts.clear();
  Frame();
  EXPECT_TRUE(Shown("1P"));
  EXPECT_TRUE(Shown("2P"));
  // Position 1 still has its player in gUserSlots; the slot value 2 takes it out of the count. One
  // player is left, so both labels go.
  MenuIF::SetTacticsSlot(1, 2);
  menu_test::Recorded().texts.clear();
  Frame();
  EXPECT_FALSE(Shown("2P")) << "an automatic member is no player";
  EXPECT_FALSE(Shown("1P"));
}

TEST_F(BtlMenuTest, GaugesPrintTheItemWaitAndNeverTheEscapeTime) {
  AddSprites(root->itemGauge, {1000, 1200, 1201, 1202, 1203, 1300});
  AddSprites(root->escapeGauge, {1000, 1200, 1201, 1202, 1203, 1300});
  root->itemGauge->Show();
  root->escapeGauge->Show();
  // 125 seconds print as 02 and 05. The escape gauge's 77 would print as 01 and 17, so the two
  // gauges cannot be mistaken for each other in the record.
  root->itemGauge->SetValue(125, 300);
  root->escapeGauge->SetValue(77, 300);
  TextRecorder draws;
  Frame();
  EXPECT_TRUE(Shown("02"));
  EXPECT_TRUE(Shown("05"));
  EXPECT_FALSE(Shown("01")) << "the escape gauge prints no time";
  EXPECT_FALSE(Shown("17"));
  // The bar's full width is 100 here, so 125 of 300 makes it about 41.7 wide.
  EXPECT_FLOAT_EQ(root->itemGauge->GetSprManager()->FindSprite(1000)->key().width, 100 * 125.0f / 300);
  // A maximum of 0 has no ratio to compute; the bar must come out with width 0 while the time
  // still prints as two 00 texts.
  root->itemGauge->SetValue(0, 0);
  menu_test::Recorded().texts.clear();
  Frame();
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "00"), 2);
  EXPECT_FLOAT_EQ(root->itemGauge->GetSprManager()->FindSprite(1000)->key().width, 0) << "a maximum of 0 is empty";
}

TEST_F(BtlMenuTest, EnemyNamesAddCountsForTheSameKey) {
  BtlMenuEnemyNameClear();
  BtlMenuEnemyNameSet(40, 1);
  BtlMenuEnemyNameSet(41, 1);
  // Adds to the entry made two calls before, although another id lies between; the entries keep
  // the order of their first appearance.
  BtlMenuEnemyNameSet(40, 1);
  ASSERT_EQ(root->enemyNames->entries.size(), 2u);
  EXPECT_EQ(root->enemyNames->entries[0].enemyId, 40);
  EXPECT_EQ(root->enemyNames->entries[0].count, 2);
  EXPECT_EQ(root->enemyNames->entries[1].count, 1);
  BtlMenuEnemyNameClear();
  EXPECT_TRUE(root->enemyNames->entries.empty());
}

TEST_F(BtlMenuTest, TheChargeSoundPlaysOncePerLevel) {
  GetGameData().data.overLimitsPoints = 150;  // level 1
  // Begun with the points already at level 1, so that the level counts as known and the first
  // frame plays nothing.
  root->overLimit->BeginTransition();
  // The hooks are process-wide, so they are saved here and put back at the end of the test.
  const game::state::GameDataHooks saved = game::state::GetGameDataHooks();
  game::state::GameDataHooks hooks = saved;
  hooks.storyValue = [] { return int32_t(1000); };
  game::state::SetGameDataHooks(hooks);
  menu_test::Sounds().clear();
  Frame();
  EXPECT_EQ(menu_test::Sounds().size(), 0u);
  GetGameData().data.overLimitsPoints = 250;  // level 2
  // Two frames on the new level: the first may play sound 21, the second must not play it again.
  Frame();
  Frame();
  EXPECT_EQ(std::count(menu_test::Sounds().begin(), menu_test::Sounds().end(), 21), 1);
  game::state::SetGameDataHooks(saved);
}

TEST_F(BtlMenuTest, PositionsOutsideThePartyAndCallsWithoutTheRootDoNothing) {
  // Position 3 has a panel, so the array's bounds would let it through; it is the party's size
  // that refuses it.
  BtlMenuLinkMember(1, 3, 0);
  EXPECT_EQ(root->status->members[3]->linkedPosition, -1) << "position 3 is not in a party of three";
  BtlMenuLinkMember(1, 1, 0);
  EXPECT_EQ(root->status->members[1]->linkedPosition, 0);
  // Turning the link off gives -1 even though another position is passed with it.
  BtlMenuLinkMember(0, 1, 0);
  EXPECT_EQ(root->status->members[1]->linkedPosition, -1);
  // -1 and 4 are the first positions outside the array on either side.
  for (int32_t p : {-1, 4, 100}) {
    BtlMenuMemberPopValue(p, 9);
    BtlMenuMemberSetValue(p, 2);
    BtlMenuMemberSetPair(p, 21, 0);
    BtlMenuHighlightMember(1, p);
  }
  // Looks at all four panels, so a write that strayed to a neighbour would be seen as well.
  for (CMenuObjBtlStatusOne* m : root->status->members) {
    EXPECT_EQ(m->popTimer1, 0);
    EXPECT_EQ(m->requestItem, 0);
  }
  DestroyMenuManager();
  // These calls have no result to check; they must simply return with no root to work on.
  BtlMenuRequestOpen();
  BtlMenuMemberPopValue(0, 1);
  BtlMenuEnemyNameSet(1, 1);
  BtlMenuResultText("a", "b");
  EXPECT_EQ(GetBtlMenuState(), nullptr);
  EXPECT_EQ(GetBtlItemGauge(), nullptr);
}

// The demo layout's battle menu: root 5 draws no panels of its own (the
// plain roots' four would cover the fight), its panels stand where their
// child records put them, the passive ones below the fighting units, and
// every sprite the panels and the data card look up by id is there.
TEST_F(BtlMenuTest, TheDemoLayoutPlacesTheBattleMenusPanels) {
  tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
  tools::AddBattleMenuSets(&desc);
  ASSERT_TRUE(manager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));
  // Fetched again from the manager, so the checks do not depend on the load having kept the
  // earlier object.
  root = dynamic_cast<CMenuObjBtl*>(manager->GetRoot(5));
  ASSERT_NE(root, nullptr);
  // The root's own sprite list is meant here; its panels have lists of their own.
  EXPECT_EQ(root->GetSprManager()->GetCount(), 0);
  // Writes out runs of ids given as first id and count: {1100, 4} becomes 1100 to 1103.
  const auto ids = [](std::initializer_list<std::pair<int32_t, int32_t>> runs) {
    std::vector<int32_t> out;
    for (auto [first, count] : runs)
      for (int32_t i = 0; i < count; ++i) out.push_back(first + i);
    return out;
  };
  // The ids the panels look up in code. A sprite that a panel newly asks for needs its place here
  // as well; members[0] stands for the four member panels, which share a list.
  const struct {
    CMenuObjBase* panel;
    std::vector<int32_t> sprites;
  } panels[] = {
      {root->status->members[0], ids({{1000, 2},
                                      {1100, 4},
                                      {1110, 3},
                                      {1200, 1},
                                      {1300, 2},
                                      {1400, 2},
                                      {1500, 1},
                                      {1600, 2},
                                      {2000, 4},
                                      {2100, 4},
                                      {3000, 1},
                                      {4000, 1},
                                      {5000, 1}})},
      {root->select, ids({{1000, 5}, {1100, 1}, {1200, 7}, {1300, 3}, {2000, 2}})},
      {root->enemyNames, ids({{1000, 4}, {1100, 4}, {1200, 4}, {1300, 4}})},
      {root->overLimit, {1000, 1201, 1205}},
      {root->escapeGauge, ids({{1000, 1}, {1200, 4}, {1300, 1}})},
      {root->itemGauge, ids({{1000, 1}, {1200, 4}, {1300, 1}})},
      {root->info, ids({{1000, 1}, {1100, 4}, {1200, 4}, {1300, 4}, {1400, 4}})},
      {root->skillName, {1200, 1201}},
      {root->grade, ids({{1000, 1}, {1100, 8}, {1200, 8}, {2000, 1}, {2100, 2}})},
      {root->cook, ids({{1100, 2}, {1200, 1}, {1300, 1}})},
      {root->help, ids({{1000, 3}, {1100, 4}, {1200, 3}, {1300, 4}})},
      {dynamic_cast<CMenuObjSpectacles*>(manager->GetRoot(22))->card,
       ids({{1100, 10}, {1200, 11}, {2000, 1}, {3000, 3}, {3100, 3}, {3200, 3}, {4000, 6}, {4100, 6}})},
  };
  // Each failure names the panel's type and the id, so one run lists the gaps instead of stopping
  // at the first.
  for (const auto& p : panels)
    for (int32_t id : p.sprites)
      EXPECT_NE(p.panel->GetSprManager()->FindSprite(id), nullptr) << p.panel->GetTypeName() << " " << id;
  for (CMenuObjBase* passive :
       std::initializer_list<CMenuObjBase*>{root->status, root->overLimit, root->escapeGauge, root->itemGauge})
    EXPECT_GT(passive->layout.restY, 530) << passive->GetTypeName();
  EXPECT_NE(root->escapeGauge->layout.restX, root->itemGauge->layout.restX);
  // BtlMenuMemberPanelRect gives each panel a width of 260, so neighbours must stand at least that
  // far apart for a pointer to hit one member only.
  for (int32_t i = 1; i < CMenuObjBtlStatus::kMembers; ++i)
    EXPECT_GE(root->status->members[i]->layout.restX - root->status->members[i - 1]->layout.restX,
              CMenuObjBtlStatus::kHitWidth)
        << "the member panels' hit areas do not overlap";
  EXPECT_NE(root->select->layout.restX, root->enemyNames->layout.restX);
  // The cooking panel finds its two prompt sprites by their places.
  root->cook->BeginTransition();
  EXPECT_NE(root->cook->GetSprManager()->FindSprite(CMenuObjBtlCook::kPromptId), nullptr);
  EXPECT_NE(root->cook->GetSprManager()->FindSprite(CMenuObjBtlCook::kSecondPromptId), nullptr);
}

// An item request draws its box (264 x 72, 16 left and 6 above sprite 1400)
// and the requesting member's icon right of the sprite, its cell by the
// character; a member with a gauge pulses three fading copies each of its
// portrait and type icon, additively, grown by their phases a third of the
// pulse apart.
TEST_F(BtlMenuTest, TheItemRequestBoxAndThePulsingPortraits) {
  CMenuObjBtlStatusOne* m = root->status->members[0];
  AddSprites(m, {1200, 1400, 1401, 5000});
  // The portrait and the type icon apart, each of its own size.
  for (auto [id, x, size] : {std::tuple{1200, 10.0f, 64.0f}, std::tuple{5000, 200.0f, 40.0f}})
    for (MenuSprKey* k :
         {&m->GetSprManager()->FindSprite(id)->definition().rest, &m->GetSprManager()->FindSprite(id)->key()}) {
      // Both the resting key and the current one are set, so the frame finds the same place
      // whichever it starts from. The two sprites differ in place and size, so each copy can later
      // be matched to its own.
      k->x = x;
      k->y = 20;
      k->width = k->height = size;
    }
  BtlMenuMemberSetPair(0, 21, 2);  // requested by position 2, character 3
  menu_test::DrawRecorder draws;
  Frame();
  const CMenuSprObj* anchor = m->GetSprManager()->FindSprite(1400);
  // A reference to the recorder's list, so it shows the new draws after the record is emptied and
  // the next frame has run.
  const auto& quads = menu_test::Recorded().quads;
  const auto box = std::find_if(quads.begin(), quads.end(), [&](const menu_test::Quad& q) {
    return q.key.width == 264 && q.key.height == 72 && q.key.x == anchor->key().x - 16 &&
           q.key.y == anchor->key().y - 6;
  });
  EXPECT_NE(box, quads.end()) << "the request's box";
  const auto icon = std::find_if(quads.begin(), quads.end(), [&](const menu_test::Quad& q) {
    return q.key.width == 48 && q.key.height == 64 && q.key.x == anchor->key().x + anchor->key().width;
  });
  ASSERT_NE(icon, quads.end()) << "the requester's icon";
  // The icon cells are 48 wide in a texture of 256: character 3 sits in column 2, so u is 96 /
  // 256, or 0.375.
  EXPECT_FLOAT_EQ(icon->key.u, 2.0f * 48 / 256);  // character 3: column 2 of row 0
  EXPECT_FLOAT_EQ(icon->key.v, 0.0f);

  const auto pulses = [&] {
    // The alpha is the top byte of the colour. A limit of 60 picks out the pulse copies; the count
    // of 0 before the gauge is set shows that no other quad is that faint.
    return std::count_if(quads.begin(), quads.end(),
                         [](const menu_test::Quad& q) { return (q.key.colors[0] >> 24) <= 60; });
  };
  EXPECT_EQ(pulses(), 0) << "no gauge, no pulse";
  GetGameData().GetPartyMemberStatus(0)->SetGauge(50.0f);
  // Emptied so that only the frame with the gauge is counted.
  menu_test::Recorded() = {};
  Frame();
  EXPECT_EQ(pulses(), 6) << "three copies of the portrait and of the icon";
  // Each copy stands centred on its sprite, grown and faded by its phase.
  std::vector<float> grown;
  for (const menu_test::Quad& q : quads) {
    // Skips the ordinary draws. What is left is matched to a sprite by its centre, since a copy
    // grows evenly around it.
    if ((q.key.colors[0] >> 24) > 60) continue;
    for (int32_t id : {1200, 5000}) {
      const MenuSprKey& k = m->GetSprManager()->FindSprite(id)->key();
      if (std::abs(q.key.x + q.key.width / 2 - (k.x + k.width / 2)) > 0.01f ||
          std::abs(q.key.y + q.key.height / 2 - (k.y + k.height / 2)) > 0.01f)
        continue;
      grown.push_back(q.key.width - k.width);
      EXPECT_FLOAT_EQ(q.key.height - k.height, grown.back()) << id;
      // Growth and alpha add up to 60: a copy grown by 20 has alpha 40.
      EXPECT_FLOAT_EQ(float(q.key.colors[0] >> 24), 60 - grown.back()) << "fading as it grows: " << id;
    }
  }
  EXPECT_EQ(grown.size(), 6u);
  std::sort(grown.begin(), grown.end());
  // The portrait's and the icon's copies of one phase grow by the same amount, so the six values
  // fold into three.
  grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
  ASSERT_EQ(grown.size(), 3u);
  EXPECT_FLOAT_EQ(grown[1] - grown[0], 20) << "phases a third of the pulse apart";
  EXPECT_FLOAT_EQ(grown[2] - grown[1], 20);
  // Each change of the blend has its return, so the number of recorded changes must be even.
  EXPECT_EQ(menu_test::Recorded().blends.size() % 2, 0u) << "the additive blend is put back";
}

// The control-mode switch: each position a player controls starts its
// 60-frame notice and steps its control mode on that player's press; not
// a position without a player, and nothing while the switch is off or the
// game is paused.
TEST_F(BtlMenuTest, TheControlModeSwitchOfEachPlayersPosition) {
  testsupport::ScriptedInput pad;
  // Position 0 belongs to player 0, position 2 to player 1, and position 1 to nobody.
  gUserSlots[0] = 0;
  gUserSlots[1] = -1;
  gUserSlots[2] = 1;
  for (int32_t p = 0; p < 3; ++p) MenuIF::SetTacticsSlot(p, 0);
  const auto press = [&] {
    // Planned for the next scripted frame, which the first Next makes current; the Next after the
    // menu's frame moves past it, so one press is not seen twice.
    pad.Plan(ACTION_Switch_Control_Mode, pad.Frame() + 1, 1);
    pad.Next();
    Frame();
    pad.Next();
  };
  BtlMenuSetControlSwitch(0);
  press();
  for (CMenuObjBtlStatusOne* m : root->status->members) EXPECT_EQ(m->modeNoticeTimer, 0) << "the switch is off";
  BtlMenuSetControlSwitch(1);
  // The switch is on again by now, so the pause alone is what holds this press back.
  SetSystemFlag(kFlagPause, 1);
  press();
  EXPECT_EQ(root->status->members[0]->modeNoticeTimer, 0) << "paused";
  SetSystemFlag(kFlagPause, 0);
  press();
  // The notice counts down from the frame it starts in.
  EXPECT_EQ(root->status->members[0]->modeNoticeTimer, CMenuObjBtlStatusOne::kModeNoticeFrames - 1);
  EXPECT_EQ(root->status->members[1]->modeNoticeTimer, 0) << "no player";
  EXPECT_EQ(root->status->members[2]->modeNoticeTimer, CMenuObjBtlStatusOne::kModeNoticeFrames - 1);
  // The slots started at 0 and three presses were made. A value of 1 shows that the presses with
  // the switch off and during the pause did not step the mode either.
  EXPECT_EQ(MenuIF::GetTacticsSlot(0), 1);
  EXPECT_EQ(MenuIF::GetTacticsSlot(1), 0);
  EXPECT_EQ(MenuIF::GetTacticsSlot(2), 1);
}

// The result screen's grade list: rows as the battle appends them, the
// title on 1000, labels on 1100 + i and values on 1200 + i; shown, it
// scrolls with the mouse wheel without having the focus, but not while the
// game is paused.
TEST_F(BtlMenuTest, TheGradeListScrollsWithTheWheelWhileShownAndNotPaused) {
  SetText(30406, "grade", "grade");
  AddSprites(root->grade,
             {1000, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207});
  BtlMenuGradeClear();
  // Twelve rows against eight visible ones leave room to scroll four rows down.
  for (int32_t i = 0; i < 12; ++i)
    BtlMenuResultText(("label" + std::to_string(i)).c_str(), ("value" + std::to_string(i)).c_str());
  BtlMenuShowGrade();
  EXPECT_EQ(root->grade->itemCount, 12);
  TextRecorder draws;
  Frame();
  EXPECT_TRUE(Shown("grade"));
  EXPECT_TRUE(Shown("label0"));
  EXPECT_TRUE(Shown("value7"));
  EXPECT_FALSE(Shown("label8")) << "eight rows at a time";
  Input().device = ui::window::kDeviceMouse;
  // The pointer is put far outside the screen, so it cannot be the pointer's place over the list
  // that makes the wheel work.
  Input().mouseX = Input().mouseY = -1000;
  MenuWheelPendingDown() = 3 * kMenuWheelUnit;
  Frame();
  EXPECT_EQ(root->grade->top, 1) << "a wheel step down, without the focus";
  EXPECT_EQ(manager->GetFocus(), root);
  SetSystemFlag(kFlagPause, 1);
  // This amount is not used up by the paused frame: no new one is given before the next check, and
  // the list still moves one row once the pause ends.
  MenuWheelPendingDown() = 3 * kMenuWheelUnit;
  Frame();
  EXPECT_EQ(root->grade->top, 1) << "paused";
  SetSystemFlag(kFlagPause, 0);
  menu_test::Recorded().texts.clear();
  Frame();
  EXPECT_EQ(root->grade->top, 2);
  // With row 2 at the top the list shows rows 2 to 9.
  EXPECT_TRUE(Shown("label9"));
  EXPECT_FALSE(Shown("label1"));
  BtlMenuHideGrade();
}

// The cooking panel: the first held of up, down, left, right chooses the
// shortcut; its cook's icon shows (none for a shortcut without a cook);
// the prompt shows the four key glyphs on the keyboard and the pad's
// direction glyph on a pad.
TEST_F(BtlMenuTest, TheCookingPanelsDirectionIconAndPrompt) {
  SetText(30408, "cook", "cook");
  CMenuObjBtlCook* cook = root->cook;
  AddSprites(cook, {1100, 1101, 1200, 1300});
  // The two prompt sprites stand where the layout puts them.
  for (auto [id, x, y] : {std::tuple{500, 6.0f, 12.0f}, std::tuple{501, 64.0f, 13.0f}}) {
    // Ids 500 and 501 are arbitrary to the panel; it knows these sprites by their places, so x and
    // y are what count.
    MenuSprDef d = menu_test::SpriteDef(id);
    d.rest.x = x;
    d.rest.y = y;
    cook->GetSprManager()->AddSprite(d);
  }
  // Must come after the sprites are added, since this is where the panel finds them; afterwards
  // they answer to its own two ids.
  cook->BeginTransition();
  ASSERT_NE(cook->GetSprManager()->FindSprite(CMenuObjBtlCook::kPromptId), nullptr);
  ASSERT_NE(cook->GetSprManager()->FindSprite(CMenuObjBtlCook::kSecondPromptId), nullptr);
  GetGameData().data.cookCounters[1] = 3;  // the down shortcut's cook: character 3
  BtlMenuShowCook();
  // Left stands first in the list on purpose: the panel's own order decides, not the order of the
  // held keys.
  Input().held_actions = {ACTION_Btl_Results_Cook_Left, ACTION_Btl_Results_Cook_Down};
  TextRecorder draws;
  Frame();
  EXPECT_EQ(cook->direction, 1) << "down before left";
  const CMenuSprObj* icon = cook->GetSprManager()->FindSprite(1300);
  EXPECT_FALSE(icon->IsHidden());
  // Character 3 again takes column 2, the same cells as the item request's icon.
  EXPECT_FLOAT_EQ(icon->key().u, 2.0f * 48 / 256);
  // Up is shortcut 0, whose counter is 0, so there is no cook and the icon must hide again.
  Input().held_actions = {ACTION_Btl_Results_Cook_Up};
  Frame();
  EXPECT_EQ(cook->direction, 0);
  EXPECT_TRUE(icon->IsHidden()) << "the up shortcut has no cook";
  // Finds the prompt by the word set for text 30408. An empty result means that no prompt was
  // drawn.
  const auto prompt = [] {
    for (const menu_test::Text& t : menu_test::Recorded().texts)
      if (t.text.find("cook") != std::string::npos) return t.text;
    return std::string();
  };
  menu_test::Recorded().texts.clear();
  Frame();
  const std::string keys = prompt();
  EXPECT_EQ(keys.find("\x06(VXXLBN)"), std::string::npos);
  Input().device = ui::window::kDeviceXInputPad;
  menu_test::Recorded().texts.clear();
  Frame();
  // rfind from position 0 is a starts-with test: the glyph must stand directly before the word.
  EXPECT_EQ(prompt().rfind("\x06(VXXLBN)cook", 0), 0u) << "the pad's direction glyph first";
  GetGameData().data.cookCounters[1] = 0;
}

// The help bar: turning the grade row off hides its sprites, glyph and
// text; with the keyboard the rows' frames widen to the left for the
// glyphs, the grade row's not while it is off.
TEST_F(BtlMenuTest, TheHelpBarsRowsAndTheirFrames) {
  SetText(30406, "grade", "grade");
  CMenuObjBtlHelp* help = root->help;
  std::initializer_list<int32_t> ids = {1000, 1001, 1002, 1100, 1101, 1102, 1103,
                                        1200, 1201, 1202, 1300, 1301, 1302, 1303};
  AddSprites(help, ids);
  // Called after the sprites are added, so the panel begins with them in place.
  help->BeginTransition();
  BtlMenuShowHelp();
  TextRecorder draws;
  Frame();
  EXPECT_TRUE(Shown("grade"));
  EXPECT_FALSE(help->GetSprManager()->FindSprite(1101)->IsHidden());
  EXPECT_TRUE(help->GetSprManager()->FindSprite(1100)->IsHidden()) << "the glyph anchor";
  const CMenuSprObj* gradeFrame = help->GetSprManager()->FindSprite(1102);
  // How far the frame's left edge has moved out. The width has to grow by the same amount, which
  // keeps the right edge where the layout put it.
  const float widened = gradeFrame->definition().rest.x - gradeFrame->key().x;
  EXPECT_GT(widened, 0) << "widened for the glyphs on the keyboard";
  EXPECT_LE(widened, 90);
  EXPECT_FLOAT_EQ(gradeFrame->key().width, gradeFrame->definition().rest.width + widened);
  // Turns off the grade row alone; the bar stays shown, so sprite 1301 of the other row must still
  // be visible.
  BtlMenuHelpOff();
  menu_test::Recorded().texts.clear();
  Frame();
  EXPECT_FALSE(Shown("grade"));
  for (int32_t id : {1101, 1102, 1103}) EXPECT_TRUE(help->GetSprManager()->FindSprite(id)->IsHidden()) << id;
  EXPECT_FALSE(help->GetSprManager()->FindSprite(1301)->IsHidden());
  // A row that is off gets no widening, so its frame returns to its laid-out place although it is
  // hidden.
  EXPECT_FLOAT_EQ(gradeFrame->key().x, gradeFrame->definition().rest.x) << "the grade row's frame as laid out";
  BtlMenuHideHelp();
}

}  // namespace
