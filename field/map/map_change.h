// Map changes: a script, the rest sequence, the game-main task or the title
// asks for a map by name; the request is checked against the map list and
// held (both scenario contexts halt); the scenario task then starts the
// ten-step task "TaskWorkChangeMap", which tears the old map down, loads the
// new map and its neighbours into the map cache, reloads the field
// character packs and finally starts the map's main program. Also the
// game's main task "TaskGameMain" (started and stopped only until the map
// loader comes) and the map loader's next-map hint.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"

bool ChangeMap(const char* name, float x, float y, float z, float heading);
bool StartMapChange();
bool IsMapChangeRequested();
bool IsMapChangeTaskAlive();
int32_t GetMapChangeStep();
// One step of the task (its body; tests drive it frame by frame).
void MapChangeStep();

void StartGameMainTask();
void StopGameMainTask();
bool IsGameMainTaskAlive();

// The map loader's next map and where (null clears it).
void SetMapLoaderNext(const char* name, const float* position);
const char* GetMapLoaderNext();
// The destination's position (zeros without one).
Vec3 GetMapLoaderNextPosition();

void RegisterMapChangeCommands();
