// The cooking screen through the menu manager: refusals (cooked flag,
// fallen cook, row 0), the two dish sounds, the mastery stars, the result
// window's lines, and the battle shortcuts with their prompts.
#include "menu/camp/cooking/cook_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/crt.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_info.h"
#include "menu/system/message_box.h"
#include "tools/status_writer.h"
#include "ui/text/text_prompts.h"
#include "ui/text/text_slots.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using menu_if_test::FacadeState;
using window_test::Input;

constexpr int32_t kConfirm = ACTION_Confirm, kUp = ACTION_Select_Menu_Item_Up, kDown = ACTION_Select_Menu_Item_Down,
                  kCook = ACTION_Item_Skill, kClear = ACTION_Change_Leader;

// Recipe `id`: one item 600, healing 40 % HP and 20 % TP, loved by
// character 2, with a lasting effect (kind, value) or a cure mask.
tools::Fields Recipe(int32_t id, int32_t effectKind = 0, int32_t effectValue = 0, int32_t cures = 0,
                     int32_t revive = 0) {
  // The mask 1 << 1 stands for character 2, since ReactionRow tests bit id - 1. The remaining
  // pairs set the single ingredient, the healing and the optional effect.
  return {{0, id},      {4, 900 + id}, {16, 40}, {20, 20},          {24, revive},      {28, cures},
          {32, 1 << 1}, {120, 600},    {168, 1}, {192, effectKind}, {196, effectValue}};
}

// Runs the real screen under a menu manager, with facade data for a party of characters 1 and 2,
// scripted input and recorded sounds. No layout is loaded, so a test that looks at sprites must
// add them itself.
class CookScreenTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    menu_if_test::LoadItems({{600, 5, 2, {}}});
    // A recipe's row is its position in this list, with a blank row 0. Id 3 is therefore row 1, id
    // 5 is row 2 and id 12 is row 7.
    SetCookData(CCookData::Parse(tools::WriteCookData({{},
                                                       Recipe(3, 1, 50),
                                                       Recipe(5),
                                                       Recipe(8, 5, 30),
                                                       Recipe(9, 11, 20),
                                                       Recipe(10, 0, 0, 4),
                                                       Recipe(11, 0, 0, 0, 1),
                                                       Recipe(12, 0, 0, 3)}))
                    .value());
    // Only rows 1 and 2 are learned, so the recipe list has two entries. The other rows can still
    // be reached by row number.
    for (int32_t id : {3, 5}) GetGameData().SetRecipeLearned(id, true);
    // Despite their names, these two calls choose character 1 as the cook and recipe id 3 as the
    // dish.
    MenuIF::SetCookLastRecipe(1);
    MenuIF::SetCookLastCook(3);
    // The texts the checks compare, as the facade's texts read.
    ui::text::InstallEmptyStringDic();
    for (int32_t id : {30168, 30511, 30409, 30204, 30162})
      AddText(uint32_t(id), state.TextOf(uint32_t(id)).c_str(), state.TextOf(uint32_t(id)).c_str());
    // The factory must be in place before GetRoot(11) builds the screen.
    SetMenuRootFactory(11, MakeMenuObjCook);
    manager = std::make_unique<CMenuObjManager>();
    cook = static_cast<CMenuObjCook*>(manager->GetRoot(11));
  }
  void TearDown() override {
    // The manager goes first, so the panels are destroyed while the factories, the recipes and the
    // dictionary still exist.
    manager.reset();
    ClearMenuRootFactories();
    SetCookData(CCookData{});
    DeleteStringDic();
  }
  // The first frame lets the root pass the focus to the cook panel; the second runs with the cook
  // panel already in focus.
  void Open() {
    menu_test::OpenRoot(manager.get(), 11);
    Step();
    ASSERT_EQ(manager->GetFocus(), cook->charge);
    Step();
  }
  // Runs one frame with the given actions. Pressed and repeated actions are separate lists, so a
  // cursor move that reads ActionRepeat needs its action in the third list as well.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {}) {
    return menu_test::Frame(manager.get(), std::move(pressed), std::move(released), std::move(repeat));
  }
  std::vector<int32_t> TakeSounds() { return menu_test::TakeSounds(); }
  // The texts a draw of an object posts, text slots filled in.
  std::vector<std::string> DrawnTexts(CMenuObjBase* object) {
    // The recorder has to exist before Draw is called, as it collects what the draw posts.
    menu_test::DrawRecorder recorder;
    object->Draw();
    std::vector<std::string> texts;
    for (const menu_test::Text& t : recorder.posts().texts) texts.push_back(t.text);
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  FacadeState state{1, 2};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjCook* cook = nullptr;
};

