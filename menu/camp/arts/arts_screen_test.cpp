// The arts screen through the menu manager: healing from the menu and what
// each effect applies to, the panel row's shift, the derived arts and the
// skills named by titles, the set item and the headers, the restricted
// types, the automatic list for the back positions, the battle pick, the
// move between the shortcut lists, the button tags and the first frame's
// cursor sound.
#include "menu/camp/arts/arts_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_test_util.h"

namespace {

using BTL::CKz5BtlFileMA;
using BTL::CKz5BtlFileSK;
using game::state::TableRecord;
using menu_if_test::FacadeState;
using menu_if_test::LoadItems;
using window_test::Input;

constexpr int32_t kConfirm = ACTION_Confirm, kDown = ACTION_Select_Menu_Item_Down, kUse = ACTION_Artres_Use,
                  kMode = ACTION_Artres_ChangeMode, kSet = ACTION_Change_Artes_Set, kInfo = ACTION_Item_Info,
                  kNext = ACTION_Switch_Category_Right;

// A null record becomes an empty one, so a failed lookup never reaches BtlLength.
TableRecord AsRecord(const uint8_t* r) { return r ? TableRecord{r, BTL::BtlLength(r)} : TableRecord{}; }

// Arts ids 10 (heal 50 %, one member, TP 6), 11 (revive 30 %, one member),
// 12 (cure, whole party), 13 (heal, whole party), 14 (type 6), 15 (derived
// from 10, needing skills 40 and 436) and 16 (derived from 10, never used).
std::vector<tools::ArtsRow> Arts() {
  // Row 0 is the empty entry with id 0; rows 1-7 get the ids 10-16 through 9 + i. The tests mix
  // both numbers: the screen's `arts` values are row indexes, so art 1 is id 10, while LearnArts
  // and AddArtsUseCount take ids.
  std::vector<tools::ArtsRow> rows(8);
  const int32_t kinds[8] = {0, 1, 1, 2, 3, 6, 1, 1};
  for (int32_t i = 0; i < 8; ++i) {
    rows[size_t(i)].id = i == 0 ? 0 : 9 + i;
    rows[size_t(i)].kind = kinds[i];
    rows[size_t(i)].tpCost = 6;
    // Rows 1-4 can be used from the menu; type 6 in row 5 and the two derived arts cannot.
    rows[size_t(i)].menuUse = i >= 1 && i <= 4 ? 1 : 0;
    rows[size_t(i)].learners = {1, 2, 3};
  }
  rows[1].targetType = 2, rows[1].users[0] = 1, rows[1].supportAmounts[0] = 50;
  rows[2].targetType = 2, rows[2].users[0] = 2, rows[2].supportAmounts[0] = 30;
  rows[3].targetType = 3, rows[3].users[0] = 3;
  // The cure has no support amount, unlike the heals and the revive.
  rows[4].targetType = 3, rows[4].users[0] = 1, rows[4].supportAmounts[0] = 10;
  // Both derived arts get the same three conditions. The link to art 10 stands between the two
  // skills, so the skill list must skip it to come out as 40, 436.
  for (int32_t i : {6, 7}) {
    rows[size_t(i)].boostType[0] = 3, rows[size_t(i)].boostValue[0] = 40;
    rows[size_t(i)].boostType[1] = 1, rows[size_t(i)].boostValue[1] = 10;
    rows[size_t(i)].boostType[2] = 3, rows[size_t(i)].boostValue[2] = 436;
  }
  return rows;
}

class ArtsScreenTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // System flags are global, so they are cleared before and after each test; flag 2 means a
    // battle and flag 8 frees types 6 and 7.
    SetSystemFlag(2, 0);
    SetSystemFlag(8, 0);
    ASSERT_TRUE(state.Load<CKz5BtlFileMA>("Z5BTMA  ", tools::BtlShape::kStrings, tools::ArtsSetRecords(Arts())));
    tools::SkillRow plain{40, 0x1FF, 1, 0, 0, 0, 0, 0, 0, 2, 0, 1};
    // The 2.0 is the number that names title 2, whose name is text 777 in the titles loaded below.
    tools::SkillRow titled{436, 0x1FF, 1, 0, 0, 0, 2.0f, 0, 0, 1, 0, 1};
    ASSERT_TRUE(
        state.Load<CKz5BtlFileSK>("Z5BTSK  ", tools::BtlShape::kStrings, tools::SkillSetRecords({{}, plain, titled})));
    state.LoadFame({{0, 0, 0, 0, "", 0}, {2, 777, 778, 1, "", 0}});
    game::state::StatusHooks hooks;
    hooks.artsCount = [] { return int32_t(CKz5BtlFileMA::GetCount()); };
    // A negative index gives an empty record without asking the table.
    hooks.artsAt = [](int32_t i) { return i < 0 ? TableRecord{} : AsRecord(CKz5BtlFileMA::GetRecordByIndex(i)); };
    hooks.artsById = [](int32_t id) { return id < 0 ? TableRecord{} : AsRecord(CKz5BtlFileMA::GetRecordById(id)); };
    hooks.skillCount = [] { return int32_t(CKz5BtlFileSK::GetCount()); };
    hooks.skillAt = [](int32_t i) { return i < 0 ? TableRecord{} : AsRecord(CKz5BtlFileSK::GetRecordByIndex(i)); };
    hooks.skillById = [](int32_t id) { return id < 0 ? TableRecord{} : AsRecord(CKz5BtlFileSK::GetRecordById(id)); };
    game::state::SetStatusHooks(hooks);
    // Everyone learns all seven arts, so list row 0 is table index 1, list row 1 is index 2 and so
    // on.
    for (int32_t chara : {1, 2, 3})
      for (int32_t id = 10; id <= 16; ++id) GetPCStatus(chara)->LearnArts(id, false);
    // Defines the item without putting it in the inventory; a test that needs it held sets the
    // count itself.
    LoadItems({{kArtsSetItem, 1, 9, {}}});
    ui::text::InstallEmptyStringDic();
    // Registered before the manager is made and asked for root 3.
    SetMenuRootFactory(3, MakeMenuObjMagicArts);
    manager = std::make_unique<CMenuObjManager>();
    root = static_cast<CMenuObjMagicArts*>(manager->GetRoot(3));
  }
  void TearDown() override {
    // The manager goes first, so the screen is destroyed while the factories, hooks and string
    // dictionary are still in place. `root` is not valid after this.
    manager.reset();
    ClearMenuRootFactories();
    game::state::SetStatusHooks({});
    // The pick receiver is a global and would otherwise stay set for the next test.
    SetArtsBattlePick(nullptr);
    DeleteStringDic();
    SetSystemFlag(2, 0);
    SetSystemFlag(8, 0);
  }
  // Opens on a member; `settle` runs the list's first frame too, whose
  // cursor sound is then behind.
  void Open(int32_t position = 0, bool settle = true) {
    MenuMemberCursor = position;
    root->param = position;
    manager->SelectRoot(3);
    manager->BeginFocused();
    // This step runs the root's own Input, which gives the focus to a list. Only the next step
    // reaches the list.
    Step();
    if (settle) Step();
  }
  // Both action lists are replaced on each call, so an action lasts one step and Step() alone is a
  // frame without input.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    return manager->InputFocused();
  }
  void SetHp(int32_t position, int32_t hp) { GetGameData().GetPartyMemberStatus(position)->b.hp = hp; }
  void Vitals(int32_t position, int32_t hp, int32_t maxHp, int32_t tp) {
    CPCStatus* s = GetGameData().GetPartyMemberStatus(position);
    // The base and the current maximum are set to the same value, so a percentage of the maximum
    // is easy to follow.
    s->b.baseMaxHp = s->b.maxHp = maxHp;
    s->b.baseMaxTp = 100;
    s->b.hp = hp;
    s->b.maxTp = 100;
    s->b.tp = tp;
  }

  // Characters 1, 2 and 3 stand at positions 0, 1 and 2.
  FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjMagicArts* root = nullptr;
};

