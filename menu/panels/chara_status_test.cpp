/*
 * Exercises the status panel through whole Draw calls on hand-made sprites, then reads back sprite
 * keys, hidden flags and recorded posts. The fixture gives the panel a party of characters 1, 2
 * and 3 and keeps the member at position 0 plain; a test alters that member or the panel's public
 * fields and draws again. A DrawRecorder has to exist before the Draw whose posts are read.
 */
#include "menu/panels/chara_status.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "gfx/device/front/device.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_test_util.h"
#include "ui/text/string_dic.h"

namespace {

using menu_if_test::LoadItems;

class CharaStatusTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    // A dictionary is installed only when none exists, and TearDown deletes it after the panel is
    // gone.
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    roles.portrait = 1300;
    roles.icon[0] = 2000;
    roles.iconFrame[0] = 2100;
    roles.icon[1] = 2001;
    roles.iconFrame[1] = 2101;
    roles.compareIcon = 2200;
    roles.difference = 2300;
    panel = std::make_unique<CMenuObjBaseCharaStatus>(nullptr, roles);
    for (int32_t id : {1300, 2000, 2100, 2001, 2101, 2200, 2300}) {
      MenuSprDef def = menu_test::SpriteDef(id, 10, 20, 48, 64);
      // A rest v other than 0 tells an offset added to the layout from a cell written outright:
      // face row 3 has to end at 0.125 + 0.75 = 0.875.
      def.rest.v = 0.125f;
      // This colour equals none of the tints the panel applies, so a portrait left untinted can be
      // recognised.
      for (uint32_t& c : def.rest.colors) c = 0xFF102030u;
      panel->GetSprManager()->AddSprite(def);
    }
    // Full HP, no ailments and no guard bits give face row 0 and no icons, so each test sets just
    // what it is about.
    Member().b.maxHp = 200;
    Member().b.hp = 200;
    Member().ClearAilments();
    Member().ResetGuardBits();
  }
  void TearDown() override {
    panel.reset();
    DeleteStringDic();
  }
  CPCStatus& Member() { return *GetGameData().GetPartyMemberStatus(0); }
  CMenuSprObj* Sprite(int32_t id) { return panel->GetSprManager()->FindSprite(id); }

  menu_if_test::FacadeState state{1, 2, 3};
  CharaStatusRoles roles;
  std::unique_ptr<CMenuObjBaseCharaStatus> panel;
};

// Three guard bits of list 0 take turns on its icon sprite, 60 draws
// each, in bit order; the empty list 1 hides its icon and frame.
TEST_F(CharaStatusTest, GuardIconsOfAListTakeTurnsEverySixtyDraws) {
  // Bits 0, 2 and 4 use the cells at u 0, 0.3125 and 0.15625. These do not rise with the bits, so
  // the sequence below tells bit order from cell order.
  Member().b.guard = 0x1 | 0x4 | 0x10;
  // Sets the draw counter to 0, which makes pass i of the loop draw number i.
  panel->BeginTransition();
  menu_test::DrawRecorder recorder;
  std::vector<float> shown;
  // shown[i - 1] belongs to draw i. The icon changes on the draw that brings the count to a
  // multiple of 60, so the first icon lasts 59 draws after a transition and the later ones 60.
  for (int i = 1; i <= 181; ++i) {
    panel->Draw();
    shown.push_back(Sprite(2000)->key().u);
  }
  EXPECT_FLOAT_EQ(shown[0], 0.0f);
  EXPECT_FLOAT_EQ(shown[58], 0.0f);       // draw 59
  EXPECT_FLOAT_EQ(shown[59], 0.3125f);    // draw 60
  EXPECT_FLOAT_EQ(shown[118], 0.3125f);   // draw 119
  EXPECT_FLOAT_EQ(shown[119], 0.15625f);  // draw 120
  EXPECT_FLOAT_EQ(shown[178], 0.15625f);  // draw 179
  EXPECT_FLOAT_EQ(shown[179], 0.0f);      // draw 180: back to the first
  EXPECT_FALSE(Sprite(2000)->IsHidden());
  EXPECT_FALSE(Sprite(2100)->IsHidden());
  EXPECT_TRUE(Sprite(2001)->IsHidden());
  EXPECT_TRUE(Sprite(2101)->IsHidden());
  EXPECT_EQ(panel->icons[0].size(), 3u);
}