TEST_F(CookScreenTest, RefusalsAndTheTwoDishSounds) {
  Open();
  // Nothing to cook with: refused.
  TakeSounds();
  // No item 600 is held yet, so LearnRecipe fails and Cook stops with sound 4.
  Step({kCook});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  // Both sounds appear over a few attempts, each matching the outcome.
  bool sawOk = false, sawFailed = false;
  // The outcome is random, so up to 59 seeds are tried until a success and a failure have both
  // been seen.
  for (unsigned seed = 1; seed < 60 && !(sawOk && sawFailed); ++seed) {
    engine::srand(seed);
    // Every round needs a fresh start: the last attempt set the cooked flag and used up the one
    // item.
    MenuIF::SetCookFlag(0);
    MenuIF::SetItemCount(600, 1);
    GetPCStatus(1)->b.maxHp = GetPCStatus(1)->b.hp = 100;
    Step({kCook});
    ASSERT_EQ(manager->GetFocus(), cook->result);
    const std::vector<int32_t> s = TakeSounds();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front(), MenuIF::GetCookStateFlag() ? 11 : 12);
    (MenuIF::GetCookStateFlag() ? sawOk : sawFailed) = true;
    // Checked for both outcomes, because a failed dish costs its ingredient too.
    EXPECT_EQ(MenuIF::GetItemCount(600), 0) << "the ingredient is used up";
    Step({kConfirm});
    ASSERT_EQ(manager->GetFocus(), cook->charge);
    Step();
  }
  EXPECT_TRUE(sawOk && sawFailed);
  // A second attempt while the cooked flag is set shows the notice.
  MenuIF::SetItemCount(600, 1);
  GetPCStatus(1)->b.maxHp = GetPCStatus(1)->b.hp = 100;
  TakeSounds();
  Step({kCook});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  // The sound is the same as for a missing ingredient, so the focus on the message box is what
  // tells the two refusals apart.
  EXPECT_EQ(manager->GetFocus(), cook->messageBox);
  EXPECT_EQ(cook->messageBox->message, state.TextOf(30168));
  // The notice comes before TryCook, so the item must still be there.
  EXPECT_EQ(MenuIF::GetItemCount(600), 1);
}

TEST_F(CookScreenTest, AFallenCookGreysEveryRecipeAndRowZeroIsRefused) {
  MenuIF::SetItemCount(600, 5);
  GetPCStatus(1)->b.maxHp = 100;
  // Five items are held, so the cook's 0 HP is the only reason row 1 can be refused.
  GetPCStatus(1)->b.hp = 0;
  Open();
  for (int32_t row = 1; row < MenuIF::GetRecipeCount(); ++row) EXPECT_FALSE(MenuIF::LearnRecipe(row, 1)) << row;
  // With cook 0 no character is judged, and the same recipe passes. Row 0 fails even then.
  EXPECT_TRUE(MenuIF::LearnRecipe(1, 0));
  EXPECT_FALSE(MenuIF::LearnRecipe(0, 0));
  TakeSounds();
  Step({kCook});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  // The recipe list with nothing learned: confirm is refused.
  GetGameData().SetRecipeLearned(3, false);
  GetGameData().SetRecipeLearned(5, false);
  // The list keeps its own copy of the learned recipes, so it has to be rebuilt after they are
  // forgotten.
  cook->list->RebuildRecipes();
  // Row 1 of the cook panel is the recipe, so Confirm opens the recipe list and not the member
  // list.
  cook->charge->row = 1;
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), cook->list);
  Step();
  TakeSounds();
  Step({kConfirm});
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
  // The refused Confirm must leave the recipe chosen in SetUp alone.
  EXPECT_EQ(MenuIF::GetCookRecord(), 3);
}

