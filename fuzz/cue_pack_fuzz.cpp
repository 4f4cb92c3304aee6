// Arbitrary bytes as a stream pack's cue pack (an exact-size copy): attached,
// every cue read through a lip-sync track by entry, time and frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/game/stream_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(data, data + size);
  CuePack pack;
  if (!CuePack::Attach(&pack, block.data(), block.size())) return 0;
  for (uint32_t i = 0; i < CuePack::Count(&pack) && i < 256; ++i) {
    LipSyncTrack t;
    LipSyncTrack::Attach(&t, CuePack::Get(&pack, i), int32_t(i % 3 == 0 ? 30 : 60));
    uint32_t frames = LipSyncTrack::GetFrameCount(&t);
    (void)LipSyncTrack::GetLengthMs(&t);
    for (uint32_t k = 0; k < 8; ++k) {
      (void)LipSyncTrack::GetAt(&t, k * 37);
      (void)LipSyncTrack::GetAtTime(&t, k * 250 + i);
      (void)LipSyncTrack::GetAtFrame(&t, frames / 8 * k + 0xFFFF * (k == 7));
    }
  }
  return 0;
}
