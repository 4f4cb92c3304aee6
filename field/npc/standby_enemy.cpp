// The standby-enemy record and the standby list.
#include "field/npc/standby_enemy.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/crt.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_tasks.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace {

// The offsets fit together: ids at 516 plus 128 * 4 bytes end a record at 1028, two records from
// 32 end at 2088, and 256 special values of 4 bytes from there end at 3112, the block size.
constexpr uint32_t kRecordsAt = 32, kRecordSize = 1028, kIdsAt = 516, kSpecialsAt = 2088;
constexpr int32_t kBlockPriority = 128;
// The area whose maps are kept under their "mysd" number.
constexpr uint32_t kMysdArea = 35;

StandbyEnemyRecord gRecord;
StandbyEntry gList[kStandbyListSize];
// Entries from this index on are leftovers; clearing the list resets only the count.
int gListCount = 0;

// Map names compare without case, so "TOWN01" finds the record of "town01".
bool SameName(const char* a, const char* b) { return engine::_stricmp(a, b) == 0; }

void ClearMap(StandbyMapRecord* m) { *m = StandbyMapRecord{}; }

bool Contains(const uint32_t* values, uint32_t count, uint32_t v) {
  for (uint32_t i = 0; i < count; ++i)
    if (values[i] == v) return true;
  return false;
}

// Appends a non-zero value not yet there, while there is room.
void AppendOnce(uint32_t* values, uint32_t* count, uint32_t capacity, uint32_t v) {
  // Zero is never appended, and once the table is full further values are dropped without notice.
  if (v == 0 || *count >= capacity || Contains(values, *count, v)) return;
  values[(*count)++] = v;
}

StandbyMapRecord* FindMap(StandbyEnemyRecord& r, const char* name) {
  for (StandbyMapRecord& m : r.maps)
    if (m.name[0] != '\0' && SameName(m.name, name)) return &m;
  return nullptr;
}

// The record to use for a map: its own, a free one, or the oldest.
StandbyMapRecord* ChooseMap(StandbyEnemyRecord& r, const char* name) {
  if (StandbyMapRecord* m = FindMap(r, name)) {
    // The ids stay, so removals from several visits to one map add up; only the age starts again.
    m->age = 0;
    return m;
  }
  StandbyMapRecord* chosen = nullptr;
  for (StandbyMapRecord& m : r.maps)
    if (m.name[0] == '\0') {
      chosen = &m;
      break;
    }
  if (chosen == nullptr)
    for (StandbyMapRecord& m : r.maps)
      if (m.age >= 0 && (chosen == nullptr || m.age > chosen->age)) chosen = &m;
  // Reached when no record is free and no age is zero or more, as a loaded block may have it; the
  // caller then records nothing.
  if (chosen == nullptr) return nullptr;
  // Clearing before naming keeps the former map's ids from counting as removals on the new one,
  // and sets the age to 0.
  ClearMap(chosen);
  std::snprintf(chosen->name, sizeof chosen->name, "%s", name);
  return chosen;
}

// A symbol is gone when its NPC or its character is no longer valid, or when the character has
// both flags 9 and 5; one of the flags alone is not enough.
bool IsGone(const StandbyEntry& e) {
  const CharaHandle c = NpcGetChara(e.npc);
  if (!NpcIsValid(e.npc) || !IsCharaValid(&c)) return true;
  return GetCharaFlag(&c, 9) && GetCharaFlag(&c, 5);
}

// Op 0 resets the record, 1 loads it and 2 stores it. Loading without data resets it as for a new
// game, and a block that the reader rejects also leaves it empty while the callback still returns
// true.
bool BlockCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  switch (op) {
    case 0: ResetPersonSaveBlock(); return true;
    case 1:
      if (data == nullptr)
        ResetPersonSaveBlock();
      else
        ReadStandbyEnemyBlock(static_cast<const uint8_t*>(data), size, &gRecord);
      return true;
    case 2:
      // Checked here because WriteStandbyEnemyBlock returns silently on a short buffer, and the
      // save has to learn of the failure.
      if (data == nullptr || size < kStandbyBlockSize) return false;
      WriteStandbyEnemyBlock(gRecord, static_cast<uint8_t*>(data), size);
      return true;
    default: return false;
  }
}

}  // namespace

