// The skill screen through the menu manager: costs under grade bonus 36,
// the notices and the alert, category 0 between rebuilds, the parameter
// panel's place, the style texts, cancelling on press and on release, odd
// skill kinds and an empty SP pool.
#include "menu/camp/skill/skill_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using BTL::CKz5BtlFileSK;
using game::state::TableRecord;
using menu_if_test::FacadeState;
using menu_if_test::LoadItems;
using window_test::Input;

// The tests drive the screen by these input actions rather than by keys, so each alias has to
// match the action the screen polls.
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kRight = ACTION_Select_Menu_Item_Right,
                  kNextCategory = ACTION_Switch_Secondary_Category_Right, kPreview = ACTION_Strategy_Default,
                  kStyle = ACTION_Strategy_Edit_Name;
constexpr int32_t kMaskWord = 4;
// A weapon that provides skill 42.
constexpr int32_t kWeapon = 500;

// A null record pointer becomes an empty TableRecord; otherwise the length is read from the record
// itself.
TableRecord AsRecord(const uint8_t* r) { return r ? TableRecord{r, BTL::BtlLength(r)} : TableRecord{}; }

// Skills 40 (kind 0, cost 3), 41 (kind 1, cost 2, disabled), 42 (kind 2,
// cost 4), 43 (kind 3, cost 1) and 44 (kind 7).
std::vector<tools::SkillRow> Skills() {
  // Row 0 stays default, so index i holds skill id 39 + i: index 1 is skill 40 and index 3 is
  // skill 42. The tests use both numbers: LearnSkill and the alert take ids, while RowOf,
  // SetMemberSkill and IsMemberSkillSet take indexes.
  std::vector<tools::SkillRow> rows(6);
  const int32_t kinds[6] = {0, 0, 1, 2, 3, 7}, costs[6] = {0, 3, 2, 4, 1, 1};
  for (int32_t i = 1; i < 6; ++i) {
    rows[size_t(i)].id = 39 + i;
    rows[size_t(i)].charaMask = 0x1FF;
    rows[size_t(i)].cost = costs[i];
    rows[size_t(i)].requirement = 100;
    rows[size_t(i)].kind = kinds[i];
    rows[size_t(i)].enabled = i == 2 ? 0 : 1;
    rows[size_t(i)].stylePoints = i == 1 ? 40 : 0;
  }
  return rows;
}

