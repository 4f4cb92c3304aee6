// One stream started on a stream channel, as the channel sees it: its key
// (0 when idle), the channel, and the values the start gave it. The stream
// objects' own operations come with the music objects.
#pragma once
#include <cstdint>

struct StreamChannel;

namespace KW {

struct CStreamBase {
  StreamChannel* channel = nullptr;
  uint32_t key = 0;
  float volume = 100.0f;
  float pan = 0.0f;
  int16_t priority = 0;
  bool prepared = false;
  bool paused = false;
  uint32_t playTime = 0;
};

}  // namespace KW
