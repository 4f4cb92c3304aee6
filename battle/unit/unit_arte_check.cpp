// The arte checks: use, chain, range, TP cost, mystic-arte conditions and
// the base artes' input slots.
#include "battle/unit/unit_arte_check.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "game/state/game_data.h"

namespace BTL {
namespace {

// MA record fields.
constexpr uint32_t kMaKind = 36, kMaCost = 40, kMaRangeA = 76, kMaRangeB = 80, kMaHeightLimit = 176;
constexpr uint32_t kMaTargetType = 188, kMaUsers = 244, kMaGroundUses = 268, kMaAirUses = 272;
constexpr uint32_t kMaAirSkill = 276, kMaVariantBits = 280, kMaConditionKinds = 284, kMaConditionValues = 304;
constexpr uint32_t kMaRangeVariants = 376;
// Body record: the unit flies.
constexpr uint32_t kBsFlying = 92;

constexpr int32_t kPartySide = 1;
constexpr int32_t kFreeArteInput = 15;

// Id 0 stands for no arte and gives null, which KindOf turns into -1. An empty chain therefore
// matches none of the kinds.
const uint8_t* Arte(int32_t id) { return id ? CKz5BtlFileMA::GetRecordById(uint32_t(id)) : nullptr; }
int32_t KindOf(const uint8_t* r) { return r ? BtlI32(r, kMaKind) : -1; }
bool Skill(const CBtlUnitChara* u, int32_t s) { return u->GetStatus()->IsSkillActive(s); }
bool InAir(const CBtlUnitChara* u) { return !u->IsSupported(); }

// Chain flag bits are numbered by arte kind, so this asks whether the running chain holds any of
// these kinds.
bool HoldsAny(const CBtlUnitChara* u, std::initializer_list<int32_t> kinds) {
  for (int32_t k : kinds)
    if (u->TestChainFlagBit(k)) return true;
  return false;
}

bool SideHasCharacter(int32_t side, int32_t chara) {
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (GetSideUnit(side, i)->GetCharacterId() == chara) return true;
  return false;
}

// Life state 0 is the one that counts as live.
bool AnyLiveUnit(int32_t side) {
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (GetSideUnit(side, i)->GetLifeState() == 0) return true;
  return false;
}

// The last arte of the running chain (0 when the history is empty).
int32_t LastChainArte(const CBtlUnitChara* u) { return u->GetChainHistoryEntry(u->GetParam33() - 1); }

// These characters are held to some of the party's rules even on another side. The list is not a
// full range: 533 is absent.
bool IsMirrorCharacter(int32_t c) { return In(c, {527, 528, 529, 530, 531, 532, 534, 535, 536, 537, 544}); }

// Game-flag byte `byte`, any of the bits in `mask`.
bool FlagByte(int32_t byte, uint32_t mask) {
  // Flags are numbered by byte times 8 plus bit, so byte 78 with mask 0x80 reads flag 78 * 8 + 7 =
  // 631.
  for (int32_t bit = 0; bit < 8; ++bit)
    if ((mask >> bit & 1u) && BtlGameFlag(byte * 8 + bit)) return true;
  return false;
}

// Every arte listed must reach the count by itself; uses are not added together. The counts come
// from the status of the named character, not from the unit asking.
bool UsedAtLeast(int32_t chara, std::initializer_list<int32_t> artes, int32_t times) {
  const CPCStatus* s = ::GetPCStatus(chara);
  if (!s) return false;
  for (int32_t a : artes)
    if (s->GetArtsUseCount(a) < times) return false;
  return true;
}

bool Cleared() { return GetGameData().GetClearFlag() != 0; }

// Both units of the pair art are raised to level 4 under skill 348.
bool PairReady(const CBtlUnitChara* u) {
  // Tests only the partner's level and skill. The caller has already tested the same two things on
  // the unit itself.
  const int32_t c = u->GetCharacterId();
  // Either half of the pair may be the asking unit, and each half has two character ids that count
  // alike.
  const bool first = c == 1 || c == 527, second = c == 8 || c == 536;
  if (!first && !second) return false;
  const int32_t side = u->GetAllySide(true);
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
    const CBtlUnitChara* o = GetSideUnit(side, i);
    const int32_t oc = o->GetCharacterId();
    const bool partner = first ? (oc == 8 || oc == 536) : (oc == 1 || oc == 527);
    if (partner && o->GetStatus()->GetGaugeLevel() == 4 && Skill(o, 348)) return true;
  }
  return false;
}

// Each listed id asks for gauge level 4, one more than the level 3 its caller requires. Ids not
// listed pass on the caller's conditions alone.
bool MysticByTable(const CBtlUnitChara* u, int32_t id) {
  const int32_t level = u->GetStatus()->GetGaugeLevel();
  // With an empty history this is -1, so the condition on the previous kind in case 1353 fails.
  const int32_t previousKind = KindOf(Arte(LastChainArte(u)));
  switch (id) {
    case 1344:
      return level == 4 && (Cleared() || FlagByte(78, 0x80)) && ::GetPCStatus(1) &&
             ::GetPCStatus(1)->GetWeapon() == 1926;
    case 1345:
      return level == 4 &&
             (Cleared() || FlagByte(78, 0x80) || (FlagByte(71, 8) && FlagByte(72, 0x40) && FlagByte(74, 1))) &&
             UsedAtLeast(2, {669, 916, 917, 918, 919}, 20);
    case 1350: return level == 4 && FlagByte(506, 8) && UsedAtLeast(3, {122}, 200);
    case 1351: return level == 4 && FlagByte(509, 0x20) && UsedAtLeast(4, {182}, 200);
    case 1352: return level == 4 && Skill(u, 233) && Skill(u, 234) && UsedAtLeast(5, {209, 218, 220, 223}, 100);
    case 1353: return level == 4 && UsedAtLeast(6, {265, 271}, 100) && In(previousKind, {6, 7, 10, 11});
    case 1354: {
      const CPCStatus* s7 = ::GetPCStatus(7);
      return level == 4 && s7 && s7->GetStatus332() >= 800 && UsedAtLeast(7, {310, 311, 312}, 100);
    }
    // Unlike 1353, this looks at the last arte itself, not at its kind.
    case 1356: return level == 4 && UsedAtLeast(8, {1401, 1404}, 100) && In(LastChainArte(u), {1401, 1404});
    case 1666:
    case 1671:
      // The two flags are tested in separate calls because FlagByte accepts any bit of its mask,
      // and here both must be set.
      return FlagByte(509, 0x40) && FlagByte(509, 0x80) && level == 4 && Skill(u, 348) && PairReady(u) &&
             UsedAtLeast(1, {17, 1257}, 100) && UsedAtLeast(8, {1103, 1445}, 100);
    default: return true;
  }
}

// The use count of the arte reaches the record's threshold at `at` (-1
// there: never).
bool UsesReach(const CBtlUnitChara* u, const uint8_t* r, uint32_t at, int32_t id) {
  // A threshold of 0 is met by an arte that was never used; -1 closes this route altogether.
  const int32_t threshold = BtlI32(r, at);
  return threshold != -1 && u->GetStatus()->GetArtsUseCount(id) >= threshold;
}

// On the ground only the use count decides. In the air any one of four grounds is enough: the
// record's skill, the air use count, the unit's own flag for some kinds, or its variant.
bool GroundOrAirAllows(const CBtlUnitChara* u, const uint8_t* r, int32_t id, int32_t kind) {
  if (!InAir(u)) return UsesReach(u, r, kMaGroundUses, id);
  if (Skill(u, BtlI32(r, kMaAirSkill))) return true;
  if (UsesReach(u, r, kMaAirUses, id)) return true;
  if (u->GetParam145() && In(kind, {1, 2, 3, 6, 8, 10})) return true;
  const int32_t variant = u->GetVariant();
  // One bit for each variant: a mask of 5 admits variants 0 and 2. The range test keeps the shift
  // within the byte.
  return variant >= 0 && variant < 8 && (r[kMaVariantBits] >> variant & 1u);
}

// A learned or forced arte, or one that a kind-1 condition's arte boosts
// into this one.
bool LearnedOrBoosted(const CBtlUnitChara* u, const uint8_t* r, int32_t id, bool force) {
  if (force || u->GetStatus()->IsArtsLearned(id)) return true;
  // The record has five condition slots, a kind and a value at the same index. For kind 1 the
  // value is the arte id that may be boosted into this one.
  for (uint32_t i = 0; i < 5; ++i)
    if (BtlI32(r, kMaConditionKinds + 4 * i) == 1 &&
        CheckBoostMagicArts(u->GetUnitId(), BtlI32(r, kMaConditionValues + 4 * i)) == id)
      return true;
  return false;
}

// The last step of the use check, after the tests common to all kinds. force replaces learning,
// but not the conditions on gauge, target or over limit.
bool KindAllowsUse(CBtlUnitChara* u, const uint8_t* r, int32_t id, int32_t kind, bool ignore, bool force) {
  const CPCStatus* st = u->GetStatus();
  switch (kind) {
    case 0: return CheckBaseArteSlot(u->GetUnitId(), id);
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: return force || st->IsArtsLearned(id);
    case 6:
    case 7:
    case 10:
    // These kinds need a gauge level above 0 even when forced.
    case 11: return st->GetGaugeLevel() != 0 && LearnedOrBoosted(u, r, id, force);
    case 8:
    case 9: return LearnedOrBoosted(u, r, id, force);
    case 12: {
      const CBtlUnitChara* target = u->GetTarget();
      // Only a party-side unit passes, and its target must be ready for the strike. The ready type
      // then picks which of the character's three strike artes is accepted.
      if (u->GetSide() != kPartySide || !target || !target->GetFatalStrike().ready) return false;
      const int32_t type = target->GetFatalStrike().readyType;
      return type >= 0 && type <= 2 && u->GetFatalStrikeArteId(type) == id;
    }
    case 13: return CheckMysticArteCondition(u->GetUnitId(), id);
    case 14: {
      const CBtlMainState* ms = GetBtlMainState();
      const int32_t side = u->GetSide();
      // The side's gauge must be full for one more level and the unit below the side's maximum.
      // The cap of 4 holds even if that maximum is higher.
      return GetSideOverLimitsRate(side) >= 1.0f &&
             st->GetGaugeLevel() < std::min(GetSideOverLimitsMaxLevel(side), 4) &&
             !(ms && (ms->GetKind14Unit() != 0 || ms->GetArteBlock()));
    }
    case 15: return ignore;
    default: return true;
  }
}

// The battle mode bits that refuse an arte of `kind`.
bool ModeRefuses(uint32_t mode, int32_t kind) {
  // The bits add restrictions to one another: 0x1000 refuses kind 0 and 0x2000 everything else, so
  // both together refuse every arte.
  if ((mode & 0x1000) && kind == 0) return true;
  if ((mode & 0x2000) && kind != 0) return true;
  if ((mode & 0x8000) && kind != 14) return true;
  if ((mode & 0x10000) && kind != 12) return true;
  if ((mode & 0x20000) && !In(kind, {6, 7, 10, 11})) return true;
  return (mode & 0x80000) && kind == 13;
}

// The chain rules of kinds 0-5, 8 and 9 after an arte of kind `p`.
bool FollowsInChain(const CBtlUnitChara* u, int32_t id, int32_t previousId, int32_t k, int32_t p) {
  // Returns whether arte id of kind k may follow the previous one. Each rule combines the kind
  // before it, the skills that open the link, a counter limit and the kinds already in the chain.
  const bool air = InAir(u);
  const int32_t variant = u->GetVariant();
  // True while the chain has no arte of kind a directly followed by one of kind b, so each such
  // link can be made once per chain.
  auto x = [u](int32_t a, int32_t b) { return u->CountChainPair(a, b) == 0; };
  // Links between artes of the same kind also require a different arte.
  const bool other = previousId != id;
  switch (k) {
    case 0: {
      // Once any arte of kinds 1 to 15 is in the chain, base artes are over for it.
      for (int32_t kind = 1; kind <= 15; ++kind)
        if (u->TestChainFlagBit(kind)) return false;
      // Three separate counts apply: in the air, on the ground under pad control, and on the
      // ground otherwise. With a limit of 3, counts 0 to 2 pass, which allows a third arte.
      if (air) return u->GetParam31() < u->GetChainLimit2();
      if (u->IsPadControlled()) return u->GetParam32() < u->GetChainLimit3();
      return u->GetParam30() < u->GetChainLimit1();
    }
    // Kinds 1, 2 and 3 can only climb. After a 2 the chain still takes a 3, but no longer a 1 or
    // another 2.
    case 1: return !HoldsAny(u, {1, 2, 3, 6, 7, 10, 11});
    case 2: return !HoldsAny(u, {2, 3, 6, 7, 10, 11});
    case 3: return !HoldsAny(u, {3, 6, 7, 10, 11});
    case 4: {
      // Stays false for any previous kind not named below, so a link must be listed to be allowed.
      bool ok = false;
      if (p == 4)
        ok = x(4, 4) &&
             (Skill(u, 117) || (air && Skill(u, 382)) || (Skill(u, 423) && (variant == 1 || variant == 3))) && other;
      else if (p == 5)
        ok = x(5, 4) && Skill(u, 116);
      else if (p == 9)
        ok = x(9, 4) && Skill(u, 122);
      else if (p == 1)
        ok = x(1, 4) && (Skill(u, 372) || (Skill(u, 422) && (variant == 2 || variant == 3)));
      return ok && u->GetChainCounter(3) < u->GetChainLimit4() && !HoldsAny(u, {2, 3, 8, 6, 7, 10, 11});
    }
    // After kinds 2 and 3, the links to 5 and to 9 exclude each other: making one uses up the
    // other.
    case 5: {
      bool ok = false;
      if (p == 2)
        ok = x(2, 5) && x(2, 9) && Skill(u, 373);
      else if (p == 3)
        ok = x(3, 5) && x(3, 9) && Skill(u, 415) && (variant == 2 || variant == 3);
      else if (p == 4)
        ok = x(4, 5);
      else if (p == 5)
        ok = x(5, 5) && (Skill(u, 119) || (air && Skill(u, 384))) && other;
      else if (p == 9)
        ok = x(9, 5) && Skill(u, 123);
      return ok && u->GetChainCounter(4) < u->GetChainLimit5() && !HoldsAny(u, {1, 8, 6, 7, 10, 11});
    }
    case 8:
    case 9: {
      bool ok = false;
      // Kinds 8 and 9 share one allowance among themselves; any link between two of them closes
      // the others.
      const bool bursts = x(8, 8) && x(9, 9) && x(9, 8) && x(8, 9);
      if (k == 9 && p == 1)
        ok = false;
      else if (k == 9 && p == 2)
        ok = x(2, 9) && x(2, 8) && x(2, 5) && Skill(u, 373);
      else if (k == 9 && p == 3)
        ok = x(3, 9) && x(3, 8) && x(3, 5) && Skill(u, 415) && (variant == 2 || variant == 3);
      else if (p == 4)
        ok = x(4, 8) && x(4, 9) && Skill(u, 120);
      else if (p == 5)
        ok = x(5, 8) && x(5, 9) && Skill(u, 121);
      else if (p == 9 || (k == 8 && p == 8))
        ok = bursts && (Skill(u, 118) || (air && Skill(u, 383))) && other;
      // Both kinds also draw on the same counter and limit.
      if (!ok || u->GetChainCounter(5) >= u->GetChainLimit6()) return false;
      // Kind 9 is refused once the chain holds an 8, while kind 8 may still follow a 9 or another
      // 8.
      return k == 8 ? !HoldsAny(u, {6, 7, 10, 11}) : !HoldsAny(u, {8, 6, 7, 10, 11});
    }
    default: return false;
  }
}

}  // namespace