TEST_F(CookScreenTest, MasteryStarsGiveWayToTheMasteredText) {
  Open();
  CMenuObjCookCharaOne* member = cook->members->members[0];
  // The checks below read sprites 1200 to 1202 without a null test, so these have to be added
  // first. Sprite 1203 carries the text.
  for (int32_t id = 1200; id <= 1203; ++id) {
    MenuSprDef def = menu_test::SpriteDef(id);
    member->GetSprManager()->AddSprite(def);
  }
  // Row 1 is recipe id 3, the id whose points are set below.
  member->recipe = 1;
  for (int32_t points : {0, 250, 399, 400}) {
    GetPCStatus(1)->SetCookLevel(3, points);
    const std::vector<std::string> texts = DrawnTexts(member);
    int32_t stars = 0;
    for (int32_t i = 0; i < 3; ++i) stars += !member->GetSprManager()->FindSprite(1200 + i)->IsHidden();
    // One star per 100 points: 250 gives two and 399 gives three. At 400 the last factor is 0, so
    // no star is expected and the text appears instead.
    EXPECT_EQ(stars, std::min(points / 100, 3) * (points < 400)) << points;
    EXPECT_EQ(Has(texts, state.TextOf(30511)), points == 400) << points;
  }
}

// This test has no fixture, so it sets up its own recipes and must clear them at the end. A case's
// row is again the position in the list, from id 3 at row 1 to the effectless id 14 at row 8.
TEST(CookResultEffect, LastingEffectsCuresAndRevival) {
  FacadeState state{1};
  SetCookData(CCookData::Parse(tools::WriteCookData({{},
                                                     Recipe(3, 1, 50),
                                                     Recipe(8, 5, 30),
                                                     Recipe(9, 11, 20),
                                                     Recipe(10, 0, 0, 4),
                                                     Recipe(11, 0, 0, 0, 1),
                                                     Recipe(12, 0, 0, 3),
                                                     Recipe(13, 0, 0, 64),
                                                     Recipe(14)}))
                  .value());
  struct Case {
    int32_t row, bonus, textId, nameText;
    const char* value;
  };
  // The bonus scales the value by 100 + bonus percent: 50 with -10 gives 45, and 30 with -30 gives
  // 21. Cures and revival have no name text and no value.
  const Case cases[] = {
      {1, -10, 30204, 30194, "45%"},                                // 90 % of the value
      {1, 0, 30204, 30194, "50%"},   {2, -30, 30204, 30198, "21"},  // kind 5 without "%"
      {3, 0, 30204, 30578, ""},                                     // kind 11 without a number
      {4, 0, 30412, 0, ""},                                         // cure mask 4
      {5, 0, 30534, 0, ""},                                         // no cure, a reviving dish
      {6, 0, 30417, 0, ""},                                         // any other mask
      {7, 0, 30416, 0, ""},          {8, 0, 0, 0, ""},              // nothing at all
  };
  for (const Case& c : cases) {
    const CookEffectLine line = CookResultEffect(c.row, c.bonus);
    EXPECT_EQ(line.textId, c.textId) << c.row;
    EXPECT_EQ(line.nameText, c.nameText) << c.row;
    EXPECT_EQ(line.value, c.value) << c.row;
  }
  SetCookData(CCookData{});
}

TEST_F(CookScreenTest, AFailedDishShowsItsTextAndNoEffectLine) {
  Open();
  CMenuObjCookUse* result = cook->result;
  for (int32_t id : {2000, 2100, 2400, 2401, 2402}) {
    MenuSprDef def = menu_test::SpriteDef(id);
    result->GetSprManager()->AddSprite(def);
  }
  // Row 1 is recipe id 3, whose effect of kind 1 and value 50 gives the line checked below.
  result->SetRecipe(1);
  // The outcome is set directly in the cooking state, so the window can be drawn both ways without
  // a random attempt.
  GetCookState().success = false;
  std::vector<std::string> texts = DrawnTexts(result);
  EXPECT_TRUE(Has(texts, state.TextOf(30409)));
  EXPECT_FALSE(Has(texts, state.TextOf(30204)));
  EXPECT_EQ(result->GetSprManager()->FindSprite(2100)->key().colors[0], 0xFF7F7F7Fu) << "a greyed picture";
  GetCookState().success = true;
  texts = DrawnTexts(result);
  EXPECT_TRUE(Has(texts, state.TextOf(30162)));
  EXPECT_TRUE(Has(texts, state.TextOf(30204)));
  // The number is not part of the effect text itself. It reaches the line through text slot 3,
  // here the full 50 because there is no repetition bonus.
  EXPECT_EQ(CopyTextSlot(3), "50%");
}

