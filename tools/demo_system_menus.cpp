#include "tools/demo_system_menus.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

using demo_menu::AddSet;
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

// Opens the screen by COMMAND (after BEFORE), waits while it is open, then
// runs AFTER.
base::Result<Bytes> MenuScript(const char* command, const std::string& after, const std::string& before = "") {
  return demo_menu::MenuWaitScript(before + NativeResult(0, command), after);
}

}  // namespace

base::Result<Bytes> WriteSaveMenuScript() { return MenuScript("boot_save", ""); }
base::Result<Bytes> WriteLoadMenuScript() { return MenuScript("boot_load", NativeResult(0, "check_load")); }
base::Result<Bytes> WriteNameEntryScript() { return MenuScript("boot_scene_name", NativeResult(0, "get_scene_name")); }
base::Result<Bytes> WriteSoundTheaterScript() { return MenuScript("boot_sound_theater", "", WaitTicks(120)); }

void AddBattleMenuSets(MenuLayoutDesc* desc) {
  for (MenuLayoutSet& set : desc->sets) {
    if (set.name == "class CMenuObjBtl") {
      // The chain order: information, over-limit, status, commands, help,
      // support, arte name, enemy names, escape and item gauges, cooking,
      // grades. The passive panels (status, over-limit, gauges) stand along
      // the bottom edge, below the fighting units; every battle panel takes
      // the green and yellow sheets only, apart from the units' colours.
      set.sprites.clear();
      set.children = {Child("CMenuObjBtlInfo", 340, 24),      Child("CMenuObjBtlOVL", 24, 538),
                      Child("CMenuObjBtlStatus", 0, 566),     Child("CMenuObjBtlSelect", 40, 160),
                      Child("CMenuObjBtlHelp", 0, 660),       Child("CMenuObjBtlSupport", 980, 160),
                      Child("CMenuObjBtlSkillName", 640, 90), Child("CMenuObjBtlEnmName", 920, 160),
                      Child("CMenuObjBtlGauge", 340, 536),    Child("CMenuObjBtlGauge", 680, 536),
                      Child("CMenuObjBtlCook", 340, 200),     Child("CMenuObjBtlGrade", 340, 160)};
    }
    if (set.name == "class CMenuObjSpectacles") {
      set.sprites.clear();
      set.children = {Child("CMenuObjHelpBar", 0, 660), Child("CMenuObjSpectaclesParam", 280, 80)};
    }
  }
  // The four member panels in a row, 310 apart; one sprite list serves
  // them all: the panel, the portrait, HP and TP with their gauges, the
  // member's own gauge with its frame, level and type icon, the floating
  // numbers, the item request, the player label, the notices, the mode
  // text, the ailment icons and the highlight frame.
  MenuLayoutSet status = Set("class CMenuObjBtlStatus", {});
  for (int i = 0; i < 4; ++i) status.children.push_back(Child("CMenuObjBtlStatusOne", 20 + 310 * float(i), 0));
  desc->sets.push_back(status);
  std::vector<MenuLayoutSprite> one = {Sprite(10, 0, 0, 300, 140, false, 1),   Sprite(1200, 8, 8, 64, 64, false, 3),
                                       Sprite(1000, 84, 8, 120, 26, true),     Sprite(1001, 84, 42, 120, 26, true),
                                       Sprite(1100, 84, 34, 200, 6, false, 3), Sprite(1101, 84, 68, 200, 6, false, 3),
                                       Sprite(1102, 84, 96, 200, 8, false, 3), Sprite(1110, 82, 94, 4, 12, false, 1),
                                       Sprite(1111, 86, 94, 196, 2, false, 1), Sprite(1112, 282, 94, 4, 12, false, 1),
                                       Sprite(1103, 240, 8, 40, 26, true),     Sprite(5000, 8, 80, 40, 40, false, 3),
                                       Sprite(1300, 84, -30, 120, 26, true),   Sprite(1301, 84, -58, 120, 26, true),
                                       Sprite(1400, 20, -90, 240, 26, true),   Sprite(1401, 20, -62, 240, 26, true),
                                       Sprite(1500, 250, 110, 40, 26, true),   Sprite(1600, 84, 110, 160, 26, true),
                                       Sprite(1601, 84, 110, 160, 26, true),   Sprite(3000, 84, 110, 160, 26, true),
                                       Sprite(4000, 0, 0, 300, 140, true)};
  for (int i = 0; i < 4; ++i) {
    one.push_back(Sprite(2000 + i, 8 + 16 * float(i), 120, 14, 14, false, 3));
    one.push_back(Sprite(2100 + i, 8 + 16 * float(i), 120, 14, 14, true));
  }
  desc->sets.push_back(Set("class CMenuObjBtlStatusOne", std::move(one)));

  // The commands: five icons in a column with the name of the one chosen,
  // the cursor's places for all seven commands, the help lines and the
  // strategy shortcut's line.
  std::vector<MenuLayoutSprite> select = {Sprite(10, -16, -16, 320, 380, false, 3)};
  for (int i = 0; i < 5; ++i) select.push_back(Sprite(1000 + i, 0, 64 * float(i), 56, 56, false, 1 + 2 * (i % 2)));
  select.push_back(Sprite(1100, 72, 0, 220, 28, true));
  for (int i = 0; i < 7; ++i) select.push_back(Sprite(1200 + i, 0, 48 * float(i), 56, 44, true));
  select.push_back(Sprite(1300, 0, 330, 300, 24, true));
  select.push_back(Sprite(1301, 0, 356, 300, 24, true));
  select.push_back(Sprite(1302, 0, 382, 300, 24, true));
  select.push_back(Sprite(2000, 0, -48, 300, 28, true));
  select.push_back(Sprite(2001, -8, -52, 316, 36, false, 3));
  desc->sets.push_back(Set("class CMenuObjBtlSelect", std::move(select)));

  // Four enemy rows: name, count, book icon and the row's backing.
  std::vector<MenuLayoutSprite> names = {Sprite(10, -12, -12, 340, 200, false, 3)};
  for (int i = 0; i < 4; ++i) {
    const float y = 44 * float(i);
    names.push_back(Sprite(1000 + i, 48, y, 220, 28, true));
    names.push_back(Sprite(1100 + i, 276, y, 40, 28, true));
    names.push_back(Sprite(1200 + i, 0, y, 40, 40, false, 1));
    names.push_back(Sprite(1300 + i, 44, y + 30, 272, 4, false, 1));
  }
  desc->sets.push_back(Set("class CMenuObjBtlEnmName", std::move(names)));

  // The over-limit bar over its backing, with the level's number.
  desc->sets.push_back(
      Set("class CMenuObjBtlOVL", {Sprite(1201, 0, 0, 240, 20, false, 1), Sprite(1000, 2, 2, 236, 16, false, 3),
                                   Sprite(1205, 248, -4, 28, 28, false, 3)}));
  // A gauge: its bar, the label, and the item wait's minutes and seconds.
  desc->sets.push_back(Set(
      "class CMenuObjBtlGauge",
      {Sprite(1300, 0, 0, 60, 22, false, 3), Sprite(1000, 64, 4, 160, 14, false, 1), Sprite(1200, 232, 0, 28, 22, true),
       Sprite(1202, 260, 0, 8, 22, true), Sprite(1201, 268, 0, 28, 22, true), Sprite(1203, 296, 0, 8, 22, true)}));
  // The information box: a text, or four item rows with icon, name, count
  // and its label.
  std::vector<MenuLayoutSprite> info = {Sprite(10, -12, -12, 624, 200, false, 3), Sprite(1000, 0, 0, 600, 28, true)};
  for (int i = 0; i < 4; ++i) {
    const float y = 44 * float(i);
    info.push_back(Sprite(1100 + i, 48, y, 360, 28, true));
    info.push_back(Sprite(1200 + i, 0, y, 40, 40, false, 1));
    info.push_back(Sprite(1300 + i, 420, y, 60, 28, true));
    info.push_back(Sprite(1400 + i, 490, y, 100, 28, true));
  }
  desc->sets.push_back(Set("class CMenuObjBtlInfo", std::move(info)));
  // The arte-name box: the name (centred by the box) and the user's icon.
  desc->sets.push_back(
      Set("class CMenuObjBtlSkillName", {Sprite(1100, -200, -8, 400, 44, false, 3), Sprite(1200, 0, 0, 360, 28, true),
                                         Sprite(1201, -240, -4, 36, 36, false, 1)}));
  // The result screen's grade list: its title, eight rows of label and
  // value, the scroll bar and its arrows.
  std::vector<MenuLayoutSprite> grade = {Sprite(10, -16, -16, 632, 430, false, 3), Sprite(1000, 0, 0, 600, 28, true)};
  for (int i = 0; i < 8; ++i) {
    grade.push_back(Sprite(1100 + i, 0, 40 + 44 * float(i), 360, 28, true));
    grade.push_back(Sprite(1200 + i, 380, 40 + 44 * float(i), 200, 28, true));
  }
  grade.push_back(Sprite(2000, 596, 40, 8, 340, false, 1));
  grade.push_back(Sprite(2100, 590, 20, 20, 16, false, 1));
  grade.push_back(Sprite(2101, 590, 384, 20, 16, false, 1));
  desc->sets.push_back(Set("class CMenuObjBtlGrade", std::move(grade)));
  // The cooking panel: the prompt and its second part where the panel
  // finds them, the frame, the recipe's name and effect, the cook's icon.
  desc->sets.push_back(Set(
      "class CMenuObjBtlCook",
      {Sprite(10, -16, -16, 632, 200, false, 3), Sprite(0, 6, 12, 280, 28, true), Sprite(0, 64, 13, 200, 28, false, 1),
       Sprite(1101, 0, 48, 600, 110, false, 1), Sprite(1100, 80, 60, 500, 28, true),
       Sprite(1200, 80, 100, 500, 28, true), Sprite(1300, 12, 60, 48, 64, false, 1)}));
  // The help bar: the grade, back and confirm rows, each a glyph anchor, two
  // frame pieces and a text.
  std::vector<MenuLayoutSprite> help = {Sprite(1000, 120, 0, 240, 28, true), Sprite(1001, 520, 0, 240, 28, true),
                                        Sprite(1002, 920, 0, 240, 28, true)};
  for (int r = 0; r < 3; ++r) {
    const float x = 60 + 400 * float(r);
    const int32_t anchor = 1100 + 100 * r;
    help.push_back(Sprite(anchor, x, 0, 40, 28, true));
    help.push_back(Sprite(anchor + 1, x - 8, -4, 8, 36, false, 1));
    help.push_back(Sprite(anchor + 2, x, -4, 320, 36, false, 3));
    if (anchor != 1200) help.push_back(Sprite(anchor + 3, x + 320, -4, 8, 36, false, 1));
  }
  desc->sets.push_back(Set("class CMenuObjBtlHelp", std::move(help)));

  // The data card: labels beside their values (name, HP and its maximum,
  // TP and its maximum, four parameters, level, type), the book icon, three
  // sub-gauges with their frames, and the resisted and weak elements' rows.
  std::vector<MenuLayoutSprite> card = {Sprite(10, -20, -20, 760, 560, false, 0)};
  for (int i = 0; i < 10; ++i) card.push_back(Sprite(1100 + i, 0, 40 + 36 * float(i), 200, 28, true));
  card.push_back(Sprite(1200, 0, 0, 500, 32, true));
  for (int i = 1; i <= 10; ++i) card.push_back(Sprite(1200 + i, 220, 4 + 36 * float(i), 160, 28, true));
  card.push_back(Sprite(2000, 580, 0, 100, 100, false, 2));
  for (int i = 0; i < 3; ++i) {
    const float y = 140 + 40 * float(i);
    card.push_back(Sprite(3100 + i, 418, y - 2, 304, 20, false, 0));
    card.push_back(Sprite(3000 + i, 420, y, 300, 16, false, 1));
    card.push_back(Sprite(3200 + i, 412, y - 4, 8, 24, false, 3));
  }
  for (int i = 0; i < 6; ++i) {
    card.push_back(Sprite(4000 + i, 420 + 48 * float(i), 300, 40, 40, false, 2));
    card.push_back(Sprite(4100 + i, 420 + 48 * float(i), 360, 40, 40, false, 3));
  }
  desc->sets.push_back(Set("class CMenuObjSpectaclesParam", std::move(card)));
}

}  // namespace tools

