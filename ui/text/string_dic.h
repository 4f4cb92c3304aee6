// The text dictionary: every text the game shows, by 20-bit text id, in
// Japanese and in the localised language of the loaded file, plus the text,
// audio and display languages. A compiled script fills it at start-up by
// calling host procedure 1 once per text; the texts are copied into one pool
// of at most 16 MiB, addressed in 4-byte units by 22-bit offsets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"

class CScript;

// Bits 0-19 the text id, 20-41 the Japanese text's pool offset, 42-63 the
// localised text's, both offsets in 4-byte units.
using StringDicEntry = uint64_t;

namespace ui::text {
constexpr uint32_t kTextIdMask = 0xFFFFF;
constexpr uint32_t kPoolCapacity = 16u << 20;  // what 22-bit offsets in 4-byte units reach
constexpr uint32_t kFirstEntryCapacity = 4096;
constexpr uint32_t kEntryGrowth = 256;
// Far above what a dictionary of a million texts runs.
constexpr uint64_t kDictionaryStepLimit = 100'000'000;
inline constexpr char kNoString[] = "no string";
inline constexpr char kFallbackDictionaryPath[] = "sim:/string/string_dic.so";

constexpr uint32_t EntryId(StringDicEntry e) { return uint32_t(e & kTextIdMask); }
constexpr uint32_t EntryJapanese(StringDicEntry e) { return uint32_t((e >> 20) & 0x3FFFFF); }
constexpr uint32_t EntryLocalised(StringDicEntry e) { return uint32_t(e >> 42); }
constexpr StringDicEntry MakeEntry(uint32_t id, uint32_t japanese, uint32_t localised) {
  return StringDicEntry(id & kTextIdMask) | (StringDicEntry(japanese & 0x3FFFFF) << 20) |
         (StringDicEntry(localised & 0x3FFFFF) << 42);
}
// The dictionary file of a text language ("language/string_dic_ENG.so" for
// any index outside 2..10).
const char* DictionaryPath(int language);
// Makes an empty dictionary the process-wide one (a language setter that
// runs before the dictionary is loaded stores its value there).
void InstallEmptyStringDic();
}  // namespace ui::text

class CStringDic {
 public:
  CStringDic();
  virtual ~CStringDic();
  CStringDic(const CStringDic&) = delete;
  CStringDic& operator=(const CStringDic&) = delete;

  // Creates the process-wide dictionary (replacing any) and fills it from
  // the file of its text language, else from the built-in fallback file.
  // Every failure is logged once; the dictionary then holds what was read.
  static void Load();

  // Runs a dictionary image of `size` bytes into this dictionary on the
  // bounded interpreter (at most `stepLimit` instructions per task run):
  // the first task at once, then one more tick.
  base::Status RunImage(uint8_t* image, size_t size, uint64_t stepLimit = ui::text::kDictionaryStepLimit);

  const StringDicEntry* Find(uint32_t id);
  // selector -1: the current text language; 0 Japanese; else localised.
  const char* GetText(uint32_t id, int selector);
  // Offset in 4-byte units; 0 (the shared empty text) for a null or empty
  // text and for one that would not fit the pool.
  uint32_t StoreString(const char* text);
  void Add(uint32_t id, const char* japanese, const char* localised);
  void Set(uint32_t id, const char* japanese, const char* localised);

  void SetTextLanguage(int language) { textLanguage_ = language; }
  int GetTextLanguage() const { return textLanguage_; }
  void SetAudioLanguage(int value);
  int GetAudioLanguage() const { return audioLanguage_; }
  void SetDisplayLanguage(int language) { displayLanguage_ = language; }
  int GetDisplayLanguage() const { return displayLanguage_; }

  uint32_t EntryCount() const { return uint32_t(entries_.size()); }
  uint32_t PoolUsed() const { return poolUsed_; }

 private:
  const char* TextAt(uint32_t offset) const;
  void ReplaceText(StringDicEntry* entry, int shift, const char* text);

  int textLanguage_;
  int audioLanguage_ = 0;
  int displayLanguage_;
  std::unique_ptr<uint8_t[]> pool_;
  uint32_t poolUsed_ = 0;
  uint32_t poolCapacity_ = 0;
  // Sorts the entries by id and rebuilds the id index over them.
  void SortEntries();

  std::vector<StringDicEntry> entries_;
  bool sorted_ = false;
  // An open-addressing index over the sorted entries: a slot holds an id
  // (high 32 bits) and its entry's index + 1 (low; 0 empty); at most half
  // full, probed linearly from the id's hash. Built with the sort; lookups
  // find the entry a search of the sorted array finds, in one or two probes.
  std::vector<uint64_t> index_;
  uint32_t indexShift_ = 32;
};

// The host function the dictionary script calls: procedure 1 (id, Japanese
// text, localised text) adds an entry; anything else does nothing. 0.
uint64_t StringDicHostCall(uint32_t procedure, int32_t argc, const uint64_t* args, CScript* script);

// The process-wide dictionary, or null before Load and after DeleteStringDic.
CStringDic* GetStringDic();
void DeleteStringDic();
// Deletes the dictionary and loads it again, keeping the text language.
void ReloadStringDic();

const char* GetTextById(uint32_t id);
void AddText(uint32_t id, const char* japanese, const char* localised);
void SetText(uint32_t id, const char* japanese, const char* localised);
