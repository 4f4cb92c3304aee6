// The shop's script command: set_shop_tutorial (669) sets or clears the
// tutorial flag under which the shop offers composing only.
#include "menu/camp/shop/shop_screen.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {

uint64_t SetShopTutorial(ScriptCall* call) {
  ShopSetTutorial(script::commands::IntArg(call, 0));
  return 0;
}

}  // namespace

void RegisterShopMenuCommands() { script::RegisterCommand(669, SetShopTutorial); }
