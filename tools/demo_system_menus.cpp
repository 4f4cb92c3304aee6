#include "tools/demo_system_menus.h"

#include <string>
#include <vector>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

using demo_menu::Child;
using demo_menu::Set;
using demo_menu::Sprite;

// Six rows of label, hours, separator, minutes, slot number and clear mark,
// the scroll bar and its arrows, behind them a panel (id 10).
MenuLayoutSet SlotList(const char* name) {
  std::vector<MenuLayoutSprite> s = {Sprite(10, 0, 0, 700, 470, false, 0)};
  for (int i = 0; i < 6; ++i) {
    const float y = 20 + 74 * float(i);
    s.push_back(Sprite(1000 + i, 140, y, 300, 28, true));
    s.push_back(Sprite(1100 + i, 460, y, 60, 28, true));
    s.push_back(Sprite(1200 + i, 520, y, 16, 28, true));
    s.push_back(Sprite(1300 + i, 536, y, 60, 28, true));
    s.push_back(Sprite(1400 + i, 40, y, 80, 28, true));
    MenuLayoutSprite mark = Sprite(1500 + i, 620, y, 28, 28, false, 3);
    mark.hidden = true;
    s.push_back(mark);
  }
  s.push_back(Sprite(2000, 670, 30, 12, 410, false, 1));
  s.push_back(Sprite(2001, 664, 4, 24, 20, false, 2));
  s.push_back(Sprite(2002, 664, 446, 24, 20, false, 2));
  return Set(name, std::move(s));
}

}  // namespace

void AddSystemMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    // Children in the roots' chain order.
    if (set.name == "class CMenuObjMemCard")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjMemCardSelectSave", 40, 120),
                      Child("CMenuObjMemCardCharaList", 760, 380),
                      Child("CMenuObjMemCardInfo", 760, 120),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjMemCardSelectLoad", 40, 120),
                      Child("CMenuObjMemCardMessageBox", 0, 0),
                      Child("CMenuObjComName", 40, 40)};
    if (set.name == "class CMenuObjString")
      set.children = {Child("CMenuObjComBG", 0, 0),
                      Child("CMenuObjHelpBar", 0, 660),
                      Child("CMenuObjStringString", 80, 100),
                      Child("CMenuObjStringInput", 80, 200),
                      Child("CMenuObjStringSelect", 800, 200),
                      Child("CMenuObjStringBG", 60, 180)};
  }
  desc->sets.push_back(SlotList("class CMenuObjMemCardSelectSave"));
  desc->sets.push_back(SlotList("class CMenuObjMemCardSelectLoad"));

  // The information panel: five labels, the date and time, money, place
  // and hits.
  std::vector<MenuLayoutSprite> info = {Sprite(10, -10, -10, 480, 240, false, 1)};
  for (int i = 0; i < 5; ++i) info.push_back(Sprite(1000 + i, 0, 44 * float(i), 140, 26, true));
  for (int i = 0; i < 5; ++i) info.push_back(Sprite(1100 + i, 150 + 62 * float(i), 0, 58, 26, true));
  for (int i = 5; i < 10; ++i) info.push_back(Sprite(1100 + i, 150, 44 * float(i - 4), 300, 26, true));
  desc->sets.push_back(Set("class CMenuObjMemCardInfo", std::move(info)));

  // The party panel: four front members in a row, five reserve portraits
  // below them.
  MenuLayoutSet list = Set("class CMenuObjMemCardCharaList", {});
  for (int i = 0; i < 4; ++i) list.children.push_back(Child("CMenuObjMemCardCharaOne", 118 * float(i), 0));
  for (int i = 0; i < 5; ++i) list.children.push_back(Child("CMenuObjMemCardCharaSub", 94 * float(i), 200));
  desc->sets.push_back(list);
  std::vector<MenuLayoutSprite> one = {Sprite(1400, 0, 0, 110, 110, false, 2), Sprite(1100, 0, 150, 110, 8, false, 0),
                                       Sprite(1101, 0, 166, 110, 8, false, 1), Sprite(1300, 0, 112, 110, 20, true),
                                       Sprite(1200, 0, -24, 30, 20, true)};
  for (int i = 0; i < 5; ++i) one.push_back(Sprite(1000 + i, 22 * float(i), 134, 22, 14, true));
  desc->sets.push_back(Set("class CMenuObjMemCardCharaOne", std::move(one)));
  desc->sets.push_back(Set("class CMenuObjMemCardCharaSub", {Sprite(1000, 0, 0, 80, 80, false, 3)}));

  // The message box: heading, text, yes and no, the busy indicator.
  desc->sets.push_back(Set("class CMenuObjMemCardMessageBox",
                           {Sprite(10, 240, 220, 800, 280, false, 2), Sprite(1100, 280, 240, 720, 30, true),
                            Sprite(1000, 280, 300, 720, 30, true), Sprite(1001, 440, 420, 120, 30, true),
                            Sprite(1002, 720, 420, 120, 30, true), Sprite(2000, 960, 440, 40, 40, false, 3),
                            Sprite(2001, 960, 440, 40, 40, false, 0)}));

  // The name line: the name, its base line, the page arrows and marks.
  desc->sets.push_back(Set("class CMenuObjStringString",
                           {Sprite(10, -20, -20, 700, 80, false, 1), Sprite(1000, 0, 0, 600, 36, true),
                            Sprite(1001, 0, 40, 600, 4, false, 3), Sprite(2000, 620, 0, 20, 36, false, 0),
                            Sprite(2001, 644, 0, 20, 36, false, 0), Sprite(2002, 668, 0, 20, 36, false, 0),
                            Sprite(2100, -40, 0, 24, 36, false, 2), Sprite(2101, 620, 0, 24, 36, false, 2)}));
  // The grid: cursor places 1000-1089 and characters 2000-2089, 10 x 9.
  std::vector<MenuLayoutSprite> grid;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 10; ++c) grid.push_back(Sprite(1000 + 10 * r + c, 60 * float(c), 50 * float(r), 48, 40, true));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 10; ++c) grid.push_back(Sprite(2000 + 10 * r + c, 60 * float(c), 50 * float(r), 40, 36, true));
  desc->sets.push_back(Set("class CMenuObjStringInput", std::move(grid)));
  // The page menu: eight rows and their twelve label places.
  std::vector<MenuLayoutSprite> pages = {Sprite(10, -20, -20, 340, 460, false, 0)};
  for (int i = 0; i < 8; ++i) pages.push_back(Sprite(1000 + i, 0, 52 * float(i), 300, 40, true));
  for (int i = 0; i < 12; ++i) pages.push_back(Sprite(1100 + i, 10, 52 * float(i % 8), 280, 30, true));
  desc->sets.push_back(Set("class CMenuObjStringSelect", std::move(pages)));
  desc->sets.push_back(Set("class CMenuObjStringBG", {Sprite(10, 0, 0, 640, 480, false, 3)}));
}

namespace {

// Opens the screen by COMMAND, waits while it is open, then runs AFTER.
base::Result<Bytes> MenuScript(const char* command, const std::string& after) {
  return demo_menu::MenuWaitScript(NativeResult(0, command), after);
}

}  // namespace

base::Result<Bytes> WriteSaveMenuScript() { return MenuScript("boot_save", ""); }
base::Result<Bytes> WriteLoadMenuScript() { return MenuScript("boot_load", NativeResult(0, "check_load")); }

}  // namespace tools
