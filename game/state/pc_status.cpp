// The member record's life cycle, block callbacks, carry-over and plain
// accessors (HP and TP, names, base values, ailments, equipment, strategy,
// counters, battle gauges and arts rows).
#include "game/state/pc_status.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "engine/crt.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/status_hooks.h"
#include "gfx/model/chara_party.h"

using namespace game::state;

namespace {

// Holds the nine party records and implements the part of CPCStatus that stores, clamps and reads
// plain values. The save callback picks a record by character id and sends it through Init,
// LoadBlock or SaveBlock, which work on the block b, while the gauges and built names live outside
// it. Adders saturate through Sum and then apply the matching setter's range, and setters that
// take an index ignore one outside their range. Init, CarryOver and Recover change the stored
// inputs first and finish with Recompute, so code added to them belongs before that last call.
CPCStatus gMembers[9];

// Indexed by character id minus 1; Init appends "_C000", so id 1 gets the model name "BOK_C000".
constexpr const char* kCodes[9] = {"BOK", "MIV", "DUL", "ZEF", "GOW", "TAS", "NIB", "TOR", "MNS"};
// The middle dot between given and family name (U+30FB).
constexpr const char kNameDot[] = "\xE3\x83\xBB";

// Id 0 is what the name getters return for a record outside the party. It gives an empty string,
// as do an unset hook and a null text.
std::string Text(uint32_t id) {
  const GameDataHooks& h = GetGameDataHooks();
  const char* t = h.textById && id ? h.textById(id) : nullptr;
  return t ? std::string(t) : std::string();
}

// Both limits are 32-bit, so the narrowing cast cannot lose anything. std::clamp needs low <=
// high, which is why callers raise a negative maximum to 0 first.
int32_t Clamp64(int64_t v, int32_t low, int32_t high) { return int32_t(std::clamp<int64_t>(v, low, high)); }

// Skill-81/82 scaling of a positive gain.
int32_t ScaleGain(const CPCStatus& s, int32_t skill, int32_t v) {
  // Losses and zero pass through unchanged, so the skill affects gains alone.
  if (v <= 0 || !s.IsSkillActive(skill)) return v;
  const TableRecord r = FindSkill(skill);
  // The skill value is a percentage, and the division drops the fraction: at 150, a gain of 33
  // becomes 4950 / 100 = 49. The product is 64-bit so that a large gain cannot overflow before the
  // clamp.
  return Clamp64(int64_t(v) * r.Trunc(SkillWords::kValue1) / 100, INT32_MIN, INT32_MAX);
}

}  // namespace

// Saturates instead of wrapping: INT32_MAX + 1 stays INT32_MAX, so the range clamp that follows in
// the setters gives the upper limit and not the lower one.
int32_t CPCStatus::Sum(int32_t a, int32_t v) { return Clamp64(int64_t(a) + v, INT32_MIN, INT32_MAX); }

// The pointer refers to static storage, so callers must not free it, and it stays valid while the
// program runs.
CPCStatus* GetPCStatus(int32_t id) { return id >= 1 && id <= 9 ? &gMembers[id - 1] : nullptr; }
CPCStatus* GetPartyMemberStatus(int32_t position) { return GetPCStatus(GetGameData().GetPartyMember(position)); }

// ---- life cycle ---------------------------------------------------------------

