// The fixed and the scrolling list bases.
#include "menu/framework/menu_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_system.h"
#include "ui/text/font/font_string.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_services.h"

namespace {

bool MouseIsLastDevice() { return ui::window::ActiveDeviceKind() == ui::window::kDeviceMouse; }

// Advances the caller's phase by 0.2 per call, about 31 calls to a full cycle. The cosine gives 0
// to 256 and the clamp brings 256 down to 255; from phase 0 the first call gives 253.
uint32_t PulseAlpha(float* phase) {
  *phase += 0.2f;
  const int32_t a = int32_t(std::cos(*phase) * 128 + 128);
  return uint32_t(std::clamp(a, 0, 255));
}

// Replaces the top byte of each corner and keeps the other 24 bits: 0x80FF0000 with alpha 255
// becomes 0xFFFF0000. A null sprite is ignored, so FindSprite results can be passed straight in.
void SetCornerAlphas(CMenuSprObj* sprite, uint32_t alpha) {
  if (!sprite) return;
  for (uint32_t& c : sprite->key().colors) c = (c & 0x00FFFFFFu) | (alpha << 24);
}

ui::window::HoverScrollCounters& Hover() { return *GetHoverScrollCounters(); }

}  // namespace

void PlaceMenuCursorOnRow(CMenuObjBase* list, CMenuSprObj* sprite, int32_t group, int32_t slot, int32_t anchor) {
  CMenuObjManager* manager = list->owner();
  CMenuObjCursor* cursor = manager ? manager->GetCursor() : nullptr;
  if (!cursor || !sprite) return;
  float x = 0, y = 0;
  const ui::window::WindowInputSource& input = ui::window::GetWindowInputSource();
  // Without a position source, or when it reports failure, the cursor goes to the row itself as it
  // does for other devices.
  if (MouseIsLastDevice() && input.mousePosition && input.mousePosition(&x, &y)) {
    // A copy is moved to the mouse position so that the row's own sprite stays in place; the real
    // sprite is passed along separately.
    CMenuSprObj pointer(*sprite);
    pointer.key().x = x;
    pointer.key().y = y;
    pointer.key().z = 0;
    cursor->PointAt(true, group, slot, list, &pointer, anchor, 3, sprite, true);
    return;
  }
  cursor->PointAt(true, group, slot, list, sprite, anchor, 3, nullptr, false);
}

// ---- CMenuObjBaseList ------------------------------------------------------------

CMenuObjBaseList::CMenuObjBaseList(CMenuObjManager* manager)
    : CMenuObjBase(manager), font_(std::make_unique<CFontString>()) {}

// Defined here because deleting the font through unique_ptr needs the complete CFontString type.
CMenuObjBaseList::~CMenuObjBaseList() = default;

void CMenuObjBaseList::Setup(int32_t first, int32_t last, int32_t group, int32_t slot, uint32_t color, int32_t anchor) {
  firstId = first;
  lastId = last;
  cursorGroup = group;
  cursorSlot = slot;
  textColor = color;
  cursorAnchor = anchor;
  // Both ids are inclusive, so 10 to 14 makes 5 rows, and a last id below the first makes none.
  rowCount = std::max(last - first + 1, 0);
  labels.assign(size_t(rowCount), std::string());
  if (first > 0)
    for (int32_t i = 0; i < rowCount; ++i)
      if (CMenuSprObj* sprite = GetSprManager()->FindSprite(first + i)) sprite->Hide();
}

void CMenuObjBaseList::BeginTransition() {
  CMenuObjBase::BeginTransition();
  // Both values are reset together, or the next Input would take the reset for a move and play the
  // sound.
  cursor = 0;
  rememberedCursor = 0;
}

bool CMenuObjBaseList::Input() {
  // The last `lockedTail` rows cannot be reached: 5 rows with 1 locked give a last index of 3. It
  // never falls below 0, even for an empty list.
  const int32_t last = std::max(rowCount - lockedTail - 1, 0);
  if (ui::window::ActionPressed(kActionMenuUp)) {
    if (cursor == 0) {
      if (wrap) {
        PlaySe(kMenuSeCursor);
        cursor = last;
      }
    } else {
      PlaySe(kMenuSeCursor);
      --cursor;
    }
  }
  if (ui::window::ActionPressed(kActionMenuDown)) {
    if (cursor == last) {
      if (wrap) {
        PlaySe(kMenuSeCursor);
        cursor = 0;
      }
    } else {
      PlaySe(kMenuSeCursor);
      ++cursor;
    }
  }
  // Brings back a cursor left out of range when the row count or the locked tail has changed.
  cursor = std::clamp(cursor, 0, last);
  PlaceMenuCursorOnRow(this, GetSprManager()->FindSprite(firstId + cursor), cursorGroup, cursorSlot, cursorAnchor);
  if (cursor != rememberedCursor) {
    PlaySe(kMenuSeCursor);
    rememberedCursor = cursor;
  }
  return false;
}

