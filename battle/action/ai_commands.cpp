// The AI helper commands: unit counts, the guard checks, the arte choice,
// the over-limit request and the automatic item request.
#include "battle/action/ai_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "base/bytes.h"
#include "battle/action/command_conventions.h"
#include "battle/action/damage.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_strike_items.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {
using script::commands::BoolResult;
using script::commands::FloatArg;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::PointerArg;

// Replaced as a whole by SetAiCommandHooks. Each pointer is tested before use: without the effect
// hooks the magic guard check answers false, and without the display hook an item request is still
// made.
AiCommandHooks gHooks;

// MA fields.
constexpr uint32_t kMaCastTime = 92, kMaEffects = 244;
// Turns the radians of AngleTo into degrees. CheckAiGuard uses it; the counting functions compare
// in radians.
constexpr float kDegrees = 57.2957763671875f;
// Cap on each candidate list in ChooseAiArte. Artes past it are dropped, so those earlier in the
// unit's arts list win.
constexpr size_t kListRoom = 64;
// Artes and a character the choice treats apart.
constexpr int32_t kArteStagger = 968, kArteFormSwitch = 1412, kArteOverLimit531 = 176, kChara531 = 531;
constexpr int32_t kSkillHelpOthers = 305;
// Items of the request.
constexpr int32_t kItemRevive = 17, kItemCureAll = 18, kItemCureAll2 = 20;

bool In(int32_t v, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), v) != set.end(); }
// The tactics codes come from GetUnitResistance, whatever its name suggests. Categories 1 to 7 are
// used below, each with its own set of codes.
int32_t Tactics(const CBtlUnitChara& u, int32_t category) { return GetUnitResistance(u.GetUnitId(), category); }
int32_t Level(const CBtlUnitChara& u) { return u.GetStatus()->GetGaugeLevel(); }
// Null for ids of 0 or less, which the cast would otherwise turn into 0 or a huge id. Callers also
// test the record for null.
const uint8_t* Arte(int32_t id) { return id <= 0 ? nullptr : CKz5BtlFileMA::GetRecordById(uint32_t(id)); }
// The range test must come before the shift, since shifting by a negative count or by 32 and more
// is undefined.
bool HasBit(uint32_t mask, int32_t bit) { return bit >= 0 && bit < 32 && (mask & (1u << bit)) != 0; }

// The units of a count: the set's side list, or every unit.
template <class F>
void ForEachOfSet(const CBtlUnitChara& u, AiUnitSet set, F f) {
  if (set == AiUnitSet::kChara) {
    for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
      if (const CBtlUnitChara* r = GetUnitCharaByIndex(i)) f(*r);
    return;
  }
  const int32_t side = set == AiUnitSet::kParty ? u.GetAllySide(true) : u.GetOpponentSide(true);
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (const CBtlUnitChara* r = GetSideUnit(side, i)) f(*r);
}

// The angle between the unit's facing and v (normalised here; a zero v
// stays zero).
float AngleTo(const CBtlUnitChara& u, Vec3 v) {
  // A zero v has a dot product of 0, so a unit on the same spot counts as 90 degrees off, not as
  // straight ahead.
  const float len = Vec3Length(&v);
  if (len > 0.0f) v = {v.x / len, v.y / len, v.z / len};
  // Rounding can push the product of two unit vectors slightly past 1, where acos would return
  // NaN. The result is a true angle only if the facing has length 1.
  return std::acos(std::clamp(Vec3Dot(u.GetDirection(), &v), -1.0f, 1.0f));
}

Vec3 From(const CBtlUnitChara& u, const CBtlUnitChara& r) {
  const Vec3 *a = u.GetPosition(), *b = r.GetPosition();
  return {b->x - a->x, b->y - a->y, b->z - a->z};
}

// Counts the units of the set for which keep(unit, offset from u) holds. The unit itself is left
// out by address and by id, and so is any unit whose life state is not 0.
template <class Keep>
int32_t Count(const CBtlUnitChara& u, AiUnitSet set, Keep keep) {
  int32_t n = 0;
  ForEachOfSet(u, set, [&](const CBtlUnitChara& r) {
    if (&r != &u && r.GetUnitId() != u.GetUnitId() && r.GetLifeState() == 0 && keep(r, From(u, r))) ++n;
  });
  return n;
}

// ---- the arte choice ------------------------------------------------------------

