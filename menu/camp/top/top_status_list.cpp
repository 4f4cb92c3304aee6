// The top menu's member list: up to four member panels over the party,
// scrolled when the party is larger, in pick mode (a member for a member
// screen) or order mode (swapping members, changing the leader).
#include <algorithm>
#include <cmath>

#include "input/bindings/action_table.h"
#include "menu/camp/top/top_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// Panels are 225 apart but 215 wide, so the pointer hits nothing in the 10 units between two of
// them.
constexpr float kPanelStep = 225, kPanelWidth = 215, kPanelHeight = 360, kRaise = 10;
// The item that lets the leader change (any member) and the one that lets
// it change to anyone but character 7.
constexpr int32_t kLeaderItem = 1756, kOrderItem = 668, kNoLeaderChara = 7;

CharaStatusRoles TopPanelRoles() {
  CharaStatusRoles r;
  r.nameLeft = 1300;
  r.level = 1000;
  r.hp = 1001;
  r.maxHp = 1002;
  r.tp = 1003;
  r.maxTp = 1004;
  r.expToNext = 1005;
  r.hpGauge = 1100;
  r.tpGauge = 1101;
  r.expGauge = 1102;
  return r;
}

// The highlight frame of the panel under the cursor.
constexpr int32_t kFrameSprite = 4000;

// One sprite list serves the panels together. What one panel shows, hides or changes is still
// there when the next one draws, so each must set its own state right before drawing.
CSharedSprList& PanelSprites() {
  static CSharedSprList shared;
  return shared;
}

// The target root of a pick mode; 0 for a mode without one.
int32_t PickTarget(int32_t mode) {
  // A mode not listed, such as 2, gives 0, and PickInput answers that with the refusal sound.
  switch (mode) {
    case 0: return 3;
    case 1: return 7;
    case 3: return 4;
    case 6: return 13;
    default: return 0;
  }
}

// The cosine's peak gives 256, one more than a byte holds, so the value is clamped to 255 before
// the cast.
uint8_t PulseAlpha(float angle) { return uint8_t(std::clamp(128.0f + 128.0f * std::cos(angle), 0.0f, 255.0f)); }

}  // namespace

// ---- CMenuObjTopStatusOne ---------------------------------------------------------

CMenuObjTopStatusOne::CMenuObjTopStatusOne(CMenuObjManager* manager)
    : CMenuObjBaseCharaStatus(manager, TopPanelRoles()) {
  // Pairs with the Leave in the destructor; the panel uses the shared list between the two.
  PanelSprites().Join();
}

CMenuObjTopStatusOne::~CMenuObjTopStatusOne() { PanelSprites().Leave(); }

CMenuSprManager* CMenuObjTopStatusOne::GetSprManager() { return PanelSprites().list(); }

void CMenuObjTopStatusOne::UpdateTransition() {
  CMenuObjBaseCharaStatus::UpdateTransition();
  position = param;
}

void CMenuObjTopStatusOne::Draw() {
  position = param;
  // The list hands out positions without checking the party size. With three members the fourth
  // panel gets position 3 and draws nothing.
  if (position < 0 || position >= MenuIF::GetPartyCount()) return;
  // The mark belongs to the current leader. It is hidden explicitly for the others, as the
  // previous panel may have left it shown.
  if (CMenuSprObj* mark = GetSprManager()->FindSprite(1401))
    MenuIF::GetPartyMember(position) == MenuIF::GetPartyTop() ? mark->Show() : mark->Hide();
  if (CMenuSprObj* frame = GetSprManager()->FindSprite(kFrameSprite)) highlighted ? frame->Show() : frame->Hide();
  CMenuObjBaseCharaStatus::Draw();
}

// ---- CMenuObjTopStatusList -----------------------------------------------------------

CMenuObjTopStatusList::CMenuObjTopStatusList(CMenuObjManager* manager, CMenuObjTop* top)
    : CMenuObjBase(manager), top_(top) {
  // The panels are children for the menu tree, but the list owns them and deletes them in its
  // destructor.
  for (CMenuObjTopStatusOne*& panel : panels) {
    panel = new CMenuObjTopStatusOne(manager);
    AddChild(panel);
  }
}

CMenuObjTopStatusList::~CMenuObjTopStatusList() {
  for (CMenuObjTopStatusOne* panel : panels) delete panel;
}