void CMenuObjBaseList::Draw() {
  if (CMenuSprObj* highlight = GetSprManager()->FindSprite(highlightId)) SetCornerAlphas(highlight, PulseAlpha(&pulse));
  CMenuObjBase::Draw();
  // Both bounds are needed, as `rowCount` and `labels` are separate and only Setup makes them
  // agree.
  for (int32_t i = 0; i < rowCount && size_t(i) < labels.size(); ++i)
    SetSpriteText(firstId + i, labels[size_t(i)].c_str(), font_.get(), 0, false, 0, 0, 0, true, 0, 0);
}

// ---- CMenuObjBaseListScr ---------------------------------------------------------

CMenuObjBaseListScr::CMenuObjBaseListScr(CMenuObjManager* manager) : CMenuObjBase(manager) {}

void CMenuObjBaseListScr::SetCounts(int32_t count) {
  itemCount = std::max(count, 0);
  // Rounds up to whole lines, so 10 items in 4 columns give 12. Callers must rule out zero columns
  // first, and the 64-bit sum cannot overflow.
  const int64_t rounded = (int64_t(itemCount) + columns - 1) / columns * columns;
  // Never below `visible`, so a list shorter than its window has no room to scroll.
  paddedCount = int32_t(std::clamp<int64_t>(rounded, visible, INT32_MAX));
}

void CMenuObjBaseListScr::Setup(int32_t first, int32_t last, int32_t cols, int32_t count, int32_t group, int32_t slot) {
  firstId = first;
  lastId = last;
  columns = std::max(cols, 0);
  cursorGroup = group;
  cursorSlot = slot;
  // Has to be set before SetCounts, which uses it as the lower limit of the padded count.
  visible = std::max(last - first + 1, 0);
  if (columns != 0) SetCounts(count);
  ClampScroll();
}

void CMenuObjBaseListScr::SetItemCount(int32_t count) {
  if (columns != 0) SetCounts(count);
  ClampScroll();
}

void CMenuObjBaseListScr::SetCursorIndex(int32_t index) {
  // An index from the top up to the current cursor keeps the window; others become the new top.
  // With top 4 and row 3, index 6 gives row 2, while index 9 gives top 9 and row 0 before
  // clamping.
  if (index < top || index > top + row) top = index;
  row = index - top;
  ClampScroll();
}

void CMenuObjBaseListScr::SetCursorIndexPad(int32_t index) {
  // With the mouse the window stays put, and ClampScroll then pulls a row beyond it back to the
  // last slot.
  if (!MouseIsLastDevice() && (index < top || index > top + row)) top = index;
  row = index - top;
  ClampScroll();
}

void CMenuObjBaseListScr::SetTopAndCursor(int32_t newTop, int32_t newRow) {
  top = newTop;
  row = newRow;
  if (top < 0) {
    // Folds a negative top into the row, keeping the index: top -2 and row 5 become top 0 and row
    // 3.
    row = top + row;
    top = 0;
  }
  ClampScroll();
}

void CMenuObjBaseListScr::ClampScroll() {
  const int32_t lastSlot = std::max(visible - 1, 0);
  const int32_t maxTop = std::max(paddedCount - visible, 0);
  ui::window::HoverScrollCounters& hover = Hover();
  CMenuObjManager* manager = owner();
  // The hover counters are shared between lists, so they scroll just the focused one, and only
  // while it takes input.
  if (manager && manager->GetFocus() == this && inputOn) {
    if (hover.up > kHoverScrollThreshold) top = std::max(top - columns, 0);
    if (hover.down > kHoverScrollThreshold) top = std::min(top + columns, maxTop);
  }
  if (!MouseIsLastDevice()) {
    // Without the mouse, a cursor on the first line scrolls one line early so that a neighbour
    // stays in view. With one column, top 5 and row 0 become top 4 and row 1, still item 5. The
    // bottom edge below mirrors this.
    if (row < columns) {
      if (top > 0) row += columns;
      top = std::max(top - columns, 0);
    }
    if (row > lastSlot - columns) {
      if (top < maxTop) row -= columns;
      top = std::min(top + columns, maxTop);
    }
  }
  if (top < 0) {
    row += top;
    top = 0;
  }
  if (top > maxTop) {
    // The excess moves into the row before the top is cut, so the same item stays selected where
    // the window allows it.
    row += top - maxTop;
    top = maxTop;
  }
  row = std::clamp(row, 0, lastSlot);
  // Padded slots hold no item, so the row also stops at the last real one: 10 items with top 4
  // allow row 5 at most. An empty list gives 0.
  row = std::max(std::min(row, std::max(itemCount - 1, 0) - top), 0);
}

void CMenuObjBaseListScr::BeginTransition() {
  CMenuObjBase::BeginTransition();
  Hover().up = 0;
  Hover().down = 0;
  // -1 equals no clamped row, so the first Input afterwards plays the cursor sound.
  rememberedRow = -1;
  if (resetOnBegin) top = row = 0;
}

