// Skills, arts and titles of a member record: setting learned skills within
// a budget of skill points, learning through equipment, the battle style,
// learning arts, their TP cost, and titles with their models. Ids index
// fixed bit sets only in range (skills below 1056, points below 1024, arts
// below 2080, use counts below 2048, titles below 1056).
#include <algorithm>
#include <utility>
#include <cstring>

#include "base/bytes.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

using namespace game::state;

namespace {

// Keeps a member's skills, arts and titles as bit sets, with the points that pay for them.
// SetSkill and UnsetSkill change the bit and the balance, then call Recompute, since set skills
// alter the derived values; learning alone only marks a skill. Worn items grant skills,
// AddSkillLearnPoints feeds points to those and reports when one is ready, but leaves the learning
// to LearnSkill. Arts are checked against the learner list in their record, and titles are counted
// over nine members for the achievement.
template <size_t N>
bool Test(const uint32_t (&set)[N], int32_t bit) {
  return bit >= 0 && bit < int32_t(N * 32) && ((set[bit / 32] >> (bit % 32)) & 1);
}
template <size_t N>
void Put(uint32_t (&set)[N], int32_t bit, bool on) {
  // Ids out of range are dropped silently, so loops such as ForgetAllSkills can pass table ids
  // unchecked.
  if (bit < 0 || bit >= int32_t(N * 32)) return;
  if (on)
    set[bit / 32] |= 1u << (bit % 32);
  else
    set[bit / 32] &= ~(1u << (bit % 32));
}

int32_t SkillId(const TableRecord& r) { return r.Word(SkillWords::kId); }
bool ForChara(const TableRecord& r, int32_t id) {
  // The id is bounded first because a shift by a negative count or by 32 and more is undefined; id
  // 3 tests bit 2.
  return id >= 1 && id <= 32 && ((uint32_t(r.Word(SkillWords::kCharaMask)) >> (id - 1)) & 1);
}

bool IsLearner(const TableRecord& r, int32_t id) {
  const int32_t count = r.Word(ArtsWords::kLearnerCount);
  if (count <= 0) return false;
  // The stated count is cut to the words the record really has after kLearners. A record too short
  // for that gives 0, where the subtraction would wrap.
  const uint32_t n =
      std::min<uint32_t>(uint32_t(count), r.Words() > ArtsWords::kLearners ? r.Words() - ArtsWords::kLearners : 0);
  for (uint32_t i = 0; i < n; ++i)
    if (r.Word(ArtsWords::kLearners + i) == id) return true;
  return false;
}

}  // namespace

// LearnArts looks up the learner list with the result, so id 544 can learn what id 1 can. Ids not
// named here stand for themselves.
int32_t LearnerId(int32_t id) {
  switch (id) {
    case 527:
    case 544: return 1;
    case 528: return 2;
    case 529:
    case 530: return 3;
    case 531: return 4;
    case 532: return 5;
    case 534: return 6;
    case 535: return 7;
    case 536: return 8;
    case 537: return 9;
    default: return id;
  }
}

// ---- skills ---------------------------------------------------------------------

bool CPCStatus::SetSkill(int32_t s, bool force, bool keepCurrent, bool pay) {
  const TableRecord r = FindSkill(s);
  // Refusing a skill that is already set keeps its cost from being taken twice.
  if (s == 0 || IsSkillSet(s) || !r || s < 0 || s >= 1056) return false;
  // With grade bonus 36 a skill costs 1 whatever its record says; UnsetSkill refunds by the same
  // rule.
  const int32_t cost = GetGameData().TestGradeBonus(36) ? 1 : r.Word(SkillWords::kCost);
  // force skips both the learned test and the budget test; with pay the cost is still taken, and
  // the balance stops at 0.
  if (!force && (!IsSkillLearned(s) || b.skillPoints < cost)) return false;
  Put(b.skillSet, s, true);
  if (pay)
    b.skillPoints = std::clamp(int32_t(std::clamp<int64_t>(int64_t(b.skillPoints) - cost, INT32_MIN, INT32_MAX)), 0,
                               std::max(b.maxSkillPoints, 0));
  // Must follow the change of the bit, which Recompute reads; keepCurrent leaves current HP and TP
  // alone.
  Recompute(true, !keepCurrent);
  return true;
}

