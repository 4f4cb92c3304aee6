// The treasure-box and search-point files and their management tables.
#include "field/object/treasure_files.h"

namespace {

// Id i of an id table of 32-bit values, -1 outside.
int32_t IdAt(const FieldRowTable& ids, int32_t i) {
  const FieldRow r = ids.At(i);
  return r ? r.I32(0) : -1;
}

// Scans forward and stops at the first match. In the ids 3, 9, 40, looking for 9 from 0 writes
// index 1; from 2 it fails and leaves *out untouched.
bool FindNextId(const FieldRowTable& ids, int32_t id, int32_t start, int32_t* out) {
  // The 64-bit counter holds every unsigned row count without a change of sign. A negative start
  // begins at 0.
  for (int64_t i = start < 0 ? 0 : start; i < int64_t(ids.Count()); ++i)
    if (ids.At(i).I32(0) == id) {
      // A caller that only wants to know whether the id is there may pass null.
      if (out != nullptr) *out = int32_t(i);
      return true;
    }
  return false;
}

}  // namespace

// ---- TreasureBoxFile ---------------------------------------------------------------

void TreasureBoxFile::Clear() {
  // The rows and the item pointer refer to the image, so they are dropped along with it.
  rows_.Clear();
  items_ = nullptr;
  AIFileBase::Clear();
}

bool TreasureBoxFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool TreasureBoxFile::Bind() {
  // The item table is passed with a count of 0, so this call does not vouch for its rows; the
  // ranges the boxes name are checked next. The total in Word(24) serves only GetItemCount(-1).
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kRowSize, "box table", &rows_) ||
      !CheckTable(Word(20), 0, kItemSize, "item table", &items_) || !SetStringArea(Word(28)))
    return false;
  // Every box's item range has to lie inside the image, because the item getters later follow it
  // from the row.
  if (!CheckChildRows(rows_, {}, TreasureBoxRowAt::kFirstItem, Word(20), kItemSize, {}, "box", "item")) return false;
  // Indexed only after all checks have passed; FindById depends on it.
  rows_.IndexById(TreasureBoxRowAt::kId);
  return true;
}

// Until the file is ready the getters behave as if it were empty: a count of 0 and rows that test
// false.
uint32_t TreasureBoxFile::GetCount() const { return IsReady() ? rows_.Count() : 0; }
FieldRow TreasureBoxFile::GetEntry(int32_t i) const { return IsReady() ? rows_.At(i) : FieldRow{}; }
FieldRow TreasureBoxFile::FindById(int32_t id) const { return IsReady() ? rows_.FindById(id) : FieldRow{}; }

// j counts within the box: with a first item of 5, j = 2 is pair 7, 56 bytes into items_.
// GetItemByIndex differs only in finding the box by position.
FieldRow TreasureBoxFile::GetItem(int32_t id, int32_t j) const {
  return ChildRow(FindById(id), j, TreasureBoxRowAt::kFirstItem, items_, kItemSize);
}

FieldRow TreasureBoxFile::GetItemByIndex(int32_t i, int32_t j) const {
  return ChildRow(GetEntry(i), j, TreasureBoxRowAt::kFirstItem, items_, kItemSize);
}

uint32_t TreasureBoxFile::GetItemCount(int32_t i) const {
  if (!IsReady()) return 0;
  // Taken before GetEntry, which would treat -1 as a row position.
  if (i == -1) return Word(24);
  const FieldRow r = GetEntry(i);
  return r ? r.U32(TreasureBoxRowAt::kItemCount) : 0;
}

// ---- SearchBoxFile -----------------------------------------------------------------

void SearchBoxFile::Clear() {
  rows_.Clear();
  groups_ = nullptr;
  items_ = nullptr;
  AIFileBase::Clear();
}

bool SearchBoxFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

