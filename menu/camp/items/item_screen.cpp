// The item screen's root, its list of held items by category and the
// category tabs.
#include "menu/camp/items/item_screen.h"

#include <algorithm>

#include "engine/file/load_file.h"
#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_chara.h"
#include "menu/panels/com_info.h"
#include "menu/panels/com_panels.h"
#include "menu/system/message_box.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// Categories 1 to 11 have tabs. Category 0 has none: it is the list shown in a battle, and the
// code that clamps to this range must leave it alone there.
constexpr int32_t kFirstTab = 1, kLastTab = 11;
constexpr int32_t kVisibleCells = 16, kColumns = 2;
constexpr int32_t kBattleRoot = 5;
// Items that ask before the battle takes them.
constexpr int32_t kAskedInBattle[] = {41, 42, 1742};
// Items whose use starts a rest in the field: their confirmed use closes
// the camp menu.
constexpr int32_t kRestFirst = 758, kRestLast = 761;
constexpr float kIconCell = 32, kIconSheet = 256;

// Receives the item chosen in a battle. It may be null, in which case the choice goes nowhere but
// the screen still returns to the battle root.
ItemBattlePick gBattlePick = nullptr;

const char* Text(int32_t id) { return MenuText(id); }

bool InBattle() { return MenuIF::IsSystemFlag2(); }

}  // namespace

CMenuObjBase* MakeMenuObjItem(CMenuObjManager* manager) { return new CMenuObjItem(manager); }

void SetItemBattlePick(ItemBattlePick pick) { gBattlePick = pick; }

// Fills the category lists from the item table, so rows stand in table order. Items that are not
// held, or whose kind has no list, are skipped.
void BuildItemCategories(std::vector<ItemListEntry> (&lists)[kItemCategories]) {
  for (std::vector<ItemListEntry>& list : lists) {
    list.clear();
    list.reserve(256);
  }
  const int32_t rows = MenuIF::GetItemTableCount();
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t id = MenuIF::GetItemId(row);
    const int32_t held = MenuIF::GetItemCount(id);
    const int32_t kind = MenuIF::GetItemKind(id);
    if (held <= 0 || kind < 0 || kind >= kItemCategories) continue;
    const ItemListEntry entry{MenuIF::GetItemName(id), id, held, uint8_t(MenuIF::IsItemInList(id) ? 1 : 0)};
    // Such an item is entered twice, in its own kind's list and in list 0. BattleInput accepts
    // items by this same test.
    if (MenuIF::IsItemEquipment(id)) lists[0].push_back(entry);
    lists[kind].push_back(entry);
  }
  // Category 1 also takes the ids of the separate item list, read from its end so that the last id
  // comes first. Ids no longer held are dropped, and the rows get the new mark.
  for (int32_t i = MenuIF::GetItemSortCount() - 1; i >= 0; --i) {
    const int32_t id = MenuIF::GetItemListId(i);
    const int32_t held = MenuIF::GetItemCount(id);
    if (held > 0) lists[1].push_back({MenuIF::GetItemName(id), id, held, 1});
  }
}

// ---- CMenuObjItem ----------------------------------------------------------------------

CMenuObjItem::CMenuObjItem(CMenuObjManager* manager) : CMenuObjBase(manager) {
  background = new CMenuObjComBG(manager);
  help = new CMenuObjHelpBar(manager);
  info = new CMenuObjComItemInfo(manager);
  list = new CMenuObjItemList(manager, this);
  tabs = new CMenuObjItemSort(manager);
  header = new CMenuObjComName(manager);
  members = new CMenuObjItemCharaList(manager, this);
  messageBox = new CMenuObjMessageBox(manager);
  getMessage = new CMenuObjItemGetMessage(manager);
  // The destructor repeats this list to delete the children. A new child has to be added in both
  // places.
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, info, list, tabs, header, members,
                                                                  messageBox, getMessage})
    AddChild(child);
}

