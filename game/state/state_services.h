// Game state, save data and online services as the engine core uses them:
// the start-ups and shutdowns that system and game-data start-up run, and
// the headers of the game-state objects they create.
#pragma once
#include <cstdint>

#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"

// Creates the save-storage event and lock and clears its state.
void InitSaveStorage();
bool IsSaveStorageReady();
void ShowPauseOverlay();
void InitLeaderboards();
// Register / remove the network task (queue 1, priority 129).
void StartNetworkTask();
void StopNetworkTask();
void SaveSystemInit();
void SaveSystemTerm();
