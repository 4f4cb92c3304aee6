#include "tools/demo_system_menus.h"

#include <string>
#include <vector>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"

namespace tools {

namespace {

constexpr const char* kPanels[4] = {"U_MENUPANEL00", "U_MENUPANEL01", "U_MENUPANEL02", "U_MENUPANEL03"};

// A sprite at rest where it stands (no transition); `marker`: hidden, a
// text the screen draws onto it.
MenuLayoutSprite Sprite(int32_t id, float x, float y, float width, float height, bool marker, int panel = 0) {
  MenuLayoutSprite s;
  s.texture = kPanels[panel % 4];
  s.id = id;
  s.rest.x = x;
  s.rest.y = y;
  s.rest.width = width;
  s.rest.height = height;
  s.start = s.rest;
  s.hidden = marker;
  return s;
}

MenuLayoutChild Child(const char* name, float x, float y) {
  MenuLayoutChild c;
  c.name = name;
  c.restX = c.startX = x;
  c.restY = c.startY = y;
  c.startAlpha = 1;
  return c;
}

MenuLayoutSet Set(const char* name, std::vector<MenuLayoutSprite> sprites) {
  MenuLayoutSet set;
  set.name = name;
  set.sprites = std::move(sprites);
  return set;
}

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

// Opens the screen by COMMAND, waits while a menu scene holds the game
// (system flag 9, set from the scene's start on its second tick), then runs
// AFTER.
base::Result<Bytes> MenuScript(const char* command, const std::string& after) {
  std::string code = NativeResult(0, command) + WaitTicks(10);
  code += "open:\n" + WaitTicks(1) + IntSlot(9) + NativeResult(1, "is_gamestate") + "jnz open\n";
  code += after + "end\n";
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

}  // namespace

base::Result<Bytes> WriteSaveMenuScript() { return MenuScript("boot_save", ""); }
base::Result<Bytes> WriteLoadMenuScript() { return MenuScript("boot_load", NativeResult(0, "check_load")); }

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
