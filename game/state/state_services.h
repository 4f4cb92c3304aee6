// Game state, save data and online services as the engine core uses them:
// the headers of the game-state objects that system and game-data start-up
// create. The save storage, save system, leaderboards, downloadable content
// and pause overlay have their own headers (game/save/, game/online/,
// game/state/pause_overlay.h).
#pragma once
#include <cstdint>

#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/config_data.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
