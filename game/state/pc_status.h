// The status record of one character (CPCStatus): name, level, experience,
// HP and TP, base and derived parameters, elements, ailments, equipment,
// arts, skills, titles, strategy values, formation points and cooking
// mastery. The game data holds nine, one per party character (ids 1-9),
// each saved as the 16400-byte block "PC_STATUS" + id; battle units keep
// records of the same type under their own ids, for which the party-only
// clamps and tables are skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/save/save_image.h"

namespace game::state {

inline constexpr uint32_t kPcStatusSize = 16400;

struct FormationPoint {
  float x;
  float z;
  int32_t flag;
};

// The persistent fields, in the block's layout.
struct PcStatusBlock {
  int32_t tag;
  char name[64];
  int32_t id;
  int32_t level;
  int32_t hp, tp;
  int32_t maxHp, maxTp;
  int32_t title;
  int32_t exp;
  int32_t baseMaxHp, baseMaxTp;
  int32_t baseParam[9];
  int32_t baseAttack[7];
  int32_t baseElement[7];
  int32_t extra[3];
  int32_t bonusHp, bonusTp;
  int32_t bonusParam[9];
  int32_t weaponElement[7];
  int32_t armorElement[7];
  int32_t param[9];
  int32_t attack[7];
  int32_t element[7];
  uint32_t ailments;
  uint32_t guard;
  uint8_t reserved[48];
  uint32_t artsAuto[65];
  uint32_t artsLearned[65];
  uint32_t artsNew[65];
  int32_t artsUse[2048];
  int32_t equip[6];
  int32_t costume;
  int32_t slot5Aux;
  int32_t skillPoints, maxSkillPoints;
  uint32_t skillSet[33];
  uint32_t skillEquip[33];
  uint32_t skillLearned[33];
  uint32_t skillNew[33];
  int32_t learnPoints[1024];
  int32_t strategy[32][8];
  FormationPoint formation[32];
  uint32_t titles[33];
  int32_t carry1, carry2;
  int32_t cookLevel[128];
  int32_t counters[3];
  int32_t cookTimes;
  int32_t boost;
  uint32_t battleAilments;
  int32_t battleCounterA;
  int32_t artsValue[4][4];
  int32_t artsPairFirst[4][4];
  int32_t artsPairSecond[4][4];
  int32_t battleCounterB;
  int32_t battleCounterC[4];
  int32_t carriedIndex;
};
static_assert(sizeof(PcStatusBlock) == kPcStatusSize);
static_assert(offsetof(PcStatusBlock, level) == 72 && offsetof(PcStatusBlock, ailments) == 404);
static_assert(offsetof(PcStatusBlock, artsUse) == 1240 && offsetof(PcStatusBlock, equip) == 9432);
static_assert(offsetof(PcStatusBlock, learnPoints) == 10000 && offsetof(PcStatusBlock, formation) == 15120);
static_assert(offsetof(PcStatusBlock, cookLevel) == 15644 && offsetof(PcStatusBlock, artsValue) == 16184);
static_assert(offsetof(PcStatusBlock, carriedIndex) == 16396);
// The battle's accessors are named by these offsets.
static_assert(offsetof(PcStatusBlock, baseParam) == 108 && offsetof(PcStatusBlock, param) + 20 == 332);
static_assert(offsetof(PcStatusBlock, counters) == 16156 && offsetof(PcStatusBlock, battleCounterA) == 16180);
static_assert(offsetof(PcStatusBlock, equip) + 16 == 9448);

// The battle gauges and values a record keeps while the game runs; never
// saved, cleared by initialisation.
struct PcGauges {
  float gauge = 0.0f;       // 0..100
  int32_t gaugeLevel = 0;   // 0..4
  float sub[3] = {};        // each 0..its maximum
  float subMax[3] = {};     // at least 0
  float floatStat[6] = {};  // at least 0
};

}  // namespace game::state

class CPCStatus {
 public:
  game::state::PcStatusBlock b{};
  // Runtime fields, never saved.
  std::string fullName;
  std::string modelName;
  std::string defaultModelName;
  game::state::PcGauges gauges;

