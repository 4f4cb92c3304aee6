// The cooking screen's result window and its four battle shortcuts.
#include <algorithm>
#include <string>

#include "input/bindings/action_table.h"
#include "menu/camp/cooking/cook_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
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

constexpr int32_t kSlots = 4;
// At this level Draw hides the three stars and writes text 30511 in their place.
constexpr int32_t kMastered = 4;
// One cell of a 256-unit icon sheet, as a texture fraction of 0.125. A sheet row therefore holds
// eight cells, which is why Draw splits a category with % 8 and / 8.
constexpr float kIconCell = 32.0f / 256.0f;
// The actions whose glyphs stand at slots 0-3 without an XInput pad.
constexpr int32_t kSlotActions[kSlots] = {ACTION_Move_Forward, ACTION_Move_Back, ACTION_Move_Left, ACTION_Move_Right};

const char* Text(int32_t id) { return MenuText(id); }

void Put(CMenuObjBase* object, int32_t id, const std::string& text, CFontString* font) {
  object->SetSpriteText(id, text.c_str(), font, 0, false, 0, 0, 0, true, 0, 0);
}

}  // namespace

// Chooses the sentence for the dish's effect. Word48 decides first: 1 to 11 gives a named effect
// with a value, 0 falls back to the bit mask in Word7, and anything else returns the line as
// constructed. Draw prints nothing when textId is 0.
CookEffectLine CookResultEffect(int32_t row, int32_t bonus) {
  CookEffectLine line;
  const int32_t kind = MenuIF::GetCookWord48(row);
  if (kind >= 1 && kind <= 11) {
    line.textId = 30204;
    // Names follow the kind, so kind 3 gives 30196. Kind 11 needs its own id because 30193 + 11 is
    // 30204, the sentence itself.
    line.nameText = kind == 11 ? 30578 : 30193 + kind;
    // The product is widened to 64 bits before multiplying, and the division drops the fraction: a
    // base of 15 with a bonus of 50 gives 2250 / 100 = 22.
    const int64_t v = int64_t(MenuIF::GetCookWord49(row)) * (100 + bonus) / 100;
    // Kind 5 is a plain number, kind 11 has no number, and the other kinds are percentages.
    if (kind == 5)
      line.value = std::to_string(v);
    else if (kind != 11)
      line.value = std::to_string(v) + "%";
    return line;
  }
  if (kind != 0) return line;
  const int32_t mask = MenuIF::GetCookWord7(row);
  // Only a single listed bit has its own text. A combination such as 3 takes the default, and an
  // empty mask gives a line only when Word6 is not zero.
  switch (mask) {
    case 0: line.textId = MenuIF::GetCookWord6(row) != 0 ? 30534 : 0; break;
    case 1: line.textId = 30410; break;
    case 2: line.textId = 30411; break;
    case 4: line.textId = 30412; break;
    case 8: line.textId = 30413; break;
    case 16: line.textId = 30414; break;
    case 32: line.textId = 30415; break;
    case 64: line.textId = 30416; break;
    default: line.textId = 30417; break;
  }
  return line;
}

// ---- CMenuObjCookShortCut --------------------------------------------------------------------

CMenuObjCookShortCut::CMenuObjCookShortCut(CMenuObjManager* manager, CMenuObjCook* root)
    : CMenuObjBaseList(manager), root_(root), font_(std::make_unique<CFontString>()) {}

CMenuObjCookShortCut::~CMenuObjCookShortCut() = default;

void CMenuObjCookShortCut::BeginTransition() {
  CMenuObjBaseList::BeginTransition();
  Setup(1000, 1000 + kSlots - 1, 0, 0, 0xFFFFFFFFu, 0);
  wrap = false;
  // The button prompts are recognised by their place in the layout: x 6, width 48, and y 52, 100,
  // 148 or 196. They are given ids 9000 to 9003 here so that Draw can find them by slot. The float
  // comparison is exact, so moving a prompt in the layout means changing these numbers too.
  for (int32_t i = 0; i < GetSprManager()->GetCount(); ++i) {
    CMenuSprObj* s = GetSprManager()->GetSprite(i);
    const MenuSprKey& k = s->definition().rest;
    if (k.x != 6 || k.width != 48) continue;
    for (int32_t slot = 0; slot < kSlots; ++slot)
      if (k.y == 52.0f + 48.0f * float(slot)) s->definition().id = 9000 + slot;
  }
}

// Shared by Cancel and by Up on the first slot. The ingredients window comes back before this list
// hides and passes focus to returnNode.
void CMenuObjCookShortCut::Leave() {
  PlaySe(3);
  root_->ingredients->Show();
  Hide();
  if (owner()) owner()->SetFocus(returnNode, nullptr);
}

