// The menus' facade, party family: the party order and leader, the control
// modes of the front four, the characters' status by position, id or
// record, names and titles, the name tags of texts and the two numeric
// helpers every menu uses.
#include <cstdio>
#include <cstring>
#include <string>

#include "battle/core/tables/tables.h"
#include "battle/unit/unit_root.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_party.h"
#include "menu/book/menu_tables.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/facade_reads.h"

namespace {

// The tag words in the order they are compared, with the character each
// names; the first nine give the display name, the rest the second name.
struct NameTag {
  const char* tag;
  int32_t character;
};
// ResolveNameTag tells the two halves apart by position, so a new tag must keep the first nine
// together or change the split there. The halves list DUL and ZEF in a different order, which is
// why each tag carries its character instead of taking it from its index.
constexpr NameTag kNameTags[18] = {{"BOK", 1},   {"MIV", 2},   {"DUL", 3},   {"ZEF", 4},   {"GOW", 5},   {"TAS", 6},
                                   {"NIB", 7},   {"TOR", 8},   {"MNS", 9},   {"BOK_P", 1}, {"MIV_P", 2}, {"ZEF_P", 4},
                                   {"DUL_P", 3}, {"GOW_P", 5}, {"TAS_P", 6}, {"NIB_P", 7}, {"TOR_P", 8}, {"MNS_P", 9}};

// Null for a position without a member. Whatever uses the result has to test it or go through
// Read.
CPCStatus* Member(int32_t position) { return GetGameData().GetPartyMemberStatus(position); }
CPCStatus* Chara(int32_t chara) { return GetGameData().GetPCStatus(chara); }

// The result of `read` on the record, or `none` without one.
template <typename T, typename F>
T Read(const CPCStatus* pc, T none, F read) {
  // `read` runs only with a record present, so the lambdas below need no test of their own. `none`
  // also fixes the result type: 0.0f makes it a float and std::string() a text.
  return pc ? read(*pc) : none;
}

int32_t DerivedParam(int32_t position, int32_t k) {
  return Read(Member(position), 0, [k](const CPCStatus& s) { return s.GetParam(k); });
}

// Menus handle titles by their index in the table, while characters keep them by id. Answers 0
// when the table or the record is missing.
int32_t FameId(int32_t i) {
  const CFameData* fame = GetFameData();
  return fame && fame->GetRecord(i) ? int32_t(fame->GetId(i)) : 0;
}

}  // namespace

