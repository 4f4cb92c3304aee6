// The game data: the one record of game progress (party and order, play
// time, money, held counts, book bit sets, records and counters, cooking
// history, grade points and bonuses), whose first 18904 bytes are the save
// block "PARTY_DATA", followed by the nine member records, each its own
// 16400-byte block "PC_STATUS1" to "PC_STATUS9". Values are clamped, never
// wrapped; ids, positions, bits and indices outside their ranges change
// nothing and read as 0. Operations raise game flags where events happen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/save/save_image.h"

namespace game::state {

inline constexpr uint32_t kPartyDataSize = 18904;
inline constexpr uint32_t kMemberRecordSize = 16400;
inline constexpr int32_t kItemIds = 3072;
inline constexpr int32_t kCounterMax = 999999999;

// The item columns the game data reads (category, kind, set marker, clear
// marker, collectable), from the item table through one seam.
struct ItemColumns {
  int32_t category = 0;
  int32_t kind = 0;
  int32_t setMarker = 0;
  int32_t clearMarker = 0;
  int32_t collectable = 0;
};
using ItemColumnsSource = bool (*)(int32_t id, ItemColumns* out);
// Without a source no item has a row.
void SetItemColumnsSource(ItemColumnsSource source);
// The columns of item `id`; false (zeros) when it has no row.
bool GetItemColumns(int32_t id, ItemColumns* out);

// Services of higher layers the game data reads; the start-up installs
// them. Missing ones answer nothing (0, none).
struct GameDataHooks {
  int32_t (*storyValue)() = nullptr;  // first word of the scenario work area
  void (*requestPcModelRefresh)(int32_t member) = nullptr;
  float (*chatCompletionRate)() = nullptr;  // percent of skits seen
  // The strategy table's default-name text of a strategy (0: none).
  uint32_t (*strategyDefaultName)(int32_t index) = nullptr;
  // The strategy table's preset value of member k (1-9) and setting j
  // (0-7); false when the table has no entry for the strategy.
  bool (*strategyPreset)(int32_t index, int32_t member, int32_t setting, int32_t* value) = nullptr;
  // Text of a text id (null: none).
  const char* (*textById)(uint32_t id) = nullptr;
  // The world table: its row count and row `index`'s id and region (the
  // region word is also the place's scene kind).
  int32_t (*worldRowCount)() = nullptr;
  bool (*worldRow)(int32_t index, int32_t* id, int32_t* region) = nullptr;
  // The enemy table: row count, row `index`'s enemy id and book listing,
  // and the listing of an enemy id (-1 no record, 0 not listed, 1 listed).
  int32_t (*enemyRowCount)() = nullptr;
  bool (*enemyRow)(int32_t index, int32_t* id, bool* listed) = nullptr;
  int32_t (*enemyListing)(int32_t id) = nullptr;
  // The area value of the place the party is in (0: none).
  int32_t (*areaValue)() = nullptr;
};
void SetGameDataHooks(const GameDataHooks& hooks);
const GameDataHooks& GetGameDataHooks();

// The saved part, byte for byte as stored.
struct PartyData {
  uint32_t revision;
  uint32_t leader;
  uint32_t party[9];
  uint32_t playTime;
  int32_t money;
  uint32_t reserved0;
  int32_t held[kItemIds];
  uint32_t everHeld[97];
  int32_t controlModes[4];
  int32_t strategySelection[3];
  char strategyNames[32][64];
  float grade;
  uint32_t reserved1;
  int32_t lastCook;
  int32_t lastRecipe;
  uint32_t recipeBits[17];
  int32_t counters[4];
  int32_t cookCounters[4];
  uint8_t cookFlag, cookFlagPad[3];
  int32_t partyDataA;
  int32_t highestMoney;
  int32_t moneySpent;
  int32_t downCounter;
  int32_t partyDataD;
  uint32_t bestClearTime;
  int32_t partyDataC;
  int32_t battleTotalA;
  int32_t battleTotalB;
  int32_t battleRecord;
  int32_t maxDamage;
  float bestGrade;
  int32_t maxHits;
  int32_t damageTaken;
  int32_t damageDealt;
  int32_t totalBattleTime;
  int32_t fastestBattle;
  int32_t partyDataI;
  int32_t partyDataJ;
  uint32_t specialEnemyBits;
  int32_t battleCounter;
  int32_t battleTotalC;
  int32_t battleTotalD;
  int32_t partyDataK;
  uint32_t specialPartyFrames;
  uint32_t reserved2;
  double walkedDistance;
  int32_t specialEnemyBattles;
  int32_t arena30Time;
  int32_t spareRecord;
  int32_t arenaRecords[9];
  int32_t specialArenaRecord;
  uint8_t reserved3[356];
  float overLimitsPoints;
  uint32_t reserved4;
  int32_t mealKind;
  int32_t mealValue;
  int32_t mealCountdown;
  int32_t completionLevel;
  uint32_t usedBits[97];
  uint32_t deliveredBits[97];
  uint32_t reserved5[97];
  uint32_t itemBookBits[3][97];
  uint32_t monsterBookBits[33];
  uint32_t synopsisBits[33];
  uint32_t battleBookBits[9];
  uint32_t skitBits[33];
  uint32_t encounteredBits[33];
  uint32_t worldMapBits[9];
  int32_t lastWorldMapBit;
  int32_t orderSlots[3][9];
  uint32_t joinedMask;
  int32_t partyDataF;
  int32_t cookHistory[16][4];
  uint32_t framesSinceCooking;
  uint32_t gradeBonus[5];
  uint32_t resultVoiceBits[17];
  int32_t cleared;
  int32_t lastBattleBookBit;
  int32_t worldPlace;
  int32_t placeCounter;
  uint32_t reserved6[2];
  uint8_t campFlag, campFlagPad[3];
  uint32_t runTime;
  uint32_t reserved7;
};
static_assert(sizeof(PartyData) == kPartyDataSize);
static_assert(offsetof(PartyData, held) == 56 && offsetof(PartyData, controlModes) == 12732);
static_assert(offsetof(PartyData, grade) == 14808 && offsetof(PartyData, cookFlag) == 14924);
static_assert(offsetof(PartyData, walkedDistance) == 15032 && offsetof(PartyData, overLimitsPoints) == 15448);
static_assert(offsetof(PartyData, specialEnemyBattles) == 15040);
static_assert(offsetof(PartyData, completionLevel) == 15468 && offsetof(PartyData, itemBookBits) == 16636);
static_assert(offsetof(PartyData, orderSlots) == 18404 && offsetof(PartyData, cookHistory) == 18520);
static_assert(offsetof(PartyData, cleared) == 18868 && offsetof(PartyData, runTime) == 18896);

}  // namespace game::state

