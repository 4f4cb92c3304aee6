// Operation sequences for window_manager_fuzz: a window opened, run through
// its frames and closed; a modal entry over it; a busy id and waits.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

// Operation 0: enter under id 1 a system-frame window (shape 1, placement
// 4, options 0, flags 0, created, no time limit).
const std::vector<uint8_t> kOpen = {0, 1, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0xFF};
const std::vector<uint8_t> kFrame = {15};

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

fuzz::Register r("window_manager_fuzz", [](const fuzz::Emit& emit) {
  emit("open_close", Join({kOpen, kFrame, kFrame, {3, 1}, kFrame, kFrame, kFrame}));
  emit("busy_id", Join({kOpen, kOpen, kFrame, {3, 1}, kFrame, kFrame, kFrame, kFrame, kFrame}));
  std::vector<uint8_t> modal = kOpen;
  modal[0] = 1;
  emit("modal", Join({kOpen, modal, kFrame, {2, 1}, kFrame}));
  emit("waits", Join({kOpen, {5, 5, 1}, {3, 1}, kFrame, kFrame, kFrame, kFrame, {5, 5, 1}, {5, 5, 1}}));
});

}  // namespace
