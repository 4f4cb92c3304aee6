// Stream bank and cue pack writers.
#include "tools/stream_bank_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "tools/sound_writer.h"

namespace tools {

namespace {
void Pad(Bytes& b, size_t align) {
  while (b.size() % align) b.push_back(0);
}
void PutLE(Bytes& b, size_t at, uint32_t v) { base::StoreU32LE(b.data() + at, v); }
void AppendBE32(Bytes& b, uint32_t v) {
  uint8_t t[4];
  base::StoreU32BE(t, v);
  b.insert(b.end(), t, t + 4);
}
void AppendBE16(Bytes& b, uint16_t v) {
  uint8_t t[2];
  base::StoreU16BE(t, v);
  b.insert(b.end(), t, t + 2);
}
}  // namespace

// With 3 entries the offset table ends at 44, the header slots start at 48 and the data area at 48
// + 3072 = 3120. That whole front part is reserved first, so its offsets stay fixed while data is
// appended.
Bytes WriteStreamBank(const std::vector<StreamBankEntry>& entries) {
  constexpr size_t kSlot = 1024;
  size_t table = 32 + 4 * entries.size();
  size_t headers = (table + 15) / 16 * 16;
  size_t dataArea = headers + kSlot * entries.size();
  Bytes out(dataArea, 0);
  PutLE(out, 12, uint32_t(entries.size()));
  PutLE(out, 16, uint32_t(dataArea));
  for (size_t i = 0; i < entries.size(); ++i) {
    const StreamBankEntry& e = entries[i];
    char tag[5] = {};
    // The header writer takes a 5-character array, so the tag is copied into a zeroed one; a tag
    // longer than 4 characters is cut.
    std::memcpy(tag, e.tag.data(), std::min<size_t>(4, e.tag.size()));
    Bytes h = WriteStreamSoundHeader(reinterpret_cast<const char(&)[5]>(tag), e.sound);
    // Counted from the start of the data area. This must come before the wave is appended, while
    // the buffer's end is still this entry's start.
    PutLE(h, 24, uint32_t(out.size() - dataArea));
    size_t at = headers + kSlot * i;
    PutLE(out, 32 + 4 * i, uint32_t(at));
    std::memcpy(out.data() + at, h.data(), std::min(h.size(), kSlot));
    out.insert(out.end(), e.sound.wave.begin(), e.sound.wave.end());
    // The data area starts on a 16-byte boundary, so padding after each wave keeps the next
    // entry's offset on one too.
    Pad(out, 16);
  }
  return out;
}

StreamBankEntry StreamPcmEntry(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                               uint32_t loopStartFrame, uint32_t loopFrames) {
  StreamBankEntry e;
  e.tag = "wav";
  e.sound.format = StreamWavFormat(channels, rate);
  e.sound.wave = PcmSamples(samples, ChunkOrder::Big);
  // Frames become bytes, two per sample in each channel: frame 24000 in stereo is byte 96000.
  e.sound.loopStart = loopStartFrame * 2u * channels;
  e.sound.loopLength = loopFrames * 2u * channels;
  // A loop length of 0 means no loop, whatever the start is.
  e.sound.looped = loopFrames != 0;
  e.sound.flags = 1;
  return e;
}

StreamBankEntry StreamVagEntry(const std::vector<int16_t>& samples, uint32_t rate, uint32_t loopStartBlock,
                               uint32_t loopBlocks) {
  StreamBankEntry e;
  e.tag = "vag";
  e.sound.format = VagFormatBlock(rate);
  e.sound.wave = EncodeVag(samples);
  // The loop arguments count 16-byte blocks, not frames: start 2 and length 5 give 32 and 80.
  e.sound.loopStart = loopStartBlock * 16;
  e.sound.loopLength = loopBlocks * 16;
  e.sound.looped = loopBlocks != 0;
  e.sound.flags = 1;
  return e;
}

// The cues are packed into `data` first, because the offset table stands before them in the pack.
// Offsets count from the start of the data area, so the first cue present is at 0.
Bytes WriteCuePack(const std::vector<std::optional<CueDesc>>& cues) {
  Bytes data;
  std::vector<uint32_t> offsets;
  for (const auto& c : cues) {
    if (!c) {
      offsets.push_back(0xFFFFFFFFu);
      continue;
    }
    offsets.push_back(uint32_t(data.size()));
    AppendBE16(data, c->rate);
    AppendBE16(data, uint16_t(c->values.size()));
    size_t at = data.size();
    data.resize(at + (c->values.size() + 3) / 4, 0);
    // Four 2-bit values share a byte, the first in the lowest bits: 1, 2, 3, 0 gives 0x39.
    for (size_t n = 0; n < c->values.size(); ++n) data[at + n / 4] |= uint8_t((c->values[n] & 3) << (2 * (n % 4)));
    Pad(data, 4);
  }
  Bytes out;
  out.insert(out.end(), {'i', 'P', 'c', 'k'});
  AppendBE32(out, uint32_t(cues.size()));
  AppendBE32(out, 16);
  AppendBE32(out, uint32_t(16 + 4 * cues.size()));
  for (uint32_t o : offsets) AppendBE32(out, o);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace tools

namespace tools {

// The looped part lasts 48000 frames, one second, so a tone of whole hertz has the same phase at
// both ends and repeats without a jump.
std::vector<int16_t> DemoMusicSamples(double leftHz, double rightHz) {
  std::vector<int16_t> s;
  for (uint32_t i = 0; i < kDemoMusicFrames; ++i) {
    s.push_back(int16_t(6000.0 * std::sin(2.0 * M_PI * leftHz * i / 48000.0)));
    s.push_back(int16_t(6000.0 * std::sin(2.0 * M_PI * rightHz * i / 48000.0)));
  }
  return s;
}

std::vector<int16_t> DemoVoiceSamples(int voice) {
  std::vector<int16_t> s;
  double f = voice == 0 ? 550.0 : 660.0;
  for (uint32_t i = 0; i < kDemoVoiceFrames; ++i) s.push_back(int16_t(8000.0 * std::sin(2.0 * M_PI * f * i / 48000.0)));
  return s;
}

DemoStreamPackFiles DemoStreamPack() {
  DemoStreamPackFiles files;
  StreamBankEntry music =
      StreamPcmEntry(DemoMusicSamples(), 2, 48000, kDemoMusicLoopStart, kDemoMusicFrames - kDemoMusicLoopStart);
  files.bank = WriteStreamBank(
      {music, StreamPcmEntry(DemoVoiceSamples(0), 1, 48000), StreamPcmEntry(DemoVoiceSamples(1), 1, 48000)});
  // Labels, bank entries and cues are matched by index, so the three lists must keep the same
  // order.
  files.labels = WriteLabelTable({"BGM_CHECK", "VO_CHECK_A", "VO_CHECK_B"}, true, true);
  std::vector<uint8_t> mouth;
  // 24 values at 30 per second last 0.8 s, as long as a demo voice (38400 / 48000). Each mouth
  // value is held for three entries.
  for (int i = 0; i < 24; ++i) mouth.push_back(uint8_t((i / 3) % 4));
  files.cues = WriteCuePack({std::nullopt, CueDesc{30, mouth}, CueDesc{30, mouth}});
  return files;
}

}  // namespace tools