bool CPCStatus::UnsetSkill(int32_t s, bool keepCurrent, bool refund) {
  const TableRecord r = FindSkill(s);
  if (!IsSkillSet(s) || !r) return false;
  if (refund) {
    const int32_t cost = GetGameData().TestGradeBonus(36) ? 1 : r.Word(SkillWords::kCost);
    // A refund never lifts the balance above the maximum: 48 of 50 plus a cost of 5 gives 50.
    b.skillPoints = int32_t(std::min<int64_t>(int64_t(b.skillPoints) + cost, b.maxSkillPoints));
  }
  Put(b.skillSet, s, false);
  Recompute(true, !keepCurrent);
  return true;
}

bool CPCStatus::IsSkillSet(int32_t s) const { return Test(b.skillSet, s); }
bool CPCStatus::IsSkillLearned(int32_t s) const { return Test(b.skillLearned, s); }
bool CPCStatus::IsSkillFromEquipment(int32_t s) const { return Test(b.skillEquip, s); }
bool CPCStatus::IsNewSkill(int32_t s) const { return Test(b.skillNew, s); }

void CPCStatus::LearnSkill(int32_t s, bool markNew, bool autoSet) {
  // A skill already learned stops here, so it is neither marked new again nor set automatically.
  if (s <= 0 || s >= 1056 || IsSkillLearned(s)) return;
  Put(b.skillLearned, s, true);
  if (markNew) Put(b.skillNew, s, true);
  // Set without force: a skill too dear for the points left is learned but stays unset.
  if (autoSet) SetSkill(s, false, false, true);
}

void CPCStatus::ForgetSkill(int32_t s) { Put(b.skillLearned, s, false); }
void CPCStatus::SetNewSkill(int32_t s) { Put(b.skillNew, s, true); }
void CPCStatus::ClearNewSkill(int32_t s) { Put(b.skillNew, s, false); }
void CPCStatus::ClearAllNewSkills() { std::memset(b.skillNew, 0, sizeof b.skillNew); }
void CPCStatus::SetEquipmentSkill(int32_t s) {
  if (s != 0) Put(b.skillEquip, s, true);
}
void CPCStatus::ClearEquipmentSkill(int32_t s) { Put(b.skillEquip, s, false); }
void CPCStatus::ClearEquipmentSkills() { std::memset(b.skillEquip, 0, sizeof b.skillEquip); }

void CPCStatus::LearnAllSkills(bool markNew) {
  for (int32_t i = 0, n = SkillCount(); i < n; ++i) {
    const TableRecord r = SkillAt(i);
    const int32_t s = SkillId(r);
    if (ForChara(r, b.id) && s != 0) LearnSkill(s, markNew, false);
  }
}

void CPCStatus::ForgetAllSkills() {
  for (int32_t i = 0, n = SkillCount(); i < n; ++i) ForgetSkill(SkillId(SkillAt(i)));
}

int32_t CPCStatus::CountOwnSkills() const {
  int32_t count = 0;
  for (int32_t i = 0, n = SkillCount(); i < n; ++i) {
    const TableRecord r = SkillAt(i);
    count += ForChara(r, b.id) && IsSkillLearned(SkillId(r));
  }
  return count;
}

int32_t CPCStatus::CountOwnSkillsAll() const {
  int32_t count = 0;
  for (int32_t i = 0, n = SkillCount(); i < n; ++i) count += ForChara(SkillAt(i), b.id);
  return count;
}

bool CPCStatus::CanSetSkill(int32_t s) const {
  const TableRecord r = FindSkill(s);
  return r && IsSkillLearned(s) && !IsSkillSet(s) && b.skillPoints >= r.Word(SkillWords::kCost);
}

void CPCStatus::ResetSkills() {
  // Emptied before Recompute so the derived values lose the skills' effects. The full budget is
  // then restored at once instead of refunding skill by skill.
  std::memset(b.skillSet, 0, sizeof b.skillSet);
  Recompute(true, true);
  b.skillPoints = std::max(b.maxSkillPoints, 0);
}

