#include "tools/demo_config_menus.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

using demo_menu::Child;
using demo_menu::Set;
using demo_menu::Sprite;

}  // namespace

void AddConfigMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    if (set.name != "class CMenuObjConfig") continue;
    // The children in the root's chain order; the backdrop is the root's.
    set.sprites.clear();
    set.children = {Child("CMenuObjComBG", 0, 0),          Child("CMenuObjHelpBar", 0, 660),
                    Child("CMenuObjConfigList", 0, 0),     Child("CMenuObjComInfo", 160, 480),
                    Child("CMenuObjConfigKeyPC", 0, 0),    Child("CMenuObjConfigVideo", 0, 0),
                    Child("CMenuObjConfigScreen", 0, 0),   Child("CMenuObjComName", 40, 40),
                    Child("CMenuObjMessageBox", 0, 0),     Child("CMenuObjBindingMessageBox", 0, 0),
                    Child("CMenuObjTimedMessageBox", 0, 0)};
  }
  // The list: behind it a panel (id 10).
  std::vector<MenuLayoutSprite> list = {Sprite(10, 140, 96, 1000, 360, false, 0)};
  for (int r = 0; r < 8; ++r) {
    const float y = kConfigListRowY + kConfigListRowStep * float(r);
    list.push_back(Sprite(1000 + r, kConfigListTitleX, y, 300, 28, true));
    for (int i = 0; i < 4; ++i) {
      const float x = kConfigListLabelX + kConfigListLabelStep * float(i);
      list.push_back(Sprite(1100 + 10 * r + i, x + 10, y, 130, 28, true));
      list.push_back(Sprite(1200 + 10 * r + i, x - 6, y + 8, 12, 12, false, 3));
      list.push_back(Sprite(1300 + 10 * r + i, x, y, 150, 30, false, 1));
    }
    list.push_back(Sprite(3000 + r, kConfigListLabelX, y + 8, 400, 14, false, 2));
    list.push_back(Sprite(3200 + r, kConfigListLabelX, y + 8, 400, 14, false, 1));
  }
  list.push_back(Sprite(2000, 1200, kConfigListRowY, 12, 8 * kConfigListRowStep, false, 1));
  list.push_back(Sprite(2001, 1194, kConfigListRowY - 24, 24, 20, false, 2));
  list.push_back(Sprite(2100, 1194, kConfigListRowY + 8 * kConfigListRowStep + 4, 24, 20, false, 2));
  desc->sets.push_back(Set("class CMenuObjConfigList", std::move(list)));
  // The help line and the info panel (the row's title and its
  // description): the panels the camp screens share.
  demo_menu::AddCommonPanelSets(desc);
  // The screen-position page: the offsets' text at the screen's centre
  // once the page has moved its sprites by (-112, -44).
  desc->sets.push_back(Set("class CMenuObjConfigScreen",
                           {Sprite(10, 452, 344, 600, 120, false, 2), Sprite(1000, 552, 384, 400, 40, true)}));
}

}  // namespace tools
