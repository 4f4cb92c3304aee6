// The demo layout's record sets of the sound theater screen (root 25): the
// root's children, the main list (header, eight rows with their numbers and
// icons), the track picker, the entry grid's 42 cells, the command list, the
// volume panel's gauges and the two timer panels. Text markers are hidden
// sprites the screen writes its texts onto.
#pragma once
#include "tools/menu_layout_writer.h"

namespace tools {

// Gives the root's set its child records and appends the parts' sets.
void AddTheaterMenuSets(MenuLayoutDesc* desc);

}  // namespace tools
