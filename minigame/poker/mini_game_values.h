// The mini-game counters: 17 values addressed by index, each kept within
// 0..99999999. Counter 0 is the player's poker coins; counters 1-15 are
// storage for other mini-games; counter 16, outside the save data, is the
// coin count that earns the coin achievement (99999999 from boot). Counters
// 0-4 and 5-15 live in words 0-4 and 8-18 of the 128-byte save block
// "MG2Poker" (little-endian i32 words); its other words are kept as loaded.
#pragma once
#include <cstdint>

#include "game/save/save_image.h"

constexpr int32_t kMiniGameCounterCount = 17;
constexpr int32_t kMiniGameValueMin = 0;
constexpr int32_t kMiniGameValueMax = 99999999;
constexpr int32_t kMiniGameCoins = 0;
constexpr int32_t kMiniGameCoinThreshold = 16;
constexpr uint32_t kPokerSaveBlockSize = 128;
constexpr int32_t kCoinAchievement = 38;

// 0 for an index outside 0-16.
int32_t GetMiniGameValue(int32_t index);
// Stores value clamped to the counter's limits; ignored for an index outside
// 0-16. A change of counter 0 to at least counter 16 sets achievement 38.
void SetMiniGameValue(int32_t index, int32_t value);
// Adds delta (clamped) and returns the new value; 0 for an index outside
// 0-16.
int32_t AddMiniGameValue(int32_t index, int32_t delta);

// Boot: counter 16 = 99999999 (the block keeps what it holds).
void ResetMiniGameThreshold();
// The block "MG2Poker": load (op 1) copies at most 128 stored bytes, zeroes
// the rest (all 128 without data) and brings every counter word back into
// range; save (op 2) copies the 128 bytes out; anything else, reset
// included, leaves the block as it is.
bool PokerSaveBlockCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// The block's bytes (tests).
const uint8_t* GetPokerSaveBlock();
