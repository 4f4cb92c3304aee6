// "VAG ": PlayStation 4-bit ADPCM in 16-byte blocks of 28 samples, mono.
#pragma once
#include "sound/library/mixer/decoder.h"

namespace sound::library::mixer {

const DecoderEntry& VagDecoder();

// The five predictor pairs of the ADPCM filter.
extern const float kVagFilter[5][2];

}  // namespace sound::library::mixer
