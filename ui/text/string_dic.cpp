/*
 * Loads the game's texts from a compiled script and serves them by id. Load picks a file by
 * language and RunImage interprets it; the script calls back into StringDicHostCall, which reaches
 * the dictionary being filled through gFilling and adds an entry. Add only appends and marks the
 * entries unsorted; the next Find sorts them and rebuilds the hash index, so even a lookup can
 * change the object.
 */
#include "ui/text/string_dic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/file/load_file.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"
#include "script/cscript/cscript.h"
#include "ui/text/text_language.h"

namespace {

using ui::text::kNoString;

std::unique_ptr<CStringDic> gStringDic;
// The dictionary a running image fills (the process-wide one otherwise).
CStringDic* gFilling = nullptr;

// Indexed by text language. Index 0, Japanese, has no file of its own, since each file carries the
// Japanese texts too.
constexpr const char* kLanguageCodes[] = {"ENG", "ENG", "BRA", "FRA", "ITA", "DEU", "ESP", "ESN", "RUS", "KOR", "ZHT"};
constexpr int kDictionaryTasks = 128;
constexpr size_t kDictionaryStack = 4096;
constexpr uint32_t kHostAddText = 1;

// A text pointer the script passed: a zero-terminated string inside the
// image's data area, else none.
const char* ScriptText(CScript* script, uint64_t address) {
  if (!script || !script->data()) return nullptr;
  // The subtraction is unsigned, so an address below the data area wraps to a huge position and
  // fails the same test as one past the end.
  const uint64_t pos = address - reinterpret_cast<uintptr_t>(script->data());
  const uint64_t size = script->dataAreaSize();
  if (pos >= size) return nullptr;
  const char* start = reinterpret_cast<const char*>(script->data() + pos);
  return std::memchr(start, 0, size - pos) ? start : nullptr;
}

// Reads a whole file through the file calls (the fallback dictionary is
// opened directly, not through LoadFile).
std::vector<uint8_t> ReadWholeSimFile(const char* path) {
  std::vector<uint8_t> bytes;
  int64_t d = SimFileOpen(path, VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
  if (d < 0) return bytes;
  const int32_t fd = int32_t(d);
  int64_t size = SimFileGetSize(fd);
  if (size > 0 && size <= int64_t(UINT32_MAX)) {
    bytes.resize(size_t(size));
    // A short read discards everything, so the caller sees either the whole file or an empty
    // vector.
    if (SimFileRead(fd, bytes.data(), uint32_t(size)) != size) bytes.clear();
  }
  SimFileClose(fd);
  return bytes;
}

}  // namespace

const char* ui::text::DictionaryPath(int language) {
  static char paths[11][32];
  static const bool made = [] {
    for (int i = 0; i < 11; ++i)
      std::snprintf(paths[i], sizeof paths[i], "language/string_dic_%s.so", kLanguageCodes[i]);
    return true;
  }();
  (void)made;
  return paths[language >= 2 && language <= 10 ? language : 1];
}

void ui::text::InstallEmptyStringDic() { gStringDic = std::make_unique<CStringDic>(); }

// The display language copies the text language, which relies on textLanguage_ being declared
// first in the class.
CStringDic::CStringDic() : textLanguage_(DetectLanguage()), displayLanguage_(textLanguage_) {}
CStringDic::~CStringDic() = default;

void CStringDic::SetAudioLanguage(int value) {
  if (value == 0 || value == 1) {
    audioLanguage_ = value;
    return;
  }
  audioLanguage_ = 1;
  DebugPrintf("[VRAX] SetAudioLang - wrong language selected\n");
}

uint32_t CStringDic::StoreString(const char* text) {
  if (!text || !*text) return 0;
  const size_t length = std::strlen(text) + 1;
  // The pool is allocated on the first non-empty text. Byte 0 becomes the shared empty text, so
  // offset 0 can stand for "no text" and real texts start at byte 4.
  if (!pool_) {
    pool_.reset(new uint8_t[ui::text::kPoolCapacity]);
    pool_[0] = 0;
    poolUsed_ = 1;
    poolCapacity_ = ui::text::kPoolCapacity;
  }
  // The pool never grows: offsets beyond it could not be held by an entry.
  const uint32_t start = (poolUsed_ + 3) & ~3u;
  // Comparing with the room that is left, instead of adding length to start, keeps a huge length
  // from overflowing the sum.
  if (start > poolCapacity_ || length > poolCapacity_ - start) {
    DebugPrintf("string dictionary: pool full, a text of %zu bytes is left empty\n", length);
    return 0;
  }
  std::memcpy(pool_.get() + start, text, length);
  poolUsed_ = start + uint32_t(length);
  return start / 4;
}

void CStringDic::Add(uint32_t id, const char* japanese, const char* localised) {
  const uint32_t j = StoreString(japanese);
  const uint32_t l = StoreString(localised);
  // Grows by hand: room for 4096 entries at first, then 256 more each time it is full.
  if (entries_.size() == entries_.capacity())
    entries_.reserve(entries_.empty() ? ui::text::kFirstEntryCapacity : entries_.size() + ui::text::kEntryGrowth);
  entries_.push_back(ui::text::MakeEntry(id, j, l));
  sorted_ = false;
}

namespace {
// Multiplicative hash: keeps the low 32 bits of the product and uses their top bits as the slot,
// so the shift must be 32 minus the index's bit count.
uint32_t IdSlot(uint32_t id, uint32_t shift) { return uint32_t((uint64_t(id) * 0x9E3779B1u & 0xFFFFFFFFu) >> shift); }
}  // namespace

void CStringDic::SortEntries() {
  std::sort(entries_.begin(), entries_.end(),
            [](StringDicEntry a, StringDicEntry b) { return ui::text::EntryId(a) < ui::text::EntryId(b); });
  sorted_ = true;
  // Picks a power of two at least twice the entry count, and never below 16 slots: 5000 entries
  // need 10000, so 14 bits and 16384 slots. The free half guarantees that a probe for a missing id
  // reaches an empty slot and stops.
  uint32_t bits = 4;
  while ((size_t(1) << bits) < entries_.size() * 2) ++bits;
  indexShift_ = 32 - bits;
  index_.assign(size_t(1) << bits, 0);
  const uint32_t mask = (1u << bits) - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const uint32_t id = ui::text::EntryId(entries_[i]);
    for (uint32_t slot = IdSlot(id, indexShift_);; slot = (slot + 1) & mask) {
      if (index_[slot] == 0) {
        index_[slot] = uint64_t(id) << 32 | uint32_t(i + 1);
        break;
      }
      if (index_[slot] >> 32 == id) break;  // equal ids: the first stays
    }
  }
}