// force skips the usable list, the TP cost, the ground and air rules and the learning test. Life
// state, mode bits, ailments and height still apply. ignore lifts just the ground and air rules
// and admits kind 15.
bool CheckUseMagicArts(int32_t unitId, int32_t id, bool ignore, bool force) {
  CBtlUnitChara* u = GetUnitCharaById(unitId);
  if (id == 0 || !u || u->GetLifeState() != 0) return false;
  const CBtlMainState* ms = GetBtlMainState();
  // With no live opponent left the arte is refused, unless the main state has its result process
  // stopped.
  if (!AnyLiveUnit(u->GetOpponentSide(true)) && !(ms && ms->GetResultProcessStop())) return false;
  if (!force && !u->IsEnableUseMagicArtsList(id)) return false;
  const uint8_t* r = Arte(id);
  if (!r) return false;
  const int32_t kind = KindOf(r);
  if (ModeRefuses(GetParamWord(bp::kMode), kind)) return false;
  CPCStatus* st = u->GetStatus();
  // Ailment bit 32 belongs to type 6 and leaves only kinds 0, 12 and 14 usable.
  if (st->TestAilment(32) && !In(kind, {0, 12, 14})) return false;
  // From gauge level 3 up, TP is not looked at. Keep the cost last in this condition:
  // GetArteTpCost may draw random numbers and clear the unit's skill 216 flag, so calling it is
  // not a plain read.
  if (!force && st->GetGaugeLevel() < 3 && st->GetTp() < GetArteTpCost(unitId, id)) return false;
  const float height = BtlF32(r, kMaHeightLimit);
  // A limit of 0 or below means none. The limit itself is already too high.
  if (height > 0.0f && u->GetPosition()->y >= height) return false;
  const uint8_t* bs = u->GetParamRecord();
  const bool flying = bs && BtlU32(bs, kBsFlying) != 0;
  if (!force && !ignore && !flying && !GroundOrAirAllows(u, r, id, kind)) return false;
  return KindAllowsUse(u, r, id, kind, ignore, force);
}

