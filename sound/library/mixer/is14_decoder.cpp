// "IS14" speech sounds: KRSF containers of Siren14 frames, one frame per
// channel in each coded block. Every channel keeps a codec state and a
// 640-sample buffer. The codec lags by one frame, so the first decoded block
// is dropped and the block decoded after the last data block is trimmed to
// the sound's last samples; past the data the fixed filler frame is decoded.
#include "sound/library/mixer/is14_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/siren14/siren14.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_result.h"
#include "sound/library/mixer/mixer_memory.h"
#include "sound/library/mixer/stream_ring.h"

namespace sound::library::mixer {

// Its 60 bytes are the frame length BitRateOfFrame maps to 24000 bit/s, so DecodeBlock uses that
// rate for it whatever the sound's own rate is.
const uint8_t kIs14FillerFrame[60] = {0x1e, 0x0b, 0x89, 0x40, 0x02, 0x4f, 0x51, 0x35, 0x10, 0xa1, 0xfe, 0xdf,
                                      0x52, 0x51, 0x10, 0x0b, 0xf0, 0x69, 0x7b, 0xae, 0x18, 0x17, 0x00, 0x52,
                                      0x07, 0x74, 0xf4, 0x65, 0xa2, 0x58, 0xd8, 0x3f, 0xd9, 0xaa, 0x65, 0x35,
                                      0x2a, 0x14, 0xe3, 0x58, 0xd7, 0xc0, 0xd2, 0x02, 0x5b, 0x0e, 0x2a, 0x98,
                                      0xa3, 0x04, 0x5e, 0x51, 0xe5, 0xc5, 0xb2, 0x14, 0xbf, 0x58, 0xff, 0xff};

namespace {

namespace codec = platform::siren14;
constexpr uint32_t kBlockSamples = codec::kFrameSamples;
// Spread writes one slot per channel into frames of eight, so a ninth channel would spill into the
// next frame.
constexpr uint32_t kMaxChannels = 8;

// The codec's per-channel states, then its two scratch areas: one block.
struct CodecArea {
  codec::Scratch scratch[2];
  // Has to stay the last member: the states after the first lie beyond the declared array, in the
  // room Size() adds.
  codec::ChannelState channel[1];  // `channels` of them
  static size_t Size(uint32_t channels) {
    return offsetof(CodecArea, channel) + size_t(channels) * sizeof(codec::ChannelState);
  }
};

// Lives inside DecoderState::bytes, where Open constructs it. `played` is a position in the sound,
// while `index` and `left` describe what remains of the block now in `pcm`.
struct Is14State {
  StreamRing ring;
  uint32_t cursor = 0;  // read cursor of a source in memory (bytes)
  uint32_t played = 0;
  // Samples of `pcm` still to deliver; 0 makes Decode fetch another block.
  uint32_t left = 0;
  uint32_t index = 0;
  bool firstBlock = false;
  // Set once the final data block has been read. Because of the codec's lag, the block decoded
  // next is the one that carries the last samples.
  bool lastBlock = false;
  bool looping = false;
  bool streaming = false;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  uint32_t channels = 0;
  uint32_t blockSize = 0;
  uint32_t bitRate = 0;
  uint32_t loopStart = 0;
  // First sample that is not played. For a looping sound this is loopEnd itself.
  uint32_t endSample = 0;
  uint32_t lastLength = 0;
  CodecArea* codec = nullptr;
  int16_t* pcm = nullptr;  // 640 samples per channel, channel after channel

