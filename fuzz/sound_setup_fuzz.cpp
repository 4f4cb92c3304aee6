// Arbitrary bytes as a mixer set-up block (first byte even) or set-up text
// (odd), on an exact-size copy, then applied to the library: bus chains,
// FX bus presets, compressors and the panner's layouts run over whatever
// was accepted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sound/library/buses.h"
#include "sound/library/panner.h"
#include "sound/library/sound_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    woSoundInitNoWindow(nullptr, 0);  // set up without a set-up: the context exists
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  bool text = (data[0] & 1) != 0;
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size - 1 ? size - 1 : 1]);
  if (size > 1) std::memcpy(copy.get(), data + 1, size - 1);
  uint32_t r = text ? woSoundLoadMixerSetupText(reinterpret_cast<const char*>(copy.get()), size - 1)
                    : woSoundLoadMixerSetup(copy.get(), size - 1);
  (void)r;
  for (uint32_t b = 0; b < 68; ++b) {
    (void)woSoundGetBusChainVolume(b);
    (void)woSoundIsBusChainMuted(b);
  }
  sound::library::StartBusMeter();
  for (uint32_t b = 0; b < 64; ++b) sound::library::MeterBusLevel(b, -6.0f);
  sound::library::FinishBusMeter(16, true);
  woSoundUpdate(16);
  float gains[6];
  for (int32_t mode = 0; mode < woSoundGetOutputModeCount() && mode < 10; ++mode) {
    woSoundSetOutputMode(mode);
    woSoundPan(45.0f, 0.5f, 0.5f, gains);
  }
  return 0;
}