bool CMenuObjCookShortCut::Input() {
  // Tested before the base list handles input, so the cursor is still the slot from before this
  // press. Moving from slot 1 to slot 0 does not also leave the list.
  if (cursor == 0 && uw::ActionPressed(ACTION_Select_Menu_Item_Up)) {
    Leave();
    return false;
  }
  CMenuObjBaseList::Input();
  float x = 0, y = 0;
  // The hit area of a slot starts 20 units left of its sprite, is 520 wide, and reaches 30 units
  // above and below the sprite's centre. The loop does not stop at a hit, so where two areas
  // overlap the later slot wins.
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t i = 0; i < kSlots; ++i)
      if (const CMenuSprObj* s = GetSprManager()->FindSprite(1000 + i)) {
        const MenuSprKey& k = s->key();
        if (MenuPointIn(x, y, k.x - 20, k.y + k.height / 2 - 30, 520, 60)) cursor = i;
      }
  const int32_t slot = std::clamp(cursor, 0, kSlots - 1);
  const int32_t recipe = MenuIF::GetCounter(slot);
  root_->SetHelp(30099);
  // The recipe view and the recipe list follow the slot under the cursor on every call, not only
  // when the cursor moves.
  root_->ShowRecipe(MenuIF::IndexOfCook(recipe));
  root_->list->SetCursorToRecipe(recipe);
  CMenuObjManager* manager = owner();
  if (uw::ActionPressed(ACTION_Change_Leader)) {
    PlaySe(3);
    MenuIF::SetCounterA(slot, 0);
    MenuIF::SetCounterB(slot, 0);
  } else if (uw::ActionPressed(ACTION_Confirm)) {
    PlaySe(2);
    // The slot number is handed over before focus moves, so the members list has it by the time it
    // takes input.
    root_->members->shortcutSlot = slot;
    if (manager) manager->SetFocus(root_->members, this);
  } else if (uw::ActionReleased(ACTION_Cancel)) {
    Leave();
  }
  return false;
}

// Labels, portraits and prompt visibility are set before the base class draws. The texts that go
// on sprites by id are written after it.
void CMenuObjCookShortCut::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t k = 0; k < kSlots; ++k) {
    const int32_t recipe = MenuIF::GetCounter(k);
    labels[size_t(k)] = recipe != 0 ? MenuIF::GetCookName(MenuIF::IndexOfCook(recipe)) : std::string();
    if (CMenuSprObj* portrait = sprites->FindSprite(1100 + k)) {
      const int32_t cook = MenuIF::GetCookCount(k);
      if (cook == 0) {
        portrait->Hide();
      } else {
        portrait->Show();
        SetPortraitSheetCell(portrait, cook);
      }
    }
  }
  // An XInput pad uses the prompt sprites themselves. With other devices they are hidden, and the
  // glyph text of the bound action is written at the same ids below.
  const bool pad = uw::ActiveDeviceKind() == uw::kDeviceXInputPad;
  for (int32_t k = 0; k < kSlots; ++k)
    if (CMenuSprObj* prompt = sprites->FindSprite(9000 + k)) pad ? prompt->Show() : prompt->Hide();
  CMenuObjBaseList::Draw();
  Put(this, 3000, Text(30167), font_.get());
  if (pad) return;
  for (int32_t k = 0; k < kSlots; ++k)
    if (CMenuSprObj* prompt = sprites->FindSprite(9000 + k)) {
      const bool hidden = prompt->IsHidden();
      Put(this, 9000 + k, GetActionGlyphTag(kSlotActions[k]), font_.get());
      if (!hidden) prompt->Show();
    }
}

// ---- CMenuObjCookUse ----------------------------------------------------------------------------

CMenuObjCookUse::CMenuObjCookUse(CMenuObjManager* manager, CMenuObjCook* root)
    : CMenuObjBase(manager), root_(root), font_(std::make_unique<CFontString>()) {}

// These releases also run in TakeStopRequest, so both objects must accept being released twice.
CMenuObjCookUse::~CMenuObjCookUse() {
  picture.Release();
  dictionary.Release();
}

void CMenuObjCookUse::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // No row equals -1, so SetRecipe(0) gets past its test for an unchanged row.
  recipe = -1;
  SetRecipe(0);
}

void CMenuObjCookUse::TakeStopRequest() {
  CMenuObjBase::TakeStopRequest();
  picture.Release();
  dictionary.Release();
}

// Loads the dish picture only when the row changes, so repeated calls with one row cost nothing. A
// row with an empty icon name is still recorded, but returns before the release and leaves the
// loaded picture alone.
void CMenuObjCookUse::SetRecipe(int32_t row) {
  if (row == recipe) return;
  recipe = row;
  const std::string name = MenuIF::GetCookIconName(row);
  if (name.empty()) return;
  picture.Release();
  dictionary.Release();
  // A name that would leave the picture folder loads nothing.
  LoadMenuPicture(name, &dictionary, &picture);
}

