/*
 * Checks the item window's list text and icon quads against a small item table built in memory.
 * The fixture fills the shared table before each test and releases it afterwards, so no rows carry
 * over. The tests pass entries to SetItems and read back the rows, the vertices and the text of
 * slot 0.
 */
#include "ui/window/item_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "game/state/item_data.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

class ItemWindowTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // Rows 0 (item 0) and 1 (item 3, category 11).
    game::state::ItemTableImage image;
    image.rows = 2;
    // Records are 740 bytes each, so row 1 starts at byte 740, with its id at offset 0 and its
    // category at offset 24.
    image.records.assign(2 * 740, 0);
    const int32_t id = 3, category = 11;
    std::memcpy(&image.records[740], &id, 4);
    std::memcpy(&image.records[740 + 24], &category, 4);
    image.sortIds.assign(12, 0);
    GetItemData().Build(std::move(image));
  }
  void TearDown() override {
    GetItemData().Release();
    TextFixture::TearDown();
  }
  static std::unique_ptr<CWindowItem> Make() { return window_test::MakeFramedKind<CWindowItem>(0); }
};

TEST_F(ItemWindowTest, CountsAndIconCells) {
  auto w = Make();
  const WindowItemEntry items[] = {{3, 5, 0, 0}, {3, 120, 0, 0}, {INT_MAX, 0, 0, 0}, {2999, 1, 0, 0}};
  w->SetItems(items, 4);
  const auto& rows = w->GetRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].countText, "5");
  EXPECT_EQ(rows[1].countText, "120");
  EXPECT_EQ(rows[0].category, 11);
  // Category 11 is column 3 of 8 in row 1: 3 * 32 / 256 and 1 * 32 / 256.
  EXPECT_FLOAT_EQ(rows[0].u, 0.375f);
  EXPECT_FLOAT_EQ(rows[0].v, 0.125f);
  EXPECT_EQ(rows[2].category, 0);  // not an item
  EXPECT_EQ(rows[3].category, 0);  // no record
  SysPrimitiveVertex v[16];
  EXPECT_EQ(w->BuildIcons(v, 16), 8);  // icons only for the two rows with a category
  // The second quad starts at vertex 4, one 40-unit line below the first.
  EXPECT_FLOAT_EQ(v[4].y - v[0].y, 40);
  const std::string list = w->GetString(0, w->GetLanguage());
  EXPECT_NE(list.find(GetTextById(10048)), std::string::npos);
  EXPECT_NE(list.find(std::string(GetTextById(10102)) + "120"), std::string::npos);
}

TEST_F(ItemWindowTest, HeaderFooterAndEmptyList) {
  auto w = Make();
  const int language = w->GetLanguage();
  w->SetString(4, "HEAD", language, false, false);
  w->SetString(5, "FOOT", language, false, false);
  w->SetString(3, " x", language, false, false);
  const WindowItemEntry items[] = {{3, 2, 0, 0}};
  w->SetItems(items, 0);  // nothing for an empty list
  EXPECT_EQ(std::string(w->GetString(0, language)), "");
  w->SetItems(items, 1);
  const std::string list = w->GetString(0, language);
  EXPECT_EQ(list.substr(0, 5), "HEAD\n");
  // The last eight characters are separator and count, a line break and the footer, which shows
  // that the stored separator replaced the default.
  EXPECT_EQ(list.substr(list.size() - 8), " x2\nFOOT");
}

}  // namespace
