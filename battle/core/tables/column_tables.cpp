// Stage and effect column tables and the two name archives.
#include "battle/core/tables/column_tables.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/file/fps4.h"

namespace BTL {
namespace {

// Finds the "ALL" entry of a stage or effect archive, checks it and answers lookups from it, and
// keeps two name maps over further archives. Loading opens the member, walks its entries and hands
// the chosen bytes to Bind, which keeps plain pointers into them, so the member must outlive the
// tables and maps. Effect lookups also need BuildRowIndex after Bind, as Load does; stage lookups
// scan the rows directly. The table instances and both maps are shared static state, and each load
// drops the old contents before it reads the new member.
const char* EntryName(const FPS4Reader& r, uint32_t i) {
  const char* path = (r.GetFieldMask() & kFPS4FieldPath) ? r.GetEntryPath(i) : nullptr;
  return path && *path ? path : r.GetEntryName(i);
}

// Opens a member; false (with the reason in the report) when it is no archive.
bool OpenMember(FPS4Reader* reader, uint8_t* member, size_t size, BtlLoadReport* report) {
  // A missing or empty member fails without an entry in the report, so it does not show up as a
  // refused one.
  if (!member || size == 0) return false;
  reader->Open(member, size, true);
  if (reader->valid) return true;
  // The reader only says that it is not valid, so the header is checked again for the reason; if
  // that check finds none, a general message stands in.
  base::Status why = FPS4CheckHeader(member, size);
  report->refused.push_back(why ? base::Error::At("not an archive of sets", 0) : why.error());
  return false;
}

// The first entry named exactly "ALL".
bool FindAll(uint8_t* member, size_t size, base::ByteView* out, BtlLoadReport* report) {
  FPS4Reader reader;
  if (!OpenMember(&reader, member, size, report)) return false;
  const uint32_t count = BtlEntryWalkCount(reader.GetEntryCount(), reader.GetFieldMask(), size);
  // Writing i + 1 < count leaves out the last counted entry and also holds for a count of 0, where
  // count - 1 would wrap round.
  for (uint32_t i = 0; i + 1 < count; ++i) {
    if (!reader.HasEntry(i)) continue;
    const char* name = EntryName(reader, i);
    if (!name || std::strcmp(name, "ALL") != 0) continue;
    // An "ALL" without data still counts as found: the empty view makes Bind leave the table
    // unbound without reporting an error.
    const void* data = reader.GetEntryData(i);
    *out = data ? base::ByteView(data, reader.GetEntrySize(i)) : base::ByteView();
    return true;
  }
  return false;
}

// The position is 64 bits wide so that a string area plus an offset is compared before it is
// narrowed to size_t.
bool TextAt(base::ByteView entry, uint64_t at) {
  const char* s = nullptr;
  return at < entry.size() && entry.CString(size_t(at), &s);
}

// Formats into the caller's buffer; null when it does not fit.
template <class... A>
char* Format(char* buffer, size_t size, const char* format, A... args) {
  // snprintf returns the length the text needs without its NUL, so a result equal to the size is
  // already cut off: "ab.dat" gives 6 and needs a buffer of 7. On null the buffer may hold the cut
  // text.
  if (!buffer || size == 0) return nullptr;
  const int n = std::snprintf(buffer, size, format, args...);
  return n >= 0 && size_t(n) < size ? buffer : nullptr;
}

// Holds the one owning pointer; GetInstance fills it on first use and DestroyInstance empties it.
std::unique_ptr<CKz5BtlFileBG>& BgInstance() {
  static std::unique_ptr<CKz5BtlFileBG> instance;
  return instance;
}
std::unique_ptr<CKz5BtlFileEF>& EfInstance() {
  static std::unique_ptr<CKz5BtlFileEF> instance;
  return instance;
}

}  // namespace

// ---- stages -----------------------------------------------------------------

CKz5BtlFileBG* CKz5BtlFileBG::GetInstance() {
  if (!BgInstance()) BgInstance().reset(new CKz5BtlFileBG);
  return BgInstance().get();
}
// Pointers from an earlier GetInstance end here; the next call makes a new, unbound table.
void CKz5BtlFileBG::DestroyInstance() { BgInstance().reset(); }

BtlLoadReport CKz5BtlFileBG::Load(uint8_t* member, size_t size) {
  BtlLoadReport report;
  // The old binding goes first, so a failed load cannot leave pointers into an earlier member.
  // Without an instance there is nothing to unbind, and none is made until "ALL" is found.
  if (BgInstance()) (void)BgInstance()->Bind({});
  base::ByteView all;
  if (!FindAll(member, size, &all, &report)) return report;
  if (base::Status s = GetInstance()->Bind(all); !s) report.refused.push_back(s.error().In("ALL"));
  return report;
}

// The fields are cleared on entry and set only after the last check, so any refusal leaves the
// table unbound.
base::Status CKz5BtlFileBG::Bind(base::ByteView entry) {
  header_ = rows_ = nullptr;
  if (entry.empty()) return {};
  base::ByteReader rd(entry);
  rd.Seek(8, "stage header");
  const uint32_t rowSize = rd.U32("row size"), rows = rd.U32("row count"), strings = rd.U32("string area");
  if (!rd.ok()) return base::Error::From(rd.error());
  // A row holds a 4-byte key and two 8-byte string offsets at 4 and 12, which end at byte 20.
  if (rowSize < 20) return base::Error::At("stage rows shorter than their fields", 8);
  // The product is taken in 64 bits: 65536 rows of 65536 bytes would come out as 0 in 32. The
  // subtraction cannot wrap, since the header up to byte 20 has been read.
  if (uint64_t(rowSize) * rows > entry.size() - 20) return base::Error::At("stage rows run past their entry", 12);
  if (strings > entry.size()) return base::Error::At("string area outside its entry", 16);
  for (uint32_t i = 0; i < rows; ++i) {
    const uint8_t* row = entry.data() + 20 + size_t(i) * rowSize;
    // Each offset is first held against the room left after the string area's start, so adding the
    // two cannot wrap before TextAt looks for the end of the string.
    for (uint32_t at : {4u, 12u})
      if (base::LoadU64LE(row + at) >= entry.size() - strings ||
          !TextAt(entry, uint64_t(strings) + base::LoadU64LE(row + at)))
        return base::Error::At("stage name outside the string area", 20 + size_t(i) * rowSize + at);
  }
  header_ = entry.data();
  rows_ = header_ + 20;
  return {};
}

// A non-null header_ has passed Bind, which is why the getters load its fields without checking
// bounds again.
uint32_t CKz5BtlFileBG::GetRowCount() const { return header_ ? base::LoadU32LE(header_ + 12) : 0; }
const char* CKz5BtlFileBG::GetStrings() const {
  return header_ ? reinterpret_cast<const char*>(header_ + base::LoadU32LE(header_ + 16)) : nullptr;
}
// Rows need not be sorted, so this is a linear scan, and the first of several rows with one key
// wins. Unbound, the count is 0 and the loop does not run.
const uint8_t* CKz5BtlFileBG::FindRow(int32_t key) const {
  const uint32_t n = GetRowCount(), rowSize = header_ ? base::LoadU32LE(header_ + 8) : 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* row = rows_ + size_t(i) * rowSize;
    if (int32_t(base::LoadU32LE(row)) == key) return row;
  }
  return nullptr;
}
// Unlike the effect name, an empty stage name is returned as it is.
const char* CKz5BtlFileBG::GetStageName(int32_t key) const {
  const uint8_t* row = FindRow(key);
  return row ? GetStrings() + base::LoadU64LE(row + 4) : nullptr;
}
const char* CKz5BtlFileBG::GetEffectName(int32_t key) const {
  const uint8_t* row = FindRow(key);
  const char* name = row ? GetStrings() + base::LoadU64LE(row + 12) : nullptr;
  // Turning an empty name into null makes the effect path makers answer null instead of building a
  // bare ".dat".
  return name && *name ? name : nullptr;
}
char* CKz5BtlFileBG::MakeStageFileName(char* buffer, size_t size, int32_t key) const {
  const char* name = GetStageName(key);
  return name ? Format(buffer, size, "%s%s.%s", "ebg", name, "dat") : nullptr;
}
// A stage name of "01" gives "map/ebg01.dat"; MakeStageFileName gives the same without the folder.
char* CKz5BtlFileBG::MakeStagePath(char* buffer, size_t size, int32_t key) const {
  const char* name = GetStageName(key);
  return name ? Format(buffer, size, "%s%s%s.%s", "map/", "ebg", name, "dat") : nullptr;
}
char* CKz5BtlFileBG::MakeEffectFileName(char* buffer, size_t size, int32_t key) const {
  const char* name = GetEffectName(key);
  return name ? Format(buffer, size, "%s.%s", name, "dat") : nullptr;
}
char* CKz5BtlFileBG::MakeEffectPath(char* buffer, size_t size, int32_t key) const {
  const char* name = GetEffectName(key);
  return name ? Format(buffer, size, "%s%s.%s", "effect/", name, "dat") : nullptr;
}

