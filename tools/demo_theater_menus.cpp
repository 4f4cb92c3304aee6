#include "tools/demo_theater_menus.h"

#include <string>
#include <utility>
#include <vector>

namespace tools {

namespace {

// A list of eight rows: header, rows, numbers, icons and the cursor marks.
MenuLayoutSet RowList(const char* name, int32_t header, int32_t rows, int32_t numbers, int32_t icons, int32_t cursor) {
  std::vector<MenuLayoutSprite> s = {DemoSprite(10, -20, -60, 760, 440, false, 0),
                                     DemoSprite(header, 0, -44, 700, 30, true)};
  for (int r = 0; r < 8; ++r) {
    const float y = 44 * float(r);
    s.push_back(DemoSprite(numbers + r, 0, y, 60, 28, true));
    s.push_back(DemoSprite(rows + r, 100, y, 560, 28, true));
    MenuLayoutSprite icon = DemoSprite(icons + r, 670, y, 28, 28, false, 3);
    icon.hidden = true;
    s.push_back(icon);
  }
  for (int i = 0; i < 3; ++i) s.push_back(DemoSprite(cursor + i, 80 + 4 * float(i), 0, 8, 28, true));
  return DemoSet(name, std::move(s));
}

}  // namespace

void AddTheaterMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    if (set.name != "class CMenuObjSoundTheater") continue;
    set.sprites.clear();
    set.children = {DemoChild("CMenuObjComBG", 0, 0),
                    DemoChild("CMenuObjHelpBar", 0, 660),
                    DemoChild("CMenuObjComName", 40, 40),
                    DemoChild("CMenuObjSoundTheaterTitleList", 80, 160),
                    DemoChild("CMenuObjSoundTheaterTitleListSmall", 480, 160),
                    DemoChild("CMenuObjSoundTheaterCommandList", 480, 160),
                    DemoChild("CMenuObjSoundTheaterViewerList", 200, 140),
                    DemoChild("CMenuObjSoundTheaterTimerOnce", 860, 160),
                    DemoChild("CMenuObjSoundTheaterTimerTotal", 860, 160),
                    DemoChild("CMenuObjSoundTheaterConfig", 860, 360),
                    DemoChild("CMenuObjComInfo", 80, 540),
                    DemoChild("CMenuObjMessageBoxEx", 0, 0),
                    DemoChild("CMenuObjSoundTheaterHelp", 0, 0)};
  }
  MenuLayoutSet main = RowList("class CMenuObjSoundTheaterTitleList", 1100, 1201, 1401, 1001, 1500);
  main.sprites.push_back(DemoSprite(1109, 0, -80, 700, 30, true));
  desc->sets.push_back(main);
  desc->sets.push_back(RowList("class CMenuObjSoundTheaterTitleListSmall", 2100, 2201, 2401, 2001, 2500));
  // The grid: 42 cells in 6 columns, its header and the emptied texts.
  std::vector<MenuLayoutSprite> grid = {DemoSprite(10, -20, -60, 880, 420, false, 1),
                                        DemoSprite(2600, 0, -44, 400, 30, true),
                                        DemoSprite(2601, 420, -44, 400, 30, true)};
  for (int c = 0; c < 42; ++c)
    grid.push_back(DemoSprite(2800 + c, 140 * float(c % 6), 50 * float(c / 6), 130, 28, true));
  for (int i = 0; i < 7; ++i) grid.push_back(DemoSprite(2700 + i, 0, 360, 10, 10, true));
  for (int i = 0; i < 3; ++i) grid.push_back(DemoSprite(2900 + i, 0, 0, 8, 28, true));
  desc->sets.push_back(DemoSet("class CMenuObjSoundTheaterViewerList", std::move(grid)));
  std::vector<MenuLayoutSprite> commands = {DemoSprite(10, -20, -60, 420, 380, false, 2),
                                            DemoSprite(3100, 0, -44, 380, 30, true)};
  for (int r = 0; r < 7; ++r) commands.push_back(DemoSprite(3101 + r, 0, 44 * float(r), 380, 28, true));
  desc->sets.push_back(DemoSet("class CMenuObjSoundTheaterCommandList", std::move(commands)));
  desc->sets.push_back(DemoSet("class CMenuObjSoundTheaterConfig",
                               {DemoSprite(10, -20, -20, 380, 140, false, 3), DemoSprite(1700, 0, 0, 160, 28, true),
                                DemoSprite(1701, 0, 50, 160, 28, true), DemoSprite(1900, 170, 6, 180, 16, false, 1),
                                DemoSprite(1901, 170, 56, 180, 16, false, 1)}));
  // The timers: an icon, the number, the text and the two times.
  std::vector<MenuLayoutSprite> once = {DemoSprite(10, -20, -20, 380, 140, false, 2),
                                        DemoSprite(1600, 0, 0, 32, 32, false, 0)};
  once.back().rest.uvWidth = once.back().start.uvWidth = 32.0f / 256;
  for (int i = 1; i <= 3; ++i) once.push_back(DemoSprite(1600 + i, 40 * float(i), 0, 60, 28, true));
  for (int i = 5; i <= 11; ++i) once.push_back(DemoSprite(1600 + i, 30 * float(i - 5), 50, 28, 28, true));
  desc->sets.push_back(DemoSet("class CMenuObjSoundTheaterTimerOnce", std::move(once)));
  std::vector<MenuLayoutSprite> total = {DemoSprite(10, -20, -20, 380, 140, false, 2),
                                         DemoSprite(3000, 0, 0, 32, 32, false, 0)};
  total.back().rest.uvWidth = total.back().start.uvWidth = 32.0f / 256;
  for (int i = 2; i <= 3; ++i) total.push_back(DemoSprite(3000 + i, 40 * float(i), 0, 60, 28, true));
  for (int i = 5; i <= 15; ++i) total.push_back(DemoSprite(3000 + i, 26 * float(i - 5), 50, 24, 28, true));
  desc->sets.push_back(DemoSet("class CMenuObjSoundTheaterTimerTotal", std::move(total)));
}

}  // namespace tools
