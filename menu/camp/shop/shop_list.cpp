// The buy, sell and compose lists of the shop: the entries by tab, the view
// of the current tab and filter, the counts of a deal and its settlement,
// the materials a composition uses up (a worn one taken off its wearer),
// and the moves between tabs, filters and the side panels.
#include <algorithm>
#include <climits>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/camp/shop/shop_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/panels/com_info.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kMaterials = 6;
constexpr int32_t kViewReserve = 256;
constexpr int32_t kWornNotice = 30506;
constexpr float kIconCell = 32.0f / 256.0f;

// The first party member wearing the item: position and slot code (1 the
// weapon, then the slots of GetMemberEquip1, 3, 2 and 4); false for none.
bool FindWearer(int32_t item, int32_t* position, int32_t* slotCode) {
  for (int32_t p = 0; p < MenuIF::GetPartyCount(); ++p) {
    // The order of this array defines the slot codes, so it has to match the cases of
    // EquipBySlotCode. An item found through GetMemberEquip2 stands at index 3 and gets code 4.
    const int32_t worn[5] = {MenuIF::GetMemberWeapon(p), MenuIF::GetMemberEquip1(p), MenuIF::GetMemberEquip3(p),
                             MenuIF::GetMemberEquip2(p), MenuIF::GetMemberEquip4(p)};
    for (int32_t s = 0; s < 5; ++s)
      if (item != 0 && worn[s] == item) {
        *position = p;
        *slotCode = s + 1;
        return true;
      }
  }
  return false;
}

// Equips an item (0: empties the slot) in the slot of a slot code.
void EquipBySlotCode(int32_t slotCode, int32_t item, int32_t chara) {
  // Codes 3 and 4 lead to slots 3 and 2, in the crossed order of FindWearer's array. Changing only
  // one of the two would make Settle empty a slot other than the one the material was found in.
  switch (slotCode) {
    case 1: MenuIF::EquipItem(item, chara, false); break;
    case 2: MenuIF::EquipItemSlot1(item, chara, false); break;
    case 3: MenuIF::EquipItemSlot3(item, chara, false); break;
    case 4: MenuIF::EquipItemSlot2(item, chara, false); break;
    case 5: MenuIF::EquipItemSlot4(item, chara, false); break;
    default: break;
  }
}

// A money amount as the game state takes it.
int32_t Amount(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX)); }

// Whether a material of a recipe slot counts: an item with a needed count of
// at least 1 (a count below 1 would let composing add materials).
bool MaterialSlot(int32_t item, int32_t j, int32_t k, int32_t* material, int32_t* needed) {
  *material = MenuIF::GetItemEffectArgA(item, j, k);
  *needed = MenuIF::GetItemEffectArgB(item, j, k);
  return *material != 0 && *needed >= 1;
}

CSharedSprList& ListSprites() {
  // Buy, sell and compose share this one sprite list. Each constructor joins it and each
  // destructor leaves it, so the two calls must stay paired.
  static CSharedSprList list;
  return list;
}

const char* Text(int32_t id) { return MenuText(id); }

}  // namespace

// ---- CMenuObjShopList -------------------------------------------------------------------