void CPCStatus::Init(int32_t id) {
  b.tag = 100;
  // The id has to be in place before the calls below, because IsParty reads it to choose the model
  // name, the costume, the formation points and the first title.
  b.id = id;
  SetModelNames(IsParty() ? std::string(kCodes[id - 1]) + "_C000" : std::string("MY_SAMPLE"));
  SetHp(0);
  SetTp(0);
  b.baseMaxHp = b.baseMaxTp = 0;
  std::memset(b.baseParam, 0, sizeof b.baseParam);
  b.bonusHp = b.bonusTp = 0;
  std::memset(b.bonusParam, 0, sizeof b.bonusParam);
  std::memset(b.extra, 0, sizeof b.extra);
  // Parameter 7 starts from a random roll below 100. The roll must stay after the memset of
  // baseParam, which would wipe it.
  b.baseParam[6] = engine::rand() % 100;
  for (int i = 0; i < 7; ++i) {
    b.baseAttack[i] = 0;
    // 100 is the neutral starting value here; ResistRank gives exactly 100 a rank of its own, 5.
    b.baseElement[i] = 100;
    b.weaponElement[i] = b.armorElement[i] = 0;
  }
  SetLevel(1);
  b.exp = 0;
  // The gauges are not part of b, so they need their own reset.
  gauges = PcGauges{};
  std::memset(b.name, 0, sizeof b.name);
  // The entered name must already be empty here, since GetDisplayName prefers it to the
  // character's default first name.
  BuildFullName();
  for (int r = 0; r < 4; ++r) b.artsValue[r][0] = b.artsPairFirst[r][0] = b.artsPairSecond[r][0] = 0;
  std::memset(b.artsLearned, 0, sizeof b.artsLearned);
  std::memset(b.artsNew, 0, sizeof b.artsNew);
  std::memset(b.artsUse, 0, sizeof b.artsUse);
  // The first 64 words hold 64 x 32 = 2048 flags, as many as artsUse has entries, and all start
  // switched on. The 65th word is cleared separately.
  std::fill(std::begin(b.artsAuto), std::begin(b.artsAuto) + 64, 0xFFFFFFFFu);
  b.artsAuto[64] = 0;
  // Covers slots 0-4. Slot 5 goes through SetEquip5 because the costume has to change together
  // with it.
  std::memset(b.equip, 0, sizeof(int32_t) * 5);
  SetEquip5(0);
  b.slot5Aux = -1;
  b.skillPoints = b.maxSkillPoints = 0;
  std::memset(b.skillSet, 0, sizeof b.skillSet);
  std::memset(b.skillEquip, 0, sizeof b.skillEquip);
  std::memset(b.skillLearned, 0, sizeof b.skillLearned);
  std::memset(b.skillNew, 0, sizeof b.skillNew);
  std::memset(b.learnPoints, 0, sizeof b.learnPoints);
  // Each point gets a default first; the strategy table then overwrites points 1-8 where it
  // supplies a position, so this order matters.
  for (FormationPoint& p : b.formation) p = {-0.25f, 0.0f, 0};
  if (IsParty()) SetFormationFromStrategy();
  b.title = 0;
  std::memset(b.titles, 0, sizeof b.titles);
  if (IsParty()) {
    // First titles lie 50 ids apart: character 1 starts at title 1, character 2 at 51 and
    // character 9 at 401.
    const int32_t first = 1 + 50 * (id - 1);
    LearnTitle(first);
    SetTitle(first);
  }
  b.carry1 = b.carry2 = 0;
  std::memset(b.counters, 0, sizeof b.counters);
  std::memset(b.cookLevel, 0, sizeof b.cookLevel);
  b.cookTimes = b.boost = 0;
  b.ailments = b.battleAilments = b.guard = 0;
  b.battleCounterA = b.battleCounterB = 0;
  std::memset(b.battleCounterC, 0, sizeof b.battleCounterC);
  b.carriedIndex = -1;
  // Must run before the fill below, which reads maxHp and maxTp and is clamped to them.
  Recompute(true, true);
  AddHp(b.maxHp);
  AddTp(b.maxTp);
  Recompute(true, true);
}

void CPCStatus::LoadBlock(const uint8_t* data, uint32_t size) {
  // Clearing first means that a block shorter than the record leaves zeros in the remaining
  // fields, not values from the previous game. A longer block is cut to the record's size.
  std::memset(&b, 0, sizeof b);
  if (data) std::memcpy(&b, data, std::min(size, kPcStatusSize));
  // The name is read as a C string later, so the last byte is forced to zero whatever the loaded
  // data holds.
  b.name[63] = '\0';
  ReapplyTitle();
}

void CPCStatus::SaveBlock(uint8_t* data, uint32_t size) const {
  // Copies no more than the smaller of the two sizes; bytes of a larger buffer beyond the record
  // are left as they were.
  if (data) std::memcpy(data, &b, std::min(size, kPcStatusSize));
}

