// Inputs for config_video_fuzz: a usual monitor's mode list with repeats and
// small sizes, the demo's settings, then frames that change the resolution,
// answer the question and let the timed box run out; and a borderless
// switch with an Alt+Enter in the middle.
#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Int(std::vector<uint8_t>* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(uint8_t(v >> s));
}

std::vector<uint8_t> Seed(const std::vector<std::pair<uint32_t, uint32_t>>& modes, const std::vector<uint8_t>& settings,
                          const std::vector<uint8_t>& frames) {
  std::vector<uint8_t> out = {uint8_t(modes.size())};
  for (const auto& [w, h] : modes) {
    Int(&out, w);
    Int(&out, h);
  }
  for (uint8_t v : settings) {
    out.push_back(0);  // a small value
    out.push_back(v);
  }
  out.insert(out.end(), frames.begin(), frames.end());
  return out;
}

fuzz::Register r("config_video_fuzz", [](const fuzz::Emit& emit) {
  const std::vector<std::pair<uint32_t, uint32_t>> modes = {
      {640, 480}, {800, 600}, {800, 600}, {1024, 768}, {600, 800}, {1280, 720}, {1920, 1080}, {1920, 1080}, {700, 700}};
  // Settings: vsync, resX and resY (small values read as sizes outside the
  // list), window mode, antialiasing, shadow, draw distance, anisotropic,
  // level of detail.
  const std::vector<uint8_t> settings = {1, 0, 0, 0, 1, 1, 1, 4, 2};
  // Right on the resolution, cancel, up and confirm (yes), then the timed
  // box's clock runs out.
  emit("timed", Seed(modes, settings, {8, 0, 32, 0, 1, 16, 0, 0, 0x80, 0, 0, 2, 0, 0, 0, 0, 0}));
  // Down, right twice (borderless), an Alt+Enter, cancel, no.
  emit("borderless", Seed(modes, settings, {2, 8, 0, 8, 0x80, 100, 40, 0x11, 0, 32, 0, 16, 0, 0, 0}));
  emit("empty", Seed({}, settings, {4, 8, 2, 2, 32, 0, 16, 0, 0}));
});

}  // namespace