CMenuObjItem::~CMenuObjItem() {
  for (CMenuObjBase* child : std::initializer_list<CMenuObjBase*>{background, help, info, list, tabs, header, members,
                                                                  messageBox, getMessage})
    delete child;
}

void CMenuObjItem::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // The popups start hidden on every opening; each is shown by the step that needs it.
  members->Hide();
  messageBox->Hide();
  getMessage->Hide();
  DebugPrintf("item screen: opened\n");
}

// The root holds the focus for a single input and then passes it to the list, naming itself as the
// node to return to.
bool CMenuObjItem::Input() {
  MenuIF::SetSystemFlag3(1);
  if (owner()) owner()->SetFocus(list, this);
  return false;
}

void CMenuObjItem::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  header->nameKey = 2;
}

void CMenuObjItem::SetHelp(int32_t textId) { help->helpText = Text(textId); }

// Goes back to where the screen was opened from. Without a manager nothing changes.
void CMenuObjItem::Leave() {
  DebugPrintf("item screen: closed\n");
  CMenuObjManager* manager = owner();
  if (!manager) return;
  // In the field the root came from the top row; in a battle, from the node
  // that opened it.
  if (!InBattle()) {
    manager->ChangeRoot(returnNode, nullptr);
  } else {
    manager->ChangeRoot(returnNode ? returnNode->returnNode : nullptr, nullptr);
  }
}

// ---- CMenuObjItemList -------------------------------------------------------------------

CMenuObjItemList::CMenuObjItemList(CMenuObjManager* manager, CMenuObjItem* root)
    : CMenuObjBaseListScr(manager), root_(root), font_(std::make_unique<CFontString>()) {
  // BeginTransition places the cursor itself, at the saved position or at the top.
  resetOnBegin = false;
}

CMenuObjItemList::~CMenuObjItemList() = default;

void CMenuObjItemList::Rebuild() {
  BuildItemCategories(lists);
  // This is the list's own SetItemCount, which sets the number of rows to scroll through.
  // MenuIF::SetItemCount is a different call that changes how many of an item are held.
  SetItemCount(int32_t(Current().size()));
}

// Gives 0 when the category is empty or the cursor points past its rows.
int32_t CMenuObjItemList::CurrentItem() const {
  const int32_t c = CursorIndex();
  return c >= 0 && c < int32_t(Current().size()) ? Current()[size_t(c)].item : 0;
}

void CMenuObjItemList::SavePosition() {
  savedCategory = category;
  savedTop = top;
  savedRow = row;
}

// Stops at the first and last tab, whereas the category keys in Input wrap round.
void CMenuObjItemList::Step(int32_t delta) {
  PlaySe(5);
  category = std::clamp(category + delta, kFirstTab, kLastTab);
  SetItemCount(int32_t(Current().size()));
}

void CMenuObjItemList::SetPage(int32_t target) {
  // The target must be clamped before the loop: Step never goes past 11, so a target of 12 would
  // keep it running forever. A target equal to the current category does nothing and makes no
  // sound.
  target = std::clamp(target, kFirstTab, kLastTab);
  while (category != target) Step(target > category ? 1 : -1);
}

void CMenuObjItemList::NextPage() { Step(1); }
void CMenuObjItemList::PrevPage() { Step(-1); }

void CMenuObjItemList::Reset() {
  CMenuObjBaseListScr::Reset();
  top = row = 0;
}

void CMenuObjItemList::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1100, 1115, kColumns, 0, 0, 0);
  scrollBarId = 2000;
  upArrowId = 2100;
  downArrowId = 2101;
  const bool battle = InBattle();
  battle ? root_->tabs->Hide() : root_->tabs->Show();
  // A return from the equipment screen restores category, scroll and row, once. The lists are
  // rebuilt first, because the position can only be set against the rows that now exist.
  if (comeBack) {
    category = savedCategory;
    Rebuild();
    SetTopAndCursor(savedTop, savedRow);
    comeBack = false;
  } else {
    // A battle opens on the tabless list 0, the field on category 2.
    category = battle ? 0 : 2;
    top = row = 0;
    Rebuild();
  }
  // Tabs count from 0 and categories from 1, so category 2 is tab 1. A battle gives -1, which
  // matches no tab, and the tabs are hidden then anyway.
  root_->tabs->param = category - 1;
}