StandbyEnemyRecord& GetStandbyEnemyRecord() { return gRecord; }

void ResetPersonSaveBlock() { gRecord = StandbyEnemyRecord{}; }

void RegisterPersonSaveBlock() {
  ClearPersonList();
  ResetPersonSaveBlock();
  RegisterSaveBlock("STANDBYENEMY", BlockCallback, kStandbyBlockSize, kBlockPriority, 0);
}

void WriteStandbyEnemyBlock(const StandbyEnemyRecord& r, uint8_t* out, size_t capacity) {
  if (out == nullptr || capacity < kStandbyBlockSize) return;
  // Zeroing first gives the unused bytes a fixed value: 16 to 31 of the block and 37 to 515 of
  // each map record.
  std::memset(out, 0, kStandbyBlockSize);
  base::StoreU32LE(out + 0, kStandbyBlockSize);
  base::StoreU32LE(out + 4, kStandbyVersion);
  base::StoreU32LE(out + 8, r.areaValue);
  base::StoreU32LE(out + 12, r.specialCount);
  for (int i = 0; i < kStandbyMapRecords; ++i) {
    const StandbyMapRecord& m = r.maps[i];
    uint8_t* at = out + kRecordsAt + i * kRecordSize;
    std::memcpy(at, m.name, kStandbyNameSize);
    // Forces an end into the last byte, so at most 31 characters of a name are stored.
    at[kStandbyNameSize - 1] = 0;
    base::StoreU32LE(at + 32, m.count);
    at[36] = uint8_t(m.age);
    for (int k = 0; k < kStandbyIdsPerMap; ++k) base::StoreU32LE(at + kIdsAt + 4 * k, m.ids[k]);
  }
  for (int k = 0; k < kStandbySpecials; ++k) base::StoreU32LE(out + kSpecialsAt + 4 * k, r.specials[k]);
}

// The output is reset before the first check, so an early false leaves an empty record and not the
// caller's old contents.
bool ReadStandbyEnemyBlock(const uint8_t* data, size_t size, StandbyEnemyRecord* out) {
  *out = StandbyEnemyRecord{};
  if (data == nullptr || size != kStandbyBlockSize) return false;
  base::ByteReader in(data, size);
  const uint32_t blockSize = in.U32("block size");
  const uint32_t version = in.U32("version");
  if (!in.ok() || blockSize != kStandbyBlockSize || version != kStandbyVersion) return false;
  out->areaValue = in.U32("area value");
  out->specialCount = in.U32("special count");
  // Lookups loop up to the count over a fixed table, so a stored 0xFFFFFFFF must become 256 here;
  // the id count below is limited to 128 for the same reason.
  if (out->specialCount > uint32_t(kStandbySpecials)) out->specialCount = kStandbySpecials;
  for (int i = 0; i < kStandbyMapRecords; ++i) {
    StandbyMapRecord& m = out->maps[i];
    in.Seek(kRecordsAt + i * kRecordSize, "map record");
    in.Bytes(m.name, kStandbyNameSize, "map name");
    m.name[kStandbyNameSize - 1] = '\0';
    m.count = in.U32("id count");
    if (m.count > uint32_t(kStandbyIdsPerMap)) m.count = kStandbyIdsPerMap;
    m.age = in.I8("age");
    in.Seek(kRecordsAt + i * kRecordSize + kIdsAt, "ids");
    for (uint32_t& id : m.ids) id = in.U32("id");
  }
  in.Seek(kSpecialsAt, "special values");
  for (uint32_t& v : out->specials) v = in.U32("special value");
  // The reads above are not checked one by one; this check throws away a record that was only
  // partly filled.
  if (!in.ok()) {
    *out = StandbyEnemyRecord{};
    return false;
  }
  return true;
}

// ---- the standby list ---------------------------------------------------------------

