// Levels and experience: setting a level rebuilds the base values from the
// level table; each level gained adds randomised growth; the same table
// gives experience requirements and maximum skill points. Without a level
// table the values read as 0.
#include <algorithm>
#include <cmath>

#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

using namespace game::state;

namespace {

// Turns level-table words into a member's base values, experience and skill points. SetLevel
// climbs by repeated LevelUp calls; to go down it rebuilds level 1 and climbs again, so random
// growth is rolled anew. Recompute then derives the final values from the new base values. The
// experience methods share one row, in which entry L - 1 is the experience at which level L
// starts.
constexpr int32_t kMaxLevel = 200;
constexpr int32_t kMaxExp = 99999999;

int32_t TableInt(uint32_t word) { return LevelTable().Word(word); }
float TableFloat(uint32_t word) { return LevelTable().Float(word); }

// A float truncated toward zero; out of the integer range (or NaN) counts as 0.
int32_t Truncate(float v) {
  // The negated test also catches NaN, for which both comparisons are false; casting such a value
  // to int32_t would be undefined.
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return int32_t(v);
}

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, hi)); }

// Table order of the nine growing values: max HP, max TP, parameters 1, 3, 2, 4, 5, 6, 8.
constexpr int32_t kParamOfColumn[9] = {0, 0, 1, 3, 2, 4, 5, 6, 8};

}  // namespace

void CPCStatus::SetLevel(int32_t n) {
  n = std::clamp(n, 1, kMaxLevel);
  if (!IsParty()) {
    b.level = n;
    return;
  }
  const uint32_t c = uint32_t(b.id - 1);
  auto rebuild = [&] {
    b.level = 1;
    // A member's block is 27 words: nine start values, nine growth values and nine random ranges,
    // so id 2 starts 27 words in.
    const uint32_t at = LevelWords::kStart + 27 * c;
    b.baseMaxHp = std::clamp(Truncate(TableFloat(at)), 0, 9999);
    b.baseMaxTp = std::clamp(Truncate(TableFloat(at + 1)), 0, 999);
    for (int col = 2; col < 9; ++col)
      b.baseParam[kParamOfColumn[col] - 1] = std::clamp(Truncate(TableFloat(at + uint32_t(col))), 0, 9999);
    Recompute(true, true);
    b.hp = std::min(b.hp, b.maxHp);
    b.tp = std::min(b.tp, b.maxTp);
  };
  // Level 1 is rebuilt even if the member is already there; any other level equal to the current
  // one keeps its base values.
  if (n == 1) {
    rebuild();
  } else if (n != b.level) {
    if (n < b.level) rebuild();
    while (b.level < n) {
      const int32_t before = b.level;
      LevelUp();
      // LevelUp changes nothing for a level below 1, and without this check the loop would then
      // never end.
      if (b.level == before) break;
    }
  }
  const int32_t L = b.level;
  const int32_t newMax = std::clamp(TableInt(LevelWords::kSkillPoints + 200 * c + uint32_t(L - 1)), 0, 999);
  // Points already spent stay spent: with 40 of 50 left, a new maximum of 60 leaves 50.
  const int64_t diff = int64_t(newMax) - b.maxSkillPoints;
  b.maxSkillPoints = newMax;
  b.skillPoints = Clamp(b.skillPoints + diff, 0, newMax);
  b.exp = std::clamp(TableInt(LevelWords::kExp + uint32_t(L - 1)), 0, kMaxExp);
}

void CPCStatus::LevelUp() {
  const int32_t L = b.level;
  if (L >= kMaxLevel || !IsParty() || L < 1) return;
  const uint32_t c = uint32_t(b.id - 1);
  const uint32_t at = LevelWords::kStart + 27 * c;
  // The multiplier belongs to the level being left (L - 1), the skill-point maximum further down
  // to the level reached (L).
  const float multiplier = TableFloat(LevelWords::kMultiplier + 200 * c + uint32_t(L - 1));
  const StatusHooks& h = GetStatusHooks();
  for (int col = 0; col < 9; ++col) {
    const float range = TableFloat(at + 18 + uint32_t(col));
    const float r = h.randomFloat ? h.randomFloat(range) : 0.0f;
    // Truncated after the multiplication: (1.5 + 10) x 1.2 = 13.8 adds 13.
    const int32_t gain = Truncate((r + TableFloat(at + 9 + uint32_t(col))) * multiplier);
    if (col == 0)
      b.baseMaxHp = Clamp(int64_t(b.baseMaxHp) + gain, 0, 9999);
    else if (col == 1)
      b.baseMaxTp = Clamp(int64_t(b.baseMaxTp) + gain, 0, 999);
    else {
      int32_t& v = b.baseParam[kParamOfColumn[col] - 1];
      v = Clamp(int64_t(v) + gain, 0, 9999);
    }
  }
  b.level = std::min(L + 1, kMaxLevel);
  Recompute(true, true);
  const int32_t newMax = std::clamp(TableInt(LevelWords::kSkillPoints + 200 * c + uint32_t(L)), 0, 999);
  const int64_t diff = int64_t(newMax) - b.maxSkillPoints;
  b.maxSkillPoints = newMax;
  b.skillPoints = Clamp(b.skillPoints + diff, 0, newMax);
}

bool CPCStatus::CanLevelUp() const {
  return b.level >= 1 && b.level < kMaxLevel && b.exp >= TableInt(LevelWords::kExp + uint32_t(b.level));
}

void CPCStatus::SetExp(int32_t v) { b.exp = std::clamp(v, 0, kMaxExp); }

bool CPCStatus::AddExp(int32_t v) {
  b.exp = Clamp(int64_t(b.exp) + v, 0, kMaxExp);
  return CanLevelUp();
}

int32_t CPCStatus::GetExpToNext() const {
  if (b.level >= kMaxLevel || b.level < 1) return 0;
  // Negative once experience has passed the next requirement, as after AddExp without a LevelUp.
  return Clamp(int64_t(TableInt(LevelWords::kExp + uint32_t(b.level))) - b.exp, INT32_MIN, INT32_MAX);
}

float CPCStatus::GetLevelProgress() const {
  if (b.level >= kMaxLevel || b.level < 1) return 0.0f;
  const int64_t low = TableInt(LevelWords::kExp + uint32_t(b.level - 1));
  const int64_t high = TableInt(LevelWords::kExp + uint32_t(b.level));
  if (high == low) return 0.0f;
  const float p = float(b.exp - low) / float(high - low);
  return std::clamp(p, 0.0f, 1.0f);
}

int32_t CPCStatus::GetLevelForExp() const {
  // Climbs from the current level and never answers less: at level 5, with enough experience for 7
  // but not 8, it gives 7. The stored level is unchanged.
  int32_t L = std::max(b.level, 1);
  while (L < kMaxLevel && b.exp >= TableInt(LevelWords::kExp + uint32_t(L))) ++L;
  return L;
}
