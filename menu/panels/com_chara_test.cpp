/*
 * Runs the portrait row and the compact status panel on ten hand-made portrait sprites with a
 * party of characters 3, 1, 2 and 5. Tests call UpdateTransition for visibility and hovering, Draw
 * for positions, cells and the highlight, and read the results from sprite keys and recorded
 * posts. Story progress comes from a global through a hook, and mouse and pad from fake input.
 */
#include "menu/panels/com_chara.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/device/front/device.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_test_util.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

// Global so that the hook, a lambda without captures, can read it.
int32_t gStory = 0;

class ComCharaTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    // Starts from the hooks already in place and replaces one, so the others keep working.
    game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
    hooks.storyValue = [] { return gStory; };
    game::state::SetGameDataHooks(hooks);
    gStory = 0;
    for (int32_t i = 0; i < 10; ++i) {
      MenuSprDef def = menu_test::SpriteDef(1000 + i, 40 + 56 * float(i), 600, 48, 64);
      list.GetSprManager()->AddSprite(def);
    }
    // No hover writes -1, so any other value means a portrait was selected.
    MenuMemberCursor = -1;
  }
  void TearDown() override {
    // The sprites sit in the list shared by the class, not in `list` itself, so they are removed
    // by hand.
    list.GetSprManager()->Clear();
    DeleteStringDic();
  }
  CMenuSprObj* Portrait(int32_t i) { return list.GetSprManager()->FindSprite(1000 + i); }

  // No character stands at the position of its own number minus one except none by accident at 3,
  // 1, 2, so a cell chosen by position instead of by character would show.
  menu_if_test::FacadeState state{3, 1, 2, 5};
  window_test::FakeInput input;
  CMenuObjComCharaList list{nullptr};
};

// Four members: the row moves 5 x 56 units right, the fifth to tenth
// portraits hide, and the current one rises by 6 with the highlight on it.
TEST_F(ComCharaTest, ASmallPartyCentresItsRowAndRaisesTheCurrentMember) {
  list.param = 2;
  list.UpdateTransition();
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Portrait(i)->IsHidden(), i >= 4) << i;
  menu_test::DrawRecorder recorder;
  list.Draw();
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(Portrait(i)->key().x, 40 + 56 * float(i) + 280) << i;
    EXPECT_FLOAT_EQ(Portrait(i)->key().y, i == 2 ? 594.0f : 600.0f) << i;
  }
  // Character 3 first: cell 2; character 5 fourth: cell 4.
  EXPECT_FLOAT_EQ(Portrait(0)->key().u, 2 * 48.0f / 256.0f);
  // The sheet has cells 48 wide in 256, so cell 4 starts at u 0.75.
  EXPECT_FLOAT_EQ(Portrait(3)->key().u, 4 * 48.0f / 256.0f);
  ASSERT_FALSE(recorder.posts().quads.empty());
  // The highlight is posted after the row, so it is the last quad.
  const menu_test::Quad& glow = recorder.posts().quads.back();
  EXPECT_FLOAT_EQ(glow.key.x, Portrait(2)->key().x);
  EXPECT_FLOAT_EQ(glow.key.y, 594.0f);
  EXPECT_FLOAT_EQ(glow.key.u, 0.5625f);
  EXPECT_FLOAT_EQ(glow.key.v, 0.75f);
  EXPECT_EQ(glow.key.colors[0], GfxColorFromFloat4(1.0f, 0.7058824f, 0.39215687f, 1.0f));
  // The draw has to end in blend, quad, blend: the highlight's blending is put back after it.
  EXPECT_EQ(recorder.posts().order.substr(recorder.posts().order.size() - 3), "bqb");
}

TEST_F(ComCharaTest, CharacterTwoTakesCellNineOnlyInsideTheStoryStretch) {
  struct Case {
    int32_t story;
    float u, v;
  };
  // Cell 9 is column 4 of the second row, u 0.75 and v 0.5; cell 1 is u 0.1875 and v 0.
  const Case cases[] = {{1030079, 48.0f / 256, 0},
                        {1030080, 4 * 48.0f / 256, 0.5f},
                        {1030089, 4 * 48.0f / 256, 0.5f},
                        {1030090, 48.0f / 256, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    gStory = c.story;
    menu_test::DrawRecorder recorder;
    list.Draw();
    EXPECT_FLOAT_EQ(Portrait(2)->key().u, c.u);  // character 2 sits third
    EXPECT_FLOAT_EQ(Portrait(2)->key().v, c.v);
  }
}

// The mouse selects the portrait it rests on; a pad puts the stored pointer
// out of the way, so no stale hover selects; the keyboard does neither.
TEST_F(ComCharaTest, TheMouseHoversAPortraitAndAPadClearsThePointer) {
  // No Draw has centred the row yet, so the panel offset supplies the 280. The pointer at x 498
  // then lies on portrait 3, which spans 488 to 536.
  list.baseOffset[0] = 280;
  window_test::Input().device = 1;
  window_test::Input().mouseX = 280 + 40 + 56 * 3 + 10;
  window_test::Input().mouseY = 610;
  list.UpdateTransition();
  EXPECT_EQ(MenuMemberCursor, 3);
  EXPECT_EQ(window_test::Input().clears, 0);

  MenuMemberCursor = -1;
  // The pointer still rests on portrait 3, so an unchanged -1 shows that the pad does not select
  // by it.
  for (int32_t device : {3, 4}) {
    window_test::Input().device = device;
    const int before = window_test::Input().clears;
    list.UpdateTransition();
    // Asks for more clears, not exactly one more, since the update makes the call for each visible
    // portrait.
    EXPECT_GT(window_test::Input().clears, before);
    EXPECT_EQ(MenuMemberCursor, -1);
  }
  // Keyboard and pad take the same branch of UpdateTransition, so MenuClearPointerForPad itself
  // has to tell them apart.
  window_test::Input().device = 2;
  const int before = window_test::Input().clears;
  list.UpdateTransition();
  EXPECT_EQ(window_test::Input().clears, before);
  EXPECT_EQ(MenuMemberCursor, -1);
}

TEST_F(ComCharaTest, StatusPanelNamesItsSpritesAndFollowsItsPosition) {
  CMenuObjComStatus status(nullptr);
  // The constructor names no sprites; the ids exist only after BeginTransition.
  EXPECT_EQ(status.roles.portrait, -1);
  status.BeginTransition();
  EXPECT_EQ(status.roles.nameCentred, 1200);
  EXPECT_EQ(status.roles.hp, 1000);
  EXPECT_EQ(status.roles.tp, 1001);
  EXPECT_EQ(status.roles.hpGauge, 1100);
  EXPECT_EQ(status.roles.tpGauge, 1101);
  EXPECT_EQ(status.roles.portrait, 1300);
  EXPECT_EQ(status.roles.cursor, 4000);
  EXPECT_EQ(status.roles.level, -1);
  status.param = 3;
  status.UpdateTransition();
  EXPECT_EQ(status.position, 3);
}

}  // namespace