// Registers "PARTY_DATA" and the nine member blocks, then resets the record
// and initialises the nine members.
void GameDataReset();

class CPCStatus;

class CGameData {
 public:
  game::state::PartyData data;
  // Runtime part, never saved.
  int32_t regularBattleOption;
  int32_t battleOption;
  uint32_t framesSinceLoad;
  int32_t battleWork;
  int32_t storedEnemyBookRate;
  int32_t storedItemRate;
  int32_t heldBackup[game::state::kItemIds];
  int32_t sceneKind;
  uint8_t forbidSpecial;
  int32_t lastVictoryVoice;
  // The statistics counters the menus count and show (counter 8: saves
  // made). The saved record has no place for them.
  static constexpr int32_t kRecordStats = 36;
  int32_t recordStats[kRecordStats];

  // The member records by character id (1-9) and by party position; null
  // otherwise.
  CPCStatus* GetPCStatus(int32_t id) const;
  CPCStatus* GetPartyMemberStatus(int32_t position) const;

  // Party.
  int32_t GetPartyTop() const { return int32_t(data.leader); }
  void SetPartyTop(int32_t id);
  int32_t GetLeaderPosition() const;
  void PartyIn(int32_t id);
  bool PartyOut(int32_t id);
  bool IsInParty(int32_t id) const;
  int32_t GetPartyCount() const;
  // Clears the ailments of every party member and restores that percentage
  // of their maximum HP and TP.
  void RecoverParty(int32_t percent);
  // Recomputes every party member's derived values.
  void RecomputeParty();
  // Whether the front line (the first four members) can still fight: one
  // with HP above 0 and without ailment 8, among those with skill 444 in
  // effect when any has it, else among all four.
  bool HasActiveFighter() const;
  // Duration factors of the first party member with skill 301 (A) or 300
  // (B) in effect: the skill's value x 0.01; 1.0 when none has it (or the
  // value is not a finite number).
  float GetPartySkillFactorA() const;
  float GetPartySkillFactorB() const;
  // The leader's current model name; null without a leader.
  const char* GetLeaderModelName() const;
  int32_t GetPartyMember(int32_t position) const;
  int32_t GetPartyPosition(int32_t id) const;
  void SetPartyOrder(int32_t position, int32_t id);
  uint32_t GetPartyMask() const;
  bool IsAnyInPartyMask(uint32_t mask) const { return (GetPartyMask() & mask) != 0; }
  void PushOrder(int32_t slot);
  void PopOrder(int32_t slot, uint32_t flags);
  void SetControlMode(int32_t position, int32_t mode);
  int32_t GetControlMode(int32_t position) const;
  int32_t CycleControlMode(int32_t position);
  void SetFormationValue(int32_t slot, int32_t index);
  int32_t GetFormationValue(int32_t slot) const;
  void SetStrategyName(int32_t index, const char* text);
  const char* GetStrategyName(int32_t index) const;
  const char* GetSlotStrategyName(int32_t slot) const { return GetStrategyName(GetFormationValue(slot)); }
  int32_t ClearFirstStrategyName();
  void ResetStrategy(int32_t index);
  int32_t GetBattleOption(bool current) const { return current ? battleOption : regularBattleOption; }
  void SetBattleOption(int32_t option);
  void SetBattleWork(int32_t value) { battleWork = value; }
  int32_t GetBattleWork() const { return battleWork; }