bool MemberStatusSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t k) {
  // The range is tested on the 64-bit value before it is narrowed, so a large number cannot wrap
  // round to a valid id.
  CPCStatus* s = k >= 1 && k <= 9 ? GetPCStatus(int32_t(k)) : nullptr;
  if (!s) return false;
  switch (op) {
    case 0: s->Init(int32_t(k)); break;
    case 1: s->LoadBlock(static_cast<const uint8_t*>(data), size); break;
    case 2: s->SaveBlock(static_cast<uint8_t*>(data), size); break;
    // An unknown operation changes nothing but still reports success; false is returned just for a
    // user value outside 1-9.
    default: break;
  }
  return true;
}

void RegisterMemberBlocks() {
  for (uint64_t k = 1; k <= 9; ++k) {
    const std::string name = "PC_STATUS" + std::to_string(k);
    // The character id travels as the user value, which lets one callback serve all nine blocks.
    RegisterSaveBlock(name.c_str(), MemberStatusSaveCallback, kPcStatusSize, 128, k);
  }
}

// Looks the old block up by b.id, so the record must have been initialised before this call. If
// the image has no such block, the record stays untouched.
void CPCStatus::CarryOver(const uint8_t* image, size_t imageSize) {
  const std::string name = "PC_STATUS" + std::to_string(b.id);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!FindSaveBlock(name.c_str(), &data, &size, image, imageSize) || !data) return;
  // Zeroed first, so fields beyond the end of a short old block carry over as 0.
  PcStatusBlock old{};
  std::memcpy(&old, data, std::min(size, kPcStatusSize));
  const CGameData& g = GetGameData();
  auto copySkills = [&] {
    std::memcpy(b.skillLearned, old.skillLearned, sizeof b.skillLearned);
    std::memcpy(b.learnPoints, old.learnPoints, sizeof b.learnPoints);
  };
  auto copyArts = [&] {
    std::memcpy(b.artsLearned, old.artsLearned, sizeof b.artsLearned);
    std::memcpy(b.artsUse, old.artsUse, sizeof b.artsUse);
    std::memcpy(b.artsAuto, old.artsAuto, sizeof b.artsAuto);
    std::memcpy(b.artsValue, old.artsValue, sizeof b.artsValue);
    std::memcpy(b.artsPairFirst, old.artsPairFirst, sizeof b.artsPairFirst);
    std::memcpy(b.artsPairSecond, old.artsPairSecond, sizeof b.artsPairSecond);
  };
  if (g.TestGradeBonus(8)) std::memcpy(b.cookLevel, old.cookLevel, sizeof b.cookLevel);
  if (g.TestGradeBonus(4)) {
    // The learned-title flags are copied before the old title is set, so SetTitle runs with them
    // in place.
    std::memcpy(b.titles, old.titles, sizeof b.titles);
    SetTitle(old.title);
  }
  if (g.TestGradeBonus(14)) copySkills();
  if (g.TestGradeBonus(12)) copyArts();
  // Maps the character to a personal bonus number: ids 1-7 use 15-21 (id 3 gives 17), id 8 uses 38
  // and id 9 uses 39. Any other id gets -1 and skips the test below.
  const int32_t ownBit = b.id >= 1 && b.id <= 7 ? 14 + b.id : b.id == 8 ? 38 : b.id == 9 ? 39 : -1;
  // May repeat copies already made for bonuses 12 and 14. The source is the same, so the result
  // does not change.
  if (ownBit >= 0 && g.TestGradeBonus(ownBit)) {
    copySkills();
    copyArts();
  }
  if (g.TestGradeBonus(2)) {
    // Items from slots 0-4 are added to the item counts, one per slot, and are not put on the new
    // record. The slot-5 item is worn directly.
    for (int slot = 0; slot < 5; ++slot) GetItemData().AddCount(old.equip[slot], 1, false);
    SetEquip5(old.equip[5]);
  }
  if (g.TestGradeBonus(11)) {
    b.carry1 = old.carry1;
    b.carry2 = old.carry2;
  }
  if (g.TestGradeBonus(40)) b.battleCounterA = old.battleCounterA;
  // Strategy values and formation points carry over without any bonus test, replacing the points
  // Init set.
  std::memcpy(b.strategy, old.strategy, sizeof b.strategy);
  std::memcpy(b.formation, old.formation, sizeof b.formation);
  Recompute(true, true);
}

