/*
 * Turns a sound theater description into its file image, and the image into a pack. The list
 * writer works out where every table starts from the element counts, then fills one zeroed buffer
 * in place, so bytes that no field covers stay zero. Names go through a string pool while the
 * records are written, and the pool is appended last. The pack writer compresses that image and
 * adds the string table beside it; the demo functions at the end feed this same path.
 */
#include "tools/sound_theater_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "tools/packed_writer.h"
#include "tools/text_writer.h"

namespace tools {

namespace {

// Stores into bytes that already exist, so the buffer must have its full size before the first
// call.
void U32(Bytes* out, size_t at, uint32_t v) { base::StoreU32LE(out->data() + at, v); }
// Low word first, which makes the eight bytes one little-endian number. The position need not be a
// multiple of 8; the records use offsets such as 4 and 12.
void U64(Bytes* out, size_t at, uint64_t v) {
  base::StoreU32LE(out->data() + at, uint32_t(v));
  base::StoreU32LE(out->data() + at + 4, uint32_t(v >> 32));
}

}  // namespace

Bytes WriteSoundTheaterList(const SoundTheaterListDesc& d) {
  StringPool strings;
  // Each table starts where the one before it ends, so a changed record size has to be changed
  // both here and in its fill loop. The demo list gives entries at 208, tracks at 768, conditions
  // at 1216, list A at 1248, list B at 1268, kinds at 1288, values at 1296 and strings at 1312.
  const size_t titlesAt = 80;
  const size_t entriesAt = titlesAt + d.titles.size() * 64;
  const size_t tracksAt = entriesAt + d.entries.size() * 112;
  const size_t conditionsAt = tracksAt + d.tracks.size() * 64;
  const size_t listAAt = conditionsAt + d.conditions.size() * 8;
  // List A is as long as the entry table.
  const size_t listALength = std::max(d.listA.size(), d.entries.size());
  const size_t listBAt = listAAt + listALength * 4;
  const size_t kindsAt = listBAt + d.listB.size() * 4;
  const size_t valuesAt = kindsAt + d.kinds.size() * 4;
  const size_t stringsAt = valuesAt + d.values.size() * 4;
  Bytes out(stringsAt, 0);
  // At most eight bytes are taken, so a long magic cannot run into the version at 8. The default
  // one has seven characters and leaves a zero behind it.
  std::memcpy(out.data(), d.magic.data(), std::min<size_t>(d.magic.size(), 8));
  U32(&out, 8, d.version);
  U32(&out, 16, uint32_t(titlesAt));
  U32(&out, 20, uint32_t(d.titles.size()));
  U32(&out, 24, uint32_t(entriesAt));
  U32(&out, 28, uint32_t(d.entries.size()));
  U32(&out, 32, uint32_t(tracksAt));
  // The delta changes only the announced count; the table and the offsets after it stay as they
  // are. Seven tracks with a delta of 1 are announced as 8.
  U32(&out, 36, uint32_t(d.tracks.size()) + d.trackCountDelta);
  U32(&out, 40, uint32_t(conditionsAt));
  U32(&out, 44, uint32_t(d.conditions.size()));
  U32(&out, 48, uint32_t(listAAt));
  U32(&out, 52, uint32_t(listBAt));
  U32(&out, 56, uint32_t(d.listB.size()));
  U32(&out, 60, uint32_t(kindsAt));
  U32(&out, 64, uint32_t(d.kinds.size()));
  // The value list gets an offset but no count; the word at 72 stays zero.
  U32(&out, 68, uint32_t(valuesAt));
  U32(&out, 76, uint32_t(stringsAt));
  for (size_t i = 0; i < d.titles.size(); ++i) {
    const SoundTheaterTitleDesc& t = d.titles[i];
    const size_t at = titlesAt + i * 64;
    U32(&out, at, t.kind);
    // The number from the pool is stored as it comes, in 64 bits; the place where the pool starts
    // is in the header at 76.
    U64(&out, at + 4, strings.Add(t.name));
    U32(&out, at + 12, uint32_t(t.textId));
    U32(&out, at + 20, t.listAFirst);
    U32(&out, at + 24, t.listACount);
    U32(&out, at + 28, t.listBFirst);
    U32(&out, at + 32, t.listBCount);
  }
  for (size_t i = 0; i < d.entries.size(); ++i) {
    const SoundTheaterEntryDesc& e = d.entries[i];
    // The fields fill the first 72 of the 112 bytes and the rest stays zero. Titles likewise use
    // 36 of 64 bytes and tracks 56 of 64.
    const size_t at = entriesAt + i * 112;
    U32(&out, at, uint32_t(e.id));
    U64(&out, at + 4, strings.Add(e.name));
    U32(&out, at + 12, e.title);
    U32(&out, at + 16, uint32_t(e.text2));
    U32(&out, at + 20, uint32_t(e.displayText));
    U64(&out, at + 24, strings.Add(e.pack));
    U32(&out, at + 32, e.value6);
    U32(&out, at + 36, e.flags);
    U32(&out, at + 40, e.firstTrack);
    U32(&out, at + 44, e.trackCount);
    U32(&out, at + 48, uint32_t(e.description));
    U32(&out, at + 52, e.firstCondition);
    U32(&out, at + 56, e.conditionCount);
    U32(&out, at + 60, e.character);
    U32(&out, at + 64, e.firstKind);
    U32(&out, at + 68, e.kindsPerTrack);
  }
  for (size_t i = 0; i < d.tracks.size(); ++i) {
    const SoundTheaterTrackDesc& t = d.tracks[i];
    const size_t at = tracksAt + i * 64;
    U32(&out, at, uint32_t(t.id));
    U64(&out, at + 4, strings.Add(t.name));
    U64(&out, at + 12, strings.Add(t.label));
    U32(&out, at + 20, t.entry);
    U32(&out, at + 24, uint32_t(t.text3));
    U32(&out, at + 28, uint32_t(t.text4));
    U32(&out, at + 32, t.flags);
    U32(&out, at + 36, t.length);
    U32(&out, at + 40, t.value10);
    U32(&out, at + 44, uint32_t(t.speaker));
    U32(&out, at + 48, t.firstValue);
    U32(&out, at + 52, t.value13);
  }
  for (size_t i = 0; i < d.conditions.size(); ++i) {
    const size_t at = conditionsAt + i * 8;
    // The kind takes two bytes, low byte first. Bytes 2 and 3 stay zero so that the value starts
    // at 4.
    out[at] = uint8_t(d.conditions[i].kind);
    out[at + 1] = uint8_t(d.conditions[i].kind >> 8);
    U32(&out, at + 4, uint32_t(d.conditions[i].value));
  }
  for (size_t i = 0; i < d.listA.size(); ++i) U32(&out, listAAt + i * 4, uint32_t(d.listA[i]));
  for (size_t i = 0; i < d.listB.size(); ++i) U32(&out, listBAt + i * 4, uint32_t(d.listB[i]));
  for (size_t i = 0; i < d.kinds.size(); ++i) U32(&out, kindsAt + i * 4, uint32_t(d.kinds[i]));
  for (size_t i = 0; i < d.values.size(); ++i) U32(&out, valuesAt + i * 4, uint32_t(d.values[i]));
  // Must come after the last strings.Add. The buffer is exactly stringsAt bytes long here, so the
  // pool lands at the offset the header gives.
  out.insert(out.end(), strings.bytes.begin(), strings.bytes.end());
  return out;
}

Bytes WriteSoundTheaterPack(const Bytes& image, const Bytes& strings, SoundTheaterPacking packing) {
  // The choice applies to the list image alone; a value other than zlib or LZMA gives the stored
  // form.
  Bytes packed = packing == SoundTheaterPacking::kZlib   ? WriteKwzcZlib(image)
                 : packing == SoundTheaterPacking::kLzma ? WriteKwzcLzma(image)
                                                         : WritePackedStored(image);
  std::vector<Fps4Entry> entries(1);
  entries[0].name = "SOUNDTHEATER.BIN";
  entries[0].data = std::move(packed);
  if (!strings.empty()) {
    Fps4Entry table;
    table.name = "SOUNDTHEATER.STR";
    table.data = WriteKwzcZlib(strings);
    entries.push_back(std::move(table));
  }
  return WriteFps4(std::move(entries), Fps4Options{}).pack;
}

Bytes WriteSoundTheaterBlock(const std::vector<int32_t>& positions, const std::vector<int32_t>& bitsA,
                             const std::vector<int32_t>& bitsB) {
  // 128 positions of four bytes make 512, then two sets of 128 bits take 16 bytes each, at 512 and
  // 528.
  Bytes out(544, 0);
  // Positions past the 128th are dropped, and absent ones read as 0.
  for (size_t i = 0; i < positions.size() && i < 128; ++i) U32(&out, i * 4, uint32_t(positions[i]));
  // Bits count from the lowest in each byte: 10 sets mask 4 in byte 513. Numbers outside 0 to 127
  // are skipped, and a repeated number changes nothing.
  for (int32_t b : bitsA)
    if (b >= 0 && b < 128) out[512 + size_t(b) / 8] |= uint8_t(1u << (b % 8));
  for (int32_t b : bitsB)
    if (b >= 0 && b < 128) out[528 + size_t(b) / 8] |= uint8_t(1u << (b % 8));
  return out;
}

SoundTheaterListDesc DemoSoundTheaterList() {
  SoundTheaterListDesc d;
  // Title 0 music: entries 0 (open), 1 (after the clear), 2 (a story
  // condition). Title 1 voice: entries 3 (its track texts from the string
  // table, quoted names), 4 (a voice pack label, track conditions).
  d.titles = {{0, "MUSIC", 30613, 0, 3, 0, 3}, {1, "VOICE", 30614, 3, 2, 3, 2}};
  d.listA = {0, 1, 2, 3, 4};
  d.listB = {0, 1, 2, 3, 4};
  SoundTheaterEntryDesc e;
  // The values are matched to the fields by position, so a field added or moved in the struct
  // shifts them. Track and condition ranges are indexes into the tables below: this entry has
  // tracks 0 and 1, entry 3 has tracks 4 and 5.
  e = {0, "FIELD", 0, 30615, 30616, "NULL", 0, 1, 0, 2, 30617, 0, 0, 0, 0, 0};
  d.entries.push_back(e);
  e = {1, "ENDING", 0, 30618, 30619, "null", 0, 4 | 8, 2, 1, 0, 0, 0, 0, 0, 0};
  d.entries.push_back(e);
  e = {2, "STORY", 0, 30621, 30622, "NULL", 0, 0, 3, 1, 0, 0, 2, 0, 0, 0};
  d.entries.push_back(e);
  e = {3, "SCENE", 1, 30623, 30624, "NULL", 0, 2 | 16, 4, 2, 0, 2, 1, 1, 0, 0};
  d.entries.push_back(e);
  e = {4, "BATTLE", 1, 30625, 30626, "STP_STREAM_PACK_VOSCE01", 7, 0, 6, 1, 0, 3, 1, 2, 0, 2};
  d.entries.push_back(e);
  d.conditions = {{1, 1000000}, {2, 9}, {3, 5}, {5, 2}};
  d.kinds = {3, 5};
  // Track 203 starts at value 2, so 7 and 2 stand for the two kinds, 3 and 5, of its entry.
  d.values = {0, 0, 7, 2};
  d.tracks = {
      {101, "DEMO_A", "MUS_DEMO_A", 0, 30627, 0, 1, 600, 0, 0, 0, 0},
      {102, "DEMO_B", "MUS_DEMO_B", 0, 30628, 30629, 0, 900, 0, 0, 0, 0},
      {103, "FINALE", "MUS_DEMO_B", 1, 30630, 0, 2, 1200, 0, 0, 0, 0},
      {104, "TALE", "MUS_DEMO_A", 2, 30631, 0, 0, 600, 0, 0, 0, 0},
      {201, "SCENE_1", "VS_DEMO_01", 3, 0, 1, 0, 120, 0, 30632, 0, 0},
      {202, "SCENE_2", "VS_DEMO_02", 3, 2, 0, 0, 120, 0, 0, 0, 0},
      {203, "BATTLE_1", "VS_DEMO_01", 4, 30633, 0, 0, 120, 0, 0, 2, 0},
  };
  return d;
}

Bytes DemoSoundTheaterStrings() {
  StringTableContent table;
  table.codes = {"jp", "us"};
  const std::vector<std::string> rows = {"At the well", "The listener's answer", "Past the bridge"};
  // Both languages get the same rows, one column for each code. Tracks 201 and 202 refer to them
  // by the small text numbers 0 to 2.
  table.cells = {rows, rows};
  table.ids = {0, 1, 2};
  return WriteStringTable(table);
}

Bytes DemoSoundTheaterPack() {
  return WriteSoundTheaterPack(WriteSoundTheaterList(DemoSoundTheaterList()), DemoSoundTheaterStrings());
}

}  // namespace tools
