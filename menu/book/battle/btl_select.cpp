// The battle menu's command panel (the seven commands, the camera and
// strategy shortcuts, the party rotation) and the panels beside it: the
// enemy names, the over-limit bar, the information panel and the arte-name
// box; and the result screen's grade list.
#include <algorithm>
#include <vector>

#include "engine/sysflag.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_list.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int kFlagMenuOpen = 3, kFlagEditMode = 8, kFlagModal = 32;
constexpr int32_t kStrategyRoot = 8, kConfigRoot = 20;
constexpr int32_t kFixedAccessory = 554, kRotationItem = 665;
// Entry n names command n, so the order must follow the command numbers; NameText checks its index
// against the same count of seven.
constexpr int32_t kCommandNames[7] = {30103, 30104, 30105, 30108, 30177, 30179, 30482};
constexpr int32_t kEscapeAltName = 30480;
// Draw lays out and hit-tests this many icons, so the pointer can select commands 0 to 4 and the
// rest are reached by the side keys.
constexpr int32_t kIcons = 5;
constexpr float kIconGrow = 5, kHitSize = 70, kHitLeft = 30;
constexpr int32_t kOverLimitSound = 21;
constexpr int32_t kMonsterIconWord = 61;

// Over-limit is unlocked once the story has begun (the game state keeps no
// story stage of its own yet).
bool OverLimitUnlocked() { return MenuIF::GetStoryProgress() != 0; }

const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  // Callers add the result to a std::string, which a null pointer would break, so an unknown id
  // gives empty text.
  return t ? t : "";
}

// Alpha goes in the top byte, then red, green and blue: Rgb(110, 165, 225) is 0xFF6EA5E1. Parts
// are not masked, so each must stay within 0 to 255.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return a << 24 | r << 16 | g << 8 | b; }

// The result bounds indexes into the status panel's members, so it is capped at that panel's size
// even if the party is larger.
int32_t PartyShown() { return std::min(MenuIF::GetPartyCount(), CMenuObjBtlStatus::kMembers); }

}  // namespace

// ---- CMenuObjBtlSelect ---------------------------------------------------------------------

CMenuObjBtlSelect::CMenuObjBtlSelect(CMenuObjManager* manager, CMenuObjBtl* root)
    : CMenuObjBase(manager), root_(root), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlSelect::~CMenuObjBtlSelect() = default;

// The cursor and the disabled commands are cleared here and not in BeginTransition, so opening the
// panel again keeps both.
void CMenuObjBtlSelect::Reset() {
  CMenuObjBase::Reset();
  cursor = 0;
  disabledMask = 0;
}

void CMenuObjBtlSelect::BeginTransition() {
  CMenuObjBase::BeginTransition();
  closeRequest = 0;
  animCounter = 0;
  // Input counts from here before it accepts the side keys, so a direction still held at the
  // opening does not move the cursor at once.
  frameCount = 0;
  escapeAlt = 0;
}

bool CMenuObjBtlSelect::IsDisabled(int32_t n) const {
  // Bit n disables command n, so a mask of 8 disables command 3. The range test comes first
  // because shifting by a negative amount or by 32 is undefined.
  if (n >= 0 && n < 32 && (disabledMask & (1 << n))) return true;
  if (n != kItem) return false;
  // One shown member with this equipment is enough to disable the item command for the whole
  // party.
  for (int32_t i = 0; i < PartyShown(); ++i)
    if (MenuIF::GetMemberEquip4(i) == kFixedAccessory) return true;
  return false;
}

int32_t CMenuObjBtlSelect::NameText(int32_t n) const {
  if (n == kEscape && escapeAlt) return kEscapeAltName;
  return n >= 0 && n < 7 ? kCommandNames[n] : 0;
}