// The portrait follows HP and the ailments in the order 8, 1, 2.
TEST_F(CharaStatusTest, PortraitTintAndFaceRowFollowHpAndAilments) {
  const uint32_t grey = GfxColorFromFloat4(0.54901963f, 0.54901963f, 0.54901963f, 1.0f);
  const uint32_t green = GfxColorFromFloat4(0.6666667f, 1.0f, 0.43137255f, 1.0f);
  const uint32_t blue = GfxColorFromFloat4(0.627451f, 0.627451f, 1.0f, 1.0f);
  struct Case {
    int32_t hp;
    uint32_t ailments;
    int32_t row;
    uint32_t color;
    uint8_t mode;
  };
  // 200 HP with 8 | 1 keeps the plain colour although 1 alone turns it green, so 8 wins; at 0 HP
  // grey wins over ailment 1. Ailment 4 changes the row but neither colour nor mode. The row with
  // 39 HP follows the grey one, so it also proves that a draw takes an earlier tint back.
  const Case cases[] = {
      {200, 0, 0, 0xFF102030u, 0}, {0, 0, 3, grey, 0},          {39, 0, 3, 0xFF102030u, 0},
      {200, 1, 3, green, 1},       {200, 2, 3, blue, 1},        {200, 8 | 1, 3, 0xFF102030u, 1},
      {0, 1, 3, grey, 0},          {200, 4, 3, 0xFF102030u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " " + std::to_string(c.ailments));
    Member().b.hp = c.hp;
    Member().SetAilmentBits(c.ailments);
    menu_test::DrawRecorder recorder;
    panel->Draw();
    EXPECT_EQ(panel->faceRow, c.row);
    const CMenuSprObj* portrait = Sprite(1300);
    EXPECT_FLOAT_EQ(portrait->key().v, 0.125f + 0.25f * float(c.row));
    for (uint32_t color : portrait->key().colors) EXPECT_EQ(color, c.color);
    EXPECT_EQ(portrait->current().flags[kSprFlagTextureMode], c.mode);
  }
}

