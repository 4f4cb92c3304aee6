#include "game/state/state_services.h"

#include "engine/file/load_file.h"
#include "engine/task.h"
#include "game/save/save_image.h"

namespace {
// The game settings block, plain bytes until the settings come.
uint8_t gCustomData[292];
}  // namespace

void LoadItemData() {}
void InitConfigData() { game::save::RegisterPlainBlock("CUSTOM_DATA", gCustomData, sizeof gCustomData, 128); }
void CreateCookData() {}
void DeleteCookData() {}

CConfigData* CConfigData::Get() {
  static CConfigData instance;
  return &instance;
}