void CMenuObjBtlSelect::RotateParty() {
  if (MenuIF::GetItemCount(kRotationItem) <= 0 || !uw::ActionPressed(ACTION_MoonSelector)) return;
  const int32_t device = CSysInput::GetInstance().GetUiInputDevice();
  std::vector<int32_t> listed;
  // Takes part in the rotation: a slot played from the device that drives the menu, or one whose
  // tactics slot is 2. Other slots keep their place.
  for (int32_t i = 0; i < PartyShown(); ++i)
    if (GetPlayerDeviceIndex(i) == device || MenuIF::GetTacticsSlot(i) == 2) listed.push_back(i);
  // Exchanging neighbours in turn carries the first entry to the end: A, B, C becomes B, A, C and
  // then B, C, A. Writing k + 1 < size, not k < size - 1, matters for an empty list, where the
  // unsigned subtraction would wrap.
  for (size_t k = 0; k + 1 < listed.size(); ++k) {
    const int32_t a = listed[k], b = listed[k + 1];
    MenuIF::PlacePartyMember(a, MenuIF::GetPartyMember(b));
    CMenuObjBtlStatusOne* pa = root_->status->members[a];
    CMenuObjBtlStatusOne* pb = root_->status->members[b];
    // The status objects stay in their positions; these three values move between them to follow
    // the members just placed.
    std::swap(pa->faceRow, pb->faceRow);
    std::swap(pa->formNo, pb->formNo);
    std::swap(pa->linkedPosition, pb->linkedPosition);
  }
}

bool CMenuObjBtlSelect::Confirm() {
  // A refused command returns false without touching the state, and Input then goes on to its
  // cancel check.
  if (IsDisabled(cursor)) {
    PlaySe(4);
    return false;
  }
  PlaySe(2);
  BtlMenuState& state = root_->state;
  state.command = cursor;
  CMenuObjManager* manager = owner();
  switch (cursor) {
    case kArts:
    case kEquip:
    case kItem:
    case kSkill:
      // The result code is 1 for arts, 2 for items and 0 for equipment and skills; escape below
      // sets 3.
      state.result = cursor == kArts ? 1 : cursor == kItem ? 2 : 0;
      root_->status->SetPage(cursor);
      // The page is chosen before the focus moves, so the panel taking over already has the right
      // one.
      if (manager && prevSibling) manager->SetFocus(prevSibling, this);
      return true;
    case kStrategy:
      state.result = 0;
      if (manager) manager->ChangeRoot(manager->GetRoot(kStrategyRoot), this);
      return true;
    case kConfig:
      state.result = 0;
      if (manager) manager->ChangeRoot(manager->GetRoot(kConfigRoot), nullptr);
      return true;
    case kEscape:
      state.result = 3;
      if (manager) {
        manager->SetFocus(root_, nullptr);
        if (manager->GetCursor()) manager->GetCursor()->SetVisible(false);
      }
      // Escape leaves the menu from here: the focus goes to the root, the cursor is hidden and the
      // pause flag is cleared. Input returns straight after, so its own closing code does not run.
      SetSystemFlag(kFlagPaused, 0);
      return true;
    default: return false;
  }
}

