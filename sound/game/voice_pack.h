// Streamed voice and music packs: the stream pack table "snd/STRCONFIG.STP"
// (big-endian: pack count, count of a second table, the two table offsets;
// 32-byte rows of a 16-character name and the offsets of a pack's header,
// label table and cue pack blocks, each packed), the five stream pack slots
// that open a pack on a free stream channel from its row and its stream
// file "ROOT" + "NAME" + ".wob", the English renaming of the scene and
// battle voice packs to their "_us" files, and the length of a voice in
// frames from its lip-sync cue. Work thread only.
//
// The table is outside input: its counts and table offsets are checked when
// it loads (a bad table holds no packs), every row's block offsets, packed
// sizes and name when its pack loads (a bad row fails its pack, the slot
// stays empty).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

constexpr int32_t kStreamPackSlots = 5;
constexpr size_t kStreamPackNameBytes = 16;
constexpr size_t kStreamRootBytes = 256;
constexpr uint32_t kStreamPackRowSize = 32;
constexpr uint32_t kNoCueBlock = 0xFFFFFFFFu;

struct StreamPackRow {
  char name[kStreamPackNameBytes];  // zero-terminated when valid
  uint32_t word4;
  uint32_t header;  // block offsets from the file start
  uint32_t labels;
  uint32_t cues;  // kNoCueBlock: none
};

// The table as loaded: a copy of the file and its pack rows in the
// machine's order.
struct StreamPackTable {
  std::vector<uint8_t> image;
  std::vector<StreamPackRow> packs;
  uint32_t secondCount = 0;
};

namespace sound::game {

// Checks the header and both tables against the size and reads the rows.
base::Result<StreamPackTable> ParseStreamPackTable(const void* image, size_t size);

// One unpacked block of a pack: a 16-byte-aligned heap block freed with the
// owner.
struct PackBuffer {
  PackBuffer() = default;
  PackBuffer(PackBuffer&& other) noexcept;
  PackBuffer& operator=(PackBuffer&& other) noexcept;
  PackBuffer(const PackBuffer&) = delete;
  PackBuffer& operator=(const PackBuffer&) = delete;
  ~PackBuffer() { Free(); }
  // Unpacks the block at `offset` of `image`; the error says what and where.
  static base::Result<PackBuffer> Unpack(const std::vector<uint8_t>& image, uint32_t offset, const char* what);
  void Free();
  uint8_t* data = nullptr;
  size_t size = 0;
};

}  // namespace sound::game

struct StreamPackSlot {
  bool loaded = false;
  bool category = false;  // the category flag: 4 (voices) when set, else 1
  sound::game::PackBuffer labels;
  sound::game::PackBuffer header;
  int32_t pack = 0;
  int16_t channel = 0;
  sound::game::PackBuffer cues;
};

// Keeps the table (nothing when it is refused, the reason logged once;
// nothing for a null image).
void LoadStreamPackTable(const void* image, uint32_t size);
const StreamPackTable& GetStreamPackTable();
// The stream root, "sim:/" at first; a path of 256 characters or more is
// refused (the root stays).
void SetStreamRoot(const char* path);
const char* GetStreamRoot();
// True when the pack is open on a stream channel in the slot; any failure
// leaves the slot empty.
bool LoadVoicePack(int32_t slot, int32_t pack, int32_t capacity, bool categoryFlag, const char* root, bool pauseExempt);
// LoadVoicePack with the voice category and no pause exemption; slot 0 is
// refused.
bool ChangeVoicePack(int32_t slot, int32_t pack, int32_t capacity, const char* root);
// Slot 0 is refused; true when the slot was loaded.
bool UnloadVoicePack(int32_t slot);
// Rows naming "VOSCE" or "VOBTL" packs get "_us" appended once, when the
// longer name still fits its row.
void AddEnglishVoiceLabels();
// The voice's length in frames from its lip-sync cue; 0 when unknown.
uint32_t GetVoiceLength(const char* label);
const StreamPackSlot* GetStreamPackSlot(int32_t slot);

// The stream players and channels (two music players, six voice players)
// and the frame rate of GetVoiceLength.
void InitStreamSystem(int32_t frameRate);
// Empties every slot, closes the channels and ends the players.
void TermStreamSystem();

// The command voice_pack_change: packs 2-11 go to slot 1.
int64_t VoicePackChangeCommand(int32_t pack);