  // Life cycle.
  void Init(int32_t id);
  void ReapplyTitle() { SetTitle(b.title); }
  // Block ops: 0 reset (Init), 1 load, 2 save.
  void LoadBlock(const uint8_t* data, uint32_t size);
  void SaveBlock(uint8_t* data, uint32_t size) const;
  // New game with grade bonuses from the cleared game's image.
  void CarryOver(const uint8_t* image, size_t imageSize);

  bool IsParty() const { return b.id >= 1 && b.id <= 9; }

  // HP and TP.
  void SetHp(int32_t v);
  int32_t AddHp(int32_t v);
  void SetTp(int32_t v);
  int32_t AddTp(int32_t v);
  int32_t GetHp() const { return b.hp; }
  int32_t GetTp() const { return b.tp; }
  int32_t GetMaxHp() const { return b.maxHp; }
  int32_t GetMaxTp() const { return b.maxTp; }
  int32_t GetHpRate() const;
  int32_t GetTpRate() const;
  int32_t HpOfPercent(int32_t p) const { return int32_t(int64_t(p) * b.hp / 100); }
  int32_t TpOfPercent(int32_t p) const { return int32_t(int64_t(p) * b.tp / 100); }
  int32_t HpPercent(int32_t p) const { return int32_t(int64_t(p) * b.maxHp / 100); }
  int32_t TpPercent(int32_t p) const { return int32_t(int64_t(p) * b.maxTp / 100); }
  int32_t HpPercentAdd(int32_t p, bool exact);
  int32_t AddTpPercent(int32_t p, bool exact);
  int32_t AddHpPercent(int32_t p, bool exact);
  int32_t AddTpOfPercent(int32_t p, bool exact);
  int32_t SetHpRate(int32_t p, bool exact);
  int32_t SetTpRate(int32_t p, bool exact);
  int32_t SetHpOfMax(int32_t p, bool exact);
  int32_t SetTpOfMax(int32_t p, bool exact);
  void Recover(int32_t p);

  // Identity and names.
  void SetCharaId(int32_t id) { b.id = id; }
  int32_t GetCharaId() const { return b.id; }
  uint32_t GetFirstNameTextId() const { return IsParty() ? uint32_t(19997 + 3 * b.id) : 0; }
  uint32_t GetLastNameTextId() const { return IsParty() ? uint32_t(19998 + 3 * b.id) : 0; }
  uint32_t GetPetNameTextId() const { return IsParty() ? uint32_t(19999 + 3 * b.id) : 0; }
  uint32_t GetNameTextId() const;
  std::string GetFirstName() const;
  std::string GetLastName() const;
  std::string GetDisplayName() const;
  std::string GetPetName() const;
  std::string GetNameForText() const;
  bool IsDefaultName() const { return b.name[0] == '\0'; }
  void SetEnteredName(const char* text);
  void ClearEnteredName();
  void BuildFullName();
  const std::string& GetFullName();
  void SetModelName(const std::string& name) { modelName = name; }
  const std::string& GetModelName() const { return modelName; }
  void SetModelNames(const std::string& name) { defaultModelName = modelName = name; }
  const std::string& GetBattleName() const { return defaultModelName; }