CMenuObjShopList::CMenuObjShopList(CMenuObjManager* manager, CMenuObjShop* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {
  ListSprites().Join();
  view.reserve(kViewReserve);
  keys.reserve(64);
}

CMenuObjShopList::~CMenuObjShopList() { ListSprites().Leave(); }

CMenuSprManager* CMenuObjShopList::GetSprManager() { return ListSprites().list(); }

// An empty or out-of-range tab leaves the current one in place. The view is not refreshed here;
// that waits for the next RebuildView, which Input calls first.
void CMenuObjShopList::SetPage(int32_t tab) {
  if (HasPage(tab)) currentTab = tab;
}
bool CMenuObjShopList::HasPage(int32_t tab) { return tab >= 0 && tab < kTabs && !tabs[tab].empty(); }

void CMenuObjShopList::Reset() {
  CMenuObjBaseListScr::Reset();
  // Every jump to other entries goes through here, so a filter chosen for one tab is not applied
  // to the categories of the next. Counts already chosen stay.
  filter = -1;
}

// The chosen counts live in the entries and go with them, and any pointer from CursorEntry is
// invalid afterwards.
void CMenuObjShopList::ClearTabs() {
  for (std::vector<ShopEntry>& tab : tabs) {
    tab.clear();
    tab.reserve(kViewReserve);
  }
}

void CMenuObjShopList::AddEntry(const ShopEntry& entry) {
  // The tab comes straight from the item's kind, so an item of a kind without a tab is silently
  // left out.
  if (entry.tab < 0 || entry.tab >= kTabs) return;
  tabs[entry.tab].push_back(entry);
}

void CMenuObjShopList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  icons.Release();
  icons.Init("U_ICONSORT00", nullptr);
  Setup(1100, 1106, 1, MenuIF::GetShopItemCount(), 0, 0);
  scrollBarId = 2100;
  upArrowId = downArrowId = -1;
  filter = -1;
  // Recipes whose key material the party holds or wears become known.
  const int32_t rows = MenuIF::GetItemTableCount();
  // This pass comes before BuildList, because the buy and compose versions ask ShopRecipeKnown
  // about each recipe while they make their entries.
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t item = MenuIF::GetItemId(r);
    if (item == 0) continue;
    const int32_t recipes = std::clamp(MenuIF::GetItemParam149(item), 0, 3);
    for (int32_t j = 0; j < recipes; ++j) {
      const int32_t slot = MenuIF::GetItemEffectWord103(item, j);
      int32_t material = 0, needed = 0, position = 0, code = 0;
      // The slot number comes from item data, so its range is checked before it serves as a
      // material index. Only the key slot is looked at, and one piece held or worn is enough,
      // whatever count the recipe needs.
      if (slot < 0 || slot >= kMaterials || !MaterialSlot(item, j, slot, &material, &needed)) continue;
      if (MenuIF::GetItemCount(material) > 0 || FindWearer(material, &position, &code)) MenuIF::SetItemBookBit(item, j);
    }
  }
  BuildList();
  SelectStartTab();
  RebuildView();
}

void CMenuObjShopList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  icons.Release();
}

void CMenuObjShopList::SelectStartTab() {
  if (root_->tutorial) {
    currentTab = 10;
    return;
  }
  // Tab 2 is also the fallback when every tab from 2 to 10 is empty; the view then has no entries
  // and CursorEntry returns null.
  currentTab = 2;
  for (int32_t t = 2; t <= 10; ++t)
    if (!tabs[t].empty()) {
      currentTab = t;
      return;
    }
}

void CMenuObjShopList::RebuildView() {
  const std::vector<ShopEntry>& tab = tabs[std::clamp(currentTab, 0, kTabs - 1)];
  keys.clear();
  // Walking backwards puts the category seen last at the front: entries of categories 5, 5, 8, 6
  // give the keys 6, 8, 5. Filter numbers and the icons from sprite 3001 on both follow this
  // order.
  for (size_t i = tab.size(); i-- > 0;)
    if (std::find(keys.begin(), keys.end(), tab[i].category) == keys.end()) keys.push_back(tab[i].category);
  // A filter of -1, or one past the last key, shows the whole tab.
  const bool filtered = filter >= 0 && filter < int32_t(keys.size());
  size_t n = 0;
  if (!keys.empty())
    for (size_t i = 0; i < tab.size(); ++i) {
      if (filtered && tab[i].category != keys[size_t(filter)]) continue;
      // Copies into the slots already there keep their storage.
      if (n < view.size())
        view[n] = tab[i];
      else
        view.push_back(tab[i]);
      // The view holds copies, and this index leads back to the entry in the tab. CursorEntry
      // needs it so that a changed count lands where GetTotal and Settle read it.
      view[n].tabIndex = int32_t(i);
      ++n;
    }
  // The view never shrinks, so its own size is not the number of entries shown. After a tab of ten
  // is filtered down to three, view.size() is still 10 and viewCount_ is 3; readers must stop at
  // viewCount_.
  viewCount_ = n;
  SetItemCount(int32_t(n));
}

int64_t CMenuObjShopList::GetTotal() const {
  int64_t total = 0;
  // All tabs are summed, not just the visible one, so goods picked in several tabs are paid for in
  // one deal. The cast comes before the product because 99 pieces at 30,000,000 already exceed 32
  // bits.
  for (const std::vector<ShopEntry>& tab : tabs)
    for (const ShopEntry& e : tab) total += int64_t(e.count) * e.price;
  return total;
}

