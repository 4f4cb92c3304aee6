// The over-limit gauge: the bar's width and colour rows by level, the bar
// behind by the next level, the level digit's cell, and nothing before the
// over-limit opens.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/state/game_data.h"
#include "gfx/device/front/device.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_spr.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_panels.h"
#include "ui/text/string_dic.h"

namespace {

// The story hook set in SetUp captures nothing, so the value it returns has to live outside the
// fixture.
int32_t gStory = 0;

uint32_t Rgb(float r, float g, float b, float a = 1.0f) { return GfxColorFromFloat4(r, g, b, a); }
// Made with the same conversion the panel uses, so packed colours can be compared for equality.
// Row C has no pair, as none of the gauge values drawn here reaches it.
const uint32_t kAFirst = Rgb(1.0f, 0.9607843f, 0.50980395f), kALast = Rgb(0.43137255f, 0.64705884f, 0.88235295f);
const uint32_t kBFirst = Rgb(1.0f, 0.8627451f, 0.50980395f), kBLast = Rgb(0.64705884f, 0.88235295f, 0.43137255f);
const uint32_t kDFirst = Rgb(1.0f, 0.6666667f, 0.49019608f), kDLast = Rgb(1.0f, 0.4509804f, 0.49019608f);
const uint32_t kGrey = Rgb(0.5019608f, 0.5019608f, 0.5019608f, 0.5019608f);

class ComOverLimitsTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetText(30515, "OVL", "OVL");
    // Starts from the hooks in force, so that only the story value is replaced.
    game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
    hooks.storyValue = [] { return gStory; };
    game::state::SetGameDataHooks(hooks);
    gStory = 1140000;  // the over-limit's first level is open
    for (int32_t id : {1000, 1201, 1205, 3000}) {
      // The width of 240 is the rest width that the bar scales.
      MenuSprDef def = menu_test::SpriteDef(id, 100, 200, 240, 16);
      panel.GetSprManager()->AddSprite(def);
    }
  }
  void TearDown() override {
    panel.GetSprManager()->Clear();
    DeleteStringDic();
  }
  CMenuSprObj* Sprite(int32_t id) { return panel.GetSprManager()->FindSprite(id); }
  // Draws at gauge value v; true when the label was posted.
  bool DrawAt(float v) {
    GetGameData().data.overLimitsPoints = v;
    menu_test::DrawRecorder recorder;
    panel.Draw();
    // Draw posts the label after setting the bars and the digit, so finding it also shows that
    // Draw did not return early.
    for (const menu_test::Text& t : recorder.posts().texts)
      if (t.text == "OVL") return true;
    return false;
  }
  static void ExpectCorners(const CMenuSprObj* s, uint32_t first, uint32_t last) {
    EXPECT_EQ(s->key().colors[0], first);
    EXPECT_EQ(s->key().colors[1], first);
    EXPECT_EQ(s->key().colors[2], last);
    EXPECT_EQ(s->key().colors[3], last);
  }

  menu_if_test::FacadeState state{1};
  CMenuObjComOverLimits panel{nullptr};
};

// The level is (v - 1) / 100 and the next level v / 100, both cut to whole numbers. At 100 that
// makes 0 and 1, so the bar is full, (1 - 0) * 240 = 240, and not empty. At 150 both are 1 and the
// width is 0.5 * 240 = 120.
TEST_F(ComOverLimitsTest, BarsAndDigitFollowTheGaugeValue) {
  ASSERT_EQ(MenuIF::GetStoryStage(), 1);
  {
    SCOPED_TRACE("0: level 0, an empty bar, a grey bar behind");
    EXPECT_TRUE(DrawAt(0));
    EXPECT_FLOAT_EQ(Sprite(1000)->key().width, 0.0f);
    ExpectCorners(Sprite(1000), kAFirst, kALast);
    for (uint32_t c : Sprite(1201)->key().colors) EXPECT_EQ(c, kGrey);
    // Without a whole level the digit takes the cell at 0.5625, cell 9 at 32 / 512 each.
    EXPECT_FLOAT_EQ(Sprite(1205)->key().u, 0.5625f);
  }
  {
    SCOPED_TRACE("100: level 0 full, next 1 behind in row A");
    EXPECT_TRUE(DrawAt(100));
    EXPECT_FLOAT_EQ(Sprite(1000)->key().width, 240.0f);
    ExpectCorners(Sprite(1000), kAFirst, kALast);
    ExpectCorners(Sprite(1201), kAFirst, kALast);
    EXPECT_FLOAT_EQ(Sprite(1205)->key().u, 0.0f);
  }
  {
    SCOPED_TRACE("150: level 1 half full in row B, next 1 behind in row A");
    EXPECT_TRUE(DrawAt(150));
    EXPECT_FLOAT_EQ(Sprite(1000)->key().width, 120.0f);
    ExpectCorners(Sprite(1000), kBFirst, kBLast);
    ExpectCorners(Sprite(1201), kAFirst, kALast);
    EXPECT_FLOAT_EQ(Sprite(1205)->key().u, 0.0f);
  }
  {
    SCOPED_TRACE("850: level 8 and next 8 both in row D, digit cell 7");
    // Levels above 6 stay on row D; going on in cycles of four, level 8 would be back on row A.
    EXPECT_TRUE(DrawAt(850));
    EXPECT_FLOAT_EQ(Sprite(1000)->key().width, 120.0f);
    ExpectCorners(Sprite(1000), kDFirst, kDLast);
    ExpectCorners(Sprite(1201), kDFirst, kDLast);
    EXPECT_FLOAT_EQ(Sprite(1205)->key().u, 7 * 32.0f / 512.0f);
  }
}

TEST_F(ComOverLimitsTest, NothingIsDrawnBeforeTheOverLimitOpens) {
  // One below the value that opens stage 1.
  gStory = 1139999;
  ASSERT_EQ(MenuIF::GetStoryStage(), 0);
  for (float v : {0.0f, 150.0f, 800.0f}) {
    SCOPED_TRACE(v);
    // A width set by hand shows whether the bar was touched: a draw would leave 0 at value 0 and
    // 120 at 150. At 800 a full bar is 240 as well, so there the missing label tells.
    Sprite(1000)->key().width = 240;
    EXPECT_FALSE(DrawAt(v));
    EXPECT_FLOAT_EQ(Sprite(1000)->key().width, 240.0f) << "left as it was";
  }
}

}  // namespace
