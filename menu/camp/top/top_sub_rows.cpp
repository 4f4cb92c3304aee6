// The top menu's two sub-rows: the library (the book screens whose items
// are held, and the records) and the system row (save, load, configuration,
// return to title).
#include <iterator>

#include "engine/sysflag.h"
#include "input/bindings/action_table.h"
#include "menu/camp/top/top_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/system/message_box.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// The two kinds are indexes into kBooks and must follow their rows if the table is reordered.
constexpr int32_t kRecordsKind = 5, kBattleBookKind = 1, kMaxBookIcons = 6;
constexpr float kIconHitWidth = 40, kIconHitHeight = 50;

struct BookRow {
  int32_t item;  // 0: always listed
  int32_t header, nameText, root;
};
// A row's index is its kind. It sets the order on screen and also the cell of the icon sheet, so
// moving a row changes its picture.
constexpr BookRow kBooks[] = {
    {689, 8, 30176, 14}, {690, 18, 30258, 23}, {658, 10, 30175, 16},
    {657, 9, 30174, 15}, {656, 19, 30419, 24}, {0, 16, 30250, 21},
};

struct SystemRow {
  int32_t header, nameText;
};
// Indexed by entry - kSave, so the order must stay save, load, configuration, title.
constexpr SystemRow kSystemRows[] = {{12, 30172}, {13, 30173}, {15, 30249}, {21, 30781}};

// While no setter is installed, the mode is written to the param of the save and load screen
// instead.
TopMemCardModeSetter gMemCardModeSetter = nullptr;

const char* Text(int32_t id) { return MenuText(id); }

// Left and right over `count` entries: pressed wraps between the first and
// the last, repeat steps. True when the index moved.
bool StepRow(int32_t* index, int32_t first, int32_t last) {
  // Left is tested first, so a frame with both keys goes left. Over 0 to 2, a held right key moves
  // from 1 to 2 and stays there; a new press then goes to 0.
  if (*index == first ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                      : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
    *index = *index == first ? last : *index - 1;
    return true;
  }
  if (*index == last ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                     : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
    *index = *index == last ? first : *index + 1;
    return true;
  }
  return false;
}

}  // namespace

void SetTopMemCardModeSetter(TopMemCardModeSetter setter) { gMemCardModeSetter = setter; }
TopMemCardModeSetter GetTopMemCardModeSetter() { return gMemCardModeSetter; }

// ---- CMenuObjTopSelectBook ------------------------------------------------------------

CMenuObjTopSelectBook::CMenuObjTopSelectBook(CMenuObjManager* manager, CMenuObjTop* top)
    : CMenuObjBase(manager), top_(top) {}

CMenuObjTopSelectBook::~CMenuObjTopSelectBook() = default;

void CMenuObjTopSelectBook::Reset() {
  CMenuObjBase::Reset();
  cursor = 0;
}

void CMenuObjTopSelectBook::Rebuild() {
  entries.clear();
  // With flag 28 set, the battle book is listed whether or not its item is held, and nothing else
  // is, not even the records.
  const bool battleBookOnly = MenuIF::IsSystemFlag28();
  for (int32_t kind = 0; kind < int32_t(std::size(kBooks)); ++kind) {
    const BookRow& row = kBooks[kind];
    // A row without an item counts as held once, so no item is looked up under id 0.
    const int32_t held = row.item ? MenuIF::GetItemCount(row.item) : 1;
    const bool listed = battleBookOnly ? kind == kBattleBookKind : (kind == kRecordsKind || held > 0);
    if (listed) entries.push_back({kind, held, row.header, row.nameText, row.root});
  }
  // The list may have become shorter than it was when the cursor was last moved.
  if (cursor >= int32_t(entries.size())) cursor = 0;
}

void CMenuObjTopSelectBook::BeginTransition() {
  CMenuObjBase::BeginTransition();
  Rebuild();
}

void CMenuObjTopSelectBook::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  // Swapping with an empty vector gives the memory back, which clear alone would not do.
  std::vector<TopBookEntry>().swap(entries);
}

