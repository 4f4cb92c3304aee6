// The world-map menu's view of the navigation map: the explored world, a
// cursor sliding to the selected place, area or gadget, pulsing highlights
// over the cells of the selected world area, and an overview colouring
// every area by its develop state. The menu drives it through the one view
// object GetWorldNavi returns, with the navigation in menu mode.
#pragma once
#include <cstdint>

namespace field::world {

struct WorldNaviView {
  float centreX = 839.5f, centreY = 270.0f, width = 525.0f, height = 420.0f;
  uint32_t color = 0xFFFFFFFFu;
  int32_t order = 15;
  int32_t selected = 150;
  int16_t mode = 0;  // 0 whole map, 1 zoomed, 2 develop overview
  float scrollX = 0.0f, scrollY = 0.0f;
  float halfWidth = 0.25f, halfHeight = 0.25f;
  float cursorX = 600.0f, cursorY = 600.0f;
};

struct WorldNaviViewState {
  float u = 0.0f, v = 0.0f;  // the selection point
  float startU = 0.0f, startV = 0.0f;
  float stepU = 0.0f, stepV = 0.0f;
  int32_t framesLeft = 0;
  bool sliding = false;
  int32_t lastSelected = -1;
  bool notYet = false;
  float pulse[2] = {};
  // The cursor's screen point of the last frame (-1 without one).
  float screenX = -1.0f, screenY = -1.0f;
};

WorldNaviView* GetWorldNavi();
const WorldNaviViewState& GetWorldNaviViewState();
// OpenWorldNavi's reset: zoom 0.25 by 0.25, cursor (600, 600), the state.
void ResetWorldNaviView();
void DrawWorldMapMenuView();
bool GetMenuTargetPosition(float* u, float* v, bool* notYet);
// The selection centre of a world area 42-117 (false for an area without
// cells or outside).
bool AreaSelectionCentre(int32_t area, float* u, float* v);
// The cells of a world area (count; null for none).
const int16_t* GetAreaCells(int32_t area, int32_t* count);
// Mode 0's wrap of a map coordinate into 0-1.
float WrapViewCoordinate(float f);

}  // namespace field::world
