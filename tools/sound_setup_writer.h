// Writers of the sound library's mixer set-up: the binary block of
// "snd/CONFIG.BIN" (sections in any order) and the text form.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct SetupBusDesc {
  int32_t parent = -1;
  float volumeDb = 0, panOffset = 0;
  int32_t pitchCents = 0;
};
struct SetupFxBusDesc {
  int32_t parent = 0;
  float volumeDb = 0;
  int32_t effect = -1;
};
struct SetupGroupDesc {
  int32_t maxVoices = 8;
  int32_t old = 0;
};
struct SetupCompressorDesc {
  int32_t source = 0, target = 0;
  float thresholdDb = -20, attack = 0.01f, release = 0.2f, amountDb = 0;
};
struct SetupMicCurveDesc {
  std::array<float, 7> levels{};
  float offsetDb = 0;
};

struct MixerSetupDesc {
  uint8_t kind = 1, major = 2, minor = 3;
  std::array<float, 8> globals{12.0f, -90.0f, -3.0f, -45.0f, 0.1f, 0.0f, 0.0f, 0.0f};
  std::vector<SetupBusDesc> buses;
  std::vector<SetupFxBusDesc> fxBuses;
  std::vector<int32_t> effects;  // reverb preset numbers
  std::vector<SetupGroupDesc> groups;
  std::vector<std::array<int32_t, 6>> outputModes;  // FL, FR, C, LFE, SL, SR
  std::vector<SetupCompressorDesc> compressors;
  std::vector<SetupMicCurveDesc> micCurves;
  bool reverseSections = false;  // microphone curves first, globals last
};

Bytes WriteMixerSetup(const MixerSetupDesc& d);
// The text form: KEY=value lines the text parser reads.
std::string WriteMixerSetupText(const MixerSetupDesc& d);

// The demo game's set-up: buses 0-10, FX buses, reverb effects, groups,
// output modes and compressors.
MixerSetupDesc DemoMixerSetup();

}  // namespace tools
