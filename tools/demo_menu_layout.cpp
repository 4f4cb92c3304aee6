/*
 * Copies the base sets from DemoMenuLayout into one description, then passes it through seven Add
 * functions in turn, so each of them receives the sets gathered before it.
 */
#include "tools/demo_menu_layout.h"

#include "tools/demo_book_menus.h"
#include "tools/demo_config_menus.h"
#include "tools/demo_strategy_shop_menus.h"
#include "tools/demo_system_menus.h"
#include "tools/demo_theater_menus.h"

namespace tools {

MenuLayoutDesc DemoGameMenuLayout() {
  MenuLayoutDesc desc = DemoMenuLayout();
  AddSystemMenuSets(&desc);
  AddBattleMenuSets(&desc);
  AddStrategyShopMenuSets(&desc);
  AddCampMenuSets(&desc);
  AddConfigMenuSets(&desc);
  AddTheaterMenuSets(&desc);
  AddBookMenuSets(&desc);
  return desc;
}

}  // namespace tools
