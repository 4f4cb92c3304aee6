// Field mode's set-up and the rest sequence. FieldModeInit binds the field
// data file "map/fieldsettings.dat" and initialises the world map's tasks
// and save blocks once at boot; FieldModeStart and FieldModeEnd start and
// stop the parts that live only while the world map is the current map.
// The rest sequence ("TaskWorkCamp") is a rest with a rest item: the
// screen fades to black, the inn jingle plays, the party recovers, and at
// some points of the story the rest leads into an event on "evet00". The
// rest count is saved in "Camp".
#pragma once
#include <cstdint>

struct SaveBlockEntry;

namespace field::world {

void FieldModeInit();
void FieldModeStart();
void FieldModeEnd();
bool IsWorldMapPartsOpen();

void StartCamp(int32_t percent);
void StopCamp();
bool IsCampRunning();
uint32_t GetRestCount();
int32_t GetRestState();
int32_t GetLastCampPercent();
// 0, 1732 or 2805 by the story's state.
int32_t GetRestEventId();
// One frame of the rest task (tests).
void CampStep();

bool CampSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
void RegisterCampSaveBlock();

// Every command of the world map (field areas, camera, vehicles,
// exploration, gauge).
void RegisterWorldCommands();

}  // namespace field::world
