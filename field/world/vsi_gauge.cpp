// The gauge display of the two gauge maps.
#include "field/world/vsi_gauge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/map/script_context.h"
#include "field/world/navi_canvas.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace field::world {
namespace {

// While the gauge is open, one task draws it on each run: it checks the map under the followed
// character, then sends quads to the navigation canvas. The task handle doubles as the open state,
// so textures are loaded and released together with the task. The two angles drive separate pulses
// and advance per quad drawn, not by elapsed time.
struct Gauge {
  TaskHandle task = 0;
  float angles[2] = {};
};
Gauge gGauge;

// Top-left texel of each leader's 80 x 80 portrait in a 256 x 256 texture, indexed by leader id.
// Ids 1 and 8 share (0, 0).
constexpr float kPortraits[10][2] = {{0, 0},   {0, 0},   {80, 0},   {160, 0}, {0, 80},
                                     {0, 160}, {80, 80}, {160, 80}, {0, 0},   {80, 160}};

void TaskDrawVsiMap(TaskHandle) { VsiMapDrawStep(); }

// Returns the alpha for the current angle, then advances it, so a fresh pulse starts at 50 and
// swings between 20 and 80. The reset just past a full turn (6.3) causes no visible jump.
uint32_t Alpha(float* angle) {
  const int32_t a = std::min(int32_t(std::trunc(std::sin(*angle) * 30.0f + 50.0f)), 255);
  *angle += 0.05f;
  if (*angle > 6.3f) *angle = 0.0f;
  return uint32_t(std::max(a, 0));
}

}  // namespace

void OpenVsiMap() {
  // A second open must not load the textures again or restart the pulses.
  if (TaskIsAlive(&gGauge.task)) return;
  TaskCreate(&gGauge.task, 6, TaskDrawVsiMap, 128, nullptr, "TaskDrawVsiMap");
  LoadGaugeTextures();
  gGauge.angles[0] = gGauge.angles[1] = 0.0f;
}

void CloseVsiMap() {
  if (!TaskIsAlive(&gGauge.task)) return;
  TaskKill(&gGauge.task);
  gGauge.task = 0;
  ReleaseGaugeTextures();
}
bool IsVsiMapOpen() { return TaskIsAlive(&gGauge.task); }

void DrawVsiQuad(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1,
                 int32_t texture) {
  NaviQuad q;
  q.x0 = left, q.y0 = top, q.x1 = right, q.y1 = bottom;
  q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
  q.queue = 1;
  q.order = 0;
  if (texture < 0) {
    q.texture = kNaviNoTexture;
    q.color = (Alpha(&gGauge.angles[1]) << 24) | 0xFF0000u;
  } else {
    q.texture = kNaviGaugeEntry0 + texture;
    q.color = texture == 2 ? (Alpha(&gGauge.angles[0]) << 24) | 0xFFFFFFu : 0xFFFFFFFFu;
  }
  GetNaviCanvas()->ScreenQuad(q);
}

void VsiMapDrawStep() {
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) return;
  Vec3 at{0, 0, 0};
  const CharaObject* o = GetCharaObject(&FocusCharaHandle);
  if (o == nullptr) return;
  at = o->position;
  const uint64_t map = FindMapAtPosition(at.x, at.y, at.z);
  const char* name = map ? MapGetName(map) : nullptr;
  // Without a map underfoot the run is skipped but the gauge stays open; it closes only over a map
  // with another name.
  if (name == nullptr) return;
  if (std::strcmp(name, "vsid10") != 0 && std::strcmp(name, "vsid06") != 0) {
    // This kills the task that is running this very step, so nothing may be drawn afterwards.
    CloseVsiMap();
    return;
  }
  DrawVsiGauge(base::LoadF32LE(ScenarioGlobalArea() + 124), GetGameData().GetPartyTop());
}

void DrawVsiGauge(float v, int32_t leader) {
  DrawVsiQuad(1136, 152, 1160, 168, 0, 0, 0.375f, 0.25f, 0);
  DrawVsiQuad(1136, 168, 1160, 462, 0, 0.25f, 0.375f, 0.375f, 0);
  DrawVsiQuad(1136, 462, 1160, 486, 0, 0.375f, 0.375f, 0.625f, 0);
  // The fill grows upwards from y 467 over 302 units: 50 gives 467 - 151 = 316, and 100 gives 165.
  if (v > 0.0f)
    DrawVsiQuad(1139, 467.0f - v / 100.0f * 302.0f, 1157, 467, 0, 0.75f, 0.28125f, 0.875f, 0);
  else
    DrawVsiQuad(1136, 162, 1160, 470, 0, 0, 1, 1, -1);
  if (leader < 1 || leader > 9) return;
  const float u = kPortraits[leader][0] / 256.0f, w = kPortraits[leader][1] / 256.0f;
  DrawVsiQuad(1110, 64, 1190, 144, u, w, u + 80.0f / 256.0f, w + 80.0f / 256.0f, 1);
  // Additive blending must surround just the pulsing copy; without the switch back, later items
  // would be added too.
  GetNaviCanvas()->ScreenBlend(NaviBlend::kAdditive, 1, 0);
  DrawVsiQuad(1110, 64, 1190, 144, u, w, u + 80.0f / 256.0f, w + 80.0f / 256.0f, 2);
  GetNaviCanvas()->ScreenBlend(NaviBlend::kNormal, 1, 0);
}

namespace {
uint64_t CmdSetVsiGauge(ScriptCall* c) {
  if (script::commands::IntArg(c, 0) != 0)
    OpenVsiMap();
  else
    CloseVsiMap();
  return 0;
}
}  // namespace

void RegisterVsiGaugeCommands() { script::RegisterCommand(640, CmdSetVsiGauge); }

}  // namespace field::world
