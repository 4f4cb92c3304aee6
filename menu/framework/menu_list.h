// The list bases of the menu screens. CMenuObjBaseList is a fixed list whose
// rows are consecutive layout sprites, one text label per row and an
// optional pulsing highlight sprite. CMenuObjBaseListScr is a scrolling list:
// a window of consecutive slot sprites over a longer item list in one or
// more columns, with page keys, hover scrolling for the mouse, a scroll bar
// and two pulsing arrows. Both only move their cursor and place the shared
// menu cursor; deciding and cancelling are the screens' work.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/framework/menu_obj.h"

// The menu actions (binding indexes).
constexpr int32_t kActionMenuUp = 42, kActionMenuDown = 43, kActionMenuRight = 44, kActionMenuLeft = 45,
                  kActionMenuQuickUp = 46, kActionMenuQuickDown = 47;
// Menu sound 1: the cursor moved.
constexpr int32_t kMenuSeCursor = 1;
// Frames the pointer rests on a scroll zone before the list scrolls.
constexpr int32_t kHoverScrollThreshold = 8;

class CMenuObjBaseList : public CMenuObjBase {
 public:
  explicit CMenuObjBaseList(CMenuObjManager* manager);
  ~CMenuObjBaseList() override;
  const char* GetTypeName() const override { return "class CMenuObjBaseList"; }

  // Rows are sprites first id .. last id; every row sprite is hidden.
  void Setup(int32_t firstId, int32_t lastId, int32_t cursorGroup, int32_t cursorSlot, uint32_t textColor,
             int32_t cursorAnchor);
  void BeginTransition() override;
  bool Input() override;
  void Draw() override;

  std::vector<std::string> labels;
  int32_t cursor = 0;
  int32_t firstId = -1, lastId = -1;
  int32_t rowCount = 0;
  uint32_t textColor = 0;
  int32_t cursorGroup = 0, cursorSlot = 0;
  bool wrap = true;
  int32_t highlightId = -1;
  float pulse = 0;
  int32_t cursorAnchor = 0;
  int32_t lockedTail = 0;
  int32_t rememberedCursor = 0;

 private:
  std::unique_ptr<CFontString> font_;
};

class CMenuObjBaseListScr : public CMenuObjBase {
 public:
  explicit CMenuObjBaseListScr(CMenuObjManager* manager);
  const char* GetTypeName() const override { return "class CMenuObjBaseListScr"; }

  void Setup(int32_t firstId, int32_t lastId, int32_t columns, int32_t itemCount, int32_t cursorGroup,
             int32_t cursorSlot);
  void SetItemCount(int32_t count);
  void SetCursorIndex(int32_t index);
  // As SetCursorIndex, but the top moves only while the mouse is not the
  // last device used.
  void SetCursorIndexPad(int32_t index);
  void SetTopAndCursor(int32_t top, int32_t row);
  void ClampScroll();
  int32_t CursorIndex() const { return top + row; }

  void BeginTransition() override;
  bool Input() override;
  void UpdateTransition() override;
  void Draw() override;

  int32_t top = 0;
  int32_t row = 0;
  int32_t firstId = -1, lastId = -1;
  int32_t scrollBarId = -1;
  int32_t visible = 0;
  int32_t cursorGroup = 0, cursorSlot = 0;
  int32_t columns = 0;
  int32_t itemCount = 0;
  int32_t paddedCount = 0;
  int32_t upArrowId = -1, downArrowId = -1;
  float pulse = 0;
  bool inputOn = true;
  bool resetOnBegin = true;
  bool placeCursor = true;
  bool wrap = true;
  int32_t rememberedRow = -1;

 private:
  void SetCounts(int32_t count);
};

// Points the manager's cursor at a row sprite of `list` as the lists do: with
// the mouse as the last device a copy of the sprite placed at the pointer is
// pointed at in pointer mode, the row sprite being the highlight.
void PlaceMenuCursorOnRow(CMenuObjBase* list, CMenuSprObj* sprite, int32_t group, int32_t slot, int32_t anchor);
