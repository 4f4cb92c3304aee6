// The field data file manager: the process-wide field data file objects and
// when each holds data. Six shared files come from "npc/npc.dat" at start-up
// (FieldNpcInit); six belong to the current map and come from the map's NPC
// pack ("npc/" and the pack name the NPC list gives for the map), read in
// the background when the map is entered ("TaskNpcPackFileLoad" takes the
// entries once the pack has been read) and released when another map needs
// another pack.
//
// The treasure and search files have no readers of their own yet: they are
// plain family objects that check their magics.
#pragma once
#include <cstdint>

#include "field/object/enemy_files.h"
#include "field/object/field_data_file.h"
#include "field/object/map_object_file.h"
#include "field/object/npc_files.h"

// A member of the family that checks only its magic.
class FieldMagicFile : public AIFileBase {
 public:
  explicit FieldMagicFile(const char (&magic)[8]) : magic_(magic) {}
  ~FieldMagicFile() override { Release(); }
  bool CheckMagic(const void* data, size_t size) const override { return FieldFileMagicIs(data, size, magic_); }

 private:
  const char (&magic_)[8];
};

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
FieldMagicFile& GetTreasureBoxManageFile();
FieldMagicFile& GetSearchBoxManageFile();
NpcCommonFile& GetNpcCommonFile();
NpcDataFile& GetNpcDataFile();
NpcMessageFile& GetNpcMessageFile();
EnemyDataFile& GetEnemyDataFile();
MapObjectFile& GetMapObjectFile2();
FieldMagicFile& GetTreasureBoxFile();
FieldMagicFile& GetSearchBoxFile();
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
