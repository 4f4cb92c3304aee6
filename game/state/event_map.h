// The event map overlay: in the "mysd" dungeon maps, a small room map in
// the top-right corner with the floor's background, a square for every
// visited room and a pulsing marker on the current room. Scripts switch it
// with set_mys_map; it switches itself off when the party is drawn outside
// those maps. A room number outside 1-61 marks and draws nothing.
#pragma once
#include <cstdint>
#include <vector>

namespace game::state {

// What the overlay reads of the field and character services; the start-up
// installs them, missing ones answer nothing.
struct EventMapHooks {
  int32_t (*currentRoom)() = nullptr;  // 1-based, 0 none
  int32_t (*getFieldInfo)(int32_t room) = nullptr;
  void (*setFieldInfo)(int32_t room, int32_t value) = nullptr;
  // The name of the map the focus character stands on (null: none).
  const char* (*focusMapName)() = nullptr;
  bool (*japanese)() = nullptr;
};
void SetEventMapHooks(const EventMapHooks& hooks);

struct EventMapRoom {
  int32_t x, y, height, width;
};
inline constexpr int kEventMapRooms = 61;
const EventMapRoom& GetEventMapRoom(int32_t room);

// One quad of the overlay in the 1280 x 720 layout space.
struct EventMapQuad {
  int32_t texture;  // 0-4: "U_EVENTMAP00" to "U_EVENTMAP04"
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  uint32_t color;  // ARGB
};
// The quads of one frame for room number `room` (1-61) with the marker's
// alpha; empty for a room number outside 1-61.
std::vector<EventMapQuad> BuildEventMapFrame(int32_t room, float markerAlpha, bool (*visited)(int32_t room));
// The second floor is shown unless the room number is 1-19 or 58.
bool IsEventMapSecondFloor(int32_t room);

bool IsEventMapRunning();
// The work step (marks the current room visited) and the draw step (false
// when the overlay stopped itself); the tasks run them.
void EventMapWork();
bool EventMapDraw(std::vector<EventMapQuad>* drawn);

}  // namespace game::state

// The script command: non-zero starts the overlay unless it runs, zero stops it.
void set_mys_map(int32_t on);
