// Test aid of the save tests, benchmarks and fuzz targets: the game-data
// start-up steps that register save blocks, in the start-up's order, so that
// the registry holds the game's blocks without the rest of the start-up.
#pragma once

#include "engine/task.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/npc/npc_system.h"
#include "field/world/field_mode.h"
#include "field/world/world_navi.h"
#include "field/object/treasure_save.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/state_services.h"
#include "menu/book/book_data.h"
#include "minigame/poker.h"

inline void RegisterGameSaveBlocks() {
  // The camera step creates its task. The scenario layer's start-up reads
  // the map list and the scenario file; here only its block is registered.
  TaskSystemInit();
  ResetSaveBlockRegistry();
  InitAchievementFlags();
  StartCameraTask();
  FieldMapSystemInit();
  field::world::FieldModeInit();
  RegisterScenarioSaveBlock();
  field::world::LoadWorldNavi();
  AiObjectPoolInit();
  EncounterInit();
  TreasureInit();
  InitConfigData();
  SoundTheaterInit();
  InitFootmarks();
  PokerInit();
  RegisterSnowBoardSaveBlock();
  GameDataReset();
}
