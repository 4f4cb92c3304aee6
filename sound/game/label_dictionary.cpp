// The label dictionaries over the engine's fixed pools, packed buckets and
// locks; label tables and the voice label tables of stream packs.
#include "sound/game/label_dictionary.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace sound::game {

namespace {
// A bucket's arrays are a whole number of these groups long. Eight is also what the SSE2 lookup
// compares in one step, as two vectors of four hashes, so another value needs that code changed as
// well.
constexpr uint32_t kGroup = 8;
// Rounds up to a multiple of eight: 92 gives 96, and 96 stays 96.
uint32_t WholeGroups(uint32_t n) { return (n + kGroup - 1) / kGroup * kGroup; }
}  // namespace

// A second call on a ready table returns true and changes nothing. An entry must have room for a
// pointer because a free one keeps the chain in its first bytes. After a failure `ready` stays
// false, and the dictionaries then find and add nothing.
bool LabelBuckets::Init(uint32_t entryBytes, uint32_t entries) {
  if (ready) return true;
  if (entryBytes < sizeof(void*) || entries == 0) return false;
  if (!MutexInit(&lock)) return false;
  memory = MemAlloc(uint64_t(entryBytes) * entries, 16);
  if (!memory) {
    MutexTerm(&lock);
    return false;
  }
  // The pool hands entries out from the start of the block.
  auto* block = static_cast<uint8_t*>(memory);
  freeHead = nullptr;
  // Chained from the last entry to the first, so the head ends at entry 0 and the chain runs
  // upwards through the block.
  for (uint32_t i = entries; i-- > 0;) {
    void* e = block + size_t(i) * entryBytes;
    std::memcpy(e, &freeHead, sizeof freeHead);
    freeHead = e;
  }
  // With 4096 entries, 2 * 4096 / 97 + 8 is 92, rounded up to 96 places a bucket; with 9216 it is
  // 198, rounded up to 200.
  for (Bucket& b : buckets) {
    // Room for twice an even share, so adding rarely allocates under the lock.
    const uint32_t room = WholeGroups(2 * entries / kLabelBuckets + 8);
    b.hashes.assign(room, 0);
    b.entries.assign(room, nullptr);
    b.count = 0;
  }
  ready = true;
  return true;
}

void LabelBuckets::Term() {
  if (!ready) return;
  {
    // The guard sits in its own scope so that the lock is released before MutexTerm ends it.
    MutexGuard guard(&lock);
    MemFree(memory);
    memory = nullptr;
    freeHead = nullptr;
    for (Bucket& b : buckets) {
      b.hashes.clear();
      b.entries.clear();
      b.count = 0;
    }
    ready = false;
  }
  MutexTerm(&lock);
}

// Pops the head of the free chain. The entry still holds the chain pointer and whatever it had
// before, so the callers clear it before filling it in.
void* LabelBuckets::AllocLocked() {
  void* e = freeHead;
  if (e) std::memcpy(&freeHead, e, sizeof freeHead);
  return e;
}

// The chain pointer overwrites the start of the entry, so the entry must be out of its bucket by
// now. The entry given back last is the next one handed out.
void LabelBuckets::FreeLocked(void* entry) {
  std::memcpy(entry, &freeHead, sizeof freeHead);
  freeHead = entry;
}

ptrdiff_t LabelBuckets::FindSlotLocked(uint32_t hash) const {
  const Bucket& b = buckets[LabelBucketOf(hash)];
  const uint32_t* h = b.hashes.data();
  const uint32_t n = b.count;
  // A group of eight at a time without a branch per entry (the arrays are
  // whole groups long; places past the count are masked off); the first
  // match in the order added wins.
  for (uint32_t i = 0; i < n; i += kGroup) {
    uint32_t hit;
#if defined(__SSE2__)
    // An equal hash turns its 32-bit lane to all ones; the two packs narrow the eight lanes to
    // bytes in the same order, and movemask takes one bit from each. A match at i + 5 alone gives
    // 0x20, the same value the plain loop builds.
    const __m128i key = _mm_set1_epi32(int32_t(hash));
    const auto* p = reinterpret_cast<const __m128i*>(h + i);
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(p), key), c = _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), key);
    hit = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, c), _mm_setzero_si128())));
#else
    hit = 0;
    for (uint32_t k = 0; k < kGroup; ++k) hit |= uint32_t(h[i + k] == hash) << k;
#endif
    // Places past the count hold zeros or hashes left by a removal, and could match. With 11 in
    // use, the group at 8 has 3 valid places and the mask is 0b111.
    if (n - i < kGroup) hit &= (1u << (n - i)) - 1;
    if (hit) return ptrdiff_t(i + uint32_t(__builtin_ctz(hit)));
  }
  return -1;
}