// The pointer leads into entries_, so it holds only until the next Add or sort. An empty
// dictionary works too, because the first call builds an index of empty slots.
const StringDicEntry* CStringDic::Find(uint32_t id) {
  if (!sorted_) SortEntries();
  if (id > ui::text::kTextIdMask) return nullptr;
  const uint32_t mask = uint32_t(index_.size() - 1);
  for (uint32_t slot = IdSlot(id, indexShift_);; slot = (slot + 1) & mask) {
    const uint64_t at = index_[slot];
    if (at == 0) return nullptr;
    if (at >> 32 == id) return &entries_[uint32_t(at) - 1];
  }
}

const char* CStringDic::TextAt(uint32_t offset) const {
  if (!pool_) return "";
  return reinterpret_cast<const char*>(pool_.get() + size_t(offset) * 4);
}

// The result points into the pool, which never moves, so it stays valid while the dictionary
// lives; a later Set may overwrite the text behind it.
const char* CStringDic::GetText(uint32_t id, int selector) {
  const StringDicEntry* e = Find(id);
  if (!e) return kNoString;
  if (selector == -1) selector = textLanguage_;
  return TextAt(selector == 0 ? ui::text::EntryJapanese(*e) : ui::text::EntryLocalised(*e));
}

// The shift selects the field: 20 for the Japanese offset, 42 for the localised one. A text no
// longer than the current one is written in place; a longer one goes to the end of the pool and
// the old bytes stay unused. The shared empty text has length 0, so a non-empty text never
// overwrites it.
void CStringDic::ReplaceText(StringDicEntry* entry, int shift, const char* text) {
  const uint32_t offset = uint32_t((*entry >> shift) & 0x3FFFFF);
  if (!pool_) {
    // Nothing is stored yet: every text is the shared empty one.
    if (text && *text)
      *entry = (*entry & ~(StringDicEntry(0x3FFFFF) << shift)) | (StringDicEntry(StoreString(text)) << shift);
    return;
  }
  char* stored = reinterpret_cast<char*>(pool_.get() + size_t(offset) * 4);
  if (!text) {
    *stored = 0;
    return;
  }
  const size_t length = std::strlen(text);
  if (length > std::strlen(stored)) {
    const uint32_t fresh = StoreString(text);
    *entry = (*entry & ~(StringDicEntry(0x3FFFFF) << shift)) | (StringDicEntry(fresh) << shift);
  } else {
    std::memcpy(stored, text, length + 1);
  }
}