  // Base values, bonuses and elements.
  void SetBaseMaxHp(int32_t v);
  void AddBaseMaxHp(int32_t v) { SetBaseMaxHp(Sum(b.baseMaxHp, v)); }
  int32_t GetBaseMaxHp() const { return b.baseMaxHp; }
  void SetBaseMaxTp(int32_t v);
  void AddBaseMaxTp(int32_t v) { SetBaseMaxTp(Sum(b.baseMaxTp, v)); }
  int32_t GetBaseMaxTp() const { return b.baseMaxTp; }
  // Parameter k = 1..9 (other k change nothing and read 0).
  void SetBaseParam(int32_t k, int32_t v);
  void AddBaseParam(int32_t k, int32_t v);
  int32_t GetBaseParam(int32_t k) const { return k >= 1 && k <= 9 ? b.baseParam[k - 1] : 0; }
  int32_t GetParam(int32_t k) const { return k >= 1 && k <= 9 ? b.param[k - 1] : 0; }
  int32_t GetParam7() const { return b.param[6]; }
  // Bonuses of the last recomputation, unclamped; parameter k = 1..9.
  void SetBonusParam(int32_t k, int32_t v) {
    if (k >= 1 && k <= 9) b.bonusParam[k - 1] = v;
  }
  int32_t GetBonusParam(int32_t k) const { return k >= 1 && k <= 9 ? b.bonusParam[k - 1] : 0; }
  void SetBonusParam1(int32_t v) { SetBonusParam(1, v); }
  void SetBonusParam2(int32_t v) { SetBonusParam(2, v); }
  void SetBonusParam3(int32_t v) { SetBonusParam(3, v); }
  void SetBonusParam4(int32_t v) { SetBonusParam(4, v); }
  void SetBonusParam5(int32_t v) { SetBonusParam(5, v); }
  void SetBonusParam6(int32_t v) { SetBonusParam(6, v); }
  void SetBonusParam7(int32_t v) { SetBonusParam(7, v); }
  void SetBonusParam8(int32_t v) { SetBonusParam(8, v); }
  void SetBonusParam9(int32_t v) { SetBonusParam(9, v); }
  int32_t GetBonusParam1() const { return b.bonusParam[0]; }
  int32_t GetBonusParam2() const { return b.bonusParam[1]; }
  int32_t GetBonusParam3() const { return b.bonusParam[2]; }
  int32_t GetBonusParam4() const { return b.bonusParam[3]; }
  int32_t GetBonusParam5() const { return b.bonusParam[4]; }
  int32_t GetBonusParam6() const { return b.bonusParam[5]; }
  int32_t GetBonusParam7() const { return b.bonusParam[6]; }
  int32_t GetBonusParam8() const { return b.bonusParam[7]; }
  int32_t GetBonusParam9() const { return b.bonusParam[8]; }
  void SetBonusHp(int32_t v) { b.bonusHp = v; }
  int32_t GetBonusHp() const { return b.bonusHp; }
  void SetBonusTp(int32_t v) { b.bonusTp = v; }
  int32_t GetBonusTp() const { return b.bonusTp; }
  void SetParamBoost(int32_t v) { b.boost = v; }
  int32_t GetParamBoost() const { return b.boost; }
  void SetExtraValue(int32_t k, int32_t v);
  int32_t GetExtraValue(int32_t k) const { return k >= 1 && k <= 3 ? b.extra[k - 1] : 0; }
  // Elements i = 0..6 (others change nothing and read 0).
  void SetBaseAttackElement(int32_t i, int32_t v);
  void AddBaseAttackElement(int32_t i, int32_t v);
  int32_t GetBaseAttackElement(int32_t i) const { return Element(i) ? b.baseAttack[i] : 0; }
  // The equipment's element sums (weapon slots 0-1, armor slots 2-4),
  // unclamped.
  void SetWeaponElement(int32_t i, int32_t v) {
    if (Element(i)) b.weaponElement[i] = v;
  }
  int32_t GetWeaponElement(int32_t i) const { return Element(i) ? b.weaponElement[i] : 0; }
  void SetArmorElement(int32_t i, int32_t v) {
    if (Element(i)) b.armorElement[i] = v;
  }
  int32_t GetArmorElement(int32_t i) const { return Element(i) ? b.armorElement[i] : 0; }
  void SetElementValue(int32_t i, int32_t v);
  void AddElementValue(int32_t i, int32_t v);
  int32_t GetElementValue(int32_t i) const { return Element(i) ? b.baseElement[i] : 0; }
  int32_t GetAttackElement(int32_t i) const { return Element(i) ? b.attack[i] : 0; }
  int32_t GetElementResist(int32_t i) const { return Element(i) ? b.element[i] : 0; }
  int32_t GetElementResistRank(int32_t i) const;
  static int32_t ResistRank(int32_t v);

