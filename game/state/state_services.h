// Game state, save data and online services as the engine core uses them:
// the start-ups and shutdowns that system and game-data start-up run, and
// the two screen-position settings of the configuration data. Save data,
// items, cooking and online services come with the game-state issues.
#pragma once
#include <cstdint>

#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"

void LoadItemData();
void InitConfigData();
void CreateCookData();
void DeleteCookData();

class CConfigData {
 public:
  static CConfigData* Get();
  // The two screen-position settings used for the screen offset.
  int32_t GetValue7() const { return screenX_; }
  int32_t GetValue32() const { return screenY_; }

 private:
  int32_t screenX_ = 0;
  int32_t screenY_ = 0;
};
