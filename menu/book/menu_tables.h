// The menu data tables as the game state reads them: the title table
// (CFameData, "sim:/menu/FameData.bin", 16-byte header, 48-byte records),
// the world table (CWorldData, "sim:/menu/WorldData.bin", 16-byte header,
// 260-byte records), the synopsis table (CSynopsisData,
// "sim:/menu/SynopsisData.bin", 32-byte header, 64-byte records) and the
// battle-book table (CBattleBookData, "sim:/menu/BattleBookData.bin",
// 32-byte header, 16-byte records). Each holds its record count at header
// offset 12 and answers lookups by index and by id. A table whose count
// reaches past its file is refused with its reason; indices outside the
// table answer nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace menu::book {

// One table file: header and fixed-size records, checked on load.
class MenuTable {
 public:
  static base::Result<MenuTable> Parse(std::vector<uint8_t> image, uint32_t headerSize, uint32_t recordSize);
  int32_t GetCount() const { return count_; }
  uint32_t GetRecordSize() const { return recordSize_; }
  // Record `index`, null outside the table.
  const uint8_t* GetRecord(int32_t index) const;
  uint32_t GetId(int32_t index) const;
  // The first record with that id; 0 when none.
  int32_t IndexOf(int32_t id) const;

 private:
  std::vector<uint8_t> image_;
  uint32_t headerSize_ = 0, recordSize_ = 0;
  int32_t count_ = 0;
};

}  // namespace menu::book

class CFameData : public menu::book::MenuTable {
 public:
  explicit CFameData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
  int32_t GetCharacter(int32_t index) const;
  int32_t GetPoints(int32_t index) const;
  // The model or pack name of row `index` (at most 15 bytes; empty: the
  // default model).
  std::string GetModelName(int32_t index) const;
};

class CWorldData : public menu::book::MenuTable {
 public:
  explicit CWorldData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
  // The place record of an id, record 0 when absent (null for an empty table).
  const uint8_t* Find(int32_t id) const;
  // The row's region word, also the scene kind of the place.
  int32_t GetRegion(int32_t index) const;
};

class CSynopsisData : public menu::book::MenuTable {
 public:
  static constexpr uint32_t kHeaderSize = 32, kRecordSize = 64;
  explicit CSynopsisData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
  // Word `word` (1: span start, 2: span end, 3: title text id, 4: body text
  // id) of record `index`; 0 outside the table or for other words.
  int32_t GetWord(int32_t index, int32_t word) const;
  // Marks seen (through `markSeen`, with the record's id) every record
  // whose span holds the scenario counter: start <= counter < end,
  // unsigned. The field main task calls it every frame.
  void UpdateFromProgress(uint32_t counter, void (*markSeen)(int32_t id)) const;
};

class CBattleBookData : public menu::book::MenuTable {
 public:
  static constexpr uint32_t kHeaderSize = 32, kRecordSize = 16;
  explicit CBattleBookData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
};

// Null before the create functions or when the file is missing or damaged.
CFameData* GetFameData();
// Puts a title table built in memory in place of the loaded one.
void SetFameData(std::unique_ptr<CFameData> table);
CWorldData* GetWorldData();
CSynopsisData* GetSynopsisData();
CBattleBookData* GetBattleBookData();
