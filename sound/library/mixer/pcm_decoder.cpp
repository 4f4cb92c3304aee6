// PCM decoders. A source is a whole image in memory or a ring a stream
// thread fills; loop and stop positions are held to the data given.
#include "sound/library/mixer/pcm_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_result.h"
#include "sound/library/mixer/sample_formats.h"
#include "sound/library/mixer/stream_ring.h"

namespace sound::library::mixer {
namespace {

// Lives inside the caller's DecoderState bytes, built there by OpenPcm. A source in memory moves
// through cursor; a streaming one uses the cursors in ring. stopFrame is atomic because Submit can
// pull it in while Decode is reading.
struct PcmState {
  StreamRing ring;  // streaming only
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  uint32_t channels = 0;
  uint32_t loopStart = 0;  // frames
  uint32_t endFrame = 0;
  std::atomic<uint32_t> stopFrame{0};
  uint32_t cursor = 0;  // read cursor of a source in memory (bytes)
  bool looping = false;
  bool streaming = false;
  uint32_t Group() const { return 2 * channels; }
  uint64_t PEnd() const { return uint64_t(stopFrame.load(std::memory_order_acquire)) * Group(); }
  uint64_t PLoop() const { return uint64_t(loopStart) * Group(); }
};
static_assert(sizeof(PcmState) <= kDecoderStateSize);

// Valid only after a successful open, since OpenPcm is what constructs the object in these bytes.
PcmState* State(DecoderState* s) { return std::launder(reinterpret_cast<PcmState*>(s->bytes)); }

// Copied straight from the image, so field order is the file layout and the values are read in
// host byte order, even for the decoder with big-endian samples.
struct PcmHeader {
  uint32_t channels, sampleRate, frames, loopStart, loopLength;
};

// Every check comes before the state is built, so a failed open leaves s and info untouched. The
// length is taken from size and not from h.frames.
int32_t OpenPcm(DecoderState* s, const PcmHeader& h, const uint8_t* data, uint32_t size, bool streaming,
                DecoderInfo* info) {
  if (h.channels == 0 || h.channels > 8 || data == nullptr || size == 0) return AsOpenCode(kMixBadFormat);
  uint32_t group = 2 * h.channels;
  // A trailing partial frame is dropped: 10 bytes of stereo, at 4 bytes a frame, give 2 frames.
  uint32_t dataFrames = size / group;
  if (dataFrames == 0) return AsOpenCode(kMixBadFormat);
  bool looping = h.loopLength != 0;
  // Summed in 64 bits so that a large start plus length can't wrap to a small loop end.
  uint64_t loopEnd = uint64_t(h.loopStart) + h.loopLength;
  uint32_t stop;
  if (!streaming) {
    // Loop points beyond the data are cut to it; a loop starting past the
    // data is no loop.
    if (looping && h.loopStart >= dataFrames) looping = false;
    // With 300 frames of data, a loop of 400 frames from frame 100 ends at 300 instead of 500.
    stop = looping ? static_cast<uint32_t>(std::min<uint64_t>(loopEnd, dataFrames)) : dataFrames;
  } else {
    // Cursors are 32-bit byte positions, so a streamed loop end has to fit in one. Without a loop
    // the stop is the highest frame that fits, 1073741823 for stereo, until the last Submit sets
    // the real one.
    if (looping && loopEnd * group > 0xFFFFFFFFu) return AsOpenCode(kMixBadFormat);
    stop = looping ? static_cast<uint32_t>(loopEnd) : 0xFFFFFFFFu / group;
  }
  PcmState* st = new (s->bytes) PcmState;
  st->data = data;
  st->dataSize = size;
  st->channels = h.channels;
  st->loopStart = looping ? h.loopStart : 0;
  st->endFrame = looping ? static_cast<uint32_t>(std::min<uint64_t>(loopEnd, 0xFFFFFFFFu)) : dataFrames;
  st->stopFrame.store(stop, std::memory_order_relaxed);
  st->looping = looping;
  st->streaming = streaming;
  if (streaming) {
    // Submit writes into this buffer, so for streaming the caller has to pass writable memory.
    st->ring.ring = const_cast<uint8_t*>(data);
    // The ring holds whole frames, so none is split at its end, and it reaches no further than the
    // stop. A 4099-byte stereo buffer gives 4096 bytes, or 4000 if the loop ends at frame 1000.
    st->ring.size = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(stop) * group, uint64_t(dataFrames) * group));
  }
  info->channels = h.channels;
  info->sampleRate = h.sampleRate;
  info->loopLimit = looping ? -1 : 0;
  return 0;
}

