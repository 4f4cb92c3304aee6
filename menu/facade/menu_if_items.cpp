// The menus' facade, items family: the item table by item id, the display
// order, using and equipping, money, cooking and the grade shop. Ids
// without a row, rows and indexes outside answer 0, false or an empty text.
#include <cstdint>
#include <cstring>
#include <string>

#include "battle/core/tables/tables.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"

namespace {

using game::state::kItemRecordSize;
using MenuIF::facade::RecordWord;
using MenuIF::facade::Text;

// Word `word` (0-184) of the item's record; 0 without a row.
int32_t ItemWord(int32_t id, int64_t word) {
  // The lookup by id may give null, so the pointer is tested below before the copy.
  const uint8_t* r = GetItemData().GetRecordById(id);
  // Id 0 stands for no item and answers 0 whatever the lookup gave. The word is 64 bits wide so
  // that an index built from a huge parameter number can't wrap round into the record before this
  // range test.
  if (!r || id == 0 || word < 0 || word >= int64_t(kItemRecordSize / 4)) return 0;
  int32_t v;
  // Copied rather than read through a cast pointer, because the record is plain bytes and need not
  // be aligned for an int32_t.
  std::memcpy(&v, r + 4 * word, 4);
  return v;
}
// Parameters start at word 19 of the record, so k = 165 reads word 184, the last one, and k = 166
// is refused by ItemWord. Without the test for a negative k, -1 would read word 18, which belongs
// to GetItemMaxCount.
int32_t Param(int32_t id, int64_t k) { return k >= 0 ? ItemWord(id, 19 + k) : 0; }

// A negative index is refused before the cast, which would turn -1 into 4294967295. Callers take
// null as "no such record".
const uint8_t* Grade(int32_t i) { return i >= 0 ? BTL::CKz5BtlFileGR::GetRecordByIndex(uint32_t(i)) : nullptr; }

}  // namespace

