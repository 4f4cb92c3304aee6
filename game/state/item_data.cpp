// Loading the item table, lookups by id and row, held counts with the list
// of new items, and the menu lists with their sort.
#include "game/state/item_data.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "game/state/game_data.h"

using namespace game::state;

namespace game::state {

// Four blocks of 21 text ids are shifted down by three; other ids pass through. For example,
// 113726 becomes 113723, while 113747 lies between two blocks and stays.
uint32_t RemapTextId(uint32_t id) {
  const bool moved = (id >= 113726 && id <= 113746) || (id >= 113756 && id <= 113776) ||
                     (id >= 113786 && id <= 113806) || (id >= 113936 && id <= 113956);
  return moved ? id - 3 : id;
}

// Checks both files against their sizes before reading any record, then copies everything into an
// image of its own, so the input buffers can be freed afterwards. An error returns no partial
// table.
base::Result<ItemTableImage> ParseItemTable(const uint8_t* sort, size_t sortSize, const uint8_t* items,
                                            size_t itemsSize, bool bigEndian) {
  auto load = [bigEndian](const uint8_t* p) { return bigEndian ? base::LoadU32BE(p) : base::LoadU32LE(p); };
  if (!sort || sortSize < 4) return base::Error::At("sort file shorter than its count", sortSize, "item/itemsort.dat");
  const uint32_t n = load(sort);
  // A table with no rows is refused, so a parsed image has at least row 0. The upper limit also
  // bounds the memory reserved below.
  if (n == 0 || n > uint32_t(kItemIds)) return base::Error::At("row count out of range", 0, "item/itemsort.dat");
  // Dividing the space left avoids a multiplication that could overflow. The subtraction cannot
  // wrap, since sortSize was found to be at least 4.
  if (n > (sortSize - 4) / kItemSortRecordSize)
    return base::Error::At("row count past the end of the file", 0, "item/itemsort.dat");
  // More item records than rows are accepted and the extra ones ignored; too few are an error.
  if (!items || n > itemsSize / kItemRecordSize)
    return base::Error::At("fewer item records than the sort file names", itemsSize, "item/item.dat");
  ItemTableImage t;
  t.rows = int32_t(n);
  t.sortIds.resize(size_t(n) * 6);
  // The first word of each sort record is skipped by the w + 1; the next six are the ids for the
  // six sort orders, stored row by row.
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t w = 0; w < 6; ++w)
      t.sortIds[i * 6 + w] = int32_t(load(sort + 4 + size_t(i) * kItemSortRecordSize + 4 * (w + 1)));
  t.records.resize(size_t(n) * kItemRecordSize);
  // Records are kept little-endian whatever the input was, so the accessors can use LoadU32LE
  // throughout.
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* in = items + size_t(i) * kItemRecordSize;
    uint8_t* out = &t.records[size_t(i) * kItemRecordSize];
    for (uint32_t at = 0; at < kItemRecordSize; at += 4) {
      // The label is text, not numbers, so its 32 bytes are copied as they stand. Swapping them as
      // words would turn "ABCD" into "DCBA" for big-endian input.
      if (at >= ItemField::kLabel && at < ItemField::kLabel + 32) {
        std::memcpy(out + at, in + at, 4);
        continue;
      }
      base::StoreU32LE(out + at, load(in + at));
    }
    // This has to follow the conversion, because it reads the stored little-endian words. Later
    // name lookups then need no remapping.
    for (uint32_t at : {ItemField::kNameText, ItemField::kDescriptionText, ItemField::kNoteText})
      base::StoreU32LE(out + at, RemapTextId(base::LoadU32LE(out + at)));
  }
  return t;
}

}  // namespace game::state

