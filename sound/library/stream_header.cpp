// The readers behind woStreamIdentify: the stream sound header, RIFF WAVE,
// AIFF, KRSF and "VAGp", each bounded by the bytes given.
#include "sound/library/stream_header.h"

#include <cstring>

#include "sound/library/mixer/chunk.h"
#include "sound/library/sound_util.h"

namespace {

constexpr uint32_t kMaxChannels = 8;

// Reads fields from the head without running past it: a field that does not fit reads as 0.
// Callers use Has where a 0 could pass for a real value.
struct Head {
  base::ByteView v;
  bool Has(size_t at, size_t n) const { return v.Has(at, n); }
  uint32_t U32(size_t at) const { return Has(at, 4) ? base::LoadU32LE(v.data() + at) : 0; }
  uint16_t U16(size_t at) const { return Has(at, 2) ? base::LoadU16LE(v.data() + at) : 0; }
  uint32_t U32BE(size_t at) const { return Has(at, 4) ? base::LoadU32BE(v.data() + at) : 0; }
  uint16_t U16BE(size_t at) const { return Has(at, 2) ? base::LoadU16BE(v.data() + at) : 0; }
  float F32(size_t at) const { return Has(at, 4) ? base::LoadF32LE(v.data() + at) : 0.0f; }
  uint32_t Id(size_t at) const { return Has(at, 4) ? base::LoadU32LE(v.data() + at) : 0; }
};

// Saturates rather than wraps, so an oversized sum cannot turn into a small size.
uint32_t Clamp32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(v); }
// The array length of 5 admits only four characters and a terminator; "wav\0" fits because its own
// zero is the fourth.
uint32_t Tag(const char (&s)[5]) { return ChunkId(s); }
bool Looping(const WoStreamFormat& f) { return f.loopLength != 0; }

// A big-endian chunk sequence over [start, start + span): "sfmt", "loop"
// and "sdat" as the KRSF rules read them (a "KRSF" group header is stepped
// into). `header` marks the stream sound header form, where "sdat" gives the
// size only.
void KrsfChunks(const Head& h, size_t start, size_t span, bool header, WoStreamFormat* f) {
  size_t end = start + span;
  if (end > h.v.size()) end = h.v.size();
  size_t pos = start;
  uint32_t startSample = 0, endSample = 0;
  bool loop = false;
  uint64_t sdatSize = 0, sdatOffset = 0;
  bool sdat = false;
  while (pos + 8 <= end) {
    uint32_t id = h.Id(pos);
    uint32_t size = h.U32BE(pos + 4);
    if (id == Tag("KRSF")) {
      // The group header is 12 bytes; only these are skipped, so the chunks inside it are read
      // next.
      pos += 12;
      continue;
    }
    if (id == Tag("sfmt") && h.Has(pos, 28)) {
      f->channels = h.U16BE(pos + 10);
      f->sampleRate = h.U32BE(pos + 12);
      f->totalSamples = h.U32BE(pos + 16);
      f->bytesPerBlock = h.U16BE(pos + 24);
      f->samplesPerBlock = h.U16BE(pos + 26);
    } else if (id == Tag("loop") && h.Has(pos, 16)) {
      startSample = h.U32BE(pos + 8);
      endSample = h.U32BE(pos + 12);
      loop = true;
    } else if (id == Tag("sdat")) {
      sdat = true;
      sdatSize = size;
      sdatOffset = pos + 8;
    }
    // Chunks are padded to an even length, so size 5 advances 8 + 6.
    uint64_t next = uint64_t(pos) + 8 + ((uint64_t(size) + 1) & ~uint64_t(1));
    // A chunk that runs past the end stops the scan, but its fields are already taken, so an
    // "sdat" whose samples lie beyond the head still counts.
    if (next > end) break;
    pos = size_t(next);
  }
  f->format = Tag("IS14");
  if (loop && f->samplesPerBlock != 0) {
    // Start is rounded down to its block and the block holding the end sample is included. With
    // 1024 samples and 384 bytes a block, 2050 to 5119 gives blocks 2 to 4: start 768, end 1920,
    // length 1152.
    uint64_t s = uint64_t(startSample / f->samplesPerBlock) * f->bytesPerBlock;
    uint64_t e = ((uint64_t(endSample) + f->samplesPerBlock) / f->samplesPerBlock) * f->bytesPerBlock;
    f->loopStart = Clamp32(s);
    f->loopLength = e > s ? Clamp32(e - s) : 0;
  }
  if (sdat) {
    // A looping sound is read only up to its loop end; what follows the loop is left out of the
    // size.
    f->dataSize = Looping(*f) ? Clamp32(uint64_t(f->loopStart) + f->loopLength) : Clamp32(sdatSize);
    if (!header) f->dataOffset = Clamp32(sdatOffset);
  } else if (header && Looping(*f)) {
    f->dataSize = Clamp32(uint64_t(f->loopStart) + f->loopLength);
  }
}

