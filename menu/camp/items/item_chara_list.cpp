// The item screen's member list (using an item on one member or on the
// whole party, choosing a member to equip an item) and the panel that lists
// the items a use will give.
#include <algorithm>
#include <cmath>

#include "input/bindings/action_table.h"
#include "menu/camp/equipment/equip_screen.h"
#include "menu/camp/items/item_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_string.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kEquipRoot = 7;
constexpr float kCentreShift = 64;
constexpr uint32_t kDimColor = 0x60000000u;

CharaStatusRoles ItemPanelRoles() {
  CharaStatusRoles r;
  r.hp = 1000;
  r.tp = 1001;
  r.hpGauge = 1100;
  r.tpGauge = 1101;
  return r;
}

// One sprite list serves every member panel. Panels join it in their constructor and leave it in
// their destructor, so a change one panel makes to a sprite is seen by the others too.
CSharedSprList& PanelSprites() {
  static CSharedSprList shared;
  return shared;
}

const char* Text(int32_t id) { return MenuText(id); }

}  // namespace

// ---- CMenuObjItemCharaOne ------------------------------------------------------------------

CMenuObjItemCharaOne::CMenuObjItemCharaOne(CMenuObjManager* manager)
    : CMenuObjBaseCharaStatus(manager, ItemPanelRoles()) {
  PanelSprites().Join();
}

CMenuObjItemCharaOne::~CMenuObjItemCharaOne() { PanelSprites().Leave(); }

CMenuSprManager* CMenuObjItemCharaOne::GetSprManager() { return PanelSprites().list(); }

void CMenuObjItemCharaOne::Draw() {
  position = param;
  // The frame sprite is shared between the panels, so its visibility must be set for this panel
  // right before the base class draws. Setting it once when the highlight changes would leave the
  // last panel's choice in force for the whole row.
  if (position >= 0 && position < MenuIF::GetPartyCount())
    if (CMenuSprObj* frame = GetSprManager()->FindSprite(4000)) highlighted ? frame->Show() : frame->Hide();
  CMenuObjBaseCharaStatus::Draw();
}

// ---- CMenuObjItemCharaList -----------------------------------------------------------------

CMenuObjItemCharaList::CMenuObjItemCharaList(CMenuObjManager* manager, CMenuObjItem* root)
    : CMenuObjBase(manager), root_(root) {
  for (CMenuObjItemCharaOne*& panel : panels) {
    panel = new CMenuObjItemCharaOne(manager);
    AddChild(panel);
  }
}

CMenuObjItemCharaList::~CMenuObjItemCharaList() {
  for (CMenuObjItemCharaOne* panel : panels) delete panel;
}

void CMenuObjItemCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  for (int32_t i = 0; i < kPanels; ++i) {
    panels[i]->Hide();
    panels[i]->param = i;
    panels[i]->highlighted = false;
  }
  cursor = 0;
  item = 0;
  // A party smaller than four is moved right by 64 for each missing member: one member gives 3 *
  // 64 = 192, four or more give 0. The sum starts from the layout's position, so opening again
  // does not add up the shift.
  const int32_t missing = 4 - MenuIF::GetPartyCount();
  current.restX = layout.restX + (missing > 0 ? kCentreShift * float(missing) : 0);
}

// Opens the list for one item, either to use it (kUse) or to choose who will wear it (kEquip).
// Focus is not moved here; the caller does that after this call.
void CMenuObjItemCharaList::Open(int32_t newItem, int32_t newMode) {
  item = newItem;
  mode = newMode;
  RestartTransition();
  Show();
  const int32_t count = MenuIF::GetPartyCount();
  for (int32_t i = 0; i < kPanels; ++i) i < count ? panels[i]->Show() : panels[i]->Hide();
}

void CMenuObjItemCharaList::Close() {
  PlaySe(3);
  allTargets = false;
  // The cursor is shared with the other menu nodes, so the multi-target look has to be switched
  // off before the focus leaves.
  if (CMenuObjCursor* c = owner() ? owner()->GetCursor() : nullptr) c->SetMultiMode(false);
  Hide();
  for (CMenuObjItemCharaOne* panel : panels) panel->Hide();
  root_->list->SavePosition();
  // Withdraws the return request that FieldConfirm makes in equip mode. It stays set only when the
  // player goes on to the equipment screen, where the item list must find its place again
  // afterwards.
  root_->list->comeBack = false;
  if (owner()) owner()->SetFocus(root_->list, nullptr);
}

