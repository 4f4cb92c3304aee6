// The menus' facade, books family: records and statistics of the game
// state, the story progress and event bits, the world, synopsis and battle
// books over their menu tables, the monster book over the battle tables at
// the selected battle rank, and the platform user and ranking requests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "engine/file/load_file.h"
#include "engine/login.h"
#include "engine/user_tables.h"
#include "field/map/field_system.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "menu/book/menu_tables.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_context.h"
#include "platform/steam/steam_leaderboards.h"

namespace {

using MenuIF::facade::RecordWord;
using MenuIF::facade::TableWord;
using MenuIF::facade::Text;
using MenuIF::facade::WordAfter;

// The scenario work area's word `word` (0-1023), 0 outside.
int32_t WorkWord(int64_t word) {
  // The area holds little-endian 32-bit words, so a word's offset is four times its number. The
  // parameter is 64 bits wide so that a caller can add a base to any 32-bit index without overflow
  // before the range is checked here.
  const uint8_t* area = ScenarioWorkArea();
  return area && word >= 0 && word < 1024 ? int32_t(base::LoadU32LE(area + 4 * word)) : 0;
}

const uint8_t* Monster(int32_t i) { return i >= 0 ? BTL::CKz5BtlFileEMST::GetRecordByIndex(uint32_t(i)) : nullptr; }

// A monster word at the selected rank: rate x word in unsigned 32-bit
// arithmetic, divided by 100.
uint32_t AtRank(int32_t i, int32_t word, int32_t rate) {
  // Multiplying before dividing keeps the fraction of the rate: a word of 50 at a rate of 150
  // gives 7500 / 100 = 75, where dividing first would give 50. The remainder is dropped, and a
  // missing monster reads as word 0 and gives 0.
  return uint32_t(BTL::GetBattleRankRate(rate)) * uint32_t(RecordWord(Monster(i), word)) / 100u;
}
// Compares while the value is still unsigned, so one above the signed range becomes 9999 and not a
// negative number.
int32_t Capped(uint32_t v) { return v > 9999u ? 9999 : int32_t(v); }

// A zero-terminated name of at most `size` bytes at `offset` of a menu
// table record.
std::string RecordName(const menu::book::MenuTable* table, int32_t index, uint32_t offset, uint32_t size) {
  const uint8_t* r = table ? table->GetRecord(index) : nullptr;
  // The whole field must lie inside the record, otherwise the read could run into the next record
  // or past the table.
  if (!r || offset + size > table->GetRecordSize()) return {};
  const char* name = reinterpret_cast<const char*>(r + offset);
  // strnlen stops at the field's end, so a name that fills all its bytes without a terminating
  // zero is still read correctly: 16 characters from a 16-byte field.
  return std::string(name, strnlen(name, size));
}

}  // namespace