// ---- effects ----------------------------------------------------------------

CKz5BtlFileEF* CKz5BtlFileEF::GetInstance() {
  if (!EfInstance()) EfInstance().reset(new CKz5BtlFileEF);
  return EfInstance().get();
}
void CKz5BtlFileEF::DestroyInstance() { EfInstance().reset(); }

// The instance is made even when the load fails, so afterwards GetInstance returns an existing but
// unbound table.
BtlLoadReport CKz5BtlFileEF::Load(uint8_t* member, size_t size) {
  BtlLoadReport report;
  CKz5BtlFileEF* ef = GetInstance();
  (void)ef->Bind({});
  base::ByteView all;
  if (FindAll(member, size, &all, &report))
    if (base::Status s = ef->Bind(all); !s) report.refused.push_back(s.error().In("ALL"));
  // Bind empties the row index and does not refill it, so lookups find nothing until this has run.
  // After a refused bind it leaves the index empty.
  ef->BuildRowIndex();
  return report;
}

namespace {
// The last column field lies at 84 and takes 4 bytes, so the header ends at 88.
constexpr uint32_t kEfHeader = 88;
// Column fields of the header (offset in the header, width in the row).
constexpr struct {
  // The width is the number of bytes read at the column: 4 for a single value, 12 for three
  // floats. The list at 68 has width 0 because GetVectorList checks its length for each index.
  uint32_t at, width;
} kEfColumns[] = {{28, 4},  {32, 4},  {36, 4}, {40, 4}, {44, 4}, {48, 4}, {52, 12}, {56, 4},
                  {60, 12}, {64, 12}, {68, 0}, {72, 4}, {76, 4}, {80, 4}, {84, 4}};
}  // namespace

