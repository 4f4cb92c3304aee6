#include "game/state/state_services.h"

#include "engine/task.h"

namespace {
bool gSaveStorageReady = false;
TaskHandle gNetworkTask = 0;

void NetworkTask(TaskHandle) {}
}  // namespace

void InitSaveStorage() { gSaveStorageReady = true; }
bool IsSaveStorageReady() { return gSaveStorageReady; }
void ResetSaveBlockRegistry() {}
void InitAchievementFlags() {}
void LoadItemData() {}
void ShowPauseOverlay() {}
void InitConfigData() {}
void CreateCookData() {}
void DeleteCookData() {}
void InitLeaderboards() {}

void StartNetworkTask() {
  if (!TaskIsAlive(&gNetworkTask)) TaskCreate(&gNetworkTask, 1, NetworkTask, 129, nullptr, "TaskNetwork");
}

void StopNetworkTask() { TaskKill(&gNetworkTask); }

void GameDataReset() {}
void SaveSystemInit() {}
void SaveSystemTerm() {}

CConfigData* CConfigData::Get() {
  static CConfigData instance;
  return &instance;
}
