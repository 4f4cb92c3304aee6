// The demo layout's record sets of the library row's screens: the battle
// book (root 23), the synopsis (14), the monster book (16), the item book
// (15), the records with the ranking (21) and the world map menu (24): the
// roots' child records and each part's rows, labels, icons, tabs and text
// markers.
#pragma once
#include "base/result.h"
#include "tools/menu_layout_writer.h"

namespace tools {

void AddBookMenuSets(MenuLayoutDesc* desc);

}  // namespace tools
