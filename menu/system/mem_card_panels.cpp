/*
 * Draws what the slot lists point at: the summary of a save record, its party, and the message
 * box. The lists set the record pointers, and the party panel deals its record out to its child
 * panels in UpdateTransition, which then show or hide themselves. The box works the other way
 * round: it is opened through SetMessage, closes itself on input, leaves the result in answer and
 * gives the focus back. Panels of one kind share a sprite list, so values kept in sprite keys are
 * written again at each Draw.
 */
#include "menu/system/mem_card_panels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "game/save/flow/save_flow.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;
constexpr int32_t kActionUp = 42, kActionDown = 43, kActionConfirm = 48, kActionCancel = 49;
constexpr uint32_t kHeadingText = 30206, kYesText = 30130, kNoText = 30131;

// One sprite list for the front panels together. Each constructor joins it and each destructor
// leaves it, and the two must stay paired.
CSharedSprList& CharaOneList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& CharaSubList() {
  static CSharedSprList shared;
  return shared;
}
CSharedSprList& BoxList() {
  static CSharedSprList shared;
  return shared;
}

const char* Text(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

void PlainText(CMenuObjBase* object, int32_t spriteId, const char* text) {
  CFontString font;
  object->SetSpriteText(spriteId, text, &font, 0, true, 1, 0, 0, true, 0, 0);
}

void Number(CMenuObjBase* object, int32_t spriteId, int32_t value, const char* format) {
  CFontString font;
  object->SetSpriteTextF(spriteId, uint32_t(value), &font, format, 0, true, 0, 0);
}

void ShowSprite(CMenuObjBase* object, int32_t id, bool show) {
  if (CMenuSprObj* sprite = object->GetSprManager()->FindSprite(id)) show ? sprite->Show() : sprite->Hide();
}

// An unused member with a maximum of 0 gives an empty gauge instead of a division by zero. 50 of
// 200 gives 0.25.
float Ratio(int32_t value, int32_t maximum) { return maximum == 0 ? 0.0f : float(value) / float(maximum); }

bool MouseActive() { return uw::ActiveDeviceKind() == uw::kDeviceMouse; }

}  // namespace

// Reads a text reference: the byte 0x0B followed by decimal digits up to a NUL or the end of the
// field. 0x0B "123" gives 123. Zero means the field is no reference, which covers a foreign
// character, a marker without digits and a number beyond 32 bits.
uint32_t ParseTextRef(const char* field, size_t size) {
  if (!field || size < 2 || field[0] != 0x0B) return 0;
  uint64_t id = 0;
  size_t i = 1;
  for (; i < size && field[i] != '\0'; ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    id = id * 10 + uint64_t(field[i] - '0');
    // Tested after each digit, so the 64-bit sum cannot wrap however many digits the field holds.
    if (id > UINT32_MAX) return 0;
  }
  return i > 1 ? uint32_t(id) : 0;
}

// Gives the dictionary text for a reference and the field's own characters otherwise. strnlen
// keeps the read inside a field that is filled to its end without a NUL.
std::string ResolveTextRef(const char* field, size_t size) {
  if (!field) return {};
  if (const uint32_t id = ParseTextRef(field, size)) return Text(id);
  return std::string(field, strnlen(field, size));
}

// ---- portraits ----

MemCardPortraits::MemCardPortraits() {
  for (int i = 0; i < 9; ++i) {
    char name[] = "U_COMALLCHARA00";
    // Index 13 is the first of the two digits, so the names end in 00, 10, 20 and so on up to 80.
    name[13] = char('0' + i);
    textures_[i] = std::make_unique<CSysTexObj>();
    textures_[i]->Init(name, nullptr);
  }
}

MemCardPortraits::~MemCardPortraits() {
  // Releases the textures while the objects still exist; the unique_ptr members delete them
  // afterwards.
  for (auto& t : textures_) t->Release();
}

// n counts from 0, while records count characters from 1, so the panels pass character - 1. A
// number outside 0 to 8 leaves the sprite's texture unchanged.
void MemCardPortraits::Put(CMenuSprManager* sprites, int32_t spriteId, int32_t n) {
  if (n < 0 || n > 8 || !sprites) return;
  if (CMenuSprObj* sprite = sprites->FindSprite(spriteId)) sprite->SetTexture(textures_[n].get());
}