TEST_F(ArtsScreenTest, EachEffectAppliesOnlyWhereItCanAndTpIsPaidOnlyThen) {
  Open(0);
  CMenuObjMagicArtsCharaList* targets = root->targets;
  targets->caster = 0;
  struct Case {
    int32_t arts, hp, ailment;
    bool applies;
  };
  // The first number is the table index: 1 heals, 2 revives and 3 cures.
  const Case cases[] = {{1, 50, 0, true}, {1, 100, 0, false}, {1, 0, 0, false},   // heal: 0 < HP < maximum
                        {2, 0, 0, true},  {2, 1, 0, false},                       // revive: HP 0
                        {3, 50, 4, true}, {3, 50, 0, false},  {3, 0, 4, false}};  // cure: alive with an ailment
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "arts " << c.arts << " hp " << c.hp << " ailment " << c.ailment);
    // All three members are reset for each case, since the case before may have changed HP or TP.
    Vitals(0, 100, 100, 50);
    // The others are unhurt, so with the whole-party cure only member 1 can make the art apply.
    for (int32_t p : {1, 2}) Vitals(p, 100, 100, 50);
    Vitals(1, c.hp, 100, 50);
    // Written in each case, also as 0, which removes the ailment left by an earlier one.
    GetGameData().GetPartyMemberStatus(1)->b.ailments = uint32_t(c.ailment);
    targets->arts = c.arts;
    menu_test::Sounds().clear();
    targets->UseArts(1);
    EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{c.applies ? 10 : 4});
    // The caster pays the cost of 6 from 50 TP, leaving 44, or nothing when no effect applied.
    EXPECT_EQ(MenuIF::GetMemberTp(0), c.applies ? 44 : 50);
  }
  // A whole-party heal with everyone unhurt applies nothing.
  for (int32_t p : {0, 1, 2}) Vitals(p, 100, 100, 50);
  targets->arts = 4;
  menu_test::Sounds().clear();
  targets->UseArts(0);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  EXPECT_EQ(MenuIF::GetMemberTp(0), 50);
  // ... and heals one hurt member, paid once.
  Vitals(2, 40, 100, 50);
  targets->UseArts(0);
  // Art 4 heals 10 % of the maximum: 40 + 10 = 50. The art is aimed at position 0 but reaches
  // position 2, as it covers the whole party.
  EXPECT_EQ(MenuIF::GetMemberHp(2), 50);
  // One payment of 6, although three members were tried.
  EXPECT_EQ(MenuIF::GetMemberTp(0), 44);
  // Not enough TP: refused before any effect.
  Vitals(0, 100, 100, 5);
  // The target is hurt, so the heal would apply; the 5 TP against a cost of 6 is the only reason
  // for the refusal.
  Vitals(2, 40, 100, 50);
  targets->arts = 1;
  menu_test::Sounds().clear();
  targets->UseArts(2);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  EXPECT_EQ(MenuIF::GetMemberHp(2), 40);
}

