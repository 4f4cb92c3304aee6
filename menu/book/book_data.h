// Books and records as the engine core uses them: their data singletons
// (they come with their issue), and the sound theater's start and end.
#pragma once
#include <cstdint>

#include "menu/book/sound_theater.h"

void CreateFameData();
void CreateWorldData();
void CreateSynopsisData();
void CreateBattleBookData();
void DestroyFameData();
void DestroyWorldData();
void DestroySynopsisData();
void DestroyBattleBookData();
