// The field navigation window, its markers and the compass.
#include "field/world/navi_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/world_map_effects.h"
#include "field/map/field_data_view.h"
#include "field/map/script_context.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "field/world/field_camera.h"
#include "field/world/field_gadgets.h"
#include "field/world/field_vehicles.h"
#include "field/world/navi_canvas.h"
#include "field/world/world_explore.h"
#include "field/world/world_input.h"
#include "field/world/world_navi.h"
#include "input/bindings/action_table.h"
#include "input/input.h"

namespace field::world {
namespace {

// 180 / pi: the player's place gives radians, while NaviQuad::rotation is in degrees.
constexpr float kToDegrees = 57.29578f;

// Handles of the compass task and its effect; 0 stands for none.
struct Compass {
  TaskHandle task = 0;
  uint64_t effect = 0;
};
Compass gCompass;

// Counts as not pressed when the active slot's pad state cannot be filled.
bool DefaultButton() {
  PadState pad;
  return FillPadState(GetActivePlayerSlot(), &pad) && ActionPressed(ACTION_Switch_Minimap_Display);
}
bool (*gButton)() = DefaultButton;

bool Flag(int f) { return GetSystemFlag(f); }
NaviCanvas& Canvas() { return *GetNaviCanvas(); }
// The window's state lives in the navigation display, so stepping, drawing and the compass all see
// the same one.
WorldNaviWindow& W() { return GetWorldNaviDisplay().window; }

// Clamping keeps the alpha within its byte: 305 / 255 gives 255 and does not spill out of the top
// bits. The added 0.5 rounds to nearest, so 0.8 becomes 204, or 0xCCFFFFFF.
uint32_t White(float alpha01) {
  const float a = std::clamp(alpha01, 0.0f, 1.0f);
  return (uint32_t(a * 255.0f + 0.5f) << 24) | 0xFFFFFFu;
}

// Turns a position and size into the two corners of NaviQuad. Fields not set here keep their
// defaults: no rotation, no gradient, and the navigation set, not the menu set.
NaviQuad ScreenQuad(int32_t texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                    uint32_t color, int32_t order) {
  NaviQuad q;
  q.texture = texture;
  q.x0 = x, q.y0 = y, q.x1 = x + w, q.y1 = y + h;
  q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
  q.color = color;
  q.queue = 1;
  q.order = order;
  return q;
}

// The eight-piece frame around a box from the pieces of a texture cut at
// the four coordinates in both directions.
void Frame(int32_t texture, float left, float top, float right, float bottom, float piece, const float cut[4],
           uint32_t inner, uint32_t outer, bool gradient, int32_t order) {
  // Corners keep the size of piece while the pieces between them stretch. The resting mini-map's
  // box from 980 to 1180 with piece 40 gives 980, 1020, 1140 and 1180.
  const float xs[4] = {left, left + piece, right - piece, right};
  const float ys[4] = {top, top + piece, bottom - piece, bottom};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // The middle cell is left out so that the frame does not cover the map.
      if (r == 1 && c == 1) continue;
      NaviQuad q = ScreenQuad(texture, xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r], cut[c], cut[r], cut[c + 1],
                              cut[r + 1], inner, order);
      q.gradient = gradient;
      q.outerColor = outer;
      Canvas().ScreenQuad(q);
    }
}

// A marker or a target at map coordinates in an area showing the window
// (left, top, right, bottom).
void AreaQuad(float mu, float mv, const float window[4], float cx, float cy, float aw, float ah, float sx, float sy,
              float sw, float sh, float scale, float alpha, int32_t order) {
  const float ww = window[2] - window[0], wh = window[3] - window[1];
  // Both sizes are divisors below. The negated form also turns away NaN.
  if (!(ww > 0.0f) || !(wh > 0.0f)) return;
  // Maps the point linearly into the area, then moves back by 0.3 of the sprite's size. That is
  // half of the 0.6 scale Markers passes, so a 48 wide sprite is drawn 28.8 wide, starts 14.4 to
  // the left and sits centred. Another scale would need another factor.
  const float x = cx - aw / 2 - 0.3f * sw + (mu - window[0]) * aw / ww;
  const float y = cy - ah / 2 - 0.3f * sh + (mv - window[1]) * ah / wh;
  NaviQuad q = ScreenQuad(kNaviSetEntry0 + 18, x, y, scale * sw, scale * sh, sx / 128.0f, sy / 128.0f,
                          (sx + sw) / 128.0f, (sy + sh) / 128.0f, White(alpha / 128.0f), order);
  ClipQuadToArea(&q, cx, cy, aw, ah);
  // After clipping, a quad outside the area has no positive size left and is not drawn.
  if (q.x1 > q.x0 && q.y1 > q.y0) Canvas().ScreenQuad(q);
}