// ---- HP and TP ------------------------------------------------------------------

void CPCStatus::SetHp(int32_t v) { b.hp = std::clamp(v, 0, std::max(b.maxHp, 0)); }
// Raising a negative maximum to 0 keeps the bounds of std::clamp in order; the value then becomes
// 0.
void CPCStatus::SetTp(int32_t v) { b.tp = std::clamp(v, 0, std::max(b.maxTp, 0)); }

// Returns the amount after scaling and capping, not the change in HP. Without scaling, adding 200
// at 950 of 1000 returns 200 although HP rises by 50.
int32_t CPCStatus::AddHp(int32_t v) {
  v = ScaleGain(*this, 81, v);
  // Caps party gains but not losses, whereas AddTp limits both directions.
  if (IsParty() && v > 9999) v = 9999;
  b.hp = Clamp64(int64_t(b.hp) + v, 0, std::max(b.maxHp, 0));
  return v;
}

int32_t CPCStatus::AddTp(int32_t v) {
  v = ScaleGain(*this, 82, v);
  if (IsParty()) v = std::clamp(v, -999, 999);
  b.tp = Clamp64(int64_t(b.tp) + v, 0, std::max(b.maxTp, 0));
  return v;
}

// The fraction is dropped, so 1 HP of 300 reads as 0 percent; a rate of 0 does not prove that HP
// is 0.
int32_t CPCStatus::GetHpRate() const { return b.maxHp ? int32_t(int64_t(b.hp) * 100 / b.maxHp) : 0; }
int32_t CPCStatus::GetTpRate() const { return b.maxTp ? int32_t(int64_t(b.tp) * 100 / b.maxTp) : 0; }

namespace {
// Unless exact is set, a share that truncates to 0 becomes one point in the direction of p: 3
// percent of 30 gives 1, and -3 percent gives -1. Callers must filter out p = 0, which would
// otherwise count as -1.
int32_t PercentAmount(int32_t p, int32_t base, bool exact) {
  int32_t amount = int32_t(int64_t(p) * base / 100);
  if (!exact && amount == 0) amount = p > 0 ? 1 : -1;
  return amount;
}
// Computes a value to store, not a change. Unless exact is set, a result of 0 is raised to 1 when
// the maximum allows it, so even p = 0 leaves one point.
int32_t RateValue(int32_t p, int32_t base, int32_t max, bool exact) {
  int32_t v = Clamp64(int64_t(p) * base / 100, 0, std::max(max, 0));
  if (!exact && v == 0) v = max < 1 ? max : 1;
  return v;
}
}  // namespace

// The share is taken of maximum HP and the return value is the new HP. At 200 of 1000, p = 10 asks
// for 100 here, but for 20 in AddHpPercent. The similar names are easy to mix up.
int32_t CPCStatus::HpPercentAdd(int32_t p, bool exact) {
  if (p != 0) AddHp(PercentAmount(p, b.maxHp, exact));
  return b.hp;
}
int32_t CPCStatus::AddTpPercent(int32_t p, bool exact) {
  if (p != 0) AddTp(PercentAmount(p, b.maxTp, exact));
  return b.tp;
}
int32_t CPCStatus::AddHpPercent(int32_t p, bool exact) {
  if (p != 0) AddHp(PercentAmount(p, b.hp, exact));
  return b.hp;
}
// Takes the share of current TP; AddTpPercent takes it of the maximum.
int32_t CPCStatus::AddTpOfPercent(int32_t p, bool exact) {
  if (p != 0) AddTp(PercentAmount(p, b.tp, exact));
  return b.tp;
}
// This and the three setters below write the field directly, so the skill scaling and party caps
// of AddHp and AddTp do not apply; RateValue does the clamping. The base is current HP here: 200
// HP with p = 50 becomes 100.
int32_t CPCStatus::SetHpRate(int32_t p, bool exact) { return b.hp = RateValue(p, b.hp, b.maxHp, exact); }
int32_t CPCStatus::SetTpRate(int32_t p, bool exact) { return b.tp = RateValue(p, b.tp, b.maxTp, exact); }
int32_t CPCStatus::SetHpOfMax(int32_t p, bool exact) { return b.hp = RateValue(p, b.maxHp, b.maxHp, exact); }
int32_t CPCStatus::SetTpOfMax(int32_t p, bool exact) { return b.tp = RateValue(p, b.maxTp, b.maxTp, exact); }

