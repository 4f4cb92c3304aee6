// Arbitrary bytes as a sound bank image, on an exact-size copy: registered,
// then every sound (up to 64) is queried and played in 2D and 3D, the voices
// are updated and stopped, and the bank is unloaded. Without an output the
// channel starts fail; everything before them (slot choice, layers, the
// queue, mix values, 3D placement) runs over the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/library/sound_3d.h"
#include "sound/library/sound_bank.h"
#include "sound/library/sound_library.h"
#include "sound/library/voices.h"
#include "tools/sound_setup_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    static tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
    woSoundInitNoWindow(setup.data(), setup.size());
    woSound3DInit(nullptr, 0);
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> image(data, data + size);
  int32_t slot = -1;
  if (woSoundLoadBank(image.data(), image.size(), &slot) != 0) return 0;
  int32_t count = woSoundGetImageSoundCount(image.data(), image.size());
  WoSound3DListener l{};
  l.front[2] = 1.0f;
  l.up[1] = 1.0f;
  l.micCurve = 0;
  const float p[3] = {3, 0, 4}, v[3] = {0.5f, 0, 0};
  for (int32_t s = 0; s < count && s < 64; ++s) {
    uint32_t frames = 0, ms = 0, id = 0;
    int32_t layers[16], n = 0;
    (void)woSoundGetSampleCount(slot, s, &frames);
    (void)woSoundGetLengthMs(slot, s, &ms);
    (void)woSoundGetLayers(slot, s, layers, 16, &n);
    (void)woSoundPlay(slot, s, 0.8f, 30.0f, 100, &id);
    (void)woSound3DPlaySimple(slot, s, &l, p, v, 45.0f, &id);
  }
  for (int i = 0; i < 3; ++i) woSoundUpdate(100);
  woSoundStopAll();
  woSoundUpdate(16);
  woSoundUnloadBank(slot);
  return 0;
}
