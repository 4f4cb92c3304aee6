// The standby-enemy record: the save block "STANDBYENEMY" that remembers
// which enemy symbols the party has removed, per map (two map records that
// age and are reused) and everywhere (the special values), so that they
// are not placed again; and the standby list of the symbols placed on the
// current map, from which the removals are recorded.
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/npc/npc_handle.h"

constexpr uint32_t kStandbyBlockSize = 3112, kStandbyVersion = 2;
constexpr int kStandbyMapRecords = 2, kStandbyIdsPerMap = 128, kStandbySpecials = 256, kStandbyListSize = 128;
constexpr int kStandbyNameSize = 32;

struct StandbyMapRecord {
  char name[kStandbyNameSize] = {};  // empty: free
  uint32_t count = 0;
  int8_t age = 0;
  uint32_t ids[kStandbyIdsPerMap] = {};
};

struct StandbyEnemyRecord {
  uint32_t areaValue = 0;
  uint32_t specialCount = 0;
  uint32_t specials[kStandbySpecials] = {};
  StandbyMapRecord maps[kStandbyMapRecords];
};

// The record of the running game.
StandbyEnemyRecord& GetStandbyEnemyRecord();
// Clears the record and the standby list, and registers the block with
// its callback in place of any plain block of that name (same size and
// priority 128).
void RegisterPersonSaveBlock();
void ResetPersonSaveBlock();

// The block's bytes (3112, little-endian words as the save stores them).
void WriteStandbyEnemyBlock(const StandbyEnemyRecord& r, uint8_t* out, size_t capacity);
// A block of another size or version resets the record (false); counts
// above their tables are clamped and names are read within their 32 bytes.
bool ReadStandbyEnemyBlock(const uint8_t* data, size_t size, StandbyEnemyRecord* out);

// The standby list: symbols placed on the current map. No duplicate NPC;
// false when the list is full.
struct StandbyEntry {
  NpcHandle npc = 0;
  int32_t personId = 0, cls = 0, value = 0;
};
bool AddStandbyEnemy(NpcHandle npc, int32_t personId, int32_t cls, int32_t value);
int GetStandbyEnemyCount();
const StandbyEntry* GetStandbyEnemy(int i);

// The name removals on a map are recorded and looked up under: in area 35
// every map but "mysd34" is "mys" and the "mysd" number in two digits.
void StandbyRecordName(const char* mapName, uint32_t areaValue, int32_t mysdNumber, char out[kStandbyNameSize]);
// What the recording reads of the game.
struct StandbyContext {
  uint32_t areaValue = 0;
  const char* mapName = "";
  int32_t mysdNumber = 0;
};
// Records the gone symbols of the standby list into the record.
void RecordStandbyEnemies(const StandbyContext& game);
// The placement's refusal: the entry id removed on this map (by the same
// name rule) or the entry value removed everywhere.
bool IsStandbyEnemyRemoved(const StandbyContext& game, uint32_t entryId, uint32_t value);

// The weather bit of a weather name: "default" 1, "cloud" 2, "mist" 4,
// "night" 8, "rain" 16, "snow" 32, "storm" 64, "sunset" 128 by a
// case-insensitive prefix; 0 for none.
uint32_t NpcWeatherBit(const char* weather);