  // Time, money and grade.
  uint32_t GetPlayTime() const { return data.playTime; }
  void SetPlayTime(uint32_t frames) { data.playTime = frames; }
  uint32_t GetRunTime() const { return data.runTime; }
  void SetRunTime(uint32_t frames) { data.runTime = frames; }
  void AddPlayFrame();
  void FrameTick();
  int32_t GetDolm() const { return data.money; }
  void SetDolm(int32_t amount);
  void AddDolm(int32_t amount);
  int32_t GetTotalSpent() const { return data.moneySpent; }
  void DecrementPartyCounter() { --data.downCounter; }
  void SetGrade(float value);
  float AddGrade(float value);
  float GetGrade() const { return data.grade; }
  void SetBestGrade(float value);
  float GetBestGrade() const { return data.bestGrade; }
  void SetGradeBonus(int32_t bit, bool on);
  bool TestGradeBonus(int32_t bit) const;
  void SetClearFlag(int32_t value) { data.cleared = value; }
  int32_t GetClearFlag() const { return data.cleared; }
  // The cleared value inside the "PARTY_DATA" block of an image.
  static int32_t GetLoadedClearFlag(const uint8_t* image, size_t size);
  uint32_t GetBestClearTime() const { return data.bestClearTime; }
  uint32_t KeepBestClearTime(uint32_t frames);

  // Items.
  int32_t GetItemCount(int32_t id) const;
  void SetItemCount(int32_t id, int32_t count);
  int32_t AddItemCount(int32_t id, int32_t delta);
  int32_t GetMaxItemCount(int32_t id) const;
  void MarkItemEverHeld(int32_t id);
  bool IsItemEverHeld(int32_t id) const;
  int32_t GetItemCollectionRate() const;
  int32_t UpdateItemCollectionRate() { return storedItemRate = GetItemCollectionRate(); }
  int32_t GetItemRate() const { return storedItemRate; }
  void SetItemUsed(int32_t id, bool on);
  bool IsItemUsed(int32_t id) const;
  void SetItemDelivered(int32_t id, bool on);
  bool IsItemSetComplete();
  void PushItemCounts();
  void PopItemCounts();
  bool IsItemBookBit(int32_t id, int32_t entry) const;
  void SetItemBookBit(int32_t id, int32_t entry);

