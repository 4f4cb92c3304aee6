/*
 * Tests the information panels by filling small item, monster, place and recipe tables, pointing a
 * panel at an entry and checking what it leaves behind. The fixture gives the item panel a sprite
 * for each id the tests read, and a DrawRecorder catches the texts that Draw posts. Cells and
 * hidden states are read from the sprites after the draw, while texts are found by the x of their
 * sprite. The free and recipe panels are built inside their own tests, which also clear those
 * panels' sprites.
 */
#include "menu/panels/com_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/book/menu_tables.h"
#include "menu/facade/menu_if_test_state.h"
#include "game/state/cook_data.h"
#include "menu/framework/menu_test_util.h"
#include "tools/btl_pack_writer.h"
#include "tools/menu_table_writer.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::LoadItems;

// "ABCD" as the icon name at byte 32 of the record.
constexpr int32_t kIconWord = 0x44434241;

class ComInfoTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    for (int32_t id :
         {1000, 1100, 1101, 1102, 1103, 1300, 2000, 2001, 2002, 2100, 2101, 2102, 1200, 1201, 1202, 1203}) {
      MenuSprDef def = menu_test::SpriteDef(id, float(id), 10, 400, 40);
      info.GetSprManager()->AddSprite(def);
    }
  }
  void TearDown() override {
    info.GetSprManager()->Clear();
    DeleteStringDic();
  }
  CMenuSprObj* Sprite(int32_t id) { return info.GetSprManager()->FindSprite(id); }
  // The text drawn on a sprite (sprites sit at x = id).
  static const menu_test::Text* TextOn(const menu_test::Posts& posts, int32_t id) {
    // The window is one unit wide, so the texts of 1100 and 1101 do not mix. The result points
    // into `posts`; null means that no text was posted, which is not the same as a posted empty
    // text.
    for (const menu_test::Text& t : posts.texts)
      if (t.x >= float(id) && t.x < float(id) + 1) return &t;
    return nullptr;
  }

  // Declared before `info`, so it exists when the panel is built and is still there when the panel
  // is destroyed.
  menu_if_test::FacadeState state{3, 5, 8};
  window_test::FakeInput input;
  CMenuObjComItemInfo info{nullptr};
};

// SetItem compares ids and does not look at the icon: ReleaseIcon leaves `item` at 100, so the
// second SetItem(100) does nothing. ReloadIcon(-1) is the way to bring back the icon of the item
// already shown.
TEST_F(ComInfoTest, ShowingTheSameItemAgainLoadsNothing) {
  LoadItems({{100, 1, 1, {}}, {101, 1, 1, {}}}, {{100, 8, kIconWord}});
  info.SetItem(100, true);
  EXPECT_TRUE(info.iconDic.IsLoadTaskAlive());
  info.ReleaseIcon();
  info.SetItem(100, true);
  EXPECT_FALSE(info.iconDic.IsLoadTaskAlive()) << "the same item loads nothing";
  info.ReloadIcon(-1);
  EXPECT_TRUE(info.iconDic.IsLoadTaskAlive());
  info.SetItem(101, true);  // no icon name: the icon goes
  EXPECT_FALSE(info.iconDic.IsLoadTaskAlive());
  EXPECT_FALSE(info.HasIcon());
  EXPECT_EQ(info.item, 101);
}

// `item` is written directly, which keeps icon loading out of the test. The action stays pressed
// for all three updates: with item 0 it changes nothing and makes no sound, then each update flips
// `detail` (0 to 1, 1 to 0) and plays sound 5.
TEST_F(ComInfoTest, DetailToggleNeedsAnItem) {
  LoadItems({{100, 1, 1, {}}});
  menu_test::SoundRecorder sounds;
  window_test::Input().pressed = {ACTION_Item_Info};
  info.item = 0;
  info.UpdateTransition();
  EXPECT_EQ(info.detail, 0);
  EXPECT_TRUE(menu_test::Sounds().empty());
  info.item = 100;
  info.UpdateTransition();
  EXPECT_EQ(info.detail, 1);
  info.UpdateTransition();
  EXPECT_EQ(info.detail, 0);
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{5, 5}));
}