  // Ailments and status bits.
  void SetAilmentBits(uint32_t m) { b.ailments = m; }
  uint32_t AddAilment(uint32_t m) { return b.ailments |= m; }
  uint32_t CureAilment(uint32_t m) { return b.ailments &= ~m; }
  uint32_t GetAilmentBits() const { return b.ailments; }
  void ClearAilments() { b.ailments = 0; }
  void ResetGuardBits() { b.guard = 0; }
  void ClearAllStatusBits() { b.ailments = b.guard = 0; }
  void SetBattleAilments(uint32_t m) { b.battleAilments = m; }
  uint32_t AddBattleAilments(uint32_t m) { return b.battleAilments |= m; }
  uint32_t ClearBattleAilments(uint32_t m) { return b.battleAilments &= ~m; }
  uint32_t GetBattleAilments() const { return b.battleAilments; }
  bool TestAilment(uint32_t m) const { return (m & (b.ailments | b.battleAilments)) != 0; }
  void SetGuardBits(uint32_t m) { b.guard = m; }
  uint32_t AddGuardBits(uint32_t m) { return b.guard |= m; }
  uint32_t ClearGuardBits(uint32_t m) { return b.guard &= ~m; }
  uint32_t GetGuardBits() const { return b.guard; }
  bool TestGuardBits(uint32_t m) const { return (b.guard & m) != 0; }

  // Equipment: slot 0 the weapon, 1-4 equipment, 5 the costume item.
  void SetEquip(int32_t slot, int32_t id);
  int32_t GetEquip(int32_t slot) const { return slot >= 0 && slot < 5 ? b.equip[slot] : 0; }
  void SetWeapon(int32_t id) { SetEquip(0, id); }
  int32_t GetWeapon() const { return b.equip[0]; }
  const uint8_t* GetEquipRecord(int32_t slot) const;
  int32_t GetEquipCategory(int32_t slot) const;
  void SetEquip5(int32_t id);
  int32_t GetEquip5() const { return b.equip[5] < 0 ? 0 : b.equip[5]; }
  int32_t GetCostumeId() const { return b.costume; }
  // The attachment sets the party models put on the member's model: the
  // item in equipment slot `slot`'s (0 the weapon; -1 for an empty slot or
  // an unknown item), and the two costume values (the slot-5 item's
  // costume and the slot-5 auxiliary value, -1 none).
  int32_t GetEquipAttachId(int32_t slot) const;
  int32_t GetEquipValue0() const { return b.costume; }
  int32_t GetEquipValue1() const { return b.slot5Aux; }
  void SetSlot5Aux(int32_t v) { b.slot5Aux = v; }
  int32_t GetSlot5Aux() const { return b.slot5Aux; }

  // The battle's names for the base slots and equipment slot 4 (the
  // accessory), by the record offsets the battle tables give them: 108,
  // 112, 116, 120, 124, 128 and 140 are base parameters 1-6 and 9, 132 the
  // 0-100 rate (parameter 7).
  void SetBaseStat108(int32_t v) { SetBaseParam(1, v); }
  void SetBaseStat112(int32_t v) { SetBaseParam(2, v); }
  void SetBaseStat116(int32_t v) { SetBaseParam(3, v); }
  void SetBaseStat120(int32_t v) { SetBaseParam(4, v); }
  void SetBaseStat124(int32_t v) { SetBaseParam(5, v); }
  void SetBaseStat128(int32_t v) { SetBaseParam(6, v); }
  void SetBaseStat140(int32_t v) { SetBaseParam(9, v); }
  void SetRate132(int32_t v) { SetBaseParam(7, v); }
  int32_t GetRate132() const { return b.baseParam[6]; }
  void SetEquip4(int32_t id) { SetEquip(4, id); }
  int32_t GetEquip4() const { return b.equip[4]; }
  // The counters raised by downs, kills and fatal strikes (counters 1-3).
  void AddCount16156(int32_t v) { AddCounter(1, v); }
  void AddCount16160(int32_t v) { AddCounter(2, v); }
  void AddCount16164(int32_t v) { AddCounter(3, v); }
  void AddCounter16180(int32_t v) { AddBattleCounterA(v); }
  // Derived parameters 6 and 7 (the fortune roll, money steal and mystic
  // arte tests read them).
  int32_t GetStatus332() const { return b.param[5]; }
  int32_t GetStatusValue336() const { return b.param[6]; }
  // The character's skill-type group (0-10, -1 for none).
  int32_t CountSkillPoints() const { return GetSkillStyle(); }
  // The category of the wielded weapon (0 without one).
  int32_t GetWeaponValue() const { return GetEquipCategory(0); }

