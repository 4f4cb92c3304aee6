/*
 * Builds inputs for siren14_fuzz: a rate index byte, then whole frames of one repeated byte or of
 * seeded pseudo-random bytes.
 */
#include <cstddef>
#include <random>

#include "fuzz/fuzz_seeds.h"

namespace {

// A fill of 0 selects the generator; otherwise seed has no effect.
std::vector<uint8_t> Frames(uint8_t rateIndex, size_t frameBytes, int frames, uint32_t seed, uint8_t fill) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out{rateIndex};
  for (int f = 0; f < frames; ++f)
    for (size_t i = 0; i < frameBytes; ++i) out.push_back(fill ? fill : uint8_t(rng()));
  return out;
}

fuzz::Register r("siren14_fuzz", [](const fuzz::Emit& emit) {
  // Frame size must equal the target's rate / 400: 24000 gives 60.
  emit("ones_24000", Frames(0, 60, 3, 0, 0xFF));
  emit("ones_48000", Frames(2, 120, 3, 0, 0xFF));
  emit("sparse_32000", Frames(1, 80, 3, 0, 0x01));
  emit("random_24000", Frames(0, 60, 4, 1, 0));
  emit("random_32000", Frames(1, 80, 4, 2, 0));
  emit("random_48000", Frames(2, 120, 4, 3, 0));
});

}  // namespace
