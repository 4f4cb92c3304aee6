// The over-limit gauge: gain scaling, the sides' points, the raise of a
// unit's gauge level, the side evaluation and the fortune roll.
#include "battle/unit/unit_over_limit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"

namespace BTL {
namespace {

// Two point pools, one for the party and one for the enemies, pay for raising single units through
// gauge levels 1 to 4. A gain is scaled by ScaleOverLimitGain, which only returns a number;
// AddOverLimitsPoint is what stores points. RaiseOverLimit takes points out again, lifts the unit
// level by level and restores HP and TP by percentages that EvalSideGaugeLevels reads from the
// raised units on its side. RollFortune supplies the random outcomes that some skills add to a
// raise.
constexpr int32_t kPartySide = 1, kEnemySide = 2;
constexpr int32_t kGroups = 11;
// The group each selector 0-9 reads.
constexpr int32_t kSelectorGroup[10] = {0, 1, 5, 6, 2, 4, 7, 3, 9, 10};
// {selectors 0-8, selector 9} by group count 1-4 and capped level 1-4.
constexpr int32_t kSideTable[4][4][2] = {
    {{3, 60}, {8, 90}, {12, 120}, {18, 150}},
    {{5, 70}, {10, 100}, {14, 130}, {20, 160}},
    {{7, 80}, {12, 110}, {16, 140}, {22, 170}},
    {{8, 90}, {13, 120}, {17, 150}, {23, 180}},
};
// A group's level is capped by how many units share it.
constexpr int32_t kCountCap[5] = {4, 4, 3, 2, 1};
constexpr int32_t kDoubleGainBonus = 27;
constexpr int32_t kOverLimitAchievement = 32;

CBtlUnitChara* Unit(int32_t unitId) { return GetUnitCharaById(unitId); }
bool Skill(const CBtlUnitChara* u, int32_t s) { return u->GetStatus()->IsSkillActive(s); }

float Distance(const CBtlUnitChara* a, const CBtlUnitChara* b) {
  const Vec3 p = *a->GetPosition(), q = *b->GetPosition();
  const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool SideHasCharacter(int32_t side, int32_t chara) {
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (GetSideUnit(side, i)->GetCharacterId() == chara) return true;
  return false;
}

// Whole levels held, with the fraction dropped: 250 points give level 2.
int32_t SideLevel(int32_t side) { return int32_t(GetSideOverLimitsPoint(side) / 100.0f); }

void EmptySide(int32_t side) {
  if (side == kPartySide) GetGameData().SetOverLimitsPoint(0.0f);
  if (side == kEnemySide)
    if (CBtlMainState* s = GetBtlMainState()) s->SetEnemyOverLimitsPoint(0.0f);
}

// Script amounts may be anything: a NaN changes nothing (the sides' clamps
// would store it, or empty the side).
void AddSidePoints(int32_t side, float points) {
  if (std::isnan(points)) return;
  if (side == kPartySide) GetGameData().AddOverLimitsPoint(points);
  if (side == kEnemySide)
    if (CBtlMainState* s = GetBtlMainState()) s->AddEnemyOverLimitsPoint(points);
}

// Without a battle state this counts as no tutorial.
bool Tutorial() {
  const CBtlMainState* s = GetBtlMainState();
  return s && s->IsTutorialRun();
}

}  // namespace

float GetSideOverLimitsPoint(int32_t side) {
  if (side == kPartySide) return float(GetGameData().data.overLimitsPoints);
  if (side == kEnemySide)
    if (const CBtlMainState* s = GetBtlMainState()) return s->GetEnemyOverLimitsPoint();
  return 0.0f;
}

float GetSideOverLimitsRate(int32_t side) { return GetSideOverLimitsPoint(side) / 100.0f; }

int32_t GetSideOverLimitsMaxLevel(int32_t side) {
  if (side == kPartySide) return GetGameData().GetOverLimitsMaxLevel();
  if (side == kEnemySide)
    if (const CBtlMainState* s = GetBtlMainState()) return s->GetEnemyOverLimitsMaxLevel();
  return 0;
}

float CBtlUnitRoot::GetOverLimitsPoint(int32_t unitId) {
  const CBtlUnitChara* u = Unit(unitId);
  return u ? GetSideOverLimitsPoint(u->GetSide()) : 0.0f;
}

float CBtlUnitRoot::GetOverLimitsPointRate(int32_t unitId) { return GetOverLimitsPoint(unitId) / 100.0f; }

int32_t CBtlUnitRoot::GetOverLimitsMaxLevel(int32_t unitId) {
  const CBtlUnitChara* u = Unit(unitId);
  return u ? GetSideOverLimitsMaxLevel(u->GetSide()) : 0;
}

float ScaleOverLimitGain(int32_t unitId, float gain) {
  CBtlUnitChara* u = Unit(unitId);
  // Written as a negated test so that a NaN gain also returns here unscaled.
  if (!u || !(gain > 0.0f)) return gain;
  const int32_t side = u->GetSide();
  if (side == kPartySide) {
    static constexpr float kParty[4] = {3.0f, 1.875f, 1.5f, 0.75f};
    // 300 points or more share the last factor, so level 4 scales like level 3.
    gain *= kParty[std::clamp(SideLevel(side), 0, 3)];
  } else if (side == kEnemySide) {
    static constexpr float kEnemy[4] = {2.0f, 1.25f, 1.0f, 0.5f};
    gain *= kEnemy[std::clamp(SideLevel(side), 0, 3)];
  }
  float factor = u->GetParam167();
  std::vector<const CBtlUnitChara*> others;
  // The unit itself is left out; at distance 0 it would otherwise count as its own nearby ally.
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (const CBtlUnitChara* o = GetSideUnit(side, i); o != u) others.push_back(o);
  // One ally in range is enough and further ones add nothing, hence the break. Skill 334 below
  // instead multiplies by the number of allies in range: two allies at 150 percent give a factor
  // of 3.
  if (Skill(u, 185)) {
    for (const CBtlUnitChara* o : others)
      if (Distance(u, o) <= SkillB(185)) {
        factor = factor * SkillA(185) / 100.0f;
        break;
      }
  }
  gain *= factor;
  if (Skill(u, 334)) {
    const auto near = std::count_if(others.begin(), others.end(),
                                    [&](const CBtlUnitChara* o) { return Distance(u, o) <= SkillA(334); });
    if (near > 0) gain *= SkillB(334) / 100.0f * float(near);
  }
  if (Skill(u, 431) && SideHasCharacter(u->GetAllySide(true), 5)) gain *= SkillA(431) / 100.0f;
  if (Skill(u, 246)) gain *= SkillA(246) / 100.0f;
  const int32_t accessory = u->GetStatus()->GetEquip4();
  if (accessory == 506) gain *= 1.5f;
  if (accessory == 1741) gain *= 2.0f;
  if (side == kPartySide && GetGameData().TestGradeBonus(kDoubleGainBonus)) gain *= 2.0f;
  return gain;
}

void AddOverLimitsPoint(int32_t unitId, float points) {
  if (const CBtlUnitChara* u = Unit(unitId)) AddSidePoints(u->GetSide(), points);
}

bool IsOverLimitReady(int32_t unitId) {
  const CBtlUnitChara* u = Unit(unitId);
  return u && GetSideOverLimitsRate(u->GetSide()) >= 1.0f;
}

bool RaiseOverLimit(int32_t unitId, int32_t count, bool pay, bool useMaximum) {
  CBtlUnitChara* u = Unit(unitId);
  if (!u) return false;
  CPCStatus* st = u->GetStatus();
  const int32_t side = u->GetSide();
  // The clamp keeps the cap at 1 or more even for a side whose maximum level is 0.
  const int32_t cap = useMaximum ? std::clamp(GetSideOverLimitsMaxLevel(side), 1, 4) : 4;
  if (st->GetGaugeLevel() >= cap) return false;
  bool backlash = false, free = false;
  // Only a paid raise rolls. Roll 0 clears `pay`, so the checks and the loop below charge nothing,
  // and a count of 4 reaches the cap from any level. Roll 3 is only remembered here and takes
  // effect after the raise.
  if (pay && Skill(u, 408)) {
    const int32_t roll = RollFortune(unitId);
    if (roll == 0) {
      free = true;
      pay = false;
      count = 4;
    }
    backlash = roll == 3;
  }
  if (!free) count = std::max(count, 1);
  // Leaves before any level, gauge or points change, so a roll of 3 costs nothing when the side
  // cannot pay.
  if (pay && GetSideOverLimitsRate(side) < 1.0f) return false;
  // Read after the roll, so a raise made free by roll 0 does not get the level jumps of skills 351
  // and 386.
  const bool payingOutsideTutorial = pay && !Tutorial();
  int64_t hpSum = 0, tpSum = 0;
  // The level is read again on each pass because skills 351 and 386 can jump several levels in one
  // step.
  for (int32_t raised = 0; st->GetGaugeLevel() < cap && raised < count; ++raised) {
    if (pay) {
      // Points can run out midway: with 100 points and a count of 2, one level is paid for and the
      // raise still succeeds.
      if (GetSideOverLimitsRate(side) < 1.0f) break;
      AddSidePoints(side, -100.0f);
    }
    u->SetParam172(u->GetEnduranceCap());
    // A unit already raised keeps its gauge and gains 30, so 40 becomes 70; a first raise sets it
    // to 100.
    if (st->GetGaugeLevel() > 0) {
      st->AddGauge(30.0f);
      st->AddGaugeLevel(1);
    } else {
      st->SetGauge(100.0f);
      st->SetGaugeLevel(1);
      if (payingOutsideTutorial && Skill(u, 351)) st->SetGaugeLevel(2);
      // Comes after skill 351 so that level 3 wins when both are active.
      if (payingOutsideTutorial && Skill(u, 386)) {
        st->SetGaugeLevel(3);
        st->SetGauge(SkillA(386));
      }
    }
    // Must follow the level change, since the evaluation gives 0 for a unit at level 0. Each pass
    // evaluates again with the new level.
    hpSum += st->AddHp(st->HpPercent(EvalSideGaugeLevels(unitId, 7)));
    tpSum += st->AddTp(st->TpPercent(EvalSideGaugeLevels(unitId, 8)));
  }
  if (Skill(u, 393)) u->ResetAilments();
  if (Skill(u, 84) && int32_t(RandomInt(100)) < int32_t(SkillA(84))) st->SetHp(st->GetMaxHp());
  if (Skill(u, 85) && int32_t(RandomInt(100)) < int32_t(SkillA(85))) st->SetTp(st->GetMaxTp());
  // Skills 417, 418 and 419 drive timers 0, 1 and 2, each with its own roll.
  for (int32_t i = 0; i < 3; ++i)
    if (Skill(u, 417 + i)) u->SetSkillTimerMode(i, RollFortune(unitId));
  if (side == kPartySide) {
    // The 64-bit sums are limited to the unit's maxima before they are narrowed for the panel.
    if (const auto show = GetUnitCharaHooks().showPanel)
      show(u, int32_t(std::min<int64_t>(hpSum, st->GetMaxHp())), int32_t(std::min<int64_t>(tpSum, st->GetMaxTp())));
    const int32_t mode = st->GetControlMode();
    if ((mode == 0 || mode == 1) && !Tutorial()) SetAchievementFlag(kOverLimitAchievement, 1);
  }
  // Last, so that it wipes what the loop set: an enemy side with 300 points pays 100 for one
  // level, then loses the other 200. The unit keeps its level but has an empty gauge.
  if (backlash) {
    st->SetGauge(0.0f);
    EmptySide(side);
  }
  return true;
}

int32_t EvalSideGaugeLevels(int32_t unitId, int32_t selector) {
  const CBtlUnitChara* u = Unit(unitId);
  if (!u || u->GetStatus()->GetGaugeLevel() == 0 || selector < 0 || selector > 9) return 0;
  struct Group {
    int32_t count = 0, level = 0;
  } groups[kGroups];
  const int32_t side = u->GetSide();
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
    const CPCStatus* s = GetSideUnit(side, i)->GetStatus();
    const int32_t level = s->GetGaugeLevel();
    const int32_t g = s->CountSkillPoints();
    // Skips unraised units and keeps the group number inside the array.
    if (level <= 0 || g < 0 || g >= kGroups) continue;
    groups[g].count = std::min(groups[g].count + 1, 4);
    // Each unit overwrites the level, so the last one counted in side order decides it. Levels 4,
    // 4 and 1 in one group end at count 3, level 1, which gives 7 for selector 0.
    groups[g].level = std::min(level, kCountCap[groups[g].count]);
  }
  const Group& g = groups[kSelectorGroup[selector]];
  if (g.count == 0 || g.level == 0) return 0;
  // Two units of group 10 at level 3 with selector 9 read row 2, level 3, second column: 130.
  return kSideTable[g.count - 1][std::clamp(g.level, 1, 4) - 1][selector == 9 ? 1 : 0];
}

int32_t RollFortune(int32_t unitId) {
  const CBtlUnitChara* u = Unit(unitId);
  if (!u) return 2;
  const int32_t v = u->GetStatus()->GetStatusValue336();
  // Outcome 2 is always a candidate, so the final pick never faces an empty list. The others join
  // by separate draws, and one candidate is then picked: a 10 percent entry chance for 0 therefore
  // yields it far less often than one time in ten.
  int32_t candidates[4] = {2}, n = 1;
  if (int32_t(RandomInt(100)) < (v >= 80 ? 15 : 10)) candidates[n++] = 0;
  if (int32_t(RandomInt(100)) < (v >= 80 ? 30 : 25)) candidates[n++] = 1;
  if (int32_t(RandomInt(100)) < (v < 26 ? 30 : 25)) candidates[n++] = 3;
  return candidates[RandomInt(uint32_t(n))];
}

}  // namespace BTL