// Fills the mix values common to all forms, then lets the tag at 0 choose how the format is read.
// The sizes taken from offsets 20 to 36 are first values that a branch may replace.
uint32_t StreamSoundHeader(const Head& h, WoStreamFormat* f) {
  f->streamHeader = true;
  f->dataSize = h.U32(20);
  f->dataOffset = h.U32(24);
  f->loopStart = h.U32(32);
  f->loopLength = h.U32(36);
  WoStreamMixValues& m = f->mix;
  m.volumeDb = h.F32(52);
  m.lfeDb = h.F32(56);
  m.pitchCents = float(int32_t(h.U32(60)));
  m.pan = h.F32(64);
  m.stereoWidth = h.F32(68);
  m.centreMix = h.F32(80);
  m.headerValue = int32_t(h.U32(84));
  // A header too short for the filters means 1.0, not the 0 that Head would give.
  m.lowPass = h.Has(88, 4) ? h.F32(88) : 1.0f;
  m.highPass = h.Has(92, 4) ? h.F32(92) : 1.0f;
  m.bus = int32_t(h.U32(96));
  m.fxBus = int32_t(h.U32(104));
  m.sendDb = h.F32(108);
  m.pausable = h.Has(124, 1) && (h.v.data()[124] & 1) != 0;
  uint32_t tag = h.Id(0);
  if (tag == Tag("vag\0")) {
    if (!h.Has(188, 4)) return kWoStreamNoFormat;
    f->format = Tag("VAG ");
    f->channels = 1;
    f->sampleRate = h.U32(188);
    f->bytesPerBlock = 16;
    f->samplesPerBlock = 28;
    uint64_t bytes = Looping(*f) ? uint64_t(f->loopStart) + f->loopLength : f->dataSize;
    // Each 16-byte block holds 28 samples: 160 bytes give 280.
    f->totalSamples = Clamp32(bytes * 28 / 16);
  } else if (tag == Tag("wav\0")) {
    if (!h.Has(188, 14)) return kWoStreamNoFormat;
    f->format = Tag("PCM ");
    f->channels = h.U16(190);
    f->sampleRate = h.U32(192);
    f->bytesPerBlock = h.U16(200);
    f->samplesPerBlock = 1;
    if (f->bytesPerBlock == 0) return kWoStreamNoFormat;
    if (Looping(*f)) f->dataSize = Clamp32(uint64_t(f->loopStart) + f->loopLength);
    f->totalSamples = f->dataSize / f->bytesPerBlock;
  } else if (tag == Tag("is14")) {
    uint32_t offset = f->dataOffset;
    KrsfChunks(h, 188, 64, true, f);
    f->dataOffset = offset;
  } else {
    return kWoStreamNoFormat;  // "at3": no format on this platform
  }
  return 0;
}

