/*
 * Fills in the sound theater screen's part of a layout description in two steps. First it goes
 * over the sets already there and gives the root's set, found by name, new children in place of
 * its sprites. Then it appends a set for seven of those thirteen children, whose names lack the
 * "class " that the sets' names begin with. The appending waits until the loop has ended, since
 * growing desc->sets inside it would invalidate the loop's iterators.
 */
#include "tools/demo_theater_menus.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

using demo_menu::Child;
using demo_menu::Set;
using demo_menu::Sprite;

// A list of eight rows: header, rows, numbers, icons and the cursor marks.
MenuLayoutSet RowList(const char* name, int32_t header, int32_t rows, int32_t numbers, int32_t icons, int32_t cursor) {
  // The panel spans (-20, -60) to (740, 380), so it takes in the header at -44 and the last row,
  // which ends at 44 * 7 + 28 = 336.
  std::vector<MenuLayoutSprite> s = {Sprite(10, -20, -60, 760, 440, false, 0), Sprite(header, 0, -44, 700, 30, true)};
  for (int r = 0; r < 8; ++r) {
    const float y = 44 * float(r);
    // Each base id starts a run of eight, so the runs must not meet: the main list's numbers take
    // 1401 to 1408, its rows 1201 to 1208.
    s.push_back(Sprite(numbers + r, 0, y, 60, 28, true));
    s.push_back(Sprite(rows + r, 100, y, 560, 28, true));
    MenuLayoutSprite icon = Sprite(icons + r, 670, y, 28, 28, false, 3);
    icon.hidden = true;
    s.push_back(icon);
  }
  // The marks overlap at x 80, 84 and 88 and end at 96, in the gap between the numbers (up to 60)
  // and the rows (from 100).
  for (int i = 0; i < 3; ++i) s.push_back(Sprite(cursor + i, 80 + 4 * float(i), 0, 8, 28, true));
  return Set(name, std::move(s));
}

}  // namespace

// Without a set of the root's name the loop changes nothing, yet the part sets are still appended.
// A second call would append them all again.
void AddTheaterMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    if (set.name != "class CMenuObjSoundTheater") continue;
    set.sprites.clear();
    set.children = {Child("CMenuObjComBG", 0, 0),
                    Child("CMenuObjHelpBar", 0, 660),
                    Child("CMenuObjComName", 40, 40),
                    Child("CMenuObjSoundTheaterTitleList", 80, 160),
                    Child("CMenuObjSoundTheaterTitleListSmall", 480, 160),
                    Child("CMenuObjSoundTheaterCommandList", 480, 160),
                    Child("CMenuObjSoundTheaterViewerList", 200, 140),
                    Child("CMenuObjSoundTheaterTimerOnce", 860, 160),
                    Child("CMenuObjSoundTheaterTimerTotal", 860, 160),
                    Child("CMenuObjSoundTheaterConfig", 860, 360),
                    Child("CMenuObjComInfo", 80, 540),
                    Child("CMenuObjMessageBoxEx", 0, 0),
                    Child("CMenuObjSoundTheaterHelp", 0, 0)};
  }
  MenuLayoutSet main = RowList("class CMenuObjSoundTheaterTitleList", 1100, 1201, 1401, 1001, 1500);
  // Added before the push below, which copies main: a later change to main would not reach desc.
  main.sprites.push_back(Sprite(1109, 0, -80, 700, 30, true));
  desc->sets.push_back(main);
  desc->sets.push_back(RowList("class CMenuObjSoundTheaterTitleListSmall", 2100, 2201, 2401, 2001, 2500));
  // The grid: 42 cells in 6 columns, its header and the emptied texts.
  std::vector<MenuLayoutSprite> grid = {Sprite(10, -20, -60, 880, 420, false, 1), Sprite(2600, 0, -44, 400, 30, true),
                                        Sprite(2601, 420, -44, 400, 30, true)};
  // Cells fill row by row: cell 41 is column 5 of row 6, at (700, 300).
  for (int c = 0; c < 42; ++c) grid.push_back(Sprite(2800 + c, 140 * float(c % 6), 50 * float(c / 6), 130, 28, true));
  for (int i = 0; i < 7; ++i) grid.push_back(Sprite(2700 + i, 0, 360, 10, 10, true));
  for (int i = 0; i < 3; ++i) grid.push_back(Sprite(2900 + i, 0, 0, 8, 28, true));
  desc->sets.push_back(Set("class CMenuObjSoundTheaterViewerList", std::move(grid)));
  std::vector<MenuLayoutSprite> commands = {Sprite(10, -20, -60, 420, 380, false, 2),
                                            Sprite(3100, 0, -44, 380, 30, true)};
  for (int r = 0; r < 7; ++r) commands.push_back(Sprite(3101 + r, 0, 44 * float(r), 380, 28, true));
  desc->sets.push_back(Set("class CMenuObjSoundTheaterCommandList", std::move(commands)));
  // A gauge 16 high sits 6 below its label's top, which centres it on the label's 28.
  desc->sets.push_back(Set(
      "class CMenuObjSoundTheaterConfig",
      {Sprite(10, -20, -20, 380, 140, false, 3), Sprite(1700, 0, 0, 160, 28, true), Sprite(1701, 0, 50, 160, 28, true),
       Sprite(1900, 170, 6, 180, 16, false, 1), Sprite(1901, 170, 56, 180, 16, false, 1)}));
  // The timers: an icon, the number, the text and the two times.
  std::vector<MenuLayoutSprite> once = {Sprite(10, -20, -20, 380, 140, false, 2), Sprite(1600, 0, 0, 32, 32, false, 0)};
  // back() is still the icon here, so this must come before the markers are pushed. The rest and
  // start records get the same width, 0.125.
  once.back().rest.uvWidth = once.back().start.uvWidth = 32.0f / 256;
  for (int i = 1; i <= 3; ++i) once.push_back(Sprite(1600 + i, 40 * float(i), 0, 60, 28, true));
  // Ids 1601 to 1603 and 1605 to 1611 get sprites; 1604 is left out.
  for (int i = 5; i <= 11; ++i) once.push_back(Sprite(1600 + i, 30 * float(i - 5), 50, 28, 28, true));
  desc->sets.push_back(Set("class CMenuObjSoundTheaterTimerOnce", std::move(once)));
  std::vector<MenuLayoutSprite> total = {Sprite(10, -20, -20, 380, 140, false, 2),
                                         Sprite(3000, 0, 0, 32, 32, false, 0)};
  total.back().rest.uvWidth = total.back().start.uvWidth = 32.0f / 256;
  for (int i = 2; i <= 3; ++i) total.push_back(Sprite(3000 + i, 40 * float(i), 0, 60, 28, true));
  for (int i = 5; i <= 15; ++i) total.push_back(Sprite(3000 + i, 26 * float(i - 5), 50, 24, 28, true));
  desc->sets.push_back(Set("class CMenuObjSoundTheaterTimerTotal", std::move(total)));
}

}  // namespace tools