// Runs the real root, list and panels under a CMenuObjManager on small in-memory tables. A test
// normally calls Open, then Step once per frame, and reads the result from the root's panels or
// from MenuIF.
class SkillScreenTest : public menu_test::EngineFixture {
 protected:
  // The skill table and hooks come before LearnSkill, which takes its skills by id. The factory
  // for root 4 is registered before the manager is asked for that root.
  void SetUp() override {
    ASSERT_TRUE(state.Load<CKz5BtlFileSK>("Z5BTSK  ", tools::BtlShape::kStrings, tools::SkillSetRecords(Skills())));
    game::state::StatusHooks hooks;
    hooks.skillCount = [] { return int32_t(CKz5BtlFileSK::GetCount()); };
    // A negative index gives an empty record without touching the table.
    hooks.skillAt = [](int32_t i) { return i < 0 ? TableRecord{} : AsRecord(CKz5BtlFileSK::GetRecordByIndex(i)); };
    hooks.skillById = [](int32_t id) { return id < 0 ? TableRecord{} : AsRecord(CKz5BtlFileSK::GetRecordById(id)); };
    game::state::SetStatusHooks(hooks);
    LoadItems({{kWeapon, 1, 3, {{15, 42}}}}, {{kWeapon, kMaskWord, 0x1FF}});
    CPCStatus* s = GetPCStatus(1);
    // Skill 43 is left out here and gets 50 points against its requirement of 100 below, so it is
    // half learned.
    for (int32_t id : {40, 41, 42, 44}) s->LearnSkill(id, false, false);
    s->b.learnPoints[43] = 50;
    // With a pool of 10 the remaining points show the cost directly: setting skill 42 at cost 4
    // leaves 6.
    s->SetMaxSkillPoints(10);
    s->SetSkillPoints(10);
    ui::text::InstallEmptyStringDic();
    SetMenuRootFactory(4, MakeMenuObjSkill);
    manager = std::make_unique<CMenuObjManager>();
    root = static_cast<CMenuObjSkill*>(manager->GetRoot(4));
  }
  // The manager goes first, so the screen is gone before the factories, hooks and string
  // dictionary it may use are removed.
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    game::state::SetStatusHooks({});
    DeleteStringDic();
  }
  // Equips the weapon on character 1, the first member. Call it before Open so that the lists are
  // built with skill 42 provided.
  void Wear() {
    MenuIF::SetItemCount(kWeapon, 1);
    MenuIF::EquipItem(kWeapon, 1, false);
    ASSERT_TRUE(MenuIF::IsMemberSkillKnown(0, 3));
  }
  // The first Step lets the root pass the focus to the list, the second gives the list one frame
  // without buttons. A failed ASSERT here ends only this helper, not the test that called it.
  void Open(int32_t position = 0) {
    MenuMemberCursor = position;
    root->param = position;
    manager->SelectRoot(4);
    manager->BeginFocused();
    Step();
    ASSERT_EQ(manager->GetFocus(), root->list);
    Step();
  }
  // Runs one frame. Both button sets are replaced on each call, so a press lasts exactly one Step.
  // The repeat actions are not touched, and a test that sets them must clear them itself.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    return manager->InputFocused();
  }
  // The shown row of skill index `skill` (and from equipment or not).
  int32_t RowOf(int32_t skill, bool fromEquipment = false) {
    // A skill that is both learned and provided can have two rows, so the origin is part of the
    // match. The result is -1 when no row fits.
    const std::vector<SkillListEntry>& shown = root->list->Shown();
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i].skill == skill && (shown[i].fromEquipment != 0) == fromEquipment) return int32_t(i);
    return -1;
  }
  std::vector<int32_t> ShownSkills() {
    std::vector<int32_t> out;
    for (const SkillListEntry& e : root->list->Shown()) out.push_back(e.skill);
    return out;
  }

  FacadeState state{1, 2};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  // Borrowed from the manager and not deleted here.
  CMenuObjSkill* root = nullptr;
};

// Kind k belongs to category k + 1, so kinds 0 to 3 fill categories 1 to 4 with one skill each.
// Index 5 has kind 7, which fits none of them, and must still appear exactly once in category 5.
TEST_F(SkillScreenTest, CategoriesByKindAndAnOddKindListedOnceInTheLast) {
  Open();
  EXPECT_EQ(root->list->category, 5);
  EXPECT_EQ(ShownSkills(), (std::vector<int32_t>{1, 2, 3, 4, 5})) << "learned, in progress or odd";
  const std::vector<int32_t> byKind[4] = {{1}, {2}, {3}, {4}};
  for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(root->list->lists[c][0].size(), byKind[c - 1].size()) << c;
  EXPECT_EQ(std::count_if(root->list->lists[5][0].begin(), root->list->lists[5][0].end(),
                          [](const SkillListEntry& e) { return e.skill == 5; }),
            1);
  EXPECT_TRUE(root->list->lists[0][1].empty()) << "the second member has nothing";
}

// Index 3 normally costs 4. With the bonus, setting it takes the pool from 10 to 9, and unsetting
// it must return the same 1 point, giving 10 again.
TEST_F(SkillScreenTest, GradeBonusThirtySixMakesEveryCostOne) {
  GetGameData().SetGradeBonus(36, true);
  Open();
  for (const SkillListEntry& e : root->list->Shown()) EXPECT_EQ(e.cost, 1) << e.skill;
  root->list->SetCursorIndex(RowOf(3));
  Step({kConfirm});
  EXPECT_TRUE(MenuIF::IsMemberSkillSet(0, 3));
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(0), 9);
  Step({kConfirm});
  EXPECT_FALSE(MenuIF::IsMemberSkillSet(0, 3));
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(0), 10);
  // The bonus sits in the global game data, so it is switched off again. EXPECT failures above do
  // not stop the test before this line.
  GetGameData().SetGradeBonus(36, false);
}

