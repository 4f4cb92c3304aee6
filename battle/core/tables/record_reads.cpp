// Enemy, group, encounter, grade and level reads.
#include "battle/core/tables/record_reads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/core/tables/table_view.h"

namespace BTL {

// Reads fields at fixed byte offsets from single enemy, group, encounter and level records, and
// scales, clamps or formats what it finds. The functions keep no state, and the record readers
// answer a null record with zeros, false or -1. MonsterBookValue builds on ScaleEnemyRecord, and
// DrawEncounterGroup on EncounterCandidates.
BtlEnemyStatus ScaleEnemyRecord(const uint8_t* e, const int32_t rates[9]) {
  BtlEnemyStatus s;
  if (!e) return s;
  // Division comes last and cuts off: 7 at a rate of 50 gives 350 / 100 = 3.
  auto scale = [&](uint32_t v, int k) { return uint32_t(v * uint32_t(rates[k]) / 100u); };
  s.level = BtlU32(e, 40);
  s.maxHp = scale(BtlU32(e, 44), 0);
  s.maxTp = scale(BtlU32(e, 48), 1);
  for (int i = 0; i < 6; ++i) s.params[i] = scale(BtlU32(e, uint32_t(52 + 4 * i)), 2 + i);
  s.rate = scale(BtlU32(e, 76), 8);
  for (int i = 0; i < 3; ++i) {
    // Both float groups use rate 0, the one that scales the maximum HP.
    s.gauges[i] = BtlF32(e, uint32_t(80 + 4 * i)) * float(rates[0]) / 100.0f;
    s.floats[i] = BtlF32(e, uint32_t(92 + 4 * i)) * float(rates[0]) / 100.0f;
  }
  for (int i = 0; i < 7; ++i) s.elements[i] = BtlI32(e, uint32_t(116 + 4 * i));
  return s;
}

uint32_t MonsterBookValue(const uint8_t* e, int32_t column, const int32_t rates[9]) {
  if (!e || column < 0 || column > 7) return 0;
  const BtlEnemyStatus s = ScaleEnemyRecord(e, rates);
  if (column == 0) return s.maxHp;
  if (column == 1) return s.maxTp;
  return std::min<uint32_t>(s.params[column - 2], 9999);
}

bool EnemyGroupStart(const uint8_t* g, int32_t slot, float radius, float out[3]) {
  if (!g || slot < 0 || slot > 7 || BtlI32(g, uint32_t(24 + 4 * slot)) == -1) return false;
  float x = BtlF32(g, uint32_t(88 + 4 * slot)), z = BtlF32(g, uint32_t(120 + 4 * slot));
  const float length = std::sqrt(x * x + z * z);
  // A position of (3, 4) has length 5 and becomes (0.54, 0.72). The test also keeps a zero length
  // out of the division.
  if (length > 0.9f) {
    x = x / length * 0.9f;
    z = z / length * 0.9f;
  }
  out[0] = x * radius;
  out[1] = 0.0f;
  out[2] = z * radius;
  return true;
}

int32_t EncounterCandidates(const uint8_t* e, int32_t out[10]) {
  int32_t n = 0;
  while (e && n < 10 && BtlI32(e, uint32_t(24 + 4 * n)) != -1) {
    out[n] = BtlI32(e, uint32_t(24 + 4 * n));
    ++n;
  }
  return n;
}

int32_t DrawEncounterGroup(const uint8_t* e, uint32_t random) {
  int32_t groups[10];
  const int32_t n = EncounterCandidates(e, groups);
  // With three candidates, random 7 picks index 1; the test on n avoids a modulo by zero.
  return n ? groups[random % uint32_t(n)] : -1;
}

bool FormatGradeAward(float award, char* buffer, size_t size) {
  if (award == 0.0f || !buffer || size == 0) return false;
  // The sign stands before the padded number, so 1.5 gives "+ 1.50".
  std::snprintf(buffer, size, award < 0.0f ? "-%5.2f" : "+%5.2f", double(std::fabs(award)));
  return true;
}

// Each character's row is 27 floats, 108 bytes: character 2, float 3 lies at 8 + 108 + 12 = 128.
float LevelRowValue(const uint8_t* lv, int32_t c, int32_t k) {
  if (!lv || c < 1 || c > 9 || k < 0 || k > 26) return 0.0f;
  return BtlF32(lv, uint32_t(8 + 108 * (c - 1) + 4 * k));
}
// Nine rows of 108 bytes from 8 end at 980, where blocks of 200 four-byte values per character
// begin.
float LevelGrowth(const uint8_t* lv, int32_t c, int32_t level) {
  if (!lv || c < 1 || c > 9 || level < 1 || level > 200) return 0.0f;
  return BtlF32(lv, uint32_t(980 + 800 * (c - 1) + 4 * (level - 1)));
}
uint32_t LevelExperience(const uint8_t* lv, int32_t n) {
  return lv && n >= 0 && n < 200 ? BtlU32(lv, uint32_t(8180 + 4 * n)) : 0;
}
uint32_t LevelPoolValue(const uint8_t* lv, int32_t c, int32_t level) {
  if (!lv || c < 1 || c > 9 || level < 1 || level > 200) return 0;
  return BtlU32(lv, uint32_t(8980 + 800 * (c - 1) + 4 * (level - 1)));
}

}  // namespace BTL