void CMenuObjItemList::TakeStopRequest() {
  CMenuObjBaseListScr::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  // BeginTransition builds the lists again.
  for (std::vector<ItemListEntry>& list : lists) std::vector<ItemListEntry>().swap(list);
}

void CMenuObjItemList::BattleInput(int32_t item, bool valid) {
  const bool confirm = uw::ActionPressed(ACTION_Confirm);
  if (valid && confirm) {
    if (!MenuIF::IsItemEquipment(item)) return;
    PlaySe(2);
    if (std::find(std::begin(kAskedInBattle), std::end(kAskedInBattle), item) != std::end(kAskedInBattle)) {
      // The callback receives nothing but the list's address, so the chosen item waits here until
      // the question is answered.
      pendingItem = item;
      root_->messageBox->SetMessage(Text(30444), CMenuObjMessageBox::kYesNo);
      root_->messageBox->yesCallback = CompleteUse;
      root_->messageBox->yesUser = reinterpret_cast<uintptr_t>(this);
      if (owner()) owner()->SetFocus(root_->messageBox, this);
      return;
    }
    pendingItem = item;
    CompleteUse(reinterpret_cast<uintptr_t>(this));
  } else if (uw::ActionPressed(ACTION_Cancel)) {
    PlaySe(3);
    root_->Leave();
  }
}

// Decides what Confirm does outside a battle: choose a member to wear the item, choose a member to
// use it on, or ask and then use it directly.
void CMenuObjItemList::FieldConfirm(int32_t item) {
  CMenuObjManager* manager = owner();
  const int32_t kind = MenuIF::GetItemKind(item);
  // Kinds 3 to 7 are the ones the five equipment slots take. The place in the list is saved first
  // because this path may leave for another root.
  if (kind >= 3 && kind <= 7) {
    PlaySe(2);
    SavePosition();
    comeBack = true;
    root_->members->Open(item, CMenuObjItemCharaList::kEquip);
    if (manager) manager->SetFocus(root_->members, this);
    return;
  }
  // Despite its name, the value selects the way of use: 2 opens the member list, 1 asks first and
  // uses the item without a target, and anything else is refused.
  switch (MenuIF::GetItemIcon(item)) {
    case 2:
      PlaySe(2);
      root_->members->Open(item, CMenuObjItemCharaList::kUse);
      if (manager) manager->SetFocus(root_->members, this);
      Rebuild();
      break;
    case 1:
      if (!MenuIF::CanUseItemOnMember(item, 0)) {
        DebugPrintf("item screen: item %d cannot be used here\n", item);
        PlaySe(4);
        break;
      }
      PlaySe(2);
      pendingItem = item;
      // If the use will give items, the panel that lists them asks the question; otherwise a plain
      // yes/no box does. Both end in CompleteUse.
      if (MenuIF::GetItemGainCount() >= 1) {
        CMenuObjItemGetMessage* panel = root_->getMessage;
        // Run by hand before the fields are set, since it clears the completion and user value.
        panel->BeginTransition();
        panel->completion = CompleteUse;
        panel->user = reinterpret_cast<uintptr_t>(this);
        panel->Show();
        if (manager) manager->SetFocus(panel, this);
      } else {
        root_->messageBox->SetMessage(MenuIF::GetLastItemMessage().c_str(), CMenuObjMessageBox::kYesNo);
        root_->messageBox->yesCallback = CompleteUse;
        root_->messageBox->yesUser = reinterpret_cast<uintptr_t>(this);
        if (manager) manager->SetFocus(root_->messageBox, this);
      }
      break;
    default: PlaySe(4); break;
  }
}

