// The item table (CItemData): the fixed data of every item read once from
// "item/itemsort.dat" (row count N, then N 44-byte sort records) and
// "item/item.dat" (N 740-byte item records), an index from item id to row,
// the list of items obtained most recently, and a list buffer the menus
// fill with the rows of one kind. Held counts live in the game data.
// Equipping and item use come with it (item_use.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace game::state {

inline constexpr uint32_t kItemRecordSize = 740;
inline constexpr uint32_t kItemSortRecordSize = 44;
inline constexpr int32_t kNewListMax = 46;

// Byte offsets of the columns read here and by the parameter computation.
struct ItemField {
  static constexpr uint32_t kId = 0, kNameText = 4, kPrice = 8, kCharaMask = 16, kCategory = 24, kKind = 28,
                            kLabel = 32, kDescriptionText = 68, kUseClass = 72, kParams = 76, kNoteText = 172,
                            kSetMarker = 700, kCostume = 700, kSortValue = 704, kClearMarker = 708, kCollectable = 712,
                            // Attachment set (ATCH record id) that a worn item puts on the model.
      kAttachId = 716;
};

// Item and sort records as stored (little-endian words), plus the text-id
// remap. Both byte orders are read; `bigEndian` swaps every word but the
// 32-byte label.
struct ItemTableImage {
  std::vector<uint8_t> records;  // N x 740
  std::vector<int32_t> sortIds;  // N x 6: the ids of sort orders 1-6 at each position
  int32_t rows = 0;
};
base::Result<ItemTableImage> ParseItemTable(const uint8_t* sort, size_t sortSize, const uint8_t* items,
                                            size_t itemsSize, bool bigEndian);
// The text-id remap of item records (ids in four ranges move 3 down).
uint32_t RemapTextId(uint32_t id);

}  // namespace game::state

class CItemData {
 public:
  // Takes a parsed table (an empty one keeps only row 0, item 0).
  void Build(game::state::ItemTableImage image);
  void Release();

  int32_t GetRowCount() const { return rows_; }
  void SetRowCount(int32_t n) { rows_ = n; }
  int32_t GetIndex(int32_t id) const;
  int32_t GetId(int32_t row) const;
  const uint8_t* GetRecord(int32_t row) const;
  const uint8_t* GetRecordById(int32_t id) const { return GetRecord(GetIndex(id)); }
  void SetRecord(int32_t row, const uint8_t* record);
  std::string GetName(int32_t row) const;
  std::string GetDescription(int32_t row) const;
  std::string GetNote(int32_t row) const;
  bool TestFlag(int32_t row, int32_t column, int32_t mask) const { return (GetColumn(row, column) & mask) != 0; }
  int32_t GetColumn(int32_t row, int32_t column) const;
  bool TestRowFlag(int32_t row, uint32_t mask) const;
  int32_t GetRowValue(int32_t row) const;
  int32_t GetHeldCount(int32_t id) const { return GetRowValue(GetIndex(id)); }
  int32_t GetHeldCountById(int32_t id) const { return GetHeldCount(id); }
  int32_t GetSortId(int32_t order, int32_t position) const;

  void SetHeldCount(int32_t row, int32_t count, bool mark);
  int32_t AddHeldCount(int32_t row, int32_t delta, bool mark);
  void SetCountById(int32_t id, int32_t count, bool mark);
  void AddCount(int32_t id, int32_t delta, bool mark);
  void MarkNew(int32_t row);
  void ClearNew() { new_.clear(); }
  int32_t GetNewCount() const { return int32_t(new_.size()); }
  int32_t GetNewEntry(int32_t i) const { return i >= 0 && i < GetNewCount() ? new_[size_t(i)] : 0; }

  int32_t Sort(int32_t filter);
  int32_t BuildCategory(int32_t filter);
  int32_t GetListEntry(int32_t i) const { return i >= 0 && i < int32_t(list_.size()) ? list_[size_t(i)] : 0; }
  int32_t GetListCount() const { return listCount_; }
  void SortList(int32_t key, int32_t direction);
  int32_t SortKey(int32_t row, int32_t key) const;

 private:
  int32_t Field(int32_t row, uint32_t offset) const;
  int32_t BuildList(int32_t filter, bool everHeld);

  std::vector<uint8_t> records_;
  std::vector<int32_t> sortIds_;
  std::vector<int32_t> index_;
  std::vector<int32_t> new_;
  std::vector<int32_t> list_;
  int32_t listCount_ = 0;
  int32_t rows_ = 0;
};

CItemData& GetItemData();
// Reads both files (reports a refusal once); the table is empty on failure.
void LoadItemData();
base::Status LoadItemDataChecked();

// Plain-function forms and column readers.
int32_t GetItemRowOfId(int32_t id);
int32_t GetItemIdOfRow(int32_t row);
int32_t GetRowHeldCount(int32_t row);
// The item's numeric columns by selector (1 row ... 16 clear marker, 5001
// held count, 5002 maximum count; others 0) and its texts (1 label, 2 name,
// 3 description, 4 note).
int32_t GetItemParam(int32_t id, int32_t selector);
std::string GetItemString(int32_t id, int32_t selector);
bool IsEquipmentItem(int32_t id);
int32_t GetItemTargetKind(int32_t id);
void ClearNewItems();

// Equipping and use.
bool EquipItem(int32_t item, int32_t chara, bool keep);
bool EquipItemSlot1(int32_t item, int32_t chara, bool keep);
bool EquipItemSlot2(int32_t item, int32_t chara, bool keep);
bool EquipItemSlot3(int32_t item, int32_t chara, bool keep);
bool EquipItemSlot4(int32_t item, int32_t chara, bool keep);
bool UseItem(bool apply, int32_t item, int32_t chara);
bool ApplyItemToMember(bool apply, int32_t item, int32_t chara);
void ClearItemResults();
void AddItemResult(int32_t item, int32_t count);
int32_t GetItemResultCount();
std::pair<int32_t, int32_t> GetItemResult(int32_t i);
std::string GetLastItemMessage();
