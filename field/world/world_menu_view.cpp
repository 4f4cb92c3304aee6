// The world-map menu's view.
#include "field/world/world_menu_view.h"

#include <algorithm>
#include <cmath>

#include "field/map/script_context.h"
#include "field/world/field_gadgets.h"
#include "field/world/navi_canvas.h"
#include "field/world/world_explore.h"
#include "field/world/world_navi.h"

namespace field::world {
namespace {

// Draws the menu's picture of the composed navigation map: the render target seen through a window
// of map coordinates, then the cursor, then pulsing highlights over cells. The menu writes its
// settings into gView, while gState carries the selection point, the slide and the pulse phases
// from one frame to the next. DrawWorldMapMenuView leads each frame and computes the window twice,
// because Cursor moves the selection point and the mode 1 window follows that point. Map
// coordinates run 0-1 across 32 cells or 1024 place units.
WorldNaviView gView;
WorldNaviViewState gState;

// The cells of world areas 42-117 as (first, count) into one list. Areas 42
// and 43 hold the world map's first rows; the demo world's areas 44-47 (its
// field areas 3-6) are its four quarters' middle cells; area 117 has an
// empty list and stands for cell 527.
constexpr int16_t kCells[] = {34,  65,  66,  67,  97,  98,  99,                                 // 42
                              224, 225, 226, 227, 228, 256, 257, 258, 259, 260, 288, 289, 290,  // 43
                              330, 331, 362, 363,                                               // 44
                              344, 345, 376, 377,                                               // 45
                              650, 651, 682, 683,                                               // 46
                              664, 665, 696, 697};                                              // 47
struct CellRange {
  int16_t first, count;
};
// Indexed by area - 42: area 44 is {20, 4}, so kCells[20] to kCells[23], the cells 330, 331, 362
// and 363. The 70 entries not written out are zero, and a count of 0 means no cells.
constexpr CellRange kAreaCells[76] = {{0, 7}, {7, 13}, {20, 4}, {24, 4}, {28, 4}, {32, 4}};

// Radians per drawn frame, so one pulse takes about 126 frames.
constexpr float kPulseStep = 0.05f;

NaviCanvas& Canvas() { return *GetNaviCanvas(); }

void Pulse(float* phase) {
  *phase += kPulseStep;
  // 6.3 is just over a full turn (6.283), so starting again at 0 makes no visible jump in the
  // sine.
  if (*phase > 6.3f) *phase = 0.0f;
}

// Only the alpha is clamped; r, g and b must already be 0-255, or they would run into the
// neighbouring channel.
uint32_t Argb(int32_t r, int32_t g, int32_t b, float alpha) {
  const int32_t a = std::clamp(int32_t(alpha), 0, 255);
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The window (left, top, right, bottom) of the frame's drawing.
void Window(float out[4]) {
  const WorldNaviView& v = gView;
  if (v.mode == 1) {
    // Shifts the window so that the selection point falls on the cursor's pixel and not on the
    // view's centre. With the defaults the shift is 239.5 * 0.5 / 525, about 0.228. The window is
    // not limited to 0-1.
    const float cu = gState.u + (v.centreX - v.cursorX) * 2.0f * v.halfWidth / v.width;
    const float cv = gState.v + (v.centreY - v.cursorY) * 2.0f * v.halfHeight / v.height;
    out[0] = cu - v.halfWidth, out[1] = cv - v.halfHeight, out[2] = cu + v.halfWidth, out[3] = cv + v.halfHeight;
    return;
  }
  const WorldNaviState& n = GetWorldNaviDisplay();
  out[0] = n.left, out[1] = n.top, out[2] = n.right, out[3] = n.bottom;
}

NaviQuad ViewQuad(int32_t texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  uint32_t color) {
  NaviQuad q;
  q.texture = texture;
  q.menuSet = true;
  q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
  q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
  q.color = color;
  q.queue = 1;
  // The blend changes around the highlights are issued with this same order and the same 1 as the
  // queue, so these values have to change together.
  q.order = gView.order;
  return q;
}

void CellHighlight(int32_t cell, uint32_t color, const float window[4]) {
  const WorldNaviView& v = gView;
  const int32_t column = cell % kWorldGridSize, row = cell / kWorldGridSize;
  // One 32nd of the view, about 16.4 by 13.1 pixels at the default size; the highlight sizes below
  // are multiples of it.
  const float cw = v.width / 32.0f, ch = v.height / 32.0f;
  const float viewLeft = v.centreX - v.width / 2.0f, viewTop = v.centreY - v.height / 2.0f;
  if (v.mode == 1) {
    // The same left edge as the one Window computes for mode 1, so the two formulas must stay in
    // step.
    const float wl = gState.u - v.halfWidth + (v.centreX - v.cursorX) * 2.0f * v.halfWidth / v.width;
    const float wt = gState.v - v.halfHeight + (v.centreY - v.cursorY) * 2.0f * v.halfHeight / v.height;
    // At least 1, so that the remainder below never divides by zero.
    const int32_t iw = std::max(int32_t(v.width), 1), ih = std::max(int32_t(v.height), 1);
    auto wrapTo = [](float value, int32_t m) {
      const int32_t i = int32_t(value);
      // The second remainder makes negatives positive: -10 with m = 525 becomes 515.
      return float(((i % m) + m) % m);
    };
    // The cell's distance from the window's edge is scaled to pixels, then moved back by 0.4 of
    // the quad's width (1.68 of 4.2) and half its height (2.1 of 4.2).
    const float x0 =
        wrapTo((float(column) * cw / v.width - wl) * v.width / (2.0f * v.halfWidth) + viewLeft - 1.68f * cw, iw);
    const float y0 =
        wrapTo((float(row) * ch / v.height - wt) * v.height / (2.0f * v.halfHeight) + viewTop - 2.1f * ch, ih);
    NaviQuad q = ViewQuad(kNaviHighlight, x0, y0, x0 + 4.2f * cw, y0 + 4.2f * ch, 0, 0, 1, 1, color);
    q.menuSet = false;
    // Kept before clipping, since ClipQuadToArea shrinks q in place and the shifted copies need
    // the full size.
    const NaviQuad whole = q;
    const uint32_t cut = ClipQuadToArea(&q, v.centreX, v.centreY, v.width, v.height);
    const struct {
      uint32_t bit;
      // Each bit names a cut side, and the copy moves one view size the opposite way: 1 is the
      // top, 2 the bottom, 4 the left, 8 the right.
      float dx, dy;
    } sides[4] = {{1, 0, v.height}, {2, 0, -v.height}, {4, v.width, 0}, {8, -v.width, 0}};
    for (const auto& s : sides) {
      if (!(cut & s.bit)) continue;
      NaviQuad copy = whole;
      copy.x0 += s.dx, copy.x1 += s.dx, copy.y0 += s.dy, copy.y1 += s.dy;
      ClipQuadToArea(&copy, v.centreX, v.centreY, v.width, v.height);
      Canvas().ScreenQuad(copy);
    }
    Canvas().ScreenQuad(q);
    return;
  }
  const float ww = window[2] - window[0], wh = window[3] - window[1];
  // An empty window would divide by zero below; written this way the test also rejects a NaN.
  if (!(ww > 0.0f) || !(wh > 0.0f)) return;
  // The size hardly depends on the window: at the default view width it is about 135.3 pixels for
  // a window 0.6 wide and 133.6 for the whole map.
  const float qw = 8.4f * cw - 4.2f * ww, qh = 8.4f * ch - 4.2f * wh;
  const float x0 = (float(column) / 32.0f - window[0]) * v.width / ww - 0.4f * qw + viewLeft;
  const float y0 = (float(row) / 32.0f - window[1]) * v.height / wh - 0.5f * qh + viewTop;
  NaviQuad q = ViewQuad(kNaviHighlight, x0, y0, x0 + qw, y0 + qh, 0, 0, 1, 1, color);
  q.menuSet = false;
  Canvas().ScreenQuad(q);
}

// Moves the selection point for this frame, records its screen position in gState and draws the
// cross-hair. It must run before the highlights, which are placed from the moved point in mode 1.
void Cursor(const float window[4]) {
  WorldNaviView& v = gView;
  // Set before the early returns, so a frame without a cursor reports -1.
  gState.screenX = gState.screenY = -1.0f;
  if (v.mode == 2) return;
  // A new selection ends a running slide and jumps straight to its target. If the id has no
  // target, the old point stays, and as lastSelected is already updated the jump is not tried
  // again.
  if (v.selected != gState.lastSelected) {
    gState.sliding = false;
    gState.framesLeft = 0;
    gState.lastSelected = v.selected;
    float u = 0, w = 0;
    bool notYet = false;
    if (!GetMenuTargetPosition(&u, &w, &notYet)) return;
    gState.u = u, gState.v = w, gState.notYet = notYet;
  }
  float x = 0, y = 0;
  if (v.mode == 0) {
    // Scrolling in mode 1 can leave the point outside 0-1, so it is wrapped before it is shown on
    // the whole map.
    gState.u = WrapViewCoordinate(gState.u);
    gState.v = WrapViewCoordinate(gState.v);
    const float ww = window[2] - window[0], wh = window[3] - window[1];
    if (!(ww > 0.0f) || !(wh > 0.0f)) return;
    x = (gState.u - window[0]) * v.width / ww + v.centreX - v.width / 2.0f;
    y = (gState.v - window[1]) * v.height / wh + v.centreY - v.height / 2.0f;
  } else {
    // Also entered in the frame of a new selection; the point is then already on the target, the
    // steps are 0, and scrolling waits until the ten frames are over.
    if (!gState.sliding) {
      float tu = 0, tv = 0;
      bool notYet = false;
      if (GetMenuTargetPosition(&tu, &tv, &notYet)) {
        gState.sliding = true;
        gState.startU = gState.u, gState.startV = gState.v;
        gState.stepU = (tu - gState.u) / 10.0f, gState.stepV = (tv - gState.v) / 10.0f;
        gState.u += gState.stepU, gState.v += gState.stepV;
        // The first of the ten steps was taken just above, so nine remain.
        gState.framesLeft = 9;
      }
    } else if (gState.framesLeft > 0) {
      --gState.framesLeft;
      gState.u += gState.stepU, gState.v += gState.stepV;
    } else {
      gState.u += v.scrollX, gState.v += v.scrollY;
    }
    // In mode 1 the cursor stays at its pixel and the map moves beneath it.
    x = v.cursorX, y = v.cursorY;
  }
  gState.screenX = x, gState.screenY = y;
  // Areas are marked by their cells instead of a cross-hair; the screen point is already stored
  // for readers.
  if (v.selected >= 42 && v.selected <= 117) return;
  if (gState.notYet && v.mode != 1) return;
  const float left = v.centreX - v.width / 2.0f, top = v.centreY - v.height / 2.0f;
  if (!(x > left && x < left + v.width && y > top && y < top + v.height)) return;
  Canvas().ScreenQuad(ViewQuad(kNaviNoTexture, left, y - 1.0f, left + v.width, y + 1.0f, 0, 0, 1, 1, 0xFFFF0000u));
  Canvas().ScreenQuad(ViewQuad(kNaviNoTexture, x - 1.0f, top, x + 1.0f, top + v.height, 0, 0, 1, 1, 0xFFFF0000u));
}

}  // namespace

WorldNaviView* GetWorldNavi() { return &gView; }
const WorldNaviViewState& GetWorldNaviViewState() { return gState; }

// Leaves mode, selection, colour and placement alone. The fresh state has lastSelected at -1, so
// the next draw takes the current selection as new.
void ResetWorldNaviView() {
  gView.halfWidth = gView.halfHeight = 0.25f;
  gView.cursorX = gView.cursorY = 600.0f;
  gState = WorldNaviViewState{};
}

float WrapViewCoordinate(float f) {
  // For example -1.25 keeps -0.25 and becomes 0.75. A negative whole number gives 1, not 0.
  if (f < 0.0f) return f - std::trunc(f) + 1.0f;
  if (f > 1.0f) return f - std::trunc(f);
  return f;
}

const int16_t* GetAreaCells(int32_t area, int32_t* count) {
  *count = 0;
  if (area < 42 || area > 117) return nullptr;
  const CellRange& r = kAreaCells[area - 42];
  if (r.count == 0) return nullptr;
  *count = r.count;
  return kCells + r.first;
}

// Takes the middle of the box around the area's cells, not their average. Area 44 spans columns
// 10-11 and rows 10-11, which gives u = 9.7 / 32 and v = 9.5 / 32. On false the outputs are left
// untouched.
bool AreaSelectionCentre(int32_t area, float* u, float* v) {
  // Cell 527 is column 15, row 16, with the same offsets as the listed cells below.
  if (area == 117) {
    *u = (15.0f - 0.8f) / 32.0f, *v = (16.0f - 1.0f) / 32.0f;
    return true;
  }
  int32_t n = 0;
  const int16_t* cells = GetAreaCells(area, &n);
  if (cells == nullptr) return false;
  // Starting values beyond any cell's coordinate, so the first cell sets all four bounds.
  float minU = 2, maxU = -2, minV = 2, maxV = -2;
  for (int32_t i = 0; i < n; ++i) {
    const float cu = (float(cells[i] % 32) - 0.8f) / 32.0f, cv = (float(cells[i] / 32) - 1.0f) / 32.0f;
    minU = std::min(minU, cu), maxU = std::max(maxU, cu), minV = std::min(minV, cv), maxV = std::max(maxV, cv);
  }
  *u = (minU + maxU) / 2.0f, *v = (minV + maxV) / 2.0f;
  return true;
}

// Finds where the selected id lies on the map; false means the id has no position, and u and v are
// then unchanged. notYet reports that the target is not available at this point of the story,
// which hides the cross-hair outside mode 1.
bool GetMenuTargetPosition(float* u, float* v, bool* notYet) {
  *notYet = false;
  const int32_t id = gView.selected;
  const uint32_t counter = ScenarioCounter();
  auto gadget = [&](int32_t g) {
    Vec3 at{0, 0, 0};
    GetFieldGadgetPosition(&at, g);
    // Without a usable world size the point falls back to the map's corner (0, 0).
    if (!WorldToMap(at.x, at.z, u, v)) *u = *v = 0.0f;
  };
  if (id == 150) {
    *u = GetWorldPlayerPlace().u, *v = GetWorldPlayerPlace().v;
    return true;
  }
  if (id == 5) {
    gadget(1);
    *notYet = counter <= 2390999;
    return true;
  }
  if (id == 17) {
    gadget(0);
    bool allowed = false;
    IsFieldGadgetShown(0, nullptr, &allowed);
    *notYet = !allowed;
    return true;
  }
  // Places are looked up before areas, so an id found in the place table never reaches the area
  // range below.
  if (const WorldPlace* p = FindWorldPlace(id)) {
    *u = (float(p->x) - 2.5f) / 1024.0f, *v = float(p->y) / 1024.0f;
    if (id == 27) *notYet = counter >= 2430000 && counter <= 2999999;
    return true;
  }
  if (id >= 42 && id <= 117) return AreaSelectionCentre(id, u, v);
  return false;
}

void DrawWorldMapMenuView() {
  WorldNaviView& v = gView;
  float window[4];
  Window(window);
  Canvas().ScreenQuad(ViewQuad(kNaviRenderTarget, v.centreX - v.width / 2, v.centreY - v.height / 2,
                               v.centreX + v.width / 2, v.centreY + v.height / 2, window[0], window[1], window[2],
                               window[3], v.color));
  Cursor(window);
  // Computed again because Cursor may have moved the selection point, and the highlights must
  // match where it is now.
  Window(window);
  const bool develop = v.mode == 2;
  const bool area = !develop && v.selected >= 42 && v.selected <= 117;
  if (!develop && !area) return;
  Canvas().ScreenBlend(NaviBlend::kAdditive, 1, v.order);
  if (develop) {
    Pulse(&gState.pulse[1]);
    // The alpha swings between 20 and 80.
    const float alpha = std::sin(gState.pulse[1]) * 30.0f + 50.0f;
    for (int32_t e = 1; e < kDevelopEntries; ++e) {
      int32_t state = 0;
      if (!GetDevelopState(e, &state) || (state != 1 && state != 2)) continue;
      int32_t n = 0;
      // Entry 1 is area 42, so the last entry, 75, is area 116.
      const int16_t* cells = GetAreaCells(e + 41, &n);
      const uint32_t color = state == 1 ? Argb(40, 120, 200, alpha) : Argb(210, 85, 70, alpha);
      for (int32_t i = 0; i < n; ++i)
        if (GetWorldCell(cells[i]) != 0) CellHighlight(cells[i], color, window);
    }
  } else {
    Pulse(&gState.pulse[0]);
    const float alpha = std::sin(gState.pulse[0]) * 30.0f + 50.0f;
    const uint32_t color = Argb(85, 200, 50, alpha);
    if (v.selected == 117) {
      CellHighlight(527, color, window);
    } else {
      int32_t n = 0;
      const int16_t* cells = GetAreaCells(v.selected, &n);
      // Unlike the overview, a selected area shows all its cells, explored or not.
      for (int32_t i = 0; i < n; ++i) CellHighlight(cells[i], color, window);
    }
  }
  // Puts the blend back, so that later drawing at this order is not additive too.
  Canvas().ScreenBlend(NaviBlend::kNormal, 1, v.order);
}

}  // namespace field::world
