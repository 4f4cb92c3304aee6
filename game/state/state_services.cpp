/*
 * Holds the save-storage ready flag and the handle of the network task, which the start and stop
 * calls share.
 */
#include "game/state/state_services.h"

#include "engine/file/load_file.h"
#include "engine/task.h"
#include "game/save/save_image.h"

namespace {
bool gSaveStorageReady = false;
TaskHandle gNetworkTask = 0;

void NetworkTask(TaskHandle) {}
}  // namespace

void InitSaveStorage() { gSaveStorageReady = true; }
bool IsSaveStorageReady() { return gSaveStorageReady; }
void ShowPauseOverlay() {}
void InitLeaderboards() {}

void StartNetworkTask() {
  // Starting again while the task is alive does nothing, so the handle that StopNetworkTask needs
  // is not overwritten.
  if (!TaskIsAlive(&gNetworkTask)) TaskCreate(&gNetworkTask, 1, NetworkTask, 129, nullptr, "TaskNetwork");
}

void StopNetworkTask() { TaskKill(&gNetworkTask); }

void SaveSystemInit() {
  DebugPrintf("save image %u bytes, %d blocks registered\n", GetSaveImageSize(), game::save::RegisteredBlockCount());
}
void SaveSystemTerm() {}
