// The battle menu's panels of the result screen: the grade list (label and
// value rows, scrolled by the mouse wheel while it is shown), the cooking
// panel (the held cooking direction's cook and recipe, and the prompt of
// the device in use) and the help bar (the grade and confirm prompt rows).
// The result screen of the battle shows, fills and hides them; none takes
// the focus.
#include <algorithm>
#include <string>

#include "engine/sysflag.h"
#include "input/bindings/action_table.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr int32_t kGradeTitle = 30406, kCookNoDirection = 30407, kCookPrompt = 30408;
constexpr int32_t kHelpConfirmText = 30641, kHelpBackText = 30427;
constexpr int32_t kCookDirections[4] = {ACTION_Btl_Results_Cook_Up, ACTION_Btl_Results_Cook_Down,
                                        ACTION_Btl_Results_Cook_Left, ACTION_Btl_Results_Cook_Right};
constexpr uint32_t kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu;

const char* Text(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  return t ? t : "";
}

void ShowSprite(CMenuSprObj* s, bool on) {
  if (s) on ? s->Show() : s->Hide();
}

// The layout sprite standing at (x, y).
CMenuSprObj* SpriteAt(CMenuSprManager* list, float x, float y) {
  for (int32_t i = 0, n = list->GetCount(); i < n; ++i) {
    CMenuSprObj* s = list->GetSprite(i);
    if (s->definition().rest.x == x && s->definition().rest.y == y) return s;
  }
  return nullptr;
}

bool KeyboardOrMouse() {
  const int32_t kind = uw::ActiveDeviceKind();
  return kind == uw::kDeviceKeyboard || kind == uw::kDeviceMouse;
}

}  // namespace

// ---- CMenuObjBtlGrade ----------------------------------------------------------------------

CMenuObjBtlGrade::CMenuObjBtlGrade(CMenuObjManager* manager)
    : CMenuObjBaseListScr(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlGrade::~CMenuObjBtlGrade() = default;

void CMenuObjBtlGrade::Clear() {
  rows.clear();
  rows.reserve(32);
  SetItemCount(0);
}

void CMenuObjBtlGrade::AddRow(const char* label, const char* value) {
  rows.emplace_back(label ? label : "", value ? value : "");
  SetItemCount(int32_t(rows.size()));
}

void CMenuObjBtlGrade::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  Setup(1100, 1100 + kVisibleRows - 1, 1, 0, 0, 0);
  scrollBarId = 2000;
  upArrowId = 2100;
  downArrowId = 2101;
  Clear();
}

bool CMenuObjBtlGrade::Input() {
  const bool mouse = MenuMouseActive();
  if (mouse) {
    const int32_t maxTop = std::max(paddedCount - visible, 0);
    if (MenuWheelPendingUp() > 2 * kMenuWheelUnit) {
      top = std::max(top - 1, 0);
      MenuWheelPendingUp() = 0;
    }
    if (MenuWheelPendingDown() > 2 * kMenuWheelUnit) {
      top = std::min(top + 1, maxTop);
      MenuWheelPendingDown() = 0;
    }
  }
  CMenuObjBaseListScr::Input();
  float x = 0, y = 0;
  if (mouse && MenuPointer(&x, &y))
    for (int32_t i = 0; i < visible && top + i < itemCount; ++i) {
      const CMenuSprObj* s = GetSprManager()->FindSprite(firstId + i);
      if (!s) continue;
      const MenuSprKey& k = s->key();
      if (MenuPointIn(x, y, k.x + baseOffset[0], k.y + baseOffset[1], k.width + 250, k.height)) row = i;
    }
  return false;
}

void CMenuObjBtlGrade::UpdateTransition() {
  CMenuObjBaseListScr::UpdateTransition();
  // Shown, it scrolls without the focus, but not while the game is paused.
  if (!IsHiddenNow() && !GetSystemFlag(kFlagPaused)) Input();
}

void CMenuObjBtlGrade::Draw() {
  CMenuObjBaseListScr::Draw();
  if (CMenuObjManager* manager = owner(); manager && manager->GetCursor()) manager->GetCursor()->SetVisible(true);
  SetSpriteText(1000, Text(kGradeTitle), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t i = 0; i < visible && size_t(top + i) < rows.size(); ++i) {
    const auto& [label, value] = rows[size_t(top + i)];
    SetSpriteText(1100 + i, label.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1200 + i, value.c_str(), font_.get(), 2, false, 0, 0, 0, true, 0, 0);
  }
}

// ---- CMenuObjBtlCook -----------------------------------------------------------------------

CMenuObjBtlCook::CMenuObjBtlCook(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlCook::~CMenuObjBtlCook() = default;

void CMenuObjBtlCook::BeginTransition() {
  CMenuObjBase::BeginTransition();
  CMenuSprManager* list = GetSprManager();
  // The prompts are the layout's sprites at (6, 12) and (64, 13); the panel
  // names them by ids of its own.
  prompt_ = SpriteAt(list, 6, 12);
  if (!prompt_) prompt_ = list->FindSprite(kPromptId);
  if (prompt_) prompt_->definition().id = kPromptId;
  secondPrompt_ = SpriteAt(list, 64, 13);
  if (!secondPrompt_) secondPrompt_ = list->FindSprite(kSecondPromptId);
  if (secondPrompt_) secondPrompt_->definition().id = kSecondPromptId;
  frame_ = list->FindSprite(1101);
  direction = -1;
}

void CMenuObjBtlCook::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  direction = -1;
  if (GetSystemFlag(kFlagPaused)) return;
  for (int32_t d = 0; d < 4; ++d)
    if (uw::ActionHeld(kCookDirections[d])) {
      direction = d;
      return;
    }
}