TEST_F(ArtsScreenTest, ThePanelRowMovesRightForASmallParty) {
  // Indexed by the party count: (4 - 3) x 64 = 64 for three members, and 0 from four on.
  const float shifts[] = {256, 192, 128, 64, 0, 0};
  for (int32_t count = 0; count <= 5; ++count)
    EXPECT_FLOAT_EQ(CMenuObjMagicArtsCharaList::RowShift(count), shifts[count]) << count;
}

TEST_F(ArtsScreenTest, DerivedArtsNeedTheLinkAndAUseAndTitleSkillsAreNamedByTitles) {
  Open(0);
  CMenuObjMagicArtsInfo* info = root->info;
  info->SetArts(1, 1);
  EXPECT_TRUE(info->pages.empty()) << "art 15 was never used";
  // Counted by id for character 1 only; art 16 has the same conditions and stays unused.
  GetPCStatus(1)->AddArtsUseCount(15, 1);
  // The pages are rebuilt only when the character or art changes, so the new use count is not seen
  // yet.
  info->SetArts(1, 1);
  EXPECT_TRUE(info->pages.empty()) << "the same pair does not rebuild";
  // Switching to character 2 forces a rebuild, and the call after it forces another for character
  // 1, which finds the art.
  info->SetArts(2, 1);
  EXPECT_TRUE(info->pages.empty()) << "character 2 has not used it";
  info->SetArts(1, 1);
  // One page and not two, because art 16 fulfils the link but was never used.
  ASSERT_EQ(info->pages.size(), 1u);
  // Table index 6 is id 15.
  EXPECT_EQ(info->pages[0].arts, 6);
  EXPECT_EQ(info->pages[0].count, 2);
  EXPECT_EQ(info->pages[0].skills[0], 40);
  EXPECT_EQ(info->pages[0].skills[1], 436);
  EXPECT_EQ(CMenuObjMagicArtsInfo::RequiredSkillName(436), state.TextOf(777)) << "the title of id 2";
  // GetSkillName takes a table index, and skill 40 is row 1 behind the empty row.
  EXPECT_EQ(CMenuObjMagicArtsInfo::RequiredSkillName(40), MenuIF::GetSkillName(1));
  // The item-info action pages and wraps, with sound 5 each time.
  menu_test::Sounds().clear();
  // Page 0 is the art itself and page 1 its one derived art, so the third press is on page 1
  // again.
  for (int32_t expected : {1, 0, 1}) {
    Input().pressed = {kInfo};
    // Paging happens in UpdateTransition and not in Input, so it is called directly and needs no
    // focus.
    info->UpdateTransition();
    EXPECT_EQ(info->page, expected);
  }
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{5, 5, 5}));
  // Art 2 is id 11, from which nothing is derived.
  info->SetArts(1, 2);
  Input().pressed = {kInfo};
  info->UpdateTransition();
  EXPECT_EQ(info->page, 0) << "no derived arts: page 1 wraps to 0 at once";
}