namespace MenuIF {

// ---- party order and leader ------------------------------------------------

int32_t GetPartyCount() { return GetGameData().GetPartyCount(); }
int32_t GetPartyMember(int32_t position) { return GetGameData().GetPartyMember(position); }
int32_t GetPartyPosition(int32_t chara) { return GetGameData().GetPartyPosition(chara); }

// Changing one place recomputes all nine characters, not just the one placed. The loop uses each
// record without a null test, so it relies on ids 1 to 9 having one.
void PlacePartyMember(int32_t position, int32_t chara) {
  GetGameData().SetPartyOrder(position, chara);
  for (int32_t id = 1; id <= 9; ++id) Chara(id)->Recompute(true, true);
}

void SetPartyTop(int32_t chara) {
  GetGameData().SetPartyTop(chara);
  // Asked for after the leader has changed, so the refresh works from the new one.
  RequestPcModelRefresh(0);
}

int32_t GetPartyTop() { return GetGameData().GetPartyTop(); }
int32_t GetPartyTopIndex() { return GetGameData().GetLeaderPosition(); }

std::string GetCharaModelName() {
  const char* name = GetGameData().GetLeaderModelName();
  // The name may be null, and a std::string must not be built from a null pointer.
  return name ? name : "";
}

// Flags count from 1, so n = 3 tests bit 2. The range is tested first because a shift by a
// negative amount would be undefined.
bool TestPartyFlag(int32_t n) { return n >= 1 && n <= 32 && ((GetGameData().GetPartyMask() >> (n - 1)) & 1) != 0; }
bool HasActiveFighter() { return GetGameData().HasActiveFighter(); }

// ---- control modes ------------------------------------------------------------

int32_t GetTacticsSlot(int32_t position) {
  // Positions outside the front four answer 2, a mode that GetFirstManualSlot passes over.
  return position >= 0 && position <= 3 ? GetGameData().GetControlMode(position) : 2;
}
void SetTacticsSlot(int32_t position, int32_t mode) { GetGameData().SetControlMode(position, mode); }
void CycleTacticsMode(int32_t position) {
  if (position < 0 || position > 3) return;
  CGameData& game = GetGameData();
  // Steps 0, 1, 2 and back to 0.
  game.SetControlMode(position, (game.GetControlMode(position) + 1) % 3);
}
int32_t CycleTacticsModeBack(int32_t position) { return GetGameData().CycleControlMode(position); }

// Finds the first of the four positions whose mode is below 2. It also answers 0 when there is
// none, so 0 alone doesn't prove that position 0 is under manual control.
int32_t GetFirstManualSlot() {
  for (int32_t p = 0; p < 4; ++p)
    if (GetGameData().GetControlMode(p) < 2) return p;
  return 0;
}

// ---- status by party position ----------------------------------------------------

int32_t GetMemberHp(int32_t p) {
  // This and the following readers by position share one path: Member finds the record, Read
  // applies the lambda, and an empty position gives zero or an empty text.
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetHp(); });
}
int32_t GetMemberTp(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetTp(); });
}
int32_t GetMemberMaxHp(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetMaxHp(); });
}
int32_t GetMemberMaxTp(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetMaxTp(); });
}
int32_t GetMemberHpRate(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetHpRate(); });
}
int32_t GetMemberLevel(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetLevel(); });
}
int32_t GetMemberExp(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetExp(); });
}
int32_t GetMemberExpToNext(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetExpToNext(); });
}
float GetMemberLevelProgress(int32_t p) {
  return Read(Member(p), 0.0f, [](const CPCStatus& s) { return s.GetLevelProgress(); });
}
int32_t GetMemberParam(int32_t p, int32_t e) {
  // Elements run from 0 to 5 and are tested before the record is asked.
  if (e < 0 || e > 5) return 0;
  return Read(Member(p), 0, [e](const CPCStatus& s) { return s.GetAttackElement(e); });
}
int32_t GetMemberParamEx(int32_t p, int32_t e) {
  // An element out of range answers 0 here, while GetCharaParamEx answers 100 for the same case.
  if (e < 0 || e > 5) return 0;
  return Read(Member(p), 0, [e](const CPCStatus& s) { return s.GetElementResist(e); });
}
// The letters A to G stand for parameters 1 to 7 in order. GetCharaDerivedParamA to D use the same
// numbers, so both sets must change together.
int32_t GetMemberDerivedParamA(int32_t p) { return DerivedParam(p, 1); }
int32_t GetMemberDerivedParamB(int32_t p) { return DerivedParam(p, 2); }
int32_t GetMemberDerivedParamC(int32_t p) { return DerivedParam(p, 3); }
int32_t GetMemberDerivedParamD(int32_t p) { return DerivedParam(p, 4); }
int32_t GetMemberDerivedParamE(int32_t p) { return DerivedParam(p, 5); }
int32_t GetMemberDerivedParamF(int32_t p) { return DerivedParam(p, 6); }
int32_t GetMemberDerivedParamG(int32_t p) { return DerivedParam(p, 7); }
void RecomputeMember(int32_t p) {
  if (CPCStatus* pc = Member(p)) pc->Recompute(true, true);
}
bool TestMemberAilment(int32_t p, uint32_t bits) {
  return Read(Member(p), false, [bits](const CPCStatus& s) { return s.TestAilment(bits); });
}
bool TestMemberGuardBits(int32_t p, uint32_t bits) {
  // Only this exact mask is refused. With another bit added, such as 0x400001, the question still
  // goes to the record.
  if (bits == 0x400000) return false;
  return Read(Member(p), false, [bits](const CPCStatus& s) { return s.TestGuardBits(bits); });
}
void ClearMemberAilments(int32_t p) {
  if (CPCStatus* pc = Member(p)) pc->ClearAilments();
}
int32_t AddMemberHp(int32_t p, int32_t amount) {
  // The amount goes on as it came; without a member nothing changes and the answer is 0.
  CPCStatus* pc = Member(p);
  return pc ? pc->AddHp(amount) : 0;
}
int32_t AddMemberTp(int32_t p, int32_t amount) {
  CPCStatus* pc = Member(p);
  return pc ? pc->AddTp(amount) : 0;
}
int32_t AddMemberHpPercent(int32_t p, int32_t percent) {
  CPCStatus* pc = Member(p);
  return pc ? pc->HpPercentAdd(percent, true) : 0;
}
int32_t AddMemberTpPercent(int32_t p, int32_t percent) {
  CPCStatus* pc = Member(p);
  return pc ? pc->AddTpPercent(percent, true) : 0;
}
int32_t GetMemberWeapon(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetWeapon(); });
}
int32_t GetMemberEquip1(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetEquip(1); });
}
int32_t GetMemberEquip2(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetEquip(2); });
}
int32_t GetMemberEquip3(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetEquip(3); });
}
int32_t GetMemberEquip4(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetEquip(4); });
}
int32_t GetMemberEquip5(int32_t p) {
  // Slots 1 to 4 go through GetEquip with a number, while the weapon and slot 5 have readers of
  // their own.
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetEquip5(); });
}
void SetMemberEquip5(int32_t p, int32_t item) {
  if (CPCStatus* pc = Member(p)) pc->SetEquip5(item);
}
float GetMemberGauge(int32_t p) {
  return Read(Member(p), 0.0f, [](const CPCStatus& s) { return s.GetGauge(); });
}
int32_t GetMemberGaugeLevel(int32_t p) {
  return Read(Member(p), 0, [](const CPCStatus& s) { return s.GetGaugeLevel(); });
}
void SetMemberName(int32_t p, const char* text) {
  if (CPCStatus* pc = Member(p)) pc->SetEnteredName(text);
}
std::string GetMemberDisplayName(int32_t p) {
  return Read(Member(p), std::string(), [](const CPCStatus& s) { return s.GetDisplayName(); });
}
std::string GetMemberNameForText(int32_t p) {
  return Read(Member(p), std::string(), [](const CPCStatus& s) { return s.GetNameForText(); });
}
std::string GetMemberFirstName(int32_t p) {
  return Read(Member(p), std::string(), [](const CPCStatus& s) { return s.GetFirstName(); });
}
std::string GetMemberLastName(int32_t p) {
  return Read(Member(p), std::string(), [](const CPCStatus& s) { return s.GetLastName(); });
}
std::string GetMemberPetName(int32_t p) {
  return Read(Member(p), std::string(), [](const CPCStatus& s) { return s.GetPetName(); });
}