bool CMenuObjBaseListScr::Input() {
  using ui::window::ActionHeld;
  using ui::window::ActionPressed;
  using ui::window::ActionRepeat;
  const int32_t maxTop = std::max(paddedCount - visible, 0);
  const bool mouse = MouseIsLastDevice();
  ui::window::HoverScrollCounters& hover = Hover();
  if (inputOn) {
    if (!mouse) {
      if (ActionPressed(kActionMenuQuickUp) && CursorIndex() != 0) {
        if (top == 0)
          row = 0;
        else
          top -= visible;
        PlaySe(kMenuSeCursor);
      }
      if (ActionPressed(kActionMenuQuickDown) && CursorIndex() != itemCount - 1) {
        if (top >= maxTop)
          row = visible - 1;
        else
          top += visible;
        PlaySe(kMenuSeCursor);
      }
    }
    // While a quick key is held the single steps are skipped, so one press does not move twice.
    if (!ActionHeld(kActionMenuQuickUp) && !ActionHeld(kActionMenuQuickDown)) {
      const int32_t index = CursorIndex();
      auto clearHover = [&] {
        PlaySe(kMenuSeCursor);
        hover.up = 0;
        hover.down = 0;
      };
      if (index == 0) {
        if (wrap && ActionRepeat(kActionMenuUp)) {
          PlaySe(kMenuSeCursor);
          SetCursorIndexPad(itemCount - 1);
        }
      } else if (ActionRepeat(kActionMenuLeft)) {
        if (columns > 1) {
          PlaySe(kMenuSeCursor);
          --row;
        }
      } else if (ActionRepeat(kActionMenuUp)) {
        // Past the threshold the key clears the counters instead of moving the row, so the
        // ClampScroll below does not scroll on them again.
        if (hover.up > kHoverScrollThreshold) {
          clearHover();
        } else {
          PlaySe(kMenuSeCursor);
          row -= columns;
        }
      } else if (hover.up > kHoverScrollThreshold) {
        clearHover();
      }
      if (index == itemCount - 1) {
        if (wrap && ActionRepeat(kActionMenuDown)) {
          PlaySe(kMenuSeCursor);
          SetCursorIndexPad(0);
        }
      } else if (ActionRepeat(kActionMenuRight)) {
        if (columns > 1) {
          PlaySe(kMenuSeCursor);
          ++row;
        }
      } else if (ActionRepeat(kActionMenuDown)) {
        if (hover.down > kHoverScrollThreshold) {
          clearHover();
        } else {
          PlaySe(kMenuSeCursor);
          row += columns;
        }
      } else if (hover.down > kHoverScrollThreshold) {
        clearHover();
      }
    }
  }
  // The moves above leave `top` and `row` unchecked, so this must run before `firstId + row` is
  // used to find a sprite.
  ClampScroll();
  if (placeCursor) {
    CMenuSprObj* sprite = GetSprManager()->FindSprite(firstId + row);
    PlaceMenuCursorOnRow(this, sprite, cursorGroup, cursorSlot, 3);
    // For this one list the pointer is also moved, to the row's left edge at half its height.
    if (sprite && !mouse && std::strcmp(GetTypeName(), "class CMenuObjMemCardSelectLoad") == 0) {
      const MenuSprKey& k = sprite->key();
      const float point[2] = {k.x + baseOffset[0], k.y + baseOffset[1] + k.height / 2};
      WarpPointer(point);
    }
  }
  // Compares the slot and not the item, so scrolling under a cursor that keeps its slot is silent
  // here.
  if (row != rememberedRow) {
    PlaySe(kMenuSeCursor);
    rememberedRow = row;
  }
  return false;
}

void CMenuObjBaseListScr::UpdateTransition() {
  CMenuObjBase::UpdateTransition();
  ClampScroll();
}

void CMenuObjBaseListScr::Draw() {
  CMenuSprManager* list = GetSprManager();
  if (CMenuSprObj* bar = list->FindSprite(scrollBarId); bar && paddedCount > 0) {
    const MenuSprKey& rest = bar->definition().rest;
    // Restarts from the resting key each time, so the offset and scaling below do not pile up from
    // frame to frame.
    bar->key() = rest;
    // With 20 padded items, 5 visible, top 10 and a bar resting at y 40 with height 200, the bar
    // is drawn at y 140 with height 50.
    bar->key().y = rest.y + (float(top) / float(paddedCount)) * rest.height;
    bar->key().height = (float(visible) / float(paddedCount)) * rest.height;
  }
  // Advanced once per draw and shared, so both arrows pulse together; an arrow with nothing left
  // in its direction gets alpha 0.
  const uint32_t a = PulseAlpha(&pulse);
  SetCornerAlphas(list->FindSprite(upArrowId), top > 0 ? a : 0);
  SetCornerAlphas(list->FindSprite(downArrowId), top < paddedCount - visible ? a : 0);
  CMenuObjBase::Draw();
}
