// The demo layout's record sets of the configuration screen (root 20): the
// root's children, the option list (eight rows of a title, four labels
// with their frames and applied marks, a slider bar and its frame, the
// scroll bar), the info panel and the screen-position page. The key and
// video pages take the list's sets and rearrange them; the capture box
// takes the message box's. Text markers are hidden sprites the screens
// write their texts onto.
#pragma once
#include "tools/menu_layout_writer.h"

namespace tools {

// Gives the root's set its child records and appends the parts' sets.
void AddConfigMenuSets(MenuLayoutDesc* desc);

// Where the demo list puts row r's title and label i (layout units).
constexpr float kConfigListTitleX = 160, kConfigListLabelX = 494, kConfigListLabelStep = 160;
constexpr float kConfigListRowY = 112, kConfigListRowStep = 43;

}  // namespace tools
