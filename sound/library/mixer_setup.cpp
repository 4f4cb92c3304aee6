// The binary mixer set-up block: a 72-byte header of counts and offsets and
// seven sections of fixed-size little-endian records, anywhere in the block.
#include "sound/library/mixer_setup.h"

#include <string>

namespace sound::library {
namespace {

// A section's count and offset are adjacent 32-bit words in the header, so the bus count is at
// byte 16 and the bus offset at byte 20. A refusal reports whichever of the two words was at
// fault.
struct Section {
  const char* name;
  int32_t capacity;
  uint32_t recordSize;
  size_t headerOffset;  // of the count; the section's offset follows it
};

// The order must match the header, Target and Count, because one index selects the entry in all of
// them.
constexpr Section kSections[7] = {
    {"bus records", kSetupBuses, 16, 16},
    {"FX bus records", kSetupFxBuses, 16, 24},
    {"effect records", kSetupEffects, 16, 32},
    {"group records", kSetupGroups, 16, 40},
    {"output-mode records", kSetupOutputModes, 32, 48},
    {"compressor records", kSetupCompressors, 32, 56},
    {"microphone curves", kSetupMicCurves, 32, 64},
};

uint32_t Refuse(uint32_t code, base::Error* why, std::string what, size_t offset) {
  if (why) *why = base::Error::At(std::move(what), offset);
  return code;
}

// The record arrays in section order.
void* Target(WoSoundMixerSetup& r, int section) {
  void* targets[7] = {r.buses, r.fxBuses, r.effects, r.groups, r.outputModes, r.compressors, r.micCurves};
  return targets[section];
}
int32_t* Count(WoSoundMixerSetup& r, int section) {
  int32_t* counts[7] = {&r.busCount,        &r.fxBusCount,      &r.effectCount,  &r.groupCount,
                        &r.outputModeCount, &r.compressorCount, &r.micCurveCount};
  return counts[section];
}

}  // namespace

uint32_t DecodeMixerSetup(base::ByteView block, WoSoundMixerSetup& record, base::Error* why) {
  if (block.data() == nullptr || block.empty()) return Refuse(kSetupMissing, why, "mixer set-up: no block", 0);
  base::ByteReader r(block);
  r.Seek(4);
  uint8_t kind = r.U8("kind");
  uint8_t major = r.U8("major version");
  uint8_t minor = r.U8("minor version");
  r.Seek(12);
  uint32_t globalsAt = r.U32("globals offset");
  uint32_t counts[7], offsets[7];
  for (int i = 0; i < 7; ++i) {
    counts[i] = r.U32("section count");
    offsets[i] = r.U32("section offset");
  }
  // Version and kind come from bytes 4 to 6, so under 7 bytes they can't be judged. A longer but
  // truncated header first goes through the version and kind checks and is refused for its length
  // after them.
  if (!r.ok() && block.size() < 7) return Refuse(kSetupMissing, why, "mixer set-up: header cut short", r.pos());
  if (major != 2 || minor != 3) return Refuse(kSetupBadVersion, why, "mixer set-up: version is not 2.3", 5);
  if (kind != 1) return Refuse(kSetupBadKind, why, "mixer set-up: kind is not 1", 4);
  if (!r.ok()) return Refuse(kSetupMissing, why, "mixer set-up: header cut short", r.error().where);
  if (!block.Has(globalsAt, kSetupGlobalCount * 4))
    return Refuse(kSetupMissing, why, "mixer set-up: global values outside the block", 12);
  for (int i = 0; i < 7; ++i) {
    const Section& s = kSections[i];
    // Checking the count first bounds the size computed next: 64 buses of 16 bytes give at most
    // 1024 bytes.
    if (counts[i] > uint32_t(s.capacity))
      return Refuse(kSetupMissing, why, std::string("mixer set-up: too many ") + s.name, s.headerOffset);
    if (!block.Has(offsets[i], size_t(counts[i]) * s.recordSize))
      return Refuse(kSetupMissing, why, std::string("mixer set-up: ") + s.name + " outside the block",
                    s.headerOffset + 4);
  }
  // Checked: copy.
  for (int i = 0; i < 7; ++i) {
    *Count(record, i) = int32_t(counts[i]);
    // Every record is a run of 4-byte little-endian words.
    auto* out = static_cast<uint32_t*>(Target(record, i));
    const uint8_t* in = block.data() + offsets[i];
    // 11 buses of 16 bytes are copied as 44 words. Array entries past the count aren't cleared, so
    // they keep what the record held before.
    for (size_t w = 0, n = size_t(counts[i]) * kSections[i].recordSize / 4; w < n; ++w)
      out[w] = base::LoadU32LE(in + 4 * w);
  }
  // Copies all eight values, the two reserved ones included, which is the 32 bytes checked above.
  for (int g = 0; g < kSetupGlobalCount; ++g) record.globals[g] = base::LoadF32LE(block.data() + globalsAt + 4 * g);
  return 0;
}

}  // namespace sound::library
