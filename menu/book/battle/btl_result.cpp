// The battle menu's result-screen panels: the grade list, the cooking
// panel (the held shortcut's cook, recipe and prompt) and the help bar's
// prompt rows.
#include "menu/book/battle/btl_result.h"

#include <algorithm>
#include <string>

#include "input/bindings/action_table.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/framework/menu_spr.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"
#include "ui/window/window_services.h"

namespace {

namespace uw = ui::window;

constexpr uint32_t kGrey = 0xFF808080u, kWhite = 0xFFFFFFFFu;
// kHoverWiden is added to a grade row's sprite width in the pointer test, and kPromptWidth
// replaces the cooking prompt's layout width. kGlyphAllowance is the glyph width that fits before
// the help frames start to grow, and kMaxWiden caps that growth.
constexpr float kHoverWiden = 250, kPromptWidth = 280, kMaxWiden = 90, kGlyphAllowance = 40;

const char* Text(int32_t id) { return MenuText(id); }

bool KeyboardOrMouse() {
  const int32_t kind = uw::ActiveDeviceKind();
  return kind == uw::kDeviceKeyboard || kind == uw::kDeviceMouse;
}

void SetShown(CMenuSprObj* s, bool on) {
  if (!s) return;
  if (on)
    s->Show();
  else
    s->Hide();
}

// The sprite whose layout places it at (x, y), null for none.
CMenuSprObj* SpriteAt(CMenuSprManager* sprites, float x, float y) {
  // The comparison is exact and reads the layout's rest place, not the live key, so a sprite moved
  // by an animation is still found. When two sprites share a place, the first one is returned.
  for (int32_t i = 0; i < sprites->GetCount(); ++i) {
    CMenuSprObj* s = sprites->GetSprite(i);
    if (s->definition().rest.x == x && s->definition().rest.y == y) return s;
  }
  return nullptr;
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
  // A null pointer becomes an empty string here, because building a std::string from null is
  // undefined.
  rows.emplace_back(label ? label : "", value ? value : "");
  SetItemCount(int32_t(rows.size()));
}

void CMenuObjBtlGrade::BeginTransition() {
  CMenuObjBaseListScr::BeginTransition();
  // The eight visible lines use sprites 1100 to 1107, one entry per line. Clear comes last, so
  // rows added before this call are lost: fill the list after the transition has begun.
  Setup(1100, 1100 + kVisibleRows - 1, 1, 0, 0, 0);
  scrollBarId = 2000;
  upArrowId = 2100;
  downArrowId = 2101;
  Clear();
}

bool CMenuObjBtlGrade::Input() {
  // rows is public and may be filled without AddRow, so the count is brought up to date before any
  // scrolling relies on it.
  SetItemCount(int32_t(rows.size()));
  if (MenuMouseActive()) {
    // Two wheel units make one step. The pending amount is then set to 0 rather than reduced, so a
    // fast spin moves one line per call and the surplus is dropped.
    if (MenuWheelPendingUp() >= 2 * kMenuWheelUnit) {
      MenuWheelPendingUp() = 0;
      SetTopAndCursor(std::max(top - 1, 0), row);
    }
    if (MenuWheelPendingDown() >= 2 * kMenuWheelUnit) {
      MenuWheelPendingDown() = 0;
      // The last top is paddedCount less the visible lines: 20 and 8 give 12. The inner max keeps
      // a short list at 0, where 3 less 8 would give -5.
      SetTopAndCursor(std::min(top + 1, std::max(paddedCount - visible, 0)), row);
    }
  }
  CMenuObjBaseListScr::Input();
  float x = 0, y = 0;
  if (MenuMouseActive() && MenuPointer(&x, &y))
    for (int32_t i = 0; i < visible; ++i) {
      // i is a line of the window, not an index into rows: with top 5 and the pointer on sprite
      // 1102, row becomes 2, which Draw fills from entry 7.
      const CMenuSprObj* s = GetSprManager()->FindSprite(firstId + i);
      if (s && MenuPointIn(x, y, s->key().x, s->key().y, s->key().width + kHoverWiden, s->key().height)) row = i;
    }
  return false;
}

void CMenuObjBtlGrade::UpdateTransition() {
  CMenuObjBaseListScr::UpdateTransition();
  // The panel calls its own Input here, which is why it scrolls without the focus. While it is
  // hidden or flag 9 is set the call is skipped, and this panel leaves the pending wheel amounts
  // unconsumed.
  if (!IsHiddenNow() && !MenuIF::IsSystemFlag9()) Input();
}

void CMenuObjBtlGrade::Draw() {
  SetItemCount(int32_t(rows.size()));
  CMenuObjBaseListScr::Draw();
  // The panel may have no owner, and the owner no cursor, so both are checked.
  if (owner() && owner()->GetCursor()) owner()->GetCursor()->SetVisible(true);
  SetSpriteText(1000, Text(30406), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (int32_t i = 0; i < visible; ++i) {
    const int32_t index = top + i;
    // A list shorter than the window stops here; going on would read past the end of rows.
    if (index >= int32_t(rows.size())) break;
    SetSpriteText(1100 + i, rows[size_t(index)].first.c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
    SetSpriteText(1200 + i, rows[size_t(index)].second.c_str(), font_.get(), 2, false, 0, 0, 0, true, 0, 0);
  }
}

// ---- CMenuObjBtlCook -----------------------------------------------------------------------

CMenuObjBtlCook::CMenuObjBtlCook(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

CMenuObjBtlCook::~CMenuObjBtlCook() = default;

void CMenuObjBtlCook::BeginTransition() {
  CMenuObjBase::BeginTransition();
  CMenuSprManager* sprites = GetSprManager();
  // These sprites are looked up by place and given fixed ids so that Draw can address them through
  // SetSpriteText. The rest place is untouched, so the lookup works again at the next opening.
  prompt = SpriteAt(sprites, 6, 12);
  if (prompt) prompt->definition().id = kPromptId;
  frame = sprites->FindSprite(1101);
  prompt2 = SpriteAt(sprites, 64, 13);
  if (prompt2) prompt2->definition().id = kSecondPromptId;
  direction = -1;
}

void CMenuObjBtlCook::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  // The reset comes before the flag test, so a released key or a pause drops the last direction
  // instead of leaving its recipe on screen.
  direction = -1;
  if (MenuIF::IsSystemFlag9()) return;
  // The order does two jobs: it sets which key wins when several are held, and the index is the
  // direction number that Draw passes to MenuIF. With right and down both held, down wins as 1.
  const int32_t held[4] = {ACTION_Btl_Results_Cook_Up, ACTION_Btl_Results_Cook_Down, ACTION_Btl_Results_Cook_Left,
                           ACTION_Btl_Results_Cook_Right};
  for (int32_t d = 0; d < 4; ++d)
    if (uw::ActionHeld(held[d])) {
      direction = d;
      return;
    }
}

std::string CMenuObjBtlCook::PromptText(int32_t deviceKind) {
  std::string text;
  if (deviceKind == uw::kDeviceXInputPad)
    text = "\x06(VXXLBN)";
  else if (deviceKind == uw::kDeviceDirectInputPad)
    text = "\x06(VXPLBN)";
  else
    for (int32_t action : {ACTION_Btl_Results_Cook_Left, ACTION_Btl_Results_Cook_Up, ACTION_Btl_Results_Cook_Right,
                           ACTION_Btl_Results_Cook_Down})
      text += GetActionGlyphTag(action);
  // Each device kind ends with the same tail. The keys above are listed left, up, right, down for
  // display, which is independent of the order UpdateTransition tests them in.
  return text + Text(30408) + GetActionGlyphTag(ACTION_Btl_Results_Cook);
}

void CMenuObjBtlCook::Draw() {
  // The icon shows the cell of the held shortcut's cook: five 48-unit
  // columns of a 256-wide sheet, 64-unit rows of a 128-high one.
  const int32_t cook = direction >= 0 ? MenuIF::GetCookCount(direction) : 0;
  if (CMenuSprObj* icon = GetSprManager()->FindSprite(1300)) {
    SetShown(icon, cook > 0);
    if (cook > 0) {
      // Cook numbers start at 1, with 0 meaning no icon. Cook 7 is cell 6: column 1 gives u 48/256
      // = 0.1875, and row 1 gives v 64/128 = 0.5.
      icon->key().u = float((cook - 1) % 5) * 48 / 256;
      icon->key().v = float((cook - 1) / 5) * 64 / 128;
    }
  }
  // The prompt is set up and written when all three sprites were found; a layout lacking one of
  // them still draws the rest of the panel.
  const bool prompts = prompt && frame && prompt2;
  if (prompts) {
    frame->Show();
    prompt2->Show();
    prompt->key().width = kPromptWidth;
  }
  CMenuObjBase::Draw();
  if (prompts)
    SetSpriteText(kPromptId, PromptText(uw::ActiveDeviceKind()).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  if (direction < 0) {
    // The font keeps its colour between draws, so white is set again in case the last recipe was
    // grey. The return also keeps direction -1 out of the recipe lookups below.
    font_->colors[0] = kWhite;
    SetSpriteText(1100, Text(30407), font_.get(), 0, true, 0, 0, 0, true, 0, 0);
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

float CMenuObjBtlHelp::Widening(float widestGlyph) {
  return std::clamp(widestGlyph - kGlyphAllowance, 0.0f, kMaxWiden);
}

void CMenuObjBtlHelp::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Both rows start on at each opening, so a caller that wants one off must clear its flag after
  // this call.
  gradeRowOn = confirmRowOn = 1;
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < sprites->GetCount(); ++i) {
    CMenuSprObj* s = sprites->GetSprite(i);
    // The widths and places left by an earlier widening are put back to the layout's.
    s->key().x = s->definition().rest.x;
    s->key().width = s->definition().rest.width;
  }
}

void CMenuObjBtlHelp::Draw() {
  CMenuSprManager* sprites = GetSprManager();
  for (int32_t i = 0; i < 4; ++i) {
    SetShown(sprites->FindSprite(1100 + i), gradeRowOn != 0);
    SetShown(sprites->FindSprite(1300 + i), confirmRowOn != 0);
  }
  // The loop above may just have shown 1100 and 1300, so the anchors are hidden after it. They
  // still serve as the targets for the glyph text at the end.
  for (int32_t anchor : {1100, 1200, 1300}) SetShown(sprites->FindSprite(anchor), false);
  struct Row {
    int32_t anchor, action;
    bool on;
  };
  const Row rows[3] = {{1100, ACTION_Item_Symbol, gradeRowOn != 0},
                       {1200, ACTION_Cancel, true},
                       {1300, ACTION_Confirm, confirmRowOn != 0}};
  // The frames widen to the left by the widest shown glyph on the keyboard
  // or mouse; a row turned off keeps its frame.
  float widest = 0;
  for (const Row& r : rows) {
    if (!r.on) continue;
    // The glyph tag is measured with the font that later draws it. Rows turned off are skipped
    // above, so a wide glyph on one of them does not widen the others.
    font_->SetText(GetActionGlyphTag(r.action).c_str());
    widest = std::max(widest, font_->GetSize().width);
  }
  const float w = KeyboardOrMouse() ? Widening(widest) : 0.0f;
  for (const Row& r : rows)
    for (int32_t k = 0; k < 3; ++k) {
      CMenuSprObj* s = sprites->FindSprite(r.anchor + k);
      if (!s) continue;
      const float shift = r.on ? w : 0.0f;
      // Both values start from the layout, so repeated draws do not add up. With a shift of 35, an
      // outer frame at 200 and 100 wide becomes 165 and 135, its right edge still at 300; the part
      // with k 1 moves to 165 and stays 100 wide.
      s->key().x = s->definition().rest.x - shift;
      s->key().width = s->definition().rest.width + (k == 1 ? 0.0f : shift);
    }
  CMenuObjBase::Draw();
  if (gradeRowOn) SetSpriteText(1000, Text(30406), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  SetSpriteText(1001, Text(30427), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  if (confirmRowOn) SetSpriteText(1002, Text(30641), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
  for (const Row& r : rows)
    if (r.on) SetSpriteText(r.anchor, GetActionGlyphTag(r.action).c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}
