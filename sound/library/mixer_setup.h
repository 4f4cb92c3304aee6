// The mixer set-up: buses and their routing, FX buses, effect definitions,
// voice-limit groups, output modes, compressors, microphone curves and six
// global levels, decoded from the binary block of "snd/CONFIG.BIN" (or from
// the text form) into one record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

namespace sound::library {

constexpr int32_t kSetupBuses = 64;
constexpr int32_t kSetupFxBuses = 4;
constexpr int32_t kSetupEffects = 32;
constexpr int32_t kSetupGroups = 64;
constexpr int32_t kSetupOutputModes = 10;
constexpr int32_t kSetupCompressors = 16;
constexpr int32_t kSetupMicCurves = 8;

// Indices of the global values.
enum SetupGlobal : int {
  kHeadroom = 0,
  kZeroLevel,
  kDownmixRearVolOffset,
  kProgVolTargetGain,
  kProgVolTargetPoint,
  kWiiControllerGain,
  kSetupGlobalCount = 8,  // six named, two reserved
};

struct SetupBus {
  int32_t parent;  // negative: the chain ends; 0-63 a bus; 64-67 an FX bus
  float volumeDb;
  float panOffset;
  int32_t pitchCents;
};
struct SetupFxBus {
  int32_t parent;
  float volumeDb;
  int32_t effect;  // 0-31, -1 for none
  uint8_t reserved[4];
};
struct SetupEffect {
  int32_t preset;  // 0-8: a reverb preset
  uint8_t reserved[12];
};
struct SetupGroup {
  int32_t maxVoices;
  int32_t old;  // 1: a full group refuses a new voice
  uint8_t reserved[8];
};
struct SetupOutputMode {
  int32_t angles[6];  // FL, FR, C, LFE, SL, SR in signed degrees
  uint8_t reserved[8];
};
struct SetupCompressor {
  int32_t source, target;
  float thresholdDb, attack, release, amountDb;
  uint8_t reserved[8];
};
struct SetupMicCurve {
  float levels[7];  // 0, 30, ..., 180 degrees
  float offsetDb;
};
static_assert(sizeof(SetupBus) == 16 && sizeof(SetupFxBus) == 16 && sizeof(SetupEffect) == 16);
static_assert(sizeof(SetupGroup) == 16 && sizeof(SetupOutputMode) == 32 && sizeof(SetupCompressor) == 32);
static_assert(sizeof(SetupMicCurve) == 32);

}  // namespace sound::library

struct WoSoundMixerSetup {
  int32_t busCount, fxBusCount, effectCount, groupCount, outputModeCount, compressorCount, micCurveCount;
  float globals[sound::library::kSetupGlobalCount];
  sound::library::SetupBus buses[sound::library::kSetupBuses];
  sound::library::SetupFxBus fxBuses[sound::library::kSetupFxBuses];
  sound::library::SetupEffect effects[sound::library::kSetupEffects];
  sound::library::SetupGroup groups[sound::library::kSetupGroups];
  sound::library::SetupOutputMode outputModes[sound::library::kSetupOutputModes];
  sound::library::SetupCompressor compressors[sound::library::kSetupCompressors];
  sound::library::SetupMicCurve micCurves[sound::library::kSetupMicCurves];
};

namespace sound::library {

constexpr uint32_t kSetupMissing = 0x80000041u;
constexpr uint32_t kSetupBadVersion = 0x80000040u;
constexpr uint32_t kSetupBadKind = 0x80000049u;

// Decodes a block into `record`: 0, or the code of the first failed check
// (missing, version, kind, then a count beyond its capacity or a section
// outside the block: 0x80000041) with `why` saying what and where. Every
// check comes before the first copy: a refused block leaves the record as
// it was.
uint32_t DecodeMixerSetup(base::ByteView block, WoSoundMixerSetup& record, base::Error* why = nullptr);

}  // namespace sound::library
