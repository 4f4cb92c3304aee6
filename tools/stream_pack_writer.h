// Writer of the stream pack table "snd/STRCONFIG.STP" (big-endian): a
// 32-byte header (pack count at 4, count of the second table at 8, the two
// table offsets at 12 and 16), the pack table and the second table (32-byte
// rows of a 16-character name and four words: 0, header block, label table
// block, cue pack block or 0xFFFFFFFF), then every pack's blocks, each a
// "KWZC" zlib block on a 16-byte boundary. Also a whole voice pack (stream
// bank, labels and lip-sync cues) for fixtures, fuzz seeds and demo data.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/stream_bank_writer.h"
#include "tools/writer_util.h"

namespace tools {

constexpr uint32_t kStreamPackRowBytes = 32;
constexpr uint32_t kStreamPackHeaderBytes = 32;

// One pack of the table: its name (at most 15 characters; longer names are
// cut) and its blocks before packing.
struct StreamPackDesc {
  std::string name;
  Bytes header = Bytes(16, 0);
  Bytes labels;               // a label table block (WriteLabelTable)
  std::optional<Bytes> cues;  // a cue pack block (WriteCuePack), or none
};

// The table with `packs`; the second table holds `secondRows` rows named
// after the packs' rows (empty names past them), its words 4-7 zero.
Bytes WriteStreamPackTable(const std::vector<StreamPackDesc>& packs, uint32_t secondRows = 0);

// A pack of mono 16-bit PCM voices at 48000 Hz, one per label, each
// `frames` frames of a constant value; with cues, voice i's cue has rate 30
// and `cueEntries` mouth values, entry j holding (i + j) % 4.
struct VoicePackFiles {
  StreamPackDesc desc;
  Bytes bank;  // the stream file "NAME.wob"
};
VoicePackFiles WriteVoicePack(const std::string& name, const std::vector<std::string>& labels, uint32_t frames,
                              bool withCues, uint32_t cueEntries = 30);

}  // namespace tools

namespace tools {

// The demo data's "snd/STRCONFIG.STP" and its stream files (by file name,
// for "stream/"): pack 0 "MUSIC00" with two looping music labels
// ("MUS_DEMO_A" at 220 and 330 Hz, "MUS_DEMO_B" at 260 and 390 Hz), pack 1 "VOSCE00" (scene voices "VS_DEMO_01",
// "VS_DEMO_02") and pack 2 "VOBTL00" (battle voice "VB01_0001" and the four
// demo members' growth lines "BOK_C000_1803" ...), the voice
// packs with lip-sync cues, and the voice packs' English "_us" files.
struct DemoStreamPackTable {
  Bytes table;
  std::vector<std::pair<std::string, Bytes>> files;
};
DemoStreamPackTable WriteDemoStreamPackTable();

}  // namespace tools
