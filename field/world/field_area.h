// The world map's field areas: "TaskWorkFieldArea" finds the numbered area
// under the followed character every frame, counts the frames spent in it
// and in its area group, records the visited place and its name, keeps the
// area's weather (the field data's weather rows, or a name a script fixed
// for the area), removes field enemies left far behind (each fading out in
// "TaskWorkDestroyEnemy") and asks the main script, by interrupt 5, to
// spawn new ones around the party. Also the weather commands 46, 47, 317 and
// 566, and the table of grounds that a means of travel may not use. The
// fixed area weathers and the random-weather switch are saved in
// "FieldArea".
#pragma once
#include <cstddef>
#include <cstdint>

struct SaveBlockEntry;

namespace field::world {

constexpr int32_t kFieldAreaCount = 96;
constexpr uint32_t kFieldAreaBlockSize = 2048;

// The spawn request the main script reads with interrupt 5.
struct SpawnRequest {
  int32_t area = 0;
  int32_t x = 0, y = 0, z = 0;
};

// Boot: the task, the state cleared, last spawn = now, the block.
void FieldAreaInit();
bool IsFieldAreaTaskAlive();
int32_t GetFieldAreaNumber();
// 0: frames in the area, 1: frames in its group; other indices 0.
int32_t GetFieldAreaValue(int32_t index);
// A map change's area (frames in area 0, the group rule applied).
void SetFieldArea(int32_t area);
// The area found under the followed character this frame: both counts go
// on in the current area; another area restarts the area count and keeps
// the group count only when some group holds both.
void NoteGroundArea(int32_t area);
// Whether some group holds both areas.
bool AreasShareGroup(int32_t a, int32_t b);
void SetAreaWeatherRandom(bool on);
bool IsAreaWeatherRandom();
bool RecheckAreaWeather();
// The area kind under the followed character (bits 24-27 of its ground
// word).
int32_t GetPlayerFieldAreaKind();
// means -1 on foot, 0 or 1 a vehicle.
uint32_t GetTravelBlockMask(int32_t means);
// A fixed weather name (up to 15 characters, null or "" clears it); areas
// outside 0-95 are ignored.
void SetAreaWeather(int32_t area, const char* name);
const char* GetAreaWeather(int32_t area);
// The name of the visited place's text ("" before any).
const char* GetFieldAreaName();
void ClearFieldAreaName();
const SpawnRequest& GetSpawnRequest();
// A spawn point found (the area task's last step): the request record gets
// the area and the point, the main script may read it (its block
// registered) and is given interrupt 5; last spawn becomes now. Nothing
// without a main script.
void PostSpawnRequest(int32_t area, int32_t x, int32_t y, int32_t z);
uint64_t GetLastSpawnFrame();
void SetLastSpawnFrame(uint64_t frame);
// Whether the spawn interval has run out at `frame` (the frame must exceed
// last spawn + interval).
bool SpawnIntervalPassed(uint64_t frame, int32_t interval);
// The spawn distance and bearing (degrees) drawn for a settings record: a
// range or spread that truncates to 0 draws nothing from rand.
float DrawSpawnDistance(float minimum, float maximum);
float DrawSpawnBearing(float heading, float spread);

// One frame of the area task and of one removal task (tests).
void FieldAreaStep();
void DestroyEnemyStep(uint64_t* chara, bool* done);
int32_t CountDestroyEnemyTasks();

bool FieldAreaSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
void RegisterFieldAreaCommands();

}  // namespace field::world
