// The arts screen's shortcut lists: the member's four own slots and four
// party slots in the arts set the screen edits, their button-tag labels and
// help texts, and the moves between them and the manual list.
#include <algorithm>

#include "input/bindings/action_table.h"
#include "menu/camp/arts/arts_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "menu/panels/com_info.h"
#include "ui/text/font/font_string.h"
#include "ui/text/text_prompts.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

// Placeholder in the label and help texts; ArtsTagText puts the glyph tag of a bound action in its
// place.
constexpr char kSetTag[] = "\x06(L1)";
constexpr char kStickTag[] = "\x06(LTN)";
constexpr int32_t kSlots = 4;

const char* Text(int32_t id) { return MenuText(id); }

bool InBattle() { return MenuIF::IsSystemFlag2(); }
bool HasSetItem() { return MenuIF::GetItemCount(kArtsSetItem) > 0; }

// The header with, while the second set exists, " \v(0)/" and 2: the set
// number comes from text slot 0.
std::string SetHeader(int32_t textId, int32_t artsSet) {
  std::string header = Text(textId);
  if (!HasSetItem()) return header;
  // The shown number is one-based, so set 0 reads as 1/2 and set 1 as 2/2.
  SetTextSlotNumber(0, artsSet + 1, "%d");
  return header + " \v(0)/" + "2";
}

// The row under the pointer: slot s's box is 380 x 40 at its icon sprite
// moved by (168, 225). -1 for none.
int32_t PointedSlot(CMenuObjBase* list) {
  float x = 0, y = 0;
  if (!MenuMouseActive() || !MenuPointer(&x, &y)) return -1;
  for (int32_t s = 0; s < kSlots; ++s) {
    CMenuSprObj* icon = list->GetSprManager()->FindSprite(1000 + s);
    // The test reads the icon's position without asking whether it is shown, so an empty slot,
    // whose icon Draw hides, can still be pointed at. An icon at (100, 50) gives a box starting at
    // (268, 275).
    if (icon && MenuPointIn(x, y, icon->key().x + 168, icon->key().y + 225, 380, 40)) return s;
  }
  return -1;
}

// The set key of both lists: sound 5 and the other set with item 1757,
// else sound 4.
void SetKey(CMenuObjBase* list, CMenuObjMagicArts* root) {
  // Both Input methods call this before they read artsSet, so whatever follows in the same pass
  // works on the set just switched to.
  if (!uw::ActionPressed(ACTION_Change_Artes_Set)) return;
  if (!HasSetItem()) {
    list->PlaySe(4);
    return;
  }
  list->PlaySe(5);
  root->ToggleArtsSet();
}

}  // namespace

std::string ArtsTagText(std::string text, int32_t action) {
  ReplaceInString(&text, kSetTag, GetActionGlyphTag(action), 1);
  return text;
}

// On a pad the text keeps its stick tag. With keyboard or mouse the stick tag is cut out and the
// glyph of ACTION_Activate_Artes is joined on with a plus sign.
std::string ArtsOwnSlotLabel(std::string text) {
  text = ArtsTagText(std::move(text), ACTION_Blt_Change_Artes_Set);
  const int32_t device = uw::ActiveDeviceKind();
  if (device != uw::kDeviceKeyboard && device != uw::kDeviceMouse) return text;
  ReplaceInString(&text, kStickTag, "", 1);
  // A text that is empty after the stick tag is gone gets no leading plus sign.
  if (!text.empty()) text += "+";
  return text + GetActionGlyphTag(ACTION_Activate_Artes);
}

// ---- CMenuObjMagicArtsShortCut -------------------------------------------------------------

CMenuObjMagicArtsShortCut::CMenuObjMagicArtsShortCut(CMenuObjManager* manager, CMenuObjMagicArts* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {
  // The first two arguments span the four row ids, 1100 to 1103.
  Setup(1100, 1100 + kSlots - 1, 0, 0, 0xFFFFFFFFu, 0);
}

CMenuObjMagicArtsShortCut::~CMenuObjMagicArtsShortCut() = default;

void CMenuObjMagicArtsShortCut::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  // Without wrapping, Down on the last slot is free to lead to the party list. It is set after the
  // base call so that the base cannot override it.
  wrap = false;
  rememberedCursor = -1;
}