// Decides whether the arte may come next in the running chain. It does not test whether the arte
// can be used at all, which is left to CheckUseMagicArts.
bool CheckChainMagicArts(int32_t unitId, int32_t id) {
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  const uint8_t* r = Arte(id);
  if (!u || !r || HoldsAny(u, {12, 13})) return false;
  const int32_t k = KindOf(r);
  // Kind 12 has a permission flag of its own; all other kinds share the second one.
  if (!(k == 12 ? u->GetParam51() : u->GetParam26())) return false;
  // An arte on the unit's chain arte list is refused here.
  for (int32_t i = 0, n = u->GetChainArteCount(); i < n; ++i)
    if (u->GetChainArteEntry(i) == id) return false;
  const int32_t previousId = LastChainArte(u);
  const bool hasPrevious = u->GetParam33() > 0;
  const int32_t p = KindOf(Arte(previousId));
  if (In(k, {0, 1, 2, 3, 4, 5, 8, 9})) {
    // Any gauge level above 0 lifts the link rules for these kinds, as does being the first arte
    // of the chain.
    if (u->GetStatus()->GetGaugeLevel() > 0 || !hasPrevious) return true;
    return FollowsInChain(u, id, previousId, k, p);
  }
  switch (k) {
    // Units outside the party side need no previous arte for kind 13.
    case 13: return u->GetSide() != kPartySide || (hasPrevious && In(p, {2, 3, 5, 6, 7, 8, 9, 10, 11}));
    case 14: {
      const CBtlMainState* ms = GetBtlMainState();
      return !(ms && (ms->GetKind14Unit() != 0 || ms->GetArteBlock()));
    }
    case 12:
    case 15: return true;
    case 6:
    case 7:
    case 10:
    // These kinds cannot open a chain; they must follow an arte of one of the kinds listed.
    case 11: return hasPrevious && In(p, {2, 3, 5, 8, 9});
    default: return false;
  }
}

