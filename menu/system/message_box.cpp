/*
 * Runs two modal boxes on the menu framework: a notice or yes/no question, and a list of up to
 * five choice rows. A caller fills a box and gives it the focus; Input then turns presses and
 * releases into a result and hands the focus back to the return node. Draw also feeds Input: in
 * the yes/no box it does the mouse hit test and sets pointerOnButton, without which no confirm is
 * accepted there. Boxes of one class share sprites, so Draw sets the state that differs per box on
 * each frame.
 */
#include "menu/system/message_box.h"

#include <cstring>
#include <memory>

#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_base.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
constexpr int32_t kActionUp = 42, kActionDown = 43;
constexpr int32_t kActionConfirm = CWindowBase::kActionConfirm, kActionCancel = CWindowBase::kActionCancel;
constexpr uint32_t kHeadingText = 30206, kYesText = 30130, kNoText = 30131;

// One sprite list per class, shared by every box of the class; emptied when
// the last box goes (the manager's destruction), before the dictionaries
// its textures point into.
CSharedSprList& BoxList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& BoxExList() {
  static CSharedSprList shared;
  return shared;
}

bool MouseActive() { return uw::ActiveDeviceKind() == uw::kDeviceMouse; }

void ClearPointerForPad() {
  if (uw::IsPadDevice(uw::ActiveDeviceKind()) && uw::GetWindowInputSource().clearMousePosition)
    uw::GetWindowInputSource().clearMousePosition();
}

const char* Text(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

CMenuObjCursor* Cursor(CMenuObjBase* box) { return box->owner() ? box->owner()->GetCursor() : nullptr; }

// The return node is the one recorded when the box got the focus. A box without an owner only
// hides.
void GiveFocusBack(CMenuObjBase* box) {
  if (box->owner()) box->owner()->SetFocus(box->returnNode, nullptr);
  box->Hide();
}

}  // namespace

void ClearMessageBoxSprites() {
  BoxList().list()->Clear();
  BoxExList().list()->Clear();
}

// ---- CMenuObjMessageBox ----

CMenuObjMessageBox::CMenuObjMessageBox(CMenuObjManager* manager) : CMenuObjBase(manager) { BoxList().Join(); }

CMenuObjMessageBox::~CMenuObjMessageBox() { BoxList().Leave(); }

CMenuSprManager* CMenuObjMessageBox::GetSprManager() { return BoxList().list(); }

// Reuses the box for a new message: null text becomes an empty string, and Show clears the closing
// flag and the seen presses. Set yesCallback and the text parameters after BeginTransition, which
// wipes them; message and kind survive it.
void CMenuObjMessageBox::SetMessage(const char* text, int32_t newKind) {
  message = text ? text : "";
  kind = newKind;
  cursor = kNo;
  result = 0;
  RestartTransition();
  Show();
}

void CMenuObjMessageBox::Show() {
  CMenuObjBase::Show();
  closing = false;
  // A press made before the box appeared must not count, or its release would answer the box at
  // once.
  sawConfirm_ = sawCancel_ = false;
}

void CMenuObjMessageBox::BeginTransition() {
  CMenuObjBase::BeginTransition();
  cursor = kNo;
  result = 0;
  textParamSlot = 0;
  textParam.clear();
  textParamSlot2 = -1;
  textParam2.clear();
  yesCallback = nullptr;
  yesUser = 0;
  closing = false;
  sawConfirm_ = sawCancel_ = false;
}

