// The field data file manager: the process-wide field data file objects and
// when each holds data. Six shared files come from "npc/npc.dat" at start-up
// (FieldNpcInit); six belong to the current map and come from the map's NPC
// pack ("npc/" and the pack name the NPC list gives for the map), read in
// the background when the map is entered ("TaskNpcPackFileLoad" takes the
// entries once the pack has been read) and released when another map needs
// another pack.
#pragma once
#include <cstdint>

#include "field/object/enemy_files.h"
#include "field/object/field_data_file.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"
#include "field/object/treasure_files.h"

// Start-up (the data half of FieldNpcInit): empties the map's pack name and
// reads the six shared files; a missing or refused "npc/npc.dat" (or entry)
// is named once and leaves those files empty. FieldDataFilesTerm releases
// the map's files and then the six shared ones.
void FieldDataFilesInit();
void FieldDataFilesTerm();
// The synchronous read of "npc/npc.dat" (FieldDataFilesInit's body), and
// what it does with the image read: a block from MemAlloc, handed over,
// whose entries 0-5 fill the six shared files.
void LoadFieldDataFiles();
void TakeFieldDataFiles(void* image, size_t size);

// The map change's call once the new map's name is known: its pack loads.
bool LoadMapAiData(const char* mapName);
bool LoadMapNpcPack(const char* mapName);
void UnloadMapNpcPack();
bool IsNpcPackLoading();
bool IsNpcPackReady();
const char* GetNpcPackMapName();
// The pack task's body (tests step it).
void NpcPackFileLoadStep();

EnemyManageFile& GetEnemyManageFile();
MapObjectFile& GetMapObjectFile();
TreasureBoxManageFile& GetTreasureBoxManageFile();
SearchBoxManageFile& GetSearchBoxManageFile();
NpcCommonFile& GetNpcCommonFile();
NpcDataFile& GetNpcDataFile();
NpcMessageFile& GetNpcMessageFile();
EnemyDataFile& GetEnemyDataFile();
MapObjectFile& GetMapObjectFile2();
TreasureBoxFile& GetTreasureBoxFile();
SearchBoxFile& GetSearchBoxFile();
// The NPC list and the pack are the manager's own; tests look.
NpcListFile& GetNpcListFileForTest();
NpcPackFile& GetNpcPackFileForTest();

bool IsEnemyManageFileReady();
bool IsMapObjectFileReady();
bool IsTreasureBoxManageFileReady();
bool IsSearchBoxManageFileReady();
bool IsNpcCommonFileReady();
bool IsNpcDataFileReady();
bool IsNpcMessageFileReady();
bool IsEnemyDataFileReady();
bool IsMapObjectFile2Ready();
bool IsTreasureBoxFileReady();
bool IsSearchBoxFileReady();
