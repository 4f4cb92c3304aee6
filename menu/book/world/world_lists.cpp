// The world map menu's lists of what a place holds: the goods of a town's
// shop by item kind, the town's shops, and the monsters met at a place.
#include <algorithm>
#include <initializer_list>

#include "gfx/device/texture/texture_dictionary.h"
#include "input/bindings/action_table.h"
#include "menu/book/world/world_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_info.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace mb = menu::book;
namespace uw = ui::window;

// Rows visible at once. Sprite ids are counted from it: the goods rows take 1000 to 1006 and the
// shop's name uses 1007, so a larger value would collide with it.
constexpr int32_t kRows = 7;
// Cell and sheet sizes fix the column counts passed to SetSpriteCell: 256 / 32 = 8 for items, and
// 1024 / 50 = 20 whole cells for monsters.
constexpr float kItemCell = 32, kItemSheet = 256, kIconCell = 50, kIconSheet = 1024;

// The row under the pointer: a 300 x 30 area from the row sprite's left
// edge, at half its height, moved up 20.
bool RowHit(const CMenuObjBase* list, const CMenuSprObj* s, float x, float y) {
  if (!s) return false;
  // The list's own origin is transformed and the key's offset added, so the area follows the
  // panel. With the origin at y 100, a key y of 40 and a height of 30, the area runs from 135 up
  // to but not including 165.
  const float zero[3] = {0, 0, 0};
  float origin[3] = {0, 0, 0};
  list->TransformPoint(zero, origin);
  const MenuSprKey& k = s->key();
  const float left = origin[0] + k.x, top = origin[1] + k.y + k.height / 2 - 20;
  return x >= left && x < left + 300 && y >= top && y < top + 30;
}

// Puts the cursor on the row under the pointer. list->row counts from the top visible row, and
// rows past count are not tested, so the pointer cannot select an empty line. If two areas
// overlap, the lower row wins because the loop goes on.
void HoverRows(CMenuObjBaseListScr* list, int32_t firstId, int32_t count) {
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return;
  for (int32_t r = 0; r < kRows && list->top + r < count; ++r)
    if (RowHit(list, list->GetSprManager()->FindSprite(firstId + r), x, y)) list->row = r;
}

}  // namespace

// Walks from the place to its encounter groups, from each group to its parties and from each party
// to its members, skipping negative ids as empty slots. Only enemies already encountered are
// listed, in the order they are first found. The place's values are read as group ids here,
// whereas CMenuObjWorldListShop::SetPlace reads the same values as shop ids, so the caller must
// choose the list that fits the place.
std::vector<WorldMonsterEntry> BuildWorldMonsters(int32_t placeIndex) {
  std::vector<WorldMonsterEntry> out;
  out.reserve(64);
  const int32_t groups = MenuIF::GetWorldWord4(placeIndex);
  const int32_t slots = MenuIF::GetMonsterEncounterSlots(), members = MenuIF::GetMonsterGroupSlots();
  for (int32_t j = 0; j < groups; ++j) {
    const int32_t group = MenuIF::GetWorldValue(placeIndex, j);
    if (group < 0) continue;
    for (int32_t e = 0; e < slots; ++e) {
      const int32_t party = MenuIF::GetMonsterEncounterValue(group, e);
      if (party < 0) continue;
      for (int32_t k = 0; k < members; ++k) {
        const int32_t enemy = MenuIF::GetMonsterGroupValue(party, k);
        if (enemy < 0 || !MenuIF::IsEnemyEncountered(enemy)) continue;
        // An enemy often appears in several parties but gets one row. Duplicates are judged by
        // enemy id, not by book number.
        if (std::any_of(out.begin(), out.end(), [enemy](const WorldMonsterEntry& m) { return m.enemyId == enemy; }))
          continue;
        const int32_t bookNo = MenuIF::GetMonsterBookNo(enemy);
        out.push_back({enemy, bookNo, MenuIF::GetMonsterWord61(bookNo), MenuIF::GetMonsterName(bookNo)});
      }
    }
  }
  return out;
}

// ---- CMenuObjWorldItemList -----------------------------------------------------------------------

CMenuObjWorldItemList::CMenuObjWorldItemList(CMenuObjManager* manager, CMenuObjWorld* root)
    : CMenuObjBaseListScr(manager),
      root_(root),
      sheet_(std::make_unique<CSysTexObj>()),
      font_(std::make_unique<CFontString>()) {}

CMenuObjWorldItemList::~CMenuObjWorldItemList() { sheet_->Release(); }