TEST_F(ArtsScreenTest, TheSetItemTogglesTheSetAndTheHeadersShowIt) {
  // Gives the header a known text to search for.
  SetText(30038, "Own", "Own");
  Open(0);
  // The set action is handled by the list with the focus, so the test makes sure it is the own
  // slots.
  ASSERT_EQ(manager->GetFocus(), root->shortcuts);
  menu_test::Sounds().clear();
  Step({kSet});
  EXPECT_EQ(root->artsSet, 0);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4}) << "without item 1757";
  MenuIF::SetItemCount(kArtsSetItem, 1);
  menu_test::DrawRecorder draws;
  menu_test::Sounds().clear();
  Step({kSet});
  EXPECT_EQ(root->artsSet, 1);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{5});
  Step({kSet});
  EXPECT_EQ(root->artsSet, 0);
  // The header: text 30038, " \v(0)/" and "2", with slot 0 the set number.
  MenuSprDef header = menu_test::SpriteDef(1200);
  // Added by the test so that the header has a sprite to be drawn on.
  root->shortcuts->GetSprManager()->AddSprite(header);
  root->shortcuts->Draw();
  bool found = false;
  // Compares only the start of the text, whatever may follow the set numbers.
  for (const menu_test::Text& t : draws.posts().texts) found |= t.text.find("Own \v(0)/2") == 0;
  EXPECT_TRUE(found);
  // Reopening starts at set 1 again.
  Step({kSet});
  // Set to 1 again first, so that the 0 after BeginTransition is a real change.
  EXPECT_EQ(root->artsSet, 1);
  root->BeginTransition();
  EXPECT_EQ(root->artsSet, 0);
}