uint32_t Riff(const Head& h, WoStreamFormat* f) {
  if (h.Id(8) != Tag("WAVE")) return kWoStreamNoFormat;
  uint32_t loopStartSample = 0, loopEndSample = 0;
  bool smpl = false;
  bool at3 = false;
  for (size_t pos = 12; pos + 8 <= h.v.size();) {
    uint32_t id = h.Id(pos), size = h.U32(pos + 4);
    if (id == Tag("fmt ")) {
      // Tag 0xFFFE selects AT3P and every other tag PCML. "fact" and "data" below depend on this
      // choice, so "fmt " has to come before them.
      at3 = h.U16(pos + 8) == 0xFFFE;
      if (at3) {
        f->format = Tag("AT3P");
        f->dataOffset = 0;
        // The data is the whole file from offset 0, and the RIFF size leaves out its own first 8
        // bytes.
        f->dataSize = Clamp32(uint64_t(h.U32(4)) + 8);
        f->samplesPerBlock = h.U16(pos + 26);
      } else {
        f->format = Tag("PCML");
        f->samplesPerBlock = 1;
      }
      f->sampleRate = h.U32(pos + 12);
      f->channels = h.U16(pos + 10);
      f->bytesPerBlock = h.U16(pos + 20);
    } else if (id == Tag("smpl") && h.Has(pos, 60)) {
      loopStartSample = h.U32(pos + 52);
      loopEndSample = h.U32(pos + 56);
      smpl = true;
    } else if (id == Tag("fact") && at3) {
      f->codecDelay = h.U32(pos + 16);
      f->totalSamples = h.U32(pos + 8);
    } else if (id == Tag("data") && !at3) {
      f->dataSize = size;
      f->dataOffset = uint32_t(pos + 8);
    }
    uint64_t next = uint64_t(pos) + 8 + size;
    if (next > h.v.size()) break;
    pos = size_t(next);
  }
  if (f->format == 0) return kWoStreamNoFormat;
  if (f->bytesPerBlock == 0 || (at3 && f->samplesPerBlock == 0)) return kWoStreamNoFormat;
  if (smpl && loopEndSample > loopStartSample) {
    if (!at3) {
      f->loopStart = Clamp32(uint64_t(loopStartSample) * f->bytesPerBlock);
      f->loopLength = Clamp32(uint64_t(loopEndSample - loopStartSample) * f->bytesPerBlock);
    } else {
      // Byte loop values rounded out to whole codec blocks.
      uint64_t s = uint64_t(loopStartSample / f->samplesPerBlock) * f->bytesPerBlock;
      // The end is rounded up, and an end exactly on a block boundary adds no block: 4096 with
      // 2048 samples a block gives 2.
      uint64_t e = (uint64_t(loopEndSample) + f->samplesPerBlock - 1) / f->samplesPerBlock * f->bytesPerBlock;
      f->loopStart = Clamp32(s);
      f->loopLength = Clamp32(e - s);
    }
  }
  if (!at3) {
    uint64_t bytes = Looping(*f) ? uint64_t(f->loopStart) + f->loopLength : f->dataSize;
    f->totalSamples = Clamp32(bytes / f->bytesPerBlock);
  } else if (f->totalSamples >= f->codecDelay) {
    // Subtracted only when it fits, so the unsigned count cannot wrap.
    f->totalSamples -= f->codecDelay;
  }
  if (Looping(*f)) f->dataSize = Clamp32(uint64_t(f->loopStart) + f->loopLength);
  return 0;
}

// AIFF: chunk sizes, channels and sample size big-endian, as AIFF stores
// them.
uint32_t Aiff(const Head& h, WoStreamFormat* f) {
  if (h.Id(8) != Tag("AIFF")) return kWoStreamNoFormat;
  for (size_t pos = 12; pos + 8 <= h.v.size();) {
    uint32_t id = h.Id(pos), size = h.U32BE(pos + 4);
    if (id == Tag("COMM") && h.Has(pos, 26)) {
      f->channels = h.U16BE(pos + 8);
      // One block is one frame of every channel.
      f->bytesPerBlock = f->channels * (h.U16BE(pos + 14) / 8u);
      double rate = woSoundExtendedToDouble(h.v.data() + pos + 16);
      // Converting a double outside the uint32_t range is undefined, so the range is tested first.
      f->sampleRate = rate > 0 && rate < 4294967295.0 ? uint32_t(rate) : 0;
      f->format = Tag("PCM ");
      f->samplesPerBlock = 1;
    } else if (id == Tag("SSND") && h.Has(pos, 16)) {
      // The samples follow the chunk's offset and block-size words (and
      // the offset's padding), not the chunk header.
      uint32_t skip = h.U32BE(pos + 8);
      uint64_t lead = 8 + uint64_t(skip);
      // With size 1008 and no skip, 8 bytes go to the two words and 1000 are samples, starting 16
      // bytes after the chunk's start.
      f->dataSize = size > lead ? Clamp32(size - lead) : 0;
      f->dataOffset = Clamp32(uint64_t(pos) + 8 + lead);
    }
    uint64_t next = uint64_t(pos) + 8 + ((uint64_t(size) + 1) & ~uint64_t(1));
    if (next > h.v.size()) break;
    pos = size_t(next);
  }
  if (f->format == 0) return kWoStreamNoFormat;
  if (f->bytesPerBlock == 0) return kWoStreamNoFormat;
  f->totalSamples = f->dataSize / f->bytesPerBlock;
  return 0;
}

}  // namespace