bool CMenuObjMessageBox::Input() {
  CMenuObjBase::Input();
  // The answer was given on an earlier frame. Waiting until now keeps the press that answered from
  // reaching the next focused object in the same frame.
  if (closing) {
    GiveFocusBack(this);
    return false;
  }
  const bool confirmPressed = uw::ActionPressed(kActionConfirm);
  const bool cancelPressed = uw::ActionPressed(kActionCancel);
  sawConfirm_ = sawConfirm_ || confirmPressed;
  sawCancel_ = sawCancel_ || cancelPressed;
  const bool confirmReleased = sawConfirm_ && uw::ActionReleased(kActionConfirm);
  const bool cancelReleased = sawCancel_ && uw::ActionReleased(kActionCancel);
  // Runs after confirmReleased is computed, so the frame of the release still counts. Press on
  // frame 1, hold, release on frame 3: the release is accepted, then the flag drops and a later
  // stray release does nothing.
  if (!uw::ActionHeld(kActionConfirm) && !confirmPressed) sawConfirm_ = false;

  if (kind == kNotice) {
    // A notice points at nothing: the cursor leaves its multi mode.
    if (CMenuObjCursor* c = Cursor(this)) c->SetMultiMode(false);
    // A notice takes confirm on the press but cancel on the release, and plays no sound here.
    if (confirmPressed) {
      result = 1;
      closing = true;
    } else if (cancelReleased) {
      result = 2;
      closing = true;
    }
    return false;
  }

  if (uw::ActionPressed(kActionUp)) {
    // The list does not wrap: up means yes and down means no, and the sound plays only if the
    // cursor really moves.
    if (cursor != kYes) PlaySe(1);
    cursor = kYes;
  } else if (uw::ActionPressed(kActionDown)) {
    if (cursor != kNo) PlaySe(1);
    cursor = kNo;
  }
  const bool mouse = MouseActive();
  // Draw sets pointerOnButton, so a new box accepts no confirm before its first Draw. With the
  // mouse the release decides, otherwise the press.
  const bool decide = pointerOnButton && (mouse ? confirmReleased : confirmPressed);
  bool answer = false;
  if (decide && cursor == kYes) {
    PlaySe(2);
    result = 1;
    closing = true;
    // The callback is copied and cleared before it runs, so it fires once and may itself set a new
    // one. result and closing are also written first, so a callback that calls SetMessage on this
    // box keeps it open with the new message.
    YesCallback callback = yesCallback;
    const uint64_t user = yesUser;
    yesCallback = nullptr;
    yesUser = 0;
    if (callback) answer = callback(user);
  } else if (decide) {
    PlaySe(3);
    result = 2;
    closing = true;
  } else if (cancelPressed) {
    PlaySe(3);
    result = 2;
    closing = true;
  }
  if (CMenuObjCursor* c = Cursor(this)) {
    CMenuSprObj* button = GetSprManager()->FindSprite(cursor);
    c->PointAt(true, 0, 1, this, button, 0, 0, nullptr, mouse);
  }
  ClearPointerForPad();
  return answer;
}

void CMenuObjMessageBox::Draw() {
  CMenuObjBase::Draw();
  CFontString font;
  // The slots are filled before the texts below are set. The first is skipped when its text is
  // empty; the second depends only on its slot number, so an empty text can be written there.
  if (!textParam.empty()) SetTextSlotString(textParamSlot, textParam.c_str(), nullptr);
  if (textParamSlot2 >= 0) SetTextSlotString(textParamSlot2, textParam2.c_str(), nullptr);
  SetSpriteText(1100, Text(kHeadingText), &font, 0, true, 1, 0, 0, true, 0, 0);
  CFontString body;
  SetSpriteText(1000, message.c_str(), &body, 0, true, 1, 0, 0, true, 0, 0);
  if (kind != kYesNo) return;

  const CStringDic* dic = GetStringDic();
  // body must already hold the message, since its line count decides the shift. With language 0
  // and a one-line message the buttons go up by 42, so a rest position of 400 becomes 358.
  const bool raise = dic && dic->GetTextLanguage() == 0 && body.GetLineCount() == 1;
  const float shift = raise ? -42.0f : 0.0f;
  const bool mouse = MouseActive();
  // Cleared on each mouse frame and set again only by a hit below, so leaving a button also stops
  // it from deciding.
  if (mouse) pointerOnButton = false;
  float mx = -1, my = -1;
  const bool hasPointer =
      mouse && uw::GetWindowInputSource().mousePosition && uw::GetWindowInputSource().mousePosition(&mx, &my);
  for (int32_t id : {kYes, kNo}) {
    CMenuSprObj* button = GetSprManager()->FindSprite(id);
    // Computed from the rest position, not the current one, so repeated draws don't add up and
    // another box's shift on the shared sprite is undone.
    if (button) button->key().y = button->definition().rest.y + shift;
    CFontString label;
    SetSpriteText(id, Text(id == kYes ? kYesText : kNoText), &label, 0, true, 1, 0, 0, true, 0, 0);
    if (!hasPointer || !button) continue;
    const float left = current.restX + button->key().x, top = current.restY + button->key().y;
    // The hit area is a fixed 120 by 30, open at the right and bottom: a button at x 500 takes 500
    // up to but not including 620. It uses the shifted y, so it follows the button.
    if (mx >= left && mx < left + 120.0f && my >= top && my < top + 30.0f) {
      if (cursor != id) PlaySe(1);
      cursor = id;
      pointerOnButton = true;
    }
  }
  ClearPointerForPad();
  // Keys and pads have no pointer to test, so the button under the cursor can be confirmed.
  if (!mouse) pointerOnButton = true;
}