// Items 100 to 104 are compared with worn weapon 100 and items 200 and 201 with worn item 200.
// Both 100 and 102 have the value 50, yet 100 counts as equipped and 102 as equal: the id decides
// first. Item 104 would gain 40, but its mask 0x2 leaves out character 1, so it reports state 5
// and difference 0.
TEST_F(CharaStatusTest, ComparisonWithWornItems) {
  constexpr int32_t kAll = 0x1FF;
  LoadItems({{100, 1, 3, {{0, 50}}},
             {101, 1, 3, {{0, 70}}},
             {102, 1, 3, {{0, 50}}},
             {103, 1, 3, {{0, 20}}},
             {104, 1, 3, {{0, 90}}},
             {200, 1, 7, {}},
             {201, 1, 7, {}}},
            {{100, 4, kAll}, {101, 4, kAll}, {102, 4, kAll}, {103, 4, kAll}, {104, 4, 0x2}, {201, 4, 0x2}});
  Member().SetWeapon(100);
  Member().SetEquip4(200);
  struct Case {
    int32_t item, state, difference;
    float u;
    const char* text;  // the difference text, null for none
  };
  // The difference is compared value minus worn value: 70 - 50 = 20 and 20 - 50 = -30. The icon's
  // u tells better from worse.
  const Case cases[] = {
      {100, 3, 0, 0.5625f, nullptr}, {101, 1, 20, 0.0f, "20"},     {103, 2, -30, 0.1875f, "30"},
      {102, 4, 0, 0.75f, nullptr},   {104, 5, 0, 0.375f, nullptr}, {200, 3, 0, 0.5625f, nullptr},
      {201, 5, 0, 0.375f, nullptr},  {0, 0, 0, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    panel->comparedItem = c.item;
    menu_test::DrawRecorder recorder;
    panel->Draw();
    EXPECT_EQ(panel->comparison, c.state);
    EXPECT_EQ(panel->difference, c.difference);
    // Just the state without a comparison hides the icon; equal and equipped have cells of their
    // own.
    EXPECT_EQ(Sprite(2200)->IsHidden(), c.state == 0);
    if (c.state != 0) EXPECT_FLOAT_EQ(Sprite(2200)->key().u, c.u);
    bool drawn = false;
    for (const menu_test::Text& t : recorder.posts().texts)
      if (t.text == "\x0B(0)") drawn = true;
    EXPECT_EQ(drawn, c.text != nullptr);
  }
}

// A stat item shows the current value of the stat it raises, two items to a
// stat; other items show none, and nor does a negative value.
TEST_F(CharaStatusTest, StatItemsShowTheStatTheyRaise) {
  Member().b.maxTp = 90;
  // Distinct values 101 to 109 show which parameter was read. The items do not follow parameter
  // order: 32 reads param[2], 34 reads param[1], and 38 reads param[5].
  for (int32_t k = 0; k < 9; ++k) Member().b.param[k] = 101 + k;
  const std::pair<int32_t, int32_t> cases[] = {{26, 200}, {27, 200}, {28, 90},  {29, 90},  {30, 101}, {31, 101},
                                               {32, 103}, {33, 103}, {34, 102}, {35, 102}, {36, 104}, {37, 104},
                                               {38, 106}, {39, 106}, {25, -1},  {40, -1},  {0, -1}};
  for (const auto& [item, value] : cases) EXPECT_EQ(CharaStatItemValue(0, item), value) << item;
  roles.statItem = 2400;
  // The panel keeps its own copy of the roles, so a role named after SetUp needs a new panel.
  panel = std::make_unique<CMenuObjBaseCharaStatus>(nullptr, roles);
  MenuSprDef def = menu_test::SpriteDef(2400, 10, 20, 48, 64);
  panel->GetSprManager()->AddSprite(def);
  const auto drawnOnStatItem = [this](int32_t item) {
    panel->comparedItem = item;
    menu_test::DrawRecorder recorder;
    panel->Draw();
    // With sprite 2400 as the one sprite added for this panel, a posted text can be taken as the
    // stat item's.
    return !recorder.posts().texts.empty();
  };
  EXPECT_TRUE(drawnOnStatItem(30));
  EXPECT_FALSE(drawnOnStatItem(40));
  Member().b.param[0] = -5;
  EXPECT_FALSE(drawnOnStatItem(30)) << "a negative value is not drawn";
}

// Out of the party only a portrait of characters 1 to 9 draws.
TEST_F(CharaStatusTest, OutsideThePartyOnlyAPortraitOfCharacters1To9) {
  // Character 10 has a portrait cell, yet is not drawn here; 0 and -3 have none.
  for (int32_t chara : {0, 5, 10, -3}) {
    SCOPED_TRACE(chara);
    // Position 3 is the first one past the three-member party.
    panel->position = 3;
    panel->charaId = chara;
    // A v that no portrait cell or face row yields, so a changed value means the draw set the
    // portrait.
    Sprite(1300)->key().v = 0.9f;
    menu_test::DrawRecorder recorder;
    panel->Draw();
    const bool shown = chara >= 1 && chara <= 9;
    EXPECT_EQ(recorder.posts().quads.empty(), !shown);
    EXPECT_EQ(Sprite(1300)->key().v != 0.9f, shown);
  }
}

TEST_F(CharaStatusTest, GaugeOfAZeroMaximumIsEmpty) {
  roles.hpGauge = 1100;
  CMenuObjBaseCharaStatus gauge(nullptr, roles);
  MenuSprDef def = menu_test::SpriteDef(1100, 0, 0, 120, 8);
  gauge.GetSprManager()->AddSprite(def);
  // 50 of 200 fills a quarter of the 120 units, 30. 300 of 200 is held at the full 120, and a
  // maximum of 0 gives width 0 even with 10 HP left.
  for (auto [hp, max, width] : {std::tuple{50, 200, 30.0f}, {0, 0, 0.0f}, {10, 0, 0.0f}, {300, 200, 120.0f}}) {
    Member().b.hp = hp;
    Member().b.maxHp = max;
    menu_test::DrawRecorder recorder;
    gauge.Draw();
    EXPECT_FLOAT_EQ(gauge.GetSprManager()->FindSprite(1100)->key().width, width);
  }
  gauge.GetSprManager()->Clear();
}

// Checks the values on both sides of each limit: 1030079 and 1030090 still give cell 1. Character
// 3 inside the stretch keeps cell 2, and character 10 has cell 9 at progress 0 too.
TEST(MenuPortraitCell, CharacterTwoTakesCellNineOnlyInsideTheStretch) {
  EXPECT_EQ(MenuPortraitCell(2, 1030079), 1);
  EXPECT_EQ(MenuPortraitCell(2, 1030080), 9);
  EXPECT_EQ(MenuPortraitCell(2, 1030089), 9);
  EXPECT_EQ(MenuPortraitCell(2, 1030090), 1);
  EXPECT_EQ(MenuPortraitCell(3, 1030085), 2);
  EXPECT_EQ(MenuPortraitCell(10, 0), 9);
  EXPECT_EQ(MenuPortraitCell(0, 0), -1);
  EXPECT_EQ(MenuPortraitCell(11, 0), -1);
}

}  // namespace
