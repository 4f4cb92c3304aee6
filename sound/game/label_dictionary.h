// The two label dictionaries: sound-effect labels to a bank slot and sound
// index, and streamed sound labels (music, voice lines) to a stream channel,
// the label's index in its pack and its English counterpart's index. Both
// keep only a 32-bit hash of each label, in 97 buckets over a fixed entry
// pool, under a lock. Also the label table blocks of SE banks and stream
// packs, and a stream pack's labels loaded into the voice dictionary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/hash_map.h"
#include "engine/list.h"
#include "engine/memory.h"
#include "engine/thread.h"

constexpr uint32_t kLabelBuckets = 97;
constexpr uint32_t kLabelRecordBytes = 48;
constexpr uint32_t kLabelMagicE = 0x454C4250u;  // "PBLE" in file order
constexpr uint32_t kLabelMagicS = 0x534C4250u;  // "PBLS"

struct SeLabelEntry {
  IntrusiveLink links;
  uint32_t hash;
  int32_t bank;
  int32_t sound;
};

struct VoiceLabelEntry {
  IntrusiveLink links;
  uint32_t hash;
  int16_t channel;
  int32_t index;
  int32_t englishIndex;
};

namespace sound::game {
// The bucket of a label's hash.
inline uint32_t LabelBucketOf(uint32_t hash) { return hash % kLabelBuckets; }
}  // namespace sound::game

namespace sound::game {

// The buckets and the fixed entry pool of one dictionary.
struct LabelBuckets {
  // A bucket's hashes and entries side by side in the order they were
  // added, so a lookup scans one packed array. The first `count` are in
  // use; the arrays are longer, a whole number of groups of eight, so a
  // lookup compares whole groups.
  struct Bucket {
    std::vector<uint32_t> hashes;
    std::vector<void*> entries;
    uint32_t count = 0;
  };
  Bucket buckets[kLabelBuckets] = {};
  // The entry pool: one block of fixed-size entries, the free ones chained
  // through their first word. Taken and given back under `lock`, which
  // every change of the dictionary holds anyway.
  void* memory = nullptr;
  void* freeHead = nullptr;
  Mutex lock;
  bool ready = false;

  bool Init(uint32_t entryBytes, uint32_t entries);
  void Term();
  // A free entry, or null when the pool is out; giving one back.
  void* AllocLocked();
  void FreeLocked(void* entry);
  void* FindLocked(uint32_t hash);
  // The position of the first entry with the hash in its bucket, or -1, and
  // the entry at such a position.
  ptrdiff_t FindSlotLocked(uint32_t hash) const;
  void* EntryLocked(uint32_t hash, ptrdiff_t slot) const;
  // Appends an entry to its bucket / removes the one at a slot, keeping the
  // order.
  void LinkLocked(uint32_t hash, void* entry);
  void UnlinkSlotLocked(uint32_t hash, ptrdiff_t slot);
};

}  // namespace sound::game

struct LabelTable;

namespace KW {

class CSeLabelDictionary final : public UTIL::HashMap {
 public:
  static constexpr uint32_t kEntries = 4096;
  ~CSeLabelDictionary() override { Term(); }
  bool Init() override { return table_.Init(sizeof(SeLabelEntry), kEntries); }
  void Term() override { table_.Term(); }
  uint32_t Hash(std::string_view label) const override { return LabelHash(label); }
  const SeLabelEntry* Find(std::string_view label);
  // The new entry, the existing one unchanged, or null when the pool is out.
  const SeLabelEntry* Add(std::string_view label, int32_t bank, int32_t sound);
  // Only when the entry's bank matches.
  void Remove(std::string_view label, int32_t bank);

 private:
  sound::game::LabelBuckets table_;
};

class CVoiceLabelDictionary final : public UTIL::HashMap {
 public:
  static constexpr uint32_t kEntries = 9216;
  ~CVoiceLabelDictionary() override { Term(); }
  bool Init() override { return table_.Init(sizeof(VoiceLabelEntry), kEntries); }
  void Term() override { table_.Term(); }
  uint32_t Hash(std::string_view label) const override { return LabelHash(label); }
  const VoiceLabelEntry* Find(std::string_view label);
  const VoiceLabelEntry* Add(std::string_view label, int16_t channel, int32_t index, int32_t englishIndex);
  // Whichever channel registered it.
  void Remove(std::string_view label);
  // Add for each of `count` label hashes (LabelTableHashes) under one lock:
  // label i gets index i and English index english[i] (-1 for all when
  // english is null).
  void AddAll(const uint32_t* hashes, uint32_t count, int16_t channel, const int32_t* english);
  // Remove for each of `count` label hashes under one lock.
  void RemoveAll(const uint32_t* hashes, uint32_t count);

 private:
  const VoiceLabelEntry* AddLocked(uint32_t hash, int16_t channel, int32_t index, int32_t englishIndex);
  void RemoveLocked(uint32_t hash);
  sound::game::LabelBuckets table_;
};

}  // namespace KW

KW::CSeLabelDictionary* GetSeLabelDictionary();
KW::CVoiceLabelDictionary* GetVoiceLabelDictionary();

// A view of a label table block: magic, count, 48-byte records.
struct LabelTable {
  uint8_t* block = nullptr;
  size_t size = 0;

  // Takes a block of `size` bytes; a big-endian one ("SLBP") has its magic
  // and count swapped in place. False for another magic or records that do
  // not fit the block (the view then holds nothing).
  static bool Attach(LabelTable* view, void* block, size_t size);
  // Record i's label (cut at 47 characters when it has no terminator).
  static std::string_view GetRecord(const LabelTable* view, uint32_t index);
  static uint32_t GetCount(const LabelTable* view);
  static void Clear(LabelTable* view);
};

// The hashes of a table's labels in record order, in `out` (whose room is
// kept from one table to the next).
void LabelTableHashes(const LabelTable* view, std::vector<uint32_t>* out);

struct VoiceLabelTable {
  uint8_t* header = nullptr;
  char path[128] = {};
  LabelTable labels;
  LabelTable english;
  int16_t channel = 0;
  // The registered labels' hashes, for the unload.
  std::vector<uint32_t> hashes;
};

// Registers a pack's labels (with their English counterparts, "US_" + the
// same text, when an English table is given). False with nothing
// registered for a refused table, a header block under 8 bytes or a path
// over 127 characters.
bool LoadVoiceLabelTable(VoiceLabelTable* holder, void* header, size_t headerSize, const char* path, void* labels,
                         size_t labelsSize, void* english, size_t englishSize, int16_t channel);
void UnloadVoiceLabelTable(VoiceLabelTable* holder);
uint32_t GetVoiceLabelCount(const VoiceLabelTable* holder);