// The category-7 level before the comparison with the current level.
int32_t TacticsOverLimitLevel(const CBtlUnitChara& u, HitDraws& draws) {
  const float rate = GetSideOverLimitsRate(u.GetSide());
  const int32_t code = Tactics(u, 7);
  // Codes 40 to 43 ask for exactly level 1 to 4. Code 42 gives 3 when the side's rate is at least
  // 3, and 0 otherwise; it does not fall back to a lower level.
  if (code >= 40 && code <= 43) return rate >= float(code - 39) ? code - 39 : 0;
  // Code 52 waits until HP is at 25 percent or less, then draws a level up to what the rate
  // covers. A rate of 2.7 gives top = 2 and a level of 1 + Int(2). No number is drawn when top is
  // 0.
  if (code == 52 && u.GetStatus()->GetHpRate() <= 25) {
    const int32_t top = std::min(int32_t(std::clamp(rate, 0.0f, 4.0f)), 4);
    return top >= 1 ? 1 + int32_t(draws.Int(uint32_t(top))) : 0;
  }
  return 0;
}

// The weapon form the tactics want now differs from the current one.
bool WantsFormSwitch(const CBtlUnitChara& u) {
  const int32_t v = u.GetVariant();
  if (v == 3) return false;
  const int32_t c3 = Tactics(u, 3);
  // A lambda, so the side is summed only in the branches that need it.
  const auto allyHp = [&] { return SumSideValueExcept(0, u.GetAllySide(true)); };
  // The first matching rule decides: category 3, then 4, then 1, then the allies' value. With code
  // 24 a value of 60 wants form 2 and 80 wants form 1; with no matching code the limit is 25
  // instead of 75.
  int32_t wanted;
  if (In(c3, {23, 56}))
    wanted = 2;
  else if (In(c3, {24, 54, 25}))
    wanted = allyHp() <= 75 ? 2 : 1;
  else if (c3 == 22)
    wanted = 1;
  else if (In(Tactics(u, 4), {28, 29}))
    wanted = 2;
  else if (Tactics(u, 1) == 11)
    wanted = 1;
  else
    wanted = allyHp() <= 25 ? 2 : 1;
  return wanted != v;
}

// The chain-combo table continues the unit's chain history with `arte`.
bool ContinuesCombo(const CBtlUnitChara& u, const std::vector<AiComboRow>& rows, int32_t arte, HitDraws& draws) {
  const int32_t n = u.GetParam33();
  if (n == 0) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A match starts only at the first row of a group, so the rows of one group must stand next to
    // each other in the table.
    if (i > 0 && rows[i].group == rows[i - 1].group) continue;
    size_t m = 0;
    int32_t seen = 0;
    for (; seen < n; ++seen) {
      if (i + m >= rows.size() || rows[i + m].group != rows[i].group) break;
      // m is the number of rows matched so far; a mismatch sets it back to 0. For a group A, B, C
      // and the history X, A, B it runs 0, 1, 2, so C continues the chain.
      m = u.GetChainHistoryEntry(seen) == rows[i + m].arte ? m + 1 : 0;
    }
    // seen == n means the whole history was consumed without running off the group. The first
    // group that fits decides by a 90 in 100 draw; when that draw fails, later groups are not
    // tried.
    if (seen == n && m != 0 && i + m < rows.size() && rows[i + m].arte == arte) return draws.Int(100) < 90;
  }
  return false;
}

// The known-element mask of the target.
int32_t KnownElements(const CBtlUnitChara& u, const CBtlUnitChara& t) {
  ElementMemory m;
  // Masked to the seven elements that ListOf walks. Without a memory of this character the mask is
  // 0, which turns the element estimate off.
  return u.FindElementMemory(&m, t.GetCharacterId()) ? (m.bits & 127) : 0;
}