void CPCStatus::AutoSetSkills(bool force) {
  ResetSkills();
  // Table order decides who gets the points: without force, a skill too dear is passed over and a
  // cheaper one further on may still fit.
  for (int32_t i = 0, n = SkillCount(); i < n; ++i) SetSkill(SkillId(SkillAt(i)), force, false, true);
}

// Rates of several worn items with the same skill multiply: 150 and 200 percent give 3.0. With no
// such item the rate is 1.0.
float CPCStatus::GetSkillLearnRate(int32_t s) const {
  float rate = 1.0f;
  for (int slot = 0; slot < 5; ++slot) {
    const uint8_t* r = GetEquipRecord(slot);
    if (!r) continue;
    for (uint32_t at : {136u, 144u, 152u})
      if (int32_t(base::LoadU32LE(r + at)) == s) rate *= float(int32_t(base::LoadU32LE(r + at + 4))) / 100.0f;
  }
  return rate;
}

// Progress = points x rate / requirement, clamped to 0..1: a higher rate
// learns faster, and a rate of 0 teaches nothing.
float CPCStatus::GetSkillLearnProgress(int32_t s) const {
  if (IsSkillLearned(s)) return 1.0f;
  const TableRecord r = FindSkill(s);
  if (!r) return 0.0f;
  const int32_t requirement = r.Word(SkillWords::kRequirement);
  const float rate = GetSkillLearnRate(s);
  // Avoids a division by zero: with no requirement the skill counts as complete, unless the rate
  // is 0 or less.
  if (requirement <= 0) return rate > 0.0f ? 1.0f : 0.0f;
  // For example, 30 points at rate 1.5 against a requirement of 60 give 0.75.
  const float p = float(GetSkillLearnPoints(s)) * rate / float(requirement);
  if (!(p > 0.0f)) return 0.0f;
  return p < 1.0f ? p : 1.0f;
}

bool CPCStatus::IsSkillReadyToLearn(int32_t s) const { return !IsSkillLearned(s) && GetSkillLearnProgress(s) >= 1.0f; }

bool CPCStatus::AddSkillLearnPoints(int32_t n) {
  bool ready = false;
  for (int32_t i = 0, count = SkillCount(); i < count; ++i) {
    const TableRecord r = SkillAt(i);
    const int32_t s = SkillId(r);
    // Only skills granted by worn items gain points, and the range is tested first because s
    // indexes learnPoints.
    if (s < 0 || s >= 1024 || !IsSkillFromEquipment(s)) continue;
    const int32_t requirement = r.Word(SkillWords::kRequirement);
    b.learnPoints[s] = int32_t(std::min<int64_t>(int64_t(b.learnPoints[s]) + n, requirement));
    // Readiness goes through the progress and not the raw points: at rate 2, 50 of 100 points are
    // enough.
    if (!IsSkillLearned(s) && GetSkillLearnProgress(s) >= 1.0f) ready = true;
  }
  return ready;
}

