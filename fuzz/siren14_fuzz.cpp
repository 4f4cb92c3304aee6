// Arbitrary bytes as Siren14 frames: the first byte picks the bit rate, the
// rest is cut into frames of that rate's length and decoded by one channel in
// turn. Each frame sits in a buffer of exactly its length, so a read past a
// frame is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/siren14/siren14.h"

using namespace platform::siren14;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kRates[3] = {24000, 32000, 48000};
  const int rate = kRates[data[0] % 3];
  const size_t bytes = size_t(rate / 400);
  ChannelState state;
  Siren14ResetChannel(&state);
  Scratch a, b;
  int16_t out[kFrameSamples];
  for (size_t off = 1; off + bytes <= size; off += bytes) {
    std::unique_ptr<uint8_t[]> frame(new uint8_t[bytes]);
    std::memcpy(frame.get(), data + off, bytes);
    if (Siren14DecodeFrame(rate, frame.get(), bytes, &state, &a, &b, out) != 0) std::abort();
  }
  return 0;
}
