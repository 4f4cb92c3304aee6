// Fatal strikes, item and money thefts and battle items.
#include "battle/unit/unit_strike_items.h"

#include <algorithm>

#include "engine/math.h"
#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_target_search.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"

namespace BTL {
namespace {

// One set of callbacks shared by all the functions below and replaced as a whole by
// SetStrikeItemHooks. Each callback is tested before its call, so an unset one just drops that
// message, event or effect, while the rewards, thefts and item results still take place.
StrikeItemHooks gHooks;

// EMST record: money factor, steal item, steal chance, boss mark.
constexpr uint32_t kEmstMoney = 148, kEmstStealItem = 188, kEmstStealChance = 192, kEmstBossMark = 240;
// SK record values a and b.
constexpr uint32_t kSkA = 52, kSkB = 56;
// Caps the strike count before the reward formula adds up to 45 to it, which keeps the sums far
// inside the int range.
constexpr int32_t kStrikeCountMax = 999999;
// Compared with the status's equip 4 value in ThiefChance, where a match is worth 10 more points
// of chance for both kinds of theft.
constexpr int32_t kThiefAccessory = 512;
constexpr uint32_t kModeNoSteal = 0x100000;
// Game-flag bits as byte x 8 + bit.
constexpr int32_t kFlagTimeStopItem = 502 * 8 + 0, kFlagTimerItem = 502 * 8 + 1, kFlagItemUsed = 501 * 8 + 2;
constexpr int32_t kStopTimerMax = 3600000;
// Slots of timed states. CanUseItemOn looks for a running duration in these, and ApplyItemToUnit
// clears these same slots, so both follow a change to the list.
constexpr int32_t kLastingCureSlots[8] = {9, 11, 13, 15, 16, 18, 19, 27};

float SkA(int32_t skill) {
  const uint8_t* r = CKz5BtlFileSK::GetRecordById(uint32_t(skill));
  return r ? BtlF32(r, kSkA) : 0.0f;
}
float SkB(int32_t skill) {
  const uint8_t* r = CKz5BtlFileSK::GetRecordById(uint32_t(skill));
  return r ? BtlF32(r, kSkB) : 0.0f;
}
// SK n a truncated to an integer (0 for a skill without a record).
int32_t SkInt(int32_t skill) { return SaturateToInt(SkA(skill)); }
bool Has(const CBtlUnitChara* u, int32_t skill) { return u->GetStatus()->IsSkillActive(skill); }

// v x percent / 100 in 64 bits, brought into the int range.
int32_t ScaleBy(int64_t v, double percent) { return SaturateToInt(double(v) * percent / 100.0); }

// Reads a 32-bit value at a byte offset of the unit's enemy record. A unit without a record gives
// 0, which the callers take as no item, no money or no mark.
int32_t Emst(const CBtlUnitChara* u, uint32_t at) {
  const uint8_t* e = u->GetEnemyRecord();
  return e ? BtlI32(e, at) : 0;
}

void ShowMessage(int32_t text, int32_t item, int32_t amount) {
  if (gHooks.showMessage) gHooks.showMessage(text, item, amount);
}
void ShowPanel(CBtlUnitChara* u, int32_t hp, int32_t tp) {
  if (const auto f = GetUnitCharaHooks().showPanel) f(u, hp, tp);
}
void PlayVoice(CBtlUnitChara* u, int32_t cue) {
  if (const auto f = GetUnitCharaHooks().playVoice) f(u, cue, kUnitLinePriority);
}

// The item's row, 0 for an item without a record (row 0 is no item).
int32_t ItemRow(int32_t itemId) {
  if (itemId <= 0) return 0;
  const CItemData& items = GetItemData();
  const int32_t row = items.GetIndex(itemId);
  return row > 0 && items.GetRecord(row) ? row : 0;
}
int32_t Column(int32_t row, int32_t column) { return GetItemData().GetColumn(row, column); }
bool Flag(int32_t row, int32_t column, int32_t mask) { return (Column(row, column) & mask) != 0; }

// A party thief and its enemy target, null when either is missing.
CBtlUnitChara* EnemyTargetOf(const CBtlUnitChara* p) {
  if (!p || p->GetSide() != 1) return nullptr;
  CBtlUnitChara* t = p->GetTarget();
  return t && t->GetSide() == 2 ? t : nullptr;
}

// The accessory adds 10 flat points after any skill scaling: a chance of 20 raised to 30 by a
// skill of 150 percent becomes 40, not 45.
int32_t ThiefChance(const CBtlUnitChara* p, int32_t chance) {
  return p->GetStatus()->GetEquip4() == kThiefAccessory ? chance + 10 : chance;
}

// One unit's share of the strike: HP for types 0 and 1, TP for type 2, the
// buffs of types 0 and 1; the applied amounts.
void RewardUnit(CBtlUnitChara* u, int32_t type, const FatalStrikeReward& r, double factor, int32_t* hp, int32_t* tp) {
  CPCStatus* s = u->GetStatus();
  // Done for each rewarded unit, whatever the strike type.
  u->SetWorkInt(100, 0);
  *hp = *tp = 0;
  // The cap of 100 applies to the percentage before the factor. A count of 90 gives 110 percent,
  // cut to 100, and a factor of 150 then asks for one and a half times the full HP. AddHp's
  // result, not the request, goes to the panel.
  if (type == 0 || type == 1) *hp = s->AddHp(ScaleBy(s->HpPercent(std::min(r.hpPercent, 100)), factor));
  if (type == 2) *tp = s->AddTp(ScaleBy(s->TpPercent(std::min(r.tpPercent, 100)), factor));
  // Type 0 fills slots 8 and 10 and type 1 slots 12 and 14, both for 3600. Type 2 gives TP only
  // and no buff. The buff strength comes from the reward without the cap of 100.
  if (type == 0) {
    u->ApplyStatusChange(8, 3600, 100, 0, r.buffA);
    u->ApplyStatusChange(10, 3600, 100, 0, r.buffA);
  } else if (type == 1) {
    u->ApplyStatusChange(12, 3600, 100, 0, r.buffB);
    u->ApplyStatusChange(14, 3600, 100, 0, r.buffB);
  }
}

// Skills 367 (one level at gauge level 1 or less) and 368 (two at 2 or
// less), once a battle each, when the strike count reaches their value.
void OncePerBattleRaise(CBtlUnitChara* p, int32_t n, int32_t skill, int32_t slot, int32_t levels) {
  // The mark is set once the skill is active and the count is high enough, but before the gauge
  // level is tested. A strike made above the allowed level therefore still uses up the skill's one
  // chance.
  FatalStrikeFields& f = p->GetFatalStrike();
  if (f.skillOnce[slot] || !Has(p, skill) || float(n) < SkA(skill)) return;
  f.skillOnce[slot] = 1;
  CPCStatus* s = p->GetStatus();
  if (s->GetGaugeLevel() > levels) return;
  // The gauge is read before the level is reset and raised, then put back as the larger of its old
  // value and the skill's second value, so the raise does not cost a fuller gauge.
  const float gauge = s->GetGauge();
  s->SetGaugeLevel(0);
  RaiseOverLimit(p->GetUnitId(), levels, false, false);
  s->SetGauge(std::max(gauge, SkB(skill)));
}

}  // namespace

void SetStrikeItemHooks(const StrikeItemHooks& hooks) { gHooks = hooks; }
const StrikeItemHooks& GetStrikeItemHooks() { return gHooks; }

// Counts up to 5 read the table, and higher ones follow a line that continues it: 5 gives 25
// percent and 50 over-limit points, 6 gives 26 and 51. A count below 1 is paid as 1. The
// percentages may pass 100 here, since RewardUnit does the capping.
FatalStrikeReward GetFatalStrikeReward(int32_t n) {
  static constexpr int32_t kPercents[5] = {5, 8, 12, 18, 25};
  if (n < 1) n = 1;
  if (n <= 5) {
    const int32_t p = kPercents[n - 1];
    return {p, p, p, p, 2 * p};
  }
  n = std::min(n, kStrikeCountMax);
  return {n + 20, n + 20, n + 20, n + 20, n + 45};
}

// Pays out a fatal strike by a side 1 unit on its side 2 target, then closes the strike on that
// target. The result is true only when the strike also killed the target; false covers both a
// refused strike and one the target outlived.
bool ExecFb(int32_t unitId) {
  CBtlUnitChara* p = GetUnitCharaById(unitId);
  CBtlUnitChara* t = EnemyTargetOf(p);
  if (!t) return false;
  FatalStrikeFields& tf = t->GetFatalStrike();
  FatalStrikeFields& pf = p->GetFatalStrike();
  // The target must still be open for a strike and be the one recorded on the striker. The done
  // mark set further down makes a second call on the same target return here without a second
  // reward.
  if (tf.done || pf.recordedTarget != t->GetUnitId()) return false;
  if (tf.count <= 0) tf.count = 1;
  const int32_t n = std::min(tf.count, kStrikeCountMax);
  const int32_t type = tf.type;
  const FatalStrikeReward r = GetFatalStrikeReward(n);
  // The factor is a percentage, so 100 changes nothing. It raises only the striker's own share and
  // over-limit points; the other units are paid at 100.
  double factor = 100.0;
  if (type == 0 && Has(p, 280)) factor = SkA(280);
  if (type == 2 && Has(p, 291)) factor = SkA(291);

  // The striker's gains are gathered here because skills below may add to them, and one panel then
  // shows the total. The other units get their panels inside the loop.
  int32_t ownHp = 0, ownTp = 0;
  for (int32_t i = 0, count = GetSideUnitCount(1); i < count; ++i) {
    CBtlUnitChara* u = GetSideUnit(1, i);
    // Only units in life state 0 share the reward, so a strike does not bring back a unit that is
    // down.
    if (!u || u->GetLifeState() != 0) continue;
    int32_t hp = 0, tp = 0;
    RewardUnit(u, type, r, u == p ? factor : 100.0, &hp, &tp);
    if (u == p)
      ownHp += hp, ownTp += tp;
    else
      ShowPanel(u, hp, tp);
  }
  AddOverLimitsPoint(p->GetUnitId(), float(ScaleBy(r.overLimit, factor)));
  const auto addBonus = [&](int32_t slot, int32_t skill) {
    // Only the part above 100 is stored: a skill value of 130 adds 30, and a value of 100 or less
    // adds nothing. The sum is made in 64 bits and held at the int maximum because it grows with
    // each strike.
    const int64_t sum = int64_t(tf.rewardBonus[slot]) + std::max(SkInt(skill) - 100, 0);
    tf.rewardBonus[slot] = int32_t(std::min<int64_t>(sum, INT32_MAX));
  };
  if (type == 0 && Has(p, 280)) addBonus(0, 280);
  if (type == 2 && Has(p, 291)) addBonus(2, 291);

  CPCStatus* ps = p->GetStatus();
  if (Has(p, 11)) ownHp += ps->AddHp(ps->HpPercent(SkInt(11)));
  if (Has(p, 12)) ownTp += ps->AddTp(ps->TpPercent(SkInt(12)));
  // These two skills compare their value with the strike count n and fill the striker fully: 125
  // the HP, 126 both HP and TP. They run after the percentage gains and add to the same totals.
  if (Has(p, 125) && float(n) >= SkA(125)) ownHp += ps->AddHp(ps->GetMaxHp());
  if (Has(p, 126) && float(n) >= SkA(126)) {
    ownHp += ps->AddHp(ps->GetMaxHp());
    ownTp += ps->AddTp(ps->GetMaxTp());
  }
  ShowPanel(p, std::min(ownHp, ps->GetMaxHp()), std::min(ownTp, ps->GetMaxTp()));
  // The last argument is both the highest gauge level allowed and the number of levels given: 367
  // works at level 1 or less, 368 at 2 or less. As 367 runs first, 368 sees the level it left
  // behind.
  OncePerBattleRaise(p, n, 367, 0, 1);
  OncePerBattleRaise(p, n, 368, 1, 2);

  CPCStatus* ts = t->GetStatus();
  // The striker becomes the last one to hit, while the arte of the last hit is kept. A kill below
  // overwrites that arte with 0.
  t->SetLastHitBy(p->GetUnitId(), t->GetLastHitArte());
  // Puts the target's own values back to their maximums, including the three sub gauges, before
  // the strike state is closed.
  t->SetParam160(t->GetParam161());
  t->SetParam172(t->GetEnduranceCap());
  for (int32_t g = 0; g < 3; ++g) ts->SetSubGauge(g, ts->GetSubGaugeMax(g));
  tf.done = 1;
  tf.ready = 0;
  tf.word = 0;
  // The best count is kept under the type that was paid, but the total under readyType. Both are
  // tested against 0 to 2 because they index arrays of the target.
  if (type >= 0 && type < 3) tf.best[type] = std::max(tf.best[type], n);
  tf.count = 0;
  if (tf.readyType >= 0 && tf.readyType < 3) tf.totals[tf.readyType] += 1;
  ps->AddCount16160(1);

  bool killed = false;
  // A record value of 1 lets the strike kill outright. A target with parameter 121 set is left at
  // 1 HP instead, without a death kind, and the call then returns false. Enemies with another
  // value, or with no record, keep their HP.
  if (Emst(t, kEmstBossMark) == 1) {
    ts->SetHp(0);
    t->SetLastHitBy(p->GetUnitId(), 0);
    if (t->GetParam121()) {
      ts->SetHp(1);
    } else {
      tf.deathKind = 1;
      t->SetParam156(1);
      killed = true;
    }
  }
  const int32_t mode = ps->GetControlMode();
  // The achievement needs a striker in control mode 0 or 1 and no running tutorial. With no
  // tutorial hook set, the battle counts as not being one.
  if ((mode == 0 || mode == 1) && !(gHooks.inTutorial && gHooks.inTutorial())) SetAchievementFlag(27, 1);
  return killed;
}

int32_t ExecRoverItem(int32_t unitId) {
  CBtlUnitChara* p = GetUnitCharaById(unitId);
  CBtlUnitChara* t = EnemyTargetOf(p);
  const int32_t item = t ? Emst(t, kEmstStealItem) : 0;
  // All reasons for having nothing to steal end in one message: no enemy target, an item already
  // taken, a mode that bars stealing, or an item without a row. The target is tested first because
  // the later tests read it.
  if (!t || t->GetStealFlag(0) || (GetParamWord(bp::kMode) & kModeNoSteal) || item == 0 || ItemRow(item) == 0) {
    ShowMessage(kTextNothingStolen, 0, 0);
    return 0;
  }
  int32_t chance = Emst(t, kEmstStealChance);
  if (Has(p, 293)) chance = ScaleBy(chance, SkA(293));
  chance = ThiefChance(p, chance);
  // A failed roll returns 0 with no message and leaves the steal flag unset, so this target can be
  // tried again.
  if (int32_t(RandomInt(100)) >= chance) return 0;
  t->SetStealFlag(0, 1);
  p->GetStatus()->AddCount16164(1);
  GetItemData().AddCount(item, 1, true);
  ShowMessage(kTextItemStolen, item, 0);
  return item;
}

// Returns the money taken, 0 when there is nothing to take and -1 when the roll failed, so a
// caller can tell a miss from an empty target.
int32_t ExecStealDolm(int32_t unitId, int32_t amount, int32_t chance) {
  CBtlUnitChara* p = GetUnitCharaById(unitId);
  CBtlUnitChara* t = EnemyTargetOf(p);
  if (!t || t->GetParam192()) {
    ShowMessage(kTextNothingStolen, 0, 0);
    return 0;
  }
  // The product in 64 bits, within 0 .. the money cap.
  const int64_t product = int64_t(amount) * int64_t(Emst(t, kEmstMoney)) / 100;
  // The record's money factor is a percentage: an amount of 200 with a factor of 150 gives 300. A
  // result of 0, also after rounding down, marks the target as robbed without a roll.
  const int32_t money = int32_t(std::clamp<int64_t>(product, 0, game::state::kCounterMax));
  if (money == 0) {
    t->SetStealFlag(1, 1);
    ShowMessage(kTextNothingStolen, 0, 0);
    return 0;
  }
  // A chance of 0 means none was passed in, and the thief's own status value is used. The
  // accessory bonus is added after this, so it cannot hide the 0.
  if (chance == 0) chance = p->GetStatus()->GetStatusValue336();
  chance = ThiefChance(p, chance);
  if (int32_t(RandomInt(100)) >= chance) return -1;
  t->SetStealFlag(1, 1);
  GetGameData().AddDolm(money);
  ShowMessage(kTextMoneyStolen, 0, money);
  return money;
}

int32_t GetUnitResistance(int32_t unitId, int32_t index) {
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  if (!u) return 0;
  const CPCStatus* s = u->GetStatus();
  // Enemies are read with a fixed first argument, party units through the current battle option.
  // An unknown unit or another side gives 0.
  if (u->GetSide() == 2) return s->GetStrategyValue(1, index);
  if (u->GetSide() == 1) return s->GetCurrentStrategyValue(GetGameData().GetBattleOption(true), index);
  return 0;
}

void PassControlOnLeaderDown(int32_t unitId) {
  const CBtlUnitChara* leader = GetUnitCharaById(unitId);
  if (!leader || !gHooks.sendLeaderDownEvent) return;
  const int32_t side = leader->GetSide();
  // The event goes to each unit of the leader's side, the leader included, and carries the
  // leader's id so that the receiver can tell which unit fell.
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (CBtlUnitChara* u = GetSideUnit(side, i)) gHooks.sendLeaderDownEvent(u, leader->GetUnitId());
}

int32_t GetItemClass(int32_t itemId) {
  const int32_t row = ItemRow(itemId);
  const uint8_t* r = row ? GetItemData().GetRecord(row) : nullptr;
  return r ? BtlI32(r, game::state::ItemField::kCategory) : 0;
}

int32_t GetItemKind(int32_t itemId) {
  const int32_t row = ItemRow(itemId);
  const uint8_t* r = row ? GetItemData().GetRecord(row) : nullptr;
  return r ? BtlI32(r, game::state::ItemField::kUseClass) : 0;
}

// Scope 0 reaches all units, 1 one ally, 2 the user's side, 3 one unit of the other side and 4 the
// whole other side, as UseBattleItem applies them. An item without a row also gives 0, so callers
// test the row on their own.
int32_t GetItemUseScope(int32_t itemId) {
  const int32_t row = ItemRow(itemId);
  if (!row) return 0;
  if (GetItemKind(itemId) == 1) {
    switch (itemId) {
      case 23:
      case 24: return 1;
      case 40: return 3;
      case 42: return 4;
      case 1742:
      case 1910: return 2;
      default: return 0;
    }
  }
  // The first matching bit wins, so the order matters: a row with bits 8 and 2 both set gets scope
  // 1, not 3.
  static constexpr struct { int32_t bit, scope; } kScopes[] = {{1, 0}, {8, 1}, {16, 2}, {2, 3}, {4, 4}};
  for (const auto& s : kScopes)
    if (Flag(row, 0, s.bit)) return s.scope;
  return 0;
}

// Tests an item on one target without changing anything. The held count is read for heldItemId,
// which differs from itemId when UseBattleItem has rolled another item in place of item 10.
bool CanUseItemOn(int32_t itemId, int32_t heldItemId, int32_t targetId, int32_t userId, bool testDown) {
  const int32_t row = ItemRow(itemId);
  CBtlUnitChara* t = GetUnitCharaById(targetId);
  CBtlUnitChara* u = GetUnitCharaById(userId);
  if (!row || !t || !u) return false;
  for (const CBtlUnitChara* x : {t, u})
    if (x->GetSide() != 1 && x->GetSide() != 2) return false;
  if (GetItemData().GetHeldCount(heldItemId) <= 0) return false;
  const int32_t scope = GetItemUseScope(itemId);
  const bool single = scope == 1 || scope == 3;
  const bool normal = GetItemKind(itemId) == 0;
  const bool revive = Flag(row, 1, 1);
  const bool held8 = t->GetStatus()->TestAilment(8);
  // Using a single-target item on another ally needs skill 305. Normal items that revive, or that
  // cure ailment 8 on a target that has it, are exempt, as such a target could otherwise not be
  // helped by its side.
  if (single && t != u && t->GetSide() == u->GetSide() && !Has(u, 305) &&
      !(normal && (revive || (Flag(row, 5, 8) && held8))))
    return false;
  // Items of another kind skip the class and effect tests below; UseBattleItem sends them to
  // UseSpecialItem or the target menu.
  if (!normal) return true;
  switch (GetItemClass(itemId)) {
    case 35:
    case 36:
    case 60:
    case 63: break;
    default: return false;
  }
  if (revive) {
    // With testDown the given target itself must be down. Without it, a down unit found by
    // FindDownUnit for the user's side is enough, so the item can be offered before a target is
    // picked.
    if (testDown) return t->GetLifeState() == 1;
    return FindDownUnit(u->GetSide(), u, true, 0) != nullptr;
  }
  if (t->GetLifeState() == 1) return false;
  // Recovery items pass even at full HP and TP. Only a single target with ailment 8 refuses them,
  // matching the refusal in ApplyItemToUnit.
  if (Column(row, 3) != 0 || Column(row, 4) != 0 || itemId == 10) return !(single && held8);
  if (Flag(row, 1, 4)) {
    static constexpr struct {
      int32_t column, ailment;
    } kCures[] = {{2, 1}, {128, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 32}, {64, 64}};
    // Pairs an item bit with the ailment bit it answers; the two differ for the first two rows.
    // One ailment present on the target is enough to make the item usable.
    for (const auto& c : kCures)
      if (Flag(row, 2, c.column) && t->GetStatus()->TestAilment(uint32_t(c.ailment))) return true;
  }
  if (Flag(row, 1, 2)) {
    for (int32_t slot : kLastingCureSlots)
      if (const AilmentSlot* a = t->GetAilmentSlot(slot); a && a->duration != 0) return true;
  }
  return false;
}

// Applies the item without asking about sides, held count or skill 305. UseBattleItem relies on
// this to share an item with allies whom CanUseItemOn would refuse.
bool ApplyItemToUnit(int32_t itemId, int32_t targetId, int32_t userId, bool halve) {
  const int32_t row = ItemRow(itemId);
  CBtlUnitChara* t = GetUnitCharaById(targetId);
  CBtlUnitChara* u = GetUnitCharaById(userId);
  if (!row || !t || !u) return false;
  switch (GetItemClass(itemId)) {
    case 35:
    case 36:
    case 63: break;
    default: return false;
  }
  CPCStatus* s = t->GetStatus();
  if (t->GetLifeState() == 1 && !Flag(row, 1, 1)) return false;
  if (s->TestAilment(8) && !Flag(row, 5, 8)) return false;
  // A percentage of the maximum, halved (at least 1), scaled by the user's
  // skills 309 and 310.
  const auto amount = [&](int32_t maximum, int32_t percent) {
    // Each step rounds down before the next: 30 percent of 1000 is 300, halved 150, and with skill
    // 309 at 150 percent 225. The floor of 1 keeps halving from turning a tiny recovery into
    // nothing.
    int32_t a = ScaleBy(maximum, percent);
    if (halve) a = std::max(a / 2, 1);
    if (Has(u, 309)) a = ScaleBy(a, SkA(309));
    if (Has(u, 310)) a = ScaleBy(a, SkA(310));
    return a;
  };
  int32_t hp = 0, tp = 0;
  if (const int32_t p = Column(row, 3)) hp = s->AddHp(amount(s->GetMaxHp(), p));
  if (const int32_t p = Column(row, 4)) tp = s->AddTp(amount(s->GetMaxTp(), p));
  if (hp != 0 || tp != 0) {
    ShowPanel(t, hp, tp);
    if (gHooks.showRecovery) gHooks.showRecovery(t, hp, tp);
    // Only recovery of side 1 counts toward the battle's healed HP.
    if (CBtlMainState* m = GetBtlMainState(); m && t->GetSide() == 1 && hp > 0) m->AddHealedHp(hp);
  }
  // The position in the list gives the ailment slot: bit 2 clears slot 1, bit 128 slot 2, bit 4
  // slot 3, up to bit 64 for slot 7. Reordering the bits would cure the wrong ailment.
  static constexpr int32_t kCureBits[7] = {2, 128, 4, 8, 16, 32, 64};
  for (int32_t i = 0; i < 7; ++i)
    if (Flag(row, 5, kCureBits[i])) t->ClearAilment(i + 1);
  if (Column(row, 6) != 0)
    for (int32_t slot : kLastingCureSlots) t->ClearAilment(slot);
  t->StartItemEffect();
  if (gHooks.startItemEffect) gHooks.startItemEffect(t, itemId);
  return true;
}

namespace {

// The timed value of items 42, 41, 23 and 24 with the user's skills.
int32_t TimedValue(const CBtlUnitChara* u, int32_t item) {
  int32_t v = item == 42 ? 300 : 3600;
  // The small base times 100 gives the same scale as the full value: for item 42 and a skill value
  // of 150, 3 x 15000 / 100 is 450, which is 300 at 150 percent. Skill 310 then scales that
  // result.
  if (Has(u, 309)) v = ScaleBy(item == 42 ? 3 : 36, SkA(309) * 100.0);
  if (Has(u, 310)) v = ScaleBy(v, SkA(310));
  return v;
}

bool UseSpecialItem(int32_t item, CBtlUnitChara* t, CBtlUnitChara* u) {
  const int32_t side = u->GetSide();
  switch (item) {
    case 42:
      if (CBtlMainState* m = GetBtlMainState()) m->AddTimeStop(u->GetOpponentSide(true), TimedValue(u, item));
      BtlSetGameFlag(kFlagTimeStopItem, true);
      return true;
    case 41:
      // The plain value is 3600, so the cap matters only when the skills scale it a thousandfold
      // or more.
      if (CBtlMainState* m = GetBtlMainState()) m->SetStopTimer(std::min(TimedValue(u, item), kStopTimerMax));
      BtlSetGameFlag(kFlagTimerItem, true);
      return true;
    case 1742: AddOverLimitsPoint(u->GetUnitId(), 100.0f); return true;
    case 1910:
      for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
        CBtlUnitChara* x = GetSideUnit(side, i);
        if (x && x->GetLifeState() == 0) x->ApplyStatusChange(26, 900, 20, 0, 20);
      }
      return true;
    case 23:
    case 24:
      if (!t || t->GetSide() != side) return false;
      t->ApplyStatusChange(item == 23 ? 22 : 23, TimedValue(u, item), 100, 0, 100);
      // The line is spoken only by another unit that is not down; using the item on oneself stays
      // silent.
      if (t != u && t->GetLifeState() != 1) PlayVoice(t, 17);
      return true;
    default: return false;
  }
}

// Item 40: the target list for the target and, with skill 318, the rest
// of the user's side.
bool RequestTargetMenu(CBtlUnitChara* t, CBtlUnitChara* u) {
  BtlMenuRequestBlock* block = GetBtlMenuRequest();
  // A request already waiting is not replaced, and the call fails without raising the item-used
  // flag.
  if (!block || !t || IsBtlMenuRequested(block)) return false;
  BtlMenuRequest request;
  request.kind = 2;
  request.device = gHooks.uiInputDevice ? gHooks.uiInputDevice() : 0;
  // The chosen target is written first and skipped in the loop, so it leads the list and appears
  // once. The loop stops at the list's capacity.
  request.values[request.count++] = t->GetUnitId();
  if (Has(u, 318)) {
    const int32_t side = u->GetSide();
    for (int32_t i = 0, n = GetSideUnitCount(side); i < n && request.count < kMenuTargetMax; ++i) {
      const CBtlUnitChara* x = GetSideUnit(side, i);
      if (x && x != t) request.values[request.count++] = x->GetUnitId();
    }
  }
  if (!RequestBtlMenu(block, request)) return false;
  BtlSetGameFlag(kFlagItemUsed, true);
  return true;
}

}  // namespace

