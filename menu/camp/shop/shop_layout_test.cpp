// The demo layout's sets of the shop and the grade shop against the sprites
// their parts look up by id, and the demo scripts that open them.
#include <gtest/gtest.h>

#include "menu/camp/shop/grade_shop.h"
#include "menu/camp/shop/shop_screen.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_info.h"
#include "tools/demo_strategy_shop_menus.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"

namespace {

using menu_test::HasSprites;
using menu_test::SpriteIds;

class ShopLayoutTest : public menu_test::EngineFixture {};

TEST_F(ShopLayoutTest, EverySpriteTheShopsWriteIsLaidOut) {
  // A dictionary that is already installed is kept; an empty one goes in only when there is none.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  SetMenuRootFactory(12, MakeMenuObjShop);
  SetMenuRootFactory(19, MakeMenuObjGradeShop);
  {
    // The manager lives in its own block, so it is gone before ClearMenuRootFactories below
    // empties the table its roots were made from.
    CMenuObjManager manager;
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&desc);
    tools::AddStrategyShopMenuSets(&desc);
    // The three calls above build one description, which has to be loaded before any sprite is
    // looked up; a failed load ends the test here instead of failing at every HasSprites below.
    ASSERT_TRUE(manager.LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));
    auto* shop = static_cast<CMenuObjShop*>(manager.GetRoot(12));
    EXPECT_TRUE(HasSprites(shop->select, SpriteIds({{1000, 4}})));
    // Each pair reads as a first id and a count: {1100, 7} covers 1100 to 1106, the name rows that
    // CMenuObjShopList::Draw writes, and {3000, 16} covers 3000 to 3015, the icon for no filter
    // and the fifteen category icons. All three lists draw through the same ids.
    for (CMenuObjShopList* list : std::initializer_list<CMenuObjShopList*>{shop->buy, shop->sell, shop->compose})
      EXPECT_TRUE(HasSprites(
          list,
          SpriteIds(
              {{1000, 7}, {1100, 7}, {1200, 7}, {1300, 7}, {1400, 7}, {1500, 7}, {2000, 1}, {2100, 1}, {3000, 16}})));
    EXPECT_TRUE(HasSprites(shop->dolm, {1000, 1001, 1100, 1101}));
    EXPECT_TRUE(
        HasSprites(shop->material, SpriteIds({{1000, 6}, {1100, 6}, {1200, 6}, {1300, 6}, {1400, 1}, {1500, 1}})));
    EXPECT_TRUE(HasSprites(shop->skill, SpriteIds({{1000, 3}, {1100, 3}, {2000, 3}, {2100, 3}, {2200, 3}})));
    EXPECT_TRUE(HasSprites(shop->sort, SpriteIds({{1000, 9}})));
    EXPECT_TRUE(HasSprites(shop->members->members[0], {1000, 1001, 1002, 4000}));
    EXPECT_TRUE(HasSprites(shop->modeTitle, {1000}));
    EXPECT_TRUE(HasSprites(shop->name, {1000}));
    EXPECT_TRUE(HasSprites(shop->itemInfo, {1000, 1100, 1300}));
    EXPECT_NE(shop->select->layout.restX, shop->buy->layout.restX);
    auto* grade = static_cast<CMenuObjGradeShop*>(manager.GetRoot(19));
    EXPECT_TRUE(HasSprites(grade->list, SpriteIds({{1000, 16}, {1200, 16}, {1300, 16}, {2000, 1}})));
    EXPECT_TRUE(HasSprites(grade->rest, {1000, 1001, 1002}));
    EXPECT_TRUE(HasSprites(grade->info, {1000, 1100}));
  }
  ClearMenuRootFactories();
}

TEST(DemoShopScripts, TheShopGradeShopAndCampCookScriptsAssemble) {
  for (auto write : {tools::WriteShopScript, tools::WriteGradeShopScript, tools::WriteCampCookScript}) {
    base::Result<tools::Bytes> script = write();
    // The size check below dereferences the result, so a script that failed has to end the test
    // first.
    ASSERT_TRUE(script.ok()) << script.error().ToString();
    EXPECT_GT(script->size(), 64u);
  }
}

}  // namespace
