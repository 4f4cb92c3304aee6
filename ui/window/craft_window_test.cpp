/*
 * Checks the craft window against a small item table built in memory, reading back its rows, slot
 * texts, page state and text scale. The fixture fills the global item table before a window is
 * made, since the rows are resolved as they are set. Hooks stay empty except in the source monster
 * test, so the other tests run on the fallback paths. Teardown resets both globals.
 */
#include "ui/window/craft_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/state/item_data.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

using window_test::Input;

// Records are 740 bytes each, so row 1, offset 540 lands at byte 1280. The copy is bytewise, so
// the offset needs no alignment.
void Put(std::vector<uint8_t>* records, int row, uint32_t offset, int32_t value) {
  std::memcpy(&(*records)[size_t(row) * 740 + offset], &value, 4);
}

class CraftWindowTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // Items 0-7; item 1 takes material 4 six times (and claims nine) and carries three
    // skills; items 2 and 3 take nothing.
    game::state::ItemTableImage image;
    image.rows = 8;
    image.records.assign(8 * 740, 0);
    // Each item's id equals its row number, which lets ItemRecord confirm the lookup.
    for (int row = 0; row < 8; ++row) Put(&image.records, row, 0, row);
    Put(&image.records, 4, 24, 11);
    // All six pairs name the same material, so the counts 1 to 6 are what tells them apart.
    for (int j = 0; j < 6; ++j) {
      Put(&image.records, 1, 492 + 8 * uint32_t(j), 4);
      Put(&image.records, 1, 496 + 8 * uint32_t(j), j + 1);
    }
    Put(&image.records, 1, 540, 9);  // a count beyond the six pairs
    for (uint32_t offset : {136u, 144u, 152u}) Put(&image.records, 1, offset, 21);
    Put(&image.records, 1, 676, 9);  // a place the world data does not know
    image.sortIds.assign(48, 0);
    GetItemData().Build(std::move(image));
  }
  void TearDown() override {
    GetItemData().Release();
    SetCraftDataHooks({});
    TextFixture::TearDown();
  }
  // `count` must not exceed three, the length of the array below.
  static std::unique_ptr<CWindowCraft> Make(int count) {
    auto w = window_test::MakeFramedKind<CWindowCraft>(0);
    const CraftRecord records[] = {{1, {}}, {2, {}}, {3, {}}};
    w->SetRows(records, count);
    return w;
  }
  window_test::FakeInput input_;
};

TEST_F(CraftWindowTest, AtMostSixMaterialsAndThreeSkills) {
  auto w = Make(1);
  const CraftRow& row = w->GetRows()[0];
  int materials = 0;
  for (const CraftMaterial& m : row.materials) materials += m.present ? 1 : 0;
  EXPECT_EQ(materials, 6);
  EXPECT_EQ(row.materials[5].count, 6);
  EXPECT_EQ(row.materials[0].category, 11);
  // Presence depends on the id alone, so the skills count as present although no skill hook is
  // set.
  for (const CraftSkill& s : row.skills) EXPECT_TRUE(s.present);
  const std::string counts = w->GetString(4, GetTextLanguage());
  EXPECT_NE(counts.find(std::string(GetTextById(10151)) + "06"), std::string::npos);
  EXPECT_EQ(std::string(w->GetString(14, GetTextLanguage())), "");  // one item: no page list
}

// With no placeEncounters hook every place is passed over, so the monster stays 0 and text 10150
// opens the list.
TEST_F(CraftWindowTest, MissingSourceMonsterShowsTheFallback) {
  auto w = Make(1);
  EXPECT_EQ(w->GetRows()[0].materials[0].monster, 0);
  const std::string monsters = w->GetString(5, GetTextLanguage());
  EXPECT_EQ(monsters.substr(0, std::strlen(GetTextById(10150))), GetTextById(10150));
}

int32_t gEncounter[1] = {5};
// Place 9 leads to encounter 5, group 7 and enemies 30 and 31. Only 31 drops material 4, in its
// third drop word, so a search that stopped at the first enemy or drop would fail.
TEST_F(CraftWindowTest, SourceMonsterFoundThroughThePlace) {
  CraftDataHooks h;
  h.placeEncounters = [](int32_t place, int32_t* out, int capacity) {
    if (place != 9) return -1;
    // SetRows probes with capacity 0, when nothing may be written.
    if (capacity > 0) out[0] = gEncounter[0];
    return 1;
  };
  h.encounterGroups = [](int32_t, int32_t out[10]) {
    for (int i = 0; i < 10; ++i) out[i] = i == 0 ? 7 : -1;
    return true;
  };
  h.groupEnemies = [](int32_t, int32_t out[8]) {
    for (int i = 0; i < 8; ++i) out[i] = i < 2 ? 30 + i : -1;
    return true;
  };
  h.enemyStatus = [](int32_t enemy, int32_t drops[4], int32_t* cell, uint32_t* name) {
    for (int i = 0; i < 4; ++i) drops[i] = enemy == 31 && i == 2 ? 4 : 0;
    *cell = 23;
    *name = 10150;
    return true;
  };
  SetCraftDataHooks(h);
  EXPECT_EQ(CWindowCraft::FindSourceMonster(4, 9), 31);
  auto w = Make(1);
  const CraftMaterial& m = w->GetRows()[0].materials[0];
  EXPECT_EQ(m.monster, 31);
  EXPECT_EQ(m.place, 9);
  EXPECT_FLOAT_EQ(m.monsterU, 3 * 50.0f / 1024);
  EXPECT_FLOAT_EQ(m.monsterV, 1 * 50.0f / 1024);
}

TEST_F(CraftWindowTest, ThreeItemsCloseAfterThreeAnswers) {
  auto w = Make(3);
  for (int i = 0; i < 10; ++i) w->Update();
  int answers = 0;
  // The limit of five ends the loop if the window never closes.
  while (!w->GetStyle()->IsState(kStyleClosing) && answers < 5) {
    for (int i = 0; i < 8; ++i) w->Update();
    Input().pressed = {CWindowBase::kActionConfirm};
    w->Update();
    Input().pressed.clear();
    ++answers;
  }
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(w->GetCursor(), 2);
}

TEST_F(CraftWindowTest, BackwardWrapShowsTheLastPage) {
  auto w = Make(3);
  EXPECT_FALSE(w->PrevPage(false));
  EXPECT_TRUE(w->PrevPage(true));
  EXPECT_EQ(w->GetCursor(), 2);
  EXPECT_TRUE(w->IsLastPage());
  // The indicator's text is written in Layout, so turning the page alone would not change it.
  w->FitFrame();
  w->Layout();
  EXPECT_EQ(w->GetIndicator().GetText(), "3 / 3");
  EXPECT_EQ(w->GetTextObject(1)->pageNumber, 2);
  EXPECT_EQ(w->GetTextObject(13)->pageNumber, 2);
}

TEST_F(CraftWindowTest, WideColumnTextIsSqueezed) {
  auto w = Make(1);
  w->GetTextObject(2)->pageWidth = 400;
  w->GetTextObject(9)->pageWidth = 100;
  w->FitFrame();
  EXPECT_FLOAT_EQ(w->GetTextObject(2)->scaleX, 290.0f / 400);
  EXPECT_FLOAT_EQ(w->GetTextObject(9)->scaleX, 1.0f);
}

}  // namespace