void Markers(const float window[4], float cx, float cy, float aw, float ah, float alpha) {
  if (GetWorldNaviDisplay().menuMode) return;
  auto marker = [&](const Vec3& at, float sx, float sy, float sw, float sh) {
    float mu = 0, mv = 0;
    if (!WorldToMap(at.x, at.z, &mu, &mv)) return;
    // The margin of 0.02 lets a marker whose centre has just left the window still show the part
    // that reaches in; AreaQuad cuts off the rest.
    if (mu < window[0] - 0.02f || mu > window[2] + 0.02f || mv < window[1] - 0.02f || mv > window[3] + 0.02f) return;
    AreaQuad(mu, mv, window, cx, cy, aw, ah, sx, sy, sw, sh, 0.6f, alpha, -2);
  };
  Vec3 g{0, 0, 0};
  GetFieldGadgetPosition(&g, 1);
  marker(g, 0, 24, 48, 48);
  // Stays false unless the query sets it, so gadget 0 is marked on permission, while gadget 1
  // above is marked without asking.
  bool allowed = false;
  IsFieldGadgetShown(0, nullptr, &allowed);
  GetFieldGadgetPosition(&g, 0);
  if (allowed) marker(g, 0, 72, 56, 32);
  // Vehicle 1 is marked from this scenario point on, while it has a state, vehicle 0 has none and
  // nothing is being ridden (a negative index).
  if (ScenarioCounter() >= 2510000 && GetVehicleState(1) != 0 && GetVehicleState(0) == 0 && GetRiddenVehicle() < 0)
    marker(GetVehiclePosition(1), 48, 24, 56, 32);
  // Mini-game targets.
  std::vector<WorldMapEffect> targets;
  if (!WorldMapEffectQuery(&targets)) return;
  for (const WorldMapEffect& t : targets) {
    float mu = 0, mv = 0;
    if (!WorldToMap(t.position.x, t.position.z, &mu, &mv)) continue;
    // Unlike the markers above, targets get no margin: one disappears as soon as its centre leaves
    // the window.
    if (mu < window[0] || mu > window[2] || mv < window[1] || mv > window[3]) continue;
    const float ww = window[2] - window[0], wh = window[3] - window[1];
    // 7.2 is half of the 14.4 pixel sprite, which centres it on the target.
    const float x = cx - aw / 2 + (mu - window[0]) * aw / ww - 7.2f;
    const float y = cy - ah / 2 + (mv - window[1]) * ah / wh - 7.2f;
    // Chooses between two neighbouring 24 pixel cells of the 128 wide sheet: 48 to 72 without the
    // flag, 72 to 96 with it.
    const float k = t.flag ? 1.0f : 0.0f;
    NaviQuad q = ScreenQuad(kNaviSetEntry0 + 18, x, y, 14.4f, 14.4f, (48 + 24 * k) / 128.0f, 0.0f,
                            (72 + 24 * k) / 128.0f, 24.0f / 128.0f, White(alpha / 128.0f), -2);
    ClipQuadToArea(&q, cx, cy, aw, ah);
    if (q.x1 > q.x0 && q.y1 > q.y0) Canvas().ScreenQuad(q);
  }
}

void Arrows(float cameraX, float cameraY, float cw, float ch, float charaX, float charaY, float aw, float ah,
            uint32_t color, int32_t order) {
  const WorldPlayerPlace& p = GetWorldPlayerPlace();
  NaviQuad camera = ScreenQuad(kNaviArrows, cameraX, cameraY, cw, ch, 0, 0, 0.5625f, 0.75f, color, order);
  camera.rotation = p.cameraYaw * kToDegrees;
  Canvas().ScreenQuad(camera);
  NaviQuad chara = ScreenQuad(kNaviArrows, charaX, charaY, aw, ah, 0.5625f, 0, 0.8125f, 0.3125f, color, order);
  chara.rotation = p.heading * kToDegrees;
  Canvas().ScreenQuad(chara);
}