// Carries out the pending item once the player has agreed, or at once for battle items that need
// no question. It is static so that it can serve as a plain callback; self is the address of the
// list.
bool CMenuObjItemList::CompleteUse(uint64_t self) {
  auto* list = reinterpret_cast<CMenuObjItemList*>(uintptr_t(self));
  const int32_t item = list->pendingItem;
  if (InBattle()) {
    // In a battle the item is not used here: it is handed to the battle's receiver and the menu
    // returns to the battle root.
    if (gBattlePick) gBattlePick(item);
    if (CMenuObjManager* manager = list->owner()) manager->ChangeRoot(manager->GetRoot(kBattleRoot), nullptr);
    MenuIF::SetSystemFlag9(0);
    return false;
  }
  const bool used = MenuIF::UseItemOnMember(item, 0);
  DebugPrintf("item screen: item %d %s\n", item, used ? "used" : "not used");
  // The use may have taken the last one, so the rows are built anew.
  list->Rebuild();
  if (item == 21 || item == 756) list->PlaySe(22);
  if (item == 22) list->PlaySe(23);
  // True asks for the camp menu to close and travels back through the panel's Answer and Input.
  // Item 760 gives true, 762 gives false.
  return item >= kRestFirst && item <= kRestLast;
}

bool CMenuObjItemList::Input() {
  MenuClearPointerForPad();
  // Hovering a tab can change the category between two inputs, so the row count is refreshed
  // before the base class moves the cursor.
  SetItemCount(int32_t(Current().size()));
  CMenuObjBaseListScr::Input();
  root_->tabs->param = category - 1;
  root_->SetHelp(30486 + category);
  const int32_t c = CursorIndex();
  // Taken before the category keys are read, so the item and its validity belong to the row that
  // was on screen when the key was pressed.
  const bool valid = c >= 0 && c < int32_t(Current().size());
  const int32_t item = valid ? Current()[size_t(c)].item : 0;
  root_->info->SetItem(item, true);
  if (InBattle()) {
    BattleInput(item, valid);
  } else if (valid && uw::ActionPressed(ACTION_Confirm)) {
    FieldConfirm(item);
  } else if (uw::ActionPressed(ACTION_Switch_Category_Left)) {
    // The keys wrap: left from 1 goes to 11, right from 11 goes to 1.
    category = category <= kFirstTab ? kLastTab : category - 1;
    PlaySe(5);
  } else if (uw::ActionPressed(ACTION_Switch_Category_Right)) {
    category = category >= kLastTab ? kFirstTab : category + 1;
    PlaySe(5);
  } else if (uw::ActionPressed(ACTION_Cancel)) {
    PlaySe(3);
    root_->Leave();
  }
  // Skipped in a battle, where the clamp would turn list 0 into category 1.
  if (!InBattle()) category = std::clamp(category, kFirstTab, kLastTab);
  if (MenuIF::IsSystemFlag8() && valid) {
    MenuIF::GetSortedItemCount(category);
    // The pad source is optional, so it is tested before it is called. If both bits are set, 0x80
    // wins.
    const uint32_t repeat = uw::GetWindowInputSource().padRepeat ? uw::GetWindowInputSource().padRepeat() : 0;
    const int32_t delta = (repeat & 0x80) ? 1 : (repeat & 0x40) ? -1 : 0;
    if (delta != 0) {
      MenuIF::SetItemCount(item, delta);
      Rebuild();
    }
  }
  // The category or the rows may have changed during this input, and the count must match what
  // Draw will show.
  SetItemCount(int32_t(Current().size()));
  return false;
}