// Checks from the outside in: points, then the groups they name, then the items of those groups.
// Any failure refuses the file.
bool SearchBoxFile::Bind() {
  if (!HasHeader(40) || !CheckTable(Word(12), Word(16), kRowSize, "point table", &rows_) ||
      !CheckTable(Word(20), 0, kGroupSize, "group table", &groups_) ||
      !CheckTable(Word(28), 0, kItemSize, "item table", &items_) || !SetStringArea(Word(36)))
    return false;
  // This must come before the loop below, which reads groups through the points' ranges without a
  // bounds check of its own.
  if (!CheckChildRows(rows_, {}, SearchPointRowAt::kFirstGroup, Word(20), kGroupSize, {}, "point", "group"))
    return false;
  // Every group a point reaches names its items inside the item table.
  for (uint32_t i = 0; i < rows_.Count(); ++i) {
    const FieldRow p = rows_.At(i);
    for (uint32_t j = 0; j < p.U32(SearchPointRowAt::kGroupCount); ++j) {
      // Added in 64 bits, since a first group near the top of the 32-bit range would wrap to a
      // small index.
      const uint64_t g = uint64_t(p.U32(SearchPointRowAt::kFirstGroup)) + j;
      // Groups are 16 bytes each, so group 3 starts at byte 48.
      const FieldRow group(groups_ + g * kGroupSize);
      // Only groups that some point names are checked. That is enough, as the getters reach a
      // group only through a point.
      if (!CheckChildren(Word(28), kItemSize, group.U32(SearchGroupAt::kFirstItem),
                         group.U32(SearchGroupAt::kItemCount), "group", g))
        return false;
    }
  }
  rows_.IndexById(SearchPointRowAt::kId);
  return true;
}

uint32_t SearchBoxFile::GetCount() const { return IsReady() ? rows_.Count() : 0; }
FieldRow SearchBoxFile::GetEntry(int32_t i) const { return IsReady() ? rows_.At(i) : FieldRow{}; }
FieldRow SearchBoxFile::FindById(int32_t id) const { return IsReady() ? rows_.FindById(id) : FieldRow{}; }

FieldRow SearchBoxFile::GetGroup(int32_t id, int32_t j) const {
  return ChildRow(FindById(id), j, SearchPointRowAt::kFirstGroup, groups_, kGroupSize);
}

FieldRow SearchBoxFile::GetGroupByIndex(int32_t i, int32_t j) const {
  return ChildRow(GetEntry(i), j, SearchPointRowAt::kFirstGroup, groups_, kGroupSize);
}

// Counts the item pairs inside one group; the number of groups of a point comes from
// CountGroupsById.
uint32_t SearchBoxFile::GetGroupCount(int32_t id, int32_t j) const {
  const FieldRow g = GetGroup(id, j);
  return g ? g.U32(SearchGroupAt::kItemCount) : 0;
}

uint32_t SearchBoxFile::CountGroupsById(int32_t id) const {
  const FieldRow p = FindById(id);
  return p ? p.U32(SearchPointRowAt::kGroupCount) : 0;
}

uint32_t SearchBoxFile::CountGroupsByIndex(int32_t i) const {
  if (!IsReady()) return 0;
  if (i == -1) return Word(24);
  const FieldRow p = GetEntry(i);
  return p ? p.U32(SearchPointRowAt::kGroupCount) : 0;
}

uint32_t SearchBoxFile::CountItemsByIndex(int32_t i, int32_t j) const {
  if (!IsReady()) return 0;
  // With i = -1 the group number j is ignored.
  if (i == -1) return Word(32);
  const FieldRow g = GetGroupByIndex(i, j);
  return g ? g.U32(SearchGroupAt::kItemCount) : 0;
}

// The last step shared by both GetSubEntry forms. k counts within the group: with a first item of
// 10, k = 1 is pair 11, at byte 88 of items_.
FieldRow SearchBoxFile::Item(FieldRow group, int32_t k) const {
  return ChildRow(group, k, SearchGroupAt::kFirstItem, items_, kItemSize);
}

// Goes from the id to the point, to its group j, to that group's pair k.
FieldRow SearchBoxFile::GetSubEntry(int32_t id, int32_t j, int32_t k) const { return Item(GetGroup(id, j), k); }
FieldRow SearchBoxFile::GetSubEntryByIndex(int32_t i, int32_t j, int32_t k) const {
  return Item(GetGroupByIndex(i, j), k);
}

// ---- TreasureBoxManageFile ---------------------------------------------------------

void TreasureBoxManageFile::Clear() {
  names_.Clear();
  ids_.Clear();
  AIFileBase::Clear();
}

bool TreasureBoxManageFile::CheckMagic(const void* data, size_t size) const {
  return FieldFileMagicIs(data, size, kMagic);
}

