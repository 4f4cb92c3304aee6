// The world navigation map: its display state, tasks and composition.
#include "field/world/world_navi.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/screen_fade.h"
#include "field/map/field_data_view.h"
#include "field/map/script_context.h"
#include "field/world/field_gadgets.h"
#include "field/world/field_vehicles.h"
#include "field/world/navi_canvas.h"
#include "field/world/navi_window.h"
#include "field/world/world_explore.h"
#include "field/world/world_menu_view.h"
#include "game/state/game_data.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "menu/book/menu_tables.h"

namespace field::world {
namespace {

// Composes the explored world into a 1024 by 1024 render target and shows it on the field and in
// the menu. OpenWorldNavi creates a work task and a draw task and marks the target busy; both
// steps do nothing while it is not busy. The work step fits the window, explores, and composes
// only when a full redraw is due or a cell is still being revealed. gNavi is shared by all of
// this: clearing its fullDrawn asks for a full redraw, and its reveal slots hold the cells that
// appear gradually.
struct NaviTasks {
  TaskHandle work = 0, draw = 0;
};
NaviTasks gTasks;
WorldNaviState gNavi;

// Left and top in target pixels of the continent pictures, indexed by continent number. Numbers
// 6-8 share one spot and 9-14 another, so IsContinentSuperseded has to leave out the replaced
// ones.
constexpr float kOverlay[18][2] = {{0, 0},    {624, 392}, {816, 200}, {544, 864}, {120, 264}, {168, 408},
                                   {768, 24}, {768, 24},  {768, 24},  {632, 0},   {632, 0},   {632, 0},
                                   {632, 0},  {632, 0},   {632, 0},   {448, 448}, {16, 24},   {120, 544}};

bool Flag(int f) { return GetSystemFlag(f); }
NaviCanvas& Canvas() { return *GetNaviCanvas(); }

void TaskFieldMapWork(TaskHandle) { NaviWorkStep(); }
void TaskFieldMapDraw(TaskHandle) { NaviDrawStep(); }

NaviQuad TargetQuad(int32_t texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    uint32_t color) {
  NaviQuad q;
  q.texture = texture;
  // The texture set follows the mode, which is why a change of mode needs a full redraw.
  q.menuSet = gNavi.menuMode;
  q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
  q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
  q.color = color;
  return q;
}

uint32_t Black(float alpha) {
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  // The colour is zero and only the opacity varies; 0.1 rounds to 26 of 255.
  return uint32_t(a * 255.0f + 0.5f) << 24;
}

// Place 27 is withheld while the counter is 2430000-2999999, both ends included, and place 13 from
// 3600060 on. The icons and the party's marker both ask here, so they agree.
bool PlaceRulesAllow(int32_t id, uint32_t counter) {
  if (id == 27 && counter >= 2430000 && counter <= 2999999) return false;
  if (id == 13 && counter > 3600059) return false;
  return true;
}

// A marker at a world position, in target pixels (menu mode).
void TargetMarker(float x, float z, float sheetX, float sheetY, float w, float h, bool party) {
  const auto header = GetFieldDataView().GetHeader();
  // A zero size would divide by zero below, so nothing is drawn until the sizes are known.
  if (!header || header->worldWidth == 0.0f || header->worldDepth == 0.0f) return;
  // The world's origin lands on pixel 512, and z runs upwards. In a world 8000 wide, x = -4000
  // gives 0 before the marker's half width is taken off.
  float left = x * 1024.0f / header->worldWidth + 512.0f - w * 0.5f;
  float top = 512.0f - z * 1024.0f / header->worldDepth - h * 0.5f;
  // The default menu view shows the square target as 525 by 420, stretched 1.25 times sideways;
  // 0.8 of the width cancels that.
  const float drawn = 0.8f * w;
  if (party) {
    left += 0.4f * w;
    // Together with the half height already taken off, this puts the marker's bottom edge on the
    // point, so the party's marker stands above its position.
    top -= 0.5f * h;
  }
  Canvas().TargetQuad(TargetQuad(kNaviSetEntry0 + 18, left, top, left + drawn, top + h, sheetX / 128.0f,
                                 sheetY / 128.0f, (sheetX + w) / 128.0f, (sheetY + h) / 128.0f, 0xFFFFFFFFu));
}

// Draws the gadgets, the waiting vehicle and then the party over the composed map. The party's
// branch depends on the last recorded place, and exactly one branch is taken.
void TargetMarkers() {
  const uint32_t counter = ScenarioCounter();
  Vec3 g1{0, 0, 0}, g0{0, 0, 0};
  GetFieldGadgetPosition(&g1, 1);
  GetFieldGadgetPosition(&g0, 0);
  bool allowed0 = false;
  IsFieldGadgetShown(0, nullptr, &allowed0);
  if (counter >= 2391000) TargetMarker(g1.x, g1.z, 0, 24, 48, 48, false);
  // Vehicle 1 is marked only while it has a state, vehicle 0 has none and nobody is riding.
  if (counter >= 2510000 && GetVehicleState(1) != 0 && GetVehicleState(0) == 0 && GetRiddenVehicle() < 0) {
    const Vec3 ship = GetVehiclePosition(1);
    TargetMarker(ship.x, ship.z, 48, 24, 56, 32, false);
  }
  if (allowed0) TargetMarker(g0.x, g0.z, 0, 72, 56, 32, false);
  // The party: by the place or area it was last recorded in.
  const int32_t last = GetGameData().GetLastWorldMapBit();
  if (last == 5) {
    // Moved 48 world units to the left, so it does not cover the gadget's own marker.
    TargetMarker(g1.x - 48.0f, g1.z, 104, 24, 24, 32, true);
    return;
  }
  if (last == 17) {
    // While gadget 0 is not allowed, the party gets no marker at all.
    if (allowed0) TargetMarker(g0.x, g0.z, 104, 24, 24, 32, true);
    return;
  }
  const WorldPlace* place = FindWorldPlace(last);
  // On the world map itself the recorded place is passed over and the live position below is used.
  if (place && !Flag(kFlagWorldMap)) {
    if (place->hidden || !PlaceRulesAllow(last, counter)) return;
    const float x = float(place->x), y = float(place->y);
    // The same picture as the other party markers: 0.8125 and 0.1875 of 128 are sheet position
    // (104, 24), and 19.2 is 0.8 of the width 24.
    Canvas().TargetQuad(TargetQuad(kNaviSetEntry0 + 18, x - 7.6f, y - 29.0f, x - 7.6f + 19.2f, y + 3.0f, 0.8125f,
                                   0.1875f, 1.0f, 0.4375f, 0xFFFFFFFFu));
    return;
  }
  const WorldPlayerPlace& p = GetWorldPlayerPlace();
  const auto header = GetFieldDataView().GetHeader();
  if (!header) return;
  // Turns the 0-1 place back into world units, since TargetMarker expects those: u = 0.5 gives x =
  // 0.
  const float x = p.u * header->worldWidth - header->worldWidth * 0.5f;
  const float z = header->worldDepth * 0.5f - p.v * header->worldDepth;
  TargetMarker(x, z, 104, 24, 24, 32, true);
}

void PlaceIcons() {
  const uint32_t counter = ScenarioCounter();
  const CGameData& game = GetGameData();
  const CWorldData* data = GetWorldData();
  const WorldPlace* places = GetWorldPlaces();
  for (int32_t i = 0; i < kWorldPlaceCount; ++i) {
    const WorldPlace& p = places[i];
    // A place at (0, 0) counts as having no position on the map.
    if (!game.IsWorldMapBit(p.id) || p.hidden || (p.x == 0 && p.y == 0) || !PlaceRulesAllow(p.id, counter)) continue;
    const uint8_t* record = data ? data->Find(p.id) : nullptr;
    const int32_t kind = record ? int32_t(base::LoadU32LE(record + 12)) : 0;
    // Kind 1 uses the first icon of the sheet and kind 2 the one 24 pixels to its right. Other
    // kinds, a missing record and missing world data all end without an icon.
    const float column = kind == 1 ? 0.0f : kind == 2 ? 24.0f : -1.0f;
    if (column < 0.0f) continue;
    const float u0 = column / 128.0f, u1 = (column + 24.0f) / 128.0f, v1 = 24.0f / 128.0f;
    // Place 19 gets a second icon at this fixed spot besides the one at its own position.
    if (p.id == 19)
      Canvas().TargetQuad(TargetQuad(kNaviSetEntry0 + 18, 238, 778, 257.2f, 802, u0, 0, u1, v1, 0xFFFFFFFFu));
    const float x = float(p.x) - 12.0f, y = float(p.y) - 12.0f;
    Canvas().TargetQuad(TargetQuad(kNaviSetEntry0 + 18, x, y, x + 19.2f, y + 24.0f, u0, 0, u1, v1, 0xFFFFFFFFu));
  }
}

}  // namespace

WorldNaviState& GetWorldNaviDisplay() { return gNavi; }

void LoadWorldNavi() {
  LoadNaviTextures();
  RegisterFieldSaveBlock();
}

void ReleaseWorldNavi() {
  // The tasks go before the textures, so no later step can draw with released ones.
  TaskKill(&gTasks.work);
  TaskKill(&gTasks.draw);
  gTasks = NaviTasks{};
  ReleaseNaviTextures();
}

void OpenWorldNavi() {
  // Checked so that opening twice does not create a second pair of tasks; the state below is reset
  // even so.
  if (!TaskIsAlive(&gTasks.work)) TaskCreate(&gTasks.work, 1, TaskFieldMapWork, 128, nullptr, "FieldMapWork");
  if (!TaskIsAlive(&gTasks.draw)) TaskCreate(&gTasks.draw, 6, TaskFieldMapDraw, 128, nullptr, "FieldMapDraw");
  gNavi = WorldNaviState{};
  SetDevelopRegion(6);
  ResetWorldNaviView();
  // Without the busy mark both steps return at once, so this is what sets them going.
  if (CommonRenderTarget* t = GetCommonRenderTarget(); t && !t->IsBusy()) t->SetBusy();
}

void CloseWorldNavi() {
  if (CommonRenderTarget* t = GetCommonRenderTarget(); t && t->IsBusy()) t->ClearBusy();
  TaskKill(&gTasks.work);
  TaskKill(&gTasks.draw);
  gTasks = NaviTasks{};
}
bool IsWorldNaviOpen() { return TaskIsAlive(&gTasks.work); }

void SetFieldNaviValue(int32_t mode) {
  gNavi.menuMode = mode != 0;
  gNavi.fullDrawn = false;
}
int16_t GetWorldNaviState() { return gNavi.window.state; }

// Takes the first free slot, one with a negative cell. With all slots taken the cell is not
// queued, and it then appears at the next full redraw if it is marked as seen.
void QueueRevealCell(int32_t cell) {
  for (int32_t i = 0; i < kRevealSlots; ++i) {
    if (gNavi.revealCell[i] >= 0) continue;
    gNavi.revealCell[i] = cell;
    gNavi.revealFrames[i] = 0;
    return;
  }
}
bool IsNaviFullyDrawn() { return gNavi.fullDrawn; }
void MarkNaviForFullRedraw() { gNavi.fullDrawn = false; }

// Works out a square window around the seen cells and moves the shown window towards it, once per
// work step.
void FitNaviWindow() {
  int32_t minC = kWorldGridSize, maxC = -1, minR = kWorldGridSize, maxR = -1;
  for (int32_t i = 0; i < kWorldCells; ++i) {
    if (GetWorldCell(i) == 0) continue;
    const int32_t c = i % kWorldGridSize, r = i / kWorldGridSize;
    minC = std::min(minC, c), maxC = std::max(maxC, c);
    minR = std::min(minR, r), maxR = std::max(maxR, r);
  }
  // With no cell seen, the box falls on cell 0 instead of staying inside out.
  if (maxC < 0) minC = maxC = minR = maxR = 0;
  const float su = std::min(float(maxC - minC) / 32.0f, 1.0f), sv = std::min(float(maxR - minR) / 32.0f, 1.0f);
  // The wider span is used as half the side, which leaves room around the cells; the side stays
  // between 0.6 and 1. The new game's cells span 2 by 3, so h is 0.3.
  const float h = std::clamp(std::max(su, sv), 0.3f, 0.5f);
  auto centre = [h](float span, int32_t first) {
    float c = span / 2.0f + float(first) / 32.0f;
    const float unmoved = c;
    if (c - h < 0.0f) c = h;
    // Pushes a window that crosses an edge back inside; as h is at most 0.5, only one side can
    // need it. For the new game's columns, 0.78125 + 0.3 passes 1 by 0.08125, so the centre
    // becomes 0.7 and the window 0.4-1.
    if (unmoved + h > 1.0f) c -= unmoved + h - 1.0f;
    return c;
  };
  const float cu = centre(su, minC), cv = centre(sv, minR);
  WorldNaviState& n = gNavi;
  const float tl = cu - h, tt = cv - h, tr = cu + h, tb = cv + h;
  // -1 marks a window that was never placed, and that one jumps straight to its target.
  if (n.left == -1.0f) {
    n.left = tl, n.top = tt, n.right = tr, n.bottom = tb;
  } else {
    // An edge eases outwards by 0.005 a step but moves inwards at once. Going from 0.4 to 0.3
    // takes about 20 steps, and a last step that goes too far is put right by the next one.
    n.left = n.left > tl ? n.left - 0.005f : tl;
    n.top = n.top > tt ? n.top - 0.005f : tt;
    n.right = n.right < tr ? n.right + 0.005f : tr;
    n.bottom = n.bottom < tb ? n.bottom + 0.005f : tb;
  }
  n.left = std::max(n.left, 0.0f), n.top = std::max(n.top, 0.0f);
  n.right = std::min(n.right, 1.0f), n.bottom = std::min(n.bottom, 1.0f);
}

// Draws a 64 by 80 brush that starts 16 pixels left of and above its 32-pixel cell, so
// neighbouring brushes overlap.
void DrawCellBrush(int32_t column, int32_t row, float alpha) {
  NaviQuad q =
      TargetQuad(kNaviSetEntry0 + 19, 32.0f * float(column) - 16.0f, 32.0f * float(row) - 16.0f,
                 32.0f * float(column) - 16.0f + 64.0f, 32.0f * float(row) - 16.0f + 80.0f, 0, 0, 1, 1, Black(alpha));
  const NaviQuad whole = q;
  const uint32_t cut = ClipQuadToArea(&q, 512.0f, 512.0f, 1024.0f, 1024.0f);
  Canvas().TargetQuad(q);
  // Each clipped side gets the part beyond it drawn on the far side.
  const struct {
    uint32_t bit;
    float dx, dy;
  } sides[4] = {{1, 0, 1024}, {2, 0, -1024}, {4, 1024, 0}, {8, -1024, 0}};
  for (const auto& s : sides) {
    if (!(cut & s.bit)) continue;
    // In column 0 the brush covers x from -16 to 48; the copy starts at 1008 and its part up to
    // 1024 fills the opposite edge.
    NaviQuad copy = whole;
    copy.x0 += s.dx, copy.x1 += s.dx, copy.y0 += s.dy, copy.y1 += s.dy;
    ClipQuadToArea(&copy, 512.0f, 512.0f, 1024.0f, 1024.0f);
    Canvas().TargetQuad(copy);
  }
}

void ComposeNaviTarget() {
  NaviCanvas& c = Canvas();
  c.BeginTarget();
  // Read once here, because the flag is set again before the end.
  const bool full = !gNavi.fullDrawn;
  if (full) {
    c.ClearTarget();
    // The pictures write colour and leave the alpha to the brushes below, so an unseen cell can
    // hold its picture without showing it.
    c.SetBlend(NaviBlend::kColorOnly);
    c.TargetQuad(TargetQuad(kNaviSetEntry0, 0, 0, 1024, 1024, 0, 0, 1, 1, 0xFFFFFFFFu));
    const uint32_t bits = GetContinentBits();
    for (int32_t n = 1; n <= 17; ++n) {
      // Bit n belongs to continent n, so bit 0 is not looked at.
      if (!(bits & (1u << n)) || IsContinentSuperseded(n)) continue;
      float w = 0, h = 0;
      if (!c.TextureSize(kNaviSetEntry0 + n, gNavi.menuMode, &w, &h)) continue;
      c.TargetQuad(TargetQuad(kNaviSetEntry0 + n, kOverlay[n][0], kOverlay[n][1], kOverlay[n][0] + w,
                              kOverlay[n][1] + h, 0, 0, 1, 1, 0xFFFFFFFFu));
    }
    PlaceIcons();
    if (gNavi.menuMode) TargetMarkers();
  }
  c.SetBlend(NaviBlend::kAlphaAccumulate);
  for (int32_t i = 0; i < kRevealSlots; ++i) {
    const int32_t cell = gNavi.revealCell[i];
    if (cell < 0) continue;
    DrawCellBrush(cell % kWorldGridSize, cell / kWorldGridSize, 0.1f);
    // Each composition adds one layer at 0.1; after eleven the cell is finished and its slot is
    // free again.
    if (++gNavi.revealFrames[i] >= 11) {
      gNavi.revealCell[i] = -1;
      gNavi.revealFrames[i] = 0;
    }
  }
  if (full) {
    for (int32_t i = 0; i < kWorldCells; ++i)
      if (GetWorldCell(i) != 0) DrawCellBrush(i % kWorldGridSize, i / kWorldGridSize, 1.0f);
    gNavi.fullDrawn = true;
  }
  c.SetBlend(NaviBlend::kColorOnly);
  c.EndTarget();
}

void NaviWorkStep() {
  // On the world map a pause stops the whole step, unless kFlagNoAutoResume is set.
  if (Flag(kFlagWorldMap) && !Flag(kFlagNoAutoResume) && Flag(kFlagPaused)) return;
  CommonRenderTarget* target = GetCommonRenderTarget();
  if (target == nullptr || !target->IsBusy()) return;
  FitNaviWindow();
  // The place must be current before ExploreStep, which reveals cells from it; composing comes
  // later, so a cell queued in this step gets its first layer at once.
  RefreshWorldPlayerPlace();
  if (Flag(kFlagWorldMap) && !IsFading()) ExploreStep();
  bool revealing = false;
  for (int32_t cell : gNavi.revealCell) revealing = revealing || cell >= 0;
  if (!gNavi.fullDrawn || revealing) ComposeNaviTarget();
  // These states hold back only the window's step and the develop timer; the map above has already
  // been brought up to date.
  if (Flag(kFlagNoAutoResume) || Flag(kFlagControlLock) || IsFading()) return;
  NaviWindowStep();
  DevelopTimerStep();
}

void NaviDrawStep() {
  CommonRenderTarget* target = GetCommonRenderTarget();
  // Nothing is drawn in battle, before the game runs or without a busy target.
  if (!Flag(kFlagGameRunning) || Flag(kFlagBattle) || target == nullptr || !target->IsBusy()) return;
  if (gNavi.menuMode) DrawWorldMapMenuView();
  if (!Flag(kFlagNoAutoResume)) DrawNaviWindow();
}

}  // namespace field::world