// ---- CMenuObjMessageBoxEx ----

CMenuObjMessageBoxEx::CMenuObjMessageBoxEx(CMenuObjManager* manager) : CMenuObjBase(manager) {
  BoxExList().Join();
  Reset();
}

CMenuObjMessageBoxEx::~CMenuObjMessageBoxEx() { BoxExList().Leave(); }

CMenuSprManager* CMenuObjMessageBoxEx::GetSprManager() { return BoxExList().list(); }

// cursor_ is left alone, and Open keeps it when it still fits the new rows.
void CMenuObjMessageBoxEx::Reset() {
  CMenuObjBase::Reset();
  for (MessageBoxChoice& row : rows_) row = MessageBoxChoice{};
  SetText(Text(kHeadingText));
  open_ = answered_ = dim_ = false;
  cancelAllowed_ = true;
  mode_ = 0;
  callback_ = nullptr;
  user_ = 0;
  selectedPosition_ = selectedChoice_ = -1;
  sawCancel_ = false;
}

// Clears rows, text and callback, so they have to be set after the transition begins.
void CMenuObjMessageBoxEx::BeginTransition() {
  CMenuObjBase::BeginTransition();
  Reset();
}

// The return value tells only whether the row was stored, not whether Open succeeded. Without
// openNow the enabled list stays as it was until Open is called.
bool CMenuObjMessageBoxEx::SetChoice(int32_t slot, const MessageBoxChoice* row, bool openNow) {
  if (slot < 0 || slot >= kChoices || !row) return false;
  rows_[slot] = *row;
  if (openNow) Open();
  return true;
}

// Maps cursor positions to slots. With slots 0 and 3 usable, 1 disabled and 2 hidden, enabled_
// starts 0, 3 and the count is 2, so position 1 means slot 3.
int32_t CMenuObjMessageBoxEx::BuildChoiceList() {
  int32_t n = 0;
  for (int32_t i = 0; i < kChoices; ++i)
    if (rows_[i].visible && rows_[i].enabled) enabled_[n++] = i;
  return n;
}

bool CMenuObjMessageBoxEx::Open() {
  const int32_t n = BuildChoiceList();
  bool anyVisible = false;
  for (const MessageBoxChoice& row : rows_) anyVisible = anyVisible || row.visible;
  if (!anyVisible) {
    open_ = false;
    return false;
  }
  open_ = true;
  // Visible rows without an enabled one give mode 0, which Input treats as a notice.
  mode_ = n >= 1 ? 1 : 0;
  if (n >= 1) enabledCount_ = n;
  if (cursor_ >= enabledCount_ || cursor_ < 0) cursor_ = 0;
  return true;
}

void CMenuObjMessageBoxEx::SetText(const char* text) {
  const char* src = text ? text : "";
  size_t n = 0;
  // Whole characters only, up to 511 bytes.
  while (src[n] != 0) {
    size_t len = ui::text::Utf8LeadLength(uint8_t(src[n]));
    // A byte that is no valid lead counts as one, so the loop moves on.
    if (len == 0) len = 1;
    size_t k = 1;
    while (k < len && src[n + k] != 0) ++k;
    // One byte is kept for the terminator. After 510 bytes a three-byte character would end at
    // 513, past 511, so copying stops at 510.
    if (n + k > kTextCapacity - 1) break;
    n += k;
  }
  std::memcpy(text_, src, n);
  text_[n] = 0;
}

