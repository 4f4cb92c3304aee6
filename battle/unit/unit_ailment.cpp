// The 32 ailment slots and the one gate every status change goes through:
// the unit's side, its enemy record, its accessory, its skills and the two
// guard slots decide whether a change takes hold; when it does, the slot
// records it and the type's bit is set on the status record in use.
#include "battle/core/battle_math.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"

namespace BTL {
namespace {

// Byte offset of a skill record's first value. The gate reads it either as a refusal chance or as
// a scaling percentage.
constexpr uint32_t kSkillValue = 52;

// The status bit of each type, in the lasting set (types 1-7) or the second
// set (8-19); types 0 and 20-31 have none.
uint32_t LastingBit(int32_t t) { return t >= 1 && t <= 7 ? 1u << (t - 1) : 0; }
// Types 8 to 15 fill the low eight bits in order, so type 9 gives 2. Types 16 to 19 use scattered
// higher bits, so the shift must not be extended to them.
uint32_t GuardBit(int32_t t) {
  if (t >= 8 && t <= 15) return 1u << (t - 8);
  switch (t) {
    case 16: return 0x400;
    case 17: return 0x1000;
    case 18: return 0x8000;
    case 19: return 0x400000;
    default: return 0;
  }
}

// The comparison is strict, so 0 never passes and 100 always does. Each call takes a number from
// the shared generator.
bool Draw(int32_t below) { return int32_t(RandomInt(100)) < below; }

// A skill's chance: its SK record's first value, truncated.
int32_t SkillChance(int32_t skill) {
  const uint8_t* r = CKz5BtlFileSK::GetRecordById(uint32_t(skill));
  return r ? int32_t(BtlF32(r, kSkillValue)) : 0;
}

// Integer arithmetic that drops the fraction: 30 at 50 gives 15, and 5 at 50 gives 2.
int32_t Scale(int32_t s, int32_t percent) { return int32_t(uint32_t(s) * uint32_t(percent) / 100u); }

// The types answered by guard slot 23, by accessories 471, 472 and 504, and by skill 41.
bool InGroup2(int32_t t) {
  switch (t) {
    case 9:
    case 11:
    case 13:
    case 15:
    case 16:
    case 18:
    case 19:
    case 27: return true;
    default: return false;
  }
}

}  // namespace

AilmentSlot* CBtlUnitChara::GetAilmentSlot(int32_t type) {
  return type >= 0 && type < kUnitAilmentTypes ? &ailments_[type] : nullptr;
}

// Takes the type, duration, strength, lock and value, in that order. Refusals return before the
// slot or any status bit is written, and true means the change was stored.
bool CBtlUnitChara::ApplyStatusChange(int32_t t, int32_t d, int32_t s, uint8_t k, int32_t v) {
  if (t < 0 || t >= kUnitAilmentTypes) return false;
  CPCStatus* st = status_;
  const char* name = st->GetModelName().c_str();
  if (side_ != 1 && side_ != 2) return false;
  if ((t == 16 || t == 18) && IsBoss()) return false;
  // Bit 8 is the lasting bit of type 4, so while it is set no other change is accepted, nor a
  // second type 4.
  if (st->TestAilment(8)) return false;
  // A locked slot cannot be overwritten. Only clearing it opens it again.
  if (ailments_[t].lock) return false;
  const int32_t accessory = st->GetEquip4();
  if (t >= 1 && t <= 7) {
    // A non-zero duration marks a slot as in use, and the guard's strength is its refusal chance
    // in percent.
    if (ailments_[22].duration != 0 && Draw(ailments_[22].strength)) {
      DebugPrintf("[%s] status \n", name);
      return false;
    }
    if (accessory == 504) DebugPrintf("[%s] status\n", name);
    if (accessory == 470 || (accessory == 472 && Draw(50)) || accessory == 504) return false;
    if (st->IsSkillActive(331) && Draw(SkillChance(331))) return false;
    if (st->IsSkillActive(432)) {
      const int32_t ally = GetAllySide(true);
      for (int32_t i = 0, n = GetSideUnitCount(ally); i < n; ++i) {
        const CBtlUnitChara* u = GetSideUnit(ally, i);
        if (u->GetStatus()->GetCharaId() != 8) continue;
        if (Draw(SkillChance(432))) return false;
        // Only the first character 8 found gets a draw, so further ones don't raise the chance.
        break;
      }
    }
  } else if (InGroup2(t)) {
    if (t == 16 || t == 19) k = 0;
    if (ailments_[23].duration != 0 && Draw(ailments_[23].strength)) return false;
    if (accessory == 471 || (accessory == 472 && Draw(50)) || accessory == 504) return false;
    if (st->IsSkillActive(41)) s = Scale(s, SkillChance(41));
  } else if (t == 29 || t == 30) {
    k = 0;
  } else if (t != 0 && t != 22 && t != 23) {
    if (t == 25) k = 0;
    if (st->IsSkillActive(73)) s = Scale(s, SkillChance(73));
  }
  auto blocked = [&](int32_t half, int32_t always) { return (accessory == half && Draw(50)) || accessory == always; };
  switch (t) {
    case 1:
      if (blocked(458, 459)) return false;
      break;
    case 3:
      if (blocked(460, 461)) return false;
      break;
    case 4:
    case 6:
    case 7:
      if (blocked(462, 463)) return false;
      break;
    case 2:
    case 5:
      if (blocked(464, 465)) return false;
      break;
    case 19:
      // A duration of 1 halves to 0 here and is then stored as 1 below.
      if (accessory == 466) d = int32_t(uint32_t(d) >> 1);
      if (accessory == 467) return false;
      if (st->IsSkillActive(353) && st->GetGaugeLevel() != 0) return false;
      st->AddCount16164(1);
      break;
    default: break;
  }
  // Must run before the store, because the first reset also clears slot 4 and its bit. Slot 0 is
  // outside both resets.
  if (t == 4) {
    ResetAilments();
    ResetBattleStatus();
  }
  // A duration of 0 would read as an empty slot, so it is raised to 1.
  ailments_[t] = {d == 0 ? 1 : d, s, v, k};
  if (const uint32_t bit = LastingBit(t)) st->AddAilment(bit);
  if (const uint32_t bit = GuardBit(t)) st->AddGuardBits(bit);
  st->Recompute(true, true);
  return true;
}

// Drops the slot's lock with the rest, removes the type's bits and recomputes, even when the slot
// was already empty.
void CBtlUnitChara::ClearAilment(int32_t t) {
  if (t < 0 || t >= kUnitAilmentTypes) return;
  ailments_[t] = AilmentSlot();
  if (const uint32_t bit = LastingBit(t)) status_->CureAilment(bit);
  if (const uint32_t bit = GuardBit(t)) status_->ClearGuardBits(bit);
  status_->Recompute(true, true);
}

void CBtlUnitChara::ResetAilments() {
  for (int32_t t = 1; t <= 7; ++t) ClearAilment(t);
}

void CBtlUnitChara::ResetBattleStatus() {
  // This range takes in guard slots 22 and 23, so the unit loses those protections too.
  for (int32_t t = 8; t < kUnitAilmentTypes; ++t) ClearAilment(t);
}

void CBtlUnitChara::ResetAllAilments() {
  ResetAilments();
  ResetBattleStatus();
}

}  // namespace BTL