// ---- information panel ----

void CMenuObjMemCardInfo::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Drops the pointer from the last visit; the list sets it again when it has a slot to show.
  record = nullptr;
}

void CMenuObjMemCardInfo::Draw() {
  CMenuObjBase::Draw();
  const uint32_t labels[5] = {30139, 30140, 30141, 30142, 30143};
  for (int32_t i = 0; i < 5; ++i) {
    CFontString font;
    if (i == 4) {
      font.outlineMode = 2;
      font.outlineWidth = 1;
      font.outlineColor = 0xFF46281Eu;
    }
    SetSpriteText(1000 + i, Text(labels[i]), &font, 0, true, 1, 0, 0, true, 0, 0);
  }
  // The labels above stay on the screen without a record, and the value sprites are written empty
  // so that no values of another slot remain.
  if (!record) {
    for (int32_t id = 1100; id <= 1109; ++id) PlainText(this, id, "");
    return;
  }
  const std::time_t stamp = std::time_t(record->timeStamp);
  std::tm local{};
  // A time that cannot be converted falls back to a zeroed date, which prints as year 1900, month
  // 01, day 00.
  if (!localtime_r(&stamp, &local)) local = std::tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024 and 01.
  Number(this, 1100, local.tm_year + 1900, "%04d");
  Number(this, 1101, local.tm_mon + 1, "%02u");
  Number(this, 1102, local.tm_mday, "%02u");
  Number(this, 1103, local.tm_hour, "%02u");
  Number(this, 1104, local.tm_min, "%02u");
  Number(this, 1106, record->money, "%d");
  Number(this, 1108, record->maxHits, "%d");
  PlainText(this, 1107, ResolveTextRef(record->place, sizeof record->place).c_str());
}

// ---- party panel ----

CMenuObjMemCardCharaOne::CMenuObjMemCardCharaOne(CMenuObjManager* manager) : CMenuObjBase(manager) {
  CharaOneList().Join();
}
CMenuObjMemCardCharaOne::~CMenuObjMemCardCharaOne() { CharaOneList().Leave(); }
CMenuSprManager* CMenuObjMemCardCharaOne::GetSprManager() { return CharaOneList().list(); }

void CMenuObjMemCardCharaOne::BeginTransition() {
  CMenuObjBase::BeginTransition();
  member = nullptr;
}

void CMenuObjMemCardCharaOne::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // A panel without a member hides itself, so a party of two shows two panels.
  member ? Show() : Hide();
}

// Colours the gauge from one pair of corners to the other, fully opaque, and sets its length. The
// width comes from the resting definition and not from the key, which would shrink further at each
// call: 0.25 of a resting width of 200 is 50.
void CMenuObjMemCardCharaOne::SetGauge(int32_t spriteId, uint32_t rgbA, uint32_t rgbB, float ratio) {
  CMenuSprObj* sprite = GetSprManager()->FindSprite(spriteId);
  if (!sprite) return;
  MenuSprKey& k = sprite->key();
  k.colors[0] = k.colors[1] = 0xFF000000u | rgbA;
  k.colors[2] = k.colors[3] = 0xFF000000u | rgbB;
  k.width = ratio * sprite->definition().rest.width;
}

void CMenuObjMemCardCharaOne::Draw() {
  float hp = 1, tp = 1;
  if (member) {
    hp = Ratio(member->hp, member->maxHp);
    tp = Ratio(member->tp, member->maxTp);
    if (member->character >= 1 && member->character <= 9) SetPortrait(1400, member->character - 1);
  }
  // The gauges and the portrait are set right before the base Draw, because the next panel
  // overwrites the same shared sprites with its own values.
  SetGauge(1100, 0xE65A5Au, 0xEB7D50u, hp);
  SetGauge(1101, 0x377391u, 0x4191A0u, tp);
  CMenuObjBase::Draw();
  if (!member) return;
  CFontString name;
  name.outlineMode = 2;
  name.outlineWidth = 2;
  name.outlineColor = 0xFF196446u;
  SetSpriteText(1300, ResolveTextRef(member->name, sizeof member->name).c_str(), &name, 0, true, 1, 0, 0, true, 0, 0);
  // param is the position from 0 to 3, shown as 1 to 4.
  Number(this, 1200, param + 1, "%d");
  const int32_t values[5] = {member->level, member->hp, member->maxHp, member->tp, member->maxTp};
  for (int32_t i = 0; i < 5; ++i) Number(this, 1000 + i, values[i], "%d");
}

