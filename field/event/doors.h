// Doors: points where the player leaves a map by a map change. When the
// change comes while the player stands near a door, "TaskWorkDoor" walks
// the player a little past it, turns it to the door and plays the door's
// sound for as long as the opening motion lasts; the screen fade waits for
// the door to open.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"

constexpr int32_t kDoorsMax = 32;
constexpr int32_t kDoorSounds = 9;

struct Door {
  int32_t id = 0;
  int16_t counter = 0;
  int16_t soundIndex = 0;
  float volume = 100.0f;
  Vec3 position = {0, 0, 0};
  float angle = 0;
  int32_t state = 0;
  int32_t nextState = 0;
};

struct Doors {
  Door entries[kDoorsMax];
  int32_t count = 0;
  bool opened = false;
  TaskHandle task = 0;
  int32_t active = -1;      // the entry the task runs
  int32_t soundFrames = 0;  // frames waited for the sound past the motion
};
const Doors& GetDoors();

// ClearDoors (start-up) is declared with the other start-ups.
// Every map change: removes every door, ends the task and clears the
// door-opened flag.
void ReleaseDoors();
// The map change accepted a request: true when the door task runs
// afterwards.
bool StartDoorTask();
bool IsDoorActive();
bool IsDoorOpened();
// The sound label of an index, null outside the table.
const char* DoorSoundLabel(int32_t index);
// One run of "TaskWorkDoor".
void DoorFrame();
// Character-state condition 12: the character is the player and the door
// has opened.
bool DoorOpenedFor(uint64_t chara);

// How the door sound is played and watched: the sound library's one-shots
// unless replaced (the tests give their own).
struct DoorSoundOps {
  bool (*play)(const char* label, float volume) = nullptr;
  bool (*playing)(const char* label) = nullptr;
};
void SetDoorSoundOps(const DoorSoundOps& ops);
DoorSoundOps DefaultDoorSoundOps();

// set_door (111), set_door_se (694), delete_door (746).
bool SetDoor(int32_t id, const Vec3& position, float angle);
void SetDoorSound(int32_t id, int32_t index, float volume);
void DeleteDoor(int32_t id);
void RegisterDoorCommands();
