// The menus' facade, arts family: the arts, skill and strategy tables by
// record index, and the characters' and the game's arts, skill and strategy
// state, which keep record ids; indexes and ids are converted here. A
// missing record gives an empty name and the fallback help text.
#include <cstdint>
#include <mutex>
#include <string>

#include "battle/core/tables/tables.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"

namespace {

using BTL::CKz5BtlFileMA;
using BTL::CKz5BtlFileSK;
using BTL::CKz5BtlFileTA;
using MenuIF::facade::kHelpFallback;
using MenuIF::facade::RecordWord;
using MenuIF::facade::Text;

// Index 0 is refused even when the table holds a record there, so 0 can stand for no arts. The
// sign test comes before the cast because -1 would otherwise turn into index 4294967295. A null
// result is passed on to RecordWord, which reads it as 0.
const uint8_t* Arts(int32_t i) { return i > 0 ? CKz5BtlFileMA::GetRecordByIndex(uint32_t(i)) : nullptr; }
// Unlike for arts, index 0 is a real entry for skills, strategies and strategy sub-records, so
// just negative values are refused.
const uint8_t* Skill(int32_t i) { return i >= 0 ? CKz5BtlFileSK::GetRecordByIndex(uint32_t(i)) : nullptr; }
const uint8_t* Strategy(int32_t i) { return i >= 0 ? CKz5BtlFileTA::GetRecordByIndex(uint32_t(i)) : nullptr; }
// Counts through the sub-records of all keys in one run: with two records under key 6 followed by
// three under key 7, index 3 is the second record of key 7.
const uint8_t* StrategySub(int32_t i) { return i >= 0 ? CKz5BtlFileTA::GetSubRecordByIndex(uint32_t(i)) : nullptr; }

// The record's word holds a text id, not text. The fallback replaces a missing record, while Name
// gives an empty string in the same case.
std::string Help(const uint8_t* record, int32_t word) {
  return record ? Text(uint32_t(RecordWord(record, word))) : std::string(kHelpFallback);
}
std::string Name(const uint8_t* record, int32_t word) {
  return record ? Text(uint32_t(RecordWord(record, word))) : std::string();
}

// The screens' kinds 6 and 7 are the table's keys 7 and 6.
int32_t KeyOfKind(int32_t kind) { return kind == 6 ? 7 : kind == 7 ? 6 : kind; }
// Returns the n-th sub-record of a screen kind, or null. Kind 6 with n = 1 looks under key 7 and
// takes its second record. Both numbers are tested for a negative value before they become
// unsigned.
const uint8_t* ParamRecord(int32_t kind, int32_t n) {
  const int32_t key = KeyOfKind(kind);
  return key >= 0 && n >= 0 ? CKz5BtlFileTA::GetSubRecordByKey(uint32_t(key), uint32_t(n)) : nullptr;
}
// The key-8 value naming each kind 1-9 (kind 9 is 55).
int32_t KindValue(int32_t kind) {
  // Entry 0 is a filler so that kind can index the array directly; it is also the value given for
  // a kind outside 1-9.
  constexpr int32_t kValues[10] = {0, 44, 45, 46, 47, 48, 49, 50, 51, 55};
  return kind >= 1 && kind <= 9 ? kValues[kind] : 0;
}
// Takes the screen's kind without KeyOfKind, because the 6 and 7 swap does not apply to the names:
// kind 6 looks up value 49.
const uint8_t* KindRecord(int32_t kind) { return CKz5BtlFileTA::FindSubRecord(8, uint32_t(KindValue(kind))); }

// The id an index names (word 2; 0 for a missing record).
int32_t ArtsIdOf(int32_t i) { return RecordWord(Arts(i), 2); }
int32_t SkillIdOf(int32_t i) { return RecordWord(Skill(i), 2); }
// A strategy's main record keeps its id in word 1, where arts, skills and strategy sub-records
// keep theirs in word 2.
int32_t StrategyIdOf(int32_t i) { return RecordWord(Strategy(i), 1); }

// Looks up by party position, while Chara below takes a character id. An empty position gives
// null, which the callers turn into no action or a default result.
CPCStatus* Member(int32_t position) { return GetGameData().GetPartyMemberStatus(position); }
CPCStatus* Chara(int32_t chara) { return GetGameData().GetPCStatus(chara); }

}  // namespace