// Skill 42 is learned and also provided by the weapon. Setting it still succeeds at its full cost
// of 4, but a message takes the focus, and the next opening lists the skill in the alert.
TEST_F(SkillScreenTest, SettingAProvidedSkillWarnsAndTheNextOpeningAlerts) {
  Wear();
  SetText(30519, "also from the equipment", "also from the equipment");
  Open();
  root->list->SetCursorIndex(RowOf(3));
  menu_test::Sounds().clear();
  Step({kConfirm});
  EXPECT_TRUE(MenuIF::IsMemberSkillSet(0, 3));
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(0), 6);
  EXPECT_EQ(manager->GetFocus(), root->message);
  EXPECT_EQ(root->message->message, "also from the equipment");
  // An idle frame, the confirm that closes the message, and another idle frame before the list has
  // the focus again.
  Step();
  Step({kConfirm});
  Step();
  ASSERT_EQ(manager->GetFocus(), root->list);
  // Reopened: the alert lists the skill and takes the focus.
  manager->ChangeRoot(nullptr, nullptr);
  Open();
  Step();
  EXPECT_EQ(manager->GetFocus(), root->alert);
  EXPECT_EQ(root->alert->skills, std::vector<int32_t>{42});
  // The alert leaves on release; the list on press.
  Step({kCancel});
  EXPECT_EQ(manager->GetFocus(), root->alert);
  Step({}, {kCancel});
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
  // Nine entries are more than the alert has room for, so Draw stops at six.
  root->alert->skills.assign(9, 42);
  root->alert->Draw();
  EXPECT_EQ(root->alert->drawn, 6);
}

// The entry that comes from the weapon cannot be set: confirming it only opens the notice, and the
// pool stays at 10.
TEST_F(SkillScreenTest, AnEntryFromEquipmentOnlyShowsItsNotice) {
  Wear();
  SetText(30531, "from the equipment", "from the equipment");
  Open();
  Step({ACTION_Switch_Secondary_Category_Left});
  // The screen opens on category 5; one step left above and four here reach category 0.
  for (int32_t i = 0; i < 4; ++i) Step({ACTION_Switch_Secondary_Category_Left});
  ASSERT_EQ(root->list->category, 0);
  ASSERT_EQ(RowOf(3, true), 0) << "the provided skills first";
  root->list->SetCursorIndex(0);
  Step({kConfirm});
  EXPECT_EQ(root->message->message, "from the equipment");
  EXPECT_FALSE(MenuIF::IsMemberSkillSet(0, 3));
  EXPECT_EQ(MenuIF::GetMemberEquipExtra1(0), 10);
}

// Unsetting a skill in category 0 leaves its row in place, so the list does not shift under the
// cursor. The row goes when switching category builds the list again.
TEST_F(SkillScreenTest, CategoryZeroKeepsAnUnsetRowUntilTheNextRebuild) {
  MenuIF::SetMemberSkill(0, 1, false, false, true);
  Open();
  Step({kNextCategory});
  ASSERT_EQ(root->list->category, 0) << "wraps from 5 to 0";
  ASSERT_EQ(ShownSkills(), std::vector<int32_t>{1});
  root->list->SetCursorIndex(0);
  Step({kConfirm});
  EXPECT_FALSE(MenuIF::IsMemberSkillSet(0, 1));
  EXPECT_EQ(ShownSkills(), std::vector<int32_t>{1}) << "kept until a rebuild";
  // Leaving category 0 and coming back causes the rebuild.
  Step({kNextCategory});
  Step({ACTION_Switch_Secondary_Category_Left});
  EXPECT_TRUE(ShownSkills().empty());
}

// With the cursor in the left column the panel stands at x 660, and in the right column at x 200,
// so it does not cover the selected entry.
TEST_F(SkillScreenTest, ThePreviewPanelTogglesAndStandsOppositeTheCursorColumn) {
  Open();
  EXPECT_TRUE(root->params->IsHiddenNow());
  menu_test::Sounds().clear();
  Step({kPreview});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{5});
  EXPECT_FALSE(root->params->IsHiddenNow());
  EXPECT_FLOAT_EQ(root->params->current.restX, 660);
  EXPECT_FLOAT_EQ(root->params->current.restY, 240);
  // The panel holds the skill id, 40, not the index 1.
  EXPECT_EQ(root->params->skill, 40);
  Input().repeat_actions = {kRight};  // the scrolling list moves on repeats
  Step();
  Input().repeat_actions.clear();
  ASSERT_EQ(root->list->CursorIndex(), 1);
  EXPECT_FLOAT_EQ(root->params->current.restX, 200);
  Step({kPreview});
  EXPECT_TRUE(root->params->IsHiddenNow());
}

