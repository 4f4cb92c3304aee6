// The "IS14" speech-codec decoder's registry entry.
#pragma once
#include "sound/library/mixer/decoder.h"

namespace sound::library::mixer {

const DecoderEntry& Is14Decoder();

}  // namespace sound::library::mixer