// Picks a reader by the first four bytes, then applies the checks they share. kWoStreamUnknown
// means no reader knows the id; kWoStreamNoFormat means one did but found nothing usable, or that
// out is null. Since a reader may have filled some fields before failing, *out counts only when
// the result is 0.
uint32_t woStreamIdentify(base::ByteView head, WoStreamFormat* out) {
  if (!out) return kWoStreamNoFormat;
  *out = WoStreamFormat{};
  Head h{head.Sub(0, head.size() < kWoStreamHeadBytes ? head.size() : kWoStreamHeadBytes)};
  WoStreamFormat& f = *out;
  uint32_t first = h.Id(0);
  uint32_t r;
  if (first == Tag("RIFF")) {
    r = Riff(h, &f);
  } else if (first == Tag("FORM")) {
    r = Aiff(h, &f);
  } else if (first == Tag("VAGp")) {
    f.vagFile = true;
    f.format = Tag("VAG ");
    f.dataSize = h.U32BE(12);
    f.sampleRate = h.U32BE(16);
    f.dataOffset = 48;
    f.channels = 1;
    f.bytesPerBlock = 16;
    f.samplesPerBlock = 28;
    // Whole blocks only: 1600 bytes are 100 blocks, or 2800 samples.
    f.totalSamples = Clamp32(uint64_t(f.dataSize / 16) * 28);
    r = 0;
  } else if (first == Tag("KRSF") && h.Id(8) == Tag("IS14")) {
    f.krsfFile = true;
    KrsfChunks(h, 0, 64, false, &f);
    r = 0;
  } else if (first == Tag("wav\0") || first == Tag("vag\0") || first == Tag("at3\0") || first == Tag("is14")) {
    r = StreamSoundHeader(h, &f);
  } else {
    return kWoStreamUnknown;
  }
  if (r != 0) return r;
  if (f.format == 0 || f.dataSize == 0) return kWoStreamNoFormat;
  // Every format passes here, so a 0 result promises non-zero size, blocks and samples per block,
  // and 1 to 8 channels.
  if (f.channels == 0 || f.channels > kMaxChannels || f.bytesPerBlock == 0 || f.samplesPerBlock == 0)
    return kWoStreamNoFormat;
  return 0;
}

// Builds the header a decoder is given and returns its length. Capacity is tested before anything
// is written, so a 0 leaves out untouched.
uint32_t woStreamDecoderHeader(const WoStreamFormat& f, base::ByteView head, uint8_t* out, uint32_t capacity) {
  if (!out) return 0;
  auto put = [out](size_t at, uint32_t v) { base::StoreU32LE(out + at, v); };
  if (f.format == Tag("PCM ") || f.format == Tag("PCML")) {
    if (capacity < 20 || f.bytesPerBlock == 0) return 0;
    put(0, f.channels);
    put(4, f.sampleRate);
    put(8, f.totalSamples);
    // A PCM block is one frame, so dividing turns loop bytes into samples: 400 bytes at 4 a frame
    // are sample 100.
    put(12, f.loopStart / f.bytesPerBlock);
    put(16, f.loopLength / f.bytesPerBlock);
    return 20;
  }
  if (f.format == Tag("VAG ")) {
    if (capacity < 64) return 0;
    std::memset(out, 0, 64);
    std::memcpy(out, "VAGp", 4);
    put(12, f.dataSize);
    put(16, f.sampleRate);
    if (!f.vagFile) {
      // Bytes to samples: 32 * 28 / 16 = 56. For a "VAGp" file the two fields stay 0 from the
      // memset.
      put(20, Clamp32(uint64_t(f.loopStart) * 28 / 16));
      put(24, Clamp32(uint64_t(f.loopLength) * 28 / 16));
    }
    return 64;
  }
  if (f.format == Tag("IS14")) {
    size_t used = head.size() < kWoStreamHeadBytes ? head.size() : kWoStreamHeadBytes;
    size_t from = f.krsfFile ? 0 : 188;
    if (used <= from) return 0;
    size_t n = used - from;
    if (n > capacity) return 0;
    std::memcpy(out, head.data() + from, n);
    return uint32_t(n);
  }
  if (f.format == Tag("AT3P")) {
    if (capacity < 40) return 0;
    std::memset(out, 0, 40);
    std::memcpy(out, "RIFF", 4);
    put(4, 40);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    put(16, 18);
    base::StoreU16LE(out + 20, 0xFFFE);
    base::StoreU16LE(out + 22, uint16_t(f.channels));
    put(24, f.sampleRate);
    return 40;
  }
  return 0;
}

// The offset table starts at 32 with 4 bytes an entry, so entry 3 is at 44. Once the first 32
// bytes are there, *count and *dataArea are written even when index is out of range; *headerOffset
// is written only on success.
bool woStreamBankEntry(base::ByteView bank, uint32_t index, uint32_t* count, uint32_t* dataArea,
                       uint32_t* headerOffset) {
  if (!bank.Has(0, 32) || !count || !dataArea || !headerOffset) return false;
  *count = base::LoadU32LE(bank.data() + 12);
  *dataArea = base::LoadU32LE(bank.data() + 16);
  if (index >= *count || !bank.Has(32 + size_t(index) * 4, 4)) return false;
  *headerOffset = base::LoadU32LE(bank.data() + 32 + size_t(index) * 4);
  return true;
}
