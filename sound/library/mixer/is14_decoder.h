// The "IS14" speech-codec decoder: Siren14 frames in KRSF containers.
#pragma once
#include <cstdint>

#include "sound/library/mixer/decoder.h"

namespace sound::library::mixer {

const DecoderEntry& Is14Decoder();

// The frame decoded at 24000 bit/s in place of data beyond a sound's end.
extern const uint8_t kIs14FillerFrame[60];

}  // namespace sound::library::mixer
