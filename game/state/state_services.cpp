#include "game/state/state_services.h"

#include "engine/file/load_file.h"
#include "engine/task.h"
#include "game/save/save_image.h"

namespace {
bool gSaveStorageReady = false;
// The game settings block, plain bytes until the settings come.
uint8_t gCustomData[292];
TaskHandle gNetworkTask = 0;

void NetworkTask(TaskHandle) {}
}  // namespace

void InitSaveStorage() { gSaveStorageReady = true; }
bool IsSaveStorageReady() { return gSaveStorageReady; }
void LoadItemData() {}
void ShowPauseOverlay() {}
void InitConfigData() { game::save::RegisterPlainBlock("CUSTOM_DATA", gCustomData, sizeof gCustomData, 128); }
void CreateCookData() {}
void DeleteCookData() {}
void InitLeaderboards() {}

void StartNetworkTask() {
  if (!TaskIsAlive(&gNetworkTask)) TaskCreate(&gNetworkTask, 1, NetworkTask, 129, nullptr, "TaskNetwork");
}

void StopNetworkTask() { TaskKill(&gNetworkTask); }

void SaveSystemInit() {
  DebugPrintf("save image %u bytes, %d blocks registered\n", GetSaveImageSize(), game::save::RegisteredBlockCount());
}
void SaveSystemTerm() {}

CConfigData* CConfigData::Get() {
  static CConfigData instance;
  return &instance;
}