// Returns the tab's own entry, not the copy in the view, since a count written to the copy would
// be lost at the next RebuildView. The pointer holds only until the tabs are rebuilt; an empty
// view gives null.
ShopEntry* CMenuObjShopList::CursorEntry() {
  const int32_t index = CursorIndex();
  if (index < 0 || size_t(index) >= viewCount_) return nullptr;
  std::vector<ShopEntry>& tab = tabs[std::clamp(currentTab, 0, kTabs - 1)];
  const int32_t at = view[size_t(index)].tabIndex;
  return at >= 0 && size_t(at) < tab.size() ? &tab[size_t(at)] : nullptr;
}

void CMenuObjShopList::GoToItem(int32_t item) {
  currentTab = std::clamp(MenuIF::GetItemKind(item), 0, kTabs - 1);
  // Reset has to come before the rebuild: with a filter still set, the wanted item could be
  // missing from the view. When several recipes make the same item, the cursor stops at the first
  // of them.
  Reset();
  RebuildView();
  for (size_t i = 0; i < viewCount_; ++i)
    if (view[i].item == item) {
      SetCursorIndexPad(int32_t(i));
      return;
    }
}

bool CMenuObjShopList::HasHeldEntry() const {
  for (const ShopEntry& e : tabs[std::clamp(currentTab, 0, kTabs - 1)])
    if (e.held != 0) return true;
  return false;
}

bool CMenuObjShopList::CanIncrease(const ShopEntry* e) const {
  if (!e) return true;
  const int64_t money = MenuIF::GetDolm();
  const int64_t total = GetTotal();
  switch (mode) {
    // The total already includes the pieces chosen so far, so only one more price is added. With
    // 1000 in money and 800 chosen, a piece at 200 is still allowed and one at 201 is not.
    case kBuy: return money >= total + e->price;
    case kCompose:
      // Items of tabs 3 to 7 are composed one at a time.
      if (currentTab >= 3 && currentTab <= 7 && e->count > 0) return false;
      return money >= total + e->price;
    case kSell: return e->tab != 10 && e->price != 0;
    default: return false;
  }
}

void CMenuObjShopList::ConsumeMaterials() {
  for (const std::vector<ShopEntry>& tab : tabs)
    for (const ShopEntry& e : tab) {
      if (e.count == 0) continue;
      for (int32_t k = 0; k < kMaterials; ++k) {
        int32_t material = 0, needed = 0;
        if (!MaterialSlot(e.item, e.recipe, k, &material, &needed)) continue;
        // SetItemCount takes a change, not a new count: a recipe needing 2 of a material, composed
        // 3 times, passes -6.
        MenuIF::SetItemCount(material, Amount(-int64_t(needed) * e.count));
      }
      for (int32_t c = 0; c < e.count; ++c) MenuIF::AddComposeCount();
    }
}

void CMenuObjShopList::ClearCounts() {
  for (std::vector<ShopEntry>& tab : tabs)
    for (ShopEntry& e : tab) e.count = 0;
}

void CMenuObjShopList::SidePanels(const ShopEntry* e) {
  if (!e) {
    root_->ClearSidePanels();
    return;
  }
  root_->members->SetItem(e->item);
  // The skill panel gets item 0 while tab 2 is shown.
  root_->skill->SetItem(currentTab == 2 ? 0 : e->item);
  root_->itemInfo->SetItem(e->item, true);
  root_->material->item = e->item;
  root_->material->recipe = e->recipe;
  root_->material->SetCount(e->count, mode);
}