// The list (0 normal, 1 preferred, 2 discouraged) an arte that passed goes to.
int32_t ListOf(const CBtlUnitChara& u, const CBtlUnitChara* t, int32_t known, int32_t arte, const uint8_t* ma,
               uint32_t options, const AiArteRequest& req, HitDraws& draws) {
  const int32_t kind = HitFieldI32(ma, 36), delivery = HitFieldI32(ma, ma::kTargetType);
  const bool melee = In(kind, {1, 2, 3, 8}), farReach = In(kind, {4, 5, 9});
  // Each rule below may overwrite q, so their order is their priority, and the element estimate
  // has the last word.
  int32_t q = 0;
  const int32_t variant = u.GetVariant();
  // Variant 1 prefers the far kinds and discourages melee, variant 2 the reverse. Variant 3 acts
  // like 2 only under category-3 code 24 or 56, and otherwise leaves q at 0.
  if (variant == 1)
    q = farReach ? 1 : melee ? 2 : 0;
  else if (variant == 2 || (variant == 3 && In(Tactics(u, 3), {24, 56})))
    q = farReach ? 2 : melee ? 1 : 0;
  if (u.GetCharacterId() == kChara531 && Level(u) > 0 && arte == kArteOverLimit531) q = 1;
  // hasCombo is tested first, so no number is drawn for a request without a combo table.
  if (req.hasCombo && ContinuesCombo(u, req.combo, arte, draws)) q = 1;
  if ((options & ai_option::kPreferDelivery3) && delivery == 3) q = 1;
  if ((options & ai_option::kPreferDelivery5) && delivery == 5) q = 1;
  if ((options & ai_option::kPreferMelee) && melee) q = 1;
  if (In(delivery, {0, 1, 4}) && t && known != 0) {
    float own = 0.0f, carried = 0.0f;
    int32_t ownCount = 0, carriedCount = 0;
    for (int32_t i = 0; i < 7; ++i) {
      // Elements the unit does not yet know about the target are left out, so they cannot sway the
      // choice.
      if (!HasBit(uint32_t(known), i)) continue;
      const float rate = float(t->GetStatus()->GetElementResist(i)) / 100.0f;
      // Two averages are built: own over the elements of the unit's attack, carried over those of
      // the arte. They weight the physical and the arte share below.
      if (u.GetStatus()->GetAttackElement(i) != 0) own += rate, ++ownCount;
      if (HitFieldU32(ma, ma::kElements + 4 * uint32_t(i)) != 0) carried += rate, ++carriedCount;
    }
    const float magic = std::max(0.0f, float(HitFieldI32(ma, ma::kArteShare)) / 100.0f);
    const float physical = std::max(0.0f, float(HitFieldI32(ma, ma::kPhysicalShare)) / 100.0f);
    // An average with no known element counts as 1. With shares of 60 arte and 40 physical, a
    // carried rate of 2.0 and no known own element, the estimate is 0.6 * 2.0 + 0.4 * 1.0 = 1.6,
    // enough for the draw below.
    const float estimate = magic * (carriedCount ? carried / float(carriedCount) : 1.0f) +
                           physical * (ownCount ? own / float(ownCount) : 1.0f);
    if (estimate <= 0.5f) {
      // Overrides the preferences above, even for an arte that continues a combo.
      q = 2;
    } else if (estimate >= 1.5f) {
      // A strong estimate only gives a chance of promotion, set by kind. When the draw fails, q
      // keeps what the earlier rules gave it.
      const int32_t chance = kind == 0             ? 50
                             : In(kind, {1, 4})    ? 25
                             : kind == 2           ? 15
                             : In(kind, {3, 8, 9}) ? 10
                             : kind == 5           ? 20
                                                   : 0;
      if (int32_t(draws.Int(100)) < chance) q = 1;
    }
  }
  return q;
}

// The chance the table gives the arte at the unit's HP, or -1 when the
// table does not list it.
int32_t ChanceOf(const std::vector<AiChanceRow>& rows, int32_t arte, int32_t hpRate) {
  bool listed = false;
  int32_t chance = 0;
  for (const AiChanceRow& r : rows) {
    if (r.arte != arte) continue;
    listed = true;
    // The last row that fits wins, so limits should fall down the table. With rows (100, 20) and
    // (50, 80) as limit and chance, HP 70 gives 20 and HP 40 gives 80. A listed arte with no
    // fitting row gets 0, which blocks it, unlike -1.
    if (r.hpLimit >= hpRate) chance = r.chance;
  }
  return listed ? chance : -1;
}

// Whether the arte's effect codes suit the effect mask.
bool EffectsFit(const uint8_t* ma, uint32_t mask, const uint8_t* last) {
  int32_t codes[3];
  for (uint32_t k = 0; k < 3; ++k) codes[k] = HitFieldI32(ma, kMaEffects + 4 * k);
  // An empty mask asks for artes without any effect code; it does not mean that every arte fits.
  if (mask == 0) return codes[0] == 0 && codes[1] == 0 && codes[2] == 0;
  bool any = false, two = false;
  for (int32_t code : codes) {
    any = any || (code != 0 && HasBit(mask, code));
    two = two || code == 2;
  }
  if (!any) return false;
  // One code in the mask is enough, except that code 2 has further conditions.
  if (!two) return true;
  bool lastTwo = false;
  for (uint32_t k = 0; k < 3 && last; ++k) lastTwo = lastTwo || HitFieldI32(last, kMaEffects + 4 * k) == 2;
  // An arte with code 2 needs bit 2 in the mask itself, and may not follow another arte with code
  // 2. At the start of a chain last is null and the second condition is met.
  return HasBit(mask, 2) && !lastTwo;
}

