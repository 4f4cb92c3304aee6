// Who a unit is and whom it fights: life state, ally and opponent sides with
// the confusion swap, the enemy status intake from its EMST record scaled by
// the battle difficulty, the BS parameter record's intake, the weapon
// variant, the voice set name, the link to another unit's character object,
// the main colour, the aim direction, the order reads and the two float
// gauges.
#include <cmath>
#include <cstring>

#include "battle/core/battle_system.h"
#include "battle/core/tables/record_reads.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_extra_parts.h"

namespace BTL {
namespace {

// Turns table records and live battle state into the values a unit fights with. An EMST or BS
// record is read by byte offset, pushed into status_ through its setters and closed with a
// Recompute, so base values must be in place before that call. Both record setters keep the
// pointer they are given, and later calls such as IsBoss, ReloadGravity and GetVoiceSetName read
// through it. The side queries share one confusion rule, and the order getters check the unit
// registry at the moment they are asked.
constexpr uint32_t kConfusionBit = 0x8000;

// BS record fields.
constexpr uint32_t kBsRecoveryMax = 72, kBsRecoveryRate = 76, kBsGravity = 84, kBsFriction0 = 88;
// Byte offsets. The four voice names stand 8 bytes apart, so they end at 132 + 4 * 8 = 164, where
// the four low bounds start; the high bounds follow 16 bytes later at 180.
constexpr uint32_t kBsBaseStat = 100, kBsVoiceNames = 132, kBsVoiceLow = 164, kBsVoiceHigh = 180;
constexpr uint32_t kBsMatchVoice = 196, kBsMatchModel = 204, kBsSkills = 228, kBsFrictions = 368;

// EMST record fields.
constexpr uint32_t kEmstNameText = 8, kEmstBattleName = 12, kEmstBoss = 240;
// Goes into equipment slot 4 when the record's boss word is 0; the word is inverted, zero meaning
// boss.
constexpr int32_t kBossAccessory = 470;

bool Empty(const char* s) { return !s || s[0] == '\0'; }

}  // namespace

// Returns 0 for an id without a counterpart, which GetVoiceSetName takes as the cue to use the
// unit's own status. Characters 1 and 8 are each reached from two ids.
int32_t PartyCharaOfDouble(int32_t chara) {
  switch (chara) {
    case 527:
    case 544: return 1;
    case 528: return 2;
    case 530: return 3;
    case 531: return 4;
    case 532: return 5;
    case 534: return 6;
    case 535: return 7;
    case 369:
    case 536: return 8;
    case 537: return 9;
    default: return 0;
  }
}

// HP is tested first, so a unit at 0 HP that also holds ailment bit 8 reports 1, not 2.
int32_t CBtlUnitChara::GetLifeState() const {
  if (status_->GetHp() <= 0) return 1;
  return status_->TestAilment(8) ? 2 : 0;
}

// The confusion rule: honoured, a mode other than manual or semi-automatic
// and the confusion-type change on the record.
static bool Confused(const CPCStatus* s, bool honour) {
  if (!honour || !s) return false;
  const int32_t mode = s->GetControlMode();
  // Modes 0 and 1 are exempt even with the bit set, so a unit under manual control keeps its
  // sides.
  return mode != 0 && mode != 1 && s->TestGuardBits(kConfusionBit);
}

// Confusion exchanges sides 1 and 2; another side, such as 3, stays as it is.
int32_t CBtlUnitChara::GetAllySide(bool honourConfusion) const {
  if (!Confused(status_, honourConfusion)) return side_;
  return side_ == 1 ? 2 : side_ == 2 ? 1 : side_;
}

// A confused unit's opponent is its own side. Unconfused, 1 and 2 oppose each other and another
// side gets 0: side 3 gives 0, but 3 when confused.
int32_t CBtlUnitChara::GetOpponentSide(bool honourConfusion) const {
  if (Confused(status_, honourConfusion)) return side_;
  return side_ == 1 ? 2 : side_ == 2 ? 1 : 0;
}

// A null record is stored and ends the intake there, leaving the status untouched while IsBoss
// turns false.
void CBtlUnitChara::SetEnemyRecord(const uint8_t* e) {
  enemyRecord_ = e;
  if (!e) return;
  CPCStatus* s = status_;
  int32_t rates[9];
  for (int k = 0; k < 9; ++k) rates[k] = GetBattleRankRate(k);
  // The scaling works on a copy, so the shared record keeps its unscaled numbers for the next
  // unit.
  const BtlEnemyStatus scaled = ScaleEnemyRecord(e, rates);
  const game::state::GameDataHooks& hooks = game::state::GetGameDataHooks();
  const char* name = hooks.textById ? hooks.textById(BtlU32(e, kEmstNameText)) : nullptr;
  s->SetEnteredName(name ? name : "");
  const char* model = BtlText(e, kEmstBattleName);
  s->SetModelName(model ? model : "");
  // Capped before the cast: a scaled level of 250 is stored as 200.
  s->SetLevel(int32_t(scaled.level > 200 ? 200 : scaled.level));
  s->SetBaseMaxHp(int32_t(scaled.maxHp));
  s->SetBaseMaxTp(int32_t(scaled.maxTp));
  s->SetBaseStat108(int32_t(scaled.params[0]));
  s->SetBaseStat116(int32_t(scaled.params[1]));
  s->SetBaseStat112(int32_t(scaled.params[2]));
  s->SetBaseStat120(int32_t(scaled.params[3]));
  s->SetBaseStat124(int32_t(scaled.params[4]));
  s->SetBaseStat128(int32_t(scaled.params[5]));
  s->SetRate132(int32_t(scaled.rate));
  for (int i = 0; i < 7; ++i) s->SetElementValue(i, scaled.elements[i]);
  for (int i = 0; i < 3; ++i) {
    s->SetSubGaugeMax(i, scaled.gauges[i]);
    s->SetFloatStat(i, scaled.floats[i]);
  }
  // Gauges start full, filled from the maximum the status reports after the loop above has set it.
  for (int i = 0; i < 3; ++i) s->SetSubGauge(i, s->GetSubGaugeMax(i));
  if (BtlU32(e, kEmstBoss) == 0) s->SetEquip4(kBossAccessory);
  s->LearnAllArts(true);
  s->SetAllAutoArts();
  // Recompute has to follow the base values, the accessory and the arts, and Recover comes last so
  // that HP fills to the new maximum rather than the old one.
  s->Recompute(true, true);
  s->Recover(100);
}

bool CBtlUnitChara::IsBoss() const { return side_ != 1 && enemyRecord_ && BtlU32(enemyRecord_, kEmstBoss) == 0; }

// Null clears the pointer but leaves gravity, friction and the recovery gauge at their last
// values; ReloadGravity and ApplyVariantFriction then do nothing.
void CBtlUnitChara::SetParamRecord(const uint8_t* b) {
  paramRecord_ = b;
  if (!b) return;
  gravity_ = BtlF32(b, kBsGravity);
  ApplyVariantFriction();
  status_->SetBaseStat140(BtlI32(b, kBsBaseStat));
  float maximum = BtlF32(b, kBsRecoveryMax);
  const int32_t level = status_->GetLevel();
  // Side 1 gains a fifth of its level from level 40 on: a maximum of 10 becomes 18 at level 40 and
  // stays 10 at 39. The level is read here once, so it must be set before the record.
  if (side_ == 1 && level >= 40) maximum += float(level) / 5.0f;
  recoveryMax_.Set(maximum);
  recoveryRate_.Set(BtlF32(b, kBsRecoveryRate));
  if (side_ == 2) {
    for (uint32_t i = 0; i < 32; ++i) {
      const int32_t skill = BtlI32(b, kBsSkills + 4 * i);
      // A zero ends the list early: of 41, 73, 0, 99 the last is never reached.
      if (skill == 0) break;
      status_->SetSkill(skill, true, false, true);
    }
  }
  status_->Recompute(true, true);
}

void CBtlUnitChara::SetVariant(int32_t variant) {
  variant_ = variant;
  ApplyVariantFriction();
}

// Runs from both SetVariant and SetParamRecord, so the two may come in either order. Variant 2
// reads offset 368 + 4 = 372; a variant outside 0 to 3 keeps the friction already in force.
void CBtlUnitChara::ApplyVariantFriction() {
  if (!paramRecord_) return;
  if (variant_ == 0)
    friction_ = BtlF32(paramRecord_, kBsFriction0);
  else if (variant_ >= 1 && variant_ <= 3)
    friction_ = BtlF32(paramRecord_, kBsFrictions + 4 * uint32_t(variant_ - 1));
}

void CBtlUnitChara::ReloadGravity() {
  if (paramRecord_) gravity_ = BtlF32(paramRecord_, kBsGravity);
}

// Variants 1 to 3 override the tactics row with 0, 2 and 0; for other variants the row passes
// through.
int32_t CBtlUnitChara::GetParam103() const {
  if (variant_ == 1 || variant_ == 3) return 0;
  return variant_ == 2 ? 2 : tacticsRow_;
}

const char* CBtlUnitChara::GetVoiceSetName() const {
  const game::state::GameDataHooks& hooks = game::state::GetGameDataHooks();
  const uint32_t progress = hooks.storyValue ? uint32_t(hooks.storyValue()) : 0;
  const int32_t chara = GetCharacterId();
  // Checked before the record, so this stretch of the story yields its name even for a unit that
  // has no BS record.
  if (progress >= 2490060 && progress <= 2490999 && (chara == 1 || chara == 527 || chara == 544)) return "VB21";
  const uint8_t* b = paramRecord_;
  if (!b) return nullptr;
  const char* match = BtlText(b, kBsMatchModel);
  if (!Empty(match)) {
    const int32_t mapped = PartyCharaOfDouble(chara);
    // A double is matched by the model its party character wears now, not by its own.
    const CPCStatus* s = mapped ? GetPCStatus(mapped) : status_;
    const char* voice = BtlText(b, kBsMatchVoice);
    if (s && s->GetModelName() == match && !Empty(voice)) return voice;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t low = BtlU32(b, kBsVoiceLow + 4 * i), high = BtlU32(b, kBsVoiceHigh + 4 * i);
    if (low <= progress && progress <= high) {
      const char* name = BtlText(b, kBsVoiceNames + 8 * i);
      // The first range that holds the progress, both ends included, decides. An empty name there
      // returns null and does not fall through to a later range.
      return Empty(name) ? nullptr : name;
    }
  }
  return nullptr;
}

// The old link is undone before the new one is made, so this object never carries the parts of two
// units at once when both moves go through. The id is stored even if no such unit is registered.
void CBtlUnitChara::SetParam184(int32_t unitId) {
  const CharaHandle own = charaHandle_;
  if (linkedUnit_ != 0) {
    if (const CBtlUnitChara* old = GetUnitCharaById(linkedUnit_)) {
      const CharaHandle h = old->GetCharaHandle();
      if (h != 0 && own != 0) CopyCharaStateEx(&h, &own);
    }
  }
  if (unitId != 0) {
    if (const CBtlUnitChara* next = GetUnitCharaById(unitId)) {
      const CharaHandle h = next->GetCharaHandle();
      if (h != 0 && own != 0) CopyCharaState(&h, &own);
    }
  }
  linkedUnit_ = unitId;
}

void CBtlUnitChara::UpdateMainColour() {
  for (int i = 0; i < 4; ++i) mainColour_[i] = 1.0f * colourLayers_[0][i] * colourLayers_[1][i];
}

// The vector is kept at its own length, (2, 0, 0) staying length 2; a zero vector falls back to +z
// so that the aim has a direction.
void CBtlUnitChara::SetDirection(const Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  aim_ = length > 0.0f ? v : Vec3{0, 0, 1};
}

// Turns the aim about the y axis: (0, 0, 1) turned by a quarter circle becomes (1, 0, 0). Both new
// components are worked out from the old aim before it is overwritten.
void CBtlUnitChara::SetParam104(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  aim_ = {aim_.x * c + aim_.z * s, aim_.y, aim_.z * c - aim_.x * s};
}

void CBtlUnitChara::SetParam127(int32_t arteId) {
  const UnitCharaHooks& hooks = GetUnitCharaHooks();
  const int32_t boosted = hooks.checkBoostMagicArts ? hooks.checkBoostMagicArts(unitId_, arteId) : 0;
  // A hook result of 0 means no replacement, so the arte is ordered as asked.
  orderedArte_ = boosted != 0 ? boosted : arteId;
}

// Live means registered here; HP is not looked at, so a fallen unit still counts.
bool CBtlUnitChara::IsLiveUnit(int32_t unitId) const { return GetUnitCharaById(unitId) != nullptr; }

// The stored id is not cleared when its unit leaves the registry; this getter and the two below
// mask it with 0 instead.
int32_t CBtlUnitChara::GetParam130() const { return IsLiveUnit(orderTargets_[0]) ? orderTargets_[0] : 0; }
int32_t CBtlUnitChara::GetParam128() const { return IsLiveUnit(orderTargets_[2]) ? orderTargets_[2] : 0; }
int32_t CBtlUnitChara::GetParam134() const { return IsLiveUnit(itemRequest_[0]) ? itemRequest_[0] : 0; }

void CBtlUnitChara::SetParam133(int32_t v) {
  itemRequest_[1] = v;
  const UnitCharaHooks& hooks = GetUnitCharaHooks();
  // The request is stored in any case; the voice needs a nonzero value and life state 0.
  if (v != 0 && GetLifeState() == 0 && hooks.playVoice) hooks.playVoice(this, 19, kUnitLinePriority);
}

void CBtlUnitChara::SetParam160(float v) {
  const float maximum = recoveryMax_.Get();
  recovery_ = v > maximum ? maximum : (v > 0.0f ? v : 0.0f);
}

float CBtlUnitChara::GetEnduranceCap() const { return float(status_->HpPercent(25)); }

// The cap is worked out afresh from the status at each call, so a later change of HP does not trim
// an endurance already stored.
void CBtlUnitChara::SetParam172(float v) {
  const float cap = GetEnduranceCap();
  endurance_ = v > cap ? cap : (v > 0.0f ? v : 0.0f);
}

float CBtlUnitChara::GetEnduranceRegen() const {
  // Each penalty step takes a quarter off, down to a floor of one half: 1 gives 0.75, 2 gives 0.5,
  // and 3 would give 0.25 but stays at 0.5.
  const float penalty = 1.0f - 0.25f * float(endurancePenalty_.Get());
  return float(status_->HpPercent(1)) * 0.025f * (penalty > 0.5f ? penalty : 0.5f);
}

}  // namespace BTL
