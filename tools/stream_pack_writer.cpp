/*
 * Builds the big-endian table of stream packs, and sample voice and music packs to fill it. The
 * table writer reserves the header and both row tables, then appends each pack's compressed blocks
 * and stores their offsets in its row. The wave data does not go into the table: it is returned
 * beside it as separate stream banks. Within a pack, labels, bank entries and any cues are built
 * in the same order, since an index has to mean the same sound in each. A voice pack is returned
 * as an unpacked description for the caller to put in a table, while the demo function returns a
 * finished table with its files.
 */
#include "tools/stream_pack_writer.h"

#include <cstring>

#include "base/bytes.h"
#include "tools/packed_writer.h"
#include "tools/sound_bank_writer.h"

namespace tools {

namespace {

void Align16(Bytes* b) {
  while (b->size() % 16 != 0) b->push_back(0);
}

// Padding comes before the block, so the returned offset is on a 16-byte boundary and is where the
// block really starts. Appending can move the buffer, so callers must keep offsets and not
// pointers across this call.
uint32_t AppendBlock(Bytes* out, const Bytes& data) {
  Align16(out);
  const uint32_t offset = uint32_t(out->size());
  const Bytes packed = WriteKwzcZlib(data);
  out->insert(out->end(), packed.begin(), packed.end());
  return offset;
}

void PutRow(uint8_t* row, const std::string& name, uint32_t header, uint32_t labels, uint32_t cues) {
  std::memset(row, 0, kStreamPackRowBytes);
  // The name is cut at 15 bytes, so byte 15 of the cleared row stays zero and ends it. The word at
  // 16 also stays zero.
  std::memcpy(row, name.data(), name.size() < 15 ? name.size() : 15);
  base::StoreU32BE(row + 20, header);
  base::StoreU32BE(row + 24, labels);
  base::StoreU32BE(row + 28, cues);
}

}  // namespace

Bytes WriteStreamPackTable(const std::vector<StreamPackDesc>& packs, uint32_t secondRows) {
  const uint32_t count = uint32_t(packs.size());
  const uint32_t packTable = kStreamPackHeaderBytes;
  // With 3 packs and 3 second rows the pack table is at 32, the second table at 128 and the first
  // block at 224.
  const uint32_t secondTable = packTable + count * kStreamPackRowBytes;
  Bytes out(secondTable + secondRows * kStreamPackRowBytes, 0);
  base::StoreU32BE(out.data() + 4, count);
  base::StoreU32BE(out.data() + 8, secondRows);
  base::StoreU32BE(out.data() + 12, packTable);
  base::StoreU32BE(out.data() + 16, secondTable);
  for (uint32_t i = 0; i < count; ++i) {
    const StreamPackDesc& p = packs[i];
    const uint32_t header = AppendBlock(&out, p.header);
    const uint32_t labels = AppendBlock(&out, p.labels);
    const uint32_t cues = p.cues ? AppendBlock(&out, *p.cues) : 0xFFFFFFFFu;
    // The row is written only now because its offsets come from the appends, and `out.data()` is
    // read again because they may have moved the buffer.
    PutRow(out.data() + packTable + i * kStreamPackRowBytes, p.name, header, labels, cues);
  }
  for (uint32_t i = 0; i < secondRows; ++i)
    PutRow(out.data() + secondTable + i * kStreamPackRowBytes, i < count ? packs[i].name : std::string(), 0, 0, 0);
  return out;
}

VoicePackFiles WriteVoicePack(const std::string& name, const std::vector<std::string>& labels, uint32_t frames,
                              bool withCues, uint32_t cueEntries) {
  VoicePackFiles files;
  files.desc.name = name;
  std::vector<StreamBankEntry> entries;
  std::vector<std::optional<CueDesc>> cues;
  for (size_t i = 0; i < labels.size(); ++i) {
    // Each voice has its own level, 1000 for the first and 1100 for the second, so a test can tell
    // them apart. The value fits 16 bits up to index 317.
    entries.push_back(StreamPcmEntry(std::vector<int16_t>(frames, int16_t(1000 + 100 * i)), 1, 48000));
    std::vector<uint8_t> values(cueEntries);
    for (uint32_t j = 0; j < cueEntries; ++j) values[j] = uint8_t((i + j) % 4);
    cues.push_back(CueDesc{30, values});
  }
  files.bank = WriteStreamBank(entries);
  files.desc.labels = WriteLabelTable(labels, true, true);
  // Without cues the optional stays empty, and the table row then gets 0xFFFFFFFF.
  if (withCues) files.desc.cues = WriteCuePack(cues);
  return files;
}

}  // namespace tools