// The TP rule of tactics category 2 lets a party unit pay for the arte.
bool TpAllows(const CBtlUnitChara& u, int32_t arte) {
  const int32_t cost = GetArteTpCost(u.GetUnitId(), arte);
  if (cost == 0) return true;
  const CPCStatus* s = u.GetStatus();
  const int32_t left = std::max(s->GetTp() - cost, 0);
  // Share of TP left after paying, in whole percent. With 120 of 200 TP and a cost of 20 it is 100
  // * 100 / 200 = 50: code 16 allows the arte, code 17 refuses because 50 is not above 50. The
  // 64-bit product avoids overflow, and a maximum of 0 avoids the division.
  const int32_t r = s->GetMaxTp() == 0 ? 0 : int32_t(int64_t(left) * 100 / s->GetMaxTp());
  switch (Tactics(u, 2)) {
    case 16: return r > 25;
    case 17: return r > 50;
    case 18: return r > 75;
    case 19: return false;
    default: return true;
  }
}

// ---- the item request --------------------------------------------------------------

bool Have(int32_t item) { return GetGameData().GetItemCount(item) >= 1; }
// The order of the list is the order of preference.
int32_t FirstHeld(std::initializer_list<int32_t> items) {
  for (int32_t i : items)
    if (Have(i)) return i;
  return 0;
}

// The item the member needs under category-5 code `code`, 0 for none.
int32_t ItemFor(const CBtlUnitChara& x, int32_t code, AiItemFlags flags) {
  const CPCStatus* s = x.GetStatus();
  // Code 35 goes through all three steps in turn: ailments, then HP, then TP. The first item held
  // ends the search.
  if (!flags.noCure && In(code, {33, 35})) {
    static constexpr struct {
      uint32_t bit;
      int32_t cure;
    } kCures[] = {{1, 11}, {2, 16}, {4, 12}, {8, 13}, {16, 15}, {32, 14}, {64, 14}};
    bool missing = false;
    for (const auto& c : kCures) {
      if (!s->TestAilment(c.bit)) continue;
      // The table order ranks the ailments. With bits 1 and 4 set and no item 11 held, item 12 is
      // still returned; the general cures come up only when no matching single cure is held.
      if (Have(c.cure)) return c.cure;
      missing = true;
    }
    if (missing)
      if (const int32_t item = FirstHeld({kItemCureAll, kItemCureAll2})) return item;
  }
  if (!flags.noHpItem && In(code, {31, 35})) {
    const int32_t hp = s->GetHpRate();
    // At HP 15 five items are tried, at HP 30 only 1 and 5, and from 40 up none. Finding nothing
    // falls through to the TP step.
    if (const int32_t item = hp < 20 ? FirstHeld({2, 1, 5, 6, 10}) : hp < 40 ? FirstHeld({1, 5}) : 0) return item;
  }
  // Neither flag limits this step, so items 5, 6 and 10 can still be chosen here under noHpItem.
  if (In(code, {32, 35})) {
    const int32_t tp = s->GetTpRate();
    if (const int32_t item = tp <= 9 ? FirstHeld({4, 3, 5, 6, 10}) : tp < 30 ? FirstHeld({3, 5}) : 0) return item;
  }
  return 0;
}

// ---- commands ------------------------------------------------------------------------

template <AiUnitSet kSet>
uint64_t RangeCount(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return u ? IntResult(CountRangeUnits(*u, kSet, FloatArg(c, 1))) : 0;
}
template <AiUnitSet kSet>
uint64_t AngleCount(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return u ? IntResult(CountAngleUnits(*u, kSet, FloatArg(c, 1), FloatArg(c, 2))) : 0;
}
template <AiUnitSet kSet>
uint64_t AngleRangeCount(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return u ? IntResult(CountAngleRangeUnits(*u, kSet, FloatArg(c, 1), FloatArg(c, 2), FloatArg(c, 3))) : 0;
}

