// The poker mini-game as the engine core uses it; it comes with its issue.
#pragma once
#include <cstdint>

// Poker set-up.
void PokerInit();
// Starts the poker mini-game. The game itself comes with its issue: until
// then a start is only counted.
void StartPoker();
int32_t GetPokerStartCount();

// The mini-game value store: eight values, each kept within 0..999999999.
// Adds `delta` to value `index` and returns the new value (0 for an index
// outside the table).
int32_t AddMiniGameValue(int32_t index, int32_t delta);
int32_t GetMiniGameValue(int32_t index);
