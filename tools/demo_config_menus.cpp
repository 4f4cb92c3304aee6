#include "tools/demo_config_menus.h"

#include <string>
#include <utility>
#include <vector>

namespace tools {

void AddConfigMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    if (set.name != "class CMenuObjConfig") continue;
    // The children in the root's chain order; the backdrop is the root's.
    set.sprites.clear();
    set.children = {DemoChild("CMenuObjComBG", 0, 0),          DemoChild("CMenuObjHelpBar", 0, 660),
                    DemoChild("CMenuObjConfigList", 0, 0),     DemoChild("CMenuObjComInfo", 160, 480),
                    DemoChild("CMenuObjConfigKeyPC", 0, 0),    DemoChild("CMenuObjConfigVideo", 0, 0),
                    DemoChild("CMenuObjConfigScreen", 0, 0),   DemoChild("CMenuObjComName", 40, 40),
                    DemoChild("CMenuObjMessageBox", 0, 0),     DemoChild("CMenuObjBindingMessageBox", 0, 0),
                    DemoChild("CMenuObjTimedMessageBox", 0, 0)};
  }
  // The list: behind it a panel (id 10).
  std::vector<MenuLayoutSprite> list = {DemoSprite(10, 140, 96, 1000, 360, false, 0)};
  for (int r = 0; r < 8; ++r) {
    const float y = kConfigListRowY + kConfigListRowStep * float(r);
    list.push_back(DemoSprite(1000 + r, kConfigListTitleX, y, 300, 28, true));
    for (int i = 0; i < 4; ++i) {
      const float x = kConfigListLabelX + kConfigListLabelStep * float(i);
      list.push_back(DemoSprite(1100 + 10 * r + i, x + 10, y, 130, 28, true));
      list.push_back(DemoSprite(1200 + 10 * r + i, x - 6, y + 8, 12, 12, false, 3));
      list.push_back(DemoSprite(1300 + 10 * r + i, x, y, 150, 30, false, 1));
    }
    list.push_back(DemoSprite(3000 + r, kConfigListLabelX, y + 8, 400, 14, false, 2));
    list.push_back(DemoSprite(3200 + r, kConfigListLabelX, y + 8, 400, 14, false, 1));
  }
  list.push_back(DemoSprite(2000, 1200, kConfigListRowY, 12, 8 * kConfigListRowStep, false, 1));
  list.push_back(DemoSprite(2001, 1194, kConfigListRowY - 24, 24, 20, false, 2));
  list.push_back(DemoSprite(2100, 1194, kConfigListRowY + 8 * kConfigListRowStep + 4, 24, 20, false, 2));
  desc->sets.push_back(DemoSet("class CMenuObjConfigList", std::move(list)));
  // The info panel: the row's title and its description.
  desc->sets.push_back(DemoSet("class CMenuObjComInfo",
                               {DemoSprite(10, -20, -10, 1000, 140, false, 3), DemoSprite(1000, 0, 0, 900, 30, true),
                                DemoSprite(1100, 0, 44, 900, 26, true)}));
  // The screen-position page: the offsets' text at the screen's centre
  // once the page has moved its sprites by (-112, -44).
  desc->sets.push_back(DemoSet("class CMenuObjConfigScreen", {DemoSprite(10, 452, 344, 600, 120, false, 2),
                                                              DemoSprite(1000, 552, 384, 400, 40, true)}));
}

}  // namespace tools