void* LabelBuckets::EntryLocked(uint32_t hash, ptrdiff_t slot) const {
  return buckets[LabelBucketOf(hash)].entries[size_t(slot)];
}

void* LabelBuckets::FindLocked(uint32_t hash) {
  const ptrdiff_t slot = FindSlotLocked(hash);
  return slot < 0 ? nullptr : EntryLocked(hash, slot);
}

namespace {
// Called when the bucket is full, so the arrays always get longer, and stay whole groups: 96 in
// use gives 96 * 2 + 8 = 200 places. Both arrays must keep the same length, as only that of
// `hashes` is tested.
[[gnu::noinline]] void Grow(LabelBuckets::Bucket& b) {
  const size_t room = WholeGroups(b.count * 2 + kGroup);
  b.hashes.resize(room, 0);
  b.entries.resize(room, nullptr);
}
}  // namespace

// Does not look for the hash first; the callers do, which keeps each hash in the dictionary at
// most once.
void LabelBuckets::LinkLocked(uint32_t hash, void* entry) {
  Bucket& b = buckets[LabelBucketOf(hash)];
  if (b.count == b.hashes.size()) Grow(b);
  b.hashes[b.count] = hash;
  b.entries[b.count] = entry;
  ++b.count;
}

void LabelBuckets::UnlinkSlotLocked(uint32_t hash, ptrdiff_t slot) {
  Bucket& b = buckets[LabelBucketOf(hash)];
  // With 5 in use and slot 1 removed, 3 places move down by one. The ranges overlap, hence
  // memmove. The old last place keeps its values and falls outside the count.
  const size_t at = size_t(slot), after = b.count - at - 1;
  if (after > 0) {
    std::memmove(b.hashes.data() + at, b.hashes.data() + at + 1, after * sizeof(uint32_t));
    std::memmove(b.entries.data() + at, b.entries.data() + at + 1, after * sizeof(void*));
  }
  --b.count;
}

}  // namespace sound::game

