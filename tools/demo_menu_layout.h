// The demo's whole menu layout: the base sets and every screen's sets, as
// the demo writes "UI/MenuPos.bin" and menu tests open screens on it.
#pragma once
#include "tools/menu_layout_writer.h"

namespace tools {

MenuLayoutDesc DemoGameMenuLayout();

}  // namespace tools
