// The window and balloon commands of the script command table: opening
// message, select, info, number, item and craft windows, their parameters
// and texts, emotion balloons, the window-system settings and the results of
// select and number windows. Every pointer argument is read and written
// through the calling interpreter's bounds.
#pragma once
#include <cstdint>

namespace ui::window {

// Creation and style option flags of a talk window from the script's flag
// word (frame kind 3 without 0x100000 asks for 0x80000; `title` is system
// flag 19).
struct TalkFlags {
  uint32_t create = 0;
  uint32_t options = 0;
};
TalkFlags ConvertTalkFlags(uint32_t word, int frameKind, bool title);
uint32_t ConvertSelectFlags(uint32_t word);
uint32_t ConvertInfoFlags(uint32_t word);
uint32_t ConvertNumberFlags(uint32_t word);
inline uint32_t ConvertItemFlags(uint32_t word) { return word & 0x7; }
inline uint32_t ConvertCraftFlags(uint32_t word) { return word & 0x3; }

// Puts the window commands into the command table; start-up calls it once.
void RegisterWindowCommands();

}  // namespace ui::window

// False while a movie plays (system flag 4) and the configuration's window
// flag is off: script windows stay closed then.
bool CanOpenScriptWindow();