  // Books.
  void SetEnemyBookBit(int32_t id);
  bool IsEnemyBookMarked(int32_t id) const;
  int32_t GetEnemyBookRate() const;
  int32_t GetStoredEnemyBookRate() const { return storedEnemyBookRate; }
  void SetEnemyEncountered(int32_t id);
  bool IsEnemyEncountered(int32_t id) const;
  void UpdateRates(uint32_t flags);
  void SetBattleBookBit(int32_t bit, bool on);
  bool IsBattleBookBit(int32_t bit) const;
  void SetWorldMapBit(int32_t bit);
  bool IsWorldMapBit(int32_t bit) const;
  void SetChatSeen(int32_t index, bool on);
  bool IsChatSeen(int32_t index) const;
  float GetChatRate() const;
  void SetCompLevel(int32_t level) { data.completionLevel = level; }
  int32_t GetCompLevel() const { return data.completionLevel; }

  // Places.
  void SetWorldPlace(int32_t id);
  int32_t GetWorldPlace() const;
  void SetSceneKind(int32_t kind) { sceneKind = kind; }
  int32_t GetSceneKind() const;
  void SetPlaceCounter(int32_t value) { data.placeCounter = value; }
  int32_t GetPlaceCounter() const { return data.placeCounter; }
  void AddPlaceCounter(int32_t delta);
  int32_t GetWorldMapRate(int32_t region) const;

  // Enemy, synopsis and result-voice bits.
  void SetEnemyKilled(int32_t bit, bool on);
  bool IsEnemyKilled(int32_t bit) const;
  int32_t CountEnemiesKilled() const;
  void SetSynopsisSeen(int32_t id);
  void ClearSynopsisSeen(int32_t id);
  bool IsSynopsisSeen(int32_t id) const;
  void SetResultVoiceFlag(int32_t bit, bool on);
  bool TestResultVoiceFlag(int32_t bit) const;
  // The last victory voice-action entry used (0: none).
  int32_t GetValue167884() const { return lastVictoryVoice; }
  void SetValue167884(int32_t id) { lastVictoryVoice = id; }
  // The area value (0 on the world map).
  int32_t GetPartyDataValue() const;
  void SetLastWorldMapBit(int32_t v) { data.lastWorldMapBit = v; }
  int32_t GetLastWorldMapBit() const { return data.lastWorldMapBit; }

  // Cooking and meals.
  int32_t GetLastCook();
  void SetLastCook(int32_t id) { data.lastCook = id; }
  int32_t GetLastRecipe() const { return data.lastRecipe; }
  void SetLastRecipe(int32_t id) { data.lastRecipe = id; }
  int32_t GetCounter(int32_t i) const { return i >= 0 && i < 4 ? data.counters[i] : 0; }
  void SetCounter(int32_t i, int32_t v);
  int32_t GetCookCount(int32_t i) const { return i >= 0 && i < 4 ? data.cookCounters[i] : 0; }
  void SetCookCount(int32_t i, int32_t v);
  bool IsRecipeLearned(int32_t id) const;
  void SetRecipeLearned(int32_t id, bool on);
  // Learned recipes among the recipe table's rows (row 0, the placeholder,
  // left out); "regular" leaves out recipe 42 too. The rates divide by the
  // table's rows (0 for an empty table).
  int32_t CountLearnedRecipes() const;
  int32_t CountLearnedRegularRecipes() const;
  int32_t GetRecipeLearnRate() const;
  int32_t GetRecipeRate() const;
  uint8_t GetCookFlag() const { return data.cookFlag; }
  void SetCookFlag(uint8_t v) { data.cookFlag = v; }
  void TickMealEffect();
  uint32_t GetFramesSinceCooking() const { return data.framesSinceCooking; }
  void CountFrameSinceCooking() { ++data.framesSinceCooking; }
  void ClearFramesSinceCooking() { data.framesSinceCooking = 0; }
  void SetMealEffect(int32_t kind, int32_t value, int32_t countdown);
  int32_t GetMealEffectKind() const { return data.mealKind; }
  int32_t GetMealEffectValue() const { return data.mealValue; }
  int32_t GetMealEffectTime() const { return data.mealCountdown; }
  void PushCookHistory(int32_t cook, int32_t recipe, int32_t success, int32_t level);
  const int32_t* GetCookHistory(int32_t i) const { return i >= 0 && i < 16 ? data.cookHistory[i] : nullptr; }