TEST_F(ArtsScreenTest, TypesSixAndSevenAreBoundOnlyWithFlagEight) {
  Open(0);
  // Confirm on an own slot opens the manual list to fill it.
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->manual);
  Step();
  // Table index 5 is id 14, the art of type 6.
  root->manual->SelectArts(5);
  ASSERT_EQ(root->manual->Current()->arts, 5);
  Step();
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  // The refusal leaves the slot at 0, the empty entry.
  EXPECT_EQ(MenuIF::GetMemberArtsValue(0, 0, 0), 0);
  // Nothing but the flag changes between the two presses, so it alone decides.
  SetSystemFlag(8, 1);
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetMemberArtsValue(0, 0, 0), 5);
  EXPECT_EQ(manager->GetFocus(), root->shortcuts) << "back to the own list";
}

TEST_F(ArtsScreenTest, BackPositionsUseTheAutomaticListAndModeSwitchingChangesNothingThere) {
  // The two newcomers take positions 3 and 4. Position 4 is the first one outside 0-3, where the
  // control-mode panel is hidden.
  for (int32_t chara : {4, 5}) GetGameData().PartyIn(chara);
  ASSERT_EQ(MenuIF::GetPartyCount(), 5);
  Open(4);
  EXPECT_EQ(manager->GetFocus(), root->automatic);
  EXPECT_TRUE(root->playMode->IsHiddenNow());
  menu_test::Sounds().clear();
  Step({kMode});
  // The mode stays at 2 for this position, yet sound 5 is played, because the list plays it
  // without looking at the result.
  EXPECT_EQ(MenuIF::GetTacticsSlot(4), 2);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{5});
  EXPECT_EQ(manager->GetFocus(), root->automatic);
}

TEST_F(ArtsScreenTest, ABattlePickWritesTheArtAndGoesBackToTheBattle) {
  struct Pick {
    int32_t chara = 0, arts = 0;
  };
  // Static because the receiver is a plain function pointer, so its lambda cannot capture a local.
  // It is reset on the next line, as a static keeps its value when the test is repeated.
  static Pick pick;
  pick = {};
  SetArtsBattlePick([](int32_t chara, int32_t arts) { pick = {chara, arts}; });
  SetMenuRootFactory(5, [](CMenuObjManager* m) -> CMenuObjBase* { return new menu_test::TestObj(m); });
  // A new manager, made after root 5 was registered. The old one and its screen are destroyed
  // here, so `root` must be fetched again.
  manager = std::make_unique<CMenuObjManager>();
  root = static_cast<CMenuObjMagicArts*>(manager->GetRoot(3));
  // Control mode 2 brings up the automatic list, which is the one that can pick in a battle.
  MenuIF::SetTacticsSlot(0, 2);
  SetSystemFlag(2, 1);
  // Set beforehand, so that the end of the test can tell that the pick cleared it.
  SetSystemFlag(9, 1);
  Open(0);
  ASSERT_EQ(manager->GetFocus(), root->automatic);
  Step();
  Vitals(0, 100, 100, 5);
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4}) << "below the TP cost";
  // Still 0: the receiver was not called.
  EXPECT_EQ(pick.chara, 0);
  Vitals(0, 100, 100, 50);
  Step({kConfirm});
  EXPECT_EQ(pick.chara, 1);
  // The id 10 arrives, not the table index 1 the list holds.
  EXPECT_EQ(pick.arts, 10);
  EXPECT_EQ(manager->GetFocus(), manager->GetRoot(5));
  EXPECT_FALSE(GetSystemFlag(9));
}

