// Writers of the game-state data: the item files ("item/itemsort.dat" and
// "item/item.dat", either byte order), the recipe file ("CookData.bin"),
// the battle table sets the member records read (LV level table, SK
// skills and MA arts, as the battle data pack holds them) and the "PC_STATUS" and "CUSTOM_DATA" blocks.
// Records are given as {byte offset, 32-bit value} pairs over a zeroed
// record, so a test sets exactly the fields it needs.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/btl_pack_writer.h"
#include "tools/writer_util.h"

namespace tools {

using Fields = std::map<uint32_t, int32_t>;  // byte offset -> value

struct ItemRow {
  int32_t id = 0;
  std::string label;  // at most 31 bytes
  Fields fields;      // other columns
};
struct ItemFiles {
  Bytes sort;
  Bytes items;
};
// Row i of the sort file names item id of row i in all six orders.
// `countDelta` adds to the stored row count (a damaged sort file).
ItemFiles WriteItemFiles(const std::vector<ItemRow>& rows, bool bigEndian = false, int32_t countDelta = 0);

// Recipes: row 0 is written first as given (the placeholder).
Bytes WriteCookData(const std::vector<Fields>& recipes, int32_t countDelta = 0);

// The level table: one record of 4045 words (word index -> value bits).
Bytes WriteLevelSet(const std::map<uint32_t, uint32_t>& words);
// A float's bits for the level table.
uint32_t FloatBits(float f);

struct SkillRow {
  int32_t id = 0;
  uint32_t charaMask = 0;
  int32_t cost = 0;
  int32_t requirement = 0;
  int32_t category = 0;
  int32_t stylePoints = 0;
  float value1 = 0.0f, value2 = 0.0f, value3 = 0.0f;
  // The menus' kind 0-3 (word 7), help text and enabled value (word 16; 0
  // draws the name grey).
  int32_t kind = 0;
  uint32_t helpText = 0;
  int32_t enabled = 0;
};
Bytes WriteSkillSet(const std::vector<SkillRow>& rows);
// The records alone (for tables built in tests).
std::vector<BtlRec> SkillSetRecords(const std::vector<SkillRow>& rows);

struct ArtsRow {
  int32_t id = 0;
  int32_t kind = 0;
  int32_t tpCost = 0;
  int32_t condType[6] = {}, condA[6] = {}, condB[6] = {};
  // The five conditions of a boosted arte (types and values).
  int32_t boostType[5] = {}, boostValue[5] = {};
  std::vector<int32_t> learners;
  // Range bounds (A; B for weapon variants 0-3), height limit, target
  // type, user slots, ground and air use thresholds (-1: never / none),
  // the skill allowing air use and the air variant bits.
  uint32_t rangeA = 0, rangeB[4] = {};
  float heightLimit = 0.0f;
  int32_t targetType = 0;
  int32_t users[3] = {};
  int32_t groundUses = 0, airUses = 0, airSkill = 0;
  uint8_t variantBits = 0;
  // Chant frames (0: not a spell) and the name of the arte's script.
  int32_t chantFrames = 0;
  // Element flags (bit i: element i), the magic and physical shares in
  // percent.
  uint8_t elements = 0;
  int32_t magicShare = 0, physicalShare = 0;
  std::string script;
  // The element (0-6) the arte's effects pick their variation by.
  int32_t element = 0;
  // The menus' fields: help text, use from the camp menu (1), the support
  // rows' amounts (their kinds are `users`: 1 heal, 2 revive, 3 cure, in
  // percent of the maximum HP) and the mark value (0-2).
  uint32_t helpText = 0;
  int32_t menuUse = 0;
  int32_t supportAmounts[3] = {};
  int32_t mark = 0;
};
Bytes WriteArtsSet(const std::vector<ArtsRow>& rows);
std::vector<BtlRec> ArtsSetRecords(const std::vector<ArtsRow>& rows);

// A member block (16400 bytes) and a settings block (292 bytes) with the
// given fields; `size` cuts or pads the block.
Bytes WritePcStatusBlock(const Fields& fields, uint32_t size = 16400);
Bytes WriteCustomDataBlock(int32_t version, const Fields& fields, uint32_t size = 292);

}  // namespace tools
