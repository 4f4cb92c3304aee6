/*
 * Joins a label table and a sound bank image behind a small header, and can make a bank of sine
 * tones to fill it. ToneSe3 builds the description, taking its waves from ToneSe3Samples, and
 * WriteSe3 turns a description into bytes. Labels and sounds are matched by position alone.
 */
#include "tools/se3_writer.h"

#include <cmath>

#include "base/bytes.h"
#include "tools/sound_writer.h"

namespace tools {

namespace {
void PadTo16(Bytes* b) {
  while (b->size() % 16 != 0) b->push_back(0);
}
}  // namespace

Bytes WriteSe3(const Se3Desc& d) {
  Bytes out(kSe3HeaderBytes, 0);
  const Bytes table = WriteLabelTable(d.labels, false, d.bigEndianLabels);
  const Bytes bank = WriteSoundBank(d.bank).image;
  const uint32_t tableAt = uint32_t(out.size());
  out.insert(out.end(), table.begin(), table.end());
  PadTo16(&out);
  // Taken after the padding, so that the stored offset is the aligned start of the bank.
  const uint32_t bankAt = uint32_t(out.size());
  out.insert(out.end(), bank.begin(), bank.end());
  base::StoreU32LE(out.data(), kSe3Magic);
  base::StoreU32LE(out.data() + 4, uint32_t(out.size()));
  base::StoreU32LE(out.data() + 8, tableAt);
  base::StoreU32LE(out.data() + 12, bankAt);
  return out;
}

// 48 samples make a millisecond, so 200 ms gives 9600 samples; index 2 sounds at 520 Hz.
std::vector<int16_t> ToneSe3Samples(uint32_t index, uint32_t ms) {
  const double hz = 300.0 + 110.0 * index;
  std::vector<int16_t> samples(size_t(ms) * 48);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * double(i) / 48000.0));
  return samples;
}

Se3Desc ToneSe3(const std::vector<std::string>& labels, uint32_t bankId, uint32_t ms, bool looped) {
  Se3Desc d;
  d.labels = labels;
  d.bank.bankId = bankId;
  for (uint32_t i = 0; i < labels.size(); ++i) {
    SoundBankSound s;
    s.format = PcmFormatBlock(1, 48000);
    s.wave = PcmSamples(ToneSe3Samples(i, ms), ChunkOrder::Big);
    s.looped = looped;
    // The loop length is counted in bytes of the wave, not in samples.
    s.loopLength = looped ? uint32_t(s.wave.size()) : 0;
    s.waveNumber = i;
    s.soundNumber = i;
    s.fxBus = -1;
    s.set3D = 1;
    d.bank.sounds.push_back(s);
  }
  return d;
}

}  // namespace tools