base::Status CKz5BtlFileEF::Bind(base::ByteView entry) {
  header_ = nullptr;
  strings_ = nullptr;
  size_ = 0;
  rows_.clear();
  if (entry.empty()) return {};
  base::ByteReader rd(entry);
  rd.Seek(8, "effect header");
  const uint32_t count = rd.U32("row count"), rowSize = rd.U32("row size"), first = rd.U32("first row"),
                 strings = rd.U32("string area");
  // This makes sure that the whole header is there, because the column fields below are loaded
  // without the reader.
  rd.Seek(kEfHeader, "effect header");
  if (!rd.ok()) return base::Error::From(rd.error());
  if (first > entry.size() || uint64_t(rowSize) * count > entry.size() - first)
    return base::Error::At("effect rows run past their entry", 8);
  if (strings > entry.size()) return base::Error::At("string area outside its entry", 20);
  for (const auto& c : kEfColumns)
    if (uint64_t(base::LoadU32LE(entry.data() + c.at)) + c.width > rowSize)
      return base::Error::At("effect column outside its row", c.at);
  // The float columns are handed out as float pointers: they must be aligned.
  const bool aligned = reinterpret_cast<uintptr_t>(entry.data()) % 4 == 0 && first % 4 == 0 && rowSize % 4 == 0;
  // Entry start, first row and row size must all be multiples of 4, and the columns too, for every
  // float to be aligned: with rows from 88 and 64 bytes each, column 52 of row 2 lies at 268.
  if (!aligned) return base::Error::At("effect rows not 4-byte aligned", 12);
  for (const auto& c : kEfColumns)
    if (base::LoadU32LE(entry.data() + c.at) % 4 != 0) return base::Error::At("effect column not 4-byte aligned", c.at);
  const uint32_t keyAt = base::LoadU32LE(entry.data() + 28), nameAt = base::LoadU32LE(entry.data() + 32);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t row = first + size_t(i) * rowSize;
    // BuildRowIndex makes a vector as long as the largest number plus one, so this limit also
    // bounds its memory.
    if (base::LoadU32LE(entry.data() + row + keyAt) >= kBtlMaxId)
      return base::Error::At("effect number of 65536 or more", row + keyAt);
    if (!TextAt(entry, uint64_t(strings) + base::LoadU32LE(entry.data() + row + nameAt)))
      return base::Error::At("effect name outside the string area", row + nameAt);
  }
  header_ = entry.data();
  size_ = entry.size();
  strings_ = reinterpret_cast<const char*>(header_ + strings);
  return {};
}

