// Writers of the sound library's sample formats, for test fixtures and fuzz
// seeds: chunked RIFF/FORM/KRSF images built chunk by chunk (so odd sizes,
// "LIST" groups and "smpl" loops can be made on purpose), 16-bit PCM
// headers, and VAG images from a small ADPCM encoder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

#include "tools/writer_util.h"

namespace tools {

enum class ChunkOrder { Little, Big };

// One chunk: id, size, payload and a pad byte after an odd payload.
Bytes SoundChunk(const char (&id)[5], const Bytes& payload, ChunkOrder order);
// A group ("RIFF", "FORM", "LIST", "KRSF") of form type `form` around the
// given chunks; the size field covers everything after it.
Bytes SoundGroup(const char (&id)[5], const char (&form)[5], const std::vector<Bytes>& chunks, ChunkOrder order);

// Samples as 16-bit words in either byte order.
Bytes PcmSamples(const std::vector<int16_t>& samples, ChunkOrder order);

// The 20-byte header of "PCM " / "PCML" sources (five native u32).
Bytes PcmHeader(uint32_t channels, uint32_t rate, uint32_t frames, uint32_t loopStart, uint32_t loopLength);

struct WavDesc {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 48000;
  uint16_t bitsPerSample = 16;
  std::vector<int16_t> samples;  // interleaved
  bool loop = false;             // writes "smpl" with one loop
  uint32_t loopStart = 0, loopEnd = 0;
  std::vector<Bytes> extraChunks;  // placed between "fmt " and "data"
};
Bytes WriteWav(const WavDesc& d);

struct AiffDesc {
  uint16_t channels = 1;
  uint32_t rate = 48000;
  std::vector<int16_t> samples;
  uint32_t ssndOffset = 0;  // bytes skipped before the first sample
};
Bytes WriteAiff(const AiffDesc& d);
// An 80-bit extended float, big-endian.
void StoreExtended80(uint8_t* out, double value);

// ADPCM: encodes samples into 16-byte blocks, choosing for each block the
// predictor and shift with the least error. The last block's flag byte can
// be set (7 ends the sound).
Bytes EncodeVag(const std::vector<int16_t>& samples);
// The 64-byte header ("VAGp", rate at 16, loop start at 20, loop length at
// 24, little-endian as the library builds it) followed by the blocks.
Bytes WriteVagImage(uint32_t rate, uint32_t loopStart, uint32_t loopLength, const Bytes& blocks);

struct KrsfDesc {
  uint16_t channels = 1;
  uint32_t rate = 32000;
  uint32_t sampleCount = 0;
  uint16_t blockSize = 60;
  uint16_t samplesPerBlock = 640;
  bool loop = false;
  uint32_t loopStart = 0, loopEnd = 0;
  bool loopBeforeFormat = false;
  Bytes data;
};
Bytes WriteKrsf(const KrsfDesc& d);

// The Siren14 reference speech at 32000 bit/s ("speech_32000.bit" in the
// reference folder, its hash checked) as a mono "IS14" image: 75 frames of
// 80 bytes in the game's word order, 48000 samples.
base::Result<Bytes> ReferenceSpeechImage(const std::string& folder);

}  // namespace tools
