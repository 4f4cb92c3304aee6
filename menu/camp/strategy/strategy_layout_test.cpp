// The demo layout's sets of the strategy screens against the sprites the
// screens look up by id, and the direction glyphs found by their places.
#include <gtest/gtest.h>

#include <memory>

#include "menu/camp/strategy/strategy_screens.h"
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

// Builds the demo layout in memory, loads it into a menu manager and checks that the objects of
// roots 8, 9 and 10 own the sprite ids expected of them. The sets pass through the layout writer
// and the manager's loader, so a set lost in either step shows up as a missing sprite.
class StrategyLayoutTest : public menu_test::EngineFixture {};

TEST_F(StrategyLayoutTest, EverySpriteTheStrategyScreensWriteIsLaidOut) {
  // Installs a dictionary only when there is none, so one already in place is kept.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  SetMenuRootFactory(8, MakeMenuObjStraCommand);
  SetMenuRootFactory(9, MakeMenuObjStraOparation);
  SetMenuRootFactory(10, MakeMenuObjStraMarch);
  {
    // The inner block ends the manager's life before the root factories are cleared. The casts
    // below rely on the factories registered above: each root index must yield the class it is
    // cast to.
    CMenuObjManager manager;
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&desc);
    tools::AddStrategyShopMenuSets(&desc);
    ASSERT_TRUE(manager.LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));
    auto* command = static_cast<CMenuObjStraCommand*>(manager.GetRoot(8));
    menu_test::OpenRoot(&manager, 8);
    EXPECT_TRUE(HasSprites(command->shortcut, SpriteIds({{1000, 4}, {1100, 1}, {1200, 1}, {2000, 1}, {9994, 4}})));
    EXPECT_TRUE(HasSprites(command->list, SpriteIds({{1000, 8}, {2000, 1}, {2100, 2}})));
    // Shortcuts and list belong to the same root, so their sets need different rest positions.
    EXPECT_NE(command->shortcut->layout.restX, command->list->layout.restX);
    auto* march = static_cast<CMenuObjStraMarch*>(manager.GetRoot(10));
    EXPECT_TRUE(HasSprites(march->edit, SpriteIds({{1000, 4}})));
    EXPECT_TRUE(HasSprites(march->ext, {1000}));
    EXPECT_TRUE(HasSprites(march->members->panels[0], {1000, 1001, 1100, 1200, 1300, 4000}));
    // Panels share their sprite ids; the rest position is what tells the first two apart.
    EXPECT_NE(march->members->panels[0]->layout.restY, march->members->panels[1]->layout.restY);
    auto* grid = static_cast<CMenuObjStraOparation*>(manager.GetRoot(9));
    EXPECT_TRUE(HasSprites(grid->grid,
                           SpriteIds({{1000, 4}, {1100, 8}, {2000, 8}, {2100, 8}, {2200, 8}, {2300, 8}, {3000, 2}})));
    EXPECT_TRUE(HasSprites(grid->title, {1200}));
    EXPECT_TRUE(HasSprites(grid->list, SpriteIds({{1000, 9}, {2000, 3}, {2100, 3}, {2200, 3}})));
    EXPECT_TRUE(HasSprites(grid->info, {1000, 1100}));
  }
  ClearMenuRootFactories();
}

}  // namespace