// Clears ailments and guard bits but leaves battleAilments alone. The amounts are shares of the
// maxima without the one-point minimum, and p = 0 skips the healing but still recomputes.
void CPCStatus::Recover(int32_t p) {
  ClearAllStatusBits();
  if (p != 0) {
    AddHp(HpPercent(p));
    AddTp(TpPercent(p));
  }
  Recompute(true, true);
}

// ---- names ----------------------------------------------------------------------

uint32_t CPCStatus::GetNameTextId() const {
  if (!IsParty()) return 0;
  const GameDataHooks& h = GetGameDataHooks();
  // Past story value 1050009, character 2 switches from its first-name text, 19997 + 3 * 2 =
  // 20003, to 20005, the same id GetPetNameTextId gives for it. The value 1050009 itself still
  // uses the first name.
  if (b.id == 2 && h.storyValue && h.storyValue() > 1050009) return 20005;
  return GetFirstNameTextId();
}
std::string CPCStatus::GetFirstName() const { return Text(GetFirstNameTextId()); }
std::string CPCStatus::GetLastName() const { return Text(GetLastNameTextId()); }
std::string CPCStatus::GetDisplayName() const { return b.name[0] ? std::string(b.name) : GetFirstName(); }
std::string CPCStatus::GetPetName() const { return b.name[0] ? std::string(b.name) : Text(GetPetNameTextId()); }
std::string CPCStatus::GetNameForText() const {
  const GameDataHooks& h = GetGameDataHooks();
  // A name the player entered still wins after the story switch; just the default changes.
  if (b.id == 2 && h.storyValue && h.storyValue() > 1050009) return b.name[0] ? std::string(b.name) : Text(20005);
  return GetDisplayName();
}

void CPCStatus::SetEnteredName(const char* text) {
  // Entering the default first name is stored as no entered name, so IsDefaultName stays true and
  // the name keeps coming from the text table.
  if (!text || GetFirstName() == text) {
    ClearEnteredName();
    return;
  }
  std::memset(b.name, 0, sizeof b.name);
  // Copies at most 63 bytes into the cleared buffer, so the terminator survives a longer name.
  std::strncpy(b.name, text, sizeof b.name - 1);
}
void CPCStatus::ClearEnteredName() { std::memset(b.name, 0, sizeof b.name); }

void CPCStatus::BuildFullName() { fullName = GetDisplayName() + kNameDot + (IsParty() ? GetLastName() : ""); }
// Rebuilds on each call, so changes to the entered name need no refresh elsewhere. The reference
// is to the record's own string, and a later rebuild changes what the caller sees.
const std::string& CPCStatus::GetFullName() {
  BuildFullName();
  return fullName;
}

// ---- base values and elements -------------------------------------------------------

