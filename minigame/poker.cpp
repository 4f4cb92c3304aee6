#include "minigame/poker.h"

#include <cstdint>

#include "game/save/save_image.h"

namespace {
// The poker block, plain bytes until the game comes.
uint8_t gPokerSave[128];
}  // namespace

void PokerInit() { game::save::RegisterPlainBlock("MG2Poker", gPokerSave, sizeof gPokerSave, 128); }

namespace {
int32_t gMiniGameValues[8];
}  // namespace

int32_t AddMiniGameValue(int32_t index, int32_t delta) {
  if (index < 0 || index >= 8) return 0;
  const int64_t v = int64_t(gMiniGameValues[index]) + delta;
  gMiniGameValues[index] = int32_t(v < 0 ? 0 : v > 999999999 ? 999999999 : v);
  return gMiniGameValues[index];
}
int32_t GetMiniGameValue(int32_t index) { return index >= 0 && index < 8 ? gMiniGameValues[index] : 0; }

namespace {
int32_t gPokerStarts = 0;
}  // namespace

void StartPoker() { ++gPokerStarts; }

int32_t GetPokerStartCount() { return gPokerStarts; }
