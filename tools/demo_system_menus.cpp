#include "tools/demo_system_menus.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"

namespace tools {

namespace {

// Six rows of label, hours, separator, minutes, slot number and clear mark,
// the scroll bar and its arrows, behind them a panel (id 10).
MenuLayoutSet SlotList(const char* name) {
  std::vector<MenuLayoutSprite> s = {DemoSprite(10, 0, 0, 700, 470, false, 0)};
  for (int i = 0; i < 6; ++i) {
    const float y = 20 + 74 * float(i);
    s.push_back(DemoSprite(1000 + i, 140, y, 300, 28, true));
    s.push_back(DemoSprite(1100 + i, 460, y, 60, 28, true));
    s.push_back(DemoSprite(1200 + i, 520, y, 16, 28, true));
    s.push_back(DemoSprite(1300 + i, 536, y, 60, 28, true));
    s.push_back(DemoSprite(1400 + i, 40, y, 80, 28, true));
    MenuLayoutSprite mark = DemoSprite(1500 + i, 620, y, 28, 28, false, 3);
    mark.hidden = true;
    s.push_back(mark);
  }
  s.push_back(DemoSprite(2000, 670, 30, 12, 410, false, 1));
  s.push_back(DemoSprite(2001, 664, 4, 24, 20, false, 2));
  s.push_back(DemoSprite(2002, 664, 446, 24, 20, false, 2));
  return DemoSet(name, std::move(s));
}

}  // namespace

void AddSystemMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    // Children in the roots' chain order.
    if (set.name == "class CMenuObjMemCard")
      set.children = {DemoChild("CMenuObjComBG", 0, 0),
                      DemoChild("CMenuObjMemCardSelectSave", 40, 120),
                      DemoChild("CMenuObjMemCardCharaList", 760, 380),
                      DemoChild("CMenuObjMemCardInfo", 760, 120),
                      DemoChild("CMenuObjHelpBar", 0, 660),
                      DemoChild("CMenuObjMemCardSelectLoad", 40, 120),
                      DemoChild("CMenuObjMemCardMessageBox", 0, 0),
                      DemoChild("CMenuObjComName", 40, 40)};
    if (set.name == "class CMenuObjString")
      set.children = {DemoChild("CMenuObjComBG", 0, 0),
                      DemoChild("CMenuObjHelpBar", 0, 660),
                      DemoChild("CMenuObjStringString", 80, 100),
                      DemoChild("CMenuObjStringInput", 80, 200),
                      DemoChild("CMenuObjStringSelect", 800, 200),
                      DemoChild("CMenuObjStringBG", 60, 180)};
  }
  desc->sets.push_back(SlotList("class CMenuObjMemCardSelectSave"));
  desc->sets.push_back(SlotList("class CMenuObjMemCardSelectLoad"));

  // The information panel: five labels, the date and time, money, place
  // and hits.
  std::vector<MenuLayoutSprite> info = {DemoSprite(10, -10, -10, 480, 240, false, 1)};
  for (int i = 0; i < 5; ++i) info.push_back(DemoSprite(1000 + i, 0, 44 * float(i), 140, 26, true));
  for (int i = 0; i < 5; ++i) info.push_back(DemoSprite(1100 + i, 150 + 62 * float(i), 0, 58, 26, true));
  for (int i = 5; i < 10; ++i) info.push_back(DemoSprite(1100 + i, 150, 44 * float(i - 4), 300, 26, true));
  desc->sets.push_back(DemoSet("class CMenuObjMemCardInfo", std::move(info)));

  // The party panel: four front members in a row, five reserve portraits
  // below them.
  MenuLayoutSet list = DemoSet("class CMenuObjMemCardCharaList", {});
  for (int i = 0; i < 4; ++i) list.children.push_back(DemoChild("CMenuObjMemCardCharaOne", 118 * float(i), 0));
  for (int i = 0; i < 5; ++i) list.children.push_back(DemoChild("CMenuObjMemCardCharaSub", 94 * float(i), 200));
  desc->sets.push_back(list);
  std::vector<MenuLayoutSprite> one = {DemoSprite(1400, 0, 0, 110, 110, false, 2),
                                       DemoSprite(1100, 0, 150, 110, 8, false, 0),
                                       DemoSprite(1101, 0, 166, 110, 8, false, 1),
                                       DemoSprite(1300, 0, 112, 110, 20, true), DemoSprite(1200, 0, -24, 30, 20, true)};
  for (int i = 0; i < 5; ++i) one.push_back(DemoSprite(1000 + i, 22 * float(i), 134, 22, 14, true));
  desc->sets.push_back(DemoSet("class CMenuObjMemCardCharaOne", std::move(one)));
  desc->sets.push_back(DemoSet("class CMenuObjMemCardCharaSub", {DemoSprite(1000, 0, 0, 80, 80, false, 3)}));

  // The message box: heading, text, yes and no, the busy indicator.
  desc->sets.push_back(DemoSet("class CMenuObjMemCardMessageBox",
                               {DemoSprite(10, 240, 220, 800, 280, false, 2), DemoSprite(1100, 280, 240, 720, 30, true),
                                DemoSprite(1000, 280, 300, 720, 30, true), DemoSprite(1001, 440, 420, 120, 30, true),
                                DemoSprite(1002, 720, 420, 120, 30, true), DemoSprite(2000, 960, 440, 40, 40, false, 3),
                                DemoSprite(2001, 960, 440, 40, 40, false, 0)}));

  // The name line: the name, its base line, the page arrows and marks.
  desc->sets.push_back(
      DemoSet("class CMenuObjStringString",
              {DemoSprite(10, -20, -20, 700, 80, false, 1), DemoSprite(1000, 0, 0, 600, 36, true),
               DemoSprite(1001, 0, 40, 600, 4, false, 3), DemoSprite(2000, 620, 0, 20, 36, false, 0),
               DemoSprite(2001, 644, 0, 20, 36, false, 0), DemoSprite(2002, 668, 0, 20, 36, false, 0),
               DemoSprite(2100, -40, 0, 24, 36, false, 2), DemoSprite(2101, 620, 0, 24, 36, false, 2)}));
  // The grid: cursor places 1000-1089 and characters 2000-2089, 10 x 9.
  std::vector<MenuLayoutSprite> grid;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 10; ++c)
      grid.push_back(DemoSprite(1000 + 10 * r + c, 60 * float(c), 50 * float(r), 48, 40, true));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 10; ++c)
      grid.push_back(DemoSprite(2000 + 10 * r + c, 60 * float(c), 50 * float(r), 40, 36, true));
  desc->sets.push_back(DemoSet("class CMenuObjStringInput", std::move(grid)));
  // The page menu: eight rows and their twelve label places.
  std::vector<MenuLayoutSprite> pages = {DemoSprite(10, -20, -20, 340, 460, false, 0)};
  for (int i = 0; i < 8; ++i) pages.push_back(DemoSprite(1000 + i, 0, 52 * float(i), 300, 40, true));
  for (int i = 0; i < 12; ++i) pages.push_back(DemoSprite(1100 + i, 10, 52 * float(i % 8), 280, 30, true));
  desc->sets.push_back(DemoSet("class CMenuObjStringSelect", std::move(pages)));
  desc->sets.push_back(DemoSet("class CMenuObjStringBG", {DemoSprite(10, 0, 0, 640, 480, false, 3)}));
}

namespace {

// Opens the screen by COMMAND, waits while a menu scene holds the game
// (system flag 9, set from the scene's start on its second tick), then runs
// AFTER.
base::Result<Bytes> MenuScript(const char* command, const std::string& after, int32_t leadTicks = 0) {
  std::string code = (leadTicks > 0 ? WaitTicks(leadTicks) : std::string()) + NativeResult(0, command) + WaitTicks(10);
  code += "open:\n" + WaitTicks(1) + IntSlot(9) + NativeResult(1, "is_gamestate") + "jnz open\n";
  code += after + "end\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace

base::Result<Bytes> WriteSaveMenuScript() { return MenuScript("boot_save", ""); }
base::Result<Bytes> WriteLoadMenuScript() { return MenuScript("boot_load", NativeResult(0, "check_load")); }
base::Result<Bytes> WriteSoundTheaterScript() { return MenuScript("boot_sound_theater", "", 120); }

}  // namespace tools
