// Inputs for sound_theater_fuzz: the demo list as a whole pack, its image
// stored and zlib-packed, and an image whose track table runs past its end.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/sound_theater_writer.h"

namespace {

std::vector<uint8_t> Seed(uint8_t mode, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out = {mode, 100};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

fuzz::Register r("sound_theater_fuzz", [](const fuzz::Emit& emit) {
  const tools::SoundTheaterListDesc demo = tools::DemoSoundTheaterList();
  const tools::Bytes image = tools::WriteSoundTheaterList(demo);
  emit("pack", Seed(0, tools::DemoSoundTheaterPack()));
  emit("stored", Seed(1, image));
  emit("zlib", Seed(2, image));
  tools::SoundTheaterListDesc odd = demo;
  odd.trackCountDelta = 3;
  emit("tracks", Seed(1, tools::WriteSoundTheaterList(odd)));
});

}  // namespace