namespace {

CItemData gItems;

// Id 0, a missing hook and a null answer from the hook all give an empty string, so callers never
// handle null.
std::string Text(uint32_t id) {
  const GameDataHooks& h = GetGameDataHooks();
  const char* t = h.textById && id ? h.textById(id) : nullptr;
  return t ? std::string(t) : std::string();
}

// The column source that Build hands to the game data. GetIndex answers 0 for an unknown id, so
// row 0 counts as not found here, and the id is compared once more with the one in the record. On
// false, out is left untouched.
bool ColumnsOf(int32_t id, ItemColumns* out) {
  const int32_t row = gItems.GetIndex(id);
  const uint8_t* r = gItems.GetRecord(row);
  if (row == 0 || !r || gItems.GetId(row) != id) return false;
  out->category = int32_t(base::LoadU32LE(r + ItemField::kCategory));
  out->kind = int32_t(base::LoadU32LE(r + ItemField::kKind));
  out->setMarker = int32_t(base::LoadU32LE(r + ItemField::kSetMarker));
  out->clearMarker = int32_t(base::LoadU32LE(r + ItemField::kClearMarker));
  out->collectable = int32_t(base::LoadU32LE(r + ItemField::kCollectable));
  return true;
}

}  // namespace

CItemData& GetItemData() { return gItems; }

// Replaces the table as a whole, along with everything that refers to it by row number.
void CItemData::Build(ItemTableImage image) {
  records_ = std::move(image.records);
  sortIds_ = std::move(image.sortIds);
  rows_ = image.rows;
  // With an empty image a single zero record stands in, so row 0, where unknown ids lead, can
  // still be read.
  if (rows_ == 0) {
    // Row 0 only: the record of item 0.
    records_.assign(kItemRecordSize, 0);
    sortIds_.assign(6, 0);
    rows_ = 1;
  }
  // One entry per row is enough for BuildList, which writes a row at most once.
  list_.assign(size_t(rows_), 0);
  listCount_ = 0;
  // The index covers ids below twice the row count: with 10 rows, ids 0..19 can be found and id 20
  // maps to row 0.
  index_.assign(size_t(2 * rows_), 0);
  for (int32_t row = 0; row < rows_; ++row) {
    // Ids outside 0..3071 or not below 2 x N stay unindexed: they map to row 0.
    const int32_t id = GetId(row);
    // If two rows share an id, the later one wins.
    if (id >= 0 && id < kItemIds && id < int32_t(index_.size())) index_[size_t(id)] = row;
  }
  // The entries are row numbers of the previous table and would point at other items now.
  new_.clear();
  SetItemColumnsSource(ColumnsOf);
}

// After this, records read as null and ids map to row 0 until the next Build. The column source
// stays registered and answers false in the meantime.
void CItemData::Release() {
  records_.clear();
  sortIds_.clear();
  index_.clear();
  new_.clear();
  list_.clear();
  listCount_ = rows_ = 0;
}

