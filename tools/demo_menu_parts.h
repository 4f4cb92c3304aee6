// What the demo layout's menu sets are made of: sprites at rest where they
// stand (text markers hidden), child records, record sets, and the demo
// scripts that open a menu screen and wait while it is open.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/menu_layout_writer.h"

namespace tools::demo_menu {

// A sprite at rest where it stands (no transition) on one of the four panel
// textures; `marker`: hidden, a text the screen draws onto it.
MenuLayoutSprite Sprite(int32_t id, float x, float y, float width, float height, bool marker, int panel = 0);
MenuLayoutChild Child(const char* name, float x, float y);
MenuLayoutSet Set(const char* name, std::vector<MenuLayoutSprite> sprites);
// Appends a set unless one of the name is there already (the common panels
// serve several screens).
void AddSet(MenuLayoutDesc* desc, MenuLayoutSet set);
// The panels every camp screen shares (help line, information, item and
// skill information), unless the layout has them: laid out to fit where the
// screens place them, the left half or the right.
void AddCommonPanelSets(MenuLayoutDesc* desc);

// Runs BEFORE, then waits while a menu scene holds the game (system flag
// 9, set from the scene's start on its second tick), then runs AFTER; DATA
// (data-area statements) follows the code.
base::Result<Bytes> MenuWaitScript(const std::string& before, const std::string& after, const std::string& data = "");

}  // namespace tools::demo_menu
