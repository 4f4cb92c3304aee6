// The demo layout's sets of the cooking screen against the sprites the
// screen's parts look up by id, and the shortcut prompts found by their
// places.
#include <gtest/gtest.h>

#include "menu/camp/cooking/cook_screen.h"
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

// Adds nothing to the shared fixture. It gives the layout check its own suite name.
class CookLayoutTest : public menu_test::EngineFixture {};

TEST_F(CookLayoutTest, EverySpriteTheCookingScreenWritesIsLaidOut) {
  // Installs an empty dictionary when none is present, because opening the screen looks up texts
  // by id.
  if (!GetStringDic()) ui::text::InstallEmptyStringDic();
  // The factory has to be registered before GetRoot(11) can hand back a CMenuObjCook for the cast
  // below.
  SetMenuRootFactory(11, MakeMenuObjCook);
  {
    // The inner scope destroys the manager, and the panels with it, before the factories are
    // cleared.
    CMenuObjManager manager;
    // The description is completed with the system and shop sets first, then written and loaded as
    // one image.
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&desc);
    tools::AddStrategyShopMenuSets(&desc);
    ASSERT_TRUE(manager.LoadMenuLayoutImage(tools::WriteMenuLayout(desc)));
    auto* cook = static_cast<CMenuObjCook*>(manager.GetRoot(11));
    menu_test::OpenRoot(&manager, 11);
    EXPECT_TRUE(HasSprites(cook->charge, {1000, 1001, 1100, 1101, 1200, 4000}));
    // Each pair is a first id and a count: {1000, 7} stands for 1000 to 1006, the seven lines that
    // CMenuObjCookList::BeginTransition passes to Setup.
    EXPECT_TRUE(HasSprites(cook->list, SpriteIds({{1000, 7}, {2000, 1}})));
    EXPECT_TRUE(HasSprites(cook->ingredients,
                           SpriteIds({{1000, 1}, {1100, 6}, {1200, 6}, {1300, 6}, {1400, 6}, {1500, 6}, {1600, 6}})));
    EXPECT_TRUE(HasSprites(cook->members->members[0], SpriteIds({{1000, 1}, {1100, 2}, {1200, 4}, {4000, 1}})));
    EXPECT_TRUE(HasSprites(cook->shortcut, SpriteIds({{1000, 4}, {1100, 4}, {3000, 1}, {9000, 4}})));
    EXPECT_TRUE(HasSprites(cook->result, SpriteIds({{1000, 6},
                                                    {1100, 6},
                                                    {1200, 6},
                                                    {1300, 6},
                                                    {2000, 2},
                                                    {2100, 1},
                                                    {2200, 1},
                                                    {2300, 4},
                                                    {2400, 3},
                                                    {3000, 2}})));
    EXPECT_TRUE(HasSprites(cook->info, {1000, 1100, 1300}));
    // The member panels share one sprite list, so only their own rest positions keep them from
    // being drawn on top of each other.
    EXPECT_NE(cook->members->members[0]->layout.restX, cook->members->members[1]->layout.restX);
  }
  ClearMenuRootFactories();
}

}  // namespace