bool CMenuObjBtlSelect::Input() {
  CMenuObjBase::Input();
  SetSystemFlag(kFlagMenuOpen, 1);
  if (uw::ActionHeld(ACTION_Change_Camera_Btl)) {
    // The zoom and angle presses step the battle camera's settings.
    MenuIF::CycleBattleCameraOptions();
    if (uw::ActionHeld(ACTION_Change_Strategy_Btl))
      PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(1200 + cursor), 0, 0, 0);
  } else if (uw::ActionHeld(ACTION_Change_Strategy_Btl)) {
    // While the strategy key is held the cursor sits on the line where Draw writes the strategy,
    // and the command selection is frozen.
    PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(2000), 0, 0, 0);
    // The position in this table is the option number: up 0, left 1, right 2, down 3. Draw has a
    // table in the same order to show the glyph of the current option, so the two must change
    // together.
    static constexpr int32_t kOptionKeys[4] = {ACTION_Change_Strategy_Up_Btl, ACTION_Change_Strategy_Left_Btl,
                                               ACTION_Change_Strategy_Right_Btl, ACTION_Change_Strategy_Down_Btl};
    for (int32_t option = 0; option < 4; ++option)
      if (uw::ActionPressed(kOptionKeys[option])) {
        MenuIF::SetBattleOption(option);
        PlaySe(1);
      }
  } else {
    // The end of the command row depends on the edit mode; wrapping and the clamp below both use
    // it.
    const int32_t last = GetSystemFlag(kFlagEditMode) && MenuIF::GetMenuEditMode() ? kConfig : kEscape;
    ++frameCount;
    if (frameCount > kSideKeyDelay) {
      // Wrapping past an end needs a fresh press, while steps inside the row also accept key
      // repeat. Holding left from command 2 therefore runs to 0 and stops, and another press goes
      // on to the last.
      if (cursor == 0 ? uw::ActionPressed(ACTION_Select_Menu_Item_Left)
                      : uw::ActionRepeat(ACTION_Select_Menu_Item_Left)) {
        cursor = cursor == 0 ? last : cursor - 1;
        PlaySe(1);
      } else if (cursor == last ? uw::ActionPressed(ACTION_Select_Menu_Item_Right)
                                : uw::ActionRepeat(ACTION_Select_Menu_Item_Right)) {
        cursor = cursor == last ? 0 : cursor + 1;
        PlaySe(1);
      }
    }
    // The cursor survives between openings, so it may lie beyond the end when the row has become
    // shorter. It is brought back before it picks a sprite or a command.
    cursor = std::clamp(cursor, 0, last);
    MenuClearPointerForPad();
    PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(1200 + cursor), 0, 0, 0);
    RotateParty();
    // A successful command has already moved the focus or changed the root, so the cancel check is
    // skipped; otherwise the menu could be closed in the same call.
    if (uw::ActionPressed(ACTION_Confirm) && Confirm()) return false;
  }
  // closeRequest lets other code close the panel as if cancel had been pressed. It is cleared when
  // used, and it works while a camera or strategy key is held because this check stands outside
  // those branches.
  if (uw::ActionPressed(ACTION_Cancel) || closeRequest) {
    closeRequest = 0;
    root_->Close();
    if (CMenuObjManager* manager = owner()) manager->SetFocus(root_, this);
  }
  return false;
}

