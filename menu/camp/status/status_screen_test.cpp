// The status screen through the menu manager: the portraits and character
// 8's story point, the attachment list's empty first row, cancelling the
// title and attachment lists, leaving with the decide sound, the elemental
// marks and the name commit.
#include "menu/camp/status/status_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using menu_if_test::LoadItems;
using window_test::Input;
constexpr int32_t kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kDown = ACTION_Select_Menu_Item_Down,
                  kNext = ACTION_Switch_Category_Right;
constexpr int32_t kMaskWord = 4;

int32_t gStory = 0;

class StatusScreenTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
    hooks.storyValue = [] { return gStory; };
    game::state::SetGameDataHooks(hooks);
    gStory = 0;
    ui::text::InstallEmptyStringDic();
    SetText(30237, "none", "none");
    // Titles 1 and 2 belong to character 1, 3 to character 2.
    state.LoadFame(
        {{0, 0, 0, 0, "", 0}, {1, 100, 101, 1, "", 10}, {2, 102, 103, 1, "COSTUME2", 20}, {3, 104, 105, 2, "", 5}});
    for (int32_t chara : {1, 2}) {
      GetPCStatus(chara)->LearnTitle(chara == 1 ? 1 : 3);
      GetPCStatus(chara)->SetTitleId(chara == 1 ? 1 : 3);
    }
    GetPCStatus(1)->LearnTitle(2);
    // Attachments 900 (both), 901 (character 2 only), 902 (value 0) and 903
    // (not held).
    LoadItems({{900, 1, 10, {{156, 5}}}, {901, 1, 10, {{156, 6}}}, {902, 1, 10, {}}, {903, 1, 10, {{156, 7}}}},
              {{900, kMaskWord, 3}, {901, kMaskWord, 2}, {902, kMaskWord, 3}, {903, kMaskWord, 3}});
    for (int32_t id : {900, 901, 902}) MenuIF::SetItemCount(id, 1);
    SetMenuRootFactory(13, MakeMenuObjStatus);
    manager = std::make_unique<CMenuObjManager>();
    root = static_cast<CMenuObjStatus*>(manager->GetRoot(13));
  }
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    DeleteStringDic();
  }
  void Open(int32_t position = 0) {
    MenuMemberCursor = position;
    root->param = position;
    manager->SelectRoot(13);
    manager->BeginFocused();
    Step();
    ASSERT_EQ(manager->GetFocus(), root->names);
    Step();
  }
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    return manager->InputFocused();
  }

  FacadeState state{1, 2};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjStatus* root = nullptr;
};

TEST_F(StatusScreenTest, PortraitsByCharacterAndCharacterEightAfterTheStoryPoint) {
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(StatusPortrait(i).texture, "U_MENUSTAUS0" + std::to_string(i));
    EXPECT_EQ(StatusPortrait(i).header, "sim:/UI/MenuStatus0" + std::to_string(i) + ".txm");
  }
  CMenuObjStatusFace face(nullptr);
  face.SetChara(2);
  EXPECT_EQ(face.loaded, 1);
  gStory = 1999999;
  face.SetChara(8);
  EXPECT_EQ(face.loaded, -1) << "character 8 has no portrait before the story passes 1999999";
  gStory = 2000000;
  face.SetChara(3);
  face.SetChara(8);
  EXPECT_EQ(face.loaded, 7);
}

TEST_F(StatusScreenTest, AttachmentListStartsWithTheEmptyRowAndKeepsWearableHeldOnes) {
  MenuIF::SetMemberEquip5(1, 901);
  Open(1);
  std::vector<int32_t> items;
  for (const StatusAttachEntry& e : root->attachments->rows) items.push_back(e.item);
  EXPECT_EQ(items, (std::vector<int32_t>{0, 900, 901})) << "not 902 (no value) nor 903 (not held)";
  EXPECT_EQ(root->attachments->rows[0].name, "none");
  // Confirming the empty row removes the attachment.
  Step({kDown});
  Step({kDown});
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->attachments);
  EXPECT_EQ(root->attachments->saved, 901);
  Step();
  root->attachments->SetCursorIndex(0);
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetMemberEquip5(1), 0);
  root->SetMember(0);
  root->attachments->Rebuild();
  EXPECT_EQ(root->attachments->rows.size(), 2u) << "901 is character 2's only";
}