namespace MenuIF {

// ---- records and statistics ----------------------------------------------------

uint32_t GetPlayTime() { return GetGameData().GetPlayTime(); }
uint32_t GetRecordStat2() { return GetGameData().framesSinceLoad; }
int32_t GetRecordStat4() { return GetGameData().recordStats[8]; }
void IncRecordStat4() {
  int32_t& counter = GetGameData().recordStats[8];
  // The counter stops at 999999999. Together with the read in GetRecordStat4 it uses entry 8 of
  // the statistics.
  counter = std::min(counter + 1, 999999999);
}
bool GetClearFlag() { return GetGameData().GetClearFlag() != 0; }
int32_t GetStoryProgress() {
  const game::state::GameDataHooks& h = game::state::GetGameDataHooks();
  // The value comes from a hook that may not be set; the progress then reads as 0.
  return h.storyValue ? h.storyValue() : 0;
}
int32_t GetProgressWord99() { return WorkWord(99); }
// i counts on from word 84, so i = 3 reads word 87. The base is 64 bits wide to keep the sum exact
// for any i; WorkWord then gives 0 outside the area.
int32_t GetProgressArrayA(int32_t i) { return WorkWord(int64_t(84) + i); }
int32_t GetProgressArrayB(int32_t i) { return WorkWord(int64_t(590) + i); }
bool TestEventBit(int32_t n) {
  const uint8_t* flags = ScenarioFlags();
  // The flags are 512 bytes of eight bits, lowest bit first: event 19 is bit 3 of byte 2. The
  // range check also keeps a negative n away from the division, which would round towards zero.
  return flags && n >= 0 && n < 512 * 8 && ((flags[n / 8] >> (n % 8)) & 1) != 0;
}
// This getter and the next two show the same over-limits points: the raw number, the levels with
// their fraction and the whole levels.
int32_t GetDistanceRaw() { return GetGameData().GetOverLimitsPointRaw(); }
float GetDistanceFloat() { return GetGameData().GetOverLimitsPointLevels(); }
int32_t GetDistanceWhole() { return GetGameData().GetOverLimitsWholeLevels(); }
int32_t GetPartyDataA() { return GetGameData().GetPartyDataA(); }
int32_t GetPartyDataC() { return GetGameData().GetPartyDataC(); }
int32_t GetPartyDataD() { return GetGameData().GetPartyDataD(); }
uint32_t GetRecord4() { return GetGameData().GetBestClearTime(); }
int32_t GetMaxDamage() { return GetGameData().GetMaxDamage(); }
int32_t GetMaxHits() { return GetGameData().GetMaxHits(); }
int32_t GetBattleRecord() { return GetGameData().GetBattleRecord(); }
float GetBestFloat() { return GetGameData().GetBestGrade(); }
int32_t GetArena30Time() { return GetGameData().GetArena30Time(); }
int32_t GetArenaRecord(int32_t chara) { return GetGameData().GetArenaRecord(chara); }
int32_t GetArenaSpecialRecord() { return GetGameData().GetArenaSpecialRecord(); }
int32_t ReturnZero() { return 0; }

// ---- world book ------------------------------------------------------------------

int32_t GetWorldCount() { return GetWorldData() ? GetWorldData()->GetCount() : 0; }
// 0 is the answer without a table and also the index of the first record, so a caller that must
// tell them apart has to check GetWorldCount first.
int32_t IndexOfWorld(int32_t id) { return GetWorldData() ? GetWorldData()->IndexOf(id) : 0; }
int32_t GetWorldId(int32_t i) { return int32_t(TableWord(GetWorldData(), i, 0)); }
int32_t GetWorldWord3(int32_t i) { return int32_t(TableWord(GetWorldData(), i, 3)); }
int32_t GetWorldWord4(int32_t i) { return GetWorldData() ? GetWorldData()->GetValueCount(i) : 0; }
// The record's values start at word 9, so j = 2 reads word 11.
int32_t GetWorldValue(int32_t i, int32_t j) { return int32_t(TableWord(GetWorldData(), i, WordAfter(9, j))); }
bool IsWorldMapBit(int32_t n) { return GetGameData().IsWorldMapBit(n); }
// Returns the table's place name; the next two give its description and its picture name, whatever
// their own names suggest.
std::string GetWorldItemText(int32_t i) { return GetWorldData() ? GetWorldData()->GetPlaceName(i) : ""; }
std::string GetWorldShopText(int32_t i) { return GetWorldData() ? GetWorldData()->GetDescriptionText(i) : ""; }
std::string GetWorldMonsterText(int32_t i) { return GetWorldData() ? GetWorldData()->GetPictureName(i) : ""; }

// ---- synopsis ----------------------------------------------------------------------

int32_t GetSynopsisCount() { return GetSynopsisData() ? GetSynopsisData()->GetCount() : 0; }
int32_t IndexOfSynopsis(int32_t id) { return GetSynopsisData() ? GetSynopsisData()->IndexOf(id) : 0; }
int32_t GetSynopsisId(int32_t i) { return int32_t(TableWord(GetSynopsisData(), i, 0)); }
int32_t GetSynopsisWord1(int32_t i) { return int32_t(TableWord(GetSynopsisData(), i, 1)); }
int32_t GetSynopsisWord2(int32_t i) { return int32_t(TableWord(GetSynopsisData(), i, 2)); }
// Word 3 holds a text id that is resolved here, as word 4 is for the text. The image names below
// are characters stored in the record itself and need no lookup.
std::string GetSynopsisTitle(int32_t i) { return Text(TableWord(GetSynopsisData(), i, 3)); }
std::string GetSynopsisText(int32_t i) { return Text(TableWord(GetSynopsisData(), i, 4)); }
// The two image names are neighbouring 16-byte fields, at bytes 32-47 and 48-63 of the record.
std::string GetSynopsisImageName(int32_t i) { return RecordName(GetSynopsisData(), i, 32, 16); }
std::string GetSynopsisImageName2(int32_t i) { return RecordName(GetSynopsisData(), i, 48, 16); }
bool IsSynopsisSeen(int32_t n) { return GetGameData().IsSynopsisSeen(n); }

// ---- battle book -----------------------------------------------------------------------

int32_t GetBattleBookCount() { return GetBattleBookData() ? GetBattleBookData()->GetCount() : 0; }
int32_t IndexOfBattleBook(int32_t id) { return GetBattleBookData() ? GetBattleBookData()->IndexOf(id) : 0; }
int32_t GetBattleBookId(int32_t i) { return int32_t(TableWord(GetBattleBookData(), i, 0)); }
// The raw number of word 2, which GetBattleBookText resolves as a text id.
int32_t GetBattleBookWord2(int32_t i) { return int32_t(TableWord(GetBattleBookData(), i, 2)); }
std::string GetBattleBookTitle(int32_t i) { return Text(TableWord(GetBattleBookData(), i, 1)); }
std::string GetBattleBookText(int32_t i) { return Text(TableWord(GetBattleBookData(), i, 2)); }
void SetBattleBookBit(int32_t n, bool on) { GetGameData().SetBattleBookBit(n, on); }
bool TestBattleBookBit(int32_t n) { return GetGameData().IsBattleBookBit(n); }

// ---- monster book ------------------------------------------------------------------------

int32_t GetMonsterCount() { return int32_t(BTL::CKz5BtlFileEMST::GetCount()); }
// Takes a monster's id, while the getters built on Monster take a record index. A missing record
// gives -1, because RecordWord alone would return 0 and look like a real number.
int32_t GetMonsterBookNo(int32_t id) {
  const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
  return r ? RecordWord(r, 1) : -1;
}
std::string GetMonsterName(int32_t i) { return Text(uint32_t(RecordWord(Monster(i), 2))); }
std::string GetMonsterHelp(int32_t i) { return Text(uint32_t(RecordWord(Monster(i), 81))); }
int32_t GetMonsterWord(int32_t i, int32_t word) { return RecordWord(Monster(i), word); }
int32_t GetMonsterWord39(int32_t i, int32_t j) { return RecordWord(Monster(i), WordAfter(39, j)); }
// The seven values are words 29-35. The check on j keeps other words of the record from being
// returned as one of them.
int32_t GetMonsterAttr(int32_t i, int32_t j) { return j >= 0 && j <= 6 ? RecordWord(Monster(i), 29 + j) : 0; }
// The last argument picks the rank's rate and is always 11 below the record word, as for the
// getters that follow. This value and the next are not capped; the stats after them stop at 9999.
uint32_t GetMonsterHp(int32_t i) { return AtRank(i, 11, 0); }
uint32_t GetMonsterTp(int32_t i) { return AtRank(i, 12, 1); }
int32_t GetMonsterStat2(int32_t i) { return Capped(AtRank(i, 13, 2)); }
int32_t GetMonsterStat3(int32_t i) { return Capped(AtRank(i, 14, 3)); }
int32_t GetMonsterStat4(int32_t i) { return Capped(AtRank(i, 15, 4)); }
int32_t GetMonsterStat5(int32_t i) { return Capped(AtRank(i, 16, 5)); }
// Word 18 goes with rate 7; word 17 and rate 6 have no getter here.
int32_t GetMonsterStat7(int32_t i) { return Capped(AtRank(i, 18, 7)); }
int32_t GetMonsterEncounterValue(int32_t id, int32_t j) {
  // Ten values follow from word 6, so j = 9 reads word 15. The limit has to stay equal to the
  // number GetMonsterEncounterSlots returns, since it tells callers how far j may go.
  if (id < 0 || j < 0 || j >= 10) return 0;
  return RecordWord(BTL::CKz5BtlFileEMEG::GetRecordById(uint32_t(id)), 6 + j);
}
int32_t GetMonsterEncounterSlots() { return 10; }
int32_t GetMonsterGroupValue(int32_t id, int32_t j) {
  // The same layout with eight values, words 6-13, and tied in the same way to
  // GetMonsterGroupSlots.
  if (id < 0 || j < 0 || j >= 8) return 0;
  return RecordWord(BTL::CKz5BtlFileEMGP::GetRecordById(uint32_t(id)), 6 + j);
}
int32_t GetMonsterGroupSlots() { return 8; }
bool IsEnemyEncountered(int32_t id) { return GetGameData().IsEnemyEncountered(id); }
bool IsEnemyBookMarked(int32_t id) { return GetGameData().IsEnemyBookMarked(id); }
void SetEnemyBookBit(int32_t id) { GetGameData().SetEnemyBookBit(id); }
int32_t GetEnemyBookRate() { return GetGameData().GetEnemyBookRate(); }

// ---- platform user and rankings --------------------------------------------------------------

bool IsUserSignedIn() { return ::IsUserSignedIn(); }
bool IsSteamUserLoggedOn() { return ::IsSteamUserLoggedOn(); }
int32_t GetActiveUser() {
  int32_t index = -1;
  // The index is used only if the call reports success; -1 means that there is no active user.
  return ::GetActiveUserIndex(&index) ? index : -1;
}
// Reads the stored word directly, without the success check that GetActiveUser makes.
int32_t GetActiveUserRaw() { return gScriptPadBits[kActiveUserWord]; }
int32_t GetUserSlot(int32_t i) { return i >= 0 && i < 4 ? gUserSlots[i] : 0; }
void QueueLeaderboardUpdate() {
  // Boards 1-4 are queued first and -1 last, through the same call.
  for (int32_t board : {1, 2, 3, 4, -1}) ::QueueLeaderboardUpdate(board);
}
bool ShowSteamUserOverlay(uint64_t steamId) {
  // The context is initialised before the overlay is asked for. The result is true whenever the
  // request was made and does not say whether the overlay opened.
  SteamContextInit(GetSteamContext());
  SteamFriends()->ActivateGameOverlayToUser("steamid", CSteamID(steamId));
  // The cast makes the argument fit %llu on platforms where uint64_t is another type.
  DebugPrintf("steam overlay: user %llu\n", static_cast<unsigned long long>(steamId));
  return true;
}
bool ShowSteamStoreOverlay() {
  SteamContext* context = GetSteamContext();
  SteamContextInit(context);
  // The utils interface can be null, and the request then goes out with application id 0.
  const uint32_t app = context->utils ? context->utils->GetAppID() : 0;
  SteamFriends()->ActivateGameOverlayToStore(app, 0);
  DebugPrintf("steam overlay: store page of application %u\n", app);
  return true;
}
void Nop2() {}
void Nop3() {}

}  // namespace MenuIF