void CMenuObjItemList::Draw() {
  CMenuObjBaseListScr::Draw();
  CMenuSprManager* sprites = GetSprManager();
  const float cell = kIconCell / kIconSheet;
  for (int32_t i = 0; i < kVisibleCells; ++i) {
    // top counts entries, not lines of two, so it can be added to the cell number directly: with
    // top 4, cell 3 shows entry 7.
    const int32_t index = top + i;
    const bool present = index < int32_t(Current().size());
    const ItemListEntry* e = present ? &Current()[size_t(index)] : nullptr;
    if (CMenuSprObj* icon = sprites->FindSprite(1000 + i)) {
      if (!e) {
        icon->Hide();
      } else {
        const int32_t k = MenuIF::GetItemCategory(e->item);
        icon->Show();
        // The sheet holds eight icons to a row, each 32 / 256 = 0.125 of its size. Category 13 is
        // column 5, row 1: u is 0.625, v is 0.125.
        icon->key().u = float(k % 8) * cell;
        icon->key().v = float(k / 8) * cell;
        icon->key().uvWidth = icon->key().uvHeight = cell;
      }
    }
    if (CMenuSprObj* mark = sprites->FindSprite(1300 + i)) e && e->newMark ? mark->Show() : mark->Hide();
    if (!e) continue;
    SetSpriteText(1100 + i, e->name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    // The amount is read afresh instead of from the entry, whose own figure dates from the last
    // rebuild.
    SetSpriteTextF(1200 + i, uint32_t(MenuIF::GetItemCount(e->item)), font_.get(), "%d", 1, false, 0, 0);
  }
}

// ---- CMenuObjItemSort -------------------------------------------------------------------

CMenuObjItemSort::CMenuObjItemSort(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjItemSort::~CMenuObjItemSort() { highlight.Release(); }

void CMenuObjItemSort::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Released before Init so that a second opening without a stop in between does not load over a
  // texture still held.
  highlight.Release();
  highlight.Init("U_ICONSORT00", nullptr);
}

void CMenuObjItemSort::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  highlight.Release();
}

void CMenuObjItemSort::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // Hovering a tab switches the focused list's category.
  if (!MenuMouseActive() || IsHiddenNow() || !owner() || !owner()->GetFocus()) return;
  float x = 0, y = 0;
  if (!MenuPointer(&x, &y)) return;
  for (int32_t tab = 0; tab < kLastTab; ++tab) {
    CMenuSprObj* s = GetSprManager()->FindSprite(1000 + tab);
    if (!s) continue;
    const MenuSprKey& k = s->key();
    // The hover area is 40 wide and runs from 40 above the tab's centre to 30 below it. A tab at y
    // 100 with height 60 has its centre at 130, so 90 to 160 responds.
    const float centre = k.y + k.height / 2;
    if (MenuPointIn(x, y, k.x, centre - 40, 40, 70)) {
      // The call goes to whichever node holds the focus. For the item list, staying on the current
      // tab is silent because SetPage has no step to make.
      owner()->GetFocus()->SetPage(tab + 1);
      break;
    }
  }
}

void CMenuObjItemSort::Draw() {
  const int32_t current = param;
  for (int32_t tab = 0; tab < kLastTab; ++tab)
    if (CMenuSprObj* s = GetSprManager()->FindSprite(1000 + tab)) {
      // The height is worked out from the resting position on every draw, so the current tab
      // stands 6 higher without creeping upward.
      s->key().y = s->definition().rest.y - (tab == current ? 6.0f : 0.0f);
    }
  CMenuObjBase::Draw();
  if (CMenuSprObj* tab = GetSprManager()->FindSprite(1000 + current))
    PostMenuHighlightCell(*this, tab->key(), &highlight);
  const int32_t category = current + 1;
  // The names of categories 1 to 10 have consecutive text ids, so category 3 reads 30463. Category
  // 11 lies outside that run and uses 30754.
  const int32_t nameText = category >= 1 && category <= 10 ? 30461 + category - 1 : 30754;
  const std::string title = std::string("<") + Text(nameText) + ">";
  SetSpriteText(1200, title.c_str(), font_.get(), 1, false, 0, 0, 0, true, 0, 0);
}