TEST_F(StatusScreenTest, CancelPutsTheRememberedTitleAndAttachmentBack) {
  MenuIF::SetMemberEquip5(0, 900);
  Open(0);
  Step({kDown});
  ASSERT_EQ(root->names->cursor, 1);
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->titles);
  EXPECT_EQ(root->titles->saved, 1) << "the id of the current title";
  Step();
  MenuIF::SetMemberTitle(0, 2);
  Step({}, {kCancel});
  EXPECT_EQ(MenuIF::GetFameId(MenuIF::GetMemberTitleIndex(0)), 1);
  Step();
  ASSERT_EQ(manager->GetFocus(), root->names);
  // A confirmed title stays.
  Step({kConfirm});
  Step();
  root->titles->SetCursorIndex(1);
  Step({kConfirm});
  EXPECT_EQ(MenuIF::GetFameId(MenuIF::GetMemberTitleIndex(0)), 2);
  Step();

  Step({kDown});
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), root->attachments);
  EXPECT_EQ(root->attachments->saved, 900);
  Step();
  MenuIF::SetMemberEquip5(0, 0);
  Step({}, {kCancel});
  EXPECT_EQ(MenuIF::GetMemberEquip5(0), 900);
}

TEST_F(StatusScreenTest, LeavingPlaysTheDecideSoundAndSwitchingSoundFive) {
  Open(0);
  menu_test::Sounds().clear();
  Step({kNext});
  EXPECT_EQ(root->param, 1);
  EXPECT_EQ(MenuMemberCursor, 1);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{5});
  EXPECT_EQ(root->titles->rows.size(), 1u) << "character 2's one title";
  menu_test::Sounds().clear();
  Step({}, {kCancel});
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{2});
}

TEST_F(StatusScreenTest, ElementMarksFillTheirRowsWithoutGapsAndNoneAtOneHundred) {
  Open(0);
  CPCStatus* s = GetPCStatus(1);
  const int32_t attack[7] = {0, 3, 0, 1, 0, 0, 0};
  const int32_t rate[7] = {100, 50, 100, 150, 99, 101, 100};
  for (int32_t e = 0; e < 7; ++e) {
    s->b.attack[e] = attack[e];
    s->b.element[e] = rate[e];
  }
  root->params->Draw();
  const std::vector<int32_t> rows[3] = {{1, 3}, {1, 4}, {3, 5}};
  for (int32_t row = 0; row < 3; ++row) {
    std::vector<int32_t> shown;
    for (int32_t slot = 0; slot < 6; ++slot) {
      if (root->params->marks[row][slot] < 0) {
        for (int32_t rest = slot; rest < 6; ++rest) EXPECT_EQ(root->params->marks[row][rest], -1) << "no gaps";
        break;
      }
      shown.push_back(root->params->marks[row][slot]);
    }
    EXPECT_EQ(shown, rows[row]) << "row " << 1500 + 100 * row;
  }
}

TEST_F(StatusScreenTest, CommitNameStoresTheNameAndTheDefaultClearsIt) {
  Open(0);
  root->names->CommitName("Zed");
  EXPECT_EQ(MenuIF::GetMemberDisplayName(0), "Zed");
  root->names->CommitName(state.TextOf(20000).c_str());
  EXPECT_EQ(GetPCStatus(1)->b.name[0], '\0');
  EXPECT_EQ(MenuIF::GetMemberDisplayName(0), state.TextOf(20000));
}

}  // namespace