  // Strategy values and formation points (rows and points 0..31).
  // Strategy row 0..31, setting 0..7.
  void SetStrategyValue(int32_t row, int32_t setting, int32_t v);
  int32_t GetStrategyValue(int32_t row, int32_t setting) const;
  // The value of `setting` in the row of the strategy chosen for strategy
  // slot `slot` (0-2).
  int32_t GetCurrentStrategyValue(int32_t slot, int32_t setting) const;
  void SetFormationPoint(int32_t i, const game::state::FormationPoint& p);
  // Point i's position; its flag stays.
  void SetFormationPointXZ(int32_t i, float x, float z);
  game::state::FormationPoint GetFormationPoint(int32_t i) const;
  void CopyFormationPoint(int32_t i, game::state::FormationPoint* out) const;
  // The point of the strategy chosen for strategy slot `slot` (0-2).
  game::state::FormationPoint GetFormationPointAt(int32_t slot) const;
  void GetCurrentFormationPoint(int32_t slot, game::state::FormationPoint* out) const;
  // The formation points of strategies 1-8 (or of one strategy, 0-31)
  // from the strategy table.
  void SetFormationFromStrategy();
  void SetFormationFromStrategy(int32_t strategy);

  // Counters and carried values (0..999999999).
  void SetCarryValue1(int32_t v);
  void AddCarryValue1(int32_t v) { SetCarryValue1(Sum(b.carry1, v)); }
  int32_t GetCarryValue1() const { return b.carry1; }
  void SetCarryValue(int32_t v);
  void AddCarryValue(int32_t v) { SetCarryValue(Sum(b.carry2, v)); }
  int32_t GetCarryValue() const { return b.carry2; }
  void SetCounter(int32_t k, int32_t v);
  void AddCounter(int32_t k, int32_t v);
  int32_t GetCounter(int32_t k) const { return k >= 1 && k <= 3 ? b.counters[k - 1] : 0; }
  // The title conditions' names for counters 1, 2 and 3 (by their word in
  // the block).
  int32_t GetCount4039() const { return GetCounter(1); }
  int32_t GetCount4040() const { return GetCounter(2); }
  int32_t GetCount4041() const { return GetCounter(3); }
  int32_t GetCookLevel(int32_t recipe) const { return recipe >= 0 && recipe < 128 ? b.cookLevel[recipe] : 0; }
  void AddCookLevel(int32_t recipe, int32_t v);
  int32_t GetCookTimes() const { return b.cookTimes; }
  void AddCookTimes(int32_t v) { b.cookTimes = Sum(b.cookTimes, v); }
  void SetCookLevel(int32_t recipe, int32_t level);
  void SetCookTimes(int32_t v) { b.cookTimes = v < 0 ? 0 : v; }
  void SetBattleCounterA(int32_t v);
  void AddBattleCounterA(int32_t v) { SetBattleCounterA(Sum(b.battleCounterA, v)); }
  int32_t GetBattleCounterA() const { return b.battleCounterA; }
  void SetBattleCounterB(int32_t v);
  void AddBattleCounterB(int32_t v) { SetBattleCounterB(Sum(b.battleCounterB, v)); }
  int32_t GetBattleCounterB() const { return b.battleCounterB; }
  // Counters i = 0..3.
  void SetBattleCounterC(int32_t i, int32_t v);
  void AddBattleCounterC(int32_t i, int32_t v);
  int32_t GetBattleCounterC(int32_t i) const { return i >= 0 && i < 4 ? b.battleCounterC[i] : 0; }
  // A battle index carried between battles; -1 none.
  void SetCarriedIndex(int32_t v) { b.carriedIndex = v; }
  int32_t GetCarriedIndex() const { return b.carriedIndex; }