namespace MenuIF {

// ---- arts table -----------------------------------------------------------------

int32_t GetArtsCount() { return int32_t(CKz5BtlFileMA::GetCount()); }
int32_t GetArtsId(int32_t i) { return ArtsIdOf(i); }
// Turns a stored id back into a table index by a scan from the start, so the first of several
// records with the same id wins. An unknown id gives 0, which Arts then treats as no entry, so a
// stale id shows up as an empty name.
int32_t ArtsIndexOf(int32_t id) {
  const uint32_t n = CKz5BtlFileMA::GetCount();
  for (uint32_t i = 0; i < n; ++i)
    if (RecordWord(CKz5BtlFileMA::GetRecordByIndex(i), 2) == id) return int32_t(i);
  return 0;
}
std::string GetArtsName(int32_t i) { return Name(Arts(i), 7); }
// Index 0 is answered here with an empty text; left to Arts it would count as a missing record and
// show the fallback help.
std::string GetArtsHelp(int32_t i) { return i != 0 ? Help(Arts(i), 8) : std::string(); }
int32_t GetArtsWord9(int32_t i) { return RecordWord(Arts(i), 9); }
int32_t GetArtsWord46(int32_t i) { return RecordWord(Arts(i), 46); }
int32_t GetArtsWord47(int32_t i) { return RecordWord(Arts(i), 47); }
int32_t GetArtsWord85(int32_t i) { return RecordWord(Arts(i), 85); }
// j counts on from the base word, so j = 2 reads word 63. WordAfter forms the sum so that a j near
// the integer limits reads no word instead of wrapping round to another one. The next three
// getters work the same way.
int32_t GetArtsWord61(int32_t i, int32_t j) { return RecordWord(Arts(i), facade::WordAfter(61, j)); }
int32_t GetArtsWord64(int32_t i, int32_t j) { return RecordWord(Arts(i), facade::WordAfter(64, j)); }
int32_t GetArtsWord71(int32_t i, int32_t j) { return RecordWord(Arts(i), facade::WordAfter(71, j)); }
int32_t GetArtsWord76(int32_t i, int32_t j) { return RecordWord(Arts(i), facade::WordAfter(76, j)); }
int32_t GetArtsSetCount() { return 3; }

// Word 97 holds the length of a list that starts at word 98. A list of 4 and 9 has length 2 and
// fills words 98 and 99. A missing record reads as length 0 and gives false.
bool HasArtsListEntry(int32_t i, int32_t key) {
  const uint8_t* r = Arts(i);
  const int32_t n = RecordWord(r, 97);
  // The second condition ends the scan at the record's real end if the length claims more. Words
  // past the end read 0, so without it key 0 would match an entry that does not exist.
  for (int32_t k = 0; k < n && facade::HasRecordWord(r, 98 + k); ++k)
    if (RecordWord(r, 98 + k) == key) return true;
  return false;
}

// Finds the slot of the j-th positive value among words 12-17, or -1. For 0, 5, 0, -1, 2, 0 the
// answers are 1 for j = 0, 4 for j = 1 and -1 from j = 2 on.
int32_t GetArtsComboWord(int32_t i, int32_t j) {
  if (j < 0 || j > 6) return -1;
  const uint8_t* r = Arts(i);
  int32_t found = 0;
  // The counter moves on only for a positive word, since the right side of the condition is not
  // evaluated otherwise. With six slots it reaches at most 5 in a comparison, so j = 6 passes the
  // range check and still ends in -1.
  for (int32_t k = 0; k < 6; ++k)
    if (RecordWord(r, 12 + k) > 0 && found++ == j) return k;
  return -1;
}

// ---- arts of a character -------------------------------------------------------------

void SetMemberArtsValue(int32_t set, int32_t p, int32_t slot, int32_t arts) {
  // The status keeps the arts id, so the index is converted first. The set comes first in the
  // facade's parameters but last in the status call.
  if (CPCStatus* pc = Member(p)) pc->SetArtsValue(slot, ArtsIdOf(arts), set);
}
int32_t GetMemberArtsValue(int32_t set, int32_t p, int32_t slot) {
  const CPCStatus* pc = Member(p);
  // The stored id is converted back to an index; an id that no record has, like an empty position,
  // gives 0.
  return pc ? ArtsIndexOf(pc->GetArtsValue(slot, set)) : 0;
}
void SetMemberArtsPair(int32_t set, int32_t p, int32_t slot, int32_t value, int32_t arts) {
  // Only the second half of the pair is an arts id. The first half, value, is stored as it comes,
  // so the two getters for the pair differ in the same way.
  if (CPCStatus* pc = Member(p)) pc->SetArtsPair(slot, value, ArtsIdOf(arts), set);
}
void ClearMemberArtsPair(int32_t set, int32_t p, int32_t slot) {
  if (CPCStatus* pc = Member(p)) pc->ClearArtsPair(slot, set);
}
int32_t GetMemberArtsValue32(int32_t set, int32_t p, int32_t slot) {
  const CPCStatus* pc = Member(p);
  return pc ? ArtsIndexOf(pc->GetArtsPairSecond(slot, set)) : 0;
}
int32_t GetMemberArtsValue16(int32_t set, int32_t p, int32_t slot) {
  const CPCStatus* pc = Member(p);
  // Returns the raw first half of the pair; running it through ArtsIndexOf would treat a plain
  // value as an id.
  return pc ? pc->GetArtsPairFirst(slot, set) : 0;
}
void SetMemberAutoArts(int32_t p, int32_t arts) {
  if (CPCStatus* pc = Member(p)) pc->SetAutoArts(ArtsIdOf(arts));
}
void ClearMemberAutoArts(int32_t p, int32_t arts) {
  if (CPCStatus* pc = Member(p)) pc->ClearAutoArts(ArtsIdOf(arts));
}
bool IsMemberAutoArts(int32_t p, int32_t arts) {
  const CPCStatus* pc = Member(p);
  return pc && pc->IsAutoArts(ArtsIdOf(arts));
}
bool IsMemberArtsLearned(int32_t p, int32_t arts) {
  const CPCStatus* pc = Member(p);
  return pc && pc->IsArtsLearned(ArtsIdOf(arts));
}
bool IsCharaArtsLearned(int32_t c, int32_t arts) {
  const CPCStatus* pc = Chara(c);
  return pc && pc->IsArtsLearned(ArtsIdOf(arts));
}
int32_t GetMemberArtsTpCost(int32_t p, int32_t arts) {
  const CPCStatus* pc = Member(p);
  return pc ? pc->GetArtsTpCost(ArtsIdOf(arts)) : 0;
}
int32_t GetCharaArtsTpCost(int32_t c, int32_t arts) {
  const CPCStatus* pc = Chara(c);
  return pc ? pc->GetArtsTpCost(ArtsIdOf(arts)) : 0;
}
int32_t GetMemberArtsUseCount(int32_t p, int32_t arts) {
  const CPCStatus* pc = Member(p);
  return pc ? pc->GetArtsUseCount(ArtsIdOf(arts)) : 0;
}
void AddMemberArtsUseCount(int32_t p, int32_t arts) {
  if (CPCStatus* pc = Member(p)) pc->AddArtsUseCount(ArtsIdOf(arts), 1);
}
int32_t GetCharaArtsUseCount(int32_t c, int32_t arts) {
  const CPCStatus* pc = Chara(c);
  return pc ? pc->GetArtsUseCount(ArtsIdOf(arts)) : 0;
}

// ---- skill table and the characters' skills ----------------------------------------------

int32_t GetSkillCount() { return int32_t(CKz5BtlFileSK::GetCount()); }
int32_t GetSkillId(int32_t i) { return SkillIdOf(i); }
// The same scan as ArtsIndexOf. Here 0 is both the answer for an unknown id and a valid index,
// because Skill accepts index 0.
int32_t GetSkillIndex(int32_t id) {
  const uint32_t n = CKz5BtlFileSK::GetCount();
  for (uint32_t i = 0; i < n; ++i)
    if (RecordWord(CKz5BtlFileSK::GetRecordByIndex(i), 2) == id) return int32_t(i);
  return 0;
}
std::string GetSkillName(int32_t i) { return Name(Skill(i), 5); }
std::string GetSkillHelp(int32_t i) { return Help(Skill(i), 6); }
int32_t GetSkillWord10(int32_t i) { return RecordWord(Skill(i), 10); }
int32_t GetSkillWord11(int32_t i) { return RecordWord(Skill(i), 11); }
int32_t GetSkillWord16(int32_t i) { return RecordWord(Skill(i), 16); }
int32_t GetSkillWord7(int32_t i) { return RecordWord(Skill(i), 7); }
// Words 13 and up are read as floats rather than integers; j = 0 gives word 13.
float GetSkillRate(int32_t i, int32_t j) { return facade::RecordFloat(Skill(i), facade::WordAfter(13, j)); }
// The grade bonus is tested first and wins over the table, so it gives 1 even for an index without
// a record. Otherwise the result is word 9 itself, not a plain yes or no.
int32_t IsSkillAvailable(int32_t i) { return GetGameData().TestGradeBonus(36) ? 1 : RecordWord(Skill(i), 9); }

bool SetMemberSkill(int32_t p, int32_t skill, bool a, bool b, bool c) {
  CPCStatus* pc = Member(p);
  return pc && pc->SetSkill(SkillIdOf(skill), a, b, c);
}
bool UnsetMemberSkill(int32_t p, int32_t skill, bool a, bool b) {
  CPCStatus* pc = Member(p);
  return pc && pc->UnsetSkill(SkillIdOf(skill), a, b);
}
bool IsMemberSkillSet(int32_t p, int32_t skill) {
  const CPCStatus* pc = Member(p);
  return pc && pc->IsSkillSet(SkillIdOf(skill));
}
bool IsMemberSkillLearned(int32_t p, int32_t skill) {
  // A status can exist at a position beyond the party count, and such a member must not be
  // reported. A negative position passes this test and is left to the null check below.
  if (p >= GetPartyCount()) return false;
  const CPCStatus* pc = Member(p);
  return pc && pc->IsSkillLearned(SkillIdOf(skill));
}
float GetMemberSkillRate(int32_t p, int32_t skill) {
  if (p >= GetPartyCount()) return 0;
  const CPCStatus* pc = Member(p);
  return pc ? pc->GetSkillLearnProgress(SkillIdOf(skill)) : 0;
}
int32_t CountMemberSkillPoints(int32_t p) {
  const CPCStatus* pc = Member(p);
  return pc ? pc->CountSkillPoints() : 0;
}
void ResetMemberSkills(int32_t p) {
  if (CPCStatus* pc = Member(p)) pc->ResetSkills();
}

// ---- strategy table --------------------------------------------------------------------------

int32_t GetStrategyCount() { return int32_t(CKz5BtlFileTA::GetCount()); }
int32_t GetStrategyId(int32_t i) { return StrategyIdOf(i); }
std::string GetStrategyDefaultName(int32_t i) { return Name(Strategy(i), 4); }
std::string GetStrategyHelp(int32_t i) { return Help(Strategy(i), 5); }
// A formation slot stores a strategy id. The result is the number the table gives for that id, and
// -1 if the slot's value is negative or the table does not know the id.
int32_t GetStrategySlotIndex(int32_t slot) {
  const int32_t id = GetGameData().GetFormationValue(slot);
  return id >= 0 ? int32_t(CKz5BtlFileTA::GetNoById(uint32_t(id))) : -1;
}
int32_t GetStrategySubCount() { return int32_t(CKz5BtlFileTA::GetSubCount()); }
int32_t GetStrategySubId(int32_t i) { return RecordWord(StrategySub(i), 2); }
std::string GetStrategySubName(int32_t i) { return Name(StrategySub(i), 5); }
std::string GetStrategySubHelp(int32_t i) { return Help(StrategySub(i), 6); }

int32_t CountStrategySubRecords(int32_t kind) {
  // Counted once: the table is loaded before any menu opens.
  static int32_t counts[9];
  static std::once_flag once;
  // call_once lets several threads ask at the same time and still fills the array once. The counts
  // stay as they are for the rest of the process, even if another table is loaded later.
  std::call_once(once, [] {
    for (uint32_t key = 0; key < 9; ++key) counts[key] = int32_t(CKz5BtlFileTA::CountSubRecords(key));
  });
  // The array is indexed by table key, so the kind is translated before the range check: kind 6
  // returns the count of key 7.
  const int32_t key = KeyOfKind(kind);
  return key >= 0 && key <= 8 ? counts[key] : 0;
}
std::string GetStrategyParamName(int32_t kind, int32_t n) { return Name(ParamRecord(kind, n), 5); }
std::string GetStrategyParamHelp(int32_t kind, int32_t n) { return Help(ParamRecord(kind, n), 6); }
int32_t GetStrategyParamId(int32_t kind, int32_t n) { return RecordWord(ParamRecord(kind, n), 2); }
int32_t GetStrategyParamWord7(int32_t kind, int32_t n) { return RecordWord(ParamRecord(kind, n), 7); }
// Uses Help rather than Name, so an unknown kind shows the fallback text and not an empty name.
std::string GetStrategyKindName(int32_t kind) { return Help(KindRecord(kind), 5); }
std::string GetStrategyKindHelp(int32_t kind) { return Help(KindRecord(kind), 6); }

// ---- strategy state ----------------------------------------------------------------------------

void SetFormationValue(int32_t slot, int32_t strategy) {
  GetGameData().SetFormationValue(slot, StrategyIdOf(strategy));
}
void SetStrategyNames(int32_t strategy) { GetGameData().ResetStrategy(StrategyIdOf(strategy)); }
void SetStrategyName(int32_t strategy, std::string text) {
  // text belongs to this call, so the pointer from c_str is valid only until it returns.
  GetGameData().SetStrategyName(StrategyIdOf(strategy), text.c_str());
}
std::string GetStrategyName(int32_t strategy) { return GetGameData().GetStrategyName(StrategyIdOf(strategy)); }
int32_t GetBattleOption() { return GetGameData().GetBattleOption(true); }
void SetBattleOption(int32_t v) { GetGameData().SetBattleOption(v); }

void SetMemberStrategyParam(int32_t p, int32_t strategy, int32_t kind, int32_t n) {
  // Stores the id of the chosen sub-record, not its position n: kind 6 with n = 2 stores the id of
  // the third record under key 7. The kind is swapped both for the lookup and for the key it is
  // stored under.
  if (CPCStatus* pc = Member(p))
    pc->SetStrategyValue(StrategyIdOf(strategy), KeyOfKind(kind), RecordWord(ParamRecord(kind, n), 2));
}
// The reverse of SetMemberStrategyParam: the stored sub-record id becomes its number within the
// key. The result is -1 for an empty position, a negative kind, a negative stored value or an id
// the table does not have under that key.
int32_t GetMemberStrategyParam(int32_t p, int32_t strategy, int32_t kind) {
  const CPCStatus* pc = Member(p);
  const int32_t key = KeyOfKind(kind);
  if (!pc || key < 0) return -1;
  const int32_t sub = pc->GetStrategyValue(StrategyIdOf(strategy), key);
  return sub >= 0 ? int32_t(CKz5BtlFileTA::GetSubNo(uint32_t(key), uint32_t(sub))) : -1;
}
game::state::FormationPoint GetMemberFormationPoint(int32_t p, int32_t strategy) {
  const CPCStatus* pc = Member(p);
  return pc ? pc->GetFormationPoint(StrategyIdOf(strategy)) : game::state::FormationPoint{0.0f, 0.0f, 0};
}
void SetMemberFormationPoint(int32_t p, int32_t strategy, const game::state::FormationPoint& point) {
  if (CPCStatus* pc = Member(p)) pc->SetFormationPoint(StrategyIdOf(strategy), point);
}
void ApplyStrategyToAll(int32_t strategy) {
  // Converted once, because the same id goes to the characters 1-9, which are addressed by
  // character id whether or not they are in the party.
  const int32_t id = StrategyIdOf(strategy);
  for (int32_t c = 1; c <= 9; ++c) Chara(c)->SetFormationFromStrategy(id);
}

}  // namespace MenuIF