namespace KW {

// Both entry kinds begin with the links and the hash.
static_assert(offsetof(SeLabelEntry, hash) == offsetof(VoiceLabelEntry, hash));

// Labels are matched by hash alone. The entry returned lies in the pool and is read after the lock
// is released, so it is good only until the label is removed: its memory then goes to the next
// label added.
const SeLabelEntry* CSeLabelDictionary::Find(std::string_view label) {
  if (!table_.ready) return nullptr;
  uint32_t h = Hash(label);
  MutexGuard guard(&table_.lock);
  return static_cast<const SeLabelEntry*>(table_.FindLocked(h));
}

const SeLabelEntry* CSeLabelDictionary::Add(std::string_view label, int32_t bank, int32_t sound) {
  if (!table_.ready) return nullptr;
  uint32_t h = Hash(label);
  MutexGuard guard(&table_.lock);
  // A label already present keeps its first bank and sound.
  if (void* e = table_.FindLocked(h)) return static_cast<const SeLabelEntry*>(e);
  auto* e = static_cast<SeLabelEntry*>(table_.AllocLocked());
  if (!e) return nullptr;
  std::memset(e, 0, sizeof *e);
  e->hash = h;
  e->bank = bank;
  e->sound = sound;
  table_.LinkLocked(h, e);
  return e;
}

void CSeLabelDictionary::Remove(std::string_view label, int32_t bank) {
  if (!table_.ready) return;
  uint32_t h = Hash(label);
  MutexGuard guard(&table_.lock);
  const ptrdiff_t slot = table_.FindSlotLocked(h);
  if (slot < 0) return;
  auto* e = static_cast<SeLabelEntry*>(table_.EntryLocked(h, slot));
  // A bank whose label was already taken by another bank does not own the entry, so its unload
  // must leave it in place.
  if (e->bank != bank) return;
  // Unlinked before it is freed; otherwise the bucket would still point at an entry the pool can
  // hand out again.
  table_.UnlinkSlotLocked(h, slot);
  e->hash = 0;
  table_.FreeLocked(e);
}

const VoiceLabelEntry* CVoiceLabelDictionary::Find(std::string_view label) {
  if (!table_.ready) return nullptr;
  uint32_t h = Hash(label);
  MutexGuard guard(&table_.lock);
  return static_cast<const VoiceLabelEntry*>(table_.FindLocked(h));
}

const VoiceLabelEntry* CVoiceLabelDictionary::Add(std::string_view label, int16_t channel, int32_t index,
                                                  int32_t englishIndex) {
  if (!table_.ready) return nullptr;
  uint32_t h = Hash(label);
  MutexGuard guard(&table_.lock);
  return AddLocked(h, channel, index, englishIndex);
}

// The caller holds the lock; Add and AddAll share this, so a whole pack registers under one lock.
// A hash already present keeps its channel and indices.
const VoiceLabelEntry* CVoiceLabelDictionary::AddLocked(uint32_t h, int16_t channel, int32_t index,
                                                        int32_t englishIndex) {
  if (void* e = table_.FindLocked(h)) return static_cast<const VoiceLabelEntry*>(e);
  auto* e = static_cast<VoiceLabelEntry*>(table_.AllocLocked());
  if (!e) return nullptr;
  std::memset(e, 0, sizeof *e);
  e->hash = h;
  e->channel = channel;
  e->index = index;
  e->englishIndex = englishIndex;
  table_.LinkLocked(h, e);
  return e;
}

void CVoiceLabelDictionary::Remove(std::string_view label) {
  if (!table_.ready) return;
  uint32_t h = Hash(label);
  MutexGuard guard(&table_.lock);
  RemoveLocked(h);
}

void CVoiceLabelDictionary::RemoveLocked(uint32_t h) {
  const ptrdiff_t slot = table_.FindSlotLocked(h);
  if (slot < 0) return;
  auto* e = static_cast<VoiceLabelEntry*>(table_.EntryLocked(h, slot));
  table_.UnlinkSlotLocked(h, slot);
  e->hash = 0;
  e->channel = 0;
  e->index = 0;
  e->englishIndex = -1;
  table_.FreeLocked(e);
}

void CVoiceLabelDictionary::AddAll(const uint32_t* hashes, uint32_t count, int16_t channel, const int32_t* english) {
  if (!table_.ready) return;
  MutexGuard guard(&table_.lock);
  // The index is the record's place in the table, so it counts on past labels that were already
  // registered.
  for (uint32_t i = 0; i < count; ++i) AddLocked(hashes[i], channel, int32_t(i), english ? english[i] : -1);
}

void CVoiceLabelDictionary::RemoveAll(const uint32_t* hashes, uint32_t count) {
  if (!table_.ready) return;
  MutexGuard guard(&table_.lock);
  // Every hash is in the dictionary at most once, so the order of removal
  // does not change what is removed; the last added go first, from the
  // ends of their buckets, with nothing behind them to move.
  for (uint32_t i = count; i-- > 0;) RemoveLocked(hashes[i]);
}

}  // namespace KW

// The static is set up on the first call, once even with several threads calling. The pointer is
// never null; if Init failed, the dictionary behind it just finds nothing.
KW::CSeLabelDictionary* GetSeLabelDictionary() {
  static KW::CSeLabelDictionary* d = [] {
    static KW::CSeLabelDictionary dictionary;
    dictionary.Init();
    return &dictionary;
  }();
  return d;
}

KW::CVoiceLabelDictionary* GetVoiceLabelDictionary() {
  static KW::CVoiceLabelDictionary* d = [] {
    static KW::CVoiceLabelDictionary dictionary;
    dictionary.Init();
    return &dictionary;
  }();
  return d;
}

// The view points into the caller's block and owns nothing, so the block must outlive it. It is
// emptied first, so each refusal leaves it empty.
bool LabelTable::Attach(LabelTable* view, void* block, size_t size) {
  view->block = nullptr;
  view->size = 0;
  if (!block || size < 8) return false;
  uint8_t* b = static_cast<uint8_t*>(block);
  if (base::LoadU32LE(b) == 0x50424C53u) {  // "SLBP": written big-endian
    // Once swapped, the magic reads as kLabelMagicS, so attaching the same block again does not
    // swap it back.
    base::StoreU32LE(b, base::LoadU32BE(b));
    base::StoreU32LE(b + 4, base::LoadU32BE(b + 4));
  }
  uint32_t magic = base::LoadU32LE(b);
  if (magic != kLabelMagicE && magic != kLabelMagicS) return false;
  uint64_t count = base::LoadU32LE(b + 4);
  // The product is 64-bit and cannot wrap, and size is at least 8 here. Two records need 8 + 2 *
  // 48 = 104 bytes.
  if (count * kLabelRecordBytes > size - 8) return false;
  view->block = b;
  view->size = size;
  return true;
}

uint32_t LabelTable::GetCount(const LabelTable* view) {
  return view && view->block ? base::LoadU32LE(view->block + 4) : 0;
}

