// The menus' facade over the game state, by family: the party, the
// characters and their names; arts, skills and strategies; the
// configuration rows; the sound theater's playlist and the text utilities
// that make plain display strings. Characters are addressed by party
// position (0-8), character id (1-9) or a status record the caller holds;
// battle tables by record index here and by id in the game state, converted
// at this boundary. A position, id, index, pad, action or step outside its
// range answers 0, false or an empty text and changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/state/pc_status.h"

namespace MenuIF {

// ---- party order and leader ------------------------------------------------
int32_t GetPartyCount();
int32_t GetPartyMember(int32_t position);  // 0 when empty
int32_t GetPartyPosition(int32_t chara);   // 9 when not in the party
// Moves the character to the position, then recomputes all nine characters.
void PlacePartyMember(int32_t position, int32_t chara);
void SetPartyTop(int32_t chara);
int32_t GetPartyTop();
int32_t GetPartyTopIndex();  // 10 without a leader in the order
std::string GetCharaModelName();
bool TestPartyFlag(int32_t n);  // bit n-1 of the party mask
bool HasActiveFighter();

// ---- control modes of positions 0-3 ------------------------------------------
int32_t GetTacticsSlot(int32_t position);  // 2 above 3
void SetTacticsSlot(int32_t position, int32_t mode);
void CycleTacticsMode(int32_t position);
int32_t CycleTacticsModeBack(int32_t position);  // 0 above 3
int32_t GetFirstManualSlot();

// ---- status by party position -------------------------------------------------
int32_t GetMemberHp(int32_t position);
int32_t GetMemberTp(int32_t position);
int32_t GetMemberMaxHp(int32_t position);
int32_t GetMemberMaxTp(int32_t position);
int32_t GetMemberHpRate(int32_t position);
int32_t GetMemberLevel(int32_t position);
int32_t GetMemberExp(int32_t position);
int32_t GetMemberExpToNext(int32_t position);
float GetMemberLevelProgress(int32_t position);
// The member's attack value and damage rate (percent, 100 normal) for
// element 0-5.
int32_t GetMemberParam(int32_t position, int32_t element);
int32_t GetMemberParamEx(int32_t position, int32_t element);
// The member's seven derived parameters A-G (parameters 1-7 of its
// record; the status screen draws A, C, B, D, F, G).
int32_t GetMemberDerivedParamA(int32_t position);
int32_t GetMemberDerivedParamB(int32_t position);
int32_t GetMemberDerivedParamC(int32_t position);
int32_t GetMemberDerivedParamD(int32_t position);
int32_t GetMemberDerivedParamE(int32_t position);
int32_t GetMemberDerivedParamF(int32_t position);
int32_t GetMemberDerivedParamG(int32_t position);
void RecomputeMember(int32_t position);
bool TestMemberAilment(int32_t position, uint32_t bits);
bool TestMemberGuardBits(int32_t position, uint32_t bits);  // 0x400000 is always false
void ClearMemberAilments(int32_t position);
int32_t AddMemberHp(int32_t position, int32_t amount);
int32_t AddMemberTp(int32_t position, int32_t amount);
int32_t AddMemberHpPercent(int32_t position, int32_t percent);
int32_t AddMemberTpPercent(int32_t position, int32_t percent);
int32_t GetMemberWeapon(int32_t position);
int32_t GetMemberEquip1(int32_t position);
int32_t GetMemberEquip2(int32_t position);
int32_t GetMemberEquip3(int32_t position);
int32_t GetMemberEquip4(int32_t position);
int32_t GetMemberEquip5(int32_t position);
void SetMemberEquip5(int32_t position, int32_t item);
float GetMemberGauge(int32_t position);
int32_t GetMemberGaugeLevel(int32_t position);
// Stores the member's name; a name equal to the default name clears the
// entered one.
void SetMemberName(int32_t position, const char* text);
std::string GetMemberDisplayName(int32_t position);
std::string GetMemberNameForText(int32_t position);
std::string GetMemberFirstName(int32_t position);
std::string GetMemberLastName(int32_t position);
std::string GetMemberPetName(int32_t position);

// ---- status by character id ---------------------------------------------------
std::string GetCharaDisplayName(int32_t chara);
std::string GetCharaPetName(int32_t chara);
std::string GetCharaDefaultName2(int32_t chara);
int32_t GetCharaCarryValue1(int32_t chara);
int32_t GetCharaCarryValue(int32_t chara);

// ---- a status record the caller holds -------------------------------------------
bool IsCharaValid(const CPCStatus* status);
int32_t GetCharaId(const CPCStatus* status);
int32_t GetCharaLevel(const CPCStatus* status);
int32_t GetCharaHp(const CPCStatus* status);
int32_t GetCharaTp(const CPCStatus* status);
int32_t GetCharaMaxHp(const CPCStatus* status);
int32_t GetCharaMaxTp(const CPCStatus* status);
float GetCharaSubGaugeRate(const CPCStatus* status, int32_t i);
// The four derived parameters the enemy data card shows: parameters 1-4 of
// the record.
int32_t GetCharaDerivedParamA(const CPCStatus* status);
int32_t GetCharaDerivedParamB(const CPCStatus* status);
int32_t GetCharaDerivedParamC(const CPCStatus* status);
int32_t GetCharaDerivedParamD(const CPCStatus* status);
// The rate in percent (100 normal) of element i = 0..5; 100 outside.
int32_t GetCharaParamEx(const CPCStatus* status, int32_t i);
// Word 27 of the monster record whose id is the character's.
int32_t GetCharaBookValue(const CPCStatus* status);

// ---- titles (title table indexes; the status record keeps ids) -------------------
int32_t GetFameCount();
int32_t IndexOfFame(int32_t id);
int32_t GetFameId(int32_t i);
std::string GetFameName(int32_t i);
std::string GetFameHelp(int32_t i);
int32_t GetFameWord3(int32_t i);
const uint8_t* GetFameCondition(int32_t i);  // null outside the table
int32_t GetMemberTitleIndex(int32_t position);
void SetMemberTitle(int32_t position, int32_t i);
void LearnMemberTitle(int32_t position, int32_t i);
bool IsMemberTitleLearned(int32_t position, int32_t i);

// ---- name tags and the prompts' settings ------------------------------------------
// Copies the name a party-name tag stands for into `out` ("BOK" ... the
// display name, "BOK_P" ... the second name); false and an empty `out` for
// any other tag. The copy is cut to `size`.
bool ResolveNameTag(char* out, size_t size, const char* tag);

// ---- party models -----------------------------------------------------------------
void RequestPcModelRefresh(int32_t chara);  // ids 10 and above are ignored
void RequestPcModelRefresh2(int32_t chara);
// Brings the nine party characters' attachment sets up to date; true when
// all of them were current already.
bool UpdatePartyAttachments();
// Resets the party model system (every member's model and costume sets).
void ResetPartyModels();
// After an equipment change made during a battle (system flag 2): the
// battle units' models refreshed; false outside a battle.
bool RefreshBattleModels();

// ---- numbers ------------------------------------------------------------------------
int32_t Max(int32_t a, int32_t b);
int32_t Clamp(int32_t v, int32_t lo, int32_t hi);  // the upper bound first

// ---- arts table (record indexes; index 0 is no entry) -------------------------------
int32_t GetArtsCount();
int32_t GetArtsId(int32_t i);
// The first record with the id; 0 when none.
int32_t ArtsIndexOf(int32_t id);
std::string GetArtsName(int32_t i);
std::string GetArtsHelp(int32_t i);
int32_t GetArtsWord9(int32_t i);
int32_t GetArtsWord46(int32_t i);
int32_t GetArtsWord47(int32_t i);
int32_t GetArtsWord85(int32_t i);
int32_t GetArtsWord61(int32_t i, int32_t j);
int32_t GetArtsWord64(int32_t i, int32_t j);
int32_t GetArtsWord71(int32_t i, int32_t j);
int32_t GetArtsWord76(int32_t i, int32_t j);
int32_t GetArtsSetCount();
bool HasArtsListEntry(int32_t i, int32_t key);
// Entry j (0-6) of the record's present slots, packed, then -1s.
int32_t GetArtsComboWord(int32_t i, int32_t j);

// ---- arts of a character ---------------------------------------------------------------
void SetMemberArtsValue(int32_t set, int32_t position, int32_t slot, int32_t arts);
int32_t GetMemberArtsValue(int32_t set, int32_t position, int32_t slot);
void SetMemberArtsPair(int32_t set, int32_t position, int32_t slot, int32_t value, int32_t arts);
void ClearMemberArtsPair(int32_t set, int32_t position, int32_t slot);
// A party shortcut slot's art (arts index, 0 when none) and character id.
int32_t GetMemberArtsValue32(int32_t set, int32_t position, int32_t slot);
int32_t GetMemberArtsValue16(int32_t set, int32_t position, int32_t slot);
void SetMemberAutoArts(int32_t position, int32_t arts);
void ClearMemberAutoArts(int32_t position, int32_t arts);
bool IsMemberAutoArts(int32_t position, int32_t arts);
bool IsMemberArtsLearned(int32_t position, int32_t arts);
bool IsCharaArtsLearned(int32_t chara, int32_t arts);
int32_t GetMemberArtsTpCost(int32_t position, int32_t arts);
int32_t GetCharaArtsTpCost(int32_t chara, int32_t arts);
int32_t GetMemberArtsUseCount(int32_t position, int32_t arts);
void AddMemberArtsUseCount(int32_t position, int32_t arts);
int32_t GetCharaArtsUseCount(int32_t chara, int32_t arts);

// ---- skill table and the characters' skills ----------------------------------------------
int32_t GetSkillCount();
int32_t GetSkillId(int32_t i);
int32_t GetSkillIndex(int32_t id);
std::string GetSkillName(int32_t i);
std::string GetSkillHelp(int32_t i);
int32_t GetSkillWord10(int32_t i);
int32_t GetSkillWord11(int32_t i);
int32_t GetSkillWord16(int32_t i);
// The skill's type 0-3.
int32_t GetSkillWord7(int32_t i);
float GetSkillRate(int32_t i, int32_t j);
// The SP cost: 1 for every skill while grade bonus 36 is chosen.
int32_t IsSkillAvailable(int32_t i);
bool SetMemberSkill(int32_t position, int32_t skill, bool a, bool b, bool c);
bool UnsetMemberSkill(int32_t position, int32_t skill, bool a, bool b);
bool IsMemberSkillSet(int32_t position, int32_t skill);
bool IsMemberSkillLearned(int32_t position, int32_t skill);  // false beyond the party
// The member's learning progress of a skill, 0 to 1 (1 once learned).
float GetMemberSkillRate(int32_t position, int32_t skill);
int32_t CountMemberSkillPoints(int32_t position);
void ResetMemberSkills(int32_t position);

// ---- strategy table and state ----------------------------------------------------------------
int32_t GetStrategyCount();
int32_t GetStrategyId(int32_t i);
std::string GetStrategyDefaultName(int32_t i);
std::string GetStrategyHelp(int32_t i);
int32_t GetStrategySlotIndex(int32_t slot);  // -1 when absent
int32_t GetStrategySubCount();
int32_t GetStrategySubId(int32_t i);
std::string GetStrategySubName(int32_t i);
std::string GetStrategySubHelp(int32_t i);
// Kinds are the screens' 1-9; the table keys 6 and 7 the other way round.
int32_t CountStrategySubRecords(int32_t kind);
std::string GetStrategyParamName(int32_t kind, int32_t n);
std::string GetStrategyParamHelp(int32_t kind, int32_t n);
int32_t GetStrategyParamId(int32_t kind, int32_t n);
int32_t GetStrategyParamWord7(int32_t kind, int32_t n);
std::string GetStrategyKindName(int32_t kind);
std::string GetStrategyKindHelp(int32_t kind);
void SetFormationValue(int32_t slot, int32_t strategy);
void SetStrategyNames(int32_t strategy);
void SetStrategyName(int32_t strategy, std::string text);
std::string GetStrategyName(int32_t strategy);
int32_t GetBattleOption();
void SetBattleOption(int32_t v);
void SetMemberStrategyParam(int32_t position, int32_t strategy, int32_t kind, int32_t n);
int32_t GetMemberStrategyParam(int32_t position, int32_t strategy, int32_t kind);  // -1 when absent
game::state::FormationPoint GetMemberFormationPoint(int32_t position, int32_t strategy);
void SetMemberFormationPoint(int32_t position, int32_t strategy, const game::state::FormationPoint& point);
void ApplyStrategyToAll(int32_t strategy);

// ---- configuration rows --------------------------------------------------------------------------
int32_t GetConfigRow2();
void SetConfigRow2(int32_t v);
int32_t GetConfigBattleRank();
bool SetConfigRow1(int32_t rank);
bool IsConfigRow1Allowed(int32_t rank);
int32_t GetConfigFlag8();
void SetConfigFlag8(int32_t on);
int32_t GetConfigRow3();
void SetConfigRow3(int32_t on);
// Rows 6-10 and 12: percentages shown in tens.
int32_t GetConfigRow6();
void SetConfigRow6(int32_t v);
int32_t GetConfigRow7();
void SetConfigRow7(int32_t v);
int32_t GetConfigRow8();
void SetConfigRow8(int32_t v);
int32_t GetConfigRow9();
void SetConfigRow9(int32_t v);
int32_t GetConfigRow10();
void SetConfigRow10(int32_t v);
// Row 11: the stepped level (steps 0-10).
int32_t GetConfigRow11();
void SetConfigRow11(int32_t step);
int32_t GetConfigRow12();
void SetConfigRow12(int32_t v);
int32_t GetConfigRow13();
void SetConfigRow13(int32_t v);
int32_t GetConfigRow14();
void SetConfigRow14(int32_t on);
int32_t GetConfigRow15();
void SetConfigRow15(int32_t on);
int32_t GetConfigRow16();
void SetConfigRow16(int32_t on);
int32_t GetConfigRow17();
void SetConfigRow17(int32_t on);
int32_t GetConfigRow18();
void SetConfigRow18(int32_t on);
int32_t GetConfigRow19();
void SetConfigRow19(int32_t on);
int32_t GetConfigWindowFlag();
void SetConfigRow20(int32_t on);
int32_t GetConfigRow21();
void SetConfigRow21(int32_t on);
int32_t GetConfigLanguageRow();
void SetConfigLanguageRow(int32_t v);
void ResetConfig();
// The byte that picks one of the two button layouts.
int32_t GetConfigButtonType();
int32_t SetConfigFlag37(int32_t on);
int32_t GetConfigValue92();
void SetConfigValue92(int32_t v);
// The button of battle action `action` (0-7) of pad `pad` (0-3); 0 outside.
uint32_t GetConfigKeyAssign(int32_t pad, int32_t action);
// Gives the button to the action; the pad's action that held it takes the
// action's old button. False (nothing changed) for a pad or action outside.
bool SetConfigKeyAssign(int32_t pad, int32_t action, uint32_t button);
void ResetConfigKeyAssign();
void GetScreenAdjust(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
void SetScreenAdjust(int32_t x, int32_t y);

// ---- item table (item ids), display order, use, money, cooking, grade shop ----------------------------
int32_t GetItemTableCount();
int32_t GetItemRow(int32_t id);
int32_t GetItemId(int32_t row);
std::string GetItemName(int32_t id);  // empty for id 0
std::string GetItemDescription(int32_t id);
int32_t GetItemCount(int32_t id);
// Adds a signed amount to an item's held count, kept within 0 and the
// item's limit; a positive amount marks the item newly obtained.
void SetItemCount(int32_t id, int32_t amount);
// Sets an item's held count, kept within 0 and the item's limit; a larger
// count marks the item newly obtained.
void SetItemHeldCount(int32_t id, int32_t count);
int32_t GetMaxItemCount(int32_t id);
// Word 18 of the item's record (0 without one).
int32_t GetItemMaxCount(int32_t id);
int32_t GetItemPrice(int32_t id);
int32_t GetItemSellPrice(int32_t id);  // half the price, toward zero
int32_t GetItemIcon(int32_t id);
int32_t GetItemSortKind(int32_t id);
int32_t GetItemCategory(int32_t id);
int32_t GetItemKind(int32_t id);
std::string GetItemIconName(int32_t id);
int32_t GetItemParam(int32_t id, int32_t k);
bool IsItemEquipment(int32_t id);
// Parameter k, negated for kinds 5, 6 and 7.
int32_t GetItemSignedParam(int32_t id, int32_t k);
int32_t GetItemEffectKind(int32_t id, int32_t e);
bool TestItemFlag(int32_t id, int32_t n);
// Kinds 3 and 4 with one of the three menu-use flags.
bool IsItemUsableInMenu(int32_t id);
bool IsItemEverHeld(int32_t id);
int32_t GetItemCollectionRate();
int32_t GetCompLevel();
void SetCompLevel(int32_t v);
// Rebuilds the display order that the sorted reads below read: call first.
int32_t GetSortedItemCount(int32_t kind);
// The item at position i of an order: 0 the item table, 1-6 the columns of
// the item sort table; 0 outside.
int32_t GetItemValue(int32_t kind, int32_t i);
int32_t BuildItemCategory(int32_t c);
int32_t GetSortedItemId(int32_t i);
int32_t GetSortedItemCount2(int32_t i);
std::string GetSortedItemName(int32_t i);
int32_t FindSortedItem(int32_t kind, int32_t id);  // 0 when not listed
bool UseItemOnMember(int32_t item, int32_t target);
bool CanUseItemOnMember(int32_t item, int32_t target);
int32_t GetItemGainCount();
// The newly-obtained list (the latest last): its size, the item id of entry
// i (0 outside) and whether an item is in it.
int32_t GetItemSortCount();
int32_t GetItemListId(int32_t i);
bool IsItemInList(int32_t id);
// The target of a member use: 1 one member, 2 the whole party, 0 neither.
int32_t GetEquipKind(int32_t id);
// The message text the last use test left.
std::string GetLastItemMessage();
uint64_t GetItemGainEntry(int32_t i);  // id low, count high; 0 outside
bool EquipItem(int32_t item, int32_t chara, bool flag);
bool EquipItemSlot1(int32_t item, int32_t chara, bool flag);
bool EquipItemSlot2(int32_t item, int32_t chara, bool flag);
bool EquipItemSlot3(int32_t item, int32_t chara, bool flag);
bool EquipItemSlot4(int32_t item, int32_t chara, bool flag);
int32_t GetDolm();
void AddDolm(int32_t amount);
int32_t GetTotalSpent();
int32_t GetRecipeCount();
int32_t IndexOfCook(int32_t id);
int32_t GetCookId(int32_t i);
std::string GetCookName(int32_t i);
std::string GetCookHelp(int32_t i);      // the text of word 2
std::string GetCookIconName(int32_t i);  // empty without a recipe
int32_t GetCookLikedMask(int32_t i);
int32_t GetCookDislikedMask(int32_t i);
// Every recipe but 8, which opens once the story passes 1999999.
bool IsCookRecipeOpen(int32_t id);
bool TryCook(int32_t cook, int32_t i);
int32_t GetMemberCookLevel(int32_t position, int32_t i);
bool IsRecipeLearned(int32_t id);
void SetRecipeLearned(int32_t id, bool on);
int32_t GetGradeCount();
int32_t GetGradeNo(int32_t i);  // -1 outside the table
int32_t GetGradeId(int32_t i);
int32_t GetGradeCost(int32_t i);
std::string GetGradeName(int32_t i);
std::string GetGradeHelp(int32_t i);
void SetGradeBonus(int32_t i, bool on);
bool TestGradeBonusOfRecord(int32_t i);

// ---- records and statistics ------------------------------------------------------------------------
uint32_t GetPlayTime();
// Frames of play since the last load (0 after a load).
uint32_t GetRecordStat2();
// Statistics counter 8 (saves made through the save screen); the save
// screen adds one to it for every save it starts.
int32_t GetRecordStat4();
void IncRecordStat4();
bool GetClearFlag();  // any non-zero cleared value
int32_t GetStoryProgress();
int32_t GetProgressWord99();
int32_t GetProgressArrayA(int32_t i);
int32_t GetProgressArrayB(int32_t i);
bool TestEventBit(int32_t n);  // bit n mod 8 of byte n / 8
int32_t GetDistanceRaw();
float GetDistanceFloat();
int32_t GetDistanceWhole();
int32_t GetPartyDataA();
int32_t GetPartyDataC();
int32_t GetPartyDataD();
uint32_t GetRecord4();
int32_t GetMaxDamage();
int32_t GetMaxHits();
int32_t GetBattleRecord();
float GetBestFloat();
int32_t GetArena30Time();
int32_t GetArenaRecord(int32_t chara);
int32_t GetArenaSpecialRecord();
int32_t ReturnZero();

// ---- world, synopsis and battle books (table indexes) ---------------------------------------------
int32_t GetWorldCount();
int32_t IndexOfWorld(int32_t id);
int32_t GetWorldId(int32_t i);
int32_t GetWorldWord3(int32_t i);
int32_t GetWorldWord4(int32_t i);  // the list-value count, 0..16
int32_t GetWorldValue(int32_t i, int32_t j);
bool IsWorldMapBit(int32_t n);
// The place's name, description and picture name for the story's stage.
std::string GetWorldItemText(int32_t i);
std::string GetWorldShopText(int32_t i);
std::string GetWorldMonsterText(int32_t i);
int32_t GetSynopsisCount();
int32_t IndexOfSynopsis(int32_t id);
int32_t GetSynopsisId(int32_t i);
int32_t GetSynopsisWord1(int32_t i);
int32_t GetSynopsisWord2(int32_t i);
std::string GetSynopsisTitle(int32_t i);
std::string GetSynopsisText(int32_t i);
std::string GetSynopsisImageName(int32_t i);
std::string GetSynopsisImageName2(int32_t i);
bool IsSynopsisSeen(int32_t n);
int32_t GetBattleBookCount();
int32_t IndexOfBattleBook(int32_t id);
int32_t GetBattleBookId(int32_t i);
int32_t GetBattleBookWord2(int32_t i);
std::string GetBattleBookTitle(int32_t i);
std::string GetBattleBookText(int32_t i);
void SetBattleBookBit(int32_t n, bool on);
bool TestBattleBookBit(int32_t n);

// ---- monster book (monster table indexes unless an id is named) ------------------------------------
int32_t GetMonsterCount();
int32_t GetMonsterBookNo(int32_t id);  // -1 without a record of the id
std::string GetMonsterName(int32_t i);
std::string GetMonsterHelp(int32_t i);
// Word `word` of the record (the words the book hands on unchanged).
int32_t GetMonsterWord(int32_t i, int32_t word);
int32_t GetMonsterWord39(int32_t i, int32_t j);
int32_t GetMonsterAttr(int32_t i, int32_t j);
// HP and TP at the selected rank; the five further parameters at most 9999.
uint32_t GetMonsterHp(int32_t i);
uint32_t GetMonsterTp(int32_t i);
int32_t GetMonsterStat2(int32_t i);
int32_t GetMonsterStat3(int32_t i);
int32_t GetMonsterStat4(int32_t i);
int32_t GetMonsterStat5(int32_t i);
int32_t GetMonsterStat7(int32_t i);
int32_t GetMonsterEncounterValue(int32_t id, int32_t j);
int32_t GetMonsterEncounterSlots();
int32_t GetMonsterGroupValue(int32_t id, int32_t j);
int32_t GetMonsterGroupSlots();
bool IsEnemyEncountered(int32_t id);
bool IsEnemyBookMarked(int32_t id);
void SetEnemyBookBit(int32_t id);
int32_t GetEnemyBookRate();

// ---- platform user and rankings -----------------------------------------------------------------------
bool IsUserSignedIn();
bool IsSteamUserLoggedOn();
int32_t GetActiveUser();  // -1 without one
int32_t GetActiveUserRaw();
// The player (0-3) controlling party position i (0-3), negative when none;
// 0 for other positions.
int32_t GetUserSlot(int32_t i);
// The refresh of boards 1, 2, 3 and 4, then board -1.
void QueueLeaderboardUpdate();
// The platform overlay on a user (by 64-bit id) and on the game's store
// page; true.
bool ShowSteamUserOverlay(uint64_t steamId);
bool ShowSteamStoreOverlay();
void Nop2();
void Nop3();

// ---- the sound theater's titles, tracks and entries -----------------------------------------------
int32_t SoundTheaterGetCount(int32_t kind);  // kind 1: the titles
int32_t SoundTheaterGetEntryValue(int32_t value, int32_t field);
int32_t SoundTheaterGetEntryValue2(int32_t entry, int32_t field);
int32_t SoundTheaterGetTrackValue(int32_t track, int32_t field);
std::string SoundTheaterGetTitleText(int32_t title, int32_t field);
std::string SoundTheaterGetTrackText(int32_t track, int32_t field);

// ---- shops, compose recipes, cooking state and grade points (menu_if_shops.cpp) ---------------------
// The selected shop (its successors followed as far as the story allows),
// its name (empty when no record has the selected id) and its goods (0
// outside or without a shop).
void SelectShop(int32_t shopId);
std::string GetShopName();
int32_t GetShopItemCount();
int32_t GetShopItem(int32_t i);
// Compose recipe e (0-2) of an item: fee, key-material slot, material a
// (0-5) and its needed count, and the number of recipes.
int32_t GetItemEffectWord102(int32_t id, int32_t e);
int32_t GetItemEffectWord103(int32_t id, int32_t e);
int32_t GetItemEffectArgA(int32_t id, int32_t e, int32_t a);
int32_t GetItemEffectArgB(int32_t id, int32_t e, int32_t a);
int32_t GetItemParam149(int32_t id);
// Recipe j (0-2) of an item known.
bool IsItemBookBit(int32_t id, int32_t j);
void SetItemBookBit(int32_t id, int32_t j);
// One more composed item.
void AddComposeCount();
int32_t GetComposeCount();
// 0-8: the over-limit levels open (0 before the over-limit is unlocked).
int32_t GetStoryStage();
// Recipe words by table row: 6 revives, 7 cures, 8 and 9 the love and
// dislike masks, 48 and 49 the lasting effect's kind and value.
int32_t GetCookWord6(int32_t i);
int32_t GetCookWord7(int32_t i);
int32_t GetCookWord8(int32_t i);
int32_t GetCookWord9(int32_t i);
int32_t GetCookWord48(int32_t i);
int32_t GetCookWord49(int32_t i);
// Words 4 and 5 (the HP and TP recovery percentages) and the effect text.
int32_t GetCookWord4(int32_t i);
int32_t GetCookWord5(int32_t i);
std::string GetCookEffectText(int32_t i);
// Word 116 of compose recipe e (0-2).
int32_t GetItemEffectWord116(int32_t id, int32_t e);
// The cooked flag, the selected cook (GetBestRecipe answers the first
// member's id, stored, when the stored cook is not in the party) and the
// selected recipe id; SetCookLastRecipe stores the cook, SetCookLastCook
// the recipe.
int32_t GetCookFlag();
void SetCookFlag(int32_t value);
int32_t GetBestRecipe();
void SetCookLastRecipe(int32_t chara);
int32_t GetCookRecord();
void SetCookLastCook(int32_t recipe);
// Cooking shortcut slots 0-3: recipe id (GetCounter, SetCounterA) and cook
// (GetCookCount, SetCounterB).
int32_t GetCounter(int32_t slot);
int32_t GetCookCount(int32_t slot);
void SetCounterA(int32_t slot, int32_t recipe);
void SetCounterB(int32_t slot, int32_t chara);
// Rebuilds the ingredient records of recipe row `i` and answers whether the
// cook (0: nobody in particular) can cook it now; row 0 is false.
bool LearnRecipe(int32_t i, int32_t cook);
int32_t GetCookResultCount();
std::string GetCookResultText(int32_t a);      // a category record's name
std::string GetCookResultItemName(int32_t a);  // an item record's name
int32_t GetCookResultItem(int32_t a);          // an item record's item (0 for a category)
int32_t GetCookResultWord10(int32_t a);        // category
int32_t GetCookResultWord11(int32_t a);        // needed
int32_t GetCookResultWord12(int32_t a);        // held
int32_t GetCookResultWord13(int32_t a);        // 1 category, 0 item
// The last cooking: success, HP and TP recovery percentages, the recipe
// cooked, the repetition bonus (0 or negative), a recipe learned (0 none)
// and the items it used up.
bool GetCookStateFlag();
bool GetCookStateFlag2();
int32_t GetCookLastRecipe();
int32_t GetCookLastCook();
int32_t GetCookStateWord2();
int32_t GetCookStateWord6();
int32_t GetCookStateValue();
int32_t GetCookListSize();
int32_t GetCookEffectWord0(int32_t i);
int32_t GetCookEffectWord1(int32_t i);
// The grade points, and the carry-over of a loaded cleared game's grade
// points and of the parts its chosen bonuses carry.
float GetFloatRecord();
void SetFloatRecord(float value);  // kept within 0 and 99999
void CarryOverPartyData();
bool CarryOverGameData();

// ---- the status, arts and skill screens ----------------------------------------------------------
int32_t GetItemParam156(int32_t id);  // the attachment model value
// The all-attachments check: when every item of kind 10 with an attachment
// value is held, achievement flag 48 is raised. True when it was.
bool HasNewItems();
// Remaining skill points and their maximum.
int32_t GetMemberEquipExtra1(int32_t position);
int32_t GetMemberEquipExtra2(int32_t position);
// The member's worn equipment provides the skill.
bool IsMemberSkillKnown(int32_t position, int32_t skill);
// The menu 3D model of a character chosen (any model shown before is
// released first), made again after a title change, or set to its idle
// motion; each asks for a refresh of the character's field model.
void SelectMenuModel(int32_t chara);
void ReleaseMenuModel(int32_t chara);
void PlayMenuModelIdle(int32_t chara);

// ---- the library row's screens (menu_if_library.cpp) ------------------------------------------------
// The id of the battle-book page unlocked last.
int32_t GetBattleBookValue();
// Monster record words by record index (7 enemy id, 10, 27 book category,
// 36-38, 47 an item, 61 icon cell, 64 counts in the book, 65 place id, 66
// place image cell).
int32_t GetMonsterWord7(int32_t i);
int32_t GetMonsterWord10(int32_t i);
int32_t GetMonsterWord27(int32_t i);
int32_t GetMonsterWord36(int32_t i);
int32_t GetMonsterWord37(int32_t i);
int32_t GetMonsterWord38(int32_t i);
int32_t GetMonsterWord47(int32_t i);
int32_t GetMonsterWord61(int32_t i);
int32_t GetMonsterWord64(int32_t i);
int32_t GetMonsterWord65(int32_t i);
int32_t GetMonsterWord66(int32_t i);
// Item parameters: 159 counts in the item book, 25 + j (0-2) and 57 + j
// dropping monsters, 89 + j (0-1) places.
int32_t GetItemParam159(int32_t id);
int32_t GetItemParam25(int32_t id, int32_t j);
int32_t GetItemParam57(int32_t id, int32_t j);
int32_t GetItemParam89(int32_t id, int32_t j);
int32_t GetItemParam92(int32_t id, int32_t j);  // p[92 + j], j 0-8
// Statistics counters 6, 12, 18 and 20.
int32_t GetRecordStat3();
int32_t GetRecordStat8();
int32_t GetRecordStat14();
int32_t GetRecordStat16();
int32_t GetRecordStat20();  // counter 35
// The completion level as a whole percentage; the best clear time and the
// fastest battle in frames; battle totals B, C and D.
int32_t GetPartyDataG();
int32_t GetRecordClock();
int32_t GetPartyDataB();
int32_t GetGameRecordA();
int32_t GetGameRecordB();
int32_t GetGameRecordC();
int32_t GetScenarioWord99();
// The leaderboard service has a job queued or running.
bool IsBusyState();
// Queues the download of a board: mode 0 the entries around the player
// (-9..+10), otherwise the global ranks 1-20.
void QueueLeaderboardScore(int32_t board, int32_t mode);

// ---- the world navigation view ------------------------------------------------------------------------
// The world-map menu drives the field's navigation display: its small view
// beside the place list, its full-screen view, the marked place and the
// move of the party onto a place's entry. Tests may replace the field's
// side with these hooks: a place's usable navigation entry and its x and z,
// the state of entry n (1-75), and the move of the party onto an entry.
struct WorldNaviHooks {
  bool (*findEntry)(int32_t placeId, float* x, float* z) = nullptr;
  int32_t (*entryState)(int32_t entry) = nullptr;
  void (*moveParty)(float x, float z, bool vehicle) = nullptr;
};
void SetWorldNaviHooks(const WorldNaviHooks& hooks);
// The display's state as the menu set it: open (the field's navigation
// switch), the view mode, its window (x, y, width, height), the marked place
// (150 the player), its draw order, colour and the scroll of the
// full-screen mode.
struct WorldNaviView {
  bool open = false;
  int32_t mode = 0;
  float rect[4] = {};
  int32_t selected = 0;
  int32_t order = 0;
  uint32_t color = 0;
  float scroll[2] = {0, 0};
};
WorldNaviView GetWorldNaviView();
// Opens the field's display (unless on the world map, where it stays open)
// in the small view, white, order 15, marking the player; the switch on.
void OpenWorldNavi();
// The switch off; off the world map the display closes too.
void CloseWorldNavi();
// Marks a place (the display's selection).
void SetWorldNaviMode(int32_t placeId);
// Modes 0 and 2: the 525 x 420 window at (577, 60); mode 1: 1280 x 1024
// centred, scrolled by the movement actions.
void ScrollWorldNavi(int32_t mode);
// Moves the party onto the place's navigation entry on the world map; false
// (nothing moves) under the control lock (flag 11), off the world map (flag
// 12 clear), with vehicle 0's state 0 or less, without an entry, or without
// a player character.
bool SetWorldViewCamera(int32_t placeId);
// The share of navigation entries 1-75 (entry 29 left out) in state n (1 or
// 2; 0 for other n) of the 74 counted.
float GetWorldNaviRate(int32_t n);

}  // namespace MenuIF

// ---- menu text utilities ---------------------------------------------------------------------------
// Text-object control bytes: 1 size, 2 spacing, 3 colour, 4 name tag, 5
// glyph value, 6 key tag, 11 text slot and 13 ruby carry an argument in
// parentheses; 7-10 and 12 are layout codes.

// Replaces `find` left to right, each search starting after the previous
// replacement, at most `count` times (negative: all). An empty `find`
// replaces nothing.
void ReplaceInString(std::string* text, const std::string& find, const std::string& replacement, int32_t count);
// 1 + one per character (a UTF-8 sequence by its lead byte), 128 per text
// slot code, 32 per name-tag code and 1 per other control byte.
int32_t TextDisplayLength(const char* text);
// The text without control codes: new lines and page breaks removed, codes
// with an argument removed with it, a name tag left as its first field.
void PlainMenuText(std::string* text);
// The display name of a track and its list line cut to `maximum`
// characters.
std::string SoundTheaterFormatTrackName(int32_t entry, int32_t track);
std::string SoundTheaterFormatTrackLine(const char* source, int32_t maximum, int32_t entry, int32_t track);
// 0 for a music track, 1 for a voice track; else -1 for a category id
// (-1 .. -7), -2 otherwise.
int32_t SoundTheaterTrackCategory(int32_t track);