// ---- status by character id ---------------------------------------------------------

std::string GetCharaDisplayName(int32_t c) {
  // These look the record up by character id, so the party order plays no part in them.
  return Read(Chara(c), std::string(), [](const CPCStatus& s) { return s.GetDisplayName(); });
}
std::string GetCharaPetName(int32_t c) {
  return Read(Chara(c), std::string(), [](const CPCStatus& s) { return s.GetPetName(); });
}
// Gives the last name, as GetMemberLastName does, in spite of "Default" in its name.
std::string GetCharaDefaultName2(int32_t c) {
  return Read(Chara(c), std::string(), [](const CPCStatus& s) { return s.GetLastName(); });
}
int32_t GetCharaCarryValue1(int32_t c) {
  return Read(Chara(c), 0, [](const CPCStatus& s) { return s.GetCarryValue1(); });
}
int32_t GetCharaCarryValue(int32_t c) {
  return Read(Chara(c), 0, [](const CPCStatus& s) { return s.GetCarryValue(); });
}

// ---- a status record given ----------------------------------------------------------------

bool IsCharaValid(const CPCStatus* s) { return s != nullptr; }
int32_t GetCharaId(const CPCStatus* s) { return s ? s->GetCharaId() : 0; }
int32_t GetCharaLevel(const CPCStatus* s) { return s ? s->GetLevel() : 0; }
int32_t GetCharaHp(const CPCStatus* s) { return s ? s->GetHp() : 0; }
int32_t GetCharaTp(const CPCStatus* s) { return s ? s->GetTp() : 0; }
int32_t GetCharaMaxHp(const CPCStatus* s) { return s ? s->GetMaxHp() : 0; }
int32_t GetCharaMaxTp(const CPCStatus* s) { return s ? s->GetMaxTp() : 0; }
float GetCharaSubGaugeRate(const CPCStatus* s, int32_t i) { return s ? s->GetSubGaugeRate(i) : 0.0f; }
int32_t GetCharaDerivedParamA(const CPCStatus* s) { return s ? s->GetParam(1) : 0; }
int32_t GetCharaDerivedParamB(const CPCStatus* s) { return s ? s->GetParam(2) : 0; }
int32_t GetCharaDerivedParamC(const CPCStatus* s) { return s ? s->GetParam(3) : 0; }
int32_t GetCharaDerivedParamD(const CPCStatus* s) { return s ? s->GetParam(4) : 0; }
// A missing record or an element out of range answers 100, not the 0 of its neighbours.
int32_t GetCharaParamEx(const CPCStatus* s, int32_t i) { return s && i >= 0 && i < 6 ? s->GetElementResist(i) : 100; }
int32_t GetCharaBookValue(const CPCStatus* s) {
  // A negative id is stopped before the cast below, which would turn it into a huge unsigned one.
  if (!s || s->GetCharaId() < 0) return 0;
  return facade::RecordWord(BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(s->GetCharaId())), 27);
}