  // Battle gauges (runtime). A value that is not a number counts as 0.
  // The gauge: below 0 becomes 0, then above 100 becomes 100; set and add
  // return the value before the upper clamp.
  float SetGauge(float v);
  float AddGauge(float v);
  float GetGauge() const { return gauges.gauge; }
  void SetGaugeLevel(int32_t v);
  void AddGaugeLevel(int32_t v) { SetGaugeLevel(Sum(gauges.gaugeLevel, v)); }
  int32_t GetGaugeLevel() const { return gauges.gaugeLevel; }
  // Sub-gauges i = 0..2: above the maximum becomes the maximum, then below
  // 0 becomes 0.
  void SetSubGauge(int32_t i, float v);
  void AddSubGauge(int32_t i, float v);
  float GetSubGauge(int32_t i) const { return SubGauge(i) ? gauges.sub[i] : 0.0f; }
  void SetSubGaugeMax(int32_t i, float v);
  float GetSubGaugeMax(int32_t i) const { return SubGauge(i) ? gauges.subMax[i] : 0.0f; }
  // Sub-gauge x 100 / maximum; 0 without a positive maximum.
  float GetSubGaugeRate(int32_t i) const;
  // Values i = 0..5; negative becomes 0.
  void SetFloatStat(int32_t i, float v);
  float GetFloatStat(int32_t i) const { return i >= 0 && i < 6 ? gauges.floatStat[i] : 0.0f; }

  // Arts rows (rows and entries 0..3).
  void SetArtsValue(int32_t row, int32_t value, int32_t entry);
  int32_t GetArtsValue(int32_t row, int32_t entry) const;
  void SetArtsPair(int32_t row, int32_t first, int32_t second, int32_t entry);
  void ClearArtsPair(int32_t row, int32_t entry) { SetArtsPair(row, 0, 0, entry); }
  int32_t GetArtsPairFirst(int32_t row, int32_t entry) const;
  int32_t GetArtsPairSecond(int32_t row, int32_t entry) const;
  // The pair of value index j (0-3) in arts slot `entry`: its first half
  // (a character id) and its second (an arte id).
  int32_t GetArtsValue16(int32_t j, int32_t entry) const { return GetArtsPairFirst(j, entry); }
  int32_t GetArtsValue32(int32_t j, int32_t entry) const { return GetArtsPairSecond(j, entry); }

  // Party position (9 outside the party) and control mode.
  int32_t GetPartySlot() const;
  int32_t GetControlMode() const;

  // Parameter computation.
  bool IsSkillActive(int32_t s) const;
  void Recompute(bool keepRatio, bool adjustCurrent);

  // Levels and experience.
  void SetLevel(int32_t n);
  int32_t GetLevel() const { return b.level; }
  void LevelUp();
  bool CanLevelUp() const;
  void SetExp(int32_t v);
  bool AddExp(int32_t v);
  int32_t GetExp() const { return b.exp; }
  int32_t GetExpToNext() const;
  float GetLevelProgress() const;
  int32_t GetLevelForExp() const;