// Kinds 5 to 7 store the marked values negated: a stored 3 of p[9] shows
// on the negative set.
TEST_F(ComInfoTest, ValueMarksOfAKindSixItem) {
  // The cell follows the index of the value, not the sprite it lands on: p[9] gives u 0.3125, v 0
  // and p[12] gives u 0, v 0.3125.
  LoadItems({{100, 1, 6, {{9, 3}}}, {101, 1, 3, {{9, 3}, {12, -2}}}});
  info.item = 100;
  info.detail = 1;
  menu_test::DrawRecorder recorder;
  info.Draw();
  EXPECT_FALSE(Sprite(2100)->IsHidden());
  EXPECT_FLOAT_EQ(Sprite(2100)->key().u, 0.3125f);
  EXPECT_FLOAT_EQ(Sprite(2100)->key().v, 0.0f);
  EXPECT_TRUE(Sprite(2000)->IsHidden());
  EXPECT_TRUE(Sprite(2101)->IsHidden());

  // In kind 3 the stored sign counts: p[9] = 3 goes to 2000 and p[12] = -2 to 2100. Each set fills
  // from its first sprite, so the -2 takes 2100 although it is the item's second value.
  info.item = 101;
  info.Draw();
  EXPECT_FALSE(Sprite(2000)->IsHidden());
  EXPECT_FLOAT_EQ(Sprite(2000)->key().u, 0.3125f);
  EXPECT_FALSE(Sprite(2100)->IsHidden());
  EXPECT_FLOAT_EQ(Sprite(2100)->key().u, 0.0f);
  EXPECT_FLOAT_EQ(Sprite(2100)->key().v, 0.3125f);

  // The item still has both values and both sprites were visible after the last draw, so a draw
  // with detail 0 has to hide them itself.
  info.detail = 0;
  info.Draw();
  EXPECT_TRUE(Sprite(2000)->IsHidden());
  EXPECT_TRUE(Sprite(2100)->IsHidden());
}

TEST_F(ComInfoTest, UsersShowFromTheLastCharacterDown) {
  LoadItems({{100, 1, 1, {}}}, {{100, 4, (1 << 2) | (1 << 4) | (1 << 7)}});
  info.item = 100;
  menu_test::DrawRecorder recorder;
  info.Draw();
  // Bits 2, 4 and 7 come out as characters 7, 4, 2. With five cells a row, character 7 is column 7
  // - 5 = 2 of row 1: u = 2 * 48 / 256 and v = 64 / 128 = 0.5. Three users fill 1200 to 1202,
  // which leaves 1203 hidden.
  const float expected[3][2] = {{2 * 48.0f / 256, 0.5f}, {4 * 48.0f / 256, 0}, {2 * 48.0f / 256, 0}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Sprite(1200 + i)->IsHidden());
    EXPECT_FLOAT_EQ(Sprite(1200 + i)->key().u, expected[i][0]);
    EXPECT_FLOAT_EQ(Sprite(1200 + i)->key().v, expected[i][1]);
  }
  EXPECT_TRUE(Sprite(1203)->IsHidden());
}

// No recipe is marked as learned here, so 1 to 4 are all left out. The list is still posted on
// 1101, as an empty text, while 1100 gets no text at all.
TEST_F(ComInfoTest, RecipeBookOfUnlearnedRecipesShowsAnEmptyList) {
  LoadItems({{100, 1, 8, {{92, 1}, {93, 2}, {94, 3}, {95, 4}}}});
  info.item = 100;
  info.detail = 1;
  menu_test::DrawRecorder recorder;
  info.Draw();
  const menu_test::Text* list = TextOn(recorder.posts(), 1101);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text, "");
  EXPECT_EQ(TextOn(recorder.posts(), 1100), nullptr);
}

