// Writers of the stream players' and stream channels' data: stream banks
// (entry count, entry offsets, stream sound headers, a data area) and cue
// packs ("iPck", big-endian, one lip-sync cue per stream), for fixtures,
// fuzz seeds and the demo data.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sound_bank_writer.h"
#include "tools/writer_util.h"

namespace tools {

// One entry: its stream sound header (tag and values of `sound`; the data
// offset is filled in) and its data.
struct StreamBankEntry {
  std::string tag = "wav";  // "wav", "vag", "at3" or "is14"
  SoundBankSound sound;     // format block, wave data, loop and mixing values
};

// A stream bank: 32-byte header (count at 12, data area offset at 16), the
// entry offset table at 32, the entries' 1024-byte header slots, then the
// data area with every entry's data, each on a 16-byte boundary.
Bytes WriteStreamBank(const std::vector<StreamBankEntry>& entries);

// A "wav" entry of 16-bit big-endian PCM.
StreamBankEntry StreamPcmEntry(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                               uint32_t loopStartFrame = 0, uint32_t loopFrames = 0);
// A "vag" entry: the samples ADPCM-encoded, the loop in frames rounded to
// whole 28-sample blocks.
StreamBankEntry StreamVagEntry(const std::vector<int16_t>& samples, uint32_t rate, uint32_t loopStartBlock = 0,
                               uint32_t loopBlocks = 0);

// A lip-sync cue: rate (entries per second) and mouth values 0..3.
struct CueDesc {
  uint16_t rate = 30;
  std::vector<uint8_t> values;
};
// A cue pack: "iPck", count, offset table and data area offsets, the offset
// table (missing cues as 0xFFFFFFFF), the cues; all big-endian.
Bytes WriteCuePack(const std::vector<std::optional<CueDesc>>& cues);

}  // namespace tools

namespace tools {

// The demo stream pack the sound check plays: a stream bank of a looping
// stereo music entry ("BGM_CHECK": 1.5 s, looping over its last second)
// and two mono voice entries ("VO_CHECK_A", "VO_CHECK_B"), all 16-bit PCM
// at 48000 Hz; its label table (big-endian, as packs hold them) and a cue
// pack with a cue for each voice.
struct DemoStreamPackFiles {
  Bytes bank, labels, cues;
};
constexpr uint32_t kDemoMusicFrames = 72000, kDemoMusicLoopStart = 24000;
constexpr uint32_t kDemoVoiceFrames = 38400;
// Sample values of the demo entries (music interleaved left, right: a
// tone on each side, 220 and 330 Hz unless asked otherwise).
std::vector<int16_t> DemoMusicSamples(double leftHz = 220.0, double rightHz = 330.0);
std::vector<int16_t> DemoVoiceSamples(int voice);
DemoStreamPackFiles DemoStreamPack();

}  // namespace tools