// Compares the unit's stored distance with the arte's range. The target type decides which
// distance is read, or whether range matters.
bool CheckRangeMagicArts(int32_t unitId, int32_t id) {
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  const uint8_t* r = Arte(id);
  if (!u || !r) return false;
  const int32_t type = BtlI32(r, kMaTargetType);
  float distance = 0.0f;
  if (type >= 0 && type <= 3) {
    const bool target = type <= 1;
    // Without a target there is nothing to measure, so range does not stand in the way.
    if (!GetUnitCharaById(target ? u->GetTargetId() : u->GetParam83())) return true;
    distance = target ? u->GetParam86() : u->GetParam87();
  } else if (type >= 4 && type <= 7) {
    return true;
  }
  const int32_t variant = u->GetVariant();
  // One bound is fixed and the other depends on the variant. Variants 1 and 2 take the first and
  // second extra entry; variant 3 takes the third, or the first for a base arte without flag 600.
  uint32_t boundAt = kMaRangeB;
  if (variant == 1 || variant == 2) boundAt = kMaRangeVariants + 4 * uint32_t(variant - 1);
  if (variant == 3) boundAt = (KindOf(r) != 0 || u->TestFlagBit(600)) ? kMaRangeVariants + 8 : kMaRangeVariants;
  const float a = float(BtlU32(r, kMaRangeA)), b = float(BtlU32(r, boundAt));
  // The record may give the bounds in either order. With 300 and 100 and an extra range of 50,
  // distances from 100 to 350 pass, both ends included.
  const float lower = std::min(a, b);
  float upper = std::max(a, b);
  LightSwordRange extra{};
  if (u->TestFlagBit(550) && u->FindLightSwordRange(&extra, id)) upper += extra.range;
  return lower <= distance && distance <= upper;
}

