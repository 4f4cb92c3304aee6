// The services of higher layers that the member records, items and cooking
// read: the battle data's level, skill, arts and formation tables, the
// battle's random float, the title table, the scenario flags, camps,
// bottles and the mini-game values. The start-up installs them; a missing
// hook answers nothing (no record, 0, false).
#pragma once
#include <cstdint>

namespace game::state {

// A record of a battle or menu table as 32-bit little-endian words; reads
// past its size answer 0.
struct TableRecord {
  const uint8_t* data = nullptr;
  uint32_t size = 0;  // bytes

  explicit operator bool() const { return data != nullptr; }
  uint32_t Words() const { return size / 4; }
  int32_t Word(uint32_t i) const;
  float Float(uint32_t i) const;
  // Float(i) truncated toward zero; NaN or out of the integer range is 0.
  int32_t Trunc(uint32_t i) const;
};

// The skill record's fields, by word of the skill table's record (words 3
// and 4 hold its name text field).
struct SkillWords {
  static constexpr uint32_t kId = 2, kNameText = 5, kCharaMask = 8, kCost = 9, kRequirement = 10, kCategory = 11,
                            kStylePoints = 12, kValue1 = 13, kValue2 = 14, kCount = 17;
};
// The arts record's fields (words 3-6 hold its symbol and script name text
// fields).
struct ArtsWords {
  static constexpr uint32_t kId = 2, kNameText = 7, kKind = 9, kTpCost = 10, kCondType = 24, kCondA = 30, kCondB = 36,
                            kLearnerCount = 97, kLearners = 98;
};
// The level table's words (c = character id - 1, L = level).
struct LevelWords {
  static constexpr uint32_t kStart = 2, kMultiplier = 245, kExp = 2045, kSkillPoints = 2245, kCount = 4045;
};

struct StatusHooks {
  TableRecord (*levelTable)() = nullptr;
  int32_t (*skillCount)() = nullptr;
  TableRecord (*skillAt)(int32_t index) = nullptr;
  TableRecord (*skillById)(int32_t id) = nullptr;
  int32_t (*artsCount)() = nullptr;
  TableRecord (*artsAt)(int32_t index) = nullptr;
  TableRecord (*artsById)(int32_t id) = nullptr;
  // The formation position of character `chara` (1-9) in strategy record
  // `record` (1-8); false when absent.
  bool (*formation)(int32_t record, int32_t chara, float* x, float* z) = nullptr;
  // (RandNext & 0xFFFF) x range / 65535.
  float (*randomFloat)(float range) = nullptr;
  // The title table: the model name of a title id (empty: the default
  // model), the number of rows and the id of row i.
  const char* (*titleModel)(int32_t title) = nullptr;
  int32_t (*titleCount)() = nullptr;
  int32_t (*titleId)(int32_t row) = nullptr;
  // Scenario flag byte 342, bit 4: the special weapons.
  bool (*specialWeapons)() = nullptr;
  void (*startCamp)(int32_t percent) = nullptr;
  void (*startBottle)(int32_t type) = nullptr;
  bool (*isBottleActive)(int32_t type) = nullptr;
  int32_t (*addMiniGameValue)(int32_t index, int32_t delta) = nullptr;
  // The text language (0 JPN .. 10 ZHT), setting it, and applying a
  // font-set row.
  int32_t (*textLanguage)() = nullptr;
  void (*setTextLanguage)(int32_t language) = nullptr;
  void (*setFontRow)(int32_t row) = nullptr;
};
void SetStatusHooks(const StatusHooks& hooks);
const StatusHooks& GetStatusHooks();

// Skill records through the hooks; a record without a whole id word is none.
TableRecord FindSkill(int32_t id);
TableRecord FindArts(int32_t id);
int32_t SkillCount();
TableRecord SkillAt(int32_t index);
int32_t ArtsCount();
TableRecord ArtsAt(int32_t index);
TableRecord LevelTable();

}  // namespace game::state
