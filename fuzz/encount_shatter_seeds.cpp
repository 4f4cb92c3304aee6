// Seeds of the encounter transition target: each configuration with one to
// three contact points, released early and late.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

// Lays the bytes out in the order the target reads them: configuration, count, three points as raw
// floats, release frame. The last 64 bytes replace the first 16 words of the random table.
std::vector<uint8_t> Seed(uint8_t config, uint8_t count, const float (&points)[6], uint8_t release) {
  std::vector<uint8_t> out = {config, count};
  const size_t at = out.size();
  out.resize(at + sizeof points);
  std::memcpy(out.data() + at, points, sizeof points);
  out.push_back(release);
  for (uint32_t i = 0; i < 64; ++i) out.push_back(uint8_t(i * 37 + config));
  return out;
}

fuzz::Register gSeeds("encount_shatter_fuzz", [](const fuzz::Emit& emit) {
  const float one[6] = {640, 360, 0, 0, 0, 0};
  const float three[6] = {200, 150, 1000, 500, 640, 650};
  const float edges[6] = {0, 0, 1280, 720, 10, 710};
  for (uint8_t c = 0; c < 6; ++c) {
    emit("config" + std::to_string(c) + "_one", Seed(c, 1, one, 20));
    emit("config" + std::to_string(c) + "_three", Seed(c, 3, three, 60));
  }
  // Points on two opposite screen corners, with the release coming before the very first update.
  emit("edges", Seed(5, 2, edges, 0));
});

}  // namespace
