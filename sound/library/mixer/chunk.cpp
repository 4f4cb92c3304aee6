// Chunk walker and KRSF container reader.
#include "sound/library/mixer/chunk.h"

#include <algorithm>

#include "sound/library/mixer/mix_result.h"

using base::ByteView;
using namespace sound::library::mixer;

namespace {

// These ids are followed by a size and a four-byte form type, with further chunks inside.
bool IsGroup(uint32_t id) {
  return id == ChunkId("RIFF") || id == ChunkId("KRSF") || id == ChunkId("FORM") || id == ChunkId("LIST");
}

}  // namespace

// Mode 1 reads sizes as little-endian, other modes as big-endian; ids are loaded the same way in
// both. On an error the advance covers all that remains, so a caller that adds it reaches the end
// of its data.
uint32_t ReadChunkHeader(const uint8_t* chunk, uint32_t remaining, int mode, uint32_t* id, uint32_t* payloadSize,
                         uint32_t* advance) {
  *id = 0;
  *payloadSize = 0;
  if (remaining < 8) {
    *advance = remaining;
    // Fewer than 4 bytes count as the end of the chunks; 4 to 7 bytes are a broken header.
    return remaining < 4 ? kMixNoChunk : kMixBadFormat;
  }
  uint32_t chunkId = base::LoadU32LE(chunk);
  uint32_t size = mode == 1 ? base::LoadU32LE(chunk + 4) : base::LoadU32BE(chunk + 4);
  if (IsGroup(chunkId)) {
    // A group is answered with its form type as the id and an advance of 12, which leads the
    // caller into its first inner chunk. Its declared size is not compared with the remaining
    // bytes.
    if (remaining < 12) {
      *advance = remaining;
      return kMixOverrun;
    }
    *id = base::LoadU32LE(chunk + 8);
    *payloadSize = 4;
    *advance = 12;
    return 0;
  }
  // Chunks lie on even offsets, so a size of 5 takes 6 bytes. The sum is 64-bit because 0xFFFFFFFF
  // would wrap to 0 in 32 bits.
  uint64_t padded = (uint64_t(size) + 1) & ~uint64_t(1);
  if (padded > remaining - 8) {
    *advance = remaining;
    return kMixOverrun;
  }
  *id = chunkId;
  *payloadSize = static_cast<uint32_t>(padded);
  *advance = static_cast<uint32_t>(padded) + 8;
  return 0;
}

namespace sound::library::mixer {

base::Result<KrsfFormat> ReadKrsf(ByteView image) {
  if (image.size() < 12 || base::LoadU32LE(image.data()) != ChunkId("KRSF"))
    return base::Error::At("not a KRSF container", 0);
  if (base::LoadU32LE(image.data() + 8) != ChunkId("IS14")) return base::Error::At("KRSF form type is not IS14", 8);
  // The walk ends at the declared container size or at the bytes given,
  // whichever comes first.
  uint64_t declared = uint64_t(base::LoadU32BE(image.data() + 4)) + 8;
  uint32_t end = static_cast<uint32_t>(std::min<uint64_t>({declared, image.size(), 0xFFFFFFFFu}));
  KrsfFormat f;
  bool haveFormat = false;
  uint32_t pos = 12;
  // Testing pos first keeps the unsigned subtraction from wrapping.
  while (pos < end && end - pos >= 8) {
    const uint8_t* c = image.data() + pos;
    uint32_t id = base::LoadU32LE(c);
    uint32_t size = base::LoadU32BE(c + 4);
    uint64_t padded = (uint64_t(size) + 1) & ~uint64_t(1);
    bool whole = padded <= end - pos - 8;
    if (id == ChunkId("sdat")) {
      // Only the head of a file may be given: the data then follows apart.
      f.dataOffset = pos + 8;
      // With 1000 bytes declared and 100 present, dataSize is 1000 and dataInImage 100.
      f.dataSize = static_cast<uint32_t>(std::min<uint64_t>(padded, 0xFFFFFFFFu));
      f.dataInImage = static_cast<uint32_t>(std::min<uint64_t>(padded, end - pos - 8));
    } else if (!whole) {
      break;
    } else if (id == ChunkId("sfmt")) {
      // The last field read ends at c + 28, which is the 8-byte header plus these 20 bytes.
      if (size < 20) return base::Error::At("KRSF sfmt chunk shorter than 20 bytes", pos);
      f.channels = base::LoadU16BE(c + 10);
      f.sampleRate = base::LoadU32BE(c + 12);
      f.sampleCount = base::LoadU32BE(c + 16);
      f.blockSize = base::LoadU16BE(c + 24);
      f.samplesPerBlock = base::LoadU16BE(c + 26);
      // A format met after a loop switches the loop off again.
      f.looping = false;
      f.loopStart = 0;
      f.loopEnd = f.sampleCount;
      haveFormat = true;
    } else if (id == ChunkId("loop")) {
      if (size < 8) return base::Error::At("KRSF loop chunk shorter than 8 bytes", pos);
      f.loopStart = base::LoadU32BE(c + 8);
      f.loopEnd = base::LoadU32BE(c + 12);
      f.looping = true;
    }
    // Only sdat gets here incomplete. For a whole chunk the new pos is at most end, so the
    // addition cannot overflow.
    if (!whole) break;
    pos += static_cast<uint32_t>(padded) + 8;
  }
  if (!haveFormat) return base::Error::At("KRSF container without an sfmt chunk", 12);
  if (f.channels == 0 || f.channels > 8) return base::Error::At("KRSF channel count outside 1..8", 12);
  if (f.blockSize == 0 || f.blockSize % f.channels != 0)
    return base::Error::At("KRSF block size is zero or not a multiple of the channel count", 12);
  if (f.dataOffset == 0) return base::Error::At("KRSF container without an sdat chunk", pos);
  // loopEnd is the last sample played, so it must stay below sampleCount. With 1000 samples, a
  // loop 200..1000 becomes 200..999, 500..300 becomes 500..500, and a start of 1000 turns looping
  // off.
  if (f.looping && (f.loopStart > f.loopEnd || f.loopEnd >= f.sampleCount)) {
    // Loop points are held to the sound: an end past it is cut to it.
    if (f.sampleCount == 0 || f.loopStart >= f.sampleCount)
      f.looping = false;
    else
      f.loopEnd = std::max(f.loopStart, std::min(f.loopEnd, f.sampleCount - 1));
  }
  return f;
}

base::Result<KrsfStreamLayout> KrsfStreamRegion(const KrsfFormat& f) {
  if (f.samplesPerBlock == 0) return base::Error::At("KRSF samples per block of 0", 12);
  KrsfStreamLayout l;
  l.dataOffset = f.dataOffset;
  l.dataSize = f.dataSize;
  if (f.looping) {
    // The loop widens to whole blocks. With 28 samples in a 16-byte block, samples 30..60 give
    // start 16 * 1 = 16 and end 16 * 3 = 48, so the length is 32.
    uint64_t start = uint64_t(f.blockSize) * (f.loopStart / f.samplesPerBlock);
    uint64_t end = uint64_t(f.blockSize) * ((uint64_t(f.loopEnd) + f.samplesPerBlock) / f.samplesPerBlock);
    if (end > 0xFFFFFFFFu) return base::Error::At("KRSF loop end beyond 4 GB", 12);
    l.loopStartBytes = static_cast<uint32_t>(start);
    l.loopLengthBytes = static_cast<uint32_t>(end - start);
    // A looping stream ends at its loop end, so this replaces the size of the sdat chunk.
    l.dataSize = static_cast<uint32_t>(end);
  }
  return l;
}

}  // namespace sound::library::mixer