// Numbers 5 and 2 give six slots with only 2 and 5 filled, and GetCount then answers 5. When two
// rows share a number the later one replaces the earlier, the reverse of the stage table.
void CKz5BtlFileEF::BuildRowIndex() {
  rows_.clear();
  if (!header_) return;
  const uint32_t count = GetRowTotal(), rowSize = base::LoadU32LE(header_ + 12), first = base::LoadU32LE(header_ + 16);
  const uint32_t keyAt = Column(28);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* row = header_ + first + size_t(i) * rowSize;
    const uint32_t n = base::LoadU32LE(row + keyAt);
    if (rows_.size() < size_t(n) + 1) rows_.resize(size_t(n) + 1, nullptr);
    rows_[n] = row;
  }
}

uint32_t CKz5BtlFileEF::GetRowTotal() const { return header_ ? base::LoadU32LE(header_ + 8) : 0; }
// Reads the header without a null check, so callers look up a row first: a row exists only while
// the table is bound.
uint32_t CKz5BtlFileEF::Column(uint32_t headerAt) const { return base::LoadU32LE(header_ + headerAt); }
const uint8_t* CKz5BtlFileEF::Row(int32_t n) const {
  return n >= 0 && size_t(n) < rows_.size() ? rows_[size_t(n)] : nullptr;
}
const char* CKz5BtlFileEF::GetName(int32_t n) const {
  const uint8_t* row = Row(n);
  return row ? strings_ + base::LoadU32LE(row + Column(32)) : nullptr;
}
char* CKz5BtlFileEF::MakeFileName(char* buffer, size_t size, int32_t n) const {
  const char* name = GetName(n);
  return name ? Format(buffer, size, "%s.%s", name, "dat") : nullptr;
}
char* CKz5BtlFileEF::MakeFilePath(char* buffer, size_t size, int32_t n) const {
  const char* name = GetName(n);
  return name ? Format(buffer, size, "%s%s.%s", "effect/", name, "dat") : nullptr;
}
// Only a stored 1 is true; any other value, such as 2, reads as false.
bool CKz5BtlFileEF::Flag(int32_t n, uint32_t headerAt) const {
  const uint8_t* row = Row(n);
  return row && base::LoadU32LE(row + Column(headerAt)) == 1;
}
// A missing row and a stored zero both give 0, so HasRow is needed to tell them apart.
float CKz5BtlFileEF::Float(int32_t n, uint32_t headerAt) const {
  const uint8_t* row = Row(n);
  return row ? base::LoadF32LE(row + Column(headerAt)) : 0.0f;
}
uint32_t CKz5BtlFileEF::GetMode(int32_t n) const {
  const uint8_t* row = Row(n);
  return row ? base::LoadU32LE(row + Column(84)) : 0;
}
// The pointer leads into the loaded entry, not to a copy. Bind has checked the alignment and that
// all three floats lie in the row.
const float* CKz5BtlFileEF::Vector(int32_t n, uint32_t headerAt) const {
  const uint8_t* row = Row(n);
  return row ? reinterpret_cast<const float*>(row + Column(headerAt)) : nullptr;
}
const float* CKz5BtlFileEF::GetVectorList(int32_t n, int32_t i) const {
  if (i == -1) return GetBaseVector(n);
  const uint8_t* row = Row(n);
  const uint32_t at = row ? Column(68) : 0, rowSize = row ? base::LoadU32LE(header_ + 12) : 0;
  // With the list at 40 in rows of 64 bytes, pattern 1 ends at 64 and is allowed, while pattern 2
  // would end at 76 and gives null.
  if (!row || i < 0 || uint64_t(at) + 12 * (uint64_t(i) + 1) > rowSize) return nullptr;
  return reinterpret_cast<const float*>(row + at + 12 * size_t(i));
}

