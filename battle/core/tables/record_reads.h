// Reads over single records that several users share: an enemy's status
// scaled by the difficulty rates, the monster book's capped values, a group
// slot's start position, the drawing of an encounter's group, a grade
// award's result line and the level table's fields.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BTL {

// An EMST record's status with the nine percentage rates applied (value x
// rate / 100, unsigned 32-bit products truncated; floats in float).
struct BtlEnemyStatus {
  uint32_t level = 0, maxHp = 0, maxTp = 0, params[6] = {}, rate = 0;
  float gauges[3] = {}, floats[3] = {};
  int32_t elements[7] = {};
};
BtlEnemyStatus ScaleEnemyRecord(const uint8_t* emst, const int32_t rates[9]);
// Monster-book column 0 (HP), 1 (TP) or 2-7 (parameters, capped at 9999).
uint32_t MonsterBookValue(const uint8_t* emst, int32_t column, const int32_t rates[9]);

// Slot `slot` of an EMGP group: false when empty (-1) or outside 0-7; the
// start position (x, 0, z), rescaled to length 0.9 when longer, times the
// stage radius.
bool EnemyGroupStart(const uint8_t* emgp, int32_t slot, float radius, float out[3]);
// The candidate groups of an EMEG encounter up to the first -1 (at most
// ten); the one at `random` modulo their count, -1 when there is none.
int32_t EncounterCandidates(const uint8_t* emeg, int32_t out[10]);
int32_t DrawEncounterGroup(const uint8_t* emeg, uint32_t random);

// A grade award (counter x grade per count) as its result line "+%5.2f" or
// "-%5.2f" with the absolute value; false (no line) for an award of 0.
bool FormatGradeAward(float award, char* buffer, size_t size);

// Level table fields of character c (1-9): float k (0-26) of its row, the
// growth factor and per-level value at a level (1-200) and the experience
// of entry n (0-199); 0 outside.
float LevelRowValue(const uint8_t* lv, int32_t c, int32_t k);
float LevelGrowth(const uint8_t* lv, int32_t c, int32_t level);
uint32_t LevelExperience(const uint8_t* lv, int32_t n);
uint32_t LevelPoolValue(const uint8_t* lv, int32_t c, int32_t level);

}  // namespace BTL
