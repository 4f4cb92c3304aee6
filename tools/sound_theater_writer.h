// Writer of the sound theater's list: the "KZRSTDF" image (an 80-byte
// header, titles of 64 bytes, entries of 112, tracks of 64, conditions of 8,
// entry lists A and B, the condition-kind and condition-value lists, then
// the string area), packed into entry 0 of the FPS4 pack "menu/
// SoundTheater.dat" beside a "KZRSTRD" string table in entry 1; "Sound
// Theater" save blocks; and the demo list. Numbers are little-endian. The
// odd-file knobs write the damaged forms the tests need.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fps4_writer.h"
#include "tools/writer_util.h"

namespace tools {

struct SoundTheaterTitleDesc {
  uint32_t kind = 0;  // 0 music, 1 or 2 voice
  std::string name;
  int32_t textId = 0;
  uint32_t listAFirst = 0, listACount = 0, listBFirst = 0, listBCount = 0;
};

struct SoundTheaterEntryDesc {
  int32_t id = 0;
  std::string name;
  uint32_t title = 0;
  int32_t text2 = 0;        // entry text 2
  int32_t displayText = 0;  // entry text 3
  std::string pack = "NULL";
  uint32_t value6 = 0;
  uint32_t flags = 0;
  uint32_t firstTrack = 0, trackCount = 0;
  int32_t description = 0;
  uint32_t firstCondition = 0, conditionCount = 0;
  uint32_t character = 0;
  uint32_t firstKind = 0, kindsPerTrack = 0;
};

struct SoundTheaterTrackDesc {
  int32_t id = 0;
  std::string name;
  std::string label;  // music or voice label
  uint32_t entry = 0;
  int32_t text3 = 0, text4 = 0;
  uint32_t flags = 0;
  uint32_t length = 0;  // frames
  uint32_t value10 = 0;
  int32_t speaker = 0;
  uint32_t firstValue = 0;
  uint32_t value13 = 0;
};

struct SoundTheaterConditionDesc {
  uint16_t kind = 0;
  int32_t value = 0;
};

struct SoundTheaterListDesc {
  std::vector<SoundTheaterTitleDesc> titles;
  std::vector<SoundTheaterEntryDesc> entries;
  std::vector<SoundTheaterTrackDesc> tracks;
  std::vector<SoundTheaterConditionDesc> conditions;
  std::vector<int32_t> listA, listB, kinds, values;
  // Odd files.
  std::string magic = "KZRSTDF";
  uint32_t version = 10000;
  uint32_t trackCountDelta = 0;  // a track count past the table
};

Bytes WriteSoundTheaterList(const SoundTheaterListDesc& desc);

enum class SoundTheaterPacking { kStored, kZlib, kLzma };
// The pack: entry 0 the image packed as asked, entry 1 the string table
// (packed with zlib; none when `strings` is empty).
Bytes WriteSoundTheaterPack(const Bytes& image, const Bytes& strings,
                            SoundTheaterPacking packing = SoundTheaterPacking::kZlib);

// A "SoundTheater" save block: 128 positions, then bit sets A and B.
Bytes WriteSoundTheaterBlock(const std::vector<int32_t>& positions, const std::vector<int32_t>& bitsA,
                             const std::vector<int32_t>& bitsB);

// The demo list: a music title (the demo music "MUS_DEMO_A" and
// "MUS_DEMO_B") and a voice title (the demo scene voices), entries with each
// flag bit and each condition kind, pack labels of a voice pack and "null";
// and its string table (row i the text of index i).
SoundTheaterListDesc DemoSoundTheaterList();
Bytes DemoSoundTheaterStrings();
// The demo file "menu/SoundTheater.dat".
Bytes DemoSoundTheaterPack();

}  // namespace tools
