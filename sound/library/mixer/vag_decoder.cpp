// PlayStation ADPCM decoder. Blocks of 16 bytes: shift and predictor, a flag
// byte (7 ends the sound), then 28 four-bit samples low nibble first. The
// filter runs in floating point without clamping; a predictor outside the
// table decodes its block as silence.
#include "sound/library/mixer/vag_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_result.h"
#include "sound/library/mixer/stream_ring.h"

namespace sound::library::mixer {

const float kVagFilter[5][2] = {{0.0f, 0.0f},
                                {60.0f / 64.0f, 0.0f},
                                {115.0f / 64.0f, -52.0f / 64.0f},
                                {98.0f / 64.0f, -55.0f / 64.0f},
                                {122.0f / 64.0f, -60.0f / 64.0f}};

namespace {

constexpr uint32_t kBlockBytes = 16;
constexpr uint32_t kBlockSamples = 28;

// Lives inside the bytes of DecoderState. The block array holds the last decoded block, and left
// tells how many of its samples are still to be played. The played field counts samples, while the
// read cursors count bytes.
struct VagState {
  StreamRing ring;
  uint32_t cursor = 0;  // read cursor of a source in memory (bytes)
  uint32_t played = 0;
  // The last two filter outputs, newest first. They carry over from block to block and also over a
  // loop wrap.
  float y1 = 0, y2 = 0;
  uint32_t left = 0;
  float block[kBlockSamples] = {};
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  std::atomic<uint32_t> stop{0};
  bool looping = false;
  bool streaming = false;
  // Byte position after the blocks needed for that many samples, rounded up: 28 gives 16, 29 gives
  // 32, 100 gives 64.
  static uint64_t BlockPos(uint64_t sample) { return (sample + kBlockSamples - 1) / kBlockSamples * kBlockBytes; }
  uint64_t PEnd() const { return BlockPos(stop.load(std::memory_order_acquire)); }
  uint64_t PLoop() const { return BlockPos(loopStart); }
};
static_assert(sizeof(VagState) <= kDecoderStateSize);

VagState* State(DecoderState* s) { return std::launder(reinterpret_cast<VagState*>(s->bytes)); }

int32_t Open(DecoderState* s, const void* image, uint32_t imageSize, void* data, uint32_t dataSize, bool streaming,
             DecoderInfo* info) {
  if (image == nullptr || imageSize < 64) return AsOpenCode(kMixBadFormat);
  const uint8_t* h = static_cast<const uint8_t*>(image);
  const uint8_t* bytes = data ? static_cast<const uint8_t*>(data) : h + 64;
  uint32_t size = data ? dataSize : imageSize - 64;
  if (data == nullptr && streaming) return AsOpenCode(kMixBadFormat);
  uint32_t blocks = size / kBlockBytes;
  if (blocks == 0) return AsOpenCode(kMixBadFormat);
  uint32_t rate = base::LoadU32LE(h + 16);
  uint32_t loopStart = base::LoadU32LE(h + 20);
  uint32_t loopLength = base::LoadU32LE(h + 24);
  bool looping = loopLength != 0;
  uint64_t loopEnd = uint64_t(loopStart) + loopLength;
  uint64_t dataSamples = uint64_t(blocks) * kBlockSamples;
  uint32_t stop;
  if (!streaming) {
    if (looping && loopStart >= dataSamples) looping = false;
    stop = static_cast<uint32_t>(looping ? std::min(loopEnd, dataSamples) : dataSamples);
  } else {
    // A stream's length is unknown here, so without a loop stop is a far limit until Submit sets
    // the real one.
    if (looping && loopEnd > 0xBFFFFFE4u) return AsOpenCode(kMixBadFormat);
    stop = looping ? static_cast<uint32_t>(loopEnd) : 0xBFFFFFE4u;
  }
  VagState* st = new (s->bytes) VagState;
  st->data = bytes;
  st->dataSize = size;
  st->loopStart = looping ? loopStart : 0;
  st->loopEnd = stop;
  st->stop.store(stop, std::memory_order_relaxed);
  st->looping = looping;
  st->streaming = streaming;
  if (streaming) {
    st->ring.ring = const_cast<uint8_t*>(bytes);
    // A whole number of blocks keeps a block from straddling the ring's end, so ReadBlock can hand
    // DecodeBlock a plain pointer. A looping stream shorter than the ring cuts the ring to its own
    // length.
    st->ring.size = static_cast<uint32_t>(std::min<uint64_t>(blocks * kBlockBytes, VagState::BlockPos(stop)));
  }
  info->channels = 1;
  info->sampleRate = rate;
  info->loopLimit = looping ? -1 : 0;
  return 0;
}

void Close(DecoderState*) {}

void DecodeBlock(VagState* st, const uint8_t* b) {
  uint32_t shift = b[0] & 15;
  uint32_t predictor = b[0] >> 4;
  if (predictor > 4) {
    std::fill(st->block, st->block + kBlockSamples, 0.0f);
    // A silent block also clears the history, so the next block starts from zero.
    st->y1 = st->y2 = 0;
    return;
  }
  float c1 = kVagFilter[predictor][0], c2 = kVagFilter[predictor][1];
  for (uint32_t i = 0; i < kBlockSamples; ++i) {
    uint32_t nibble = (b[2 + i / 2] >> ((i & 1) * 4)) & 15;
    // Shifting by 12 puts the nibble's sign at bit 15. Nibble 15 becomes 0xF000 = -4096, and a
    // shift of 4 makes that -256.
    int32_t s = static_cast<int16_t>(nibble << 12) >> shift;
    float y = float(s) + c1 * st->y1 + c2 * st->y2;
    st->y2 = st->y1;
    st->y1 = y;
    st->block[i] = y;
  }
}

// Reads the next block; false when none can be read now (end or underrun).
bool ReadBlock(VagState* st, int32_t* status) {
  const uint8_t* b;
  uint32_t cursor;
  if (st->streaming) {
    // An underrun leaves status alone, unlike the end cases below.
    if (st->ring.Underrun(kBlockBytes)) return false;
    cursor = st->ring.readCursor.load(std::memory_order_relaxed);
    b = st->ring.ring + st->ring.ReadRingOffset(cursor);
  } else {
    cursor = st->cursor;
    // Testing the size first keeps the subtraction from wrapping. With 40 bytes, cursor 16 is read
    // and cursor 32 ends the sound.
    if (kBlockBytes > st->dataSize || cursor > st->dataSize - kBlockBytes) {
      *status = kDecodeEnded;
      return false;
    }
    b = st->data + cursor;
  }
  // The cursor stays on the end block, so a further Decode ends here again. A looping sound stops
  // here too.
  if (b[1] == 7) {
    *status = kDecodeEnded;
    return false;
  }
  DecodeBlock(st, b);
  // The cursor moves after DecodeBlock: once the stream thread sees it, those 16 bytes may be
  // overwritten.
  cursor += kBlockBytes;
  if (st->streaming)
    st->ring.readCursor.store(cursor, std::memory_order_release);
  else
    st->cursor = cursor;
  st->left = kBlockSamples;
  return true;
}

// Answers true when playback goes on at the loop start. A loop start at or past stop counts as the
// end, since played would never drop below stop and Decode would spin.
bool AtStop(VagState* st, int32_t* status) {
  if (!st->looping || st->loopStart >= st->stop.load(std::memory_order_acquire)) {
    *status = kDecodeEnded;
    return false;
  }
  uint64_t pLoop = st->PLoop();
  if (st->streaming)
    st->ring.WrapRead(st->PEnd(), pLoop);
  else
    st->cursor = static_cast<uint32_t>(pLoop);
  st->played = st->loopStart;
  // Drops the rest of the current block. With stop at 100, 16 samples of the fourth block were
  // played and its last 12 are skipped.
  st->left = 0;
  *status = kDecodeLooped;
  return true;
}

uint32_t Decode(DecoderState* s, DecodeTarget out, int32_t* status) {
  std::memset(out.frames, 0, size_t(out.count) * 8 * sizeof(float));
  VagState* st = State(s);
  uint32_t produced = 0;
  while (produced < out.count) {
    uint32_t stop = st->stop.load(std::memory_order_acquire);
    if (st->played >= stop) {
      if (!AtStop(st, status)) return produced;
      continue;
    }
    if (st->left == 0 && !ReadBlock(st, status)) return produced;
    uint32_t m = std::min({out.count - produced, st->left, stop - st->played});
    const float* src = st->block + (kBlockSamples - st->left);
    float* dst = out.frames + size_t(produced) * 8;
    for (uint32_t i = 0; i < m; ++i, dst += 8) {
      float v = src[i] * (1.0f / 32768.0f);
      for (int k = 0; k < 8; ++k) dst[k] = v;
    }
    st->played += m;
    st->left -= m;
    produced += m;
    // Handled in the same call, so the caller gets the status together with the last samples
    // before stop.
    if (st->played >= stop && !AtStop(st, status)) return produced;
  }
  return produced;
}

uint32_t FreeSpace(DecoderState* s) {
  VagState* st = State(s);
  if (!st->streaming) return 0;
  return st->ring.FreeSpace(st->PEnd());
}

uint32_t Submit(DecoderState* s, const void* data, uint32_t size, uint32_t flag) {
  VagState* st = State(s);
  // All or nothing, as Write does not check the space itself. Size 0 passes even with null data,
  // so the last flag can come alone.
  if (!st->streaming || (size != 0 && data == nullptr) || FreeSpace(s) < size) return 0;
  st->ring.Write(static_cast<const uint8_t*>(data), size, st->PEnd(), st->PLoop(), st->looping);
  if (flag == kSubmitLast) {
    st->stop.store(st->ring.WriteCursor(std::memory_order_relaxed) / kBlockBytes * kBlockSamples,
                   std::memory_order_release);
    // From here FreeSpace answers 0, which refuses a later submit that carries bytes.
    st->ring.endOfStream.store(true, std::memory_order_release);
  }
  return size;
}

}  // namespace

const DecoderEntry& VagDecoder() {
  static const DecoderEntry e = {ChunkId("VAG "), 192, 144, Open, Close, Decode, FreeSpace, Submit, {}};
  return e;
}

}  // namespace sound::library::mixer