// A monster record: its id, book number, name text 900 + id and the place
// id of word 65.
tools::BtlRec MonsterRecord(uint32_t id, uint32_t number, uint32_t area) {
  // Word 65 is byte 65 * 4 = 260. The name is a text id, so monster 40 is called by text 940.
  tools::BtlRec r(328);
  r.U32(4, number).U32(8, 900 + id).Text(12, "").Text(20, "").U32(28, id).Text(32, "");
  r.Text(232, "").Text(248, "").U32(260, area).U32(324, 950 + id);
  return r;
}

// The monster list of a kind-9 item names the first two monsters met, each
// with its place once the place is on the world map and the unknown text
// for both parts before; monsters not met are passed over.
TEST_F(ComInfoTest, MonsterListShowsAtMostTwoMetMonstersWithTheirPlaces) {
  ASSERT_TRUE(state.Load<BTL::CKz5BtlFileEMST>(
      "Z5BTEMST", tools::BtlShape::kStrings,
      {MonsterRecord(0, 0, 0), MonsterRecord(40, 1, 7), MonsterRecord(41, 2, 8), MonsterRecord(42, 3, 7)}));
  tools::WorldRow place;
  place.id = 7;
  // The hook set below returns 0, under these three thresholds, and the test expects name 0 of the
  // place, text 500.
  place.thresholds[1] = place.thresholds[2] = place.thresholds[3] = 1000;
  place.names[0] = 500;
  base::Result<menu::book::MenuTable> world = menu::book::MenuTable::Parse(tools::WriteWorldData({{}, place}), 16, 260);
  ASSERT_TRUE(world.ok());
  SetWorldData(std::make_unique<CWorldData>(std::move(*world)));
  SetMenuTableHooks({[] { return 0; }, nullptr});
  SetText(500, "Old town", "Old town");
  SetText(30433, "???", "???");
  // Monster 45 is not met and is passed over, 40 and 41 take the two lines, and 42 is met but
  // comes too late. Monster 40 belongs to place 7, which is on the map; 41 belongs to place 8,
  // which is not yet.
  LoadItems({{100, 1, 9, {{25, 45}, {26, 40}, {27, 41}, {28, 42}}}});
  for (int32_t m : {40, 41, 42}) GetGameData().SetEnemyEncountered(m);
  GetGameData().SetWorldMapBit(7);
  info.item = 100;
  info.detail = 1;
  {
    menu_test::DrawRecorder recorder;
    info.Draw();
    const menu_test::Text* list = TextOn(recorder.posts(), 1100);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text, state.TextOf(940) + " [Old town]\n??? [???]");
  }
  GetGameData().data.worldMapBits[0] = 1u << 8;  // place 7 off the map, place 8 on it
  {
    menu_test::DrawRecorder recorder;
    info.Draw();
    const menu_test::Text* list = TextOn(recorder.posts(), 1100);
    ASSERT_NE(list, nullptr);
    // Ten characters are the first line with its line break. The second line is left open, because
    // place 8 is now on the map but has no row in the world table built above.
    EXPECT_EQ(list->text.substr(0, 10), "??? [???]\n") << list->text;
  }
  // Hooks and world data are global and the fixture's TearDown does not reset them, so the test
  // does.
  SetMenuTableHooks({});
  SetWorldData(nullptr);
}

// BeginTransition takes `item` from its initial -1 to 0, and Draw posts nothing for 0, not even
// empty texts.
TEST_F(ComInfoTest, NoItemDrawsNoTexts) {
  info.BeginTransition();
  EXPECT_EQ(info.item, 0);
  EXPECT_EQ(info.detail, 0);
  menu_test::DrawRecorder recorder;
  info.Draw();
  EXPECT_TRUE(recorder.posts().texts.empty());
  EXPECT_TRUE(Sprite(1300)->IsHidden());
}