  // Records: clamped to 0..999999999 unless noted.
  void SetPartyDataA(int32_t v) { data.partyDataA = v; }  // no clamp
  void AddPartyDataA(int32_t d);
  int32_t GetPartyDataA() const { return data.partyDataA; }
  void SetPartyDataD(int32_t v) { data.partyDataD = v; }  // no clamp
  void IncrementPartyDataD() { ++data.partyDataD; }
  int32_t GetPartyDataD() const { return data.partyDataD; }
  void SetPartyDataC(int32_t v) { data.partyDataC = v < 0 ? 0 : v; }
  int32_t GetPartyDataC() const { return data.partyDataC; }
  void SetPartyDataF(int32_t v);
  int32_t AddPartyDataF(int32_t d);
  int32_t GetPartyDataF() const { return data.partyDataF; }
  void SetBattleTotalB(int32_t v);
  void AddBattleTotalB(int32_t d);
  int32_t GetBattleTotalB() const { return data.battleTotalB; }
  void SetBattleTotalC(int32_t v);
  void AddBattleTotalC(int32_t d);
  int32_t GetBattleTotalC() const { return data.battleTotalC; }
  void SetBattleTotalD(int32_t v);
  void AddBattleTotalD(int32_t d);
  int32_t GetBattleTotalD() const { return data.battleTotalD; }
  void SetBattleRecord(int32_t v);
  int32_t GetBattleRecord() const { return data.battleRecord; }
  void SetMaxDamage(int32_t v);
  int32_t GetMaxDamage() const { return data.maxDamage; }
  void SetMaxHits(int32_t v);
  int32_t GetMaxHits() const { return data.maxHits; }
  void SetDamageTaken(int32_t v);
  void AddDamageTaken(int32_t d);
  void SetTotalBattleTime(int32_t v);
  void AddTotalBattleTime(int32_t d);
  void SetFastestBattle(int32_t v);
  int32_t GetFastestBattle() const { return data.fastestBattle; }
  void SetPartyDataI(int32_t v);
  void AddPartyDataI(int32_t d);
  int32_t GetPartyDataI() const { return data.partyDataI; }
  void SetPartyDataJ(int32_t v);
  void AddPartyDataJ(int32_t d);
  int32_t GetPartyDataJ() const { return data.partyDataJ; }
  void SetBattleCounter(int32_t v);
  int32_t GetBattleCount() const { return data.battleCounter; }
  void SetPartyDataK(int32_t v);
  void AddPartyDataK(int32_t d);
  int32_t GetPartyDataK() const { return data.partyDataK; }
  void SetSpecialEnemyBattles(int32_t v);
  void AddSpecialEnemyBattles(int32_t d);
  int32_t GetSpecialEnemyBattles() const { return data.specialEnemyBattles; }
  void SetArena30Time(int32_t v);
  int32_t GetArena30Time() const { return data.arena30Time; }
  void SetSpareRecord(int32_t v) { data.spareRecord = v; }  // no clamp
  void SetArenaSpecialRecord(int32_t v);
  int32_t GetArenaSpecialRecord() const { return data.specialArenaRecord; }
  void AddPartyDataC(int32_t delta);
  void SetBattleTotalA(int32_t value);
  void AddBattleTotalA(int32_t delta);
  void SetDamageDealt(int32_t value);
  void AddDamageDealt(int32_t delta);
  int32_t GetDamageDealt() const { return data.damageDealt; }
  void SetArenaRecord(int32_t id, int32_t value);
  int32_t GetArenaRecord(int32_t id) const;

  // Over-limits points.
  int32_t GetOverLimitsMaxLevel() const;
  float SetOverLimitsPoint(float value);
  float AddOverLimitsPoint(float value);
  int32_t GetOverLimitsPointRaw() const { return int32_t(data.overLimitsPoints); }
  float GetOverLimitsPointLevels() const { return data.overLimitsPoints / 100.0f; }
  int32_t GetOverLimitsWholeLevels() const { return int32_t(data.overLimitsPoints / 100.0f); }

  // Characters 1, 2, 4 and 6 in the party wearing items 1052, 1061, 1082
  // and 1074 in slot 5.
  bool IsSpecialPartyFormed() const;
  void CountSpecialPartyFrame(bool formed);
  void AddWalkDistance(double distance);

  // The "PARTY_DATA" reset, the field reset without the new-item list.
  void ResetFields();
};

// The one record; zeroed at process start.
CGameData& GetGameData();
bool PartyDataSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
int32_t ClampInt(int32_t value, int32_t low, int32_t high);
