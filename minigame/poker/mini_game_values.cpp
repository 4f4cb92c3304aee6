/*
 * Keeps the mini-game counters as little-endian words inside the save block's own image, so saving
 * is a plain copy; the coin threshold lives outside that image and is not saved with it. Setting
 * and adding both clamp the value and pass it to Store, which raises the coin achievement when the
 * stored coins reach the threshold. Loading writes the words directly instead.
 */
#include "minigame/poker/mini_game_values.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "game/online/game_flags.h"

namespace {

// Counters 0-4 use bytes 0-19 and counter 5 starts at 4 * (5 + 3) = 32; no counter maps to bytes
// 20-31.
uint8_t gBlock[kPokerSaveBlockSize];
int32_t gThreshold = kMiniGameValueMax;

// The block word of counters 0-15.
uint8_t* Word(int32_t index) { return gBlock + 4 * (index < 5 ? index : index + 3); }

int32_t Clamp(int64_t v) { return int32_t(std::clamp<int64_t>(v, kMiniGameValueMin, kMiniGameValueMax)); }

void Store(int32_t index, int32_t value) {
  if (index == kMiniGameCoinThreshold) {
    gThreshold = value;
    return;
  }
  base::StoreU32LE(Word(index), uint32_t(value));
  if (index == kMiniGameCoins && value >= gThreshold) SetAchievementFlag(kCoinAchievement, 1);
}

}  // namespace

int32_t GetMiniGameValue(int32_t index) {
  if (index < 0 || index >= kMiniGameCounterCount) return 0;
  if (index == kMiniGameCoinThreshold) return gThreshold;
  return int32_t(base::LoadU32LE(Word(index)));
}

void SetMiniGameValue(int32_t index, int32_t value) {
  if (index < 0 || index >= kMiniGameCounterCount) return;
  Store(index, Clamp(value));
}

int32_t AddMiniGameValue(int32_t index, int32_t delta) {
  if (index < 0 || index >= kMiniGameCounterCount) return 0;
  // The sum is formed in 64 bits, so a large delta stops at the limit instead of overflowing.
  Store(index, Clamp(int64_t(GetMiniGameValue(index)) + delta));
  return GetMiniGameValue(index);
}

void ResetMiniGameThreshold() { gThreshold = kMiniGameValueMax; }

bool PokerSaveBlockCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  if (op == 1) {
    const uint32_t n = data != nullptr ? std::min(size, kPokerSaveBlockSize) : 0;
    if (n > 0) std::memcpy(gBlock, data, n);
    // Short or absent data leaves the remaining counters at zero, not at their previous values.
    std::memset(gBlock + n, 0, kPokerSaveBlockSize - n);
    // A stored word out of range is brought back, without the achievement
    // test a change makes.
    for (int32_t i = 0; i < kMiniGameCoinThreshold; ++i)
      base::StoreU32LE(Word(i), uint32_t(Clamp(int32_t(base::LoadU32LE(Word(i))))));
  } else if (op == 2 && data != nullptr) {
    std::memcpy(data, gBlock, std::min(size, kPokerSaveBlockSize));
  }
  return true;
}

const uint8_t* GetPokerSaveBlock() { return gBlock; }