void CMenuObjTopStatusList::Reset() {
  CMenuObjBase::Reset();
  for (CMenuObjTopStatusOne* panel : panels) panel->flags |= kStopRequest;
}

void CMenuObjTopStatusList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // A new transition starts at the first member in pick mode, so whoever wants order mode must set
  // orderMode after this call.
  firstShown = cursor = 0;
  orderMode = pickPending = false;
  picked = 0;
  if (CMenuSprObj* arrow = GetSprManager()->FindSprite(1001)) arrow->alpha = 0;
}

void CMenuObjTopStatusList::HighlightCursor() {
  for (int32_t k = 0; k < kPanels; ++k) panels[k]->highlighted = k == cursor;
}

void CMenuObjTopStatusList::OrderInput() {
  CMenuObjManager* manager = owner();
  top_->SetHelp(MenuIF::GetItemCount(kOrderItem) > 0 ? 30102 : 30457);
  top_->SetHeader(14, 30236);
  // Lowers the four panels before one is raised, so a panel that was raised earlier does not stay
  // up once the pick ends or the list scrolls.
  for (CMenuObjTopStatusOne* panel : panels) panel->current.restY = panel->layout.restY;
  if (pickPending) {
    // The pick is a party position, not a panel. With picked 6 and firstShown 0, k is 6 and no
    // panel is raised until the list scrolls back.
    const int32_t k = picked - firstShown;
    HighlightCursor();
    if (k >= 0 && k < kPanels) {
      panels[k]->current.restY = panels[k]->layout.restY - kRaise;
      panels[k]->highlighted = true;
    }
    if (uw::ActionPressed(ACTION_Confirm)) {
      pickPending = false;
      // The member under the cursor goes to the picked position and the one there takes its place,
      // so positions 6 and 0 simply trade characters.
      MenuIF::PlacePartyMember(picked, MenuIF::GetPartyMember(firstShown + cursor));
      PlaySe(2);
    } else if (uw::ActionReleased(ACTION_Cancel)) {
      // Cancel drops the pick but keeps the focus in the list; leaving takes a second cancel.
      pickPending = false;
      PlaySe(3);
    }
    // While a pick is pending, the leader key and the way back to the row are not looked at. Input
    // still calls Move afterwards, so the cursor can travel to the other member.
    return;
  }
  HighlightCursor();
  if (uw::ActionPressed(ACTION_Change_Leader)) {
    // The key is ignored without a sound while the state byte is not zero.
    if (MenuIF::GetStateByte() != 0) return;
    const int32_t chara = MenuIF::GetPartyMember(firstShown + cursor);
    // The unrestricted item is tested first, so holding both lets character 7 lead as well.
    if (MenuIF::GetItemCount(kLeaderItem) > 0) {
      MenuIF::SetPartyTop(chara);
      PlaySe(2);
    } else if (MenuIF::GetItemCount(kOrderItem) > 0) {
      if (chara == kNoLeaderChara) {
        PlaySe(4);
      } else {
        MenuIF::SetPartyTop(chara);
        PlaySe(2);
      }
    }
  } else if (uw::ActionPressed(ACTION_Confirm)) {
    picked = firstShown + cursor;
    pickPending = true;
    PlaySe(2);
  } else if (uw::ActionPressed(ACTION_Select_Menu_Item_Up) || uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(1);
    if (manager) manager->SetFocus(top_->select, nullptr);
  }
}

void CMenuObjTopStatusList::PickInput() {
  CMenuObjManager* manager = owner();
  HighlightCursor();
  top_->SetHelp(30014);
  if (uw::ActionPressed(ACTION_Confirm)) {
    const int32_t target = PickTarget(param);
    if (target == 0) {
      PlaySe(4);
      return;
    }
    PlaySe(2);
    const int32_t position = firstShown + cursor;
    // The position goes to the shared cursor and to the target root before the root changes, so
    // the new screen can start on this member.
    MenuMemberCursor = position;
    if (manager) {
      if (CMenuObjBase* root = manager->GetRoot(target)) root->param = position;
      manager->ChangeRoot(manager->GetRoot(target), this);
    }
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    PlaySe(3);
    if (manager) manager->SetFocus(top_->select, nullptr);
  }
}