// The panel reads the style on each frame, so it follows a skill set while it is open. It leaves
// on the release of cancel, whereas the list leaves on the press.
TEST_F(SkillScreenTest, TheStylePanelShowsTheStyleTextsAndLeavesOnRelease) {
  for (int32_t s = -1; s <= 10; ++s) {
    const std::string n = std::to_string(s);
    // Styles -1 to 10 use title ids 30382 to 30393 and text ids 30394 to 30405, two ranges that
    // touch but do not overlap.
    SetText(uint32_t(30383 + s), ("title " + n).c_str(), ("title " + n).c_str());
    SetText(uint32_t(30395 + s), ("text " + n).c_str(), ("text " + n).c_str());
  }
  Open();
  ASSERT_EQ(MenuIF::CountMemberSkillPoints(0), -1) << "no skill set: no style";
  Step({kStyle});
  ASSERT_EQ(manager->GetFocus(), root->style);
  Step();
  EXPECT_EQ(root->info->title, "title -1");
  EXPECT_EQ(root->info->body, "text -1");
  // Skill 40 (category 0, 40 style points) set gives style 0.
  ASSERT_TRUE(MenuIF::SetMemberSkill(0, 1, false, false, true));
  ASSERT_EQ(MenuIF::CountMemberSkillPoints(0), 0);
  Step();
  EXPECT_EQ(root->info->title, "title 0");
  EXPECT_EQ(root->info->body, "text 0");
  EXPECT_FALSE(root->info->IsHiddenNow());
  Step({kCancel});
  EXPECT_EQ(manager->GetFocus(), root->style) << "the press does nothing here";
  Step({}, {kCancel});
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
  EXPECT_TRUE(root->info->IsHiddenNow());
  menu_test::Sounds().clear();
  Step({kCancel});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{3}) << "the list leaves on the press";
}

// The first Draw enlarges tab 5. The switch to category 0 must then restore that tab's width and
// texture as well as enlarge tab 0.
TEST_F(SkillScreenTest, TheCurrentCategoryTabIsLargerAndHighlightedAloneAfterASwitch) {
  for (int32_t c = 0; c < 6; ++c) {
    MenuSprDef def = menu_test::SpriteDef(1600 + c, 60.0f * float(c), 0, 40, 40);
    root->list->GetSprManager()->AddSprite(def);
  }
  Open();
  root->list->Draw();  // category 5 first
  Step({kNextCategory});
  ASSERT_EQ(root->list->category, 0);
  // Created after the first Draw, so only the quads of the second one are recorded.
  menu_test::DrawRecorder draws;
  root->list->Draw();
  std::vector<float> highlighted;
  for (const menu_test::Quad& q : draws.posts().quads)
    if (q.texture == &root->list->highlight) highlighted.push_back(q.key.x);
  EXPECT_EQ(highlighted, std::vector<float>{-5}) << "tab 0, grown 5 units";
  EXPECT_FLOAT_EQ(root->list->GetSprManager()->FindSprite(1605)->key().width, 40) << "tab 5 back to its size";
  EXPECT_NE(root->list->GetSprManager()->FindSprite(1605)->texture(), &root->list->highlight);
}

// A maximum of zero or less gives 0 instead of a division, and the rate is capped: 20 of 10 gives
// 1, not 2.
TEST_F(SkillScreenTest, TheSpGaugeIsEmptyWithoutAMaximum) {
  EXPECT_FLOAT_EQ(CMenuObjSkillParam::GaugeRate(5, 0), 0.0f);
  EXPECT_FLOAT_EQ(CMenuObjSkillParam::GaugeRate(5, -3), 0.0f);
  EXPECT_FLOAT_EQ(CMenuObjSkillParam::GaugeRate(5, 10), 0.5f);
  EXPECT_FLOAT_EQ(CMenuObjSkillParam::GaugeRate(20, 10), 1.0f);
}

}  // namespace
