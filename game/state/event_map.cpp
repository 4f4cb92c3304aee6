// The event map overlay.
#include "game/state/event_map.h"

#include <cstdio>
#include <cstring>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

using game::state::EventMapQuad;
using game::state::EventMapRoom;

// Turns the current room number and the visited flags into a list of textured quads and draws them
// each frame while the overlay runs. set_mys_map loads the textures and creates two tasks: one
// records the current room as visited, the other builds the quads and submits them. Both tasks and
// the command share the object behind O() and the callbacks in gHooks. Room numbers are 1-based,
// while the room table and the visited flags count from 0, so the code subtracts 1 between them.
constexpr float kLeft = 944.0f, kTop = 56.0f;

// Takes the 0-based index. Rooms of one row share y and pick x by their place in it: room 7 is the
// third of 5 to 8, giving x 140, y 107.
EventMapRoom MakeRoom(int32_t room) {
  struct Row {
    int32_t first, last, y;
    // Shorter lists are padded with 0, so a range must not be longer than its list.
    int32_t xs[7];
  };
  static const Row kRows[] = {
      {0, 4, 131, {68, 92, 116, 140, 164}},
      {5, 8, 107, {68, 116, 140, 164}},
      {9, 11, 83, {116, 140, 164}},
      {12, 16, 59, {68, 92, 116, 140, 164}},
      {17, 18, 35, {68, 92}},
      {19, 25, 227, {44, 68, 92, 116, 140, 164, 188}},
      {26, 31, 203, {68, 92, 116, 140, 164, 188}},
      {32, 37, 179, {68, 92, 116, 140, 164, 188}},
      {38, 44, 155, {44, 68, 92, 116, 140, 164, 188}},
      {45, 51, 131, {44, 68, 92, 116, 140, 164, 188}},
      {52, 55, 107, {44, 68, 164, 188}},
  };
  for (const Row& r : kRows)
    if (room >= r.first && room <= r.last) return EventMapRoom{r.xs[room - r.first], r.y, 24, 24};
  // The last two values are height, then width: 57 is 48 high and 24 wide. 57 and 59 share a
  // position but belong to different floors.
  switch (room) {
    case 56: return EventMapRoom{92, 59, 24, 24};
    case 57: return EventMapRoom{92, 83, 48, 24};
    case 58: return EventMapRoom{44, 179, 48, 24};
    case 59: return EventMapRoom{92, 83, 48, 24};
    default: return EventMapRoom{76, 3, 56, 56};
  }
}

// The pulse fields are not reset by Stop, so a restarted overlay continues the marker's fade where
// it was.
struct Overlay {
  bool running = false;
  TaskHandle work = 0, draw = 0;
  CSysTexDic dictionary;
  CSysTexObj textures[5];
  int32_t pulse = 170;
  int32_t step = 5;
};
Overlay& O() {
  // Allocated once and not freed, so no destructor runs on the textures at program exit.
  static Overlay& overlay = *new Overlay;
  return overlay;
}
game::state::EventMapHooks gHooks;

bool Visited(int32_t room) { return gHooks.getFieldInfo && gHooks.getFieldInfo(room) != 0; }

// The tasks go first so that neither runs on released textures, and the textures go before the
// dictionary they were initialised from. The draw task itself can get here through EventMapDraw.
void Stop() {
  Overlay& o = O();
  if (!o.running) return;
  TaskKill(&o.work);
  TaskKill(&o.draw);
  for (CSysTexObj& t : o.textures) t.Release();
  o.dictionary.Release();
  o.running = false;
}

void WorkTask(TaskHandle) { game::state::EventMapWork(); }

void DrawTask(TaskHandle) {
  std::vector<EventMapQuad> quads;
  // After a false result the textures are already released, so nothing may be drawn.
  if (!game::state::EventMapDraw(&quads) || quads.empty()) return;
  CSysPrimitive* p = GetSysPrimitive();
  if (!p) return;
  // Quads differ in texture, so each gets its own Begin and Draw; list order is drawing order.
  for (const EventMapQuad& q : quads) {
    p->Begin(6);
    p->SetTexture(&O().textures[q.texture], nullptr);
    p->AddQuadOneColor(q.x0, q.y0, 0.0f, q.x1 - q.x0, q.y1 - q.y0, 0.0f, q.color, q.u0, q.v0, q.u1 - q.u0, q.v1 - q.v0,
                       0.0f);
    p->Draw(1, 128, 0, 0);
  }
}

}  // namespace

