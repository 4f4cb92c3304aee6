// The demo layout's record sets of the save and load screen (root 17) and
// the name entry (root 18): the screens' children placed by the roots'
// child records, each list's row, number and time sprites, the slot panels,
// the screen's message box, the name line, the 10 x 9 character grid and the
// page menu. Text markers are hidden sprites the screens write their texts
// onto; a panel behind each part shows where it stands. Also the scripts
// that open the screens: "script/SAVEMENU.so" (boot_save) and
// "script/LOADMENU.so" (boot_load, then check_load), each waiting while its
// screen is open, and "script/NAMEENTRY.so" (boot_scene_name, then
// get_scene_name once the entry has ended).
#pragma once
#include "base/result.h"
#include "tools/menu_layout_writer.h"

namespace tools {

// Gives the roots' sets their child records and appends the parts' sets.
void AddSystemMenuSets(MenuLayoutDesc* desc);
// The battle menu's sets (root 5 and the enemy data view, root 22): the
// roots' panels placed by their child records in place of the plain
// screens' four panels, and each panel's sprites: the party's member panels
// along the bottom, the command icons and their names, the enemy names, the
// over-limit bar, the escape and item gauges, the information and arte-name
// boxes, the result screen's grade list, cooking panel and help bar, and
// the data card.
void AddBattleMenuSets(MenuLayoutDesc* desc);
base::Result<Bytes> WriteSaveMenuScript();
base::Result<Bytes> WriteLoadMenuScript();
base::Result<Bytes> WriteNameEntryScript();
// "script/THEATER.so": after 120 ticks (the title has come up) boot_sound_theater,
// then waiting while the theater holds the game.
base::Result<Bytes> WriteSoundTheaterScript();

// The camp menu's top menu, item, equipment, status, arts and skill
// screens: the roots' child records and the parts' sets (the common
// panels' sets unless the layout has them).
void AddCampMenuSets(MenuLayoutDesc* desc);
// "script/CAMPMENU.so": character 1 learns a second title, the menu arts
// and two skills, the party gets the arts set item, an attachment, a demo
// weapon and three bottles, and
// boot_menu opens the camp menu; the script waits while it is open.
base::Result<Bytes> WriteCampMenuScript();
// "script/CAMPFIELD.so": once a new game stands on its map, boot_menu opens
// the camp menu over it; the script waits while it is open.
base::Result<Bytes> WriteCampFieldScript();

}  // namespace tools