bool CMenuObjTopSelectBook::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  // The entries are gone after a stop request. Rebuild yields one or more, the records or the
  // battle book, so the index into entries further down is valid.
  if (entries.empty()) Rebuild();
  const int32_t last = int32_t(entries.size()) - 1;
  if (StepRow(&cursor, 0, last)) PlaySe(1);
  if (cursor < 0 || cursor > last) cursor = 0;
  if (MenuMouseActive()) {
    // With the mouse, confirm counts only while the pointer is on a listed icon; otherwise a click
    // beside the row would open the last highlighted book.
    confirmEnabled = false;
    float x = 0, y = 0;
    if (MenuPointer(&x, &y))
      for (int32_t i = 0; i <= last && i < kMaxBookIcons; ++i) {
        CMenuSprObj* icon = GetSprManager()->FindSprite(1000 + i);
        if (!icon || !MenuPointIn(x, y, icon->key().x, icon->key().y, kIconHitWidth, kIconHitHeight)) continue;
        // Plays the sound when the pointer reaches a different icon, not in each frame it rests
        // there.
        if (cursor != i) PlaySe(1);
        cursor = i;
        confirmEnabled = true;
        break;
      }
  } else {
    confirmEnabled = true;
  }
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(1000 + cursor), 0, 0, 0);
  const TopBookEntry& e = entries[size_t(cursor)];
  top_->SetHeader(e.header, e.nameText);
  if (uw::ActionPressed(ACTION_Confirm) && confirmEnabled) {
    if (manager) manager->ChangeRoot(manager->GetRoot(e.root), this);
    PlaySe(2);
  } else if (uw::ActionPressed(ACTION_Cancel)) {
    top_->select->RestoreSystemSprites();
    if (manager) manager->SetFocus(top_->select, nullptr);
    PlaySe(3);
    Hide();
  }
  return false;
}

void CMenuObjTopSelectBook::Draw() {
  // Icon cells of the kinds: one 64-unit cell per kind along the sheet.
  for (int32_t i = 0; i < kMaxBookIcons; ++i) {
    CMenuSprObj* icon = GetSprManager()->FindSprite(1000 + i);
    CMenuSprObj* companion = GetSprManager()->FindSprite(1100 + i);
    const bool shown = i < int32_t(entries.size());
    if (icon) {
      shown ? icon->Show() : icon->Hide();
      if (shown) {
        // The cell is worked out from the definition of sprite 1000, not from the current key, so
        // drawing again does not shift it further. With u 0 and cells 64 wide, the records in the
        // second place get u 5 * 64 = 320.
        const MenuSprKey& first = icon->definition().rest;
        CMenuSprObj* firstIcon = GetSprManager()->FindSprite(1000);
        const float cell = firstIcon ? firstIcon->definition().rest.uvWidth : first.uvWidth;
        icon->key().u = (firstIcon ? firstIcon->definition().rest.u : first.u) + cell * float(entries[size_t(i)].kind);
      }
    }
    if (companion) shown ? companion->Show() : companion->Hide();
  }
  CMenuObjBase::Draw();
}

// ---- CMenuObjTopSelectMemCard ----------------------------------------------------------

CMenuObjTopSelectMemCard::CMenuObjTopSelectMemCard(CMenuObjManager* manager, CMenuObjTop* top)
    : CMenuObjBase(manager), top_(top) {}

CMenuObjTopSelectMemCard::~CMenuObjTopSelectMemCard() = default;

void CMenuObjTopSelectMemCard::ApplyLayout(const uint8_t* image, size_t size) {
  CMenuObjBase::ApplyLayout(image, size);
  CMenuSprManager* list = GetSprManager();
  CMenuSprObj* icon = list->FindSprite(1002);
  CMenuSprObj* companion = list->FindSprite(1102);
  // Nothing is added when the models for the fourth entry are missing, or when 1003 already
  // exists, which keeps a second call from adding it twice.
  if (!icon || !companion || list->FindSprite(1003)) return;
  // The companion's width serves as the step for both sprites, so the new icon sits over its
  // companion as the third one does.
  const float step = companion->definition().rest.width;
  // Copies, so that the changes below leave sprites 1002 and 1102 as they are.
  MenuSprDef iconDef = icon->definition();
  MenuSprDef companionDef = companion->definition();
  iconDef.id = 1003;
  companionDef.id = 1103;
  // Start and rest move by the same amount, which gives the new pair the same movement as the one
  // it was copied from.
  for (MenuSprDef* def : {&iconDef, &companionDef}) {
    def->rest.x += step;
    def->start.x += step;
  }
  // The icon's own cell: the next one along the sheet.
  iconDef.rest.u += iconDef.rest.uvWidth;
  iconDef.start.u += iconDef.start.uvWidth;
  list->AddSprite(iconDef);
  list->AddSprite(companionDef);
}

void CMenuObjTopSelectMemCard::Reset() {
  CMenuObjBase::Reset();
  entry = kSave;
  titleQueryPending = false;
}