// Looks through three fixed entries. This is not the counted user list from which LearnMagicArts
// builds the usable artes.
bool IsArteOfCharacter(int32_t value, int32_t id) {
  const uint8_t* r = Arte(id);
  if (!r) return false;
  for (uint32_t i = 0; i < 3; ++i)
    if (BtlI32(r, kMaUsers + 4 * i) == value) return true;
  return false;
}

// Starts from the status record's cost and applies the skills in a fixed order. Some skills scale
// the running cost, others add a share of the record's base cost, so changing the order changes
// the result.
int32_t GetArteTpCost(int32_t unitId, int32_t id) {
  CBtlUnitChara* u = GetUnitCharaById(unitId);
  const uint8_t* r = Arte(id);
  if (!u || !r) return 0;
  const CPCStatus* st = u->GetStatus();
  float cost = float(st->GetArtsTpCost(id));
  const float maCost = float(BtlU32(r, kMaCost));
  if (Skill(u, 289) && st->GetWeaponValue() == 5) cost = cost * SkillA(289) / 100.0f;
  if (Skill(u, 433) && SideHasCharacter(u->GetAllySide(true), 1)) cost = cost * SkillA(433) / 100.0f;
  if (In(KindOf(r), {1, 2, 3, 6, 8, 10})) {
    if (Skill(u, 227) && id == u->GetParam180()) cost = cost * SkillA(227) / 100.0f;
    // Adds the difference from 100 percent of the base cost: with a base of 20, a value of 150
    // adds 4 less than 14, that is 10, and a value of 80 takes off 4. The draw is made only if the
    // skill is active.
    if (Skill(u, 224) && float(RandomInt(100)) < SkillA(224)) cost += maCost * SkillB(224) / 100.0f - maCost;
    for (int32_t s : {202, 203})
      if (Skill(u, s)) cost += maCost * SkillA(s) / 100.0f - maCost;
    if (Skill(u, 216) && u->GetSkill216Flag()) {
      cost = cost * SkillC(216) / 100.0f;
      // The reduction is used up by the first calculation that applies it.
      u->SetSkill216Flag(0);
    }
    if (Skill(u, 161)) {
      bool user = false;
      for (uint32_t i = 0; i < 3; ++i) user = user || In(BtlI32(r, kMaUsers + 4 * i), {1, 2, 3, 11});
      // The draw happens only for artes of the listed users. A cost set to 0 here still ends as 1
      // below if the base cost is not 0.
      if (user && float(RandomInt(100)) < SkillA(161)) cost = 0.0f;
    }
  }
  // Whole TP: a cost brought to 0 or below still takes 1, a free arte
  // stays free; the float is brought into range before it is converted.
  float whole = std::trunc(cost);
  // NaN is caught first because clamp would pass it through. 2147483520 is the largest float that
  // still fits int32_t; converting anything beyond that is undefined.
  whole = std::isnan(whole) ? 0.0f : std::clamp(whole, -1.0f, 2147483520.0f);
  if (whole <= 0.0f && maCost != 0.0f) return 1;
  return whole < 0.0f ? 0 : int32_t(whole);
}

