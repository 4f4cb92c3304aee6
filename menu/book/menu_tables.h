// The menu data tables as the game state reads them: the title table
// (CFameData, "sim:/menu/FameData.bin", 16-byte header, 48-byte records),
// the world table (CWorldData, "sim:/menu/WorldData.bin", 16-byte header,
// 260-byte records), the synopsis table (CSynopsisData,
// "sim:/menu/SynopsisData.bin", 32-byte header, 64-byte records) and the
// battle-book table (CBattleBookData, "sim:/menu/BattleBookData.bin",
// 32-byte header, 16-byte records). Each holds its record count at header
// offset 12 and answers lookups by index and by id. A table whose count
// reaches past its file is refused with its reason; indices outside the
// table answer nothing. The world places and the synopses choose by story
// progress: the scenario counter and the event bits come through hooks the
// start-up installs.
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
  // The first record with that id, record 0 when none (null for an empty
  // table).
  const uint8_t* Find(int32_t id) const;
  // Whether a record has that id.
  bool Contains(int32_t id) const;

 protected:
  uint8_t* MutableRecord(int32_t index);

 private:
  std::vector<uint8_t> image_;
  uint32_t headerSize_ = 0, recordSize_ = 0;
  int32_t count_ = 0;
};

}  // namespace menu::book

class CFameData : public menu::book::MenuTable {
 public:
  static constexpr uint32_t kHeaderSize = 16, kRecordSize = 48;
  explicit CFameData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
  int32_t GetCharacter(int32_t index) const;
  int32_t GetPoints(int32_t index) const;
  // The model or pack name of row `index` (at most 15 bytes; empty: the
  // default model).
  std::string GetModelName(int32_t index) const;
  // Copies a whole record over the first one with the id. An absent id
  // would overwrite record 0, every lookup's fallback: it changes nothing.
  // False when nothing was replaced.
  bool ReplaceRecord(int32_t id, const uint8_t source[48]);
};

class CWorldData : public menu::book::MenuTable {
 public:
  static constexpr uint32_t kHeaderSize = 16, kRecordSize = 260;
  // The place whose event bit 1950 shows its last stage whatever the story.
  static constexpr int32_t kOverridePlace = 7, kOverrideEventBit = 1950;
  explicit CWorldData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
  // The row's region word, also the scene kind of the place.
  int32_t GetRegion(int32_t index) const;
  // The number of list values, kept within 0..16.
  int32_t GetValueCount(int32_t index) const;
  // The name, description and picture name of the stage the story has
  // reached: of the stages whose threshold the scenario counter reaches
  // (signed), the last whose value is not empty; place 7 with event bit
  // 1950 takes the last stage's, even empty. Empty for no such stage or an
  // index outside the table; a picture name ends at its field's end.
  const char* GetPlaceName(int32_t index) const;
  const char* GetDescriptionText(int32_t index) const;
  std::string GetPictureName(int32_t index) const;
};

class CSynopsisData : public menu::book::MenuTable {
 public:
  static constexpr uint32_t kHeaderSize = 32, kRecordSize = 64;
  explicit CSynopsisData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
  // Word `word` (1: span start, 2: span end, 3: title text id, 4: body text
  // id) of record `index`; 0 outside the table or for other words.
  int32_t GetWord(int32_t index, int32_t word) const;
  // Of the loaded table: the last record whose span [first, end) holds the
  // counter (unsigned), 0 when none or without a table.
  static int32_t IndexOfProgress(uint32_t counter);
  // Marks every synopsis whose span holds the scenario counter as seen.
  static void UpdateFromProgress();
};

class CBattleBookData : public menu::book::MenuTable {
 public:
  static constexpr uint32_t kHeaderSize = 32, kRecordSize = 16;
  explicit CBattleBookData(menu::book::MenuTable table) : MenuTable(std::move(table)) {}
};

// What the tables read of the layers above: the scenario counter (signed)
// and an event bit. Without them the counter reads 0 and no bit is set.
struct MenuTableHooks {
  int32_t (*scenarioCounter)() = nullptr;
  bool (*eventBit)(int32_t bit) = nullptr;
};
void SetMenuTableHooks(const MenuTableHooks& hooks);
const MenuTableHooks& GetMenuTableHooks();

// Null before the create functions or when the file is missing or damaged.
CFameData* GetFameData();
// Puts a title table built in memory in place of the loaded one.
void SetFameData(std::unique_ptr<CFameData> table);
CWorldData* GetWorldData();
CSynopsisData* GetSynopsisData();
CBattleBookData* GetBattleBookData();
// Test and tool use: tables built in memory in place of the loaded ones.
void SetWorldData(std::unique_ptr<CWorldData> table);
void SetSynopsisData(std::unique_ptr<CSynopsisData> table);
void SetBattleBookData(std::unique_ptr<CBattleBookData> table);