int32_t OpenPcmHeader(DecoderState* s, const void* image, uint32_t imageSize, void* data, uint32_t dataSize,
                      bool streaming, DecoderInfo* info) {
  if (image == nullptr || imageSize < 20) return AsOpenCode(kMixBadFormat);
  PcmHeader h;
  std::memcpy(&h, image, sizeof h);
  return OpenPcm(s, h, static_cast<const uint8_t*>(data), dataSize, streaming, info);
}

template <base::Result<PcmImageFormat> (*Read)(base::ByteView)>
int32_t OpenImage(DecoderState* s, const void* image, uint32_t imageSize, void* data, uint32_t dataSize, bool streaming,
                  DecoderInfo* info) {
  if (image == nullptr) return AsOpenCode(kMixBadFormat);
  base::Result<PcmImageFormat> f = Read(base::ByteView(image, imageSize));
  if (!f) return AsOpenCode(kMixBadFormat);
  const uint8_t* samples = static_cast<const uint8_t*>(image) + f->dataOffset;
  uint32_t size = f->dataSize;
  // Samples passed separately replace those in the image, which then supplies only the format and
  // loop points.
  if (data != nullptr) {
    samples = static_cast<const uint8_t*>(data);
    size = dataSize;
  }
  PcmHeader h{f->channels, f->sampleRate, size / f->bytesPerFrame, f->loopStart, f->loopLength};
  return OpenPcm(s, h, samples, size, streaming, info);
}

void Close(DecoderState*) {}

// Writes m frames from src into out (8 slots per frame).
template <bool kBig>
void Convert(float* out, const uint8_t* src, uint32_t m, uint32_t channels) {
  // Maps -32768 to -1 and 16384 to 0.5; the highest sample, 32767, stays just under 1.
  constexpr float kScale = 1.0f / 32768.0f;
  auto sample = [](const uint8_t* p) {
    return static_cast<int16_t>(kBig ? base::LoadU16BE(p) : base::LoadU16LE(p)) * kScale;
  };
  for (uint32_t f = 0; f < m; ++f, out += 8, src += 2 * channels) {
    if (channels == 1) {
      float v = sample(src);
      for (int k = 0; k < 8; ++k) out[k] = v;
    } else if (channels == 2) {
      float l = sample(src), r = sample(src + 2);
      for (int k = 0; k < 8; k += 2) {
        out[k] = l;
        out[k + 1] = r;
      }
    } else {
      // Slots from channels up to 7 are not written here and keep the zeros Decode put there.
      for (uint32_t j = 0; j < channels; ++j) out[j] = sample(src + 2 * j);
    }
  }
}

// At the stop frame: loop back (status 2) or end (status 1). False when the
// source ended.
bool AtStop(PcmState* st, int32_t* status) {
  uint32_t stop = st->stopFrame.load(std::memory_order_acquire);
  // A last Submit can end the stream before its loop start, say at frame 300 with the loop at 500.
  // Looping back would land past the stop again and Decode would never finish.
  if (!st->looping || st->loopStart >= stop) {
    *status = kDecodeEnded;
    return false;
  }
  if (st->streaming)
    st->ring.WrapRead(st->PEnd(), st->PLoop());
  else
    st->cursor = st->loopStart * st->Group();
  *status = kDecodeLooped;
  return true;
}

