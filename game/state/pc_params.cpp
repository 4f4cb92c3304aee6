// The parameter computation: when a skill is in effect, and the one
// operation that derives maximum HP and TP, the nine parameters, the
// elements, the equipment-granted skills and the bonus fields.
#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

using namespace game::state;

namespace {

// Derives a member's final values from base values, equipment, skills, party, meal and ailments.
// Recompute first refills the equipment-granted skills, because IsSkillActive reads those bits in
// the later steps. It then gathers additions in A, writes the totals, and applies the corrections
// that work on finished totals. Skill percentages are taken of base values, so several of them add
// up instead of compounding. The HP and TP found on entry decide the threshold skills and, at the
// end, how the current values follow the new maximum.
struct SkillTitle {
  int32_t skill, title;
};
constexpr SkillTitle kSkillTitleTable[9] = {{435, 29},  {436, 77},  {437, 124}, {438, 171}, {439, 220},
                                            {440, 270}, {441, 317}, {442, 355}, {443, 404}};

bool TestBitIn(const uint32_t* set, int32_t words, int32_t bit) {
  // A negative or too large id gives false before the set is indexed; id 40 tests bit 8 of word 1.
  return bit >= 0 && bit < words * 32 && ((set[bit / 32] >> (bit % 32)) & 1);
}

// X(s) and Y(s): a skill's first and second value as integers (0 without
// a record).
int32_t X(int32_t s) { return FindSkill(s).Trunc(SkillWords::kValue1); }
int32_t Y(int32_t s) { return FindSkill(s).Trunc(SkillWords::kValue2); }

// Multiplied in 64 bits, then truncated: 7 percent of 150 is 10.
int32_t Pct(int32_t base, int32_t pct) { return int32_t(int64_t(base) * pct / 100); }
int32_t Field(const uint8_t* r, uint32_t at) { return int32_t(base::LoadU32LE(r + at)); }
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, hi)); }

// Item-record offsets of the equipment bonuses, by parameter (0: none).
constexpr uint32_t kParamBonusAt[9] = {76, 80, 84, 88, 96, 100, 0, 104, 108};
// Item-record offsets of element values 0..5.
constexpr uint32_t kElementAt[6] = {112, 124, 120, 116, 128, 132};
// Offsets of skill ids; the word 4 bytes after an id is the percentage that GetSkillLearnRate
// applies.
constexpr uint32_t kGrantedSkillAt[3] = {136, 144, 152};
constexpr int32_t kSpecialWeapons[9] = {1092, 1093, 1094, 1095, 1097, 1098, 1099, 1918, 1920};

}  // namespace

bool CPCStatus::IsSkillActive(int32_t s) const {
  // A matching title counts as the skill and is tested before the ailments, so bit 0x40 does not
  // suppress it.
  for (const SkillTitle& row : kSkillTitleTable)
    if (row.skill == s && b.title == row.title) return true;
  if (((b.ailments | b.battleAilments) & 0x40) != 0) return false;
  return TestBitIn(b.skillSet, 33, s) || TestBitIn(b.skillEquip, 33, s);
}