void CMenuObjBtlSelect::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  const bool focused = owner() && owner()->GetFocus() == this;
  // The selected icon animates and grows; the pointer selects another.
  float px = 0, py = 0;
  const bool pointer = MenuMouseActive() && MenuPointer(&px, &py);
  for (int32_t i = 0; i < kIcons; ++i) {
    CMenuSprObj* icon = sprites->FindSprite(1000 + i);
    if (!icon) continue;
    const MenuSprKey& rest = icon->definition().rest;
    MenuSprKey& key = icon->key();
    // Place and size are rebuilt from the layout on each draw, so the growth below does not add up
    // and an icon no longer selected shrinks back. The texture column is not restored, so such an
    // icon stays on the cell it last showed.
    key.x = rest.x;
    key.y = rest.y;
    key.width = rest.width;
    key.height = rest.height;
    if (i == cursor && !IsDisabled(i)) {
      ++animCounter;
      // One step is an eighth of the sheet's width, taken every 8 draws, or every 6 for kEscape.
      // The counter is shared, but each icon has its own column and resumes from it when selected
      // again.
      if (animCounter % (i == kEscape ? 6 : 8) == 0) iconColumn[i] += 0.125f;
      key.u = rest.u + iconColumn[i];
      // The icon grows by 5 on each side about its middle: at x 100 and 60 wide it is drawn at 95
      // and 70 wide.
      key.x -= kIconGrow;
      key.y -= kIconGrow;
      key.width += 2 * kIconGrow;
      key.height += 2 * kIconGrow;
    }
    // Greyed when its command is disabled.
    const uint32_t tint = IsDisabled(i) ? 0xFF808080u : 0xFFFFFFFFu;
    for (uint32_t& c : key.colors) c = tint;
    if (pointer && focused && i != cursor) {
      const float middle = rest.y + rest.height / 2;
      // For an icon resting at (100, 200) and 40 high, the middle is 220 and the hit box runs from
      // 70 to 140 across and from 150 to 220 down. A disabled icon can be selected too; Confirm is
      // what refuses it.
      if (MenuPointIn(px, py, rest.x - kHitLeft, middle - kHitSize, kHitSize, kHitSize)) {
        cursor = i;
        PlaySe(1);
      }
    }
  }
  if (CMenuSprObj* s = sprites->FindSprite(2001)) s->Hide();
  CMenuObjBase::Draw();
  SetSpriteText(1100, Text(NameText(cursor)), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  // With this flag set the command's name is the last text written, and the shortcut lines are
  // left out.
  if (GetSystemFlag(kFlagModal)) return;
  if (uw::ActionHeld(ACTION_Change_Strategy_Btl)) {
    static constexpr int32_t kDirections[4] = {ACTION_Change_Strategy_Up_Btl, ACTION_Change_Strategy_Left_Btl,
                                               ACTION_Change_Strategy_Right_Btl, ACTION_Change_Strategy_Down_Btl};
    // Clamped because it indexes the four directions below.
    const int32_t option = std::clamp(MenuIF::GetBattleOption(), 0, 3);
    // Options 0 to 2 are named after the strategy in their slot; option 3 takes its name from the
    // party member in the first manual slot.
    const std::string name = option <= 2
                                 ? MenuIF::GetStrategyName(MenuIF::GetStrategySlotIndex(option))
                                 : MenuIF::GetStrategyKindName(MenuIF::GetPartyMember(MenuIF::GetFirstManualSlot()));
    SetSpriteText(2000, (GetActionGlyphTag(kDirections[option]) + name).c_str(), font_.get(), 0, false, 0, 0, 0, true,
                  0, 0);
    if (CMenuSprObj* s = sprites->FindSprite(2001)) s->Show();
  } else if (uw::ActionHeld(ACTION_Change_Camera_Btl)) {
    for (int32_t i = 0; i < 3; ++i)
      SetSpriteText(1300 + i, Text(30424 + i), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  } else {
    SetSpriteText(1300, Text(30248), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1301, (GetActionGlyphTag(ACTION_Change_Strategy_Btl) + Text(30247)).c_str(), font_.get(), 0, false, 0,
                  0, 0, true, 0, 0);
  }
}

// ---- CMenuObjBtlEnmName --------------------------------------------------------------------

CMenuObjBtlEnmName::CMenuObjBtlEnmName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlEnmName::~CMenuObjBtlEnmName() = default;

void CMenuObjBtlEnmName::Clear() {
  entries.clear();
  entries.reserve(16);
}

void CMenuObjBtlEnmName::Add(int32_t enemyId, int32_t count) {
  // One entry is kept per enemy id, in order of first appearance: adding id 7 with 2 and then with
  // 1 leaves a single entry counting 3.
  for (BtlEnemyNameEntry& e : entries)
    if (e.enemyId == enemyId) {
      e.count += count;
      return;
    }
  BtlEnemyNameEntry e;
  e.enemyId = enemyId;
  e.count = count;
  // The book number comes first because the icon and the name are looked up by it. All three are
  // stored now, so drawing needs no lookups.
  e.bookNo = MenuIF::GetMonsterBookNo(enemyId);
  e.icon = MenuIF::GetMonsterWord(e.bookNo, kMonsterIconWord);
  e.name = MenuIF::GetMonsterName(e.bookNo);
  entries.push_back(std::move(e));
}

void CMenuObjBtlEnmName::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < kRows; ++i) {
    // Rows without an entry have their four sprites hidden, while entries beyond kRows stay in the
    // list but are not drawn.
    const bool on = size_t(i) < entries.size();
    for (int32_t base : {1200, 1300, 1400, 1500})
      if (CMenuSprObj* s = sprites->FindSprite(base + i)) on ? s->Show() : s->Hide();
    if (!on) continue;
    const int32_t n = std::max(entries[size_t(i)].icon, 0);
    if (CMenuSprObj* icon = sprites->FindSprite(1200 + i)) {
      // The sheet has 20 cells of 50 units in a row: icon 43 is column 3, row 2, so u is 150/1024
      // and v is 100/1024. A negative icon number was raised to 0 above.
      icon->key().u = float(n % 20) * 50 / 1024;
      icon->key().v = float(n / 20) * 50 / 1024;
    }
  }
  CMenuObjBase::Draw();
  for (int32_t i = 0; i < kRows && size_t(i) < entries.size(); ++i) {
    SetSpriteText(1000 + i, entries[size_t(i)].name.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1100 + i, uint32_t(entries[size_t(i)].count), font_.get(), "%d", 1, false, 0, 0);
  }
}