// Holds the conditions shared by all mystic artes, then leaves those of the single arte to
// MysticByTable. It refuses while the main state already names a mystic character.
bool CheckMysticArteCondition(int32_t unitId, int32_t id) {
  const CBtlMainState* ms = GetBtlMainState();
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  if (!Arte(id) || (ms && ms->GetMysticCharaNo() != 0) || !u) return false;
  if (u->GetStatus()->GetGaugeLevel() < 3 || !Skill(u, 348)) return false;
  // The unit's own flag is asked of party units and the mirror characters; other units go straight
  // to the table.
  if ((u->GetSide() == kPartySide || IsMirrorCharacter(u->GetCharacterId())) && !u->GetParam146()) return false;
  return MysticByTable(u, id);
}

// Answers only for base artes of party units and mirror characters; for anything else it is true.
bool CheckBaseArteSlot(int32_t unitId, int32_t id) {
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  const uint8_t* r = Arte(id);
  if (!u || !r) return false;
  if (u->GetSide() != kPartySide && !IsMirrorCharacter(u->GetCharacterId())) return true;
  if (KindOf(r) != 0) return true;
  const bool freeInput = id == u->GetInputArteId(kFreeArteInput, 0);
  // In control mode 2 the arte on input 15 may open a chain, even in the air.
  if (u->GetStatus()->GetControlMode() == 2 && freeInput && u->GetParam33() == 0) return true;
  const bool air = InAir(u);
  // The inputs form two sets of seven that alternate with each base arte: an even count uses 1 to
  // 7, an odd count 8 to 14. The flag below swaps the two.
  int32_t set = ((air ? u->GetParam31() : u->GetParam30()) % 2 != 0) ? 7 : 0;
  if (u->GetParam68()) set = 7 - set;
  // On the ground, pad control accepts nothing but the arte on input 15.
  if (!air && u->IsPadControlled()) return freeInput;
  // Each set has four ground inputs followed by three for the air. On the ground with a count of 1
  // and no swap, inputs 8 to 11 are searched, which for character 1 hold artes 7 to 10.
  const int32_t first = air ? set + 5 : set + 1, last = air ? set + 7 : set + 4;
  for (int32_t slot = first; slot <= last; ++slot)
    if (u->GetInputArteId(slot, 0) == id) return true;
  return false;
}

}  // namespace BTL
