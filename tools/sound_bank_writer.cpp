/*
 * Writes sound banks and the data that goes with them: label tables, stream headers, wave format
 * blocks and 3D sound settings. Entry turns one sound into its fixed fields plus its format block,
 * and serves both WriteSoundBank and WriteStreamSoundHeader. Buffers are sized and zeroed first
 * and then filled at fixed offsets, so fields not stored read as zero. The Demo functions build
 * descriptions for these writers.
 */
#include "tools/sound_bank_writer.h"

#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "tools/sound_writer.h"

namespace tools {
namespace {

void U32(Bytes& b, size_t at, uint32_t v) { base::StoreU32LE(b.data() + at, v); }
void I32(Bytes& b, size_t at, int32_t v) { base::StoreU32LE(b.data() + at, uint32_t(v)); }
void F32(Bytes& b, size_t at, float v) { base::StoreF32LE(b.data() + at, v); }
// Rounds up to a multiple of `a`: Align(17, 16) is 32, Align(16, 16) stays 16.
size_t Align(size_t v, size_t a) { return (v + a - 1) / a * a; }

// The fixed part ends at 188, right after the four user values at 172, and the format block
// follows. The entry's length thus depends on the format, so entries have to be found through the
// bank's offset table.
Bytes Entry(const SoundBankSound& s, uint32_t waveOffset) {
  Bytes e(188 + s.format.size(), 0);
  U32(e, 4, s.waveNumber);
  U32(e, 8, s.soundNumber);
  I32(e, 12, s.formatType);
  U32(e, 16, s.randomFlags);
  U32(e, 20, uint32_t(s.wave.size()));
  U32(e, 24, waveOffset);
  I32(e, 28, int32_t(s.format.size()));
  U32(e, 32, s.loopStart);
  U32(e, 36, s.loopLength);
  U32(e, 40, s.looped ? 1 : 0);
  I32(e, 44, s.extraLayers);
  I32(e, 48, s.nextLayer);
  F32(e, 52, s.baseVolume);
  F32(e, 56, s.lfeOffset);
  I32(e, 60, s.basePitch);
  F32(e, 64, s.basePan);
  F32(e, 68, s.stereoWidth);
  F32(e, 72, s.basePanDepth);
  I32(e, 76, s.delay);
  F32(e, 80, s.centreMix);
  I32(e, 84, s.set3D);
  F32(e, 88, s.lowPass);
  F32(e, 92, s.highPass);
  I32(e, 96, s.bus);
  I32(e, 100, s.group);
  I32(e, 104, s.fxBus);
  F32(e, 108, s.fxSendOffset);
  I32(e, 112, s.priority);
  I32(e, 116, s.probability);
  I32(e, 120, s.layerMode);
  U32(e, 124, s.flags);
  I32(e, 128, s.attack);
  I32(e, 144, s.release);
  F32(e, 148, s.loudness);
  I32(e, 152, s.pitchRange);
  F32(e, 156, s.volumeRange);
  F32(e, 160, s.panRange);
  F32(e, 164, s.panDepthRange);
  F32(e, 168, s.pitchScale);
  for (int i = 0; i < 4; ++i) I32(e, 172 + 4 * size_t(i), s.user[i]);
  if (!s.format.empty()) std::memcpy(e.data() + 188, s.format.data(), s.format.size());
  return e;
}

}  // namespace

SoundBankImage WriteSoundBank(const SoundBankDesc& d) {
  SoundBankImage out;
  Bytes waves;
  std::vector<uint32_t> waveOffsets;
  // Wave offsets count from the start of the wave area, not of the image. Waves of 20 and 8 bytes
  // get the offsets 0 and 32.
  for (const SoundBankSound& s : d.sounds) {
    waves.resize(Align(waves.size(), 16));
    waveOffsets.push_back(uint32_t(waves.size()));
    waves.insert(waves.end(), s.wave.begin(), s.wave.end());
  }
  Bytes& b = out.image;
  b.assign(kBankHeaderBytes + 4 * d.sounds.size(), 0);
  b[0] = d.marker;
  b[1] = d.major;
  b[2] = d.minor;
  U32(b, 8, d.bankId);
  U32(b, 12, uint32_t(d.sounds.size()));
  U32(b, 20, d.memorySize);
  U32(b, 24, kBankHeaderBytes);
  for (size_t i = 0; i < d.sounds.size(); ++i) {
    b.resize(Align(b.size(), 4));
    // The entry's offset from the start of the image, taken after the alignment above.
    U32(b, kBankHeaderBytes + 4 * i, uint32_t(b.size()));
    Bytes e = Entry(d.sounds[i], waveOffsets[i]);
    b.insert(b.end(), e.begin(), e.end());
  }
  // With separate data the waves go to `out.data`, and the word at 16 keeps its zero. The wave
  // offsets in the entries are the same in both cases.
  if (d.separateData) {
    out.data = waves;
  } else {
    b.resize(Align(b.size(), 16));
    U32(b, 16, uint32_t(b.size()));
    b.insert(b.end(), waves.begin(), waves.end());
  }
  return out;
}

Bytes WriteLabelTable(const std::vector<std::string>& labels, bool english, bool bigEndian) {
  Bytes b(8 + 48 * labels.size(), 0);
  uint32_t magic = english ? 0x534C4250u : 0x454C4250u;
  if (bigEndian) {
    base::StoreU32BE(b.data(), magic);
    base::StoreU32BE(b.data() + 4, uint32_t(labels.size()));
  } else {
    U32(b, 0, magic);
    U32(b, 4, uint32_t(labels.size()));
  }
  // A label shorter than 48 bytes is followed by zeros; a longer one is cut and fills its field
  // with no terminator. Label 2 starts at 8 + 96 = 104.
  for (size_t i = 0; i < labels.size(); ++i)
    std::memcpy(b.data() + 8 + 48 * i, labels[i].data(), labels[i].size() < 48 ? labels[i].size() : 48);
  return b;
}

// A bank entry with the tag in its first four bytes, which Entry leaves zero. The wave offset is
// 0, and the samples themselves are not included.
Bytes WriteStreamSoundHeader(const char (&tag)[5], const SoundBankSound& s) {
  Bytes e = Entry(s, 0);
  std::memcpy(e.data(), tag, 4);
  U32(e, 20, uint32_t(s.wave.size()));
  return e;
}

// Of the fields PcmFormatBlock fills, this block holds just the channels, the rate and the bytes
// per frame; the rest stays zero.
Bytes StreamWavFormat(uint16_t channels, uint32_t rate) {
  Bytes f(16, 0);
  base::StoreU16LE(f.data() + 2, channels);
  base::StoreU32LE(f.data() + 4, rate);
  base::StoreU16LE(f.data() + 12, uint16_t(2 * channels));
  return f;
}

// For 16-bit samples a frame is 2 * channels bytes: stereo at 48000 Hz gives 4 bytes a frame and
// 192000 bytes a second.
Bytes PcmFormatBlock(uint16_t channels, uint32_t rate) {
  Bytes f(18, 0);
  base::StoreU16LE(f.data(), 1);
  base::StoreU16LE(f.data() + 2, channels);
  base::StoreU32LE(f.data() + 4, rate);
  base::StoreU32LE(f.data() + 8, rate * 2u * channels);
  base::StoreU16LE(f.data() + 12, uint16_t(2 * channels));
  base::StoreU16LE(f.data() + 14, 16);
  return f;
}

Bytes VagFormatBlock(uint32_t rate) {
  Bytes f(16, 0);
  base::StoreU32LE(f.data(), rate);
  return f;
}

Bytes Is14FormatBlock(uint16_t channels, uint32_t rate, uint32_t samples) {
  KrsfDesc k;
  k.channels = channels;
  k.rate = rate;
  k.sampleCount = samples;
  Bytes f = WriteKrsf(k);
  // Brings the block to exactly 64 bytes, whatever length WriteKrsf returned.
  f.resize(64, 0);
  return f;
}

Bytes WriteSound3DConfig(const Sound3DConfigDesc& d) {
  size_t n = d.sets.size();
  uint32_t stride = d.setDistance;
  // The last set takes just its own 304 bytes (ten points of 28 and six floats), not a full
  // stride: two sets 320 apart give 32 + 320 + 304 = 656. No sets is a case of its own because n -
  // 1 would wrap around. The stride must be at least 304, or sets would overlap.
  Bytes b(32 + (n == 0 ? 0 : (n - 1) * size_t(stride) + 304), 0);
  b[4] = d.kind;
  b[5] = d.major;
  b[6] = d.minor;
  // A negative value stands for the real number of sets; any other is stored as given, so the
  // header can announce a count that differs from the data.
  I32(b, 8, d.announcedSets < 0 ? int32_t(n) : d.announcedSets);
  U32(b, 12, stride);
  F32(b, 16, d.distanceScale);
  F32(b, 20, d.soundSpeed);
  F32(b, 24, d.maxPitchRatio);
  F32(b, 28, d.levelSlope);
  for (size_t i = 0; i < n; ++i) {
    const Sound3DSetDesc& s = d.sets[i];
    size_t at = 32 + i * stride;
    // Points past the tenth are ignored, as they would run into the values at 280. With fewer than
    // ten, the remaining places stay zero.
    for (size_t k = 0; k < s.points.size() && k < 10; ++k) {
      const Sound3DPointDesc& p = s.points[k];
      const float v[7] = {p.distance, p.volumeDb, p.sendDb, p.lfeDb, p.lowPass, p.highPass, p.priority};
      for (int c = 0; c < 7; ++c) F32(b, at + 28 * k + 4 * size_t(c), v[c]);
    }
    const float values[6] = {s.panDistance, s.coneInner, s.coneOuter, s.coneOuterLevel, s.coneOffset, s.kneeLevel};
    for (int c = 0; c < 6; ++c) F32(b, at + 280 + 4 * size_t(c), values[c]);
  }
  return b;
}

Sound3DSetDesc DefaultSound3DSet() {
  Sound3DSetDesc s;
  s.points = {{0, 0, -90, 0, 1.0f, 1.0f, 1.0f},       {5, 0, -90, -6, 0.9f, 1.0f, 0.9f},
              {10, -3, -90, -12, 0.8f, 1.0f, 0.8f},   {20, -6, -70, -20, 0.7f, 1.0f, 0.7f},
              {50, -12, -50, -30, 0.6f, 1.0f, 0.6f},  {100, -20, -30, -50, 0.5f, 1.0f, 0.5f},
              {300, -30, -20, -90, 0.4f, 1.0f, 0.4f}, {500, -40, -12, -90, 0.3f, 1.0f, 0.3f},
              {700, -50, -10, -90, 0.2f, 1.0f, 0.2f}, {900, -70, 0, -90, 0.1f, 1.0f, 0.1f}};
  return s;
}

// The 32 sets are equal except for the pan distance of set 1.
Sound3DConfigDesc DemoSound3DConfig() {
  Sound3DConfigDesc d;
  d.sets.assign(32, DefaultSound3DSet());
  d.sets[1].panDistance = 1.0f;
  return d;
}

SoundBankDesc DemoSoundBank() {
  SoundBankDesc d;
  d.bankId = 100;
  std::vector<int16_t> tone;
  // One second of tone holds exactly 440 periods, so the loop over the whole wave joins without a
  // jump.
  for (int i = 0; i < 48000; ++i)
    tone.push_back(static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0)));
  SoundBankSound s;
  s.format = PcmFormatBlock(1, 48000);
  s.wave = PcmSamples(tone, ChunkOrder::Big);
  s.looped = true;
  s.loopStart = 0;
  s.loopLength = uint32_t(s.wave.size());
  s.bus = 0;
  s.fxBus = -1;
  s.pitchScale = 1.0f;
  d.sounds.push_back(s);
  // The first sound is already copied into the bank, so `s` is reused for a second one that
  // differs in its numbers and its 3D setting.
  s.soundNumber = 1;
  s.waveNumber = 1;
  s.set3D = 1;
  d.sounds.push_back(s);
  return d;
}

}  // namespace tools