void TaskWorkFieldInformation(TaskHandle) { FieldInformationStep(); }

}  // namespace

// Forgets both handles without stopping what they refer to, so call it before Start or after Stop.
void FieldInformationInit() { gCompass = Compass{}; }
// Calling it again while the task lives changes nothing.
void FieldInformationStart() {
  if (!TaskIsAlive(&gCompass.task))
    TaskCreate(&gCompass.task, 1, TaskWorkFieldInformation, 128, nullptr, "TaskWorkFieldInformation");
}
void FieldInformationStop() {
  // The task goes before the effect, since another step would create the effect anew.
  TaskKill(&gCompass.task);
  gCompass.task = 0;
  if (gCompass.effect != 0) EffectObjectRelease(&gCompass.effect, false);
  gCompass.effect = 0;
}
bool IsFieldInformationTaskAlive() { return TaskIsAlive(&gCompass.task); }
uint64_t GetCompassEffect() { return gCompass.effect; }

void FieldInformationStep() {
  if (Flag(kFlagBattle) || Flag(kFlagNoAutoResume)) return;
  // Covers the first run as well as an effect that has ended. If creation fails, the lookup below
  // finds no record and the next run tries again.
  if (!EffectObjectIsActive(gCompass.effect)) {
    gCompass.effect = 0;
    EffectArg arg;
    InitEffectParams(&arg);
    CreateEffectFromCharaPackMember(&gCompass.effect, "E_A015_COMPASS", &arg);
  }
  if (EffectObjectRecord* r = EffectObjectGet(gCompass.effect)) {
    float yaw = 0, pitch = 0;
    GetFieldCameraAngles(&yaw, &pitch);
    // The compass reads the two angles from the creator's two words.
    std::memcpy(&r->arg.user[0], &yaw, sizeof yaw);
    std::memcpy(&r->arg.user[1], &pitch, sizeof pitch);
    // The flag follows the window: set in state 2, where no map is shown, and cleared in states 0
    // and 1.
    EffectObjectSetFlags(gCompass.effect, 0x20, W().state == 2);
  }
}

// Null restores the pad's button, so gButton can be called without a test.
void SetNaviButtonSource(bool (*pressed)()) { gButton = pressed ? pressed : DefaultButton; }

void NaviWindowStep() {
  WorldNaviWindow& w = W();
  const bool pressed = gButton();
  // A press during an animation is dropped, not remembered. The state changes at the start, 0 to 1
  // to 2 and back to 0, so while animating it names the view being moved to.
  if (pressed && !w.animating) {
    w.state = int16_t((w.state + 1) % 3);
    w.counter = 0;
    w.animating = true;
  }
  if (!w.animating) return;
  // The old value is tested below, so "c > 10" ends on the 12th step and "c > 20" on the 22nd.
  const int32_t c = w.counter++;
  switch (w.state) {
    case 0:
      w.miniAlpha = std::min(w.miniAlpha + 15.0f, 150.0f);
      if (c > 10) w.animating = false;
      break;
    case 1:
      // Over 22 steps the mini-map moves 748 to the left and grows from 180 x 122 to 686 x 540. It
      // fades from 150 to 0 in the first 10 steps, and the big map goes on to its limit of 85.
      w.xOffset -= 34.0f;
      w.width += 23.0f;
      w.height += 19.0f;
      w.miniAlpha = std::max(w.miniAlpha - 15.0f, 0.0f);
      w.bigAlpha = std::min(w.bigAlpha + 4.0f, 85.0f);
      if (c > 20) w.animating = false;
      break;
    default:
      w.bigAlpha = std::max(w.bigAlpha - 8.0f, 0.0f);
      if (c > 10) {
        // The mini-map's size and place are put back here, once the big map has faded from 85 to
        // 0, so the jump is not seen. State 0 relies on this: it changes the alpha alone.
        w.width = 180.0f, w.height = 122.0f, w.xOffset = w.yOffset = 0.0f;
        w.animating = false;
      }
      break;
  }
}