// ---- CMenuObjBtlOVL ------------------------------------------------------------------------

CMenuObjBtlOVL::CMenuObjBtlOVL(CMenuObjManager* manager) : CMenuObjBase(manager) {}
CMenuObjBtlOVL::~CMenuObjBtlOVL() = default;

void CMenuObjBtlOVL::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Starting from the current level keeps the opening itself from counting as a rise, which would
  // play the sound.
  shownLevel = MenuIF::GetDistanceWhole();
}

void CMenuObjBtlOVL::Draw() {
  if (!OverLimitUnlocked()) return;
  const int32_t g = MenuIF::GetDistanceRaw();
  // b is the segment being filled and d the number of full ones. A value of 250 gives b 2, d 2 and
  // a bar half full. At 200, b is 1, so the bar shows full instead of dropping to empty; 0 gives b
  // 0 and an empty bar.
  const int32_t b = (g - 1) / 100, d = g / 100;
  const int32_t level = MenuIF::GetDistanceWhole();
  CMenuSprManager* sprites = GetSprManager();
  // A rise restarts the transition and plays the sound once, even when it skips a level. A fall
  // just updates the stored level.
  if (level > shownLevel) {
    RestartTransition();
    MenuIF::PlaySystemSe(kOverLimitSound);
  }
  shownLevel = level;
  static const uint32_t kBar[4] = {Rgb(110, 165, 225), Rgb(165, 225, 110), Rgb(230, 180, 55), Rgb(255, 115, 125)};
  static const uint32_t kLight[4] = {Rgb(255, 245, 130), Rgb(255, 220, 130), Rgb(255, 220, 130), Rgb(255, 170, 125)};
  // The colours repeat after four segments, so segment 5 uses band 1 again; 3, 7 and anything
  // higher use the last band.
  const int32_t band = b == 0 || b == 4 ? 0 : b == 1 || b == 5 ? 1 : b == 2 || b == 6 ? 2 : 3;
  if (CMenuSprObj* bar = sprites->FindSprite(1000)) {
    bar->key().width = bar->definition().rest.width * std::clamp(float(g) / 100 - float(b), 0.0f, 1.0f);
    bar->key().colors[0] = bar->key().colors[1] = kBar[band];
    bar->key().colors[2] = bar->key().colors[3] = kLight[band];
  }
  if (CMenuSprObj* back = sprites->FindSprite(1201)) {
    // The back takes the colour of the segment completed last, so at 250 a half-full bar of band 2
    // stands against band 1. With none completed it is a half-transparent grey.
    const uint32_t color = d == 0             ? Rgb(128, 128, 128, 128)
                           : d == 1 || d == 5 ? kBar[0]
                           : d == 2 || d == 6 ? kBar[1]
                           : d == 3 || d == 7 ? kBar[2]
                                              : kBar[3];
    for (uint32_t& c : back->key().colors) c = color;
  }
  if (CMenuSprObj* number = sprites->FindSprite(1205))
    number->key().u = level == 0 ? 0.5625f : float(level - 1) * 32 / 512;
  CMenuObjBase::Draw();
}

// ---- CMenuObjBtlInfo -----------------------------------------------------------------------