bool CMenuObjMagicArtsShortCut::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  const int32_t member = root_->param;
  // Taken before the base Input moves the cursor. Tested afterwards, one press that steps from
  // slot 2 to slot 3 would also count as leaving the list.
  const bool downAtEnd = uw::ActionPressed(ACTION_Select_Menu_Item_Down) && cursor == kSlots - 1;
  SetKey(this, root_);
  if (uw::ActionPressed(ACTION_Shortcuts_Artres) || downAtEnd) {
    PlaySe(2);
    // The two lists take turns on screen: hide this one, show the other from its top slot, switch
    // the manual list to mode 1, then pass the focus. Returning here keeps the same press from
    // reaching the base Input.
    Hide();
    root_->partyShortcuts->Show();
    root_->partyShortcuts->cursor = 0;
    root_->manual->SetMode(1, member);
    if (manager) manager->SetFocus(root_->partyShortcuts, this);
    return false;
  }
  const int32_t pointed = PointedSlot(this);
  // With the mouse active but off the rows, the cursor keeps its slot and rowValid turns false,
  // which blocks Confirm below.
  rowValid = !MenuMouseActive() || pointed >= 0;
  if (pointed >= 0) cursor = pointed;
  CMenuObjBaseList::Input();
  const int32_t set = root_->artsSet;
  if (uw::ActionPressed(ACTION_Change_Leader)) {
    PlaySe(3);
    // Value 0 marks an empty slot; Draw then shows no name and no icon for it.
    MenuIF::SetMemberArtsValue(set, member, cursor, 0);
  }
  bool used = false;
  if (!InBattle() && uw::ActionPressed(ACTION_Artres_Use)) {
    // Remembered so that the mode key cannot act in the same pass as opening the target selection.
    used = true;
    root_->OpenTargets(MenuIF::GetMemberArtsValue(set, member, cursor), 3, this, false);
  }
  // The text depends on battle and on whether the second set exists: outside battle it is 30010
  // with the item and 30791 without it.
  const int32_t helpText = InBattle() ? (HasSetItem() ? 30477 : 30792) : (HasSetItem() ? 30010 : 30791);
  root_->SetHelp(ArtsTagText(Text(helpText), ACTION_Change_Artes_Set));
  bool focusMoved = false;
  if (ArtsActionPressed(ACTION_Confirm) && rowValid) {
    PlaySe(2);
    // The manual list must know the slot before it takes the focus.
    root_->manual->slot = cursor;
    if (manager) manager->SetFocus(root_->manual, this);
    focusMoved = true;
  }
  if (!focusMoved) {
    // Outside battle, leaving waits for the key to be released; in battle a press is enough as
    // well.
    if (uw::ActionReleased(ACTION_Cancel) || (InBattle() && ArtsActionPressed(ACTION_Cancel))) {
      PlaySe(3);
      root_->Leave();
    } else if (!used && uw::ActionPressed(ACTION_Artres_ChangeMode)) {
      MenuIF::CycleTacticsMode(member);
      PlaySe(5);
      root_->UpdateMember();
      // UpdateMember has just run, so param is read afresh here and below instead of using the
      // member taken at the top, which could be out of date.
      root_->manual->SetMode(0, root_->param);
    } else {
      root_->UpdateMember();
    }
  }
  // Read again after the keys are handled, so that a slot cleared or a set switched in this pass
  // shows at once in the panel and the manual list.
  const int32_t arts = MenuIF::GetMemberArtsValue(root_->artsSet, root_->param, cursor);
  root_->info->SetArts(root_->Chara(), arts);
  root_->manual->SelectArts(arts);
  return false;
}