namespace MenuIF {

// ---- item table ----------------------------------------------------------------

int32_t GetItemTableCount() { return GetItemData().GetRowCount(); }
int32_t GetItemRow(int32_t id) { return GetItemData().GetIndex(id); }
int32_t GetItemId(int32_t row) { return GetItemData().GetId(row); }
// The table's texts are kept by row, so the id is turned into a row first; id 0 skips the lookup.
std::string GetItemName(int32_t id) { return id != 0 ? GetItemData().GetName(GetItemData().GetIndex(id)) : ""; }
std::string GetItemDescription(int32_t id) {
  return id != 0 ? GetItemData().GetDescription(GetItemData().GetIndex(id)) : "";
}
int32_t GetItemCount(int32_t id) { return GetItemData().GetRowValue(GetItemData().GetIndex(id)); }
// Despite its name this passes the amount to AddHeldCount, as a change; SetItemHeldCount is the
// one that passes a total. Row 0 and below count as no item, and the call then does nothing.
void SetItemCount(int32_t id, int32_t amount) {
  const int32_t row = GetItemData().GetIndex(id);
  if (row > 0) GetItemData().AddHeldCount(row, amount, true);
}
// The total ends up between 0 and the item's limit: 500 leaves GetMaxItemCount(id) held and -3
// leaves 0.
void SetItemHeldCount(int32_t id, int32_t count) {
  const int32_t row = GetItemData().GetIndex(id);
  if (row > 0) GetItemData().SetHeldCount(row, count, true);
}
// This limit comes from the game data, while GetItemMaxCount reads word 18 of the record. The two
// can differ, so they can't be swapped for one another.
int32_t GetMaxItemCount(int32_t id) { return GetGameData().GetMaxItemCount(id); }
int32_t GetItemMaxCount(int32_t id) { return ItemWord(id, 18); }
int32_t GetItemPrice(int32_t id) { return ItemWord(id, 2); }
// Integer division drops the fraction toward zero: a price of 7 sells for 3, 1 for 0 and -7 for
// -3.
int32_t GetItemSellPrice(int32_t id) { return ItemWord(id, 2) / 2; }
int32_t GetItemIcon(int32_t id) { return ItemWord(id, 3); }
int32_t GetItemSortKind(int32_t id) { return ItemWord(id, 5); }
int32_t GetItemCategory(int32_t id) { return ItemWord(id, 6); }
int32_t GetItemKind(int32_t id) { return ItemWord(id, 7); }
std::string GetItemIconName(int32_t id) {
  const uint8_t* r = id != 0 ? GetItemData().GetRecordById(id) : nullptr;
  if (!r) return {};
  // The name takes the 40 bytes from byte 32, which are words 8 to 17. The bounded length lets a
  // name fill them all without a terminator.
  const char* name = reinterpret_cast<const char*>(r + 32);
  return std::string(name, strnlen(name, 40));
}
int32_t GetItemParam(int32_t id, int32_t k) { return Param(id, k); }
bool IsItemEquipment(int32_t id) { return Param(id, 158) != 0; }
// Kinds 5 to 7 answer with the sign turned: a stored 5 reads as -5 and a stored -4 as 4. The
// negation is done unsigned because negating the lowest int32_t would overflow; that value comes
// back unchanged.
int32_t GetItemSignedParam(int32_t id, int32_t k) {
  const int32_t kind = GetItemKind(id);
  const int32_t v = Param(id, k);
  return kind >= 5 && kind <= 7 ? int32_t(0u - uint32_t(v)) : v;
}
// The three effects lie 16 parameters apart, so e = 0, 1 and 2 read parameters 101, 117 and 133.
int32_t GetItemEffectKind(int32_t id, int32_t e) { return e >= 0 && e < 3 ? Param(id, 101 + 16 * int64_t(e)) : 0; }
// Flags count from 1: n = 1 tests bit 0 and n = 32 the top bit. The range test also keeps the
// shift within 0 to 31, outside which it would be undefined.
bool TestItemFlag(int32_t id, int32_t n) {
  const int32_t row = GetItemData().GetIndex(id);
  return row > 0 && n >= 1 && n <= 32 && GetItemData().TestRowFlag(row, 1u << (n - 1));
}
// One nonzero value among parameters 15, 17 and 19 is enough, but only for kinds 3 and 4. An id
// without a row has kind 0 and so fails at the first test.
bool IsItemUsableInMenu(int32_t id) {
  const int32_t kind = GetItemKind(id);
  if (kind != 3 && kind != 4) return false;
  return Param(id, 15) != 0 || Param(id, 17) != 0 || Param(id, 19) != 0;
}
bool IsItemEverHeld(int32_t id) { return GetGameData().IsItemEverHeld(id); }
int32_t GetItemCollectionRate() { return GetGameData().GetItemCollectionRate(); }
int32_t GetCompLevel() { return GetGameData().GetCompLevel(); }
void SetCompLevel(int32_t v) { GetGameData().SetCompLevel(v); }

// ---- display order -----------------------------------------------------------------

int32_t GetSortedItemCount(int32_t kind) { return GetItemData().Sort(kind); }
// Kind 0 gives the plain table order; other kinds go through the sort ids. Positions are bounded
// by the row count in both cases.
int32_t GetItemValue(int32_t kind, int32_t i) {
  if (i < 0 || i >= GetItemData().GetRowCount()) return 0;
  return kind == 0 ? GetItemData().GetId(i) : GetItemData().GetSortId(kind, i);
}
int32_t BuildItemCategory(int32_t c) { return GetItemData().BuildCategory(c); }
int32_t GetSortedItemId(int32_t i) {
  const int32_t row = GetItemData().GetListEntry(i);
  return row > 0 ? GetItemData().GetId(row) : 0;
}
int32_t GetSortedItemCount2(int32_t i) { return GetItemData().GetRowValue(GetItemData().GetListEntry(i)); }
std::string GetSortedItemName(int32_t i) {
  const int32_t row = GetItemData().GetListEntry(i);
  return row > 0 ? GetItemData().GetName(row) : "";
}
// This rebuilds the list for `kind`, so it also changes what GetSortedItemId and its neighbours
// return afterwards. A missing id answers 0, the same as a hit at the first position; compare
// GetSortedItemId(0) with the id to tell them apart.
int32_t FindSortedItem(int32_t kind, int32_t id) {
  const int32_t n = GetItemData().Sort(kind);
  for (int32_t i = 0; i < n; ++i)
    if (GetSortedItemId(i) == id) return i;
  return 0;
}

// ---- using and equipping -------------------------------------------------------------

bool UseItemOnMember(int32_t item, int32_t target) { return ::UseItem(true, item, target); }
bool CanUseItemOnMember(int32_t item, int32_t target) { return ::UseItem(false, item, target); }
int32_t GetItemGainCount() { return ::GetItemResultCount(); }
// Packs the pair into one value, `first` in the low half and `second` in the high half: (5, 2)
// becomes 0x0000000200000005. Going through uint32_t keeps a negative `first` from spreading its
// sign over the high half.
uint64_t GetItemGainEntry(int32_t i) {
  if (i < 0 || i >= ::GetItemResultCount()) return 0;
  const std::pair<int32_t, int32_t> r = ::GetItemResult(i);
  return uint64_t(uint32_t(r.first)) | uint64_t(uint32_t(r.second)) << 32;
}
int32_t GetItemSortCount() { return GetItemData().GetNewCount(); }
int32_t GetItemListId(int32_t i) {
  const int32_t row = GetItemData().GetNewEntry(i);
  return row > 0 ? GetItemData().GetId(row) : 0;
}
// The list holds rows, so the id is converted once and rows are compared.
bool IsItemInList(int32_t id) {
  const CItemData& items = GetItemData();
  const int32_t row = items.GetIndex(id);
  if (row <= 0) return false;
  for (int32_t i = 0, n = items.GetNewCount(); i < n; ++i)
    if (items.GetNewEntry(i) == row) return true;
  return false;
}
int32_t GetEquipKind(int32_t id) { return ::GetItemTargetKind(id); }
// The leading :: here and in the equip calls below is needed: without it the name would find the
// MenuIF function itself, which would call itself without end.
std::string GetLastItemMessage() { return ::GetLastItemMessage(); }
bool EquipItem(int32_t item, int32_t chara, bool flag) { return ::EquipItem(item, chara, flag); }
bool EquipItemSlot1(int32_t item, int32_t chara, bool flag) { return ::EquipItemSlot1(item, chara, flag); }
bool EquipItemSlot2(int32_t item, int32_t chara, bool flag) { return ::EquipItemSlot2(item, chara, flag); }
bool EquipItemSlot3(int32_t item, int32_t chara, bool flag) { return ::EquipItemSlot3(item, chara, flag); }
bool EquipItemSlot4(int32_t item, int32_t chara, bool flag) { return ::EquipItemSlot4(item, chara, flag); }

// ---- money ------------------------------------------------------------------------------

int32_t GetDolm() { return GetGameData().GetDolm(); }
void AddDolm(int32_t amount) { GetGameData().AddDolm(amount); }
int32_t GetTotalSpent() { return GetGameData().GetTotalSpent(); }

// ---- cooking ------------------------------------------------------------------------------

int32_t GetRecipeCount() { return GetCookData().GetCount(); }
// A negative result of the search is flattened to 0, so callers can't tell a missing recipe from
// row 0.
int32_t IndexOfCook(int32_t id) {
  const int32_t row = GetCookData().FindIndex(id);
  return row > 0 ? row : 0;
}
int32_t GetCookId(int32_t i) { return GetCookData().GetRecipeId(i); }
std::string GetCookName(int32_t i) {
  return Text(uint32_t(GetCookData().Field(i, game::state::RecipeField::kNameText)));
}
std::string GetCookHelp(int32_t i) { return Text(uint32_t(GetCookData().Field(i, 8))); }
std::string GetCookIconName(int32_t i) {
  const uint8_t* r = GetCookData().GetRecipe(i);
  if (!r) return {};
  const char* name = reinterpret_cast<const char*>(r + game::state::RecipeField::kIcon);
  // The icon name is the last part read from the record, so its length is bounded by the bytes
  // left up to the record's end.
  return std::string(name, strnlen(name, game::state::kRecipeSize - game::state::RecipeField::kIcon));
}
int32_t GetCookLikedMask(int32_t i) { return GetCookData().Field(i, game::state::RecipeField::kLiked); }
int32_t GetCookDislikedMask(int32_t i) { return GetCookData().Field(i, game::state::RecipeField::kDisliked); }
// Only recipe 8 depends on the story, opening at progress 2000000. Any other id answers true, even
// one without a recipe.
bool IsCookRecipeOpen(int32_t id) { return id != 8 || GetStoryProgress() > 1999999; }
// `i` is a recipe's index and is turned into its id here; `cook` is passed on as it is.
bool TryCook(int32_t cook, int32_t i) { return ::TryCook(cook, GetCookData().GetRecipeId(i)); }
// Cook levels are stored in hundredths, so 250 shows as 2.
int32_t GetMemberCookLevel(int32_t position, int32_t i) {
  const CPCStatus* pc = GetGameData().GetPartyMemberStatus(position);
  return pc ? pc->GetCookLevel(i) / 100 : 0;
}
bool IsRecipeLearned(int32_t id) { return GetGameData().IsRecipeLearned(id); }
void SetRecipeLearned(int32_t id, bool on) { GetGameData().SetRecipeLearned(id, on); }

// ---- grade shop ---------------------------------------------------------------------------------

int32_t GetGradeCount() { return int32_t(BTL::CKz5BtlFileGR::GetCount()); }
int32_t GetGradeNo(int32_t i) {
  // The layout gives the number's place in bytes while RecordWord counts words, hence the division
  // by 4. A missing record answers -1 here, unlike the 0 of the cost.
  return Grade(i) ? RecordWord(Grade(i), int32_t(BTL::CKz5BtlFileGR::kLayout.numberAt / 4)) : -1;
}
int32_t GetGradeId(int32_t i) { return RecordWord(Grade(i), 2); }
int32_t GetGradeCost(int32_t i) { return RecordWord(Grade(i), 7); }
std::string GetGradeName(int32_t i) { return Text(uint32_t(RecordWord(Grade(i), 5))); }
std::string GetGradeHelp(int32_t i) { return Text(uint32_t(RecordWord(Grade(i), 6))); }
// Bonuses are kept by grade id, not by index. The record test stops a missing record from
// switching the bonus of id 0.
void SetGradeBonus(int32_t i, bool on) {
  if (Grade(i)) GetGameData().SetGradeBonus(GetGradeId(i), on);
}
bool TestGradeBonusOfRecord(int32_t i) { return Grade(i) && GetGameData().TestGradeBonus(GetGradeId(i)); }

}  // namespace MenuIF