CMenuObjBtlInfo::CMenuObjBtlInfo(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlInfo::~CMenuObjBtlInfo() = default;

void CMenuObjBtlInfo::Clear() {
  text.clear();
  entries.clear();
  entries.reserve(8);
}

void CMenuObjBtlInfo::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  // A message takes precedence: while text is set the item entries are not written, so Clear has
  // to empty both before the panel is used for items again.
  if (!text.empty()) {
    CMenuObjBase::Draw();
    SetSpriteText(1000, text.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    return;
  }
  for (int32_t i = 0; i < 4; ++i) {
    CMenuSprObj* icon = sprites->FindSprite(1200 + i);
    if (!icon) continue;
    if (size_t(i) >= entries.size()) {
      icon->Hide();
      continue;
    }
    icon->Show();
    // A negative category uses cell 0. Category 10 is column 2, row 1 of eight-column cells: u
    // 64/256 = 0.25 and v 32/256 = 0.125.
    const int32_t c = std::max(MenuIF::GetItemCategory(entries[size_t(i)].first), 0);
    icon->key().u = float(c % 8) * 32 / 256;
    icon->key().v = float(c / 8) * 32 / 256;
  }
  CMenuObjBase::Draw();
  // The panel has four lines, and further entries are ignored. Each line is the item's name, the
  // fixed text 30438 and the count.
  for (size_t i = 0; i < 4 && i < entries.size(); ++i) {
    const int32_t row = int32_t(i);
    SetSpriteText(1100 + row, MenuIF::GetItemName(entries[i].first).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0,
                  0);
    SetSpriteText(1400 + row, Text(30438), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteTextF(1300 + row, uint32_t(entries[i].second), font_.get(), "%d", 1, false, 0, 0);
  }
}

// ---- CMenuObjBtlSkillName ------------------------------------------------------------------

CMenuObjBtlSkillName::CMenuObjBtlSkillName(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlSkillName::~CMenuObjBtlSkillName() = default;

void CMenuObjBtlSkillName::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // The text and character are set back to defaults here, so the real ones must be given after
  // this call. boxKind is not touched.
  text = "-";
  charaId = 1;
}

void CMenuObjBtlSkillName::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  const int32_t c = charaId;
  const bool iconOn = boxKind != 0 && c >= 1 && c <= 9;
  if (CMenuSprObj* icon = sprites->FindSprite(1201)) {
    iconOn ? icon->Show() : icon->Hide();
    const int32_t progress = MenuIF::GetStoryProgress();
    // Both bounds are exclusive, so this covers progress 1030080 to 1030089. The cell is column 4,
    // row 1, the one following the nine characters' cells.
    if (boxKind == 1 && c == 2 && progress > 1030079 && progress < 1030090) {
      icon->key().u = 0.75f;
      icon->key().v = 0.5f;
    } else if (iconOn) {
      // Character 7 is cell 6: column 1 and row 1, so u is 0.1875 and v is 0.5.
      icon->key().u = float((c - 1) % 5) * 48 / 256;
      icon->key().v = float((c - 1) / 5) * 64 / 128;
    }
  }
  static const uint32_t kBox[3] = {Rgb(105, 135, 40), Rgb(55, 105, 125), Rgb(150, 60, 60)};
  // The clamp keeps an unexpected kind inside the three colours.
  const uint32_t box = kBox[std::clamp(boxKind, 0, 2)];
  font_->SetText(text.c_str());
  // The text is measured first because the whole box is built from its width. With an icon 24 is
  // added, without one 8 is taken off: a text 100 wide gives 124 or 92.
  const float width = font_->GetSize().width + (iconOn ? 24.0f : -8.0f);
  const float half = width / 2;
  const int32_t caps[3][2] = {{1000, 1100}, {1001, 1101}, {1002, 1102}};
  for (int32_t part = 0; part < 3; ++part)
    for (int32_t id : caps[part])
      if (CMenuSprObj* s = sprites->FindSprite(id)) {
        MenuSprKey& k = s->key();
        // The box is centred on x 0. At width 124 with end pieces 16 wide, the left one starts at
        // -78, the middle runs from -62 to 62 and the right one starts at 62. Only the middle is
        // stretched.
        k.x = part == 0 ? -half - k.width : part == 1 ? -half : half;
        if (part == 1) k.width = width;
        for (uint32_t& col : k.colors) col = box;
      }
  if (CMenuSprObj* label = sprites->FindSprite(1200)) label->key().x = -half;
  CMenuObjBase::Draw();
  font_->colors[0] = 0xFFFFFFFFu;
  SetSpriteText(1200, text.c_str(), font_.get(), 0, false, 0, 0, 0, false, 0, 0);
}
