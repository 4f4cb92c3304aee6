// The script pad-bit table and the user-slot table: which pad bits the
// script command get_pad_bit reads, the active user, and which pad belongs
// to which user. The start-up gives them their values; plain values without
// a lock.
#pragma once
#include <cstdint>

// Words read by the script command get_pad_bit: 0, 64, 32, 128, 16 and the
// active user index.
extern int32_t gScriptPadBits[6];
constexpr int kActiveUserWord = 5;
// Which pad belongs to which user: 0, -1, -1, -1 at start.
extern int32_t gUserSlots[4];

// Gives the pad-bit and user-slot tables their start values.
void ResetUserTables();
