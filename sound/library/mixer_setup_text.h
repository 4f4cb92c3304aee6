// The text form of the mixer set-up: "KEY = values" lines after a
// "//version=2.3" line, up to a "//end of" line.
#pragma once
#include <string_view>

#include "sound/library/mixer_setup.h"

namespace sound::library {

constexpr uint32_t kTextBadBus0 = 0x80000003u;  // also: more than 191 keys, an over-long key or field
constexpr uint32_t kTextBadTarget = 0x80000004u;
constexpr size_t kTextMaxKeys = 191;
constexpr size_t kTextMaxKeyLength = 31;
constexpr size_t kTextMaxFieldLength = 511;

// Parses the text and, when it is accepted, copies it into `record`: 0, or
// the code of the failure (the record then stays as it was) with `why`
// saying what and where.
uint32_t ParseMixerSetupText(std::string_view text, WoSoundMixerSetup& record, base::Error* why = nullptr);

}  // namespace sound::library
