// The demo's library row beyond the menu tables (demo_menu_tables.h): a
// board file for each of the 22 online boards (names in several scripts,
// one holding the bytes 0x06 and 0x0C, and the player's own 3725 frames)
// and the BOOKMENU script.
#pragma once
#include <string>

#include "base/result.h"
#include "tools/writer_util.h"

namespace tools {

// Writes FOLDER/<board name>.board for boards 1-22; false when a file
// could not be written.
bool WriteDemoBoards(const std::string& folder);
// "script/BOOKMENU.so": the party holds the five book items, battle-book
// pages 1, 28, 60 and 67 are unlocked (67 last), monsters 100 and 101 met
// and 100 recorded, places 1-4 visited and synopses 2 and 3 reached; then
// the camp menu opens and the script waits while it is open.
base::Result<Bytes> WriteBookMenuScript();

}  // namespace tools
