// The world navigation map: the world as far as the party explored it, with
// continent overlays, place icons and markers, composed into the shared
// 1024 x 1024 common render target (colour the picture, alpha the
// exploration mask, so unexplored cells come out transparent wherever the
// texture is drawn). The field navigation window and the world-map menu's
// view draw that texture. This file owns the open and close of the display,
// its two tasks ("FieldMapWork" on queue 1, "FieldMapDraw" on queue 6), the
// composition, the reveal slots and the fitted window of explored cells.
#pragma once
#include <cstdint>

namespace field::world {

constexpr int32_t kRevealSlots = 5;

struct WorldNaviWindow {
  int16_t state = 0;  // 0 mini-map, 1 big map, 2 hidden
  float xOffset = 0.0f, yOffset = 0.0f;
  float width = 180.0f, height = 122.0f;
  float miniAlpha = 200.0f, bigAlpha = 0.0f;
  int32_t counter = 0;
  bool animating = false;
};

struct WorldNaviState {
  bool menuMode = false;
  bool fullDrawn = false;
  int32_t revealCell[kRevealSlots] = {-1, -1, -1, -1, -1};
  int32_t revealFrames[kRevealSlots] = {};
  // The fitted window in map coordinates; left -1 before the first fit.
  float left = -1.0f, top = -1.0f, right = -1.0f, bottom = -1.0f;
  WorldNaviWindow window;
};
WorldNaviState& GetWorldNaviDisplay();

// Start-up: the textures and "FIELD_SAVE"; shutdown releases them.
void LoadWorldNavi();
void ReleaseWorldNavi();
void OpenWorldNavi();
void CloseWorldNavi();
bool IsWorldNaviOpen();
void SetFieldNaviValue(int32_t mode);
int16_t GetWorldNaviState();

// The exploration's side: a newly seen cell (a free reveal slot, dropped
// when all five are busy), whether the picture is complete, and a full
// redraw asked for (a loaded "FIELD_SAVE").
void QueueRevealCell(int32_t cell);
bool IsNaviFullyDrawn();
void MarkNaviForFullRedraw();

// The window fit over the seen cells (one run of the work task's step).
void FitNaviWindow();
// The composition of the render target (one run).
void ComposeNaviTarget();
// One cell's brush with its wrapped copies into the target.
void DrawCellBrush(int32_t column, int32_t row, float alpha);

// One run of each task (tests).
void NaviWorkStep();
void NaviDrawStep();

}  // namespace field::world