  // Skills.
  bool SetSkill(int32_t s, bool force, bool keepCurrent, bool pay);
  bool UnsetSkill(int32_t s, bool keepCurrent, bool refund);
  bool IsSkillSet(int32_t s) const;
  bool IsSkillLearned(int32_t s) const;
  bool IsSkillFromEquipment(int32_t s) const;
  bool IsNewSkill(int32_t s) const;
  void LearnSkill(int32_t s, bool markNew, bool autoSet);
  void ForgetSkill(int32_t s);
  void SetNewSkill(int32_t s);
  void ClearNewSkill(int32_t s);
  void ClearAllNewSkills();
  void SetEquipmentSkill(int32_t s);
  void ClearEquipmentSkill(int32_t s);
  void ClearEquipmentSkills();
  void LearnAllSkills(bool markNew);
  void ForgetAllSkills();
  int32_t CountOwnSkills() const;
  int32_t CountOwnSkillsAll() const;
  bool CanSetSkill(int32_t s) const;
  void ResetSkills();
  void AutoSetSkills(bool force);
  int32_t GetSkillLearnPoints(int32_t s) const { return s >= 0 && s < 1024 ? b.learnPoints[s] : 0; }
  float GetSkillLearnRate(int32_t s) const;
  float GetSkillLearnProgress(int32_t s) const;
  bool IsSkillReadyToLearn(int32_t s) const;
  // A skill 1-1023 the growth after a battle masters: not yet learned and
  // its mastery complete.
  bool CanMasterSkill(int32_t s) const { return s > 0 && s < 1024 && IsSkillReadyToLearn(s); }
  bool AddSkillLearnPoints(int32_t n);
  int32_t GetSkillStyle() const;
  void SetSkillPoints(int32_t v);
  void AddSkillPoints(int32_t v) { SetSkillPoints(Sum(b.skillPoints, v)); }
  int32_t GetSkillPoints() const { return b.skillPoints; }
  void SetMaxSkillPoints(int32_t v);
  void AddMaxSkillPoints(int32_t v) { SetMaxSkillPoints(Sum(b.maxSkillPoints, v)); }
  int32_t GetMaxSkillPoints() const { return b.maxSkillPoints; }

  // Arts.
  void LearnArts(int32_t a, bool markNew);
  void LearnAllArts(bool markNew);
  bool CanLearnArts(int32_t a) const;
  // Whether the arte's learning conditions are met now (the battle's name).
  bool LearnArtsOnLevel(int32_t a) const { return CanLearnArts(a); }
  bool IsArtsLearned(int32_t a) const;
  void ForgetArts(int32_t a);
  void ForgetAllArts();
  void SetAutoArts(int32_t a);
  void ClearAutoArts(int32_t a);
  bool IsAutoArts(int32_t a) const;
  void SetAllAutoArts();
  void ClearAllAutoArts();
  void SetNewArts(int32_t a);
  void ClearNewArts(int32_t a);
  bool IsNewArts(int32_t a) const;
  void ClearAllNewArts();
  void SetArtsUseCount(int32_t i, int32_t n);
  void AddArtsUseCount(int32_t i, int32_t n);
  int32_t GetArtsUseCount(int32_t i) const { return i >= 0 && i < 2048 ? b.artsUse[i] : 0; }
  int32_t GetArtsTpCost(int32_t a) const;

  // Titles.
  void SetTitle(int32_t t);
  void SetTitleId(int32_t t) { b.title = t; }
  int32_t GetTitle() const { return b.title; }
  int32_t GetTitleId() const { return b.title; }
  void LearnTitle(int32_t t);
  bool IsTitleLearned(int32_t t) const;

 private:
  static int32_t Sum(int32_t a, int32_t v);
  static bool Element(int32_t i) { return i >= 0 && i < 7; }
  static bool SubGauge(int32_t i) { return i >= 0 && i < 3; }
  int32_t ChangeHp(int32_t v);
};

// The nine member records (by character id 1-9; null otherwise) and the
// records by party position (null for an empty position).
CPCStatus* GetPCStatus(int32_t id);
CPCStatus* GetPartyMemberStatus(int32_t position);
// Registers "PC_STATUS1" .. "PC_STATUS9" (16400 bytes, priority 128, the
// character id as user value).
void RegisterMemberBlocks();
bool MemberStatusSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// The share of all titles learned over the party, 0..100.
int32_t GetTitleRate();
// The party character whose arte and skill tables an enemy double of one
// learns from; any other id is itself.
int32_t LearnerId(int32_t id);