// Runs an item on all the units its scope covers and returns true when at least one was affected.
// The item must still be counted as held during the call, since CanUseItemOn checks that count;
// nothing here lowers it.
bool UseBattleItem(int32_t itemId, int32_t targetId, int32_t userId) {
  static constexpr int32_t kMixed[7] = {1, 2, 3, 4, 5, 6, 9};
  const int32_t held = itemId;
  // Item 10 acts as one of seven others picked at random. The scope, tests and effect follow the
  // picked item, while the held count is still that of item 10.
  if (itemId == 10) itemId = kMixed[RandomInt(7) % 7];
  CBtlUnitChara* u = GetUnitCharaById(userId);
  CBtlUnitChara* t = GetUnitCharaById(targetId);
  if (!u || ItemRow(itemId) == 0) return false;
  bool result = false;
  if (GetItemKind(itemId) == 1) {
    // Returns at once, because RequestTargetMenu raises the item-used flag itself, and only when
    // the request was accepted.
    if (itemId == 40) return RequestTargetMenu(t, u);
    result = UseSpecialItem(itemId, t, u);
  } else {
    const int32_t side = u->GetSide();
    const auto apply = [&](CBtlUnitChara* x, bool halve) {
      if (x && CanUseItemOn(itemId, held, x->GetUnitId(), userId, true) &&
          ApplyItemToUnit(itemId, x->GetUnitId(), userId, halve))
        result = true;
    };
    const auto applySide = [&](int32_t s, const CBtlUnitChara* skip, bool halve) {
      for (int32_t i = 0, n = GetSideUnitCount(s); i < n; ++i)
        if (CBtlUnitChara* x = GetSideUnit(s, i); x != skip) apply(x, halve);
    };
    switch (GetItemUseScope(itemId)) {
      case 0:
        // Both sides are covered, and each unit passes or fails CanUseItemOn on its own.
        for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) apply(GetUnitCharaByIndex(i), false);
        break;
      case 1: {
        if (!t || t->GetSide() != side || !CanUseItemOn(itemId, held, targetId, userId, true)) break;
        // Comes before the item is applied, while a unit about to be revived still counts as down
        // and so stays silent.
        if (t != u && t->GetLifeState() != 1) PlayVoice(t, 17);
        const bool shared = Has(u, 385);
        // With skill 385 the chosen target also gets only the halved amount, the same as the
        // allies who share it.
        if (ApplyItemToUnit(itemId, targetId, userId, shared)) result = true;
        // The sharing skill hands the halved item to the rest of the side
        // without the one-ally test, which refuses other allies.
        if (shared)
          for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
            if (CBtlUnitChara* x = GetSideUnit(side, i);
                x && x != t && ApplyItemToUnit(itemId, x->GetUnitId(), userId, true))
              result = true;
        break;
      }
      case 2: applySide(side, nullptr, false); break;
      case 3:
        // A target on the user's own side is ignored, leaving the result false.
        if (t && t->GetSide() != side) apply(t, false);
        break;
      case 4: applySide(u->GetOpponentSide(true), nullptr, false); break;
      default: break;
    }
    if (result && ((itemId >= 1 && itemId <= 6) || itemId == 9 || itemId == 10)) GetGameData().AddPartyDataF(1);
  }
  // Reached by all scopes and special items, also when no unit was affected.
  BtlSetGameFlag(kFlagItemUsed, true);
  return result;
}

}  // namespace BTL