// The rows of a table of `words`-word rows at `address` up to its end row
// (first word 0). The first row of a table in a DREMA image is read
// big-endian, the others as stored. False when a row leaves the caller's
// memory.
template <int kWords>
bool ReadRows(const ScriptCall* c, uint64_t address, bool swapFirst, std::vector<std::array<int32_t, kWords>>* out) {
  for (uint64_t k = 0;; ++k) {
    // Tests that the end of row k fits in 64 bits before the address is formed, so a table near
    // the top cannot wrap round to low addresses.
    if (address > UINT64_MAX - (k + 1) * kWords * 4) return false;
    const uint64_t at = address + k * kWords * 4;
    // The length is unknown until the end row turns up, so each row is checked just before it is
    // read.
    const uint8_t* p = script::commands::Readable(c, at, kWords * 4);
    if (!p) return false;
    std::array<int32_t, kWords> row;
    if (k == 0 && swapFirst && script::commands::InImage(c, at)) {
      for (int w = 0; w < kWords; ++w) row[w] = int32_t(base::LoadU32BE(p + 4 * w));
    } else {
      std::memcpy(row.data(), p, kWords * 4);
    }
    // The end row is not stored. A table holding nothing else succeeds with no rows.
    if (row[0] == 0) return true;
    out->push_back(row);
  }
}

}  // namespace

void SetAiCommandHooks(const AiCommandHooks& hooks) { gHooks = hooks; }
const AiCommandHooks& GetAiCommandHooks() { return gHooks; }

int32_t CountRangeUnits(const CBtlUnitChara& u, AiUnitSet set, float range) {
  // Full distance, height included; a unit exactly at range counts.
  return Count(u, set, [&](const CBtlUnitChara&, const Vec3& v) { return Vec3Length(&v) <= range; });
}

int32_t CountAngleUnits(const CBtlUnitChara& u, AiUnitSet set, float minAngle, float maxAngle) {
  return Count(u, set, [&](const CBtlUnitChara&, Vec3 v) {
    // Height is dropped from the offset, so a unit straight above or below becomes a zero vector
    // and counts as 90 degrees. The limits are radians and inclusive.
    v.y = 0.0f;
    const float a = AngleTo(u, v);
    return minAngle <= a && a <= maxAngle;
  });
}

int32_t CountAngleRangeUnits(const CBtlUnitChara& u, AiUnitSet set, float minAngle, float maxAngle, float range) {
  return Count(u, set, [&](const CBtlUnitChara& r, Vec3 v) {
    // Matters for the party set, which accepts units up to 100 lower. For the other sets the next
    // test already drops every lower unit.
    if (v.y <= -100.0f) return false;
    if (set != AiUnitSet::kParty && u.GetPosition()->y > r.GetPosition()->y) return false;
    v.y = 0.0f;
    // Measured after y is cleared, so this range is horizontal, unlike the one in CountRangeUnits.
    if (Vec3Length(&v) > range) return false;
    const float a = AngleTo(u, v);
    return minAngle <= a && a <= maxAngle;
  });
}

// True when a living opponent in action state 11 targets u from within 300 and, unless the angle
// is waived, stands within 10 degrees of where u is facing.
bool CheckAiGuard(const CBtlUnitChara& u, bool ignoreAngle) {
  if (Level(u) >= 4) return false;
  const int32_t opponents = u.GetOpponentSide(true);
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    const CBtlUnitChara* r = GetUnitCharaByIndex(i);
    if (!r || r == &u || r->GetSide() != opponents || r->GetLifeState() != 0 || r->GetTargetId() != u.GetUnitId() ||
        r->GetActionState() != 11)
      continue;
    const Vec3 v = From(u, *r);
    if (Vec3Length(&v) > 300.0f) continue;
    // Category-3 code 26 waives the angle just as the caller's flag does, but not the distance.
    if (Tactics(u, 3) == 26 || ignoreAngle) return true;
    if (AngleTo(u, v) * kDegrees <= 10.0f) return true;
  }
  return false;
}

bool CheckAiGuardMagic(const CBtlUnitChara& u) {
  if (Level(u) >= 4 || !gHooks.effectCount || !gHooks.effectAt) return false;
  for (int32_t i = 0, n = gHooks.effectCount(); i < n; ++i) {
    AiEffectView e;
    if (!gHooks.effectAt(i, &e)) continue;
    const CBtlUnitChara* q = e.owner ? GetUnitCharaById(e.owner) : nullptr;
    // Effects without a living owner record, the unit's own and those from its allies' side are
    // skipped.
    if (!q || q == &u || q->GetAllySide(true) == u.GetSide()) continue;
    const uint8_t* ma = Arte(e.arteId);
    if (!ma) continue;
    // Only artes whose arte share is at least the physical share count; equal shares pass.
    if (HitFieldI32(ma, ma::kPhysicalShare) > HitFieldI32(ma, ma::kArteShare)) continue;
    if (In(HitFieldI32(ma, ma::kTargetType), {2, 3, 5, 6})) continue;
    // An effect aimed at the unit counts at any distance. Any other must have a position within
    // 400 of it.
    if (e.target == u.GetUnitId()) return true;
    if (e.placed) {
      const Vec3 *a = u.GetPosition(), d = {e.position.x - a->x, e.position.y - a->y, e.position.z - a->z};
      if (Vec3Length(&d) <= 400.0f) return true;
    }
  }
  return false;
}