// ---- titles ----------------------------------------------------------------------------------

int32_t GetFameCount() { return GetFameData() ? GetFameData()->GetCount() : 0; }
int32_t IndexOfFame(int32_t id) { return GetFameData() ? GetFameData()->IndexOf(id) : 0; }
int32_t GetFameId(int32_t i) { return FameId(i); }
std::string GetFameName(int32_t i) { return facade::Text(facade::TableWord(GetFameData(), i, 1)); }
std::string GetFameHelp(int32_t i) { return facade::Text(facade::TableWord(GetFameData(), i, 2)); }
int32_t GetFameWord3(int32_t i) { return int32_t(facade::TableWord(GetFameData(), i, 3)); }
// Points into the table itself at byte 16, just past word 3, which GetFameWord3 reads. The table
// keeps ownership, so the pointer must not be freed or used after the table goes. Null without a
// record.
const uint8_t* GetFameCondition(int32_t i) {
  const uint8_t* r = GetFameData() ? GetFameData()->GetRecord(i) : nullptr;
  return r ? r + 16 : nullptr;
}
int32_t GetMemberTitleIndex(int32_t p) {
  const CPCStatus* pc = Member(p);
  // The record stores the title's id, which is turned back into the table index that menus use.
  return pc ? IndexOfFame(pc->GetTitle()) : 0;
}
void SetMemberTitle(int32_t p, int32_t i) {
  CPCStatus* pc = Member(p);
  // The record is tested first because FameId answers 0 for a missing one, and that 0 would
  // otherwise be set as the member's title.
  if (pc && GetFameData() && GetFameData()->GetRecord(i)) pc->SetTitle(FameId(i));
}
void LearnMemberTitle(int32_t p, int32_t i) {
  CPCStatus* pc = Member(p);
  // The same test as in SetMemberTitle, here so that a wrong index doesn't teach title 0.
  if (pc && GetFameData() && GetFameData()->GetRecord(i)) pc->LearnTitle(FameId(i));
}
bool IsMemberTitleLearned(int32_t p, int32_t i) {
  const CPCStatus* pc = Member(p);
  // The tests run from left to right, so the learned check is reached only with a member and a
  // valid title.
  return pc && GetFameData() && GetFameData()->GetRecord(i) && pc->IsTitleLearned(FameId(i));
}

// ---- name tags ------------------------------------------------------------------------------

bool ResolveNameTag(char* out, size_t size, const char* tag) {
  if (!out || size == 0) return false;
  // Emptied before any later failure, so a caller with a usable buffer finds a terminated text
  // even when the answer is false.
  out[0] = '\0';
  if (!tag) return false;
  for (const NameTag& t : kNameTags) {
    // The whole tag has to match, case included: "BOK" doesn't match "BOK_P".
    if (std::strcmp(tag, t.tag) != 0) continue;
    const CPCStatus* member = Chara(t.character);
    if (!member) return false;
    // The entry's address gives its position in the table. "MIV" at index 1 takes the display name
    // of character 2, and "MIV_P" at index 10 the pet name of the same character.
    const std::string name = &t < kNameTags + 9 ? member->GetDisplayName() : member->GetPetName();
    // A name too long for the buffer is cut to size - 1 characters and still counts as resolved.
    // The "%s" keeps a percent sign in a name from being read as a format.
    std::snprintf(out, size, "%s", name.c_str());
    return true;
  }
  return false;
}

// ---- party models -------------------------------------------------------------------------------

void RequestPcModelRefresh(int32_t chara) {
  const game::state::GameDataHooks& h = game::state::GetGameDataHooks();
  // Only ids of 10 and above are dropped; 0 passes, and SetPartyTop sends it. Without a hook the
  // request is lost silently.
  if (chara < 10 && h.requestPcModelRefresh) h.requestPcModelRefresh(chara);
}
void RequestPcModelRefresh2(int32_t chara) { RequestPcModelRefresh(chara); }
bool UpdatePartyAttachments() { return PollPartyModelChanges(GetPartyModelSystem()); }
void ResetPartyModels() { ResetPartyModelSystem(GetPartyModelSystem()); }
// The flag is tested first, so the battle units are not touched while it is clear.
bool RefreshBattleModels() { return GetSystemFlag(2) != 0 && BTL::RefreshUnitModels(); }

// ---- numbers ----------------------------------------------------------------------------------------

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
// The upper limit is tested first, so if the limits are crossed the result is still one of them:
// Clamp(5, 8, 3) gives 3 and Clamp(2, 8, 3) gives 8.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v > hi ? hi : v < lo ? lo : v; }

}  // namespace MenuIF
