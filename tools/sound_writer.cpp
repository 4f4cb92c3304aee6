// Sample-format writers and the test ADPCM encoder.
#include "tools/sound_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/bytes.h"
#include "platform/siren14/reference_vectors.h"

namespace tools {
namespace {

// Byte by byte: gcc 12 misreads small range inserts into empty vectors.
void PutBytes(Bytes& b, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(p[i]);
}
void PutU32(Bytes& b, uint32_t v, ChunkOrder o) {
  uint8_t t[4];
  o == ChunkOrder::Big ? base::StoreU32BE(t, v) : base::StoreU32LE(t, v);
  PutBytes(b, t, 4);
}
void PutU16(Bytes& b, uint16_t v, ChunkOrder o) {
  uint8_t t[2];
  o == ChunkOrder::Big ? base::StoreU16BE(t, v) : base::StoreU16LE(t, v);
  PutBytes(b, t, 2);
}
// Writes exactly four characters; the literal's closing NUL is left out.
void PutId(Bytes& b, const char* id) { PutBytes(b, reinterpret_cast<const uint8_t*>(id), 4); }

// Predictor weights by filter number: the first applies to the latest decoded sample, the second
// to the one before it.
const double kVagFilter[5][2] = {
    {0, 0}, {60 / 64.0, 0}, {115 / 64.0, -52 / 64.0}, {98 / 64.0, -55 / 64.0}, {122 / 64.0, -60 / 64.0}};

}  // namespace

// The size field leaves out the header and the pad byte. A payload of 3 bytes announces 3 but
// takes 8 + 3 + 1 = 12, which keeps the next chunk on an even offset.
Bytes SoundChunk(const char (&id)[5], const Bytes& payload, ChunkOrder order) {
  Bytes b;
  PutId(b, id);
  PutU32(b, static_cast<uint32_t>(payload.size()), order);
  b.insert(b.end(), payload.begin(), payload.end());
  if (payload.size() & 1) b.push_back(0);
  return b;
}

// The chunks must come complete with header and padding, as SoundChunk returns them. The announced
// size includes the form id: a single 12-byte chunk gives 16, and 24 bytes in all.
Bytes SoundGroup(const char (&id)[5], const char (&form)[5], const std::vector<Bytes>& chunks, ChunkOrder order) {
  Bytes body;
  PutId(body, form);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  PutId(b, id);
  PutU32(b, static_cast<uint32_t>(body.size()), order);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes PcmSamples(const std::vector<int16_t>& samples, ChunkOrder order) {
  Bytes b;
  for (int16_t s : samples) PutU16(b, static_cast<uint16_t>(s), order);
  return b;
}

Bytes PcmHeader(uint32_t channels, uint32_t rate, uint32_t frames, uint32_t loopStart, uint32_t loopLength) {
  // These words are copied in the host's byte order, unlike the fields written through a
  // ChunkOrder.
  uint32_t v[5] = {channels, rate, frames, loopStart, loopLength};
  Bytes b(20);
  std::memcpy(b.data(), v, 20);
  return b;
}

Bytes WriteWav(const WavDesc& d) {
  const ChunkOrder le = ChunkOrder::Little;
  Bytes fmt;
  PutU16(fmt, d.formatTag, le);
  PutU16(fmt, d.channels, le);
  PutU32(fmt, d.rate, le);
  // Bytes per frame: 2 channels of 16 bits give 4, and at 48000 Hz a byte rate of 192000.
  uint16_t align = static_cast<uint16_t>(d.channels * d.bitsPerSample / 8);
  PutU32(fmt, d.rate * align, le);
  PutU16(fmt, align, le);
  PutU16(fmt, d.bitsPerSample, le);
  std::vector<Bytes> chunks{SoundChunk("fmt ", fmt, le)};
  chunks.insert(chunks.end(), d.extraChunks.begin(), d.extraChunks.end());
  if (d.loop) {
    // One loop record of 24 bytes follows the 36 bytes of fixed fields, so the payload is 60
    // bytes.
    Bytes smpl(28, 0);    // manufacturer .. SMPTE offset
    PutU32(smpl, 1, le);  // loop count
    PutU32(smpl, 0, le);  // sampler data
    PutU32(smpl, 0, le);  // cue id
    PutU32(smpl, 0, le);  // type
    PutU32(smpl, d.loopStart, le);
    PutU32(smpl, d.loopEnd, le);
    PutU32(smpl, 0, le);
    PutU32(smpl, 0, le);
    chunks.push_back(SoundChunk("smpl", smpl, le));
  }
  chunks.push_back(SoundChunk("data", PcmSamples(d.samples, le), le));
  return SoundGroup("RIFF", "WAVE", chunks, le);
}

// Writes an 80-bit big-endian float: the sign and a 15-bit exponent, then a 64-bit mantissa whose
// top bit is stored. 48000 is 0.732421875 * 2^16, giving exponent 15 + 16383 = 0x400E and a
// mantissa that starts with 0xBB80. Zero returns early because the formula would give it a nonzero
// exponent.
void StoreExtended80(uint8_t* out, double value) {
  std::memset(out, 0, 10);
  if (value == 0) return;
  uint16_t sign = value < 0 ? 0x8000 : 0;
  value = std::fabs(value);
  int e;
  double m = std::frexp(value, &e);  // value = m * 2^e, 0.5 <= m < 1
  // As m is at least 0.5 and below 1, the product has its top bit set and still fits in 64 bits.
  uint64_t mant = static_cast<uint64_t>(std::ldexp(m, 64));
  base::StoreU16BE(out, static_cast<uint16_t>(sign | (e - 1 + 16383)));
  base::StoreU64BE(out + 2, mant);
}

Bytes WriteAiff(const AiffDesc& d) {
  const ChunkOrder be = ChunkOrder::Big;
  Bytes comm;
  PutU16(comm, d.channels, be);
  // The count is in frames, not samples. The max keeps a description with 0 channels from dividing
  // by zero.
  PutU32(comm, static_cast<uint32_t>(d.samples.size() / std::max<uint16_t>(d.channels, 1)), be);
  PutU16(comm, 16, be);
  uint8_t ext[10];
  StoreExtended80(ext, d.rate);
  PutBytes(comm, ext, 10);
  Bytes ssnd;
  PutU32(ssnd, d.ssndOffset, be);
  PutU32(ssnd, 0, be);
  // Filler the offset field tells a reader to skip. Its bytes are not zero, so samples read from
  // the wrong place do not pass for silence.
  ssnd.insert(ssnd.end(), d.ssndOffset, 0xEE);
  Bytes pcm = PcmSamples(d.samples, be);
  ssnd.insert(ssnd.end(), pcm.begin(), pcm.end());
  return SoundGroup("FORM", "AIFF", {SoundChunk("COMM", comm, be), SoundChunk("SSND", ssnd, be)}, be);
}

// Tries all 5 filters with all 13 shifts for each block of 28 samples and keeps the one with the
// least squared error. The choice is made block by block, without looking ahead. The count is
// rounded up, so 29 samples give two blocks, 32 bytes, with zeros as targets past the end; no
// samples give no blocks.
Bytes EncodeVag(const std::vector<int16_t>& samples) {
  Bytes out;
  double y1 = 0, y2 = 0;  // decoder history, tracked exactly as it decodes
  size_t blocks = (samples.size() + 27) / 28;
  for (size_t blk = 0; blk < blocks; ++blk) {
    double bestErr = std::numeric_limits<double>::infinity();
    uint8_t best[16] = {};
    double bestY1 = 0, bestY2 = 0;
    for (int p = 0; p < 5; ++p) {
      for (int shift = 0; shift <= 12; ++shift) {
        uint8_t b[16] = {};
        b[0] = static_cast<uint8_t>((p << 4) | shift);
        double h1 = y1, h2 = y2, err = 0;
        for (int i = 0; i < 28; ++i) {
          size_t idx = blk * 28 + i;
          double target = idx < samples.size() ? samples[idx] : 0;
          double pred = kVagFilter[p][0] * h1 + kVagFilter[p][1] * h2;
          // Inverts the decoder's scaling, in which a nibble is worth 4096 >> shift. With shift 4
          // a difference of 1000 gives 3.9, rounded to 4, and decodes as 1024.
          double want = (target - pred) * double(1 << shift) / 4096.0;
          int nib = static_cast<int>(std::lround(want));
          // A difference too large for the shift is clipped here; the error this causes steers the
          // search to a smaller shift.
          nib = std::clamp(nib, -8, 7);
          // Moving the nibble to the top of 16 bits extends its sign: -3 becomes 0xD000, or
          // -12288, before the shift.
          int32_t s = static_cast<int16_t>((nib & 15) << 12) >> shift;
          double y = s + pred;
          err += (y - target) * (y - target);
          h2 = h1;
          h1 = y;
          // Even samples take the low half of a byte and odd ones the high half, filling bytes 2
          // to 15. Byte 1 stays zero.
          b[2 + i / 2] |= static_cast<uint8_t>((nib & 15) << ((i & 1) * 4));
        }
        // On a tie the earlier candidate stays, so the result is repeatable; silence after a zero
        // history becomes 16 zero bytes.
        if (err < bestErr) {
          bestErr = err;
          std::memcpy(best, b, 16);
          bestY1 = h1;
          bestY2 = h2;
        }
      }
    }
    // The next block predicts from the winner's decoded samples, not from the input, so encoder
    // and decoder do not drift apart.
    y1 = bestY1;
    y2 = bestY2;
    out.insert(out.end(), best, best + 16);
  }
  return out;
}

// The numbers are little-endian here, and header bytes without a field stay zero. The blocks
// follow at 64.
Bytes WriteVagImage(uint32_t rate, uint32_t loopStart, uint32_t loopLength, const Bytes& blocks) {
  Bytes b(64 + blocks.size(), 0);
  std::memcpy(b.data(), "VAGp", 4);
  base::StoreU32LE(b.data() + 16, rate);
  base::StoreU32LE(b.data() + 20, loopStart);
  base::StoreU32LE(b.data() + 24, loopLength);
  if (!blocks.empty()) std::memcpy(b.data() + 64, blocks.data(), blocks.size());
  return b;
}

Bytes WriteKrsf(const KrsfDesc& d) {
  const ChunkOrder be = ChunkOrder::Big;
  Bytes fmt;
  PutU16(fmt, 0, be);
  PutU16(fmt, d.channels, be);
  PutU32(fmt, d.rate, be);
  PutU32(fmt, d.sampleCount, be);
  PutU32(fmt, 0, be);
  PutU16(fmt, d.blockSize, be);
  PutU16(fmt, d.samplesPerBlock, be);
  std::vector<Bytes> chunks;
  Bytes loop;
  PutU32(loop, d.loopStart, be);
  PutU32(loop, d.loopEnd, be);
  // The flag only moves the loop chunk to the other side of the format chunk; its content is the
  // same, and there is at most one.
  if (d.loop && d.loopBeforeFormat) chunks.push_back(SoundChunk("loop", loop, be));
  chunks.push_back(SoundChunk("sfmt", fmt, be));
  if (d.loop && !d.loopBeforeFormat) chunks.push_back(SoundChunk("loop", loop, be));
  chunks.push_back(SoundChunk("sdat", d.data, be));
  return SoundGroup("KRSF", "IS14", chunks, be);
}

base::Result<Bytes> ReferenceSpeechImage(const std::string& folder) {
  namespace ref = platform::siren14::reference;
  std::string error;
  Bytes frames = ref::Load(folder, "speech_32000.bit", &error);
  if (!error.empty()) return base::Error{error, 0, folder + "/speech_32000.bit"};
  if (frames.size() != 75 * 80) return base::Error{"not 75 frames of 80 bytes", 0, folder + "/speech_32000.bit"};
  // Works on the frames in place, so it must run before they are copied into the description.
  ref::SwapWords(frames);
  KrsfDesc d;
  d.blockSize = 80;
  // 75 frames of 640 samples make 48000. Fields not set here keep the defaults of KrsfDesc.
  d.sampleCount = 75 * 640;
  d.data = frames;
  return WriteKrsf(d);
}

}  // namespace tools