int32_t GetAiRequestOverLimitLevel(const CBtlUnitChara& u, HitDraws& draws) {
  // Under code 52 each call draws afresh, so two calls in a row can give different levels.
  const int32_t level = TacticsOverLimitLevel(u, draws), current = Level(u);
  if (u.GetSide() == 2 && current > 0) return 0;
  // Returns a level only when it is a rise: from level 2 a wish for 3 gives 3, a wish for 2 gives
  // 0.
  return level > current ? level : 0;
}

// Runs each arte of the unit's list through the filters, sorts the survivors into three lists with
// ListOf and draws one; 0 means no arte. Three special cases return from inside the loop, whatever
// the lists already hold. The draws share one sequence, so moving a filter across a draw changes
// later choices. The unit is changed in the over-limit and stagger cases.
int32_t ChooseAiArte(CBtlUnitChara& u, const AiArteRequest& req, HitDraws& draws) {
  const CBtlUnitChara* t = u.GetTarget();
  if (t && std::fabs(t->GetPosition()->y - u.GetPosition()->y) >= 500.0f) return 0;
  const int32_t known = t ? KnownElements(u, *t) : 0;
  uint32_t kinds = req.kinds, options = req.options;
  if (u.GetParam184() != 0) options |= ai_option::kRangeCheck;
  const bool party = u.GetSide() == 1;
  if (party) {
    if (Tactics(u, 3) == 21) kinds &= ~1u;
    const int32_t c6 = Tactics(u, 6);
    const CBtlMainState* state = GetBtlMainState();
    const bool boss = state && state->IsBossBattle();
    // Bit 12 is removed by code 37 outside boss battles, by code 38 when at most one opponent is
    // alive, and by code 39 in any case. Without a main state the battle counts as no boss battle.
    if ((c6 == 37 && !boss) || (c6 == 38 && CountLiveSideUnits(u.GetOpponentSide(true)) <= 1) || c6 == 39)
      kinds &= ~(1u << 12);
  }
  const int32_t chained = u.GetParam33();
  // The newest entry of the chain; it feeds both the repeat test and the code 2 rule of
  // EffectsFit.
  const uint8_t* last = chained > 0 ? u.GetMagicArtsId(chained - 1) : nullptr;
  const int32_t lastId = last ? HitFieldI32(last, ma::kId) : 0;
  const int32_t self = u.GetUnitId();
  const int32_t hpRate = u.GetStatus()->GetHpRate();

  std::vector<int32_t> lists[3];
  for (int32_t i = 0, n = u.GetArtsListCount(); i < n; ++i) {
    int32_t arte = u.GetArtsListEntry(i);
    if (!u.GetStatus()->IsAutoArts(arte)) continue;
    const uint8_t* ma = Arte(arte);
    if (!ma) continue;
    if (In(HitFieldI32(ma, ma::kKind), {8, 9}) && !u.GetStatus()->IsArtsLearned(arte)) continue;
    // The auto and learned tests above use the id from the list. From here on the boosted id and
    // its record replace it, so costs, checks and the returned id are those of the boosted arte.
    if (const int32_t boosted = CheckBoostMagicArts(self, arte)) {
      arte = boosted;
      if (!(ma = Arte(arte))) continue;
    }
    const int32_t kind = HitFieldI32(ma, ma::kKind);
    if ((options & ai_option::kNoCast) && HitFieldI32(ma, kMaCastTime) != 0) continue;
    if (party && req.tpPolicy && !TpAllows(u, arte)) continue;
    // The form switch passes whatever kinds were asked for; WantsFormSwitch decides on it further
    // down.
    if (!HasBit(kinds, kind) && arte != kArteFormSwitch) continue;
    if (!EffectsFit(ma, req.effects, last)) continue;
    if ((options & ai_option::kNoRepeat) && last && arte == lastId) continue;
    if ((options & ai_option::kUseCheck) && !CheckUseMagicArts(self, arte, false, false)) continue;
    if ((options & ai_option::kChainCheck) && !CheckChainMagicArts(self, arte)) continue;
    if ((options & ai_option::kRangeCheck) && !CheckRangeMagicArts(self, arte)) continue;
    if (kind == 14) {
      const int32_t level = GetAiRequestOverLimitLevel(u, draws);
      if (level <= 0) continue;
      // The level is left on the unit, since the return value carries only the arte id.
      u.SetParam143(level);
      return arte;
    }
    if (req.hasChance) {
      const int32_t chance = ChanceOf(req.chance, arte, hpRate);
      // An arte the table does not list skips the draw. A chance of 30 keeps draws 0 to 29, and 0
      // rejects every draw.
      if (chance >= 0 && int32_t(draws.Int(100)) >= chance) continue;
    }
    if (arte == kArteStagger) {
      u.SetParam160(u.GetParam161());
      return arte;
    }
    // Returned at once or dropped, so it does not reach the lists.
    if (arte == kArteFormSwitch) {
      if (WantsFormSwitch(u)) return arte;
      continue;
    }
    std::vector<int32_t>& list = lists[ListOf(u, t, known, arte, ma, options, req, draws)];
    if (list.size() < kListRoom) list.push_back(arte);
  }
  // The remainder keeps the index inside the list; callers must pass a list that is not empty.
  const auto pick = [&](const std::vector<int32_t>& l) { return l[draws.Int(uint32_t(l.size())) % l.size()]; };
  if (!lists[1].empty()) return pick(lists[1]);
  if (!lists[0].empty()) return pick(lists[0]);
  // Discouraged artes are a last resort, used on 12 draws in 100. Otherwise the unit gets no arte
  // this time.
  if (!lists[2].empty() && draws.Int(100) < 12) return pick(lists[2]);
  return 0;
}