int32_t CItemData::GetIndex(int32_t id) const {
  // Row 0 doubles as the answer for an unknown id, so a caller that must tell them apart has to
  // compare GetId(row) with the id.
  return id >= 0 && id < kItemIds && id < int32_t(index_.size()) ? index_[size_t(id)] : 0;
}
int32_t CItemData::GetId(int32_t row) const { return Field(row, ItemField::kId); }
const uint8_t* CItemData::GetRecord(int32_t row) const {
  return row >= 0 && row < rows_ && size_t(row + 1) * kItemRecordSize <= records_.size()
             ? &records_[size_t(row) * kItemRecordSize]
             : nullptr;
}
int32_t CItemData::Field(int32_t row, uint32_t offset) const {
  const uint8_t* r = GetRecord(row);
  // A missing row reads as 0, the same as a stored 0. The offset is not checked and must leave
  // four bytes within the record.
  return r ? int32_t(base::LoadU32LE(r + offset)) : 0;
}
void CItemData::SetRecord(int32_t row, const uint8_t* record) {
  // The record must hold kItemRecordSize bytes in little-endian order. Text ids are not remapped
  // and the index is not rebuilt, so the id should stay the one this row had.
  if (GetRecord(row) && record) std::memcpy(&records_[size_t(row) * kItemRecordSize], record, kItemRecordSize);
}
std::string CItemData::GetName(int32_t row) const { return Text(uint32_t(Field(row, ItemField::kNameText))); }
std::string CItemData::GetDescription(int32_t row) const {
  return Text(uint32_t(Field(row, ItemField::kDescriptionText)));
}
std::string CItemData::GetNote(int32_t row) const { return Text(uint32_t(Field(row, ItemField::kNoteText))); }
int32_t CItemData::GetColumn(int32_t row, int32_t column) const {
  return column >= 0 && column < 24 ? Field(row, ItemField::kParams + 4 * uint32_t(column)) : 0;
}
bool CItemData::TestRowFlag(int32_t row, uint32_t mask) const {
  return (uint32_t(Field(row, ItemField::kCharaMask)) & mask) != 0;
}
int32_t CItemData::GetRowValue(int32_t row) const {
  return GetRecord(row) ? GetGameData().GetItemCount(GetId(row)) : 0;
}
int32_t CItemData::GetSortId(int32_t order, int32_t position) const {
  // Orders count from 1 and positions from 0: order 3 at position 2 is entry 2 * 6 + 2 = 14.
  return order >= 1 && order <= 6 && position >= 0 && position < rows_ && size_t(position) * 6 + 6 <= sortIds_.size()
             ? sortIds_[size_t(position) * 6 + size_t(order - 1)]
             : 0;
}

// ---- held counts and the new list ------------------------------------------------

void CItemData::SetHeldCount(int32_t row, int32_t count, bool mark) {
  const int32_t id = GetId(row);
  if (id == 0 || !GetRecord(row)) return;
  CGameData& g = GetGameData();
  // The count is compared after the limits were applied, so an item already at its limit of 99
  // that is set to 200 is not marked as new.
  const int32_t before = g.GetItemCount(id);
  g.SetItemCount(id, count);
  if (mark && g.GetItemCount(id) > before) MarkNew(row);
}

int32_t CItemData::AddHeldCount(int32_t row, int32_t delta, bool mark) {
  const int32_t id = GetId(row);
  if (id == 0 || !GetRecord(row)) return 0;
  const int32_t result = GetGameData().AddItemCount(id, delta);
  // Here a positive delta is enough for the mark, even if the limit let nothing more in.
  if (mark && delta > 0) MarkNew(row);
  return result;
}

void CItemData::SetCountById(int32_t id, int32_t count, bool mark) {
  if (id != 0) SetHeldCount(GetIndex(id), count, mark);
}
void CItemData::AddCount(int32_t id, int32_t delta, bool mark) {
  if (id != 0) AddHeldCount(GetIndex(id), delta, mark);
}

void CItemData::MarkNew(int32_t row) {
  // The row is taken out first, so it appears once and moves to the newest end. Doing this before
  // the size check also means that marking a listed row again in a full list does not push out
  // another one.
  new_.erase(std::remove(new_.begin(), new_.end(), row), new_.end());
  if (int32_t(new_.size()) >= kNewListMax) new_.erase(new_.begin());
  new_.push_back(row);
}

// ---- lists ----------------------------------------------------------------------

int32_t CItemData::BuildList(int32_t filter, bool everHeld) {
  std::fill(list_.begin(), list_.end(), 0);
  if (filter == 1) {
    int32_t n = 0;
    // The new list is stored oldest first, so it is read backwards to show the newest on top.
    for (auto it = new_.rbegin(); it != new_.rend() && n < int32_t(list_.size()); ++it) list_[size_t(n++)] = *it;
    return n;
  }
  const CGameData& g = GetGameData();
  int32_t n = 0;
  // Row 0 is the placeholder and is never listed.
  for (int32_t row = 1; row < rows_; ++row) {
    const int32_t id = GetId(row);
    const bool held = everHeld ? g.IsItemEverHeld(id) : g.GetItemCount(id) > 0;
    // Filter 12 takes every kind; other values must equal the item's kind.
    if (held && (filter == 12 || Field(row, ItemField::kKind) == filter)) list_[size_t(n++)] = row;
  }
  return listCount_ = n;
}