// Needs a count above zero. At either end a fresh press is required and wraps, elsewhere a held
// key steps. At the edge of the panels the list scrolls and the cursor stays put.
void CMenuObjTopStatusList::Move(int32_t count, int32_t shown) {
  const int32_t position = firstShown + cursor;
  if (position == 0 ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                    : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
    if (position == 0) {
      // Seven members with four shown give firstShown 3 and cursor 3; three members give 0 and 2.
      firstShown = count - shown;
      cursor = shown - 1;
    } else if (cursor == 0) {
      --firstShown;
    } else {
      --cursor;
    }
    PlaySe(1);
  } else if (position == count - 1 ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                                   : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
    if (position == count - 1) {
      firstShown = cursor = 0;
    } else if (cursor == shown - 1) {
      ++firstShown;
    } else {
      ++cursor;
    }
    PlaySe(1);
  }
}

void CMenuObjTopStatusList::Pointer(int32_t count, int32_t shown) {
  if (MenuWheelPendingUp() > 2 * kMenuWheelUnit) {
    // This may leave the range for a moment. Input clamps firstShown after the call, and the hover
    // position below uses a clamped copy.
    --firstShown;
    MenuWheelPendingUp() = 0;
  }
  if (MenuWheelPendingDown() > 2 * kMenuWheelUnit) {
    ++firstShown;
    MenuWheelPendingDown() = 0;
  }
  float x = 0, y = 0;
  if (!MenuPointer(&x, &y)) return;
  const float left = panels[0]->current.restX, top = panels[0]->current.restY;
  for (int32_t i = 0; i < shown && i < kPanels; ++i) {
    if (!MenuPointIn(x, y, left + kPanelStep * float(i), top, kPanelWidth, kPanelHeight)) continue;
    cursor = i;
    MenuMemberCursor = std::clamp(firstShown, 0, std::max(count - shown, 0)) + i;
    // Compares party positions and not panels, so scrolling under a resting pointer also counts as
    // a new member.
    if (MenuMemberCursor != MenuLastHover) PlaySe(1);
    MenuLastHover = MenuMemberCursor;
    break;
  }
}

bool CMenuObjTopStatusList::Input() {
  MenuClearPointerForPad();
  const int32_t count = MenuIF::GetPartyCount();
  const int32_t shown = std::min(count, int32_t(kPanels));
  if (orderMode)
    OrderInput();
  else
    PickInput();
  if (count > 0) Move(count, shown);
  if (MenuMouseActive()) Pointer(count, shown);
  // The inner max keeps the upper bound from falling below zero: an empty party would otherwise
  // ask for a clamp between 0 and -1.
  cursor = std::clamp(cursor, 0, std::max(shown - 1, 0));
  firstShown = std::clamp(firstShown, 0, std::max(count - shown, 0));
  return false;
}

void CMenuObjTopStatusList::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // Passes the scroll position on to the panels, which copy it from param when they update and
  // draw.
  for (int32_t k = 0; k < kPanels; ++k) panels[k]->param = firstShown + k;
}

void CMenuObjTopStatusList::Draw() {
  const int32_t count = MenuIF::GetPartyCount();
  const int32_t shown = std::min(count, int32_t(kPanels));
  // The count check also guards the divisions. With seven members, firstShown 3 and a rest width
  // of 70, the bar moves 30 to the right and is 40 wide.
  if (CMenuSprObj* bar = GetSprManager()->FindSprite(1100); bar && count > 0) {
    const MenuSprKey& rest = bar->definition().rest;
    bar->key().x = rest.x + rest.width * float(firstShown) / float(count);
    bar->key().width = rest.width * float(shown) / float(count);
  }
  // The angle grows by 0.2 a draw, so the arrows take about 31 draws for one full pulse.
  pulse += 0.2f;
  const float a = float(PulseAlpha(pulse)) / 255.0f;
  if (CMenuSprObj* up = GetSprManager()->FindSprite(1000)) up->alpha = firstShown >= 1 ? a : 0;
  // Lit while members remain to the right: with seven members firstShown 2 is below 7 - 4 and
  // lights it, 3 does not.
  if (CMenuSprObj* down = GetSprManager()->FindSprite(1001)) down->alpha = firstShown < count - shown ? a : 0;
  CMenuObjBase::Draw();
}