void CStringDic::Set(uint32_t id, const char* japanese, const char* localised) {
  // Only the offset bits change below, so the id order and the index remain valid without a new
  // sort.
  StringDicEntry* e = const_cast<StringDicEntry*>(Find(id));
  if (!e) {
    Add(id, japanese, localised);
    return;
  }
  ReplaceText(e, 20, japanese);
  ReplaceText(e, 42, localised);
}

uint64_t StringDicHostCall(uint32_t procedure, int32_t argc, const uint64_t* args, CScript* script) {
  if (procedure != kHostAddText || argc < 3 || !args) return 0;
  // A running image takes precedence, so RunImage can fill a dictionary that is not the
  // process-wide one.
  CStringDic* dic = gFilling ? gFilling : gStringDic.get();
  if (!dic) return 0;
  dic->Add(uint32_t(args[0]), ScriptText(script, args[1]), ScriptText(script, args[2]));
  return 0;
}

base::Status CStringDic::RunImage(uint8_t* image, size_t size, uint64_t stepLimit) {
  CScript script;
  script.SetStepLimit(stepLimit);
  // The previous value is put back afterwards, so a run nested in another returns to the outer
  // dictionary.
  CStringDic* previous = gFilling;
  gFilling = this;
  base::Status status = script.Load(image, size, StringDicHostCall, nullptr, kDictionaryTasks, true, kDictionaryStack);
  if (status.ok()) script.Run();
  script.Release();
  gFilling = previous;
  // The status tells whether the image loaded; the run itself does not affect it.
  return status;
}

void CStringDic::Load() {
  gStringDic = std::make_unique<CStringDic>();
  CStringDic& dic = *gStringDic;
  const char* path = ui::text::DictionaryPath(dic.GetTextLanguage());
  uint32_t size = 0;
  uint8_t* image = static_cast<uint8_t*>(LoadFile(path, &size, false, false));
  base::Status status;
  // The fallback is read only when the language file gives no image. An image that is refused is
  // logged and leaves the dictionary empty.
  if (image) {
    status = dic.RunImage(image, size);
    // The image can go now, because Add copied its texts into the pool.
    MemFree(image);
  } else {
    path = ui::text::kFallbackDictionaryPath;
    DebugPrintf("string dictionary: %s missing, reading %s\n", ui::text::DictionaryPath(dic.GetTextLanguage()), path);
    std::vector<uint8_t> bytes = ReadWholeSimFile(path);
    if (bytes.empty())
      status = base::Error::At("dictionary file missing or empty", 0, path);
    else
      status = dic.RunImage(bytes.data(), bytes.size());
  }
  if (!status.ok()) {
    DebugPrintf("string dictionary: %s\n", status.error().In(path).ToString().c_str());
    return;
  }
  DebugPrintf("string dictionary %s: %u entries\n", path, dic.EntryCount());
}

CStringDic* GetStringDic() { return gStringDic.get(); }
void DeleteStringDic() { gStringDic.reset(); }

// Load detects the language anew and picks the file by it; the old text language is restored only
// afterwards. Audio and display languages start again from their defaults.
void ReloadStringDic() {
  const int language = GetTextLanguage();
  DeleteStringDic();
  CStringDic::Load();
  SetTextLanguage(language);
}

const char* GetTextById(uint32_t id) { return gStringDic ? gStringDic->GetText(id, -1) : kNoString; }

void AddText(uint32_t id, const char* japanese, const char* localised) {
  if (gStringDic) gStringDic->Add(id, japanese, localised);
}

void SetText(uint32_t id, const char* japanese, const char* localised) {
  if (gStringDic) gStringDic->Set(id, japanese, localised);
}