  // Rounds up to whole blocks: with 60-byte blocks, sample 640 gives byte 60 and sample 641 gives
  // 120. The sum is done in 64 bits so that large sample counts do not wrap.
  uint64_t BlockPos(uint64_t sample) const { return (sample + kBlockSamples - 1) / kBlockSamples * blockSize; }
  uint64_t PEnd() const { return BlockPos(endSample); }
  uint64_t PLoop() const { return BlockPos(loopStart); }
};
static_assert(sizeof(Is14State) <= kDecoderStateSize);

// The state was made by placement new in raw bytes, so the cast pointer needs std::launder before
// it may be used.
Is14State* State(DecoderState* s) { return std::launder(reinterpret_cast<Is14State*>(s->bytes)); }

// A frame is 640 samples, 20 ms at 32000 Hz, so 60 bytes are 480 bits 50 times a second, or 24000
// bit/s. Open refuses the sound on 0.
uint32_t BitRateOfFrame(uint32_t frameBytes) {
  switch (frameBytes) {
    case 60: return 24000;
    case 80: return 32000;
    case 120: return 48000;
    default: return 0;
  }
}

// Every check comes before the allocations, and the state is constructed only when both have
// succeeded, so a failed open leaves no memory behind and no state to close.
int32_t Open(DecoderState* s, const void* image, uint32_t imageSize, void* data, uint32_t dataSize, bool streaming,
             DecoderInfo* info) {
  if (image == nullptr || imageSize < 4 || base::LoadU32LE(image) != ChunkId("KRSF")) return AsOpenCode(kMixBadFormat);
  codec::Siren14Init();
  base::Result<KrsfFormat> f = ReadKrsf(base::ByteView(image, imageSize));
  if (!f) return AsOpenCode(kMixBadFormat);
  // A frame length the codec has no rate for, or a channel count it cannot
  // lay out, is refused rather than decoded at 0 bit/s.
  const uint32_t bitRate = BitRateOfFrame(f->blockSize / f->channels);
  if (bitRate == 0 || f->channels > kMaxChannels) return AsOpenCode(kMixBadFormat);
  if (streaming && data == nullptr) return AsOpenCode(kMixBadFormat);

  const uint8_t* bytes = static_cast<const uint8_t*>(image) + f->dataOffset;
  uint32_t size = f->dataInImage;
  if (data != nullptr) {
    bytes = static_cast<const uint8_t*>(data);
    size = dataSize;
  }
  const uint32_t endSample = f->looping ? f->loopEnd : f->sampleCount;
  // A looping sound counts the sample at loopEnd here although it is not played. With loopEnd 1279
  // the last block is 1280 % 640 = 0, taken as a full 640; a plain sound of 1000 samples gets 360.
  const uint32_t lastCount = f->looping ? f->loopEnd + 1 : f->sampleCount;
  uint32_t lastLength = lastCount % kBlockSamples;
  if (lastLength == 0) lastLength = kBlockSamples;

  // Only lends its PEnd() to the size computation below; the real state does not exist yet.
  Is14State probe;
  probe.blockSize = f->blockSize;
  probe.endSample = endSample;
  if (streaming) {
    // DecodeBlock hands the codec a plain pointer into the ring, so the ring is cut to whole
    // blocks: 330 bytes with 80-byte blocks become 320. It is also never longer than the sound. A
    // ring shorter than one block ends up as 0 and is refused.
    const uint64_t whole = uint64_t(size) / f->blockSize * f->blockSize;
    size = static_cast<uint32_t>(std::min<uint64_t>(probe.PEnd(), whole));
    if (size == 0) return AsOpenCode(kMixBadFormat);
  }

  auto* area = static_cast<CodecArea*>(MixerAlloc(CodecArea::Size(f->channels)));
  auto* pcm = static_cast<int16_t*>(MixerAlloc(size_t(f->channels) * kBlockSamples * sizeof(int16_t)));
  if (area == nullptr || pcm == nullptr) {
    MixerFree(area);
    MixerFree(pcm);
    return AsOpenCode(kMixNoMemory);
  }

  Is14State* st = new (s->bytes) Is14State;
  st->data = bytes;
  st->dataSize = size;
  st->channels = f->channels;
  st->blockSize = f->blockSize;
  st->bitRate = bitRate;
  st->looping = f->looping;
  st->loopStart = f->looping ? f->loopStart : 0;
  st->endSample = endSample;
  st->lastLength = lastLength;
  st->streaming = streaming;
  st->firstBlock = true;
  st->codec = area;
  st->pcm = pcm;
  std::memset(pcm, 0, size_t(f->channels) * kBlockSamples * sizeof(int16_t));
  // The codec state is reset only here. A loop carries it over, so the first block after the jump
  // continues from the loop's end.
  for (uint32_t c = 0; c < f->channels; ++c) codec::Siren14ResetChannel(&area->channel[c]);
  if (streaming) {
    st->ring.ring = const_cast<uint8_t*>(bytes);
    st->ring.size = size;
  }
  info->channels = f->channels;
  info->sampleRate = f->sampleRate;
  info->loopLimit = f->looping ? -1 : 0;
  return 0;
}

// Clearing `pcm` also makes a later Decode return 0 frames instead of reading freed memory.
void Close(DecoderState* s) {
  Is14State* st = State(s);
  MixerFree(st->codec);
  MixerFree(st->pcm);
  st->codec = nullptr;
  st->pcm = nullptr;
}

// Decodes the block at the read cursor into the channel buffers. False on an
// underrun: nothing was read then.
bool DecodeBlock(Is14State* st) {
  const uint8_t* block = nullptr;
  uint32_t cursor;
  const uint64_t pEnd = st->PEnd();
  if (st->streaming) {
    // Tested before any state changes, so the same block can be tried again once more data has
    // arrived.
    if (st->ring.Underrun(st->blockSize)) return false;
    cursor = st->ring.readCursor.load(std::memory_order_relaxed);
    // After the stream's end only what was written counts as data.
    const bool written = st->ring.Written(cursor, st->blockSize);
    if (cursor < pEnd && written) block = st->ring.ring + st->ring.ReadRingOffset(cursor);
  } else {
    cursor = st->cursor;
    // The sizes are compared first so that the unsigned subtraction cannot wrap. With 120 bytes of
    // 60-byte blocks, cursors 0 and 60 pass and 120 gets the filler.
    if (cursor < pEnd && st->blockSize <= st->dataSize && cursor <= st->dataSize - st->blockSize)
      block = st->data + cursor;
  }
  const uint32_t frameBytes = st->blockSize / st->channels;
  codec::Scratch* scratch = st->codec->scratch;
  for (uint32_t c = 0; c < st->channels; ++c) {
    int16_t* out = st->pcm + size_t(c) * kBlockSamples;
    if (block != nullptr)
      codec::Siren14DecodeFrame(int(st->bitRate), block + size_t(c) * frameBytes, frameBytes, &st->codec->channel[c],
                                &scratch[0], &scratch[1], out);
    else
      codec::Siren14DecodeFrame(24000, kIs14FillerFrame, sizeof kIs14FillerFrame, &st->codec->channel[c], &scratch[0],
                                &scratch[1], out);
  }
  st->left = kBlockSamples;
  st->index = 0;
  if (st->firstBlock) {
    st->left = 0;
    st->firstBlock = false;
  }
  // Tested before the code below sets it, so the trim hits the block after the last data block.
  // For 1000 samples: block 0 is dropped, block 1 gives 640 and sets the flag, and the filler
  // block gives the final 360.
  if (st->lastBlock) {
    st->left = st->lastLength;
    st->lastBlock = false;
  }
  const uint64_t next = uint64_t(cursor) + st->blockSize;
  if (next >= pEnd) {
    if (st->looping) {
      if (st->streaming) st->ring.WrapRead(pEnd, st->PLoop());
      cursor = static_cast<uint32_t>(st->PLoop());
    } else {
      // Past the end the cursor keeps growing up to the 32-bit maximum instead of wrapping to 0,
      // which would replay the data.
      cursor = static_cast<uint32_t>(std::min<uint64_t>(next, 0xFFFFFFFFu));
    }
    st->lastBlock = true;
  } else {
    cursor = static_cast<uint32_t>(next);
  }
  // The cursor moves only after the codec has read the block. The release store then hands the
  // space to the writer, which must not overwrite it earlier.
  if (st->streaming)
    st->ring.readCursor.store(cursor, std::memory_order_release);
  else
    st->cursor = cursor;
  return true;
}

// Mono fills all eight slots and stereo alternates left and right. With more channels, the unused
// slots keep the zeros Decode wrote.
void Spread(const Is14State* st, float* out, uint32_t m) {
  constexpr float kScale = 1.0f / 32768.0f;
  const int16_t* pcm = st->pcm;
  for (uint32_t f = 0; f < m; ++f, out += 8) {
    const uint32_t i = st->index + f;
    if (st->channels == 1) {
      const float v = pcm[i] * kScale;
      for (int k = 0; k < 8; ++k) out[k] = v;
    } else if (st->channels == 2) {
      const float l = pcm[i] * kScale, r = pcm[kBlockSamples + i] * kScale;
      for (int k = 0; k < 8; k += 2) {
        out[k] = l;
        out[k + 1] = r;
      }
    } else {
      for (uint32_t c = 0; c < st->channels; ++c) out[c] = pcm[size_t(c) * kBlockSamples + i] * kScale;
    }
  }
}

uint32_t Decode(DecoderState* s, DecodeTarget out, int32_t* status) {
  // Clearing everything first means that frames past the returned count are silence, on an
  // underrun as well as at the end.
  std::memset(out.frames, 0, size_t(out.count) * 8 * sizeof(float));
  Is14State* st = State(s);
  if (st->pcm == nullptr) return 0;
  uint32_t produced = 0;
  while (produced < out.count) {
    if (st->played >= st->endSample) {
      // Only an empty sound gets here: a sound that ended returned before.
      *status = kDecodeEnded;
      return produced;
    }
    if (st->left == 0) {
      // An underrun leaves *status alone, so the caller sees a short count without an end.
      if (!DecodeBlock(st)) return produced;
      continue;
    }
    const uint32_t m = std::min({out.count - produced, st->left, st->endSample - st->played});
    Spread(st, out.frames + size_t(produced) * 8, m);
    st->played += m;
    st->index += m;
    st->left -= m;
    produced += m;
    if (st->played >= st->endSample) {
      // A loop of no length would never advance, so it ends the sound instead. Otherwise the rest
      // of the block is thrown away (with loopEnd 1279, one sample) and the loop goes on filling
      // the same request.
      if (st->looping && st->loopStart < st->endSample) {
        st->played = st->loopStart;
        st->left = 0;
        *status = kDecodeLooped;
      } else {
        *status = kDecodeEnded;
        return produced;
      }
    }
  }
  return produced;
}

uint32_t FreeSpace(DecoderState* s) {
  Is14State* st = State(s);
  if (!st->streaming) return 0;
  return st->ring.FreeSpace(st->PEnd());
}

// Takes all of the data or none. A call of size 0 with kSubmitLast still marks the end, though it
// returns 0 like a refusal.
uint32_t Submit(DecoderState* s, const void* data, uint32_t size, uint32_t flag) {
  Is14State* st = State(s);
  if (!st->streaming || (size != 0 && data == nullptr) || FreeSpace(s) < size) return 0;
  st->ring.Write(static_cast<const uint8_t*>(data), size, st->PEnd(), st->PLoop(), st->looping);
  // Set after Write, with release order, so that a decoder that sees the flag also sees the bytes
  // before it.
  if (flag == kSubmitLast) st->ring.endOfStream.store(true, std::memory_order_release);
  return size;
}

}  // namespace

const DecoderEntry& Is14Decoder() {
  static const DecoderEntry entry = {ChunkId("IS14"),   120, 32, Open, Close, Decode, FreeSpace, Submit,
                                     {nullptr, nullptr}};
  return entry;
}

}  // namespace sound::library::mixer
