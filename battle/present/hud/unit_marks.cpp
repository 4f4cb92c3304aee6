/*
 * Builds the quads for a unit's HUD marks and submits them to the 2D batcher. Four builders append
 * to one shared list in a fixed sequence, and DrawUnitMarks walks that list in the same order
 * inside a single push and pop. The information texts are not quads: their corner and HP string
 * travel in UnitMarkInfo and are drawn right after the window's quad.
 */
#include "battle/present/hud/unit_marks.h"

#include <algorithm>
#include <cstdio>

#include "battle/core/battle_draw.h"
#include "battle/present/hud/hud_text.h"

namespace BTL {
namespace {

constexpr int kMarkQueue = 5;
constexpr int32_t kMarkKey = 0;

// AddRing overwrites these corners by index, so its own corner table has to keep the same order:
// top-left, bottom-left, top-right, bottom-right.
UnitMarkSprite Quad(int32_t texture, float x, float y, float w, float h, uint32_t color, float u, float v, float du,
                    float dv) {
  UnitMarkSprite s;
  s.texture = texture;
  s.v[0] = {x, y, 0, color, u, v, 1, 0};
  s.v[1] = {x, y + h, 0, color, u, v + dv, 1, 0};
  s.v[2] = {x + w, y, 0, color, u + du, v, 1, 0};
  s.v[3] = {x + w, y + h, 0, color, u + du, v + dv, 1, 0};
  return s;
}

// The cursor's rise: 0 at frames 0 and 60, the full bob at frame 30.
float CursorBob(int32_t frame) {
  // The second modulo keeps negative frames in 0..59: frame -1 becomes 59, not -1.
  const int32_t f = ((frame % 60) + 60) % 60;
  return kMarkCursorBob * float(f < 30 ? f : 60 - f) / 30.0f;
}

// The ring's alpha: full at frame 0, fading to half over 45 frames.
uint32_t RingAlpha(int32_t frame) {
  const int32_t f = ((frame % 45) + 45) % 45;
  // Multiplying before dividing keeps the integer steps fine: frame 22 gives 255 - 62 = 193. Frame
  // 44 gives 130, then frame 45 jumps back to 255.
  return uint32_t(255 - f * 128 / 45);
}

void AddCursors(const UnitMarkView& view, std::vector<UnitMarkSprite>* out) {
  Vec3 p;
  if (!(view.cursorSlots & 0xFu) || !WorldToScreen(&p, &view.markerPoint)) return;
  int32_t n = 0;
  for (int32_t i = 0; i < 4; ++i) n += (view.cursorSlots >> i) & 1u;
  const float top = p.y - kMarkCursorSize - CursorBob(view.frame);
  // Counting the cursors first lets the row be centred: slots 0 and 2 at p.x 640 start at 608 and
  // 640.
  float x = p.x - float(n) * kMarkCursorSize * 0.5f;
  for (int32_t i = 0; i < 4; ++i) {
    if (!((view.cursorSlots >> i) & 1u)) continue;
    // The texture cell follows the slot number, not the place in the row, so slot 2 reads from u
    // 0.5 even when it is drawn second.
    out->push_back(Quad(kMarkTexCursor, x, top, kMarkCursorSize, kMarkCursorSize, 0xFFFFFFFFu, 0.25f * float(i), 0.0f,
                        0.25f, 0.25f));
    x += kMarkCursorSize;
  }
}

void AddRing(const UnitMarkView& view, std::vector<UnitMarkSprite>* out) {
  // Written as a negated comparison so that a NaN radius is rejected along with zero and negative
  // ones.
  if (!view.aimRing || !(view.aimRadius > 0.0f)) return;
  // The ring lies flat: its square turned 90 degrees about x onto the ground.
  const float r = view.aimRadius, y = view.aimPoint.y + kMarkRingLift;
  const Vec3 corners[4] = {{view.aimPoint.x - r, y, view.aimPoint.z + r},
                           {view.aimPoint.x - r, y, view.aimPoint.z - r},
                           {view.aimPoint.x + r, y, view.aimPoint.z + r},
                           {view.aimPoint.x + r, y, view.aimPoint.z - r}};
  UnitMarkSprite s = Quad(kMarkTexRing, 0, 0, 0, 0, (RingAlpha(view.frame) << 24) | 0xFFFFFFu, 0, 0, 1, 1);
  for (int k = 0; k < 4; ++k) {
    Vec3 q;
    // One corner that fails to project drops the whole ring, since the quad is pushed only after
    // all four succeed.
    if (!WorldToScreen(&q, &corners[k])) return;
    s.v[k].x = q.x;
    s.v[k].y = q.y;
  }
  out->push_back(s);
}

void AddInfo(const UnitMarkView& view, std::vector<UnitMarkSprite>* out, UnitMarkInfo* info) {
  Vec3 p;
  if (!view.targetInfo || !WorldToScreen(&p, &view.headPoint)) return;
  // The left edge stays within 32..928 and the top within 32..600. A head point at (640, 360) puts
  // the window at (480, 256).
  const float x = std::clamp(p.x - kMarkInfoWidth * 0.5f, kMarkInfoMargin, 1280.0f - kMarkInfoMargin - kMarkInfoWidth);
  const float y =
      std::clamp(p.y - 16.0f - kMarkInfoHeight, kMarkInfoMargin, 720.0f - kMarkInfoMargin - kMarkInfoHeight);
  out->push_back(Quad(kMarkTexWindow, x, y, kMarkInfoWidth, kMarkInfoHeight, 0xC0FFFFFFu, 0, 0, 1, 1));
  if (!info) return;
  char hp[32];
  // Two int32 values take at most 11 characters each, so with the slash and terminator the text
  // fits in 32 bytes.
  std::snprintf(hp, sizeof hp, "%5d/%5d", view.hp, view.maxHp);
  info->shown = true;
  info->x = x;
  info->y = y;
  info->hpText = hp;
}

void AddGauge(const UnitMarkView& view, std::vector<UnitMarkSprite>* out) {
  Vec3 p;
  if (!view.hpGauge || !WorldToScreen(&p, &view.markerPoint)) return;
  const float top = p.y - kMarkGaugeFrameHeight;
  out->push_back(Quad(kMarkTexGauge, p.x - kMarkGaugeFrameWidth * 0.5f, top, kMarkGaugeFrameWidth,
                      kMarkGaugeFrameHeight, 0xFFFFFFFFu, 0, 0, 0.25f, 1));
  // The bar shrinks from its top while its bottom stays put: with 39 emptied it starts 39 lower,
  // is 39 tall and samples v from 0.5 to 1. At 78 or more only the frame remains.
  const float empty = std::clamp(view.hpGaugeEmpty, 0.0f, kMarkGaugeBar);
  if (empty >= kMarkGaugeBar) return;
  const float barTop = top + 4.0f;
  out->push_back(Quad(kMarkTexGauge, p.x - kMarkGaugeBarWidth * 0.5f, barTop + empty, kMarkGaugeBarWidth,
                      kMarkGaugeBar - empty, kMarkGaugeBarColor, 0.25f, empty / kMarkGaugeBar, 0.125f,
                      1.0f - empty / kMarkGaugeBar));
}

}  // namespace

void BuildUnitMarkSprites(const UnitMarkView& view, std::vector<UnitMarkSprite>* out, UnitMarkInfo* info) {
  out->clear();
  // Clears the result of an earlier build, so shown cannot stay true once the information is
  // hidden.
  if (info) *info = UnitMarkInfo{};
  AddCursors(view, out);
  AddRing(view, out);
  AddInfo(view, out, info);
  AddGauge(view, out);
}

void DrawUnitMarks(const UnitMarkView& view, CSysTexObj* const textures[kMarkTexCount]) {
  static std::vector<UnitMarkSprite> sprites;  // units draw from one thread; kept to spare allocations
  UnitMarkInfo info;
  BuildUnitMarkSprites(view, &sprites, &info);
  CSysPrimitive* batch = GetBtl2DBatcher();
  if (sprites.empty() || !batch) return;
  // Both early returns come before a successful push, so neither leaves a state to pop.
  if (!PushRenderState(kMarkQueue, kMarkKey)) return;
  for (const UnitMarkSprite& s : sprites) {
    batch->Begin(CSysPrimitive::kTriangleStrip);
    batch->SetTexture(textures ? textures[s.texture] : nullptr, nullptr);
    batch->AddVertices(s.v, 4);
    batch->Draw(kMarkQueue, kMarkKey, 0, 0);
    // The information's two lines on their window.
    if (s.texture == kMarkTexWindow && info.shown) {
      CBtl2DString name, hp;
      name.SetText(view.name.c_str());
      name.SetPosition(info.x + 16.0f, info.y + 8.0f);
      name.Draw();
      hp.SetText(info.hpText.c_str());
      hp.SetPosition(info.x + 16.0f, info.y + 8.0f + kBtl2DLineHeight);
      hp.Draw();
    }
  }
  PopRenderState(kMarkQueue, kMarkKey);
}

}  // namespace BTL
