// 16-bit PCM decoders: "PCM " (big-endian samples, 20-byte header),
// "PCML" (little-endian, same header), "WAV " and "AIFF" (images).
#pragma once
#include "sound/library/mixer/decoder.h"

namespace sound::library::mixer {

const DecoderEntry& PcmBigEndianDecoder();
const DecoderEntry& PcmLittleEndianDecoder();
const DecoderEntry& WavDecoder();
const DecoderEntry& AiffDecoder();

}  // namespace sound::library::mixer