CMenuObjMemCardCharaSub::CMenuObjMemCardCharaSub(CMenuObjManager* manager) : CMenuObjBase(manager) {
  CharaSubList().Join();
}
CMenuObjMemCardCharaSub::~CMenuObjMemCardCharaSub() { CharaSubList().Leave(); }
CMenuSprManager* CMenuObjMemCardCharaSub::GetSprManager() { return CharaSubList().list(); }

void CMenuObjMemCardCharaSub::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // Character 0 marks an unused reserve place.
  character > 0 ? Show() : Hide();
}

void CMenuObjMemCardCharaSub::Draw() {
  if (character >= 1 && character <= 9) SetPortrait(1000, character - 1);
  CMenuObjBase::Draw();
}

CMenuObjMemCardCharaList::CMenuObjMemCardCharaList(CMenuObjManager* manager)
    : CMenuObjBase(manager), ownsParts_(manager == nullptr) {
  for (int i = 0; i < 4; ++i) {
    front_[i] = new CMenuObjMemCardCharaOne(manager);
    AddChild(front_[i]);
  }
  for (int i = 0; i < 5; ++i) {
    reserve_[i] = new CMenuObjMemCardCharaSub(manager);
    AddChild(reserve_[i]);
  }
}

CMenuObjMemCardCharaList::~CMenuObjMemCardCharaList() {
  // The manager deletes every object it owns; only unowned parts go here.
  if (!ownsParts_) return;
  for (CMenuObjMemCardCharaOne* one : front_) delete one;
  for (CMenuObjMemCardCharaSub* sub : reserve_) delete sub;
}

void CMenuObjMemCardCharaList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  record = nullptr;
}

void CMenuObjMemCardCharaList::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // Counts from a save file are cut to the entries the record has.
  const uint32_t shown = record ? std::min<uint32_t>(record->shownMembers, 4) : 0;
  const uint32_t further = record ? std::min<uint32_t>(record->furtherCount, 5) : 0;
  for (uint32_t i = 0; i < 4; ++i) {
    front_[i]->param = int32_t(i);
    // Points into the record itself, so the record has to stay alive while the panels show it.
    // With three shown members, panels 0 to 2 get an entry and panel 3 gets null.
    front_[i]->member = i < shown ? &record->members[i] : nullptr;
  }
  for (uint32_t j = 0; j < 5; ++j) reserve_[j]->character = j < further ? record->furtherMembers[j] : 0;
}

// ---- message box ----

CMenuObjMemCardMessageBox::CMenuObjMemCardMessageBox(CMenuObjManager* manager) : CMenuObjBase(manager) {
  BoxList().Join();
}
CMenuObjMemCardMessageBox::~CMenuObjMemCardMessageBox() { BoxList().Leave(); }
CMenuSprManager* CMenuObjMemCardMessageBox::GetSprManager() { return BoxList().list(); }

void CMenuObjMemCardMessageBox::BeginTransition() {
  CMenuObjBase::BeginTransition();
  message.clear();
  autoClose = true;
  answer = 0;
  pulse = 0;
  busy = false;
  inputDelay = 0;
  textSlot = textSlotValue = 0;
  confirmArmed = cancelArmed = false;
}

// Opens the box with a new text. The cursor starts on No, so a hasty confirm declines, and the old
// answer is cleared so it cannot pass for a reply to this question. textSlot and its value are
// left alone, which lets the caller set them first.
void CMenuObjMemCardMessageBox::SetMessage(const char* text, int32_t newKind, bool close, bool indicator,
                                           int32_t delay) {
  message = text ? text : "";
  kind = newKind;
  autoClose = close;
  busy = indicator;
  inputDelay = delay;
  cursor = kNo;
  answer = 0;
  RestartTransition();
  Show();
}