bool TreasureBoxManageFile::Bind() {
  // The string area has to be set before CheckStrings, which tests the names' offsets against it.
  // Each name row is one 64-bit offset, each id row one 32-bit value.
  return HasHeader(40) && CheckTable(Word(20), Word(24), 8, "name table", &names_) && SetStringArea(Word(28)) &&
         CheckStrings(names_, {0}, "name") && CheckTable(Word(32), Word(36), 4, "id table", &ids_);
}

// The row holds an offset into the string area, not the text itself.
const char* TreasureBoxManageFile::GetName(int32_t i) const {
  const FieldRow r = IsReady() ? names_.At(i) : FieldRow{};
  return r ? StringAt(r.U64(0)) : nullptr;
}
uint32_t TreasureBoxManageFile::GetNameCount() const { return IsReady() ? names_.Count() : 0; }
// Counts the ids, not the names; SetTreasureFlagCommand uses it as the bound when bit -1 names
// them all.
uint32_t TreasureBoxManageFile::GetRowCount() const { return IsReady() ? ids_.Count() : 0; }
// An index outside the table and a file that is not ready both give -1.
int32_t TreasureBoxManageFile::GetValue(int32_t i) const { return IsReady() ? IdAt(ids_, i) : -1; }
bool TreasureBoxManageFile::FindNext(int32_t id, int32_t start, int32_t* out) const {
  return IsReady() && FindNextId(ids_, id, start, out);
}
// The header word as stored; a file that is not ready gives 0 too.
uint32_t TreasureBoxManageFile::GetHeaderValueA() const { return IsReady() ? Word(12) : 0; }
uint32_t TreasureBoxManageFile::GetHeaderValueB() const { return IsReady() ? Word(16) : 0; }

// ---- SearchBoxManageFile -----------------------------------------------------------

void SearchBoxManageFile::Clear() {
  names_.Clear();
  rows_.Clear();
  ids_.Clear();
  AIFileBase::Clear();
}

bool SearchBoxManageFile::CheckMagic(const void* data, size_t size) const {
  return FieldFileMagicIs(data, size, kMagic);
}

bool SearchBoxManageFile::Bind() {
  // As in the box table, the string area is set before the names are checked. The item rows sit
  // between the names and the ids in the header.
  if (!HasHeader(44) || !CheckTable(Word(16), Word(20), 8, "name table", &names_) ||
      !CheckTable(Word(24), Word(28), kRowSize, "row table", &rows_) || !SetStringArea(Word(32)) ||
      !CheckStrings(names_, {0}, "name") || !CheckTable(Word(36), Word(40), 4, "id table", &ids_))
    return false;
  // The rows are keyed by item id at byte 0, so FindById takes an item id here, not a point id.
  rows_.IndexById(0);
  return true;
}

const char* SearchBoxManageFile::GetName(int32_t i) const {
  const FieldRow r = IsReady() ? names_.At(i) : FieldRow{};
  return r ? StringAt(r.U64(0)) : nullptr;
}
uint32_t SearchBoxManageFile::GetNameCount() const { return IsReady() ? names_.Count() : 0; }
FieldRow SearchBoxManageFile::FindById(int32_t itemId) const { return IsReady() ? rows_.FindById(itemId) : FieldRow{}; }
FieldRow SearchBoxManageFile::GetRow(int32_t i) const { return IsReady() ? rows_.At(i) : FieldRow{}; }
// Counts the per-item rows that GetRow reads, while GetRowCount counts the point ids that GetValue
// reads. Mixing the two bounds would skip entries or run past the end.
uint32_t SearchBoxManageFile::GetRowCountB() const { return IsReady() ? rows_.Count() : 0; }
uint32_t SearchBoxManageFile::GetRowCount() const { return IsReady() ? ids_.Count() : 0; }
int32_t SearchBoxManageFile::GetValue(int32_t i) const { return IsReady() ? IdAt(ids_, i) : -1; }
// Searches the point ids, not the item rows; a file that is not ready finds nothing and leaves
// *out as it was.
bool SearchBoxManageFile::FindNext(int32_t id, int32_t start, int32_t* out) const {
  return IsReady() && FindNextId(ids_, id, start, out);
}
uint32_t SearchBoxManageFile::GetHeaderValue() const { return IsReady() ? Word(12) : 0; }