// The confirm of a deal: true when it was settled.
bool CMenuObjShopList::Settle(const ShopEntry& e) {
  const int64_t total = GetTotal();
  const int64_t money = MenuIF::GetDolm();
  // A total of 0 is refused, whether no count was chosen or the chosen entries cost nothing.
  if (total <= 0) return false;
  if (mode == kBuy || mode == kCompose) {
    // Money is checked again although CanIncrease already did so for each step. While composing, a
    // confirm is also ignored as long as the sort panel reports the mouse over a tab.
    if (money < total || (mode == kCompose && root_->sort->mouseOverTab)) return false;
    PlaySe(13);
    MenuIF::AddDolm(Amount(-total));
    // The new goods are added before any material is handled, so a composed item is already held
    // when it is equipped below.
    for (const std::vector<ShopEntry>& tab : tabs)
      for (const ShopEntry& d : tab)
        if (d.count != 0) MenuIF::SetItemCount(d.item, d.count);
    if (mode == kCompose) {
      if (!e.needsWorn) {
        ConsumeMaterials();
      } else {
        // FindWearer stored a party position, while the equip calls take the character at that
        // position.
        const int32_t chara = MenuIF::GetPartyMember(e.wearer);
        // Taking the material off puts it back with the held items.
        EquipBySlotCode(e.slotCode, 0, chara);
        ConsumeMaterials();
        // The composed item takes over the freed slot only if the flag test passes for this
        // character; otherwise the slot stays empty and the item stays among the held ones.
        if (MenuIF::TestItemFlag(e.item, chara)) EquipBySlotCode(e.slotCode, e.item, chara);
      }
    }
  } else if (mode == kSell) {
    PlaySe(13);
    MenuIF::AddDolm(Amount(total));
    for (const std::vector<ShopEntry>& tab : tabs)
      for (const ShopEntry& d : tab)
        if (d.count != 0) MenuIF::SetItemCount(d.item, -d.count);
  } else {
    return false;
  }
  // The log reads the counts of the deal, so it has to run before the lists are rebuilt.
  for (const std::vector<ShopEntry>& tab : tabs)
    for (const ShopEntry& d : tab)
      if (d.count != 0)
        DebugPrintf("shop: item %d x %d settled, held %d\n", d.item, d.count, MenuIF::GetItemCount(d.item));
  DebugPrintf("shop: deal of mode %d settled for %lld, money %d\n", mode, static_cast<long long>(total),
              MenuIF::GetDolm());
  root_->RebuildLists();
  RebuildView();
  return true;
}

void CMenuObjShopList::SwitchTabs() {
  ShopEntry* e = CursorEntry();
  // A composition with a count ties the cursor to its entry, so neither tab nor filter may change
  // until the count is back at 0 or the deal is settled.
  if (mode == kCompose && e && e->count > 0) return;
  CMenuObjShopSort* sort = root_->sort;
  if (root_->tutorial) {
    currentTab = 10;
    for (int32_t t = 2; t <= 9; ++t) sort->greyed[t] = 1;
  } else {
    int32_t offered[9];
    int32_t n = 0, at = 0;
    for (int32_t t = 2; t <= 10; ++t) {
      if (t != currentTab) sort->greyed[t] = tabs[t].empty() ? 1 : 0;
      // The current tab is listed even when it is empty, so that its position is known and the
      // steps to the left and right have a starting point. Tabs 2 to 10 fill at most the nine
      // places.
      if (t == currentTab || !tabs[t].empty()) {
        if (t == currentTab) at = n;
        offered[n++] = t;
      }
    }
    int32_t next = -1;
    // Empty tabs are skipped and the ends wrap around: with tabs 2, 5 and 9 offered, left from 2
    // goes to 9 and right from 9 goes to 2.
    if (uw::ActionPressed(ACTION_Switch_Category_Left)) next = offered[at == 0 ? n - 1 : at - 1];
    if (uw::ActionPressed(ACTION_Switch_Category_Right)) next = offered[at == n - 1 ? 0 : at + 1];
    if (n > 0 && next >= 0) {
      currentTab = next;
      Reset();
      RebuildView();
      PlaySe(5);
    }
  }
  sort->tab = currentTab;
  // Read after a possible tab change, whose RebuildView has filled the keys for the new tab.
  const int32_t keyCount = int32_t(keys.size());
  if (uw::ActionPressed(ACTION_Switch_Secondary_Category_Left)) {
    // No filter, -1, is one more stop in the cycle. With three keys, left runs 0, 1, 2, -1 and
    // right runs the other way, from -1 to 2.
    filter = filter >= keyCount - 1 ? -1 : filter + 1;
    PlaySe(5);
  }
  if (uw::ActionPressed(ACTION_Switch_Secondary_Category_Right)) {
    filter = filter <= -1 ? keyCount - 1 : filter - 1;
    PlaySe(5);
  }
  filter = std::clamp(filter, -1, keyCount - 1);
}