void CMenuObjMagicArtsShortCut::Draw() {
  const int32_t set = root_->artsSet, member = root_->param;
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t s = 0; s < kSlots; ++s) {
    const int32_t arts = MenuIF::GetMemberArtsValue(set, member, s);
    // Names and icons are fetched anew in each draw, so a changed slot needs no notice to this
    // list. They are filled in before the base Draw.
    labels[size_t(s)] = arts != 0 ? MenuIF::GetArtsName(arts) : std::string();
    CMenuSprObj* icon = sprites->FindSprite(1000 + s);
    if (arts != 0)
      SetTypeIcon(icon, MenuIF::GetArtsWord9(arts));
    else if (icon)
      icon->Hide();
  }
  CMenuObjBaseList::Draw();
  // Label texts run four to a set: set 1, slot 2 takes 30550 + 4 + 2 = 30556.
  for (int32_t s = 0; s < kSlots; ++s)
    SetSpriteText(1300 + s, ArtsOwnSlotLabel(Text(30550 + set * 4 + s)).c_str(), font_.get(), 0, false, 0, 0, 0, true,
                  0, 0);
  SetSpriteText(1200, SetHeader(30038, set).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjMagicArtsShortCutParty ----------------------------------------------------------

CMenuObjMagicArtsShortCutParty::CMenuObjMagicArtsShortCutParty(CMenuObjManager* manager, CMenuObjMagicArts* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {
  Setup(1100, 1100 + kSlots - 1, 0, 0, 0xFFFFFFFFu, 0);
}

CMenuObjMagicArtsShortCutParty::~CMenuObjMagicArtsShortCutParty() = default;

void CMenuObjMagicArtsShortCutParty::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  // Wrapping is off so that Up on the top slot can lead back to the member's own list.
  wrap = false;
}

bool CMenuObjMagicArtsShortCutParty::Input() {
  MenuClearPointerForPad();
  CMenuObjManager* manager = owner();
  const int32_t member = root_->param;
  // Sampled before the base Input: moving from slot 1 to slot 0 does not leave in the same pass. A
  // held Up that repeats on slot 0 does leave.
  const bool upAtTop = uw::ActionRepeat(ACTION_Select_Menu_Item_Up) && cursor == 0;
  SetKey(this, root_);
  const int32_t pointed = PointedSlot(this);
  rowValid = !MenuMouseActive() || pointed >= 0;
  if (pointed >= 0) cursor = pointed;
  CMenuObjBaseList::Input();
  const int32_t set = root_->artsSet;
  // One branch runs in a pass, so clearing wins over Confirm, and Confirm over leaving.
  if (uw::ActionPressed(ACTION_Change_Leader)) {
    PlaySe(3);
    // A party slot holds two values, a character and an art, and the two are cleared together.
    MenuIF::ClearMemberArtsPair(set, member, cursor);
  } else if (uw::ActionPressed(ACTION_Confirm) && rowValid) {
    PlaySe(2);
    root_->manual->slot = cursor;
    if (manager) manager->SetFocus(root_->manual, this);
  } else if (uw::ActionReleased(ACTION_Cancel) || uw::ActionPressed(ACTION_Shortcuts_Artres) || upAtTop) {
    PlaySe(3);
    // Undoes the switch made by the own list: that list is shown, this one hidden, and the manual
    // list returns to mode 0 before the focus moves.
    root_->shortcuts->Show();
    Hide();
    root_->manual->SetMode(0, member);
    if (manager) manager->SetFocus(root_->shortcuts, nullptr);
  }
  // The character comes from the slot itself, not from the member whose screen is open, because a
  // party slot may name someone else.
  root_->info->SetArts(MenuIF::GetMemberArtsValue16(root_->artsSet, member, cursor),
                       MenuIF::GetMemberArtsValue32(root_->artsSet, member, cursor));
  root_->SetHelp(ArtsTagText(Text(30156), ACTION_Change_Artes_Set));
  return false;
}

void CMenuObjMagicArtsShortCutParty::Draw() {
  const int32_t set = root_->artsSet, member = root_->param;
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t s = 0; s < kSlots; ++s) {
    const int32_t arts = MenuIF::GetMemberArtsValue32(set, member, s);
    const int32_t chara = MenuIF::GetMemberArtsValue16(set, member, s);
    labels[size_t(s)] = arts != 0 ? MenuIF::GetArtsName(arts) : std::string();
    CMenuSprObj* icon = sprites->FindSprite(1000 + s);
    CMenuSprObj* face = sprites->FindSprite(1300 + s);
    // An empty slot hides both the type icon and the portrait, since either may still be showing
    // from an earlier draw.
    if (arts == 0) {
      if (icon) icon->Hide();
      if (face) face->Hide();
      continue;
    }
    SetTypeIcon(icon, MenuIF::GetArtsWord9(arts));
    if (face) {
      face->Show();
      SetPortraitSheetCell(face, chara);
    }
  }
  CMenuObjBaseList::Draw();
  // These label texts follow the eight of the own list: set 1, slot 3 takes 30558 + 4 + 3 = 30565.
  for (int32_t s = 0; s < kSlots; ++s)
    SetSpriteText(1400 + s, ArtsTagText(Text(30558 + set * 4 + s), ACTION_Blt_Change_Artes_Set).c_str(), font_.get(), 0,
                  false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1200, SetHeader(30040, set).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
