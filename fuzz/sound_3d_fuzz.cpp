// Arbitrary bytes as a 3D configuration block, on an exact-size copy: loaded
// into a fresh 3D system, then a few placements are computed with the sets
// it left.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/library/sound_3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(data, data + size);
  woSound3DInit(block.data(), block.size());
  WoSound3DListener l{};
  l.front[2] = 1.0f;
  l.up[1] = 1.0f;
  l.micCurve = -1;
  WoSound3DResult r;
  for (int32_t set = 0; set < kWoSound3DSets; set += 5) {
    WoSound3DSource s{{float(set), 1.0f, float(set * set)}, {1.0f, 0, -2.0f}, float(set * 7)};
    (void)woSound3DCalcChannels(set % 2 ? 2 : 6, &l, &s, set, 10.0f, 0.5f, 0.2f, &r);
  }
  woSound3DTerm();
  return 0;
}