// Switches to a kind without rebuilding, since BuildLists has already sorted the goods of every
// kind. A kind out of range is ignored and the current one stays.
void CMenuObjWorldItemList::SetPage(int32_t k) {
  if (k < 0 || k >= kKinds) return;
  kind = k;
  SetItemCount(int32_t(Current().size()));
}

void CMenuObjWorldItemList::SetShop(int32_t id) {
  // The shop list's Input calls this every frame for the shop under the cursor. Without the check
  // each frame would rebuild the lists and set the tab back to kind 2. A shop with nothing to list
  // does not pass the check and is built again.
  if (id == shopId && !kinds.empty()) return;
  kind = 2;
  shopId = id;
  BuildLists();
}

// Sorts the shop's goods into one list per kind and notes which kinds have goods. Goods of a kind
// outside 0 to kKinds - 1 are dropped.
void CMenuObjWorldItemList::BuildLists() {
  // The shop calls below take no shop id; they answer for the one selected here.
  MenuIF::SelectShop(shopId);
  for (std::vector<WorldGoodsEntry>& list : lists) {
    list.clear();
    list.reserve(64);
  }
  const int32_t count = MenuIF::GetShopItemCount();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t item = MenuIF::GetShopItem(i);
    const int32_t k = MenuIF::GetItemKind(item);
    if (k < 0 || k >= kKinds) continue;
    lists[k].push_back({MenuIF::GetItemName(item), MenuIF::GetItemDescription(item), item, MenuIF::GetItemPrice(item),
                        MenuIF::GetItemCategory(item), k});
  }
  // Filled in ascending order. LimitKind depends on that, taking the first and last as the
  // smallest and largest.
  kinds.clear();
  for (int32_t k = 0; k < kKinds; ++k)
    if (!lists[k].empty()) kinds.push_back(k);
  SetItemCount(int32_t(Current().size()));
}

void CMenuObjWorldItemList::LimitKind() {
  // Holds kind between the smallest and largest kind with goods: if the shop has kinds 3 to 5, the
  // starting kind 2 becomes 3. An empty list has no bounds to clamp to, so kind is left alone.
  if (!kinds.empty()) kind = std::clamp(kind, kinds.front(), kinds.back());
}

void CMenuObjWorldItemList::Reset() {
  CMenuObjBaseListScr::Reset();
  // Makes the next SetShop with a real shop rebuild, even for the shop shown before.
  shopId = 0;
}

void CMenuObjWorldItemList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  // Lets go of the sheet from an earlier opening before loading it again.
  sheet_->Release();
  sheet_->Init("U_ICONSORT00", nullptr);
  // The seven row sprites are 1000 to 1006. The item count is 0 until SetShop fills the lists.
  Setup(1000, 1000 + kRows - 1, 1, 0, 24, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  scrollBarId = 2100;
  kind = 2;
  shopId = 0;
}

void CMenuObjWorldItemList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear() would not do. With kinds
  // emptied too, SetShop rebuilds even for the same shop.
  for (std::vector<WorldGoodsEntry>& list : lists) std::vector<WorldGoodsEntry>().swap(list);
  kinds.clear();
  sheet_->Release();
}