// Categories qualify by their sum of style points but are ranked by their number of skills. The
// result is a style from the table, 9 for three leading categories, 10 for four, or -1 if no case
// fits.
int32_t CPCStatus::GetSkillStyle() const {
  // Style points come from the skill table: summed wide, so that no table
  // can wrap a category's sum.
  struct Entry {
    int32_t category;
    int64_t sum;
    int32_t count;
  };
  Entry e[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  for (int32_t s = 0; s < 1024; ++s) {
    if (!IsSkillSet(s)) continue;
    const TableRecord r = FindSkill(s);
    const int32_t cat = r.Word(SkillWords::kCategory);
    if (!r || cat < 0 || cat > 3) continue;
    e[cat].sum += r.Word(SkillWords::kStylePoints);
    e[cat].count += 1;
  }
  if (const uint8_t* weapon = GetEquipRecord(0)) {
    for (int k = 0; k < 3; ++k) {
      const int32_t s = int32_t(base::LoadU32LE(weapon + 136 + 8 * k));
      if (s == 0) continue;
      // The position decides here: the skill in slot k counts for category k, whatever category
      // its own record gives.
      e[k].sum += FindSkill(s).Word(SkillWords::kStylePoints);
      e[k].count += 1;
    }
  }
  int32_t n = 0;
  for (Entry& x : e) {
    // A category needs more than 30 points to stay. Dropped ones get count 0 and sort behind the
    // rest, whose count is at least 1, so the -1 never becomes a table index below.
    if (x.sum <= 30)
      x = {-1, 0, 0};
    else
      ++n;
  }
  // Most counted first, ties in category order: an insertion sort of the
  // four, which (unlike std::stable_sort) sets no buffer aside, so the
  // panels that ask every frame allocate nothing.
  for (int i = 1; i < 4; ++i)
    for (int j = i; j > 0 && e[j - 1].count < e[j].count; --j) std::swap(e[j - 1], e[j]);
  // Symmetric, so the order of the two leading categories does not matter: 0 and 1 give 4 either
  // way. The diagonal holds the single-category styles.
  static constexpr int32_t kStyle[4][4] = {{0, 4, 5, 8}, {4, 1, 8, 7}, {5, 8, 2, 6}, {8, 7, 6, 3}};
  // The first gap of at least double decides. Counts 6, 3, 2, 0 give a single style, 5, 4, 2, 0 a
  // mixed one, 5, 4, 3, 1 give 9, and 5, 4, 3, 2 give 10.
  if (n >= 1 && e[0].count >= 2 * e[1].count) return kStyle[e[0].category][e[0].category];
  if (n >= 2 && e[1].count >= 2 * e[2].count) return kStyle[e[0].category][e[1].category];
  if (n >= 3 && e[2].count >= 2 * e[3].count) return 9;
  return n == 4 ? 10 : -1;
}

// The inner maximum keeps the upper bound at 0 or more, since std::clamp is undefined when its
// bounds are reversed.
void CPCStatus::SetSkillPoints(int32_t v) { b.skillPoints = std::clamp(v, 0, std::max(b.maxSkillPoints, 0)); }
void CPCStatus::SetMaxSkillPoints(int32_t v) { b.maxSkillPoints = std::clamp(v, 0, 999); }

// ---- arts ---------------------------------------------------------------------------

void CPCStatus::LearnArts(int32_t a, bool markNew) {
  const TableRecord r = FindArts(a);
  if (!r || r.Word(ArtsWords::kLearnerCount) == 0) return;
  if (!IsLearner(r, LearnerId(b.id)) || IsArtsLearned(a)) return;
  Put(b.artsLearned, a, true);
  if (markNew) Put(b.artsNew, a, true);
  if (IsParty() && r.Word(ArtsWords::kKind) == 5) GetGameData().SetBattleBookBit(2, true);
}

void CPCStatus::LearnAllArts(bool markNew) {
  for (int32_t i = 0, n = ArtsCount(); i < n; ++i) {
    const TableRecord r = ArtsAt(i);
    // LearnArts tests only the learner list, so the level, use-count and story conditions of
    // CanLearnArts play no part here.
    if (r.Word(ArtsWords::kKind) != 0) LearnArts(r.Word(ArtsWords::kId), markNew);
  }
}

bool CPCStatus::CanLearnArts(int32_t a) const {
  const TableRecord r = FindArts(a);
  if (!r || r.Word(ArtsWords::kLearnerCount) == 0 || !IsLearner(r, b.id)) return false;
  const int32_t kind = r.Word(ArtsWords::kKind);
  if (kind == 0 || (kind >= 10 && kind <= 15)) return false;
  const GameDataHooks& h = GetGameDataHooks();
  // Without the story hook, kinds 6 and 7 count as not yet reached.
  if ((kind == 6 || kind == 7) && !(h.storyValue && h.storyValue() >= 1180021)) return false;
  if (IsArtsLearned(a)) return false;
  // All six conditions must hold: type 0 always passes, an unknown type always fails. Type 2 with
  // A = 100 and B = 50 asks for 50 uses of art 100.
  for (uint32_t i = 0; i < 6; ++i) {
    const int32_t t = r.Word(ArtsWords::kCondType + i), A = r.Word(ArtsWords::kCondA + i),
                  B = r.Word(ArtsWords::kCondB + i);
    bool met = false;
    switch (t) {
      case 0: met = true; break;
      case 1: met = b.level >= A; break;
      case 2: met = GetArtsUseCount(A) >= B; break;
      case 3: met = IsSkillLearned(A); break;
      default: break;
    }
    if (!met) return false;
  }
  return true;
}

bool CPCStatus::IsArtsLearned(int32_t a) const { return Test(b.artsLearned, a); }
void CPCStatus::ForgetArts(int32_t a) { Put(b.artsLearned, a, false); }
void CPCStatus::ForgetAllArts() {
  for (int32_t i = 0, n = ArtsCount(); i < n; ++i) ForgetArts(ArtsAt(i).Word(ArtsWords::kId));
}
void CPCStatus::SetAutoArts(int32_t a) { Put(b.artsAuto, a, true); }
void CPCStatus::ClearAutoArts(int32_t a) { Put(b.artsAuto, a, false); }
bool CPCStatus::IsAutoArts(int32_t a) const { return Test(b.artsAuto, a); }
void CPCStatus::SetAllAutoArts() {
  for (int32_t i = 0, n = ArtsCount(); i < n; ++i) SetAutoArts(ArtsAt(i).Word(ArtsWords::kId));
}
void CPCStatus::ClearAllAutoArts() { std::memset(b.artsAuto, 0, sizeof b.artsAuto); }
void CPCStatus::SetNewArts(int32_t a) { Put(b.artsNew, a, true); }
void CPCStatus::ClearNewArts(int32_t a) { Put(b.artsNew, a, false); }
bool CPCStatus::IsNewArts(int32_t a) const { return Test(b.artsNew, a); }
void CPCStatus::ClearAllNewArts() { std::memset(b.artsNew, 0, sizeof b.artsNew); }

void CPCStatus::SetArtsUseCount(int32_t i, int32_t n) {
  if (i >= 0 && i < 2048) b.artsUse[i] = int32_t(std::min<uint32_t>(uint32_t(n), 9999));
}
void CPCStatus::AddArtsUseCount(int32_t i, int32_t n) {
  if (i >= 0 && i < 2048) b.artsUse[i] = int32_t(std::min<uint32_t>(uint32_t(b.artsUse[i]) + uint32_t(n), 9999));
}

int32_t CPCStatus::GetArtsTpCost(int32_t a) const {
  const int32_t cost = FindArts(a).Word(ArtsWords::kTpCost);
  int32_t c = cost;
  // Both reductions round in whole points: a cost of 10 becomes 5 with item 473 and 10 - 3 = 7
  // with item 1038.
  if (b.equip[4] == 473)
    c = c >> 1;
  else if (b.equip[4] == 1038)
    c = c - c / 3;
  // Comes before the fixed cost and the minimum of 1, so a free art stays free.
  if (cost == 0) return 0;
  if (b.equip[4] == 1737) return 1;
  return std::max(c, 1);
}

// ---- titles ---------------------------------------------------------------------------

void CPCStatus::SetTitle(int32_t t) {
  b.title = t;
  const StatusHooks& h = GetStatusHooks();
  const char* model = h.titleModel ? h.titleModel(t) : nullptr;
  modelName = model && model[0] ? std::string(model) : defaultModelName;
  const GameDataHooks& g = GetGameDataHooks();
  // Requested last, when title and modelName already hold their new values.
  if (g.requestPcModelRefresh) g.requestPcModelRefresh(0);
}

void CPCStatus::LearnTitle(int32_t t) {
  Put(b.titles, t, true);
  // The rate is truncated, so 100 means that no title is missing: 199 of 200 gives 99.
  if (GetTitleRate() == 100) SetAchievementFlag(43, 1);
}

bool CPCStatus::IsTitleLearned(int32_t t) const { return Test(b.titles, t); }

int32_t GetTitleRate() {
  const StatusHooks& h = GetStatusHooks();
  if (!h.titleCount || !h.titleId) return 0;
  int32_t total = 0, learned = 0;
  for (int32_t row = 0, n = h.titleCount(); row < n; ++row) {
    const int32_t id = h.titleId(row);
    // Rows without a positive id are left out of the total as well, so they cannot hold the rate
    // below 100.
    if (id <= 0) continue;
    ++total;
    // One holder among the nine records is enough, and the break keeps a title from counting
    // twice.
    for (int32_t k = 1; k <= 9; ++k)
      if (GetPCStatus(k)->IsTitleLearned(id)) {
        ++learned;
        break;
      }
  }
  return total ? learned * 100 / total : 0;
}
