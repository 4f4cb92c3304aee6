// What the party has seen and done on the world map, saved as the block
// "FIELD_SAVE": the 32 x 32 exploration grid revealed as the party travels
// (the visible part of the navigation map), the continent bits that switch
// the navigation map's overlays on, the develop state of the 75 world areas
// (unexplored, visited when the party rested there, developed at random
// intervals) and the 61 floor visit flags of the event map. Also the player's
// place on the grid, refreshed by the navigation work task, the exploration
// step that reveals the cell under and ahead of the party, the develop timer
// and the world place table. Scripts reach it through commands 560, 637 and
// 948-954.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math.h"

struct SaveBlockEntry;

namespace field::world {

constexpr int32_t kWorldCells = 1024;
constexpr int32_t kWorldGridSize = 32;
constexpr int32_t kDevelopEntries = 76;  // 0-75; entry 0 is not used
constexpr int32_t kFloorVisits = 61;
constexpr uint32_t kFieldSaveSize = 1244;
constexpr size_t kContinentBitsAt = 1024;
constexpr size_t kDevelopAt = 1028;
constexpr size_t kFloorVisitsAt = 1180;
// The entry that takes part in nothing.
constexpr int32_t kDevelopSkipped = 29;

// Map coordinates (0-1, v growing southwards) of a world position, from the
// field data header's sizes; false while the field data is unbound.
bool WorldToMap(float x, float z, float* u, float* v);
// The cell (column, row) of map coordinates, each wrapped into 0-31.
void MapToCell(float u, float v, int32_t* column, int32_t* row);
// A cell index wrapped by 1024 (negative ones too).
int32_t WrapCell(int32_t cell);

int32_t GetWorldCell(int32_t index);
void SetWorldCell(int32_t index, int32_t value);
int32_t GetFloorVisit(int32_t index);
void SetFloorVisit(int32_t index, int32_t value);
// The floor visits as the event-map screen reads them. The callers keep the
// index within 0-60; outside it they read 0 and write nothing.
int32_t GetFieldInfoEntry(int32_t index);
void SetFieldInfoEntry(int32_t index, int32_t value);
bool GetDevelopState(int32_t index, int32_t* state);
// False outside 0-75 or when unchanged.
bool SetDevelopState(int32_t index, int32_t state);
void SetContinentBit(int32_t n, bool on);
uint32_t GetContinentBits();
bool IsContinentSuperseded(int32_t n);
void CountWorldNaviEntries(int32_t* visited, int32_t* developed, int32_t* unexplored);
// The position of a place of the place table (false when absent or hidden).
bool FindWorldNaviEntry(Vec3* out, int32_t id);
bool IsDevelopRegionComplete(int32_t region);
float GetDevelopPercent(int32_t state);
float GetExploredPercent();
int32_t CountSeenCells();

// The world place table: id, pixel x and y on a 1024 x 1024 map, hidden.
struct WorldPlace {
  int16_t id, x, y, hidden;
};
constexpr int32_t kWorldPlaceCount = 47;
const WorldPlace* GetWorldPlaces();
const WorldPlace* FindWorldPlace(int32_t id);

// The player's place as the navigation tasks last refreshed it.
struct WorldPlayerPlace {
  float u = 0.0f, v = 0.0f;
  int32_t column = 0, row = 0;
  float cameraYaw = 0.0f;  // radians
  float heading = 0.0f;    // radians
};
const WorldPlayerPlace& GetWorldPlayerPlace();
// Refreshes it from the followed character (nothing while flag 3 is set or
// the character has no position).
void RefreshWorldPlayerPlace();
// Sets it directly (tests; the world-map menu's preview).
void SetWorldPlayerPlace(const WorldPlayerPlace& place);

// The cell ahead of the player's cell for a camera yaw in degrees; the own
// cell for yaws of exactly -45, 45 and 135.
int32_t CellAhead(int32_t column, int32_t row, float yawDegrees);
// One exploration step: the player's cell and, once the navigation map is
// drawn in full, the cell ahead.
void ExploreStep();
// Develop step and timer.
void DevelopStep();
void DevelopTimerStep();
int32_t GetDevelopCountdown();
void SetDevelopCountdown(int32_t frames);
int32_t GetDevelopRegion();
void SetDevelopRegion(int32_t region);

// "FIELD_SAVE": reset values, the block callback, the registration, and the
// grid taken over from a cleared game's save image.
void ResetFieldSave();
bool FieldSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
void RegisterFieldSaveBlock();
void LoadFieldSaveBlock(const uint8_t* image, uint32_t size);
// The block's bytes (tests, the menu).
const uint8_t* FieldSaveBytes();

void RegisterWorldExploreCommands();

}  // namespace field::world