// Despite the name nothing is ordered here: it lists the rows held now, and SortList does the
// ordering. BuildCategory lists what was ever held, even if the count is 0 today.
int32_t CItemData::Sort(int32_t filter) { return BuildList(filter, false); }
int32_t CItemData::BuildCategory(int32_t filter) { return BuildList(filter, true); }

int32_t CItemData::SortKey(int32_t row, int32_t key) const {
  const int32_t useClass = Field(row, ItemField::kUseClass);
  auto param = [&](int32_t c) { return GetColumn(row, c); };
  switch (key) {
    case 1: return Field(row, ItemField::kSortValue);
    case 6: return Field(row, ItemField::kPrice);
    // Keys 2 to 5 read different columns for use class 0 and 1. Any other class gets -1, which
    // PartitionSort treats as having no key.
    case 2: return useClass == 0 ? param(7) : useClass == 1 ? param(0) : -1;
    case 3: return useClass == 0 ? param(8) : useClass == 1 ? param(2) : -1;
    case 4: return useClass == 0 ? param(9) : useClass == 1 ? param(1) : -1;
    case 5: return useClass == 0 ? param(10) : useClass == 1 ? param(3) : -1;
    default: return -1;
  }
}

namespace {
// The recursive partition sort on the keys: pivot the middle entry's key;
// a range whose pivot key is -1 stays as it is.
void PartitionSort(std::vector<int32_t>& rows, std::vector<int32_t>& keys, int32_t first, int32_t last) {
  while (first < last) {
    // The pivot is taken by value, since the swaps below may move the entry it came from. It also
    // stops both inner scans, which therefore need no bounds check on the first pass.
    const int32_t pivot = keys[size_t((first + last) / 2)];
    if (pivot == -1) return;
    int32_t i = first, j = last;
    while (i <= j) {
      while (keys[size_t(i)] < pivot) ++i;
      while (keys[size_t(j)] > pivot) --j;
      if (i <= j) {
        std::swap(keys[size_t(i)], keys[size_t(j)]);
        // Rows travel with their keys, so the two arrays stay matched. Equal keys are swapped too,
        // so ties may change their order.
        std::swap(rows[size_t(i)], rows[size_t(j)]);
        ++i;
        --j;
      }
    }
    // Recurse into the smaller side; loop on the larger one.
    if (j - first < last - i) {
      PartitionSort(rows, keys, first, j);
      first = i;
    } else {
      PartitionSort(rows, keys, i, last);
      last = j;
    }
  }
}
}  // namespace

void CItemData::SortList(int32_t key, int32_t direction) {
  const int32_t n = std::min(listCount_, int32_t(list_.size()));
  if (n <= 0) return;
  std::vector<int32_t> rows(list_.begin(), list_.begin() + n);
  std::vector<int32_t> keys(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) keys[size_t(i)] = SortKey(rows[size_t(i)], key);
  PartitionSort(rows, keys, 0, n - 1);
  // The sort is ascending, and direction 8 turns the finished list round, entries with equal keys
  // included.
  if (direction == 8) std::reverse(rows.begin(), rows.end());
  std::copy(rows.begin(), rows.end(), list_.begin());
}

// ---- loading --------------------------------------------------------------------

