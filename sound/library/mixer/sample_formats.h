// Readers of the sample images the PCM decoders open: RIFF WAVE and AIFF.
// Each answers what the decoder needs, or why the image is refused.
#pragma once
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

namespace sound::library::mixer {

// 16-bit linear PCM as a WAV or AIFF image describes it.
struct PcmImageFormat {
  uint32_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t bytesPerFrame = 0;  // WAV: the format's block align; AIFF: bytes per sample
  uint32_t dataOffset = 0;     // first sample byte in the image
  uint32_t dataSize = 0;       // sample bytes inside the image
  uint32_t loopStart = 0;      // frames ("smpl" of a WAV)
  uint32_t loopLength = 0;     // frames; 0 = no loop
};

// A RIFF WAVE image with a format-1 "fmt ", a "data" chunk and an optional
// "smpl" loop.
base::Result<PcmImageFormat> ReadWavImage(base::ByteView image);
// A FORM AIFF image with "COMM" and "SSND"; the sound data starts after the
// "SSND" offset and block-size words and the offset they give.
base::Result<PcmImageFormat> ReadAiffImage(base::ByteView image);
// An 80-bit extended float (big-endian) as an integer rate, truncated;
// exponent 0x7FFF gives 1e8, and values outside 0..0xFFFFFFFF are cut to it.
uint32_t Extended80ToRate(const uint8_t* p);

}  // namespace sound::library::mixer