// The text is not copied: the result is valid as long as the block. An empty view has count 0, so
// every index gives an empty label.
std::string_view LabelTable::GetRecord(const LabelTable* view, uint32_t index) {
  if (index >= GetCount(view)) return {};
  const char* r = reinterpret_cast<const char*>(view->block + 8 + size_t(index) * kLabelRecordBytes);
#if defined(__SSE2__)
  // Most labels end within the record's first 16 bytes.
  const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
  // The lowest set bit is the first zero byte, which is the length: bit 9 for "US_VO_BYE".
  if (const int zero = _mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_setzero_si128())); zero != 0)
    return std::string_view(r, size_t(__builtin_ctz(uint32_t(zero))));
#endif
  const void* end = std::memchr(r, 0, kLabelRecordBytes - 1);
  return std::string_view(r, end ? size_t(static_cast<const char*>(end) - r) : kLabelRecordBytes - 1);
}

void LabelTableHashes(const LabelTable* view, std::vector<uint32_t>* out) {
  const uint32_t count = LabelTable::GetCount(view);
  out->resize(count);
  for (uint32_t i = 0; i < count; ++i) (*out)[i] = KW::UTIL::HashMap::LabelHash(LabelTable::GetRecord(view, i));
}

void LabelTable::Clear(LabelTable* view) {
  view->block = nullptr;
  view->size = 0;
}

bool LoadVoiceLabelTable(VoiceLabelTable* holder, void* header, size_t headerSize, const char* path, void* labels,
                         size_t labelsSize, void* english, size_t englishSize, int16_t channel) {
  // The limit of 127 leaves room for the terminator in `path`. All checks come before the holder
  // is written, so a refused load leaves it as it was.
  if (!holder || !path || std::strlen(path) > 127 || !header || headerSize < 8) return false;
  LabelTable main, en;
  if (!LabelTable::Attach(&main, labels, labelsSize)) return false;
  if (english && !LabelTable::Attach(&en, english, englishSize)) return false;
  uint8_t* h = static_cast<uint8_t*>(header);
  // Swapped without a magic to test, unlike the label tables, so loading the same header block
  // twice would turn the two words back.
  base::StoreU32LE(h, base::LoadU32BE(h));
  base::StoreU32LE(h + 4, base::LoadU32BE(h + 4));
  holder->header = h;
  std::memset(holder->path, 0, sizeof holder->path);
  std::memcpy(holder->path, path, std::strlen(path));
  holder->labels = main;
  holder->english = en;
  holder->channel = channel;
  // Each label's English counterpart: the English record "US_" + the label.
  std::vector<int32_t> englishIndex;
  if (english) {
    std::map<std::string, int32_t, std::less<>> pairs;
    for (uint32_t j = 0; j < LabelTable::GetCount(&en); ++j) {
      std::string_view l = LabelTable::GetRecord(&en, j);
      // When an English label occurs twice, the later record replaces the earlier one.
      if (l.size() >= 3 && l.substr(0, 3) == "US_") pairs[std::string(l.substr(3))] = int32_t(j);
    }
    // Labels without a counterpart keep -1.
    englishIndex.assign(LabelTable::GetCount(&main), -1);
    for (uint32_t i = 0; i < LabelTable::GetCount(&main); ++i) {
      auto it = pairs.find(LabelTable::GetRecord(&main, i));
      if (it != pairs.end()) englishIndex[i] = it->second;
    }
  }
  // The hashes stay in the holder, so the unload does not have to read the label block again.
  LabelTableHashes(&main, &holder->hashes);
  GetVoiceLabelDictionary()->AddAll(holder->hashes.data(), uint32_t(holder->hashes.size()), channel,
                                    english ? englishIndex.data() : nullptr);
  return true;
}

// Frees none of the blocks. With the hashes cleared, a second unload removes nothing.
void UnloadVoiceLabelTable(VoiceLabelTable* holder) {
  if (!holder) return;
  GetVoiceLabelDictionary()->RemoveAll(holder->hashes.data(), uint32_t(holder->hashes.size()));
  holder->hashes.clear();
  // The views go with the blocks: a later load that fails must not leave
  // them pointing at blocks already freed.
  LabelTable::Clear(&holder->labels);
  LabelTable::Clear(&holder->english);
  holder->header = nullptr;
  std::memset(holder->path, 0, sizeof holder->path);
}

uint32_t GetVoiceLabelCount(const VoiceLabelTable* holder) {
  // The path marks a loaded holder: the unload empties it, and an empty path counts as nothing
  // loaded.
  if (!holder || holder->path[0] == '\0') return 0;
  return LabelTable::GetCount(&holder->labels);
}
