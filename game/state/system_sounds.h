// The system sound table: the 24 sound-effect labels that menus and windows
// play by number (cursor, decide, cancel, error, ...).
#pragma once
#include <cstdint>

inline constexpr int kSystemSoundCount = 24;

// Fills the menu sound table: entry i gets id i and its label.
void InitSystemSounds();
// The label of a system sound id, null outside 0-23 or before InitSystemSounds.
const char* GetSystemSoundLabel(int32_t id);