// While the window has focus the cursor stays hidden and the members list is kept in its reaction
// state. Confirm and Cancel both close it, and the reaction is switched off before focus goes
// back.
bool CMenuObjCookUse::Input() {
  CMenuObjManager* manager = owner();
  if (manager && manager->GetCursor()) manager->GetCursor()->SetVisible(false);
  root_->members->SetReaction(true);
  if (uw::ActionPressed(ACTION_Confirm) || uw::ActionReleased(ACTION_Cancel)) {
    Hide();
    root_->members->SetReaction(false);
    if (manager) manager->SetFocus(returnNode, nullptr);
  }
  return false;
}

void CMenuObjCookUse::Draw() {
  // Half-transparent black over the whole 1280 by 720 screen, posted before the window's own
  // sprites.
  PostMenuQuad(MenuRectQuad(int(drawQueue), int32_t(drawPriority), 0, 0, 1280, 720, 0x80000000u));
  CMenuSprManager* sprites = GetSprManager();
  const bool success = MenuIF::GetCookStateFlag();
  const int32_t used = MenuIF::GetCookListSize();
  for (int32_t i = 0; i < 6; ++i)
    if (CMenuSprObj* icon = sprites->FindSprite(1000 + i)) {
      // Icons past the used count are hidden before any ingredient word is read for them.
      if (i >= used) {
        icon->Hide();
        continue;
      }
      const int32_t c = MenuIF::GetItemCategory(MenuIF::GetCookEffectWord0(i));
      icon->Show();
      // Category 13 falls in column 5, row 1, giving u 0.625 and v 0.125.
      icon->key().u = float(c % 8) * kIconCell;
      icon->key().v = float(c / 8) * kIconCell;
    }
  const int32_t cook = MenuIF::GetBestRecipe();
  SetPortraitSheetCell(sprites->FindSprite(2200), cook);
  // Row 0 has no level to look up, and -1 keeps all the stars hidden.
  const int32_t mastery =
      recipe > 0 ? MenuIF::GetMemberCookLevel(MenuIF::GetPartyPosition(cook), MenuIF::GetCookId(recipe)) : -1;
  // Levels 1 to 3 light that many stars, so level 2 shows 2300 and 2301. Level 4 shows none, since
  // text 30511 replaces them.
  for (int32_t i = 0; i < 3; ++i)
    if (CMenuSprObj* star = sprites->FindSprite(2300 + i))
      mastery >= 0 && mastery < kMastered&& i < mastery ? star->Show() : star->Hide();
  if (CMenuSprObj* dish = sprites->FindSprite(2100)) {
    dish->SetTexture(picture.IsValid() ? &picture : nullptr);
    // A failed dish keeps its picture but is tinted grey.
    for (uint32_t& c : dish->key().colors) c = success ? 0xFFFFFFFFu : 0xFF7F7F7Fu;
  }
  CMenuObjBase::Draw();
  for (int32_t i = 0; i < 6 && i < used; ++i) {
    Put(this, 1100 + i, MenuIF::GetItemName(MenuIF::GetCookEffectWord0(i)), font_.get());
    Put(this, 1200 + i, Text(10151), font_.get());
    SetSpriteTextF(1300 + i, uint32_t(MenuIF::GetCookEffectWord1(i)), font_.get(), "%d", 3, false, 0, 0);
  }
  if (mastery == kMastered) Put(this, 2303, Text(30511), font_.get());
  Put(this, 3000, Text(30160), font_.get());
  Put(this, 3001, Text(30161), font_.get());
  // Each text takes its slots as it is laid out.
  SetTextSlotString(0, MenuIF::GetCookName(recipe).c_str(), nullptr);
  Put(this, 2000, Text(success ? 30162 : 30409), font_.get());
  if (const int32_t learned = MenuIF::GetCookStateValue(); learned != 0) {
    SetTextSlotString(1, MenuIF::GetCookName(MenuIF::IndexOfCook(learned)).c_str(), nullptr);
    Put(this, 2001, Text(30163), font_.get());
  }
  // Slots 0 and 1 are reused for numbers. This works only because the sentences with the dish
  // names have already been laid out above.
  SetTextSlotNumber(0, MenuIF::GetCookLastRecipe(), "%d");
  Put(this, 2400, Text(30164), font_.get());
  SetTextSlotNumber(1, MenuIF::GetCookLastCook(), "%d");
  Put(this, 2401, Text(30165), font_.get());
  // A failed dish has no effect line.
  if (!success) return;
  const CookEffectLine line = CookResultEffect(recipe, MenuIF::GetCookStateWord6());
  if (line.textId == 0) return;
  // Only the named effects fill slots 2 and 3; the mask texts are printed without them.
  if (line.nameText != 0) {
    SetTextSlotString(2, Text(line.nameText), nullptr);
    SetTextSlotString(3, line.value.c_str(), nullptr);
  }
  Put(this, 2402, Text(line.textId), font_.get());
}