// Runs once the shop list has handed over the focus. It always returns false: the panel is left by
// passing the focus on, not by ending the scene.
bool CMenuObjWorldItemList::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  const int32_t c = CursorIndex();
  // Read before a tab change below, so Confirm in the same frame still acts on the item that was
  // under the cursor. 0 means no item.
  const int32_t item = c >= 0 && c < int32_t(Current().size()) ? Current()[size_t(c)].item : 0;
  SetItemCount(int32_t(Current().size()));
  root_->itemInfo->SetItem(item, true);
  if (!kinds.empty()) {
    const auto at = std::find(kinds.begin(), kinds.end(), kind);
    // A kind that is not in the list counts as index 0. Left and right go round over the kinds
    // with goods only: with 2, 4 and 7, left from 2 gives 7 and right from 7 gives 2.
    const size_t i = at == kinds.end() ? 0 : size_t(at - kinds.begin());
    if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
      kind = i == 0 ? kinds.back() : kinds[i - 1];
      PlaySe(mb::kSePage);
      BuildLists();
    } else if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
      kind = i + 1 >= kinds.size() ? kinds.front() : kinds[i + 1];
      PlaySe(mb::kSePage);
      BuildLists();
    }
  }
  LimitKind();
  CMenuObjManager* manager = owner();
  // The jump needs the item book in the player's possession and a real item. The sound is played
  // only if the jump was made.
  if (uw::ActionPressed(ACTION_Confirm) && MenuIF::GetItemCount(mb::kItemBookItem) > 0 && item != 0) {
    if (mb::JumpToBook(manager, mb::kItemBookRoot, item, this)) PlaySe(mb::kSeDecide);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    // Undoes what the shop list did on entering: the item panel goes, the info panel returns, and
    // the focus goes back to returnNode.
    Hide();
    root_->itemInfo->Hide();
    root_->info->Show();
    if (manager) manager->SetFocus(returnNode, nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

// Hovering, icons and tab colours are settled before the base Draw; the tab highlight and the
// texts follow it.
void CMenuObjWorldItemList::Draw() {
  HoverRows(this, 1000, int32_t(Current().size()));
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t r = 0; r < kRows; ++r) {
    CMenuSprObj* icon = sprites->FindSprite(1200 + r);
    const bool present = top + r < int32_t(Current().size());
    if (icon) present ? icon->Show() : icon->Hide();
    if (present) mb::SetSpriteCell(icon, Current()[size_t(top + r)].category, 8, kItemCell, kItemSheet);
  }
  // Tabs 3000-3007 stand for kinds 2-9; an empty kind is grey.
  float x = 0, y = 0;
  const bool pointer = MenuMouseActive() && MenuPointer(&x, &y);
  CMenuSprObj* current = nullptr;
  for (int32_t t = 0; t < 8; ++t) {
    CMenuSprObj* tab = sprites->FindSprite(3000 + t);
    if (!tab) continue;
    const int32_t k = 2 + t;
    const bool empty = lists[k].empty();
    // The colours are written on each frame in both cases. Without restoring the definition's
    // colours, a tab greyed for one shop would stay grey for the next.
    for (int i = 0; i < 4; ++i) tab->key().colors[i] = empty ? 0xFF808080u : tab->definition().rest.colors[i];
    if (k == kind) current = tab;
    // Hovering alone selects a tab, with no click, but only while this list has the focus, since
    // it is also shown as a preview beside the shop list. The sound is limited to a real change,
    // as the pointer may rest there for many frames.
    if (pointer && !empty && owner() && owner()->GetFocus() == this && mb::SpriteHit(this, tab, x, y, 0, 0)) {
      if (k != kind) PlaySe(mb::kSePage);
      SetPage(k);
    }
  }
  CMenuObjBaseListScr::Draw();
  mb::DrawTabHighlight(this, current, sheet_.get());
  // The bound is tested afresh because hovering a tab above may have changed which list Current()
  // returns.
  for (int32_t r = 0; r < kRows && top + r < int32_t(Current().size()); ++r) {
    const WorldGoodsEntry& e = Current()[size_t(top + r)];
    SetSpriteText(1000 + r, e.name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1100 + r, uint32_t(e.price), font_.get(), "%d", 1, false, 0, 0);
  }
  const std::string shop = MenuIF::GetShopName();
  if (!shop.empty()) SetSpriteText(1007, shop.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjWorldListShop ---------------------------------------------------------------------------

CMenuObjWorldListShop::CMenuObjWorldListShop(CMenuObjManager* manager, CMenuObjWorld* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjWorldListShop::~CMenuObjWorldListShop() = default;

// Does nothing for the place already shown, unless its list is empty.
void CMenuObjWorldListShop::SetPlace(int32_t placeIndex) {
  if (placeIndex == place && !entries.empty()) return;
  place = placeIndex;
  entries.clear();
  const int32_t count = MenuIF::GetWorldWord4(placeIndex);
  for (int32_t j = 0; j < count; ++j) {
    const int32_t shop = MenuIF::GetWorldValue(placeIndex, j);
    // GetShopName answers for the selected shop, so each one is selected in turn. The last shop
    // stays selected when the loop ends.
    MenuIF::SelectShop(shop);
    entries.push_back({shop, MenuIF::GetShopName()});
  }
  SetItemCount(int32_t(entries.size()));
}

// Null when the cursor is on no entry. The pointer goes into entries, so it must not be kept
// across SetPlace or Reset.
const WorldShopEntry* CMenuObjWorldListShop::GetCurrent() const {
  const int32_t c = CursorIndex();
  return c >= 0 && c < int32_t(entries.size()) ? &entries[size_t(c)] : nullptr;
}

void CMenuObjWorldListShop::Reset() {
  CMenuObjBaseListScr::Reset();
  place = -1;
  entries.clear();
}

void CMenuObjWorldListShop::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  // Keeps the entries already set, so SetPlace may come before the transition; the monster list
  // clears its own here. Rows are 1001 to 1007, as 1000 holds the place's name.
  Setup(1001, 1000 + kRows, 1, int32_t(entries.size()), 24, 3);
  upArrowId = 2000;
  downArrowId = 2001;
}

bool CMenuObjWorldListShop::Input() {
  CMenuObjBaseListScr::Input();
  const WorldShopEntry* shop = GetCurrent();
  CMenuObjManager* manager = owner();
  // The goods panel follows the cursor as a preview while the focus stays here. An id of 0 or less
  // is no shop: the panel is hidden and Confirm does nothing.
  if (shop && shop->shopId > 0) {
    root_->goods->SetShop(shop->shopId);
    root_->goods->Show();
  } else {
    root_->goods->Hide();
  }
  if (shop && shop->shopId > 0 && uw::ActionPressed(ACTION_Confirm)) {
    root_->itemInfo->Show();
    root_->info->Hide();
    if (manager) manager->SetFocus(root_->goods, this);
    PlaySe(mb::kSeDecide);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    // The goods preview has to be hidden along with this list, because it was shown from here and
    // not through the focus.
    Hide();
    root_->goods->Hide();
    root_->list->Show();
    if (manager) manager->SetFocus(returnNode, nullptr);
    PlaySe(mb::kSeCancel);
  }
  return false;
}

void CMenuObjWorldListShop::Draw() {
  CMenuObjBaseListScr::Draw();
  SetSpriteText(1000, MenuIF::GetWorldItemText(place).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t r = 0; r < kRows && top + r < int32_t(entries.size()); ++r)
    SetSpriteText(1001 + r, entries[size_t(top + r)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjWorldListMons -----------------------------------------------------------------------------

CMenuObjWorldListMons::CMenuObjWorldListMons(CMenuObjManager* manager, CMenuObjWorld* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjWorldListMons::~CMenuObjWorldListMons() = default;

// Collects the monsters once per place. A place with none encountered yet stays empty and is
// collected again on each call.
void CMenuObjWorldListMons::SetPlace(int32_t placeIndex) {
  if (placeIndex == place && !entries.empty()) return;
  place = placeIndex;
  entries = BuildWorldMonsters(placeIndex);
  SetItemCount(int32_t(entries.size()));
}

void CMenuObjWorldListMons::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1001, 1000 + kRows, 1, 0, 24, 3);
  upArrowId = 2000;
  downArrowId = 2001;
  // With no place and no entries, the next SetPlace builds in any case. It therefore has to come
  // after this call, or its entries would be lost.
  place = -1;
  entries.clear();
}

void CMenuObjWorldListMons::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  std::vector<WorldMonsterEntry>().swap(entries);
}

bool CMenuObjWorldListMons::Input() {
  MenuClearPointerForPad();
  CMenuObjBaseListScr::Input();
  const int32_t c = CursorIndex();
  const WorldMonsterEntry* monster = c >= 0 && c < int32_t(entries.size()) ? &entries[size_t(c)] : nullptr;
  CMenuObjManager* manager = owner();
  // Without the monster book Confirm has no effect and makes no sound. With it, the sound comes
  // before the jump and does not depend on its result.
  if (monster && uw::ActionPressed(ACTION_Confirm) && MenuIF::GetItemCount(mb::kMonsterBookItem) > 0) {
    PlaySe(mb::kSeDecide);
    if (mb::JumpToBook(manager, mb::kMonsterBookRoot, monster->enemyId, nullptr)) {
      // After a successful jump this list gives way to the place list, so that one is showing when
      // the player comes back from the book.
      Hide();
      root_->list->Show();
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(mb::kSeCancel);
    Hide();
    root_->list->Show();
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjWorldListMons::Draw() {
  HoverRows(this, 1001, int32_t(entries.size()));
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t r = 0; r < kRows; ++r) {
    CMenuSprObj* icon = sprites->FindSprite(4000 + r);
    const bool present = top + r < int32_t(entries.size());
    if (icon) present ? icon->Show() : icon->Hide();
    // The icon's cell is set only for rows that have a monster; the others were hidden above and
    // have no entry to read.
    if (present) mb::SetSpriteCell(icon, entries[size_t(top + r)].icon, 20, kIconCell, kIconSheet);
  }
  CMenuObjBaseListScr::Draw();
  SetSpriteText(1000, MenuIF::GetWorldItemText(place).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t r = 0; r < kRows && top + r < int32_t(entries.size()); ++r)
    SetSpriteText(1001 + r, entries[size_t(top + r)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