// Save asks for a signed-in user, a set top menu state and flag 28 clear; load does without the
// menu state. Configuration and title are open at any time, and an unknown id is disabled.
bool CMenuObjTopSelectMemCard::IsEnabled(int32_t e) const {
  const bool free = !MenuIF::IsSystemFlag28();
  if (e == kSave) return MenuIF::IsUserSignedIn() && MenuIF::GetTopMenuState() && free;
  if (e == kLoad) return MenuIF::IsUserSignedIn() && free;
  return e == kConfig || e == kTitle;
}

bool CMenuObjTopSelectMemCard::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  // While the question is open the row does nothing but read the box. Answer 1 sets the title flag
  // and leaves the question pending, 2 returns to normal input, and any other value means waiting
  // on.
  if (titleQueryPending) {
    const int32_t answer = top_->messageBox->result;
    if (answer == 1)
      SetSystemFlag(kFlagReturnToTitle, 1);
    else if (answer == 2)
      titleQueryPending = false;
    return false;
  }
  if (StepRow(&entry, kSave, kTitle)) PlaySe(1);
  if (entry < kSave || entry > kTitle) entry = kSave;
  if (MenuMouseActive()) {
    float x = 0, y = 0;
    if (MenuPointer(&x, &y))
      for (int32_t id = kSave; id <= kTitle; ++id) {
        CMenuSprObj* icon = GetSprManager()->FindSprite(id);
        if (!icon) continue;
        const MenuSprKey& k = icon->key();
        // The area lies away from the sprite's corner: 145 to the right, and 25 below half its
        // height. An icon at 0, 0 with height 50 is hit from 145 to 185 across and from 50 to 100
        // down.
        if (!MenuPointIn(x, y, k.x + 145, k.y + k.height / 2 + 25, kIconHitWidth, kIconHitHeight)) continue;
        if (id != entry) {
          // The highlight walks one entry a frame towards the pointer, so going from 1000 to 1003
          // takes three frames and three sounds.
          entry += id > entry ? 1 : -1;
          PlaySe(1);
        }
        break;
      }
  }
  confirmEnabled = true;
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(entry), 0, 0, 0);
  // The range check above keeps this index between 0 and 3.
  const SystemRow& row = kSystemRows[entry - kSave];
  top_->SetHeader(row.header, row.nameText);
  if (uw::ActionPressed(ACTION_Confirm) && confirmEnabled) {
    // Disabled entries can still be highlighted; they are refused here, at confirm.
    if (!IsEnabled(entry)) {
      PlaySe(4);
    } else if (entry == kSave || entry == kLoad) {
      PlaySe(2);
      // Save and load share root 17 and differ by the mode alone, 0 for save and 1 for load. The
      // mode has to be set before the root changes.
      CMenuObjBase* card = manager ? manager->GetRoot(17) : nullptr;
      const int32_t mode = entry == kSave ? 0 : 1;
      if (card) {
        if (gMemCardModeSetter)
          gMemCardModeSetter(card, mode, mode == 1);
        else
          card->param = mode;
      }
      if (manager) manager->ChangeRoot(card, this);
    } else if (entry == kConfig) {
      PlaySe(2);
      if (manager) manager->ChangeRoot(manager->GetRoot(20), this);
    } else {
      PlaySe(2);
      top_->messageBox->SetMessage(Text(30783), CMenuObjMessageBox::kYesNo);
      // The row is passed as the box's return node, so the focus comes back here and the pending
      // check at the top of Input sees the answer.
      if (manager) manager->SetFocus(top_->messageBox, this);
      top_->messageBox->Show();
      titleQueryPending = true;
    }
  } else if (uw::ActionPressed(ACTION_Cancel)) {
    PlaySe(3);
    // Goes back to whoever gave the row the focus, where the library names the top row directly.
    if (manager) manager->SetFocus(returnNode, nullptr);
    Hide();
  }
  return false;
}

void CMenuObjTopSelectMemCard::Draw() {
  for (int32_t id = kSave; id <= kTitle; ++id) {
    CMenuSprObj* icon = GetSprManager()->FindSprite(id);
    if (!icon) continue;
    if (IsEnabled(id)) {
      // Restored from the definition on each draw, so an entry that becomes available again loses
      // the grey.
      for (int c = 0; c < 4; ++c) icon->key().colors[c] = icon->definition().rest.colors[c];
    } else {
      for (uint32_t& c : icon->key().colors) c = 0xFF808080u;
    }
  }
  CMenuObjBase::Draw();
}
