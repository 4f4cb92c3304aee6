// RIFF WAVE and AIFF readers over the chunk walker.
#include "sound/library/mixer/sample_formats.h"

#include <cmath>

#include "sound/library/mixer/chunk.h"

namespace sound::library::mixer {
namespace {

// Checks what both readers require of the format they found.
// The sample data may come apart from the image, so its absence is left to
// the decoder.
base::Status CheckPcm(const PcmImageFormat& f, const char* kind) {
  std::string k = kind;
  if (f.channels == 0 || f.channels > 8) return base::Error::At(k + " channel count outside 1..8", 0);
  if (f.bytesPerFrame == 0) return base::Error::At(k + " frame size of 0 bytes", 0);
  return {};
}

}  // namespace

// The 64-bit mantissa has its integer bit at the top, so the value is mantissa x 2^(e - 16383 -
// 63). Split into words, hi weighs 2^(e - 16414) and lo 2^(e - 16446). For 44100, e is 16398 and
// hi is 0xAC440000: 2890137600 x 2^-16 = 44100.
uint32_t Extended80ToRate(const uint8_t* p) {
  uint16_t se = base::LoadU16BE(p);
  bool negative = (se & 0x8000) != 0;
  int e = se & 0x7FFF;
  uint32_t hi = base::LoadU32BE(p + 2);
  uint32_t lo = base::LoadU32BE(p + 6);
  double v;
  if (e == 0 && hi == 0 && lo == 0)
    v = 0;
  else if (e == 0x7FFF)
    v = 1e8;
  else
    v = std::ldexp(double(hi), e - 16414) + std::ldexp(double(lo), e - 16446);
  if (negative) v = -v;
  // Zero and negative values give 0. Both bounds come before the cast, which is undefined for a
  // double that does not fit uint32_t.
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

base::Result<PcmImageFormat> ReadWavImage(base::ByteView image) {
  if (image.size() < 4 || base::LoadU32LE(image.data()) != ChunkId("RIFF"))
    return base::Error::At("not a RIFF image", 0);
  PcmImageFormat f;
  f.bytesPerFrame = 2;
  // The WAVE id sets this and an unusable fmt chunk clears it, leaving the reason and offset for
  // the error after the walk.
  bool valid = false;
  size_t badAt = 0;
  std::string bad;
  WalkChunks(image, 1, [&](const Chunk& c) {
    const uint8_t* p = c.payload.data();
    if (c.id == ChunkId("WAVE")) {
      valid = true;
    } else if (c.id == ChunkId("fmt ")) {
      if (c.payload.size() < 16) {
        valid = false;
        bad = "WAV fmt chunk shorter than 16 bytes";
        badAt = c.offset;
      } else if (base::LoadU16LE(p) != 1) {
        valid = false;
        bad = "WAV format tag is not 1 (linear PCM)";
        badAt = c.offset;
      } else {
        f.channels = base::LoadU16LE(p + 2);
        f.sampleRate = base::LoadU32LE(p + 4);
        f.bytesPerFrame = base::LoadU16LE(p + 12);
      }
    } else if (c.id == ChunkId("data")) {
      // The smaller size counts: 1000 declared bytes with a payload of 600 give 600.
      uint32_t declared = base::LoadU32LE(image.data() + c.offset + 4);
      f.dataOffset = c.offset + 8;
      f.dataSize = declared < c.payload.size() ? declared : static_cast<uint32_t>(c.payload.size());
    } else if (c.id == ChunkId("smpl") && c.payload.size() >= 52) {
      // The first loop's start and end are the words at 44 and 48, hence the 52-byte minimum. The
      // comparison below keeps the unsigned subtraction from wrapping.
      uint32_t start = base::LoadU32LE(p + 44);
      uint32_t end = base::LoadU32LE(p + 48);
      f.loopStart = start;
      f.loopLength = end > start ? end - start : 0;
    }
  });
  if (!valid) return base::Error::At(bad.empty() ? "RIFF image is not WAVE" : bad, badAt);
  // A WAVE image without a fmt chunk is refused here, because channels is still 0.
  if (base::Status s = CheckPcm(f, "WAV"); !s) return s.error();
  return f;
}

base::Result<PcmImageFormat> ReadAiffImage(base::ByteView image) {
  if (image.size() < 4 || base::LoadU32LE(image.data()) != ChunkId("FORM"))
    return base::Error::At("not a FORM image", 0);
  PcmImageFormat f;
  bool valid = false, haveComm = false;
  WalkChunks(image, 0, [&](const Chunk& c) {
    const uint8_t* p = c.payload.data();
    if (c.id == ChunkId("AIFF")) {
      valid = true;
    } else if (c.id == ChunkId("COMM") && c.payload.size() >= 18) {
      f.channels = base::LoadU16BE(p);
      // A sample size below 8 bits divides to 0, which CheckPcm refuses.
      f.bytesPerFrame = base::LoadU16BE(p + 6) / 8u;
      f.sampleRate = Extended80ToRate(p + 8);
      haveComm = true;
    } else if (c.id == ChunkId("SSND") && c.payload.size() >= 8) {
      uint32_t declared = base::LoadU32BE(image.data() + c.offset + 4);
      uint32_t inside = declared < c.payload.size() ? declared : static_cast<uint32_t>(c.payload.size());
      uint32_t offset = base::LoadU32BE(p);
      // The offset and block-size words are not sound; neither are the
      // `offset` bytes after them.
      if (inside >= 8 && offset <= inside - 8) {
        // 16 is the 8-byte chunk header plus the two words. With inside 108 and offset 4, the
        // sound starts at c.offset + 20 and has 96 bytes. Testing inside >= 8 first keeps inside -
        // 8 from wrapping.
        f.dataOffset = c.offset + 16 + offset;
        f.dataSize = inside - 8 - offset;
      }
    }
  });
  if (!valid) return base::Error::At("FORM image is not AIFF", 8);
  if (!haveComm) return base::Error::At("AIFF image without a COMM chunk", 0);
  if (base::Status s = CheckPcm(f, "AIFF"); !s) return s.error();
  return f;
}

}  // namespace sound::library::mixer