void CMenuObjShopList::Leave() {
  Reset();
  RebuildView();
  PlaySe(3);
  // Choices that were not settled are dropped, so the next visit starts without counts.
  ClearCounts();
  SelectStartTab();
  root_->select->Show();
  if (owner()) owner()->SetFocus(root_->select, nullptr);
}

// Each frame takes at most one of more, fewer or confirm, in that order, and tabs or filters move
// only when none of them was pressed. The view is rebuilt first, so a filter changed late in the
// previous frame, by key or by the mouse in Draw, takes effect here.
bool CMenuObjShopList::Input() {
  RebuildView();
  root_->dolm->total = Amount(GetTotal());
  ShopEntry* e = CursorEntry();
  CMenuObjManager* manager = owner();
  SidePanels(e);
  bool acted = false;
  if (e) {
    if (uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
      acted = true;
      if (CanIncrease(e)) {
        ++e->count;
        if (e->needsWorn) {
          // An entry with needsWorn can be composed exactly once: its max is 0, so some material
          // has fewer pieces held than needed, and one worn piece adds at most one composition.
          // The notice naming the wearer therefore appears on the step from 0 to 1.
          if (e->count > e->maxWithWorn) {
            e->count = std::max(e->maxWithWorn, 0);
          } else {
            PlaySe(1);
            root_->messageBox->textParamSlot = 0;
            root_->messageBox->textParam = MenuIF::GetMemberNameForText(e->wearer);
            root_->messageBox->SetMessage(Text(kWornNotice), CMenuObjMessageBox::kNotice);
            if (manager) manager->SetFocus(root_->messageBox, this);
          }
        } else if (e->count > e->max) {
          // A step past the limit falls back to it without a sound, which is how a refusal differs
          // from a real change.
          e->count = std::max(e->max, 0);
        } else {
          PlaySe(1);
        }
      }
    } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
      acted = true;
      if (--e->count < 0)
        e->count = 0;
      else
        PlaySe(1);
    } else if (uw::ActionPressed(ACTION_Confirm)) {
      acted = true;
      // The pointer leads into the tabs, which are emptied when the lists are rebuilt, so the
      // entry is looked up again after a settlement.
      if (Settle(*e)) e = CursorEntry();
    }
    if (!acted) SwitchTabs();
  }
  // Written a second time because the count may have changed since the top of the frame.
  root_->dolm->total = Amount(GetTotal());
  // With a composition's count at 1 or more the list input is off; Draw checks the same flag
  // before it lets the mouse pick a row.
  inputOn = !(mode == kCompose && e && e->count >= 1);
  CMenuObjBaseListScr::Input();
  root_->SetHelp(HelpText());
  root_->listMode = mode;
  // The list's own input may have moved the cursor, so the buttons below need the entry it stands
  // on now.
  e = CursorEntry();
  if (uw::ActionPressed(ACTION_Item_Skill) && e) {
    if (MenuIF::IsItemUsableInMenu(e->item)) {
      PlaySe(2);
      if (manager) manager->SetFocus(root_->skill, this);
    } else {
      PlaySe(4);
    }
  } else if (uw::ActionPressed(ACTION_Change_Leader)) {
    PlaySe(2);
    if (manager) manager->SetFocus(root_->material, this);
  } else if (uw::ActionPressed(ACTION_Best_Equipment) && e) {
    if (e->composable) {
      const int32_t item = e->item;
      PlaySe(2);
      Reset();
      RebuildView();
      root_->modeTitle->SetText(Text(30127));
      Hide();
      root_->compose->GoToItem(item);
      root_->compose->Show();
      if (manager) manager->SetFocus(root_->compose, root_->select);
    } else {
      PlaySe(4);
    }
  }
  // The sell list also closes by itself when the current tab has nothing held, as after its last
  // item is sold.
  if (uw::ActionReleased(ACTION_Cancel) || (mode == kSell && !HasHeldEntry())) Leave();
  return false;
}