void CMenuObjMessageBoxEx::SetCursor(int32_t n) {
  if ((open_ || mode_ == 1) && n >= 0 && n < enabledCount_) cursor_ = n;
}

void CMenuObjMessageBoxEx::SetCallback(ChoiceCallback callback, uint64_t user) {
  callback_ = callback;
  user_ = user;
}

void CMenuObjMessageBoxEx::Finish() { GiveFocusBack(this); }

bool CMenuObjMessageBoxEx::Input() {
  CMenuObjBase::Input();
  sawCancel_ = sawCancel_ || uw::ActionPressed(kActionCancel);
  const bool cancelReleased = sawCancel_ && uw::ActionReleased(kActionCancel);
  // A box that is not open ignores confirm; a cancel pressed and released here closes it without
  // an answer.
  if (!open_) {
    if (cancelReleased) {
      Finish();
      answered_ = false;
      selectedPosition_ = selectedChoice_ = -1;
    }
    return false;
  }
  if (mode_ == 0) {
    if (CMenuObjCursor* c = Cursor(this)) c->SetMultiMode(false);
    if (uw::ActionPressed(kActionConfirm) || (cancelAllowed_ && cancelReleased)) answered_ = true;
    if (answered_) Finish();
    return false;
  }
  const uint32_t pressed = uw::GetWindowInputSource().padPressed ? uw::GetWindowInputSource().padPressed() : 0;
  // At least 1, so the wrap and the index into enabled_ stay in range.
  const int32_t count = enabledCount_ > 0 ? enabledCount_ : 1;
  if (cursor_ < 0 || cursor_ >= count) cursor_ = 0;
  if (pressed & 0x1) {
    // With two rows, up from 0 gives 1 and down from 1 gives 0.
    cursor_ = cursor_ - 1 < 0 ? count - 1 : cursor_ - 1;
    PlaySe(1);
  } else if (pressed & 0x2) {
    cursor_ = cursor_ + 1 >= count ? 0 : cursor_ + 1;
    PlaySe(1);
  }
  bool result = false;
  bool done = false;
  if (pressed & 0x1000) {
    PlaySe(2);
    answered_ = true;
    // Stored before the callback runs, so it can already read the selection through the getters.
    // Unlike the yes callback, this one stays set until Reset.
    selectedPosition_ = cursor_;
    selectedChoice_ = enabled_[cursor_];
    if (callback_) result = callback_(selectedPosition_, selectedChoice_, user_);
    done = true;
  } else if (cancelAllowed_ && cancelReleased) {
    PlaySe(3);
    answered_ = true;
    selectedPosition_ = selectedChoice_ = -1;
    // Cancel is reported too, as position and choice -1.
    if (callback_) result = callback_(-1, -1, user_);
    done = true;
  }
  if (CMenuObjCursor* c = Cursor(this)) {
    CMenuSprObj* row = GetSprManager()->FindSprite(3201 + enabled_[cursor_]);
    c->PointAt(true, 0, 1, this, row, 0, 0, nullptr, MouseActive());
  }
  // This box gives the focus back in the frame of the answer. done is a local, so it closes even
  // if the callback reset it.
  if (done) Finish();
  return result;
}

void CMenuObjMessageBoxEx::Draw() {
  if (dim_) PostMenuQuad(MenuRectQuad(1, 16, 0, 0, 1280, 720, 0x60000000u));
  // A hidden row's sprite is not drawn; a visible disabled row is.
  for (int32_t i = 0; i < kChoices; ++i) {
    // Set on every draw and before the base draws, because another box may have left the shared
    // sprites in a different state.
    if (CMenuSprObj* sprite = GetSprManager()->FindSprite(3201 + i)) rows_[i].visible ? sprite->Show() : sprite->Hide();
  }
  CMenuObjBase::Draw();
  CFontString font;
  SetSpriteText(3200, text_, &font, 0, true, 1, 0, 0, true, 0, 0);
  for (int32_t i = 0; i < kChoices; ++i) {
    if (!rows_[i].visible) continue;
    CFontString label;
    SetSpriteText(3201 + i, Text(uint32_t(rows_[i].textId)), &label, 0, true, 1, 0, 0, true, 0, 0);
  }
}