TEST_F(ArtsScreenTest, DownOnTheLastOwnSlotOpensThePartySlotsAndNeitherListWraps) {
  Open(0);
  ASSERT_EQ(manager->GetFocus(), root->shortcuts);
  // Three presses lead from slot 0 to slot 3, the last one.
  for (int32_t i = 0; i < 3; ++i) Step({kDown});
  ASSERT_EQ(root->shortcuts->cursor, 3);
  Step({kDown});
  EXPECT_EQ(manager->GetFocus(), root->partyShortcuts);
  EXPECT_EQ(root->partyShortcuts->cursor, 0);
  // The manual list beside the slots changes to choosing a member as well as an art.
  EXPECT_EQ(root->manual->mode, 1);
  Step();
  // Five presses from slot 0 are two more than needed to reach slot 3, which shows that the list
  // stops there.
  for (int32_t i = 0; i < 5; ++i) Step({kDown});
  EXPECT_EQ(root->partyShortcuts->cursor, 3) << "no wrapping";
  Input().repeat_actions = {ACTION_Select_Menu_Item_Up};
  for (int32_t i = 0; i < 3; ++i) Step({ACTION_Select_Menu_Item_Up});
  // The three steps before led from slot 3 to slot 0; this fourth one leaves the list.
  Step({ACTION_Select_Menu_Item_Up});
  Input().repeat_actions.clear();
  EXPECT_EQ(manager->GetFocus(), root->shortcuts) << "up on slot 0 goes back";
  EXPECT_EQ(root->manual->mode, 0);
}

TEST_F(ArtsScreenTest, ButtonTagsBecomeTheBoundGlyphs) {
  const std::string set = GetActionGlyphTag(ACTION_Change_Artes_Set);
  const std::string battle = GetActionGlyphTag(ACTION_Blt_Change_Artes_Set);
  const std::string activate = GetActionGlyphTag(ACTION_Activate_Artes);
  // Only the first tag is replaced; the second identical one stays as it was.
  EXPECT_EQ(ArtsTagText("Set \x06(L1) and \x06(L1)", ACTION_Change_Artes_Set), "Set " + set + " and \x06(L1)");
  Input().device = ui::window::kDeviceXInputPad;
  // An own slot's label uses the battle's set action, not the menu's.
  EXPECT_EQ(ArtsOwnSlotLabel("\x06(L1)\x06(LTN)"), battle + "\x06(LTN)") << "a pad keeps the stick tag";
  for (int32_t device : {ui::window::kDeviceKeyboard, ui::window::kDeviceMouse}) {
    Input().device = device;
    EXPECT_EQ(ArtsOwnSlotLabel("\x06(L1)\x06(LTN)"), battle + "+" + activate);
    EXPECT_EQ(ArtsOwnSlotLabel("\x06(LTN)"), activate) << "no '+' after an empty label";
  }
}

TEST_F(ArtsScreenTest, OpeningPlaysTheCursorSoundOnceAndSwitchingSoundFive) {
  // One step only: the focus has moved to the slots, but their first frame has not run.
  Open(0, false);
  ASSERT_EQ(manager->GetFocus(), root->shortcuts);
  menu_test::Sounds().clear();
  Step();
  Step();
  // Two frames give one sound, so only the first frame plays it.
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{1});
  menu_test::Sounds().clear();
  Step({kNext});
  EXPECT_EQ(root->param, 1);
  // Sound 5 alone: switching the member does not add a cursor sound.
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{5});
}

TEST_F(ArtsScreenTest, UsingAnArtFromTheMenuIsRefusedWithoutHpOrMenuUse) {
  Open(0);
  MenuIF::SetMemberArtsValue(0, 0, 0, 5);  // type 6: not for the menu
  menu_test::Sounds().clear();
  Step({kUse});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  // An art that may be used from the menu, so the missing HP is the only reason left for a
  // refusal.
  MenuIF::SetMemberArtsValue(0, 0, 0, 1);
  SetHp(0, 0);
  menu_test::Sounds().clear();
  Step({kUse});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{4});
  // Any HP above 0 is enough, and the same art now opens the target selection.
  SetHp(0, 10);
  Step({kUse});
  EXPECT_EQ(manager->GetFocus(), root->targets);
  EXPECT_EQ(root->targets->arts, 1);
  EXPECT_EQ(root->targets->markBase, 3);
}

}  // namespace