base::Status LoadItemDataChecked() {
  // The old table goes first, so a load that fails leaves the single zero record and not stale
  // items.
  gItems.Build(ItemTableImage{});
  uint32_t sortSize = 0, itemsSize = 0;
  base::Result<void*> sort = LoadFileWithReason("item/itemsort.dat", &sortSize, false, false);
  if (!sort) return sort.error().In("item/itemsort.dat");
  base::Result<void*> items = LoadFileWithReason("item/item.dat", &itemsSize, false, false);
  if (!items) {
    // The first buffer is already owned here and must be released on this path too.
    MemFree(*sort);
    return items.error().In("item/item.dat");
  }
  base::Result<ItemTableImage> t = ParseItemTable(static_cast<const uint8_t*>(*sort), sortSize,
                                                  static_cast<const uint8_t*>(*items), itemsSize, false);
  // The image holds copies, so both buffers are freed before the result is looked at, which covers
  // success and failure alike.
  MemFree(*sort);
  MemFree(*items);
  if (!t) return t.error();
  gItems.Build(std::move(*t));
  return {};
}

void LoadItemData() {
  base::Status s = LoadItemDataChecked();
  if (!s) DebugPrintf("item table refused: %s\n", s.error().ToString().c_str());
  DebugPrintf("item table: %d rows\n", gItems.GetRowCount());
}

int32_t GetItemRowOfId(int32_t id) { return gItems.GetIndex(id); }
int32_t GetItemIdOfRow(int32_t row) { return gItems.GetId(row); }
int32_t GetRowHeldCount(int32_t row) { return gItems.GetRowValue(row); }
void ClearNewItems() { gItems.ClearNew(); }

// An unknown id is answered from row 0 rather than refused. Selectors 5001 and 5002 skip the
// record and ask the game data about the id itself.
int32_t GetItemParam(int32_t id, int32_t selector) {
  const int32_t row = gItems.GetIndex(id);
  const uint8_t* r = gItems.GetRecord(row);
  if (!r) return 0;
  auto at = [r](uint32_t offset) { return int32_t(base::LoadU32LE(r + offset)); };
  switch (selector) {
    case 1: return row;
    case 2: return at(ItemField::kNameText);
    case 3: return at(ItemField::kPrice);
    case 4: return at(12);
    case 5: return at(ItemField::kCharaMask);
    case 6: return at(20);
    case 7: return at(ItemField::kCategory);
    case 8: return at(ItemField::kKind);
    case 9: return at(64);
    case 10: return at(ItemField::kDescriptionText);
    case 11: return at(ItemField::kUseClass);
    case 12: return at(ItemField::kNoteText);
    case 13: return at(672);
    case 14: return at(ItemField::kSetMarker);
    case 15: return at(ItemField::kSortValue);
    case 16: return at(ItemField::kClearMarker);
    case 5001: return GetGameData().GetItemCount(id);
    case 5002: return GetGameData().GetMaxItemCount(id);
    default: return 0;
  }
}

std::string GetItemString(int32_t id, int32_t selector) {
  const int32_t row = gItems.GetIndex(id);
  const uint8_t* r = gItems.GetRecord(row);
  if (!r) return {};
  switch (selector) {
    case 1:
      // A label may fill its 32 bytes without a terminator, so the length is capped rather than
      // searched for past the field.
      return std::string(reinterpret_cast<const char*>(r + ItemField::kLabel),
                         strnlen(reinterpret_cast<const char*>(r + ItemField::kLabel), 32));
    case 2: return gItems.GetName(row);
    case 3: return gItems.GetDescription(row);
    case 4: return gItems.GetNote(row);
    default: return {};
  }
}

bool IsEquipmentItem(int32_t id) {
  const uint8_t* r = gItems.GetRecordById(id);
  const int32_t kind = r ? int32_t(base::LoadU32LE(r + ItemField::kKind)) : 0;
  return kind >= 3 && kind <= 7;
}

int32_t GetItemTargetKind(int32_t id) {
  const uint8_t* r = gItems.GetRecordById(id);
  const int32_t flags = r ? int32_t(base::LoadU32LE(r + ItemField::kParams)) : 0;
  // Bit 8 is tested first, so a value with both bits, such as 24, gives 1.
  return (flags & 8) ? 1 : (flags & 16) ? 2 : 0;
}