// ---- name archives ----------------------------------------------------------

namespace {
using NameMap = std::unordered_map<std::string, base::ByteView>;
NameMap& Scripts() {
  static NameMap map;
  return map;
}
NameMap& Definitions() {
  static NameMap map;
  return map;
}

BtlLoadReport LoadNames(uint8_t* member, size_t size, NameMap* map) {
  BtlLoadReport report;
  // Cleared before the member is opened, because the old views point into the earlier member.
  map->clear();
  map->reserve(8);
  FPS4Reader reader;
  if (!OpenMember(&reader, member, size, &report)) return report;
  const uint32_t count = BtlEntryWalkCount(reader.GetEntryCount(), reader.GetFieldMask(), size);
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const char* name = EntryName(reader, i);
    // The first entry with data keeps a name; later ones of that name are skipped.
    if (!name || map->count(name)) continue;
    const void* data = reader.GetEntryData(i);
    if (!data) {
      // An entry that the reader does not count as present is passed over silently; only one that
      // is present but yields no data is reported.
      if (reader.HasEntry(i)) report.refused.push_back(base::Error::At("entry outside its archive", 0, name));
      continue;
    }
    map->emplace(name, base::ByteView(data, reader.GetEntrySize(i)));
  }
  return report;
}

// A null name is caught here because a std::string cannot be built from null.
base::ByteView Find(const NameMap& map, const char* name) {
  if (!name) return {};
  auto it = map.find(name);
  return it == map.end() ? base::ByteView() : it->second;
}
}  // namespace

BtlLoadReport LoadBtlScriptArchive(uint8_t* member, size_t size) { return LoadNames(member, size, &Scripts()); }
base::ByteView FindBtlScript(const char* name) { return Find(Scripts(), name); }
BtlLoadReport LoadBtlDefEntries(uint8_t* member, size_t size) { return LoadNames(member, size, &Definitions()); }
// Gives only the start of the entry; a caller that has to bound its reads needs the size from
// FindBtlDefEntryView.
const uint8_t* FindBtlDefEntry(const char* name) { return Find(Definitions(), name).data(); }
base::ByteView FindBtlDefEntryView(const char* name) { return Find(Definitions(), name); }

}  // namespace BTL