bool RequestAiAutoItem(CBtlUnitChara& u, AiItemFlags flags) {
  if (u.GetSide() != 1) return false;
  CBtlUnitChara* members[4] = {};
  int32_t count = 0;
  const int32_t side = u.GetAllySide(false);
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n && count < 4; ++i)
    if (CBtlUnitChara* m = GetSideUnit(side, i)) members[count++] = m;
  const int32_t priority = GetPriorityPlayerNo();
  // Moves the priority player to the front so that its needs are looked at first. Index 0 needs no
  // swap.
  for (int32_t i = 1; i < count; ++i)
    if (members[i]->GetUnitId() == priority) std::swap(members[0], members[i]);
  const int32_t code = Tactics(u, 5);
  for (int32_t k = 0; k < count; ++k) {
    CBtlUnitChara& x = *members[k];
    const int32_t xId = x.GetUnitId();
    int32_t item = 0;
    if (x.GetLifeState() == 1) {
      // A member in life state 1 can use nothing but the revive item, so without it the search
      // moves on to the next member.
      if (!In(code, {31, 33, 35}) || flags.noRevive || !Have(kItemRevive)) continue;
      item = kItemRevive;
    } else {
      item = ItemFor(x, code, flags);
    }
    // Drops the item when another member already has the same item and target in either pair of
    // params, so two units do not spend one each on the same need. No second choice is looked up
    // for this member.
    for (int32_t j = 0; j < count && item; ++j) {
      const CBtlUnitChara& m = *members[j];
      if (&m == &u) continue;
      if ((m.GetParam133() == item && m.GetParam134() == xId) || (m.GetParam129() == item && m.GetParam130() == xId))
        item = 0;
    }
    if (!item) continue;
    // Help for another member is limited to a revive, a cure while ailment bit 8 is set, or a unit
    // with skill 305 active. For itself the unit may request any item found.
    const bool forOther = item == kItemRevive ||
                          (In(item, {13, kItemCureAll, kItemCureAll2}) && x.GetStatus()->TestAilment(8)) ||
                          u.GetStatus()->IsSkillActive(kSkillHelpOthers);
    if (&x != &u && !forOther) continue;
    u.SetParam134(xId);
    u.SetAutoItemKind(item);
    if (gHooks.showAutoItemRequest) gHooks.showAutoItemRequest(u.GetUnitId(), item, xId);
    // One request per call; needs of later members wait for the next call.
    return true;
  }
  return false;
}

