// Save points: an effect with a round trigger area. Entering plays a sound
// (the healing kind also restores the party), the talk button inside opens
// the save menu, and the first numbered point ever entered stops the player
// and explains save points in a window. The game keeps which of the 89
// numbered points were visited in the "SavePoint" block; all of them set an
// achievement.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/task.h"
#include "field/event/event_scopes.h"

constexpr int32_t kSavePointNumbers = 89;
constexpr uint32_t kSavePointBlockSize = 1024;
constexpr uint32_t kSavePointVisitedSize = 512;
constexpr int32_t kSaveMenuScene = 11;

struct SavePoint {
  uint64_t effect = 0;
  field_event::ScopeHandle area = 0;
  int32_t id = 0;  // the effect group
  int32_t kind = 0;
  bool inside = false;
  int32_t number = -1;
};

struct SavePointState {
  std::vector<SavePoint> points;
  bool enabled = true;
  uint8_t visited[kSavePointVisitedSize] = {};
  TaskHandle tutorial = 0;
  int32_t tutorialFrames = 0;
};
const SavePointState& GetSavePointState();

// Start-up: enabled, the "SavePoint" block registered, the table emptied.
void InitSavePoints();
// Every map change: removes every save point.
void ReleaseSavePoints();
void SetSavePointsEnabled(bool on);
bool GetSavePointsEnabled();
// Enabled and the player inside at least one area.
bool IsAtSavePoint();

// The script commands' work (set_savepoint 340, delete_savepoint 341,
// set_savepoint_index 734).
bool CreateSavePoint(int32_t id, int32_t kind, const Vec3& position);
void DeleteSavePoints(int32_t id);
void SetSavePointNumber(int32_t id, int32_t number);
// The areas' callback.
bool SavePointScopeEvent(field_event::ScopeHandle area, int32_t code);
// One run of the tutorial task.
void SavePointTutorialFrame();

void RegisterSavePointCommands();