void CMenuObjBtlCook::Draw() {
  CMenuSprManager* list = GetSprManager();
  const int32_t cook = direction >= 0 ? MenuIF::GetCookCount(direction) : 0;
  if (CMenuSprObj* icon = list->FindSprite(1300)) {
    ShowSprite(icon, cook > 0);
    if (cook > 0) {
      icon->key().u = float((cook - 1) % 5) * 48 / 256;
      icon->key().v = float((cook - 1) / 5) * 64 / 128;
    }
  }
  if (prompt_ && frame_ && secondPrompt_) {
    frame_->Show();
    secondPrompt_->Show();
    prompt_->key().width = 280;
  }
  CMenuObjBase::Draw();
  if (prompt_ && frame_ && secondPrompt_) {
    std::string text;
    const int32_t kind = uw::ActiveDeviceKind();
    if (KeyboardOrMouse()) {
      for (int32_t action : {ACTION_Btl_Results_Cook_Left, ACTION_Btl_Results_Cook_Up, ACTION_Btl_Results_Cook_Right,
                             ACTION_Btl_Results_Cook_Down})
        text += GetActionGlyphTag(action);
    } else if (kind == uw::kDeviceXInputPad) {
      text = "\x06(VXXLBN)";
    } else if (kind == uw::kDeviceDirectInputPad) {
      text = "\x06(VXPLBN)";
    }
    text += Text(kCookPrompt);
    text += GetActionGlyphTag(ACTION_Btl_Results_Cook);
    SetSpriteText(kPromptId, text.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
  if (direction < 0) {
    font_->colors[0] = kWhite;
    SetSpriteText(1100, Text(kCookNoDirection), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
    return;
  }
  // The shortcut's recipe, greyed when its cook cannot cook it now.
  const int32_t recipe = MenuIF::IndexOfCook(MenuIF::GetCounter(direction));
  font_->colors[0] = MenuIF::LearnRecipe(recipe, cook) ? kWhite : kGrey;
  SetSpriteText(1100, MenuIF::GetCookName(recipe).c_str(), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
  SetSpriteText(1200, MenuIF::GetCookEffectText(recipe).c_str(), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjBtlHelp -----------------------------------------------------------------------

CMenuObjBtlHelp::CMenuObjBtlHelp(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}
CMenuObjBtlHelp::~CMenuObjBtlHelp() = default;

void CMenuObjBtlHelp::BeginTransition() {
  CMenuObjBase::BeginTransition();
  gradeRowOn = 1;
  confirmRowOn = 1;
  // The frames at their layout widths.
  for (int32_t anchor : {1100, 1200, 1300})
    for (int32_t id = anchor; id < anchor + 3; ++id)
      if (CMenuSprObj* s = GetSprManager()->FindSprite(id)) s->key() = s->definition().rest;
}

void CMenuObjBtlHelp::Draw() {
  CMenuSprManager* list = GetSprManager();
  for (int32_t k = 0; k < 4; ++k) {
    ShowSprite(list->FindSprite(1100 + k), gradeRowOn != 0);
    ShowSprite(list->FindSprite(1300 + k), confirmRowOn != 0);
  }
  for (int32_t anchor : {1100, 1200, 1300}) ShowSprite(list->FindSprite(anchor), false);
  // With keyboard or mouse the rows' frames widen to the left for the
  // widest glyph (its width less 40, from 0 to 90); a row that is off, or
  // another device, keeps its frame as laid out.
  float w = 0;
  if (KeyboardOrMouse()) {
    float widest = 0;
    for (int32_t action : {ACTION_Confirm, ACTION_Cancel, ACTION_Item_Symbol}) {
      font_->SetText(GetActionGlyphTag(action).c_str());
      widest = std::max(widest, font_->GetSize().width);
    }
    w = std::clamp(widest - 40, 0.0f, 90.0f);
  }
  const struct {
    int32_t anchor;
    bool on;
  } rows[] = {{1100, gradeRowOn != 0}, {1200, true}, {1300, confirmRowOn != 0}};
  for (const auto& r : rows) {
    const float d = r.on ? w : 0.0f;
    for (int32_t id = r.anchor; id < r.anchor + 3; ++id)
      if (CMenuSprObj* s = list->FindSprite(id)) {
        const MenuSprKey& rest = s->definition().rest;
        s->key().x = rest.x - d;
        s->key().width = id == r.anchor + 1 ? rest.width : rest.width + d;
      }
  }
  CMenuObjBase::Draw();
  if (gradeRowOn) {
    SetSpriteText(1000, Text(kGradeTitle), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1100, GetActionGlyphTag(ACTION_Item_Symbol).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
  SetSpriteText(1001, Text(kHelpBackText), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1200, GetActionGlyphTag(ACTION_Cancel).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  if (confirmRowOn) {
    SetSpriteText(1002, Text(kHelpConfirmText), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1300, GetActionGlyphTag(ACTION_Confirm).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  }
}