void CMenuObjShopList::Draw() {
  CMenuObjBaseListScr::Draw();
  CMenuSprManager* sprites = GetSprManager();
  auto cell = [](CMenuSprObj* s, int32_t c) {
    // The icon sheet has eight cells to a row: category 10 is column 2 of row 1, at u 0.25 and v
    // 0.125.
    s->key().u = float(c % 8) * kIconCell;
    s->key().v = float(c / 8) * kIconCell;
    s->key().uvWidth = s->key().uvHeight = kIconCell;
  };
  for (int32_t i = 0; i < 15; ++i)
    if (CMenuSprObj* s = sprites->FindSprite(3001 + i)) {
      if (i < int32_t(keys.size())) {
        s->Show();
        cell(s, keys[size_t(i)]);
      } else {
        s->Hide();
      }
    }
  // The chosen filter's icon stands 6 units larger on every side.
  for (int32_t i = -1; i < 15; ++i)
    if (CMenuSprObj* s = sprites->FindSprite(3001 + i)) {
      const MenuSprKey& rest = s->definition().rest;
      const float grow = i == filter ? 6.0f : 0.0f;
      s->key().x = rest.x - grow;
      s->key().y = rest.y - grow;
      s->key().width = rest.width + 2 * grow;
      s->key().height = rest.height + 2 * grow;
    }
  const ShopEntry* cursorEntry = CursorEntry();
  const bool frozen = mode == kCompose && cursorEntry && cursorEntry->count > 0;
  for (int32_t r = 0; r < visible; ++r) {
    const size_t index = size_t(top + r);
    const ShopEntry* e = index < viewCount_ ? &view[index] : nullptr;
    CMenuSprObj* icon = sprites->FindSprite(1000 + r);
    CMenuSprObj* mark = sprites->FindSprite(1500 + r);
    if (icon) e ? (icon->Show(), cell(icon, e->category)) : icon->Hide();
    if (mark) e && e->composable ? mark->Show() : mark->Hide();
    if (!e) continue;
    // While a composition has a count, every row but the cursor's is greyed to show that the
    // cursor is held.
    const bool grey = e->disabled || (frozen && r != row);
    CMenuSprObj* nameSprite = sprites->FindSprite(1100 + r);
    if (nameSprite)
      for (uint32_t& c : nameSprite->key().colors) c = grey ? 0xFF7F7F7Fu : 0xFFFFFFFFu;
    SetSpriteText(1100 + r, e->name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1200 + r, uint32_t(e->price), font_.get(), "%d", 3, false, 0, 0);
    // The count of the tab entry, which the view copy may be behind.
    const ShopEntry& t = tabs[std::clamp(currentTab, 0, kTabs - 1)][size_t(e->tabIndex)];
    SetSpriteTextF(1300 + r, uint32_t(t.count), font_.get(), "%d", 3, false, 0, 0);
    // In compose mode a held count above 0 is green.
    const bool green = mode == kCompose && e->held > 0;
    if (green)
      for (uint32_t& c : font_->colors) c = 0xFF60E060u;
    SetSpriteTextF(1400 + r, uint32_t(e->held), font_.get(), "%d", 3, green, 0, 0);
  }
  float x = 0, y = 0;
  if (!MenuMouseActive() || !inputOn || !MenuPointer(&x, &y)) return;
  for (int32_t r = 0; r < visible && size_t(top + r) < viewCount_; ++r)
    if (const CMenuSprObj* s = sprites->FindSprite(1100 + r)) {
      const MenuSprKey& k = s->key();
      // The hit box reaches 200 units past the name sprite, so pointing to the right of the name
      // also selects the row.
      if (MenuPointIn(x, y, k.x, k.y, k.width + 200, k.height)) row = r;
    }
  for (int32_t i = -1; i < int32_t(keys.size()); ++i)
    if (const CMenuSprObj* s = sprites->FindSprite(3001 + i)) {
      const MenuSprKey& k = s->key();
      if (!MenuPointIn(x, y, k.x, k.y, k.width, k.height)) continue;
      // Pointing is enough to choose a filter. The sound is tied to a change because this runs on
      // every frame the pointer rests on the icon.
      if (filter != i) PlaySe(5);
      filter = i;
    }
}

// ---- the three lists' entries --------------------------------------------------------------

