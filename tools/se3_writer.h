// Writer of sound-effect bank files (".SE3"): a 16-byte header (the magic
// 0x53453320 and the offsets of the label table and the sound bank image,
// little-endian), the label table and the bank image, each on a 16-byte
// boundary; for fixtures, fuzz seeds and the demo data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sound_bank_writer.h"
#include "tools/writer_util.h"

namespace tools {

constexpr uint32_t kSe3Magic = 0x53453320u;
constexpr uint32_t kSe3HeaderBytes = 16;

struct Se3Desc {
  std::vector<std::string> labels;  // one per sound of the bank, in order
  SoundBankDesc bank;
  bool bigEndianLabels = false;  // the label table as a console file holds it
};
Bytes WriteSe3(const Se3Desc& d);

// A bank of short mono tones (16-bit PCM at 48000 Hz), one per label: sound
// i lasts `ms` milliseconds at 300 + 110 i Hz, amplitude 8000; looped over
// its whole wave when asked.
Se3Desc ToneSe3(const std::vector<std::string>& labels, uint32_t bankId, uint32_t ms = 200, bool looped = false);
// The samples of ToneSe3's sound i.
std::vector<int16_t> ToneSe3Samples(uint32_t index, uint32_t ms = 200);

}  // namespace tools