void DrawNaviWindow() {
  const WorldNaviWindow& w = W();
  const WorldNaviState& n = GetWorldNaviDisplay();
  const WorldPlayerPlace& p = GetWorldPlayerPlace();
  NaviCanvas& c = Canvas();
  // The mini-map has precedence: until its alpha reaches exactly 0 the big map is not drawn.
  // During the change to state 1 the big map therefore first appears at alpha 40.
  if (w.miniAlpha != 0.0f) {
    const float left = 990.0f + w.xOffset, top = 89.0f + w.yOffset;
    c.ScreenQuad(ScreenQuad(kNaviSetEntry0 + 20, left, top, w.width, w.height, 0.2f, 0.2f, 0.8f, 0.8f,
                            White(122.0f / 255.0f), -2));
    c.ScreenQuad(ScreenQuad(kNaviRenderTarget, left, top, w.width, w.height, p.u - 0.1f, p.v - 0.08f, p.u + 0.1f,
                            p.v + 0.08f, White(w.miniAlpha / 255.0f), -2));
    // The same part of the map as the quad above shows, a fifth of its width and 0.16 of its
    // height around the player, so markers fall on the matching spots.
    const float window[4] = {p.u - 0.1f, p.v - 0.08f, p.u + 0.1f, p.v + 0.08f};
    Markers(window, 1080.0f, 150.0f, 180.0f, 122.0f, w.miniAlpha);
    const uint32_t arrows = White((w.miniAlpha + 155.0f) / 255.0f);
    // The arrow's offsets put its centre on the resting window's centre: 1070 + 10 = 1080 and 136
    // + 14 = 150.
    Arrows(1044.0f + w.xOffset, 106.0f + w.yOffset, 72, 96, 1070.0f + w.xOffset, 136.0f + w.yOffset, 20, 28, arrows, 0);
    const float cut[4] = {0.0f, 0.3125f, 0.625f, 0.9375f};
    Frame(kNaviMinimapFrame, left - 10.0f, top - 8.0f, left - 30.0f + w.width + 40.0f, top - 32.0f + w.height + 40.0f,
          40.0f, cut, 0xFFFFFFFFu, 0xFFFFFFFFu, false, -1);
    return;
  }
  if (w.bigAlpha == 0.0f) return;
  c.ScreenQuad(ScreenQuad(kNaviSetEntry0 + 20, 150, -56, 940, 812, 0, 0, 1, 1, White(100.0f / 255.0f), 0));
  // The cuts are 3 / 1024 and 1021 / 1024, so the border shows the target's outermost three pixels
  // at their own size. Its outer colour has alpha 0, which fades the edge out.
  const float cut[4] = {0.0f, 0.0029296875f, 0.99707031f, 1.0f};
  Frame(kNaviRenderTarget, 303 - 3, 97 - 3, 937 + 3, 603 + 3, 3.0f, cut, White(w.bigAlpha / 255.0f), 0x00FFFFFFu, true,
        -2);
  c.ScreenQuad(ScreenQuad(kNaviRenderTarget, 303, 97, 634, 506, n.left, n.top, n.right, n.bottom,
                          White(w.bigAlpha / 255.0f), -2));
  const float window[4] = {n.left, n.top, n.right, n.bottom};
  // Centre and size describe the box from 300 to 940 and 94 to 606: the picture together with its
  // 3 pixel border.
  Markers(window, 620.0f, 350.0f, 640.0f, 512.0f, w.bigAlpha);
  // The last two tests keep the divisions below from a zero range before the first map area
  // exists.
  if (p.u >= n.left && p.u <= n.right && p.v >= n.top && p.v <= n.bottom && n.right > n.left && n.bottom > n.top) {
    const float x = (p.u - n.left) * 640.0f / (n.right - n.left), y = (p.v - n.top) * 512.0f / (n.bottom - n.top);
    // The offsets are the box's corner less half of each arrow: 278.4 + 21.6 and 290.4 + 9.6 both
    // give 300. A player in the middle has x = 320 and lands on 620, the box's centre.
    Arrows(x + 278.4f, y + 65.2f, 43.2f, 57.6f, x + 290.4f, y + 82.0f, 19.2f, 24.0f, White(0.8f), -1);
  }
}

}  // namespace field::world
