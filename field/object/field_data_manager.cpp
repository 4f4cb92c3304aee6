// The field data file manager.
#include "field/object/field_data_manager.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/crt.h"
#include "engine/sysflag.h"
#include "engine/task.h"

namespace {

constexpr const char* kCommonPack = "npc/npc.dat";

// The six files from list to common take entries 0-5 of the common pack; the six from data to
// search take entries 0-5 of the map's pack, which pack itself holds.
struct Files {
  NpcListFile list;
  EnemyManageFile enemyManage;
  MapObjectFile commonObjects;
  TreasureBoxManageFile treasureManage;
  SearchBoxManageFile searchManage;
  NpcCommonFile common;
  NpcPackFile pack;
  NpcDataFile data;
  NpcMessageFile messages;
  EnemyDataFile enemies;
  MapObjectFile mapObjects;
  TreasureBoxFile treasure;
  SearchBoxFile search;
};

// Built on the first call and never replaced, so the references the getters hand out stay valid
// across map changes; only the contents come and go.
Files& F() {
  static Files f;
  return f;
}

// The map whose pack was last asked for, not the pack's own name; empty when no map pack is held.
char gPackMapName[64] = {};
TaskHandle gPackTask = 0;

// Takes a packed entry into a file; a refusal is named once with its reason.
void Fill(AIFileBase& file, const char* from, uint32_t entry, const void* data, size_t size) {
  // With no data the file keeps what it held.
  if (data == nullptr) return;
  if (!file.Create(data, size, true)) DebugPrintf("%s entry %u: %s\n", from, unsigned(entry), file.GetError().c_str());
}

// A pack name that stays inside "npc/" and fits the path.
bool IsPackName(const char* name, size_t room) {
  if (name == nullptr || name[0] == '\0') return false;
  const size_t n = std::strlen(name);
  // The 4 is the length of "npc/", and the terminator needs a byte too: with room 64 a name of 59
  // characters passes (63 plus the terminator) and one of 60 is refused.
  if (n + 4 >= room) return false;
  return std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

void TaskNpcPackFileLoad(TaskHandle self) {
  (void)self;
  NpcPackFileLoadStep();
}

}  // namespace

void LoadFieldDataFiles() {
  uint32_t read = 0;
  // The pack is read once as it is; one packed as a whole is unpacked here.
  auto image = LoadFileWithReason(kCommonPack, &read, false, false);
  if (!image) {
    DebugPrintf("%s: %s\n", kCommonPack, image.error().ToString().c_str());
    return;
  }
  TakeFieldDataFiles(*image, read);
}

void TakeFieldDataFiles(void* image, size_t read) {
  Files& f = F();
  if (image == nullptr) return;
  // The one file object owns the pack: the block read, or the block it was
  // unpacked into.
  const bool packed = IsKwzcHeader(image, read);
  AIFileBase file;
  const bool taken = file.Create(image, read, packed);
  // An unpacked result lives in a block of its own, so the image is freed here, whether or not it
  // was taken, and only after Create has read it. An image that was not packed went to the file
  // object and must not be freed here.
  if (packed) MemFree(image);
  if (!taken) {
    DebugPrintf("%s: %s\n", kCommonPack, file.GetError().c_str());
    return;
  }
  // The reader may convert the pack in place: the block is the object's own.
  uint8_t* pack = const_cast<uint8_t*>(file.GetData());
  const size_t size = file.GetSize();
  if (size == 0) {
    DebugPrintf("%s: empty\n", kCommonPack);
    return;
  }
  FPS4Reader reader;
  reader.Open(pack, size, true);
  const uint32_t n = reader.valid ? reader.GetEntryCount() : 0;
  if (n < 1) {
    DebugPrintf("%s: not a usable pack\n", kCommonPack);
  } else {
    // The order is the entry order of the pack; a swap would hand one file another file's bytes.
    AIFileBase* files[6] = {&f.list, &f.enemyManage, &f.commonObjects, &f.treasureManage, &f.searchManage, &f.common};
    for (uint32_t i = 0; i < 6; ++i) {
      const auto* at = static_cast<const uint8_t*>(reader.GetEntryData(i));
      if (at == nullptr) continue;  // absent: that file stays empty
      const size_t room = size_t(pack + size - at);
      const uint32_t entrySize = reader.GetEntrySize(i);
      // The recorded size counts only when it is nonzero and stays inside the pack; otherwise the
      // entry runs to the pack's end. For an entry at 800 in a pack of 1000 bytes, room is 200: a
      // size of 150 is used, while 0 or 300 gives 200.
      Fill(*files[i], kCommonPack, i, at, entrySize && entrySize <= room ? entrySize : room);
      // A new list may give a map another pack, so forgetting the map name makes the next
      // LoadMapNpcPack load afresh.
      if (i == 0) gPackMapName[0] = '\0';
    }
  }
}

void FieldDataFilesInit() {
  gPackMapName[0] = '\0';
  gPackTask = 0;
  LoadFieldDataFiles();
}

void FieldDataFilesTerm() {
  Files& f = F();
  UnloadMapNpcPack();
  for (AIFileBase* file : std::initializer_list<AIFileBase*>{&f.list, &f.enemyManage, &f.commonObjects,
                                                             &f.treasureManage, &f.searchManage, &f.common})
    file->Release();
}

bool LoadMapAiData(const char* mapName) { return LoadMapNpcPack(mapName); }

// True means the request was settled, which includes a map that has no pack; false means there is
// no list or name, or the load or its task did not start.
bool LoadMapNpcPack(const char* mapName) {
  Files& f = F();
  if (!f.list.IsReady() || mapName == nullptr) return false;
  const char* packName = f.list.GetPackName(mapName);
  if (packName == nullptr) {
    UnloadMapNpcPack();
    return true;  // the map has no people
  }
  // The name is recorded before the read ends, so a match alone does not prove there is data; the
  // pack must be ready as well. Map names are compared, so two maps sharing one pack still reload
  // it.
  if (engine::_stricmp(mapName, gPackMapName) == 0 && f.pack.IsReady()) return true;
  // Must come before the new name is stored, because it empties gPackMapName. It leaves the list
  // alone, which packName was looked up in.
  UnloadMapNpcPack();
  char path[64];
  if (!IsPackName(packName, sizeof path) || std::strlen(mapName) >= sizeof gPackMapName) {
    DebugPrintf("npc/npc.dat: map %.63s: pack name refused\n", mapName);
    return true;  // the map has no people
  }
  std::snprintf(path, sizeof path, "npc/%s", packName);
  std::snprintf(gPackMapName, sizeof gPackMapName, "%s", mapName);
  if (!f.pack.Load(path, false, true)) return false;
  return TaskCreate(&gPackTask, 1, TaskNpcPackFileLoad, 128, nullptr, "TaskNpcPackFileLoad");
}

void NpcPackFileLoadStep() {
  Files& f = F();
  // The task stays alive and tries again on its next run.
  if (f.pack.IsBusy()) return;
  // A failed read is reported but does not return, so the task still ends below and
  // IsNpcPackLoading can turn false.
  if (!f.pack.IsReady() && f.pack.GetFileHandle() != 0 && !f.pack.FinishLoad())
    DebugPrintf("npc/%s: %s\n", gPackMapName, f.pack.GetError().c_str());
  AIFileBase* files[6] = {&f.data, &f.messages, &f.enemies, &f.mapObjects, &f.treasure, &f.search};
  for (uint32_t i = 0; i < 6; ++i) {
    if (!f.pack.HasEntry(i)) continue;
    Fill(*files[i], "npc pack", i, f.pack.GetEntry(i), f.pack.GetEntrySize(i));
    // Entry 2 is the enemy file, so the index is built right after its data has been taken.
    if (i == 2 && GetSystemFlag(kFlagWorldMap)) f.enemies.BuildAreaIndex();
  }
  // The shared handle is cleared before the kill, and the check lets the step run without a live
  // task.
  TaskHandle self = gPackTask;
  gPackTask = 0;
  if (TaskIsAlive(&self)) TaskKill(&self);
}

void UnloadMapNpcPack() {
  Files& f = F();
  gPackMapName[0] = '\0';
  for (AIFileBase* file :
       std::initializer_list<AIFileBase*>{&f.search, &f.treasure, &f.mapObjects, &f.enemies, &f.messages, &f.data})
    file->Release();
  f.pack.Release();
  // A task left running would step a pack that has been released.
  if (TaskIsAlive(&gPackTask)) TaskKill(&gPackTask);
  gPackTask = 0;
}

// The task outlasts the read until the entries are taken, so both are asked: once this is false,
// no entries are still waiting to be taken.
bool IsNpcPackLoading() { return F().pack.IsBusy() || TaskIsAlive(&gPackTask); }
bool IsNpcPackReady() { return F().pack.IsReady(); }
const char* GetNpcPackMapName() { return gPackMapName; }

EnemyManageFile& GetEnemyManageFile() { return F().enemyManage; }
// This is the shared file from the common pack; GetMapObjectFile2 gives the current map's.
MapObjectFile& GetMapObjectFile() { return F().commonObjects; }
TreasureBoxManageFile& GetTreasureBoxManageFile() { return F().treasureManage; }
SearchBoxManageFile& GetSearchBoxManageFile() { return F().searchManage; }
NpcCommonFile& GetNpcCommonFile() { return F().common; }
NpcDataFile& GetNpcDataFile() { return F().data; }
NpcMessageFile& GetNpcMessageFile() { return F().messages; }
EnemyDataFile& GetEnemyDataFile() { return F().enemies; }
MapObjectFile& GetMapObjectFile2() { return F().mapObjects; }
TreasureBoxFile& GetTreasureBoxFile() { return F().treasure; }
SearchBoxFile& GetSearchBoxFile() { return F().search; }
NpcListFile& GetNpcListFileForTest() { return F().list; }
NpcPackFile& GetNpcPackFileForTest() { return F().pack; }

bool IsEnemyManageFileReady() { return F().enemyManage.IsReady(); }
bool IsMapObjectFileReady() { return F().commonObjects.IsReady(); }
bool IsTreasureBoxManageFileReady() { return F().treasureManage.IsReady(); }
bool IsSearchBoxManageFileReady() { return F().searchManage.IsReady(); }
bool IsNpcCommonFileReady() { return F().common.IsReady(); }
bool IsNpcDataFileReady() { return F().data.IsReady(); }
bool IsNpcMessageFileReady() { return F().messages.IsReady(); }
bool IsEnemyDataFileReady() { return F().enemies.IsReady(); }
bool IsMapObjectFile2Ready() { return F().mapObjects.IsReady(); }
bool IsTreasureBoxFileReady() { return F().treasure.IsReady(); }
bool IsSearchBoxFileReady() { return F().search.IsReady(); }