void CPCStatus::SetBaseMaxHp(int32_t v) { b.baseMaxHp = IsParty() ? std::clamp(v, 0, 9999) : std::max(v, 0); }
void CPCStatus::SetBaseMaxTp(int32_t v) { b.baseMaxTp = IsParty() ? std::clamp(v, 0, 999) : std::max(v, 0); }
void CPCStatus::SetBaseParam(int32_t k, int32_t v) {
  // k counts from 1 while the array counts from 0. Parameter 7 is a rate and stops at 100; the
  // others stop at 9999, for records outside the party too.
  if (k >= 1 && k <= 9) b.baseParam[k - 1] = std::clamp(v, 0, k == 7 ? 100 : 9999);
}
void CPCStatus::AddBaseParam(int32_t k, int32_t v) {
  if (k >= 1 && k <= 9) SetBaseParam(k, Sum(b.baseParam[k - 1], v));
}
void CPCStatus::SetExtraValue(int32_t k, int32_t v) {
  if (k >= 1 && k <= 3) b.extra[k - 1] = std::clamp(v, 0, 9999);
}
void CPCStatus::SetBaseAttackElement(int32_t i, int32_t v) {
  if (Element(i)) b.baseAttack[i] = std::clamp(v, 0, 1);
}
// The stored value is a 0 or 1 switch, not a tally: adding 1 twice leaves 1, and a single -1 then
// clears it.
void CPCStatus::AddBaseAttackElement(int32_t i, int32_t v) {
  if (Element(i)) SetBaseAttackElement(i, Sum(b.baseAttack[i], v));
}
void CPCStatus::SetElementValue(int32_t i, int32_t v) {
  if (Element(i)) b.baseElement[i] = std::clamp(v, -100, 200);
}
void CPCStatus::AddElementValue(int32_t i, int32_t v) {
  if (Element(i)) SetElementValue(i, Sum(b.baseElement[i], v));
}

// Exactly 0 and exactly 100 have ranks of their own: -5 gives 0, 0 gives 1, 40 gives 2, 41 gives
// 3, 99 gives 4, 100 gives 5 and 150 gives 6.
int32_t CPCStatus::ResistRank(int32_t v) {
  if (v < 0) return 0;
  if (v == 0) return 1;
  if (v <= 40) return 2;
  if (v <= 60) return 3;
  if (v < 100) return 4;
  return v == 100 ? 5 : 6;
}
int32_t CPCStatus::GetElementResistRank(int32_t i) const { return ResistRank(GetElementResist(i)); }

// ---- equipment --------------------------------------------------------------------

void CPCStatus::SetEquip(int32_t slot, int32_t id) {
  // Refuses slot 5, which must go through SetEquip5, and stores the id without checking that the
  // item exists. Derived values are not updated here.
  if (slot >= 0 && slot < 5) b.equip[slot] = id;
}

const uint8_t* CPCStatus::GetEquipRecord(int32_t slot) const {
  const int32_t id = GetEquip(slot);
  if (id == 0) return nullptr;
  const CItemData& items = GetItemData();
  const int32_t row = items.GetIndex(id);
  // Row 0 means not found. Reading the id back from the row guards against an index that leads to
  // a different item.
  return row != 0 && items.GetId(row) == id ? items.GetRecord(row) : nullptr;
}

int32_t CPCStatus::GetEquipCategory(int32_t slot) const {
  const uint8_t* r = GetEquipRecord(slot);
  return r ? int32_t(base::LoadU32LE(r + ItemField::kCategory)) : 0;
}

int32_t CPCStatus::GetEquipAttachId(int32_t slot) const {
  const uint8_t* r = GetEquipRecord(slot);
  // Returns -1 for no item, unlike GetEquipCategory, which returns 0.
  return r ? int32_t(base::LoadU32LE(r + ItemField::kAttachId)) : -1;
}

void CPCStatus::SetEquip5(int32_t id) {
  if (!IsParty()) return;
  b.equip[5] = id;
  const CItemData& items = GetItemData();
  const int32_t row = id > 0 ? items.GetIndex(id) : 0;
  const uint8_t* r = row != 0 ? items.GetRecord(row) : nullptr;
  // -1 covers both a missing item record and an item without a costume; either way the member ends
  // up in costume 691.
  const int32_t costume = r ? int32_t(base::LoadU32LE(r + ItemField::kCostume)) : -1;
  // The costume parts (slots 2 and 3) come off the member's characters, the
  // costume changes, and the new parts are put on.
  ChangePartyCostumeSlots(GetPartyModelSystem(), b.id, [&] { b.costume = costume == -1 || !r ? 691 : costume; });
}

// ---- strategy and formation ---------------------------------------------------------------