bool CMenuObjMemCardMessageBox::Input() {
  // Presses during the delay are dropped and do not arm a button either.
  if (inputDelay > 0) {
    --inputDelay;
    return false;
  }
  // The box reacts to a release, and only after it has seen the press itself. Without this,
  // letting go of the button that opened the box from the list would answer it at once.
  if (uw::ActionPressed(kActionConfirm)) confirmArmed = true;
  if (uw::ActionPressed(kActionCancel)) cancelArmed = true;
  CMenuObjBase::Input();
  const bool confirm = confirmArmed && uw::ActionReleased(kActionConfirm);
  const bool cancel = cancelArmed && uw::ActionReleased(kActionCancel);
  bool closed = false;
  if (kind == kYesNo || kind == kOneButton) {
    if (kind == kYesNo) {
      if (uw::ActionPressed(kActionUp)) {
        cursor = kYes;
        PlaySe(1);
      } else if (uw::ActionPressed(kActionDown)) {
        cursor = kNo;
        PlaySe(1);
      }
    } else {
      cursor = kYes;
    }
    if (confirm) {
      const bool yes = cursor == kYes;
      PlaySe(yes ? 2 : 3);
      answer = yes ? 1 : 0;
      closed = true;
    } else if (cancel) {
      PlaySe(3);
      // A box with one button has nothing to decline, so cancel counts as its confirmation. For a
      // question it means no.
      answer = kind == kOneButton ? 1 : 0;
      closed = true;
    }
    // cursor holds the sprite id of the chosen button, so it can be looked up directly.
    PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(cursor), 17, 4, 0);
    if (uw::IsPadDevice(uw::ActiveDeviceKind()) && uw::GetWindowInputSource().clearMousePosition)
      uw::GetWindowInputSource().clearMousePosition();
  } else if (confirm || cancel) {
    // Kinds without buttons close on either action, and the answer tells which one it was.
    answer = confirm ? 1 : 0;
    closed = true;
  }
  // An autoClose box also goes away when the save list turns stale. An unanswered question then
  // keeps answer 0, which the list takes as no.
  if (closed || (autoClose && MenuIF::IsSaveListStale())) {
    confirmArmed = cancelArmed = false;
    if (owner()) owner()->SetFocus(returnNode, nullptr);
    Hide();
  }
  return false;
}

void CMenuObjMemCardMessageBox::Draw() {
  // Done before the message is drawn, so that a text using the slot shows this box's number.
  SetTextSlotNumber(textSlot, textSlotValue, nullptr);
  // A translucent black layer over the 1280 by 720 screen, placed ahead of the box's own sprites.
  PostMenuQuad(MenuRectQuad(1, 16, 0, 0, 1280, 720, 0x60000000u));
  pulse += 0.4f;
  if (CMenuSprObj* glow = GetSprManager()->FindSprite(2001)) {
    // The alpha swings between 0 and 255. A cosine of 1 gives 256, which would spill out of the
    // byte and is cut to 255. At 0.4 a draw one swing takes about 16 draws.
    const uint32_t alpha = uint32_t(std::min(255, int32_t(std::cos(pulse) * 128 + 128)));
    for (uint32_t& c : glow->key().colors) c = (c & 0x00FFFFFFu) | (alpha << 24);
  }
  ShowSprite(this, 2000, busy);
  ShowSprite(this, 2001, busy);
  CMenuObjBase::Draw();
  PlainText(this, 1100, Text(kHeadingText));
  PlainText(this, 1000, message.c_str());
  if (kind == kYesNo) {
    PlainText(this, kYes, Text(kYesText));
    PlainText(this, kNo, Text(kNoText));
    float mx = -1, my = -1;
    const auto& source = uw::GetWindowInputSource();
    if (MouseActive() && source.mousePosition && source.mousePosition(&mx, &my)) {
      // Hovering moves the same cursor the buttons move, and Input reads it on confirm. The area
      // is 300 by 30 from the button's resting corner.
      for (int32_t id : {kYes, kNo}) {
        CMenuSprObj* button = GetSprManager()->FindSprite(id);
        if (!button) continue;
        const float left = current.restX + button->definition().rest.x;
        const float top = current.restY + button->definition().rest.y;
        if (mx >= left && mx < left + 300.0f && my >= top && my < top + 30.0f) {
          // Sounds only on a change, as a resting pointer comes through here at each draw.
          if (cursor != id) PlaySe(1);
          cursor = id;
        }
      }
    }
  } else if (kind == kOneButton) {
    PlainText(this, kYes, Text(kYesText));
  }
}