// The free panel: its texts go on 1000 and 1100 and are emptied when it
// opens.
TEST_F(ComInfoTest, FreePanelShowsItsTwoTextsUntilItOpensAgain) {
  CMenuObjComInfo free(nullptr);
  MenuSprDef title = menu_test::SpriteDef(1000, 1000, 10);
  MenuSprDef body = menu_test::SpriteDef(1100, 1100, 10);
  free.GetSprManager()->AddSprite(title);
  free.GetSprManager()->AddSprite(body);
  free.title = "Camp";
  free.body = "Rest here.";
  {
    menu_test::DrawRecorder recorder;
    free.Draw();
    ASSERT_NE(TextOn(recorder.posts(), 1000), nullptr);
    EXPECT_EQ(TextOn(recorder.posts(), 1000)->text, "Camp");
    ASSERT_NE(TextOn(recorder.posts(), 1100), nullptr);
    EXPECT_EQ(TextOn(recorder.posts(), 1100)->text, "Rest here.");
  }
  free.BeginTransition();
  EXPECT_TRUE(free.title.empty());
  EXPECT_TRUE(free.body.empty());
  // TearDown clears only the sprites of `info`, so this panel's are cleared here.
  free.GetSprManager()->Clear();
}

// A recipe keeps the icon it had when the next has no icon name; an item
// drops it.
TEST_F(ComInfoTest, RecipePanelKeepsItsIconForARecipeWithoutOne) {
  // Bytes 4 and 8 hold the name and help text ids, byte 204 the icon name. SetRecipe takes the
  // index in this table, not the 11 or 12 at byte 0: index 2 shows texts 502 and 503.
  SetCookData(
      CCookData::Parse(
          tools::WriteCookData({{}, {{0, 11}, {4, 500}, {8, 501}, {204, kIconWord}}, {{0, 12}, {4, 502}, {8, 503}}}))
          .value());
  CMenuObjComCookInfo cook(nullptr);
  for (int32_t id : {1000, 1100, 1300}) {
    MenuSprDef def = menu_test::SpriteDef(id, float(id), 10, 400, 40);
    cook.GetSprManager()->AddSprite(def);
  }
  cook.BeginTransition();
  EXPECT_EQ(cook.recipe, 0);
  {
    menu_test::DrawRecorder recorder;
    cook.Draw();
    EXPECT_TRUE(recorder.posts().texts.empty());
    EXPECT_TRUE(cook.GetSprManager()->FindSprite(1300)->IsHidden());
  }
  cook.SetRecipe(1);
  EXPECT_TRUE(cook.iconDic.IsLoadTaskAlive());
  cook.SetRecipe(2);
  EXPECT_TRUE(cook.iconDic.IsLoadTaskAlive()) << "recipe 2 has no icon name: the icon stays";
  EXPECT_EQ(cook.recipe, 2);
  menu_test::DrawRecorder recorder;
  cook.Draw();
  ASSERT_NE(TextOn(recorder.posts(), 1000), nullptr);
  EXPECT_EQ(TextOn(recorder.posts(), 1000)->text, state.TextOf(502));
  ASSERT_NE(TextOn(recorder.posts(), 1100), nullptr);
  EXPECT_EQ(TextOn(recorder.posts(), 1100)->text, state.TextOf(503));
  EXPECT_FALSE(cook.GetSprManager()->FindSprite(1300)->IsHidden());
  cook.GetSprManager()->Clear();
  SetCookData(CCookData{});
}

TEST(ItemAttributeLabel, RightAlignsInAFieldOfTheLanguage) {
  EXPECT_EQ(ItemAttributeLabel("A", 0), "    A");      // a field of 4 + (2 - 1)
  EXPECT_EQ(ItemAttributeLabel("Atk", 1), "    Atk");  // 4 + (6 - 3)
  EXPECT_EQ(ItemAttributeLabel("Atk", 9), " Atk");     // 4 + 0
  // The field is 4 + 0 = 4 bytes, less than the label's 8, so the label is neither padded nor cut.
  EXPECT_EQ(ItemAttributeLabel("Strength", 1), "Strength");
  // Lengths count UTF-16 units, the field bytes: two characters (6 bytes) make a
  // field of 4 + (6 - 2) = 8.
  EXPECT_EQ(ItemAttributeLabel("\xe6\x94\xbb\xe6\x92\x83", 1), "  \xe6\x94\xbb\xe6\x92\x83");
}

}  // namespace