bool CMenuObjItemCharaList::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  CMenuObjCursor* sharedCursor = manager ? manager->GetCursor() : nullptr;
  const int32_t count = MenuIF::GetPartyCount();
  const int32_t last = std::max(count - 1, 0);
  // Despite its name, the value tells here how far a use reaches: 1 is one member, 2 the whole
  // party. Equip mode picks a single member whatever the value is.
  const int32_t target = MenuIF::GetEquipKind(item);
  if (target == 1 || mode == kEquip) {
    if (MenuMouseActive()) {
      float x = 0, y = 0;
      if (MenuPointer(&x, &y))
        for (int32_t i = 0; i < count && i < kPanels; ++i) {
          // The panels share this frame, so its rectangle is the same for each; subtracting the
          // panel's own position from the pointer tells them apart. For the same reason a missing
          // frame ends the search.
          CMenuSprObj* frame = panels[i]->GetSprManager()->FindSprite(4000);
          if (!frame) break;
          const MenuSprKey& k = frame->key();
          if (!MenuPointIn(x - panels[i]->current.restX, y - panels[i]->current.restY, k.x, k.y, k.width, k.height))
            continue;
          if (cursor != i) PlaySe(1);
          cursor = i;
          break;
        }
    }
    const int32_t before = cursor;
    // At either end a fresh press is needed to wrap, while between the ends a held key repeats.
    // Holding Left therefore stops at the first member instead of running round and round.
    if (cursor == 0 ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                    : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
      --cursor;
    } else if (cursor == last ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                              : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
      ++cursor;
    } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Up)) {
      // Up and Down move by four places and wrap below. With six members, Down from 1 reaches 5,
      // Down from 3 gives 7 and goes to 0, and Up from 2 gives -2 and goes to 5.
      cursor -= 4;
    } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Down)) {
      cursor += 4;
    }
    if (cursor != before) PlaySe(1);
    if (cursor < 0) cursor = last;
    if (cursor > last) cursor = 0;
    allTargets = false;
    for (int32_t i = 0; i < kPanels; ++i) panels[i]->highlighted = i == cursor;
    const int32_t chara = MenuIF::GetPartyMember(cursor);
    if (uw::ActionPressed(ACTION_Confirm)) {
      if (mode == kEquip) {
        if (MenuIF::TestItemFlag(item, chara)) {
          PlaySe(2);
          // The position and the item are handed over before the root changes, so the equipment
          // screen opens on this member and its slot list jumps to the item on its next input.
          MenuMemberCursor = cursor;
          if (manager) {
            if (CMenuObjBase* equip = manager->GetRoot(kEquipRoot)) {
              equip->param = cursor;
              if (auto* screen = dynamic_cast<CMenuObjEquip*>(equip)) screen->slots->SetPreselect(item);
            }
            manager->ChangeRoot(manager->GetRoot(kEquipRoot), this);
          }
        } else {
          PlaySe(4);
        }
      } else if (MenuIF::CanUseItemOnMember(item, chara)) {
        PlaySe(10);
        MenuIF::UseItemOnMember(item, chara);
        // The use changed the held count, so the rows behind this panel are built anew. When the
        // last one is gone, the count test at the end of Input closes the list.
        root_->list->Rebuild();
      } else {
        PlaySe(4);
      }
    }
  } else if (target == 2) {
    // There is nothing to choose in this case: the panels of all present members light up, and 0
    // is passed to the item calls in place of a character id.
    allTargets = true;
    for (int32_t i = 0; i < kPanels; ++i) panels[i]->highlighted = i < count;
    if (uw::ActionPressed(ACTION_Confirm)) {
      if (MenuIF::CanUseItemOnMember(item, 0)) {
        PlaySe(10);
        MenuIF::UseItemOnMember(item, 0);
        root_->list->Rebuild();
      } else {
        PlaySe(4);
      }
    }
  }
  // Set on each input because the same list serves single and party items, and the shared cursor
  // must follow whichever is open.
  if (sharedCursor) sharedCursor->SetMultiMode(allTargets);
  if (uw::ActionReleased(ACTION_Cancel) || MenuIF::GetItemCount(item) <= 0) Close();
  return false;
}

void CMenuObjItemCharaList::Draw() {
  PostMenuQuad(MenuRectQuad(int(drawQueue), int32_t(drawPriority), 0, 0, 1280, 720, kDimColor));
  CMenuObjBase::Draw();
}

// ---- CMenuObjItemGetMessage ----------------------------------------------------------------