void CPCStatus::SetStrategyValue(int32_t row, int32_t setting, int32_t v) {
  if (row >= 0 && row < 32 && setting >= 0 && setting < 8) b.strategy[row][setting] = v;
}
int32_t CPCStatus::GetStrategyValue(int32_t row, int32_t setting) const {
  return row >= 0 && row < 32 && setting >= 0 && setting < 8 ? b.strategy[row][setting] : 0;
}
// The slot selects a strategy row through the game data. A row outside 0-31 reads as 0, because
// GetStrategyValue checks it.
int32_t CPCStatus::GetCurrentStrategyValue(int32_t slot, int32_t setting) const {
  return GetStrategyValue(GetGameData().GetFormationValue(slot), setting);
}

void CPCStatus::SetFormationPoint(int32_t i, const FormationPoint& p) {
  if (i >= 0 && i < 32) b.formation[i] = p;
}
FormationPoint CPCStatus::GetFormationPoint(int32_t i) const {
  // An index out of range gives the origin, not the -0.25 default that Init stores.
  return i >= 0 && i < 32 ? b.formation[i] : FormationPoint{0.0f, 0.0f, 0};
}
void CPCStatus::SetFormationPointXZ(int32_t i, float x, float z) {
  if (i < 0 || i >= 32) return;
  b.formation[i].x = x;
  b.formation[i].z = z;
}
void CPCStatus::CopyFormationPoint(int32_t i, FormationPoint* out) const {
  if (out) *out = GetFormationPoint(i);
}
FormationPoint CPCStatus::GetFormationPointAt(int32_t slot) const {
  return GetFormationPoint(GetGameData().GetFormationValue(slot));
}
void CPCStatus::GetCurrentFormationPoint(int32_t slot, FormationPoint* out) const {
  if (out) *out = GetFormationPointAt(slot);
}

void CPCStatus::SetFormationFromStrategy() {
  // Point 0 and points 9-31 are left alone.
  for (int32_t i = 1; i <= 8; ++i) SetFormationFromStrategy(i);
}
void CPCStatus::SetFormationFromStrategy(int32_t strategy) {
  const StatusHooks& h = GetStatusHooks();
  float x = 0, z = 0;
  // The point is replaced just when the hook reports success, so otherwise the default or earlier
  // point remains. A successful call also resets the flag to 0.
  if (IsParty() && h.formation && strategy >= 0 && strategy < 32 && h.formation(strategy, b.id, &x, &z))
    b.formation[strategy] = {x, z, 0};
}

// ---- counters -------------------------------------------------------------------------------

void CPCStatus::SetCarryValue1(int32_t v) { b.carry1 = std::clamp(v, 0, kCounterMax); }
void CPCStatus::SetCarryValue(int32_t v) { b.carry2 = std::clamp(v, 0, kCounterMax); }
void CPCStatus::SetCounter(int32_t k, int32_t v) {
  if (k >= 1 && k <= 3) b.counters[k - 1] = std::clamp(v, 0, kCounterMax);
}
void CPCStatus::AddCounter(int32_t k, int32_t v) {
  if (k >= 1 && k <= 3) SetCounter(k, Sum(b.counters[k - 1], v));
}
void CPCStatus::SetCookLevel(int32_t recipe, int32_t level) {
  if (recipe >= 0 && recipe < 128) b.cookLevel[recipe] = std::clamp(level, 0, 400);
}
void CPCStatus::SetBattleCounterA(int32_t v) { b.battleCounterA = std::clamp(v, 0, 9999); }
void CPCStatus::AddCookLevel(int32_t recipe, int32_t v) {
  // Saturates, then limits to 400: a level of 390 plus 20 becomes 400.
  if (recipe >= 0 && recipe < 128) b.cookLevel[recipe] = std::clamp(Sum(b.cookLevel[recipe], v), 0, 400);
}
void CPCStatus::SetBattleCounterB(int32_t v) { b.battleCounterB = std::clamp(v, 0, 9999); }
void CPCStatus::SetBattleCounterC(int32_t i, int32_t v) {
  if (i >= 0 && i < 4) b.battleCounterC[i] = std::clamp(v, 0, 9999);
}
void CPCStatus::AddBattleCounterC(int32_t i, int32_t v) {
  if (i >= 0 && i < 4) SetBattleCounterC(i, Sum(b.battleCounterC[i], v));
}