template <bool kBig>
uint32_t Decode(DecoderState* s, DecodeTarget out, int32_t* status) {
  // Cleared in full first, so whatever a short return leaves unfilled is silence.
  std::memset(out.frames, 0, size_t(out.count) * 8 * sizeof(float));
  PcmState* st = State(s);
  uint32_t group = st->Group();
  uint32_t produced = 0;
  while (produced < out.count) {
    uint32_t cursor = st->streaming ? st->ring.readCursor.load(std::memory_order_relaxed) : st->cursor;
    uint32_t frame = cursor / group;
    uint32_t stop = st->stopFrame.load(std::memory_order_acquire);
    if (frame >= stop) {
      if (!AtStop(st, status)) return produced;
      continue;
    }
    uint32_t m = std::min(out.count - produced, stop - frame);
    const uint8_t* src;
    if (st->streaming) {
      // Running dry is not the end: the call returns what it has without touching status, and a
      // later call goes on from the same cursor.
      if (st->ring.Underrun(m * group)) return produced;
      uint32_t off = st->ring.ReadRingOffset(cursor);
      // Only the part up to the ring's end is contiguous. With 96 bytes left, a stereo run of 100
      // frames is cut to 24 and the next round takes the other 76.
      m = std::min(m, (st->ring.size - off) / group);
      src = st->ring.ring + off;
    } else {
      src = st->data + cursor;
    }
    Convert<kBig>(out.frames + size_t(produced) * 8, src, m, st->channels);
    produced += m;
    cursor += m * group;
    // Stored with release after the conversion, so the writer sees the space as free only once its
    // bytes have been read.
    if (st->streaming)
      st->ring.readCursor.store(cursor, std::memory_order_release);
    else
      st->cursor = cursor;
    // Checked right away so the call that uses the last frame also reports it. A 300-frame source
    // read in blocks of 256 returns 44 with the ended status on the second call.
    if (cursor / group >= stop && !AtStop(st, status)) return produced;
  }
  return produced;
}

uint32_t FreeSpace(DecoderState* s) {
  PcmState* st = State(s);
  if (!st->streaming) return 0;
  return st->ring.FreeSpace(st->PEnd());
}

uint32_t Submit(DecoderState* s, const void* data, uint32_t size, uint32_t flag) {
  PcmState* st = State(s);
  // All or nothing: a block that doesn't fit is refused whole. Null data is accepted with size 0,
  // so an empty last submit can close the stream.
  if (!st->streaming || (size != 0 && data == nullptr) || FreeSpace(s) < size) return 0;
  st->ring.Write(static_cast<const uint8_t*>(data), size, st->PEnd(), st->PLoop(), st->looping);
  if (flag == kSubmitLast) {
    // The stop is published before endOfStream, so a reader that sees the flag with acquire also
    // sees the final stop. A partial last frame is dropped by the division.
    st->stopFrame.store(st->ring.WriteCursor(std::memory_order_relaxed) / st->Group(), std::memory_order_release);
    st->ring.endOfStream.store(true, std::memory_order_release);
  }
  return size;
}

}  // namespace

const DecoderEntry& PcmBigEndianDecoder() {
  static const DecoderEntry e = {ChunkId("PCM "), 64, 16, OpenPcmHeader, Close, Decode<true>, FreeSpace, Submit, {}};
  return e;
}
const DecoderEntry& PcmLittleEndianDecoder() {
  static const DecoderEntry e = {ChunkId("PCML"), 64, 16, OpenPcmHeader, Close, Decode<false>, FreeSpace, Submit, {}};
  return e;
}
const DecoderEntry& WavDecoder() {
  static const DecoderEntry e = {ChunkId("WAV "), 64,     16, OpenImage<ReadWavImage>, Close, Decode<false>,
                                 FreeSpace,       Submit, {}};
  return e;
}
// AIFF samples are big-endian and WAV samples little-endian, hence the different Decode instances.
const DecoderEntry& AiffDecoder() {
  static const DecoderEntry e = {ChunkId("AIFF"), 64,     16, OpenImage<ReadAiffImage>, Close, Decode<true>,
                                 FreeSpace,       Submit, {}};
  return e;
}

}  // namespace sound::library::mixer
