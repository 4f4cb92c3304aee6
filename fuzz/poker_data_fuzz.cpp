// Arbitrary bytes as the poker mini-game's data: the first byte chooses.
// Even: a "MG2Poker" block of the remaining size, loaded (every counter ends
// within 0..99999999, at most 128 bytes are taken, the rest is zero) and
// saved back unchanged. Odd: "mg/mg2.dat" as the load path reads it once
// unpacked: the pack's entry 0 found (inside the bytes) and handed to the
// layout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_game.h"
#include "minigame/poker/poker_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((data[0] & 1) == 0) {
    const uint32_t n = uint32_t(bytes.size());
    CHECK(PokerSaveBlockCallback(1, nullptr, n ? bytes.data() : nullptr, n, 0));
    for (int32_t i = 0; i < kMiniGameCounterCount; ++i) {
      const int32_t v = GetMiniGameValue(i);
      CHECK(v >= kMiniGameValueMin && v <= kMiniGameValueMax);
    }
    const uint8_t* block = GetPokerSaveBlock();
    const uint32_t copied = std::min(n, kPokerSaveBlockSize);
    for (uint32_t i = copied; i < kPokerSaveBlockSize; ++i) CHECK(block[i] == 0);
    // Words outside the counters are kept as stored.
    for (uint32_t w : {5u, 6u, 7u, 19u, 31u})
      if (4 * w + 4 <= copied) CHECK(std::memcmp(block + 4 * w, bytes.data() + 4 * w, 4) == 0);
    std::vector<uint8_t> saved(kPokerSaveBlockSize, 0xAA);
    CHECK(PokerSaveBlockCallback(2, nullptr, saved.data(), kPokerSaveBlockSize, 0));
    CHECK(std::memcmp(saved.data(), block, kPokerSaveBlockSize) == 0);
    AddMiniGameValue(kMiniGameCoins, int32_t(n) - 64);
    CHECK(GetMiniGameValue(kMiniGameCoins) <= kMiniGameValueMax);
    return 0;
  }
  base::Result<PokerPackLayout> layout = ReadPokerPack(bytes.data(), uint32_t(bytes.size()));
  if (!layout) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(layout->data);
  CHECK(p >= bytes.data() && p + layout->size <= bytes.data() + bytes.size());
  (void)MG2::PokerBuildLayout(layout->data, layout->size);
  return 0;
}
