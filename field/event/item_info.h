// The item-information window of the field: a script, or an opened
// treasure box, shows the player up to eight items one page each on the
// menus' item panel. Blinking arrows at the sides show more pages; left and
// right turn them, confirm or cancel closes the window unless the opener
// forbade it. "TaskWorkItemInfomation" takes the input and
// "TaskDrawItemInfomation" draws; scripts wait for the close (suspend kind
// 34).
//
// The panels belong to the menus above: the start-up installs the hooks
// that make, fill, draw and free one; without them no page opens.
#pragma once
#include <cstdint>

#include "engine/task.h"

constexpr int32_t kItemInfoPages = 8;

struct ItemInfoPanelHooks {
  // A panel shown for `item` at (188, 494, 0) of the layout space, its
  // icon loading; null when none can be made.
  void* (*create)(int32_t item) = nullptr;
  // Draws the panel at the layer.
  void (*draw)(void* panel, int32_t layer) = nullptr;
  // Releases its icon, stops and destroys it.
  void (*destroy)(void* panel) = nullptr;
};
void SetItemInfoPanelHooks(const ItemInfoPanelHooks& hooks);
const ItemInfoPanelHooks& GetItemInfoPanelHooks();

struct ItemInfoPage {
  int32_t item = 0;
  void* panel = nullptr;
};

// The window's state, for the tests and the draw log.
struct ItemInfoWindow {
  ItemInfoPage pages[kItemInfoPages];
  int32_t count = 0;
  int32_t current = 0;
  uint32_t mode = 0;  // bit 0: the buttons may not close the window
  int32_t state = 0;  // 1 open, 2 closing, 0 closed
  float blink = 0;
  TaskHandle work = 0;
  TaskHandle draw = 0;
};
const ItemInfoWindow& GetItemInfoWindow();

void InitItemInfo();
// False while the window is open or when no page results: pages are made
// for the ids above 0 not already shown, in order, at most eight.
bool OpenItemInfo(const int32_t* items, int32_t count, uint32_t mode);
void CloseItemInfo();
// The work task lives (also the poll of suspend kind 34).
bool IsItemInfoOpen();
// The task bodies.
void TaskWorkItemInfomation(TaskHandle self);
void TaskDrawItemInfomation(TaskHandle self);
// The arrows' alpha at a blink phase: 128 + 128 cos, truncated, at most 255.
uint32_t ItemInfoArrowAlpha(float phase);
// `start_item_infomation` (909).
void RegisterItemInfoCommands();