void CMenuObjShopListBuy::BuildList() {
  ClearTabs();
  const int32_t goods = MenuIF::GetShopItemCount();
  for (int32_t i = 0; i < goods; ++i) {
    const int32_t item = MenuIF::GetShopItem(i);
    if (item == 0) continue;
    ShopEntry e;
    e.name = MenuIF::GetItemName(item);
    e.item = item;
    e.price = MenuIF::GetItemPrice(item);
    e.held = MenuIF::GetItemCount(item);
    e.tab = MenuIF::GetItemKind(item);
    // The limit is the room left: with a maximum of 99 and 95 held, 4 can be bought. Nothing is
    // worn away here, so both limits are equal.
    e.max = e.maxWithWorn = std::max(MenuIF::GetMaxItemCount(item) - e.held, 0);
    e.category = MenuIF::GetItemCategory(item);
    // The results are combined, so a single known recipe among the three is enough to offer the
    // jump to the compose list.
    for (int32_t j = 0; j < 3; ++j) e.composable |= ShopRecipeKnown(item, j) ? 1 : 0;
    AddEntry(e);
  }
  mode = kBuy;
  RebuildView();
}

void CMenuObjShopListSell::BuildList() {
  ClearTabs();
  const int32_t rows = MenuIF::GetItemTableCount();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t item = MenuIF::GetItemId(r);
    const int32_t held = item != 0 ? MenuIF::GetItemCount(item) : 0;
    const int32_t kind = MenuIF::GetItemKind(item);
    // Kind 10 is never offered for sale, and an item id of 0 drops out through its held count of
    // 0.
    if (held <= 0 || kind == 10) continue;
    ShopEntry e;
    e.name = MenuIF::GetItemName(item);
    e.item = item;
    e.price = MenuIF::GetItemSellPrice(item);
    e.held = held;
    e.tab = kind;
    e.max = e.maxWithWorn = held;
    e.category = MenuIF::GetItemCategory(item);
    AddEntry(e);
  }
  mode = kSell;
  RebuildView();
}

void CMenuObjShopListComp::BuildList() {
  ClearTabs();
  const int32_t rows = MenuIF::GetItemTableCount();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t item = MenuIF::GetItemId(r);
    if (item == 0) continue;
    const int32_t recipes = std::clamp(MenuIF::GetItemParam149(item), 0, 3);
    // Each known recipe becomes its own entry, so an item with two known recipes appears twice,
    // with its own price and materials each time.
    for (int32_t j = 0; j < recipes; ++j) {
      if (!ShopRecipeKnown(item, j)) continue;
      ShopEntry e;
      e.name = MenuIF::GetItemName(item);
      e.item = item;
      e.price = MenuIF::GetItemEffectWord102(item, j);
      e.held = MenuIF::GetItemCount(item);
      e.tab = MenuIF::GetItemKind(item);
      e.recipe = j;
      e.category = MenuIF::GetItemCategory(item);
      e.composable = 1;
      e.max = e.maxWithWorn = std::max(MenuIF::GetMaxItemCount(item) - e.held, 0);
      for (int32_t k = 0; k < kMaterials; ++k) {
        int32_t material = 0, needed = 0;
        if (!MaterialSlot(item, j, k, &material, &needed)) continue;
        const int32_t held = MenuIF::GetItemCount(material);
        // The scarcest material sets the limit: 7 held of one needing 2 allows 3, and 2 held of
        // another needing 1 lowers that to 2.
        e.max = std::min(e.max, held / needed);
        const int32_t kind = MenuIF::GetItemKind(material);
        int32_t wearer = 0, code = 0;
        if (kind >= 3 && kind <= 7 && FindWearer(material, &wearer, &code)) {
          e.wearer = wearer;
          e.slotCode = code;
          // The worn piece counts as one more held: with 1 held and 2 needed, max falls to 0 while
          // this limit allows 1. The sum is made in 64 bits so that adding 1 cannot overflow.
          e.maxWithWorn = std::min<int32_t>(e.maxWithWorn, int32_t((int64_t(held) + 1) / needed));
        } else {
          e.maxWithWorn = std::min(e.maxWithWorn, held / needed);
        }
      }
      // The worn piece is called on only when the held materials do not suffice. If both limits
      // are 0, as when no more of the item can be carried, the entry is still listed but greyed.
      if (e.max == 0) {
        if (e.maxWithWorn <= 0)
          e.disabled = 1;
        else
          e.needsWorn = 1;
      }
      AddEntry(e);
    }
  }
  mode = kCompose;
  RebuildView();
}