void CPCStatus::Recompute(bool keepRatio, bool adjustCurrent) {
  const bool party = IsParty();
  const int32_t oldHp = b.hp, oldTp = b.tp, oldMaxHp = b.maxHp, oldMaxTp = b.maxTp;
  // Read before the maxima are rewritten, so the thresholds below see the rates as they were on
  // entry.
  const int32_t hpRate = GetHpRate(), tpRate = GetTpRate();
  // Rebuilt from worn items alone: a bit put in by SetEquipmentSkill is lost here unless an item
  // grants that skill.
  std::memset(b.skillEquip, 0, sizeof b.skillEquip);

  // A[k - 1] gathers what is added to parameter k, in 64 bits so that large item fields cannot
  // overflow the sum.
  int64_t A[9] = {};
  int32_t attackSum[7] = {}, elementSum[7] = {};
  const int32_t* B = b.baseParam;
  // 3. Equipment.
  for (int slot = 0; slot < 5; ++slot) {
    const uint8_t* r = GetEquipRecord(slot);
    if (!r) continue;
    for (int k = 0; k < 9; ++k)
      if (kParamBonusAt[k]) A[k] += Field(r, kParamBonusAt[k]);
    // Slots 0 and 1 count toward the weapon elements, slots 2 to 4 toward the armor elements.
    int32_t* sums = slot < 2 ? attackSum : elementSum;
    for (int e = 0; e < 6; ++e) sums[e] += Field(r, kElementAt[e]);
    for (uint32_t at : kGrantedSkillAt) {
      const int32_t s = Field(r, at);
      // Only ids 1 to 1055 have a bit in the 33 words; anything else in the item record is
      // ignored.
      if (s != 0 && s != -1 && s > 0 && s < 33 * 32) b.skillEquip[s / 32] |= 1u << (s % 32);
    }
  }
  // 4. Special weapons.
  const StatusHooks& hooks = GetStatusHooks();
  if (hooks.specialWeapons && hooks.specialWeapons() &&
      std::find(std::begin(kSpecialWeapons), std::end(kSpecialWeapons), b.equip[0]) != std::end(kSpecialWeapons)) {
    A[0] += b.battleCounterA;
    A[1] += b.battleCounterA;
    attackSum[6] += 1;
  }
  auto active = [this](int32_t s) { return IsSkillActive(s); };
  auto addPct = [&](std::initializer_list<int32_t> skills, int k) {
    // Active skills of one list add up: base 200 with first values 5 and 10 gains 10 + 20 = 30.
    for (int32_t s : skills)
      if (active(s)) A[k - 1] += Pct(B[k - 1], X(s));
  };
  // 5. Percentage skills.
  addPct({1, 2, 3, 96}, 1);
  addPct({24, 25, 26, 135}, 3);
  addPct({4, 5, 6, 197}, 2);
  addPct({27, 28, 29, 136}, 4);
  addPct({50, 51, 52, 295}, 6);
  // 6. Flat bonuses.
  auto sumX = [&](std::initializer_list<int32_t> skills) {
    int64_t v = 0;
    for (int32_t s : skills)
      if (active(s)) v += X(s);
    return v;
  };
  const int32_t bonusHp = Clamp(sumX({62, 63, 64, 187}), INT32_MIN, INT32_MAX);
  const int32_t bonusTp = Clamp(sumX({65, 66, 67, 226}), INT32_MIN, INT32_MAX);
  // A plain assignment loses nothing, as no item field or earlier step adds to parameter 7.
  A[6] = sumX({316, 317});
  // 7. Conditional skills.
  auto delta = [&](int k, int32_t pct) { return int64_t(Pct(B[k - 1], pct)) - B[k - 1]; };
  // These four share a fixed threshold and use the first value as an increase. For the skills
  // after them the first value is the threshold and the second the whole percentage.
  if (hpRate >= 75) {
    if (active(236)) A[0] += Pct(B[0], X(236));
    if (active(237)) A[1] += Pct(B[1], X(237));
    if (active(242)) A[2] += Pct(B[2], X(242));
    if (active(243)) A[3] += Pct(B[3], X(243));
  }
  if (active(15) && hpRate >= X(15)) A[0] += delta(1, Y(15));
  if (active(17) && hpRate <= X(17)) A[0] += delta(1, Y(17));
  if (active(16) && hpRate >= X(16)) A[1] += delta(2, Y(16));
  if (active(18) && hpRate <= X(18)) A[1] += delta(2, Y(18));
  if (active(44) && tpRate >= X(44)) A[2] += delta(3, Y(44));
  if (active(46) && tpRate <= X(46)) A[2] += delta(3, Y(46));
  if (active(45) && tpRate >= X(45)) A[3] += delta(4, Y(45));
  if (active(47) && tpRate <= X(47)) A[3] += delta(4, Y(47));
  // 8. Weapon category.
  if (GetEquipRecord(0)) {
    const int32_t cat = GetEquipCategory(0);
    struct WeaponSkill {
      int32_t skill, category, k;
    };
    constexpr WeaponSkill kWeaponSkills[] = {{105, 1, 1}, {105, 2, 1},  {108, 4, 1},  {169, 4, 1}, {170, 6, 1},
                                             {238, 7, 2}, {245, 52, 3}, {273, 12, 4}, {274, 5, 3}};
    // Several rows can match one weapon: with category 4, skills 108 and 169 both add to parameter
    // 1 if both are active.
    for (const WeaponSkill& w : kWeaponSkills)
      if (cat == w.category && active(w.skill)) A[w.k - 1] += delta(w.k, X(w.skill));
  }
  // 9. Party make-up.
  int64_t P = 0;
  const CGameData& g = GetGameData();
  const int32_t firstCount = std::min(g.GetPartyCount(), 4);
  const bool front = party && g.GetPartyPosition(b.id) < 4;
  auto isSupport = [](int32_t id) { return id == 2 || id == 4 || id == 6 || id == 9; };
  // P is a percentage that the totals apply to all nine parameters and to maximum HP and TP. A
  // first value of 120 with member 7 among the first four gives 20.
  if (active(157) && front)
    for (int32_t p = 0; p < firstCount; ++p)
      if (g.GetPartyMember(p) == 7) P = X(157) - 100;
  // This one applies wherever the member stands; the other skills of this step need a place among
  // the first four.
  if (active(259)) P -= X(259);
  if (active(256) && front)
    for (int32_t p = 0; p < firstCount; ++p)
      if (isSupport(g.GetPartyMember(p))) P += X(256);
  if (active(429) && front) {
    bool all = true;
    for (int32_t p = 0; p < firstCount; ++p) all = all && isSupport(g.GetPartyMember(p));
    if (all)
      for (int k = 1; k <= 4; ++k) A[k - 1] += delta(k, X(429));
  }
  // 10. Meal effect.
  if (party) {
    const int32_t* last = g.GetCookHistory(0);
    // The history pointer is tested before its third word is read, so a missing entry simply means
    // no meal.
    const bool meal = g.GetCookFlag() && g.GetMealEffectTime() > 0 && last && last[2] != 0;
    if (meal) {
      const uint8_t* recipe = GetCookData().Find(last[1]);
      const int32_t R = g.GetMealEffectValue();
      const int32_t penalty = GetCookState().penalty;
      const uint32_t bit = 1u << (b.id - 1);
      int32_t O;
      // The first mask gives 120 percent whatever the penalty, the second 20 points less than the
      // usual case. With R = 10 and penalty 0 the results are 12, 8 and otherwise 10.
      if (recipe && (base::LoadU32LE(recipe + 32) & bit))
        O = Pct(R, 120);
      else if (recipe && (base::LoadU32LE(recipe + 36) & bit))
        O = Pct(R, penalty + 80);
      else
        O = Pct(R, penalty + 100);
      // As a fraction, O = 12 adds 12 percent of a base value, whereas A[5] takes the 12 itself.
      const float F = float(O) / 100.0f;
      auto add = [&](int k) { A[k - 1] += int64_t(float(B[k - 1]) * F); };
      switch (g.GetMealEffectKind()) {
        case 1: add(1), b.guard = 0x800000; break;
        case 2: add(3), b.guard = 0x1000000; break;
        case 3: add(2), b.guard = 0x2000000; break;
        case 4: add(4), b.guard = 0x4000000; break;
        case 5: A[5] += O; break;
        case 6: add(1), add(3), b.guard = 0x1000000; break;
        case 7: add(2), add(4), b.guard = 0x4000000; break;
        case 8: add(1), add(2), b.guard = 0x2000000; break;
        case 9: add(3), add(4), b.guard = 0x4000000; break;
        case 10: add(1), add(2), add(3), add(4), A[5] += O, b.guard = 0x4000000; break;
        default: break;
      }
    } else {
      // Clears exactly the four bits that the meal kinds can set, 0x800000 to 0x4000000, and keeps
      // the rest.
      b.guard &= 0xF87FFFFFu;
    }
  }
  // 11. Totals.
  const int64_t N = int64_t(b.boost) + P;
  b.bonusHp = bonusHp;
  b.bonusTp = bonusTp;
  // bonusParam records A alone; the share that comes from N goes only into param.
  for (int k = 0; k < 9; ++k) b.bonusParam[k] = Clamp(A[k], INT32_MIN, INT32_MAX);
  std::memcpy(b.weaponElement, attackSum, sizeof attackSum);
  std::memcpy(b.armorElement, elementSum, sizeof elementSum);
  b.armorElement[6] = 0;
  auto limitHp = [party](int64_t v) -> int32_t {
    return party ? Clamp(v, 0, 9999) : v < 1 ? 0 : Clamp(v, 0, INT32_MAX);
  };
  auto limitTp = [party](int64_t v) -> int32_t {
    return party ? Clamp(v, 0, 999) : v < 1 ? 0 : Clamp(v, 0, INT32_MAX);
  };
  auto limitParam = [](int k, int64_t v) { return Clamp(v, 0, k == 7 ? 100 : 9999); };
  int32_t maxHp = limitHp(int64_t(b.baseMaxHp) + bonusHp + N * b.baseMaxHp / 100);
  int32_t maxTp = limitTp(int64_t(b.baseMaxTp) + bonusTp + N * b.baseMaxTp / 100);
  for (int k = 1; k <= 9; ++k) b.param[k - 1] = limitParam(k, int64_t(B[k - 1]) + A[k - 1] + N * B[k - 1] / 100);
  for (int i = 0; i < 7; ++i) {
    // Attack elements end as 0 or 1, so two items with the same element count no more than one.
    b.attack[i] = Clamp(int64_t(b.baseAttack[i]) + attackSum[i], 0, 1);
    b.element[i] = Clamp(int64_t(b.baseElement[i]) + elementSum[i], -100, 200);
  }
  // 12. Adjustments.
  auto addParam = [&](int k, int64_t v) { b.param[k - 1] = limitParam(k, int64_t(b.param[k - 1]) + v); };
  if (active(343)) {
    // Moves a share of base parameter 4 from parameter 4 to parameter 3; skill 344 does the
    // reverse with base parameter 3.
    const int32_t R = Pct(B[3], X(343));
    addParam(4, -R);
    addParam(3, R);
  }
  if (active(344)) {
    const int32_t R = Pct(B[2], X(344));
    addParam(3, -R);
    addParam(4, R);
  }
  if (active(229)) {
    maxHp = limitHp(int64_t(maxHp) - Pct(b.baseMaxHp, X(229)));
    maxTp = limitTp(int64_t(maxTp) + Pct(b.baseMaxTp, X(229)));
  }
  switch (b.equip[4]) {
    case 773: addParam(3, Pct(B[2], 5)); break;
    case 774: addParam(3, Pct(B[2], 10)); break;
    case 505: addParam(9, 10); break;
    case 510: addParam(7, Pct(B[6], 10)); break;
    case 1905: addParam(7, Pct(B[6], 50)); break;
    case 1737:
      addParam(3, -Pct(B[2], 90));
      addParam(4, -Pct(B[3], 90));
      break;
    case 527: maxHp = limitHp(int64_t(maxHp) + Pct(b.baseMaxHp, 30)); break;
    case 528: maxTp = limitTp(int64_t(maxTp) + Pct(b.baseMaxTp, 30)); break;
    case 530:
      maxHp = limitHp(int64_t(maxHp) + Pct(b.baseMaxHp, 25));
      maxTp = limitTp(int64_t(maxTp) + Pct(b.baseMaxTp, 25));
      break;
    case 536: addParam(7, Pct(B[6], 50)); break;
    case 554: addParam(1, Pct(B[0], 150)); break;
    default: break;
  }
  if (TestAilment(0x10)) {
    int32_t D = maxHp >> 1;
    // Skill 42 scales the loss, not the remainder: of 1000, a first value of 50 turns the loss of
    // 500 into 250 and leaves 750.
    if (active(42)) D = Pct(D, X(42));
    maxHp -= D;
  }
  if (party) {
    // Both changes are measured from the same maximum, so bonuses 22 and 23 together cancel out.
    const int32_t hp = maxHp, tp = maxTp;
    int64_t h = hp, t = tp;
    if (g.TestGradeBonus(22)) h += Pct(hp, 20);
    if (g.TestGradeBonus(23)) h -= Pct(hp, 20);
    if (g.TestGradeBonus(24)) t += Pct(tp, 20);
    if (g.TestGradeBonus(25)) t -= Pct(tp, 20);
    maxHp = Clamp(h, 0, 9999);
    maxTp = Clamp(t, 0, 999);
  }
  b.maxHp = maxHp;
  b.maxTp = maxTp;
  // 13. Current values.
  if (adjustCurrent) {
    auto follow = [keepRatio](int32_t old, int32_t oldMax, int32_t newMax) -> int32_t {
      if (!keepRatio || newMax == oldMax) return std::max(0, std::min(old, newMax));
      // Full stays full and 0 stays 0, whatever rounding the ratio below would bring.
      if (old == oldMax) return newMax;
      if (old == 0) return 0;
      // A loaded record may hold any values: no ratio without a maximum,
      // and the scaled value is limited before it becomes an integer.
      if (oldMax <= 0) return std::max(0, std::min(old, newMax));
      const float w = float(newMax) / float(oldMax) * float(old);
      // The negated form also catches NaN, and a product rounded up to the maximum or beyond,
      // before the cast.
      if (!(w < float(newMax))) return std::max(newMax, 0);
      if (!(w > 0.0f)) return 0;
      int32_t v = int32_t(w);
      // When the maximum falls, a fraction rounds up so that a small value does not become 0: 1 of
      // 100 with a new maximum of 50 gives 0.5, stored as 1.
      if (newMax < oldMax && float(v) != w) ++v;
      return std::max(0, std::min(v, newMax));
    };
    b.hp = follow(oldHp, oldMaxHp, maxHp);
    b.tp = follow(oldTp, oldMaxTp, maxTp);
  }
  // 14. Battle-book bits.
  if (party)
    for (int32_t s : {22, 23, 48, 49, 60, 61, 93, 94})
      if (active(s)) {
        GetGameData().SetBattleBookBit(19, true);
        GetGameData().SetBattleBookBit(20, true);
        break;
      }
}