// ---- the camp menu's status, arts and skill screens ---------------------------------------

namespace tools {

namespace {

// `count` markers in a column from (x, y), `step` apart.
void Column(std::vector<MenuLayoutSprite>* s, int32_t first, int32_t count, float x, float y, float step, float width,
            float height) {
  for (int32_t i = 0; i < count; ++i) s->push_back(Sprite(first + i, x, y + step * float(i), width, height, true));
}

// `count` icons in a row from (x, y), `step` apart, on a sheet's cell.
void Icons(std::vector<MenuLayoutSprite>* s, int32_t first, int32_t count, float x, float y, float step, float size,
           const char* texture) {
  for (int32_t i = 0; i < count; ++i) {
    MenuLayoutSprite icon = Sprite(first + i, x + step * float(i), y, size, size, false);
    icon.texture = texture;
    icon.rest.uvWidth = icon.rest.uvHeight = 0.125f;
    icon.start = icon.rest;
    s->push_back(icon);
  }
}

void SetChildren(MenuLayoutDesc* desc, const char* name, std::vector<MenuLayoutChild> children) {
  for (MenuLayoutSet& set : desc->sets)
    if (set.name == name) set.children = std::move(children);
}

// The camp menu's top menu, item screen and equipment screen.
void AddTopItemEquipSets(MenuLayoutDesc* desc) {
  SetChildren(
      desc, "class CMenuObjTop",
      {Child("CMenuObjComBG", 0, 0), Child("CMenuObjTopSelect", 80, 60), Child("CMenuObjTopStatusList", 80, 230),
       Child("CMenuObjTopTownName", 880, 610), Child("CMenuObjTopInfo", 880, 470), Child("CMenuObjComName", 40, 10),
       Child("CMenuObjHelpBar", 0, 680), Child("CMenuObjTopSelectName", 80, 150), Child("CMenuObjMessageBox", 0, 0),
       Child("CMenuObjComOverLimits", 80, 610)});
  // The row of nine entries (1108 beside the last follows the library's
  // shift), and the library and system rows below it.
  MenuLayoutSet select = Set("class CMenuObjTopSelect", {});
  Icons(&select.sprites, 1000, 9, 0, 0, 80, 66, "U_ICONSORT00");
  select.sprites.push_back(Sprite(1108, 640, 72, 66, 10, false, 1));
  select.children = {Child("CMenuObjTopSelectBook", 0, 100), Child("CMenuObjTopSelectMemCard", 0, 100)};
  AddSet(desc, select);
  for (const char* row : {"class CMenuObjTopSelectBook", "class CMenuObjTopSelectMemCard"}) {
    std::vector<MenuLayoutSprite> rows;
    Icons(&rows, 1000, row[18] == 'B' ? 5 : 3, 0, 0, 200, 40, "U_ICONSORT00");
    for (int32_t i = 0; i < (row[18] == 'B' ? 5 : 3); ++i)
      rows.push_back(Sprite(1100 + i, 48 + 200 * float(i), 6, 150, 28, true));
    AddSet(desc, Set(row, std::move(rows)));
  }
  MenuLayoutSet members = Set("class CMenuObjTopStatusList",
                              {Sprite(1000, 430, -24, 24, 16, false, 2), Sprite(1001, 430, 366, 24, 16, false, 2),
                               Sprite(1100, 905, 0, 10, 360, false, 1)});
  for (int32_t i = 0; i < 4; ++i) members.children.push_back(Child("CMenuObjTopStatusOne", 225 * float(i), 0));
  AddSet(desc, members);
  std::vector<MenuLayoutSprite> one = {Sprite(10, 0, 0, 215, 360, false, 3), Sprite(4000, -4, -4, 223, 368, false, 1),
                                       Sprite(1300, 10, 10, 195, 30, true), Sprite(1401, 180, 10, 24, 24, false, 2)};
  Column(&one, 1000, 6, 10, 60, 40, 190, 26);
  Column(&one, 1100, 3, 10, 300, 14, 195, 8);
  AddSet(desc, Set("class CMenuObjTopStatusOne", std::move(one)));
  std::vector<MenuLayoutSprite> info = {Sprite(10, -10, -10, 380, 130, false, 0), Sprite(1000, 200, 0, 160, 26, true),
                                        Sprite(2000, 200, 90, 160, 26, true)};
  Column(&info, 1300, 3, 0, 0, 30, 180, 26);
  for (int32_t i = 0; i < 3; ++i) {
    info.push_back(Sprite(1100 + i, 200 + 50 * float(i), 30, 44, 26, true));
    info.push_back(Sprite(1200 + i, 200 + 50 * float(i), 60, 44, 26, true));
  }
  AddSet(desc, Set("class CMenuObjTopInfo", std::move(info)));
  MenuLayoutSprite weather = Sprite(1100, 0, 0, 48, 48, false);
  weather.texture = "U_ICONSORT00";
  AddSet(desc, Set("class CMenuObjTopTownName",
                   {Sprite(10, -10, -10, 380, 70, false, 1), weather, Sprite(1000, 60, 10, 300, 30, true)}));
  AddSet(desc, Set("class CMenuObjTopSelectName", {Sprite(1000, 0, 0, 600, 30, true)}));

  // The item screen: the list of sixteen cells in two columns, the tabs,
  // the member panels and the get-message panel.
  SetChildren(desc, "class CMenuObjItem",
              {Child("CMenuObjComBG", 0, 0), Child("CMenuObjHelpBar", 0, 680), Child("CMenuObjComItemInfo", 60, 520),
               Child("CMenuObjItemList", 60, 140), Child("CMenuObjItemSort", 60, 80), Child("CMenuObjComName", 40, 10),
               Child("CMenuObjItemCharaList", 0, 0), Child("CMenuObjMessageBox", 0, 0),
               Child("CMenuObjItemGetMessage", 340, 160)});
  std::vector<MenuLayoutSprite> list = {
      Sprite(10, -10, -10, 1180, 340, false, 2), Sprite(2000, 1160, 0, 10, 320, false, 1),
      Sprite(2100, 1150, -20, 24, 16, false, 3), Sprite(2101, 1150, 326, 24, 16, false, 3)};
  for (int32_t i = 0; i < 16; ++i) {
    const float x = 580 * float(i % 2), y = 40 * float(i / 2);
    Icons(&list, 1000 + i, 1, x, y, 0, 28, "U_ICONSORT00");
    list.push_back(Sprite(1100 + i, x + 36, y, 400, 28, true));
    list.push_back(Sprite(1200 + i, x + 460, y, 60, 28, true));
    list.push_back(Sprite(1300 + i, x + 530, y, 24, 24, false, 1));
  }
  AddSet(desc, Set("class CMenuObjItemList", std::move(list)));
  std::vector<MenuLayoutSprite> tabs = {Sprite(1200, 720, 0, 400, 30, true)};
  Icons(&tabs, 1000, 11, 0, 0, 56, 44, "U_ICONSORT00");
  AddSet(desc, Set("class CMenuObjItemSort", std::move(tabs)));
  MenuLayoutSet itemMembers = Set("class CMenuObjItemCharaList", {});
  for (int32_t i = 0; i < 9; ++i)
    itemMembers.children.push_back(Child("CMenuObjItemCharaOne", 110 + 270 * float(i % 4), 200 + 150 * float(i / 4)));
  AddSet(desc, itemMembers);
  AddSet(desc, Set("class CMenuObjItemCharaOne",
                   {Sprite(4000, -6, -6, 252, 132, false, 1), Sprite(1200, 0, 0, 64, 64, false, 0),
                    Sprite(1000, 70, 10, 80, 24, true), Sprite(1001, 70, 50, 80, 24, true),
                    Sprite(1100, 0, 100, 240, 8, false, 2), Sprite(1101, 0, 112, 240, 8, false, 3)}));
  std::vector<MenuLayoutSprite> got = {Sprite(10, -10, -10, 620, 300, false, 3),
                                       Sprite(2000, 290, -20, 24, 16, false, 2),
                                       Sprite(2001, 290, 276, 24, 16, false, 2)};
  for (int32_t i = 0; i < 4; ++i) {
    const float y = 60 * float(i);
    Icons(&got, 1500 + i, 1, 0, y, 0, 28, "U_ICONSORT00");
    got.push_back(Sprite(1200 + i, 40, y, 360, 28, true));
    got.push_back(Sprite(1300 + i, 420, y, 50, 28, true));
    got.push_back(Sprite(1600 + i, 480, y, 20, 28, true));
    got.push_back(Sprite(1400 + i, 510, y, 60, 28, true));
  }
  Column(&got, 1700, 3, 250, 250, 0, 30, 26);
  AddSet(desc, Set("class CMenuObjItemGetMessage", std::move(got)));

  // The equipment screen: the five slots, the candidates, the skills an
  // item carries and the parameter comparison.
  SetChildren(desc, "class CMenuObjEquip",
              {Child("CMenuObjComBG", 0, 0), Child("CMenuObjHelpBar", 0, 680), Child("CMenuObjComItemInfo", 60, 520),
               Child("CMenuObjComCharaList", 700, 20), Child("CMenuObjComStatus", 60, 100),
               Child("CMenuObjEquipEquip", 60, 220), Child("CMenuObjEquipSkill", 660, 100),
               Child("CMenuObjEquipList", 660, 220), Child("CMenuObjComName", 40, 10),
               Child("CMenuObjComParam", 660, 220), Child("CMenuObjComSkillInfo", 60, 520)});
  std::vector<MenuLayoutSprite> slots = {Sprite(10, -10, -10, 560, 240, false, 1)};
  for (int32_t i = 0; i < 5; ++i) {
    const float y = 44 * float(i);
    Icons(&slots, 1000 + i, 1, 140, y, 0, 28, "U_ICONSORT00");
    slots.push_back(Sprite(1200 + i, 0, y, 130, 28, true));
    slots.push_back(Sprite(1100 + i, 180, y, 360, 28, true));
  }
  AddSet(desc, Set("class CMenuObjEquipEquip", std::move(slots)));
  std::vector<MenuLayoutSprite> candidates = {Sprite(10, -10, -10, 560, 260, false, 2),
                                              Sprite(1400, 300, -40, 240, 28, true)};
  for (int32_t i = 0; i < 5; ++i) {
    const float y = 44 * float(i);
    Icons(&candidates, 1000 + i, 1, 0, y, 0, 28, "U_ICONSORT00");
    candidates.push_back(Sprite(1100 + i, 36, y, 400, 28, true));
    candidates.push_back(Sprite(1300 + i, 460, y, 60, 28, true));
  }
  AddSet(desc, Set("class CMenuObjEquipList", std::move(candidates)));
  std::vector<MenuLayoutSprite> skills = {Sprite(10, -10, -10, 560, 110, false, 3)};
  for (int32_t i = 0; i < 3; ++i) {
    const float y = 32 * float(i);
    skills.push_back(Sprite(1000 + i, 36, y, 300, 26, true));
    Icons(&skills, 3400 + i, 1, 0, y, 0, 24, "U_ICONSORT00");
    for (int32_t part = 0; part < 4; ++part)
      skills.push_back(
          Sprite(3000 + 100 * part + i, 350 + 40 * float(part), y + 10, part == 0 ? 150 : 8, 6, false, part));
  }
  AddSet(desc, Set("class CMenuObjEquipSkill", std::move(skills)));
}

}  // namespace

void AddCampMenuSets(MenuLayoutDesc* desc) {
  SetChildren(desc, "class CMenuObjStatus",
              {Child("CMenuObjComBG", 0, 0), Child("CMenuObjHelpBar", 0, 660), Child("CMenuObjStatusFace", 60, 120),
               Child("CMenuObjStatusCharaName", 320, 110), Child("CMenuObjStatusParam", 320, 270),
               Child("CMenuObjComCharaList", 700, 20), Child("CMenuObjComName", 40, 40),
               Child("CMenuObjStatusFameList", 780, 110), Child("CMenuObjStatusAttachList", 780, 110),
               Child("CMenuObjComInfo", 780, 560)});
  SetChildren(desc, "class CMenuObjMagicArts",
              {Child("CMenuObjComBG", 0, 0), Child("CMenuObjMagicArtsPlayMode", 60, 110),
               Child("CMenuObjMagicArtsShortCut", 60, 160), Child("CMenuObjMagicArtsListManual", 660, 160),
               Child("CMenuObjMagicArtsInfo", 60, 420), Child("CMenuObjComName", 40, 40),
               Child("CMenuObjHelpBar", 0, 660), Child("CMenuObjComCharaList", 700, 20),
               Child("CMenuObjComStatus", 660, 440), Child("CMenuObjMagicArtsShortCutParty", 60, 160),
               Child("CMenuObjMagicArtsListAuto", 60, 160), Child("CMenuObjMagicArtsCharaList", 0, 0)});
  SetChildren(
      desc, "class CMenuObjSkill",
      {Child("CMenuObjComBG", 0, 0), Child("CMenuObjHelpBar", 0, 660), Child("CMenuObjComCharaList", 700, 20),
       Child("CMenuObjComStatus", 60, 100), Child("CMenuObjComName", 40, 40), Child("CMenuObjSkillList", 60, 200),
       Child("CMenuObjSkillEquip", 60, 200), Child("CMenuObjComInfo", 660, 560), Child("CMenuObjComParam", 660, 240),
       Child("CMenuObjSkillParam", 360, 100), Child("CMenuObjMessageBox", 0, 0), Child("CMenuObjComSkillInfo", 60, 560),
       Child("CMenuObjSkillAlert", 340, 160)});

  // The shared panels: help line, information, item and skill
  // information, member list and status.
  demo_menu::AddCommonPanelSets(desc);
  std::vector<MenuLayoutSprite> members;
  Icons(&members, 1000, 9, 0, 0, 56, 48, "U_ICONCHARA00");
  AddSet(desc, Set("class CMenuObjComCharaList", std::move(members)));
  AddSet(desc,
         Set("class CMenuObjComStatus", {Sprite(10, -10, -10, 560, 110, false, 3), Sprite(1300, 0, 0, 64, 64, false, 0),
                                         Sprite(1200, 80, 0, 200, 28, true), Sprite(1000, 80, 36, 120, 24, true),
                                         Sprite(1001, 300, 36, 120, 24, true), Sprite(1100, 80, 64, 200, 8, false, 1),
                                         Sprite(1101, 300, 64, 200, 8, false, 2)}));

  AddTopItemEquipSets(desc);
  // The parameter panel: the tried item's or skill's name with its category
  // icon or class mark, then eight rows of label, value now and value after.
  std::vector<MenuLayoutSprite> param = {Sprite(10, -10, -10, 360, 280, false, 0)};
  Icons(&param, 1300, 1, 0, 0, 0, 26, "U_ICONSORT00");
  param.push_back(Sprite(1301, 0, 0, 26, 26, false, 1));
  param.push_back(Sprite(1400, 34, 0, 300, 26, true));
  Column(&param, 1000, 8, 0, 32, 30, 150, 26);
  Column(&param, 1100, 8, 160, 32, 30, 70, 26);
  Column(&param, 1200, 8, 260, 32, 30, 70, 26);
  AddSet(desc, Set("class CMenuObjComParam", std::move(param)));

  // The status screen.
  AddSet(desc, Set("class CMenuObjStatusFace", {Sprite(1000, 0, 0, 220, 300, false, 0)}));
  std::vector<MenuLayoutSprite> names = {Sprite(10, -10, -10, 420, 150, false, 1)};
  Column(&names, 1000, 3, 0, 0, 44, 120, 30);
  Column(&names, 1100, 3, 130, 0, 44, 270, 30);
  AddSet(desc, Set("class CMenuObjStatusCharaName", std::move(names)));
  std::vector<MenuLayoutSprite> params = {Sprite(10, -10, -10, 420, 380, false, 2)};
  Column(&params, 1000, 5, 0, 0, 30, 120, 26);
  Column(&params, 1100, 3, 140, 10, 30, 240, 8);
  Column(&params, 1200, 6, 0, 160, 26, 160, 24);
  Column(&params, 1300, 6, 180, 160, 26, 80, 24);
  Column(&params, 1400, 3, 280, 160, 40, 120, 24);
  for (int32_t row = 0; row < 3; ++row)
    Icons(&params, 1500 + 100 * row, 6, 280, 186 + 40 * float(row), 22, 20, "U_ICONATT00");
  AddSet(desc, Set("class CMenuObjStatusParam", std::move(params)));
  for (const char* list : {"class CMenuObjStatusFameList", "class CMenuObjStatusAttachList"}) {
    std::vector<MenuLayoutSprite> rows = {Sprite(10, -10, -10, 440, 440, false, 3)};
    Column(&rows, 1000, std::string(list).find("Fame") != std::string::npos ? 11 : 9, 0, 0, 38, 400, 30);
    rows.push_back(Sprite(2000, 410, 0, 10, 400, false, 1));
    rows.push_back(Sprite(2001, 406, -20, 18, 16, false, 2));
    AddSet(desc, Set(list, std::move(rows)));
  }

  // The arts screen: the control mode, the shortcut slots, both arts
  // lists, the information panel and the target selection's panels.
  AddSet(desc, Set("class CMenuObjMagicArtsPlayMode",
                   {Sprite(10, -10, -10, 420, 44, false, 0), Sprite(1001, 0, 0, 160, 28, true),
                    Sprite(1000, 180, 0, 200, 28, true)}));
  for (const char* list : {"class CMenuObjMagicArtsShortCut", "class CMenuObjMagicArtsShortCutParty"}) {
    std::vector<MenuLayoutSprite> slots = {Sprite(10, -10, -10, 560, 240, false, 1), Sprite(1200, 0, 0, 540, 28, true)};
    Icons(&slots, 1000, 4, 0, 40, 0, 24, "U_ICONSORT00");
    for (int32_t i = 0; i < 4; ++i) slots[size_t(2 + i)].rest.y = slots[size_t(2 + i)].start.y = 40 + 44 * float(i);
    Column(&slots, 1100, 4, 200, 40, 44, 320, 28);
    Column(&slots, 1300, 4, 30, 40, 44, 160, 28);
    Column(&slots, 1400, 4, 30, 40, 44, 160, 28);
    AddSet(desc, Set(list, std::move(slots)));
  }
  std::vector<MenuLayoutSprite> manual = {Sprite(10, -10, -10, 560, 260, false, 2)};
  Icons(&manual, 1000, 6, 0, 0, 0, 24, "U_ICONSORT00");
  for (int32_t i = 0; i < 6; ++i) manual[size_t(1 + i)].rest.y = manual[size_t(1 + i)].start.y = 40 * float(i);
  Column(&manual, 1100, 6, 30, 0, 40, 480, 28);
  Icons(&manual, 1300, 9, 0, -50, 34, 32, "U_ICONCHARA00");
  manual.push_back(Sprite(1400, 0, -50, 32, 32, false, 3));
  AddSet(desc, Set("class CMenuObjMagicArtsListManual", std::move(manual)));
  std::vector<MenuLayoutSprite> automatic = {Sprite(10, -10, -10, 1160, 260, false, 2)};
  for (int32_t i = 0; i < 12; ++i) {
    const float x = 580 * float(i % 2), y = 40 * float(i / 2);
    Icons(&automatic, 1000 + i, 1, x, y, 0, 24, "U_ICONSORT00");
    automatic.push_back(Sprite(1100 + i, x + 30, y, 440, 28, true));
    Icons(&automatic, 1200 + i, 1, x + 480, y, 0, 24, "U_ICONSORT00");
  }
  AddSet(desc, Set("class CMenuObjMagicArtsListAuto", std::move(automatic)));
  std::vector<MenuLayoutSprite> info = {Sprite(10, -10, -10, 560, 220, false, 3), Sprite(1000, 0, 0, 300, 30, true),
                                        Sprite(1100, 0, 110, 540, 60, true)};
  Column(&info, 1200, 2, 320, 0, 30, 100, 26);
  Column(&info, 1300, 2, 440, 0, 30, 100, 26);
  Column(&info, 1400, 3, 320, 60, 0, 40, 26);
  Icons(&info, 2000, 3, 0, 40, 30, 24, "U_ICONATT00");
  Column(&info, 1700, 2, 0, 80, 30, 280, 26);
  Column(&info, 1500, 2, 300, 80, 30, 100, 26);
  Column(&info, 1600, 2, 420, 80, 30, 100, 26);
  Icons(&info, 3000, 3, 0, 140, 30, 24, "U_ICONATT00");
  Column(&info, 1800, 4, 30, 170, 0, 120, 24);
  Icons(&info, 1900, 4, 0, 170, 130, 24, "U_ICONSORT00");
  AddSet(desc, Set("class CMenuObjMagicArtsInfo", std::move(info)));
  MenuLayoutSet targets = Set("class CMenuObjMagicArtsCharaList", {});
  for (int32_t i = 0; i < 9; ++i)
    targets.children.push_back(Child("CMenuObjMagicArtsCharaOne", 110 + 270 * float(i % 4), 220 + 150 * float(i / 4)));
  AddSet(desc, targets);
  AddSet(desc, Set("class CMenuObjMagicArtsCharaOne",
                   {Sprite(4000, -6, -6, 252, 132, false, 1), Sprite(1300, 0, 0, 64, 64, false, 0),
                    Sprite(1200, 70, 0, 170, 26, true), Sprite(1000, 70, 34, 80, 24, true),
                    Sprite(1002, 160, 34, 80, 24, true), Sprite(1001, 70, 64, 80, 24, true),
                    Sprite(1100, 0, 100, 240, 8, false, 2), Sprite(1101, 0, 112, 240, 8, false, 3)}));

  // The skill screen: twelve rows in two columns with their marks and
  // gauges, the category tabs, the style panel and the alert.
  std::vector<MenuLayoutSprite> skills = {Sprite(10, -10, -10, 1160, 330, false, 1),
                                          Sprite(1700, 380, -50, 400, 30, true)};
  for (int32_t i = 0; i < 12; ++i) {
    const float x = 580 * float(i % 2), y = 40 * float(i / 2);
    Icons(&skills, 1000 + i, 1, x, y, 0, 24, "U_ICONSORT00");
    skills.push_back(Sprite(1100 + i, x + 30, y, 360, 28, true));
    skills.push_back(Sprite(1300 + i, x + 480, y, 60, 28, true));
    Icons(&skills, 1400 + i, 1, x + 400, y, 0, 24, "U_ICONSORT00");
    for (int32_t part = 0; part < 4; ++part)
      skills.push_back(
          Sprite(3000 + 100 * part + i, x + 30 + 90 * float(part), y + 30, part == 0 ? 360 : 8, 6, false, part));
  }
  Icons(&skills, 1600, 6, 100, -90, 60, 40, "U_ICONSORT00");
  AddSet(desc, Set("class CMenuObjSkillList", std::move(skills)));
  std::vector<MenuLayoutSprite> style = {Sprite(10, -10, -10, 580, 90, false, 0),
                                         Sprite(1500, 80, 50, 300, 10, false, 2), Sprite(1300, 80, 10, 80, 28, true),
                                         Sprite(1301, 180, 10, 80, 28, true), Sprite(1400, 280, 10, 80, 28, true)};
  Icons(&style, 2000, 1, 0, 0, 0, 64, "U_ICONSORT00");
  AddSet(desc, Set("class CMenuObjSkillParam", std::move(style)));
  std::vector<MenuLayoutSprite> alert = {Sprite(10, -10, -10, 620, 360, false, 3), Sprite(1000, 0, 0, 600, 30, true),
                                         Sprite(1100, 0, 300, 600, 30, true)};
  Column(&alert, 1001, 6, 40, 44, 40, 540, 28);
  for (int32_t j = 0; j < 6; ++j) Icons(&alert, 1101 + j, 1, 0, 44 + 40 * float(j), 0, 24, "U_ICONSORT00");
  AddSet(desc, Set("class CMenuObjSkillAlert", std::move(alert)));
}

base::Result<Bytes> WriteCampMenuScript() {
  // Character 1 learns his second title (2), the demo's menu arts (120-125)
  // and skills 435 and 436, and the party gets the arts set item, an
  // attachment, weapon 501 and three bottles (610, the list the item screen
  // opens on); then the camp menu opens.
  std::string before;
  before += IntSlot(1) + IntSlot(2) + NativeCall(2, "learn_fame");
  for (int32_t arts = 120; arts <= 125; ++arts)
    before += IntSlot(1) + IntSlot(arts) + NativeCall(2, "learn_magic_arts");
  for (int32_t skill : {435, 436}) before += IntSlot(1) + IntSlot(skill) + NativeCall(2, "learn_skill");
  for (int32_t item : {1757, 900, 501}) before += IntSlot(item) + IntSlot(1) + NativeCall(2, "item_addcount");
  before += IntSlot(610) + IntSlot(3) + NativeCall(2, "item_addcount");
  return MenuScript("boot_menu", "", before);
}

base::Result<Bytes> WriteCampFieldScript() {
  // On the field: the title gone (flag 19), the map loaded (flag 10), a
  // second more; then the camp menu opens over the map.
  std::string before;
  before += "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  before += "loading:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz loading\n";
  before += WaitTicks(60);
  return MenuScript("boot_menu", "", before);
}

}  // namespace tools
