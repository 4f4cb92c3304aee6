// Arbitrary bytes as the code area of a well-formed CScript image (entry 0,
// an interrupt routine at 0, a 256-byte data area), run for a few ticks with
// a step bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/bytes.h"
#include "script/cscript/cscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  const size_t code = (size + 3) & ~size_t(3);
  if (code == 0) return 0;
  std::vector<uint8_t> image(0x20 + code + 256, 0);
  const uint32_t words[8] = {0, 0x20, 0, static_cast<uint32_t>(0x20 + code), 0, 0, 256, 0};
  for (int i = 0; i < 8; ++i) base::StoreU32LE(&image[i * 4], words[i]);
  for (size_t i = 0; i < size; ++i) image[0x20 + i] = data[i];
  CScript s;
  if (!s.Load(image.data(), image.size(), nullptr, "code", 4, false).ok()) return 0;
  s.SetStepLimit(20000);
  const uint64_t args[2] = {reinterpret_cast<uintptr_t>(s.data()), 7};
  for (int tick = 0; tick < 6; ++tick) {
    if (tick == 1) s.Interrupt(2, args);
    if (s.Run() != 0) break;
  }
  return 0;
}