namespace game::state {

void SetEventMapHooks(const EventMapHooks& hooks) { gHooks = hooks; }

// Takes the 0-based index and answers out-of-range values with room 0. The table is built on the
// first call.
const EventMapRoom& GetEventMapRoom(int32_t room) {
  static const auto table = [] {
    std::vector<EventMapRoom> t;
    for (int32_t i = 0; i < kEventMapRooms; ++i) t.push_back(MakeRoom(i));
    return t;
  }();
  return table[size_t(room < 0 || room >= kEventMapRooms ? 0 : room)];
}

// Numbers 1 to 19 and 58 are indices 0 to 18 and 57, the same set BuildEventMapFrame draws on the
// first floor.
bool IsEventMapSecondFloor(int32_t room) { return !((room >= 1 && room <= 19) || room == 58); }

std::vector<EventMapQuad> BuildEventMapFrame(int32_t room, float markerAlpha, bool (*visited)(int32_t)) {
  std::vector<EventMapQuad> quads;
  if (room < 1 || room > kEventMapRooms) return quads;
  const bool second = IsEventMapSecondFloor(room);
  const uint32_t white = 0xFFFFFFFFu;
  quads.push_back(EventMapQuad{second ? 2 : 0, kLeft, kTop, kLeft + 256, kTop + 256, 0, 0, 1, 1, white});
  const float v = second ? 255.0f : 192.0f;
  // A square shows the part of its texture that lies at its own map position: index 3 on the first
  // floor covers v from 131/192 to 155/192. Without a visited callback no squares appear.
  auto square = [&](int32_t r) {
    if (!visited || !visited(r)) return;
    const EventMapRoom& m = GetEventMapRoom(r);
    quads.push_back(EventMapQuad{second ? 3 : 1, kLeft + m.x, kTop + m.y, kLeft + m.x + m.width, kTop + m.y + m.height,
                                 m.x / 255.0f, m.y / v, (m.x + m.width) / 255.0f, (m.y + m.height) / v, white});
  };
  if (!second) {
    for (int32_t r = 0; r <= 18; ++r) square(r);
    square(57);
  } else {
    for (int32_t r = 19; r <= 60; ++r)
      if (r != 57) square(r);
  }
  const EventMapRoom& m = GetEventMapRoom(room - 1);
  // The marker shapes sit side by side in a 128-texel texture: 16 x 16 at 0, 16 x 40 at 16 and 48
  // x 48 at 32.
  float w = 16, h = 16, u0 = 0, u1 = 16 / 128.0f, v1 = 16 / 128.0f;
  if (room >= 58 && room <= 60) w = 16, h = 40, u0 = 16 / 128.0f, u1 = 32 / 128.0f, v1 = 40 / 128.0f;
  if (room == 61) w = 48, h = 48, u0 = 32 / 128.0f, u1 = 80 / 128.0f, v1 = 48 / 128.0f;
  // The inset of 4 centres a 16-wide marker in a 24-wide room, and the 48-wide one in the 56-wide
  // room.
  const float x = kLeft + 4 + m.x, y = kTop + 5 + m.y;
  quads.push_back(
      EventMapQuad{4, x, y, x + w, y + h, u0, 0, u1, v1, GfxColorFromFloat4(0.843f, 0.294f, 0.294f, markerAlpha)});
  return quads;
}

bool IsEventMapRunning() { return O().running; }

void EventMapWork() {
  if (GetSystemFlag(kFlagPaused)) return;
  const int32_t r = gHooks.currentRoom ? gHooks.currentRoom() : 0;
  if (r < 1 || r > kEventMapRooms) return;
  // The flag is written on the first visit, not again on every frame.
  if (!Visited(r - 1) && gHooks.setFieldInfo) gHooks.setFieldInfo(r - 1, 1);
}

bool EventMapDraw(std::vector<EventMapQuad>* drawn) {
  drawn->clear();
  if (!O().running) return false;
  // True with an empty list means hidden but still running; the pulse stands still meanwhile.
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) return true;
  const char* name = gHooks.focusMapName ? gHooks.focusMapName() : nullptr;
  if (!name || !*name) return true;
  if (std::strncmp(name, "mysd", 4) != 0) {
    Stop();
    return false;
  }
  Overlay& o = O();
  *drawn = BuildEventMapFrame(gHooks.currentRoom ? gHooks.currentRoom() : 0, float(o.pulse) / 255.0f, Visited);
  // The pulse climbs by 5 to 260, turns, falls to 165 and turns again, so one full swing takes 38
  // drawn frames.
  if (o.pulse >= 256)
    o.step = -5;
  else if (o.pulse < 170)
    o.step = 5;
  o.pulse += o.step;
  return true;
}

}  // namespace game::state

void set_mys_map(int32_t on) {
  Overlay& o = O();
  if (!on) {
    Stop();
    return;
  }
  if (o.running) return;
  // The language is read at the start; a change takes effect after a stop and a new start.
  const bool japanese = gHooks.japanese && gHooks.japanese();
  o.dictionary.Load(japanese ? "sim:/UI/EventMap.txm" : "sim:/UI/EventMap_E.txm",
                    japanese ? "sim:/UI/EventMap.txv" : "sim:/UI/EventMap_E.txv", false);
  char name[16];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "U_EVENTMAP%02d", i);
    o.textures[i].Init(name, &o.dictionary);
  }
  TaskCreate(&o.work, 1, WorkTask, 128, nullptr, "TaskWorkMysMap");
  TaskCreate(&o.draw, 6, DrawTask, 128, nullptr, "TaskDrawMysMap");
  o.running = true;
}