namespace tools {

DemoStreamPackTable WriteDemoStreamPackTable() {
  DemoStreamPackTable out;
  // The second piece: the first's loop points, its own tones (260 and 390
  // Hz, where the first has 220 and 330), so a capture tells them apart.
  const std::vector<int16_t> second = DemoMusicSamples(260.0, 390.0);
  // The battle's pieces: the fight's and the victory's, each with tones of
  // its own (the fight 294 and 440 Hz, the victory 330 and 494 Hz).
  StreamPackDesc music;
  music.name = "MUSIC00";
  // These names stand in the order of the four bank entries below; a new piece needs a place in
  // both lists.
  music.labels = WriteLabelTable({"MUS_DEMO_A", "MUS_DEMO_B", "MUS_B01_NOR_CAP1", "MUS_B17_WIN01"}, true, true);
  const uint32_t loop = kDemoMusicFrames - kDemoMusicLoopStart;
  out.files.push_back(
      {"MUSIC00.wob",
       WriteStreamBank({StreamPcmEntry(DemoMusicSamples(), 2, 48000, kDemoMusicLoopStart, loop),
                        StreamPcmEntry(second, 2, 48000, kDemoMusicLoopStart, loop),
                        StreamPcmEntry(DemoMusicSamples(294.0, 440.0), 2, 48000, kDemoMusicLoopStart, loop),
                        StreamPcmEntry(DemoMusicSamples(330.0, 494.0), 2, 48000, kDemoMusicLoopStart, loop)})});
  std::vector<uint8_t> mouth;
  for (int i = 0; i < 24; ++i) mouth.push_back(uint8_t((i / 3) % 4));
  // Besides returning the pack's description, each call adds two stream files to `out.files`.
  auto voices = [&](const char* name, const std::vector<std::string>& labels) {
    StreamPackDesc d;
    d.name = name;
    d.labels = WriteLabelTable(labels, true, true);
    std::vector<StreamBankEntry> entries;
    std::vector<std::optional<CueDesc>> cues;
    for (size_t i = 0; i < labels.size(); ++i) {
      // The two demo tones alternate, so voices 0, 2 and 4 sound the same.
      entries.push_back(StreamPcmEntry(DemoVoiceSamples(int(i % 2)), 1, 48000));
      cues.push_back(CueDesc{30, mouth});
    }
    d.cues = WriteCuePack(cues);
    const Bytes bank = WriteStreamBank(entries);
    out.files.push_back({std::string(name) + ".wob", bank});
    // The "_us" file holds the same bytes as the plain one.
    out.files.push_back({std::string(name) + "_us.wob", bank});
    return d;
  };
  // A braced list is evaluated from left to right, so the scene voices' files are added before the
  // battle voices' files, after the music's.
  out.table = WriteStreamPackTable(
      {music, voices("VOSCE00", {"VS_DEMO_01", "VS_DEMO_02"}),
       voices("VOBTL00", {"VB01_0001", "BOK_C000_1803", "MIV_C000_1803", "DUL_C000_1803", "ZEF_C000_1803"})},
      3);
  return out;
}

}  // namespace tools