void ClearPersonList() { gListCount = 0; }

bool AddStandbyEnemy(NpcHandle npc, int32_t personId, int32_t cls, int32_t value) {
  for (int i = 0; i < gListCount; ++i)
    if (gList[i].npc == npc) return false;
  if (gListCount >= kStandbyListSize) return false;
  gList[gListCount++] = {npc, personId, cls, value};
  return true;
}

int GetStandbyEnemyCount() { return gListCount; }
// The pointer refers to the list's own slot, which is reused once the list has been cleared and
// filled again.
const StandbyEntry* GetStandbyEnemy(int i) { return i >= 0 && i < gListCount ? &gList[i] : nullptr; }

// ---- recording and looking up ------------------------------------------------------------

void StandbyRecordName(const char* mapName, uint32_t areaValue, int32_t mysdNumber, char out[kStandbyNameSize]) {
  if (mapName == nullptr) mapName = "";
  // Recording and lookup must both build the name here, or a removal would be stored under one
  // name and sought under another. Area 35 with number 7 gives "mys07".
  if (areaValue == kMysdArea && !SameName(mapName, "mysd34"))
    std::snprintf(out, kStandbyNameSize, "mys%02d", mysdNumber);
  else
    std::snprintf(out, kStandbyNameSize, "%s", mapName);
}

void RecordStandbyEnemies(const StandbyContext& game) {
  if (game.areaValue == 0) {
    ResetPersonSaveBlock();
    return;
  }
  // Removals last only within one area: a new area drops both map records and the special values.
  // The area is stored after the reset, which would zero it.
  if (game.areaValue != gRecord.areaValue) {
    ResetPersonSaveBlock();
    gRecord.areaValue = game.areaValue;
  }
  char name[kStandbyNameSize];
  StandbyRecordName(game.mapName, game.areaValue, game.mysdNumber, name);
  StandbyMapRecord* used = ChooseMap(gRecord, name);
  if (used == nullptr) return;
  for (int i = 0; i < gListCount; ++i) {
    const StandbyEntry& e = gList[i];
    // Classes other than 0 and 2 are never recorded, and symbols still present are skipped.
    // Entries stay on the list, so a later call meets them again and AppendOnce drops the repeats.
    if ((e.cls != 0 && e.cls != 2) || !IsGone(e)) continue;
    // Class 0 is remembered by person id for this map only; class 2 by its value for every map, so
    // a gone symbol with value 77 is refused on the next map too.
    if (e.cls == 0)
      AppendOnce(used->ids, &used->count, kStandbyIdsPerMap, uint32_t(e.personId));
    else
      AppendOnce(gRecord.specials, &gRecord.specialCount, kStandbySpecials, uint32_t(e.value));
  }
  // Each call makes the other record one older, even when the same map is recorded again. A free
  // record ages as well, which has no effect because taking it clears the age.
  for (StandbyMapRecord& m : gRecord.maps)
    if (&m != used) m.age = int8_t(m.age + 1);
}

// Here areaValue only shapes the name; it is RecordStandbyEnemies that drops the removals of
// another area.
bool IsStandbyEnemyRemoved(const StandbyContext& game, uint32_t entryId, uint32_t value) {
  char name[kStandbyNameSize];
  StandbyRecordName(game.mapName, game.areaValue, game.mysdNumber, name);
  if (const StandbyMapRecord* m = FindMap(gRecord, name))
    if (Contains(m->ids, m->count, entryId)) return true;
  return Contains(gRecord.specials, gRecord.specialCount, value);
}

uint32_t NpcWeatherBit(const char* weather) {
  static const char* const kNames[8] = {"default", "cloud", "mist", "night", "rain", "snow", "storm", "sunset"};
  if (weather == nullptr) return 0;
  // The position in the table is the bit number: "night2" matches entry 3 and gives 8. No name is
  // a prefix of another, so the order decides only the bits.
  for (int i = 0; i < 8; ++i)
    if (engine::_strnicmp(weather, kNames[i], std::strlen(kNames[i])) == 0) return 1u << i;
  return 0;
}