CMenuObjItemGetMessage::CMenuObjItemGetMessage(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjItemGetMessage::~CMenuObjItemGetMessage() = default;

int32_t CMenuObjItemGetMessage::PageCount() { return MenuIF::GetItemGainCount() / kRows + 1; }

// Clears the completion and its user value, so a caller must run this first and assign them
// afterwards. The choice starts at No, so a hasty Confirm declines.
void CMenuObjItemGetMessage::BeginTransition() {
  CMenuObjBase::BeginTransition();
  choice = kNo;
  completion = nullptr;
  user = 0;
  page = 0;
}

// Closes the panel and passes on the completion's result, which Input returns in turn. No, or a
// Yes without a completion, gives false.
bool CMenuObjItemGetMessage::Answer(bool yes) {
  bool done = false;
  if (yes) {
    PlaySe(2);
    Completion run = completion;
    // Taken out before the call so that one answer runs it once, and so that a new completion set
    // during the call is not wiped afterwards.
    completion = nullptr;
    if (run) done = run(user);
  } else {
    PlaySe(3);
  }
  if (owner()) owner()->SetFocus(returnNode, nullptr);
  Hide();
  return done;
}

bool CMenuObjItemGetMessage::Input() {
  MenuClearPointerForPad();
  const int32_t lastPage = MenuIF::GetItemGainCount() / kRows;
  // Up and Down name an answer directly instead of toggling, so Up selects Yes whatever was
  // selected before.
  if (uw::ActionPressed(ACTION_Select_Menu_Item_Up)) {
    choice = kYes;
    PlaySe(1);
  } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Down)) {
    choice = kNo;
    PlaySe(1);
  }
  if (uw::ActionRepeat(ACTION_Select_Menu_Item_Left) && page > 0) {
    --page;
    PlaySe(1);
  } else if (uw::ActionRepeat(ACTION_Select_Menu_Item_Right) && page < lastPage) {
    ++page;
    PlaySe(1);
  }
  // Without the mouse, Confirm answers with the selected choice wherever the pointer is, and
  // Cancel acts on release. With the mouse, Cancel acts on the press and Confirm counts only on a
  // button or an arrow.
  if (!MenuMouseActive()) {
    if (uw::ActionPressed(ACTION_Confirm)) return Answer(choice == kYes);
    if (uw::ActionReleased(ACTION_Cancel)) return Answer(false);
    return false;
  }
  if (uw::ActionPressed(ACTION_Cancel)) return Answer(false);
  float x = 0, y = 0;
  if (!MenuPointer(&x, &y)) return false;
  // kYes and kNo double as the sprite ids of the two buttons, so changing their values also
  // changes which sprites are tested.
  for (int32_t id : {kYes, kNo}) {
    CMenuSprObj* s = GetSprManager()->FindSprite(id);
    if (!s || !MenuPointIn(x, y, s->key().x, s->key().y, s->key().width, s->key().height)) continue;
    if (choice != id) PlaySe(1);
    choice = id;
    if (uw::ActionPressed(ACTION_Confirm)) return Answer(id == kYes);
  }
  const int32_t arrows[2] = {2000, 2001};
  for (int32_t a = 0; a < 2; ++a) {
    CMenuSprObj* s = GetSprManager()->FindSprite(arrows[a]);
    // An arrow responds only while there is a page on its side; Draw gives it alpha 0 in the other
    // case.
    const bool applies = a == 0 ? page > 0 : page < lastPage;
    if (!s || !applies || !uw::ActionPressed(ACTION_Confirm)) continue;
    if (!MenuPointIn(x, y, s->key().x, s->key().y, s->key().width, s->key().height)) continue;
    page += a == 0 ? -1 : 1;
    PlaySe(1);
  }
  return false;
}

void CMenuObjItemGetMessage::Draw() {
  const int32_t count = MenuIF::GetItemGainCount();
  const int32_t lastPage = count / kRows;
  pulse += 0.2f;
  // The wave swings from 0 to 256 and is cut to 255 before scaling, so alpha stays within 0 to 1.
  // At 0.2 a draw, one full pulse takes about 31 draws.
  const float a = std::clamp(128.0f + 128.0f * std::cos(pulse), 0.0f, 255.0f) / 255.0f;
  if (CMenuSprObj* s = GetSprManager()->FindSprite(2000)) s->alpha = page > 0 ? a : 0;
  if (CMenuSprObj* s = GetSprManager()->FindSprite(2001)) s->alpha = page < lastPage ? a : 0;
  CMenuObjBase::Draw();
  constexpr float kCell = 32.0f / 256.0f;
  for (int32_t i = 0; i < kRows; ++i) {
    const int32_t index = page * kRows + i;
    CMenuSprObj* icon = GetSprManager()->FindSprite(1500 + i);
    if (index >= count) {
      if (icon) icon->Hide();
      continue;
    }
    // One entry packs two numbers: the item id in the low 32 bits and the amount gained in the
    // high 32. 0x0000000300000015 is three of item 21.
    const uint64_t entry = MenuIF::GetItemGainEntry(index);
    const int32_t item = int32_t(uint32_t(entry)), got = int32_t(uint32_t(entry >> 32));
    if (icon) {
      const int32_t k = MenuIF::GetItemCategory(item);
      icon->Show();
      // The icon sheet has eight cells to a row, each 0.125 wide and high: category 10 is column
      // 2, row 1, so u is 0.25 and v is 0.125.
      icon->key().u = float(k % 8) * kCell;
      icon->key().v = float(k / 8) * kCell;
    }
    SetSpriteText(1200 + i, MenuIF::GetItemName(item).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1300 + i, uint32_t(got), font_.get(), "%d", 1, false, 0, 0);
    SetSpriteText(1600 + i, "/", font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1400 + i, uint32_t(MenuIF::GetItemCount(item)), font_.get(), "%d", 1, false, 0, 0);
  }
  const std::pair<int32_t, int32_t> texts[] = {{1100, 30206}, {1000, 30542}, {1001, 30130}, {1002, 30131}};
  for (const auto& [sprite, text] : texts)
    SetSpriteText(sprite, Text(text), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1700, uint32_t(page + 1), font_.get(), "%d", 1, false, 0, 0);
  SetSpriteText(1701, "/", font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteTextF(1702, uint32_t(lastPage + 1), font_.get(), "%d", 1, false, 0, 0);
}
