// The NPC world task: watches the field's global states once per frame and
// tells every NPC when a battle, the ring-shot mode, a pick-up, a skit or
// an event script begins and ends; it also keeps the repel and lure
// switches (1 and 2) on the items that cause them.
#pragma once
#include <cstdint>

// What the task watches in one frame.
struct NpcWorldState {
  bool battle = false, ringShot = false, pickUp = false, skit = false, event = false;
};

// The last seen values; an event script is watched by two bytes, so that
// its event is sent once per script.
struct NpcWorldWatch {
  uint8_t battle = 0, ringShot = 0, pickUp = 0, skit = 0;
  uint8_t eventIdle = 1, eventRunning = 0;
};

// One frame of edges: rising battle 1 / falling 2, ring shot 8 / 9, pick-up
// 10 / 11, skit 12 / 13, and 16 once when an event script starts. `send`
// gets every event in that order.
void NpcWorldEdges(NpcWorldWatch* watch, const NpcWorldState& now, void (*send)(int32_t event, void* user), void* user);
// The watch taken from a state without sending anything.
NpcWorldWatch NpcWorldWatchOf(const NpcWorldState& now);

// The field's state as the task reads it (system flags 2, 15 and 21, the
// event script; no pick-up runs until the treasure boxes come).
NpcWorldState ReadNpcWorldState();
// Switches 1 and 2 from the bottles: repel for bottle kinds 1 and 3, lure
// for kind 2.
void RefreshNpcItemSwitches();

// One run of the task: the edges broadcast to every NPC, then the item
// switches.
void NpcWorldTaskRun();
bool IsNpcWorldTaskRunning();