// ---- battle gauges --------------------------------------------------------------------------

namespace {
// Not-a-number counts as 0, so no gauge ever holds one.
float Num(float v) { return v == v ? v : 0.0f; }
}  // namespace

float CPCStatus::SetGauge(float v) {
  // Num has to run before std::max, which would return a not-a-number first argument unchanged.
  v = std::max(Num(v), 0.0f);
  gauges.gauge = std::min(v, 100.0f);
  return v;
}
// The result lets a caller see the overflow: adding 25 at 90 stores 100 and returns 115.
float CPCStatus::AddGauge(float v) { return SetGauge(gauges.gauge + Num(v)); }
void CPCStatus::SetGaugeLevel(int32_t v) { gauges.gaugeLevel = std::clamp(v, 0, 4); }

void CPCStatus::SetSubGauge(int32_t i, float v) {
  if (!SubGauge(i)) return;
  v = Num(v);
  // The maximum starts at 0 after Init, so SetSubGaugeMax must be called first or any value is
  // stored as 0.
  if (v > gauges.subMax[i]) v = gauges.subMax[i];
  gauges.sub[i] = v < 0.0f ? 0.0f : v;
}
void CPCStatus::AddSubGauge(int32_t i, float v) {
  if (SubGauge(i)) SetSubGauge(i, gauges.sub[i] + Num(v));
}
void CPCStatus::SetSubGaugeMax(int32_t i, float v) {
  // Leaves the current sub-gauge as it is; the new limit takes effect at the next SetSubGauge or
  // AddSubGauge.
  if (SubGauge(i)) gauges.subMax[i] = std::max(Num(v), 0.0f);
}
float CPCStatus::GetSubGaugeRate(int32_t i) const {
  if (!SubGauge(i) || !(gauges.subMax[i] > 0.0f)) return 0.0f;
  return gauges.sub[i] * 100.0f / gauges.subMax[i];
}
void CPCStatus::SetFloatStat(int32_t i, float v) {
  if (i >= 0 && i < 6) gauges.floatStat[i] = std::max(Num(v), 0.0f);
}

// ---- arts rows ------------------------------------------------------------------------------

namespace {
bool Cell(int32_t row, int32_t entry) { return row >= 0 && row < 4 && entry >= 0 && entry < 4; }
}  // namespace

// The value comes before the entry in the argument list. All three are plain integers, so swapped
// arguments still compile.
void CPCStatus::SetArtsValue(int32_t row, int32_t value, int32_t entry) {
  if (Cell(row, entry)) b.artsValue[row][entry] = value;
}
int32_t CPCStatus::GetArtsValue(int32_t row, int32_t entry) const {
  return Cell(row, entry) ? b.artsValue[row][entry] : 0;
}
// As in SetArtsValue, the entry comes last. Both halves are written together, or neither when the
// cell is out of range.
void CPCStatus::SetArtsPair(int32_t row, int32_t first, int32_t second, int32_t entry) {
  if (!Cell(row, entry)) return;
  b.artsPairFirst[row][entry] = first;
  b.artsPairSecond[row][entry] = second;
}
int32_t CPCStatus::GetArtsPairFirst(int32_t row, int32_t entry) const {
  return Cell(row, entry) ? b.artsPairFirst[row][entry] : 0;
}
int32_t CPCStatus::GetArtsPairSecond(int32_t row, int32_t entry) const {
  return Cell(row, entry) ? b.artsPairSecond[row][entry] : 0;
}

// ---- party ----------------------------------------------------------------------------------

int32_t CPCStatus::GetPartySlot() const { return IsParty() ? GetGameData().GetPartyPosition(b.id) : 9; }

int32_t CPCStatus::GetControlMode() const {
  if (!IsParty()) return 3;
  const CGameData& g = GetGameData();
  // Finds the member's position by searching the first four party places. A character not among
  // them gets mode 3, the same as a record outside the party.
  for (int32_t p = 0; p < 4; ++p)
    if (g.GetPartyMember(p) == b.id) return g.GetControlMode(p);
  return 3;
}