uint64_t btl_get_range_party_num(ScriptCall* c) { return RangeCount<AiUnitSet::kParty>(c); }
uint64_t btl_get_range_enemy_num(ScriptCall* c) { return RangeCount<AiUnitSet::kEnemy>(c); }
uint64_t btl_get_range_chara_num(ScriptCall* c) { return RangeCount<AiUnitSet::kChara>(c); }
uint64_t btl_get_angle_party_num(ScriptCall* c) { return AngleCount<AiUnitSet::kParty>(c); }
uint64_t btl_get_angle_enemy_num(ScriptCall* c) { return AngleCount<AiUnitSet::kEnemy>(c); }
uint64_t btl_get_angle_chara_num(ScriptCall* c) { return AngleCount<AiUnitSet::kChara>(c); }
uint64_t btl_get_angle_range_party_num(ScriptCall* c) { return AngleRangeCount<AiUnitSet::kParty>(c); }
uint64_t btl_get_angle_range_enemy_num(ScriptCall* c) { return AngleRangeCount<AiUnitSet::kEnemy>(c); }
uint64_t btl_get_angle_range_chara_num(ScriptCall* c) { return AngleRangeCount<AiUnitSet::kChara>(c); }

uint64_t _btl_ai_check_guard(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return BoolResult(u && CheckAiGuard(*u, IntArg(c, 1) != 0));
}

uint64_t _btl_ai_check_guard_magic(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return BoolResult(u && CheckAiGuardMagic(*u));
}

uint64_t _btl_ai_get_magic_arts_id(ScriptCall* c) {
  CBtlUnitChara* u = UnitArg(c, 0);
  if (!u) return 0;
  AiArteRequest req;
  req.kinds = uint32_t(IntArg(c, 1));
  req.effects = uint32_t(IntArg(c, 2));
  req.options = uint32_t(IntArg(c, 3));
  req.tpPolicy = IntArg(c, 4) != 0;
  // A zero pointer means no table was given. A table with just an end row still sets its flag, but
  // lists nothing.
  uint64_t tables[2] = {PointerArg(c, 5), PointerArg(c, 6)};
  if (tables[0] != 0) {
    std::vector<std::array<int32_t, 3>> rows;
    // A table that cannot be read ends the command with 0, before any number is drawn.
    if (!ReadRows<3>(c, tables[0], true, &rows)) return 0;
    req.hasChance = true;
    for (const auto& r : rows) req.chance.push_back({r[0], r[1], r[2]});
  }
  if (tables[1] != 0) {
    std::vector<std::array<int32_t, 2>> rows;
    if (!ReadRows<2>(c, tables[1], false, &rows)) return 0;
    req.hasCombo = true;
    for (const auto& r : rows) req.combo.push_back({r[0], r[1]});
  }
  return IntResult(ChooseAiArte(*u, req, BattleDraws()));
}

uint64_t _btl_ai_get_request_ovl_level(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return u ? IntResult(GetAiRequestOverLimitLevel(*u, BattleDraws())) : 0;
}

uint64_t _btl_ai_set_auto_item_request(ScriptCall* c) {
  CBtlUnitChara* u = UnitArg(c, 0);
  // The braces fill AiItemFlags by position, so arguments 1 to 3 depend on the order of its
  // fields.
  return BoolResult(u && RequestAiAutoItem(*u, {IntArg(c, 1) != 0, IntArg(c, 2) != 0, IntArg(c, 3) != 0}));
}

void RegisterAiHelperCommands() {
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_get_range_party_num", btl_get_range_party_num},
      {"btl_get_range_enemy_num", btl_get_range_enemy_num},
      {"btl_get_range_chara_num", btl_get_range_chara_num},
      {"btl_get_angle_party_num", btl_get_angle_party_num},
      {"btl_get_angle_enemy_num", btl_get_angle_enemy_num},
      {"btl_get_angle_chara_num", btl_get_angle_chara_num},
      {"btl_get_angle_range_party_num", btl_get_angle_range_party_num},
      {"btl_get_angle_range_enemy_num", btl_get_angle_range_enemy_num},
      {"btl_get_angle_range_chara_num", btl_get_angle_range_chara_num},
      {"_btl_ai_check_guard", _btl_ai_check_guard},
      {"_btl_ai_check_guard_magic", _btl_ai_check_guard_magic},
      {"_btl_ai_get_magic_arts_id", _btl_ai_get_magic_arts_id},
      {"_btl_ai_get_request_ovl_level", _btl_ai_get_request_ovl_level},
      {"_btl_ai_set_auto_item_request", _btl_ai_set_auto_item_request},
  };
  // The id is computed from the name, so changing a string here changes the id the command is
  // registered under.
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