TEST(CookPictureName, NamesLeavingThePictureFolderLoadNothing) {
  // Refused are an empty name, either slash, a colon and two dots in a row. A single dot inside a
  // name is allowed.
  for (const char* bad : {"", "../save", "a/b", "a\\b", "x..y", "c:pic"}) EXPECT_FALSE(IsMenuPictureName(bad)) << bad;
  for (const char* good : {"DISH01", "fish_a.b"}) EXPECT_TRUE(IsMenuPictureName(good)) << good;
}

TEST_F(CookScreenTest, ShortcutsLeaveUpwardsClearAndFillSlots) {
  // Slot 1 starts out holding recipe 5 and cook 2, so that clearing it has a visible effect.
  MenuIF::SetCounterA(1, 5);
  MenuIF::SetCounterB(1, 2);
  Open();
  Step({ACTION_Shortcuts_Artres});
  ASSERT_EQ(manager->GetFocus(), cook->shortcut);
  // The shortcuts replace the ingredients on the screen, and leaving them must bring the
  // ingredients back.
  EXPECT_TRUE(cook->ingredients->IsHiddenNow());
  Step();
  TakeSounds();
  Step({kUp}, {}, {kUp});
  EXPECT_EQ(manager->GetFocus(), cook->charge) << "up on slot 0 leaves";
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{3});
  EXPECT_FALSE(cook->ingredients->IsHiddenNow());
  Step({ACTION_Shortcuts_Artres});
  Step();
  // Opening the shortcuts again puts the cursor on slot 0, so one Down reaches slot 1.
  Step({kDown}, {}, {kDown});
  Step({kClear});
  // Both halves of the slot are cleared: GetCounter reads the recipe and GetCookCount the cook.
  EXPECT_EQ(MenuIF::GetCounter(1), 0);
  EXPECT_EQ(MenuIF::GetCookCount(1), 0);
  // Slot 1 again: member 2, recipe 3.
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), cook->members);
  // Moves from character 1 to character 2, who becomes the cook of the slot.
  Step({ACTION_Select_Menu_Item_Right}, {}, {ACTION_Select_Menu_Item_Right});
  Step({kConfirm});
  ASSERT_EQ(manager->GetFocus(), cook->list);
  Step();
  // Sets the list's cursor directly, so the recipe stored does not depend on where the cursor
  // stood.
  cook->list->SetCursorToRecipe(3);
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), cook->shortcut);
  // The recipe list writes both halves at once, and only after its own Confirm.
  EXPECT_EQ(MenuIF::GetCounter(1), 3);
  EXPECT_EQ(MenuIF::GetCookCount(1), 2);
  // Prompts: shown on an XInput pad; elsewhere the glyph tags are drawn.
  for (int32_t k = 0; k < 4; ++k) {
    // The prompt sprites carry id 0 and differ only in their place: y is 52, 100, 148 and 196.
    MenuSprDef def = menu_test::SpriteDef(0, 6, 52 + 48 * float(k), 48, 48);
    cook->shortcut->GetSprManager()->AddSprite(def);
  }
  // Run again now that the sprites exist: the checks below find them as 9000 to 9003, ids they get
  // from their places.
  cook->shortcut->BeginTransition();
  Input().device = ui::window::kDeviceXInputPad;
  DrawnTexts(cook->shortcut);
  EXPECT_FALSE(cook->shortcut->GetSprManager()->FindSprite(9000)->IsHidden());
  Input().device = ui::window::kDeviceKeyboard;
  const std::vector<std::string> texts = DrawnTexts(cook->shortcut);
  // Away from the XInput pad the sprite is hidden, and the glyph tag of the action is drawn as
  // text instead.
  EXPECT_TRUE(cook->shortcut->GetSprManager()->FindSprite(9003)->IsHidden());
  EXPECT_TRUE(Has(texts, GetActionGlyphTag(ACTION_Move_Right)));
}

}  // namespace
