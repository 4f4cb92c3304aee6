// Arbitrary bytes as a CScript image: bind it, raise an interrupt and run a
// few ticks with a step bound. Every access must stay inside the image, the
// task stacks and the registered block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "script/cscript/cscript.h"

namespace {

uint64_t gBlock[4];

uint64_t Host(uint32_t id, int32_t argc, const uint64_t* args, CScript*) {
  if (id == 1) return reinterpret_cast<uintptr_t>(gBlock);
  uint64_t sum = id;
  for (int i = 0; i < argc; ++i) sum += args[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  std::vector<uint8_t> image(data, data + size);
  CScript s;
  if (!s.Load(image.data(), image.size(), Host, "fuzz", 8, false).ok()) return 0;
  s.SetStepLimit(20000);
  s.RegisterBlock(gBlock, sizeof gBlock);
  const uint64_t args[3] = {1, 2, 3};
  for (int tick = 0; tick < 8; ++tick) {
    if (tick == 2) s.Interrupt(3, args);
    if (s.Run() != 0) break;
  }
  return 0;
}
