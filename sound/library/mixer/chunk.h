// The chunk walker shared by the RIFF, FORM and KRSF readers, and the KRSF
// container reader: format, loop and data of a speech-codec sound.
#pragma once
#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

// Chunk ids and form types compared as they lie in memory ("RIFF" reads as
// the bytes 'R','I','F','F').
constexpr uint32_t ChunkId(const char (&s)[5]) { return base::FourCC(s); }

// Reads the chunk header at `chunk` with `remaining` bytes left. Mode 1 reads
// sizes little-endian (RIFF), anything else big-endian. A group chunk
// ("RIFF", "KRSF", "FORM", "LIST") answers its form type with payload 4 and
// advance 12, so the caller walks on into its sub-chunks; any other chunk
// answers its id, its size rounded up to even, and that size + 8. On a short
// header or a chunk running past the bytes left the advance is everything
// left and the id and size are 0: 0x80000002 below 4 bytes, 0x80000003 for
// 4..7, 0x80000001 for an overrun.
uint32_t ReadChunkHeader(const uint8_t* chunk, uint32_t remaining, int mode, uint32_t* id, uint32_t* payloadSize,
                         uint32_t* advance);

namespace sound::library::mixer {

// One chunk met by WalkChunks: its id, where its header starts in the
// image, and its payload (clamped to nothing beyond the image).
struct Chunk {
  uint32_t id = 0;
  uint32_t offset = 0;
  base::ByteView payload;
};

// Walks every chunk of an image from its start, descending into groups, and
// calls visit(chunk) for each one the walker reads whole. Stops at the end of
// the image or at the first chunk that does not fit.
template <typename Visit>
void WalkChunks(base::ByteView image, int mode, Visit&& visit) {
  uint32_t pos = 0;
  uint32_t size = image.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(image.size());
  while (pos < size) {
    uint32_t id = 0, payload = 0, advance = 0;
    uint32_t rc = ReadChunkHeader(image.data() + pos, size - pos, mode, &id, &payload, &advance);
    if (rc != 0) break;
    Chunk c;
    c.id = id;
    c.offset = pos;
    c.payload = image.Sub(pos + 8, payload);
    visit(c);
    pos += advance;
  }
}

// What a KRSF container holds.
struct KrsfFormat {
  uint32_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t sampleCount = 0;      // per channel
  uint32_t blockSize = 0;        // bytes of one coded block, all channels
  uint32_t samplesPerBlock = 0;  // as written (the codec always codes 640)
  bool looping = false;
  uint32_t loopStart = 0;    // samples
  uint32_t loopEnd = 0;      // samples, inclusive
  uint32_t dataOffset = 0;   // "sdat" payload in the image; 0 = no "sdat"
  uint32_t dataSize = 0;     // its declared size, rounded up to even
  uint32_t dataInImage = 0;  // how much of it lies inside the image given
};

// Reads a KRSF image (whole file, or only its head: "sdat" then has no bytes
// inside the image but its offset is known). The walk is bounded by the
// declared container size and by the bytes given. Fails on a wrong magic or
// form type, a missing "sfmt", a zero or > 8 channel count or a zero block
// size.
base::Result<KrsfFormat> ReadKrsf(base::ByteView image);

// Where a stream player reads a KRSF stream: the loop in whole coded blocks
// and the bytes it plays (up to the loop end when looping, else the whole
// "sdat" chunk). Fails for a zero samples-per-block field or a loop beyond
// 32-bit byte positions.
struct KrsfStreamLayout {
  uint32_t loopStartBytes = 0;
  uint32_t loopLengthBytes = 0;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
};
base::Result<KrsfStreamLayout> KrsfStreamRegion(const KrsfFormat& f);

}  // namespace sound::library::mixer
