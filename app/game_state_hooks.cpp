// Game-state hooks over the field, battle and menu services, and the path
// of the achievement state file under the per-user data folder.
#include "app/game_state_hooks.h"

#include <cstdint>
#include <cstring>

#include "app/state_report.h"
#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "engine/config.h"
#include "field/event/event_system.h"
#include "field/event/event_waits.h"
#include "field/skit/skit_list.h"
#include "field/map/field_system.h"
#include "field/world/field_mode.h"
#include "field/world/world_explore.h"
#include "game/save/flow/save_flow.h"
#include "game/online/content/dlc.h"
#include "game/state/event_map.h"
#include "game/state/game_data.h"
#include "game/state/state_commands.h"
#include "game/state/status_hooks.h"
#include "menu/book/menu_tables.h"
#include "minigame/poker.h"
#include "base/bytes.h"
#include "platform/steam/steam_leaderboards.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/steam/steam_user_stats.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/text/text_slots.h"

namespace {

// A downloadable costume's title: the title record of `fame` gets the
// character and the costume's pack name, and the title's name and
// explanation take the costume's texts under the record's own text ids. A
// title the table lacks is left alone.
void ApplyDownloadedTitle(int32_t fame, int32_t chara, const char* nameJ, const char* name, const char* explJ,
                          const char* expl, const char* pack) {
  // Leaving here also skips the texts, so a title missing from the table changes neither its
  // record nor the dictionary.
  CFameData* table = GetFameData();
  if (!table || !table->Contains(fame)) return;
  // The edits are made on a copy of the whole record, so fields not named here survive. A title
  // with character 2 and 20 points given character 4 still has its 20 points.
  uint8_t record[CFameData::kRecordSize];
  std::memcpy(record, table->Find(fame), sizeof record);
  base::StoreU32LE(record + 12, uint32_t(chara));
  // Clearing all 16 bytes and copying at most 15 keeps the name zero-terminated and leaves no tail
  // of a longer old one. "ZEF_C009" fills 8 bytes and the other 8 stay zero; a null pack leaves
  // the name empty.
  std::memset(record + 16, 0, 16);
  if (pack) std::memcpy(record + 16, pack, strnlen(pack, 15));
  table->ReplaceRecord(fame, record);
  // The text ids at bytes 4 and 8 lie outside the edited range, so they are still the table's own.
  // An id of 0 means there is no text to replace.
  if (const uint32_t id = base::LoadU32LE(record + 4)) SetText(id, nameJ, name);
  if (const uint32_t id = base::LoadU32LE(record + 8)) SetText(id, explJ, expl);
}

// Turns a failed lookup into an empty record, so the hooks below need no null test of their own.
// The length is taken from the record itself.
game::state::TableRecord AsRecord(const uint8_t* r) {
  return r ? game::state::TableRecord{r, BTL::BtlLength(r)} : game::state::TableRecord{};
}

void InstallStatusHooks() {
  using game::state::TableRecord;
  game::state::StatusHooks h;
  h.levelTable = [] { return AsRecord(BTL::CKz5BtlFileLV::GetFirstRecord()); };
  h.skillCount = [] { return int32_t(BTL::CKz5BtlFileSK::GetCount()); };
  h.skillAt = [](int32_t i) {
    // The table takes an unsigned index, and -1 would turn into 4294967295. Negative values are
    // therefore answered with an empty record before the cast, as in the other lookups here.
    return i < 0 ? TableRecord{} : AsRecord(BTL::CKz5BtlFileSK::GetRecordByIndex(uint32_t(i)));
  };
  h.skillById = [](int32_t id) {
    return id < 0 ? TableRecord{} : AsRecord(BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id)));
  };
  h.artsCount = [] { return int32_t(BTL::CKz5BtlFileMA::GetCount()); };
  h.artsAt = [](int32_t i) {
    return i < 0 ? TableRecord{} : AsRecord(BTL::CKz5BtlFileMA::GetRecordByIndex(uint32_t(i)));
  };
  h.artsById = [](int32_t id) {
    return id < 0 ? TableRecord{} : AsRecord(BTL::CKz5BtlFileMA::GetRecordById(uint32_t(id)));
  };
  h.formation = [](int32_t record, int32_t chara, float* x, float* z) {
    // A negative record stops the test before FormationPoint runs, leaving `x` and `z` unwritten.
    return record >= 0 &&
           BTL::CKz5BtlFileTA::FormationPoint(BTL::CKz5BtlFileTA::GetRecordById(uint32_t(record)), chara, x, z);
  };
  h.randomFloat = BTL::RandomFloat;
  h.titleModel = [](int32_t title) -> const char* {
    // The string is static so that the returned pointer outlives the call. The next call
    // overwrites it, so a caller that needs the name longer has to copy it first.
    static std::string model;
    const CFameData* fame = GetFameData();
    model = fame ? fame->GetModelName(fame->IndexOf(title)) : std::string();
    return model.c_str();
  };
  // Without a title table the count is 0, so a loop over the rows simply does not run.
  h.titleCount = [] { return GetFameData() ? GetFameData()->GetCount() : 0; };
  h.titleId = [](int32_t row) { return GetFameData() ? int32_t(GetFameData()->GetId(row)) : 0; };
  h.specialWeapons = IsSpecialWeaponFlag;
  h.startCamp = field::world::StartCamp;
  h.startBottle = [](int32_t type) { StartBottle(type); };
  h.isBottleActive = IsBottleActive;
  h.addMiniGameValue = AddMiniGameValue;
  h.textLanguage = [] { return int32_t(GetTextLanguage()); };
  h.setTextLanguage = [](int32_t language) { SetTextLanguage(language); };
  h.setFontRow = [](int32_t row) { SetFontLanguage(row); };
  game::state::SetStatusHooks(h);
}

void InstallStateCommandHooks() {
  game::state::StateCommandHooks h;
  // Reports a change while a refresh is pending for 0 or for the current leader, or while a model
  // is still being set. All three have to finish before the answer turns false.
  h.partyTopChanging = [] {
    const int32_t leader = GetGameData().GetPartyTop();
    return IsPcModelRefreshPending(0) || IsPcModelRefreshPending(leader) || IsSetModelPCBusy();
  };
  h.titleRows = [] { return GetFameData() ? GetFameData()->GetCount() : 0; };
  h.titleRow = [](int32_t row, int32_t* id, int32_t* chara, int32_t* points) {
    const CFameData* fame = GetFameData();
    // The row is tested before any output is written, so on false the caller's values are
    // unchanged.
    if (!fame || !fame->GetRecord(row)) return false;
    *id = int32_t(fame->GetId(row));
    *chara = fame->GetCharacter(row);
    *points = fame->GetPoints(row);
    return true;
  };
  h.titleName = [](int32_t title) {
    const CFameData* fame = GetFameData();
    // A title that is not in the table shows up as a null record and gives an empty name. Byte 4
    // holds the same name id that ApplyDownloadedTitle sets text for, so a downloaded costume's
    // name is found here too.
    const uint8_t* r = fame ? fame->GetRecord(fame->IndexOf(title)) : nullptr;
    const char* text = r ? GetTextById(base::LoadU32LE(r + 4)) : nullptr;
    return std::string(text ? text : "");
  };
  h.synopsisRows = [] { return GetSynopsisData() ? GetSynopsisData()->GetCount() : 0; };
  h.synopsisRow = [](int32_t row, int32_t* id, int32_t words[4]) {
    const CSynopsisData* synopsis = GetSynopsisData();
    if (!synopsis || !synopsis->GetRecord(row)) return false;
    *id = int32_t(synopsis->GetId(row));
    // GetWord counts from 1 while the array counts from 0: words[0] takes word 1 and words[3]
    // takes word 4.
    for (int32_t w = 0; w < 4; ++w) words[w] = synopsis->GetWord(row, w + 1);
    return true;
  };
  h.battleBookRows = [] { return GetBattleBookData() ? GetBattleBookData()->GetCount() : 0; };
  h.battleBookId = [](int32_t row) { return GetBattleBookData() ? int32_t(GetBattleBookData()->GetId(row)) : 0; };
  h.stripRuby = [](std::string_view text) { return StripRubyGroups(text); };
  // Hands out the save image's own pointer, not a copy, so the caller must not free it. Both
  // outputs are written even when there is no image; the result tells whether they can be used.
  h.heldSaveImage = [](const uint8_t** image, size_t* size) {
    *image = GetSaveImage();
    *size = GetSaveImageUsed();
    return *image != nullptr;
  };
  game::state::SetStateCommandHooks(h);
}

}  // namespace

// The lambdas fetch the menu tables when they are called, not here. Installing can therefore come
// before the tables are loaded, and a table replaced later is picked up without installing again.
void InstallGameStateHooks() {
  game::state::GameDataHooks gameData;
  gameData.storyValue = GetStoryValue;
  gameData.requestPcModelRefresh = RequestPcModelRefresh;
  gameData.chatCompletionRate = GetChatCompletionRate;
  gameData.enemyRowCount = [] { return int32_t(BTL::CKz5BtlFileEMST::GetCount()); };
  gameData.enemyRow = [](int32_t index, int32_t* id, bool* listed) {
    const uint8_t* r = BTL::CKz5BtlFileEMST::GetRecordByIndex(uint32_t(index));
    if (!r) return false;
    *id = int32_t(BTL::BtlU32(r, 28));
    *listed = BTL::BtlU32(r, 256) != 0;
    return true;
  };
  // Three answers are possible: 1 for a listed enemy, 0 for one present but not listed, and -1
  // when the id is negative or has no record. Testing the result as a plain bool would mistake -1
  // for listed.
  gameData.enemyListing = [](int32_t id) {
    const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
    return r ? int32_t(BTL::BtlU32(r, 256) != 0) : -1;
  };
  gameData.strategyDefaultName = [](int32_t index) {
    const uint8_t* r = index >= 0 ? BTL::CKz5BtlFileTA::GetRecordById(uint32_t(index)) : nullptr;
    return r ? BTL::BtlU32(r, 16) : 0u;
  };
  // The hook receives the member before the setting, while DefaultParam takes the setting before
  // the member. The swap in the call is intended to match the two orders.
  gameData.strategyPreset = [](int32_t index, int32_t member, int32_t setting, int32_t* value) {
    const uint8_t* r = index >= 0 ? BTL::CKz5BtlFileTA::GetRecordById(uint32_t(index)) : nullptr;
    if (!r) return false;
    *value = BTL::CKz5BtlFileTA::DefaultParam(r, setting, member);
    return true;
  };
  gameData.worldRowCount = [] { return GetWorldData() ? GetWorldData()->GetCount() : 0; };
  gameData.worldRow = [](int32_t index, int32_t* id, int32_t* region) {
    const CWorldData* world = GetWorldData();
    if (!world || !world->GetRecord(index)) return false;
    *id = int32_t(world->GetId(index));
    *region = world->GetRegion(index);
    return true;
  };
  gameData.textById = GetTextById;
  game::state::SetGameDataHooks(gameData);
  InstallStatusHooks();
  InstallStateCommandHooks();
  std::string statsFile;
  MakeConfigPathSplit(&statsFile, std::string(engine::kMakerFolderName) + "/" + engine::kProductFolderName +
                                      "/OnlineServices/UserStats.txt");
  platform::steam::SetUserStatsFile(statsFile);
  // The text up to the last slash is kept, which drops the file name:
  // ".../OnlineServices/UserStats.txt" leads to ".../OnlineServices/Leaderboards".
  platform::steam::SetLeaderboardFolder(statsFile.substr(0, statsFile.rfind('/')) + "/Leaderboards");
  std::string remoteFolder;
  MakeConfigPath(&remoteFolder, std::string(engine::kMakerFolderName) + "/" + engine::kProductFolderName + "/remote",
                 false);
  // Only what stands before the last slash is passed on. A path ending in "/remote" would give its
  // parent folder, one ending in "/remote/" the remote folder itself.
  platform::steam::SetRemoteStorageFolder(remoteFolder.substr(0, remoteFolder.rfind('/')));
  game::save::SaveInfoSources saveInfo;
  // These are the same functions the game data hooks use, so save information and game state read
  // texts and story progress from one source.
  saveInfo.textById = GetTextById;
  saveInfo.storyValue = GetStoryValue;
  game::save::SetSaveInfoSources(saveInfo);
  game::save::SetSaveStateReport(ReportGameState);
  game::state::EventMapHooks eventMap;
  // The room is read from the scenario work area on every call, so a room change needs no notice
  // to the event map.
  eventMap.currentRoom = [] { return int32_t(base::LoadU32LE(ScenarioWorkArea() + 96)); };
  eventMap.getFieldInfo = field::world::GetFieldInfoEntry;
  eventMap.setFieldInfo = field::world::SetFieldInfoEntry;
  eventMap.focusMapName = [] { return MapGetName(0); };
  // Language 0 is the Japanese one. Without a string dictionary the answer is false.
  eventMap.japanese = [] { return GetStringDic() && GetStringDic()->GetTextLanguage() == 0; };
  game::state::SetEventMapHooks(eventMap);
  game::online::DLCHooks dlc;
  // The fallback is 1 and not 0, so a missing dictionary is not taken for Japanese, in line with
  // the event map hook above.
  dlc.textLanguage = [] { return GetStringDic() ? int32_t(GetStringDic()->GetTextLanguage()) : 1; };
  dlc.applyTitle = ApplyDownloadedTitle;
  game::online::SetDLCHooks(dlc);
  // The world places' and the synopses' choice by story progress.
  MenuTableHooks menuTables;
  menuTables.scenarioCounter = GetStoryValue;
  menuTables.eventBit = [](int32_t bit) {
    const uint8_t* flags = ScenarioFlags();
    // The flags cover 512 bytes, so valid bits run from 0 to 4095 and others read as false. The
    // range is tested before the array is touched. Bit 13, for example, is bit 5 of byte 1.
    return flags && bit >= 0 && bit < 512 * 8 && ((flags[bit / 8] >> (bit % 8)) & 1) != 0;
  };
  SetMenuTableHooks(menuTables);
}

// Reads back what the setters stored, so it is meaningful only after InstallGameStateHooks has
// run. Names are added to the end of the list and earlier entries stay.
void AppendMissingGameStateHooks(std::vector<std::string>* missing) {
  auto need = [missing](bool set, const char* name) {
    if (!set) missing->emplace_back(name);
  };
  const game::state::GameDataHooks& gameData = game::state::GetGameDataHooks();
  need(gameData.storyValue, "game data: storyValue");
  need(gameData.requestPcModelRefresh, "game data: requestPcModelRefresh");
  need(gameData.chatCompletionRate, "game data: chatCompletionRate");
  // Hooks that are useful only together are tested as one group, so a single absent member reports
  // the whole group under one name.
  need(gameData.worldRowCount && gameData.worldRow, "game data: world table");
  need(gameData.enemyRowCount && gameData.enemyRow && gameData.enemyListing, "game data: enemy table");
  need(gameData.strategyDefaultName && gameData.strategyPreset, "game data: strategy table");
  need(gameData.textById, "game data: textById");
  need(game::online::GetDLCHooks().applyTitle, "downloadable content: applyTitle");
  need(GetMenuTableHooks().scenarioCounter && GetMenuTableHooks().eventBit, "menu tables: progress");
  const game::state::StatusHooks& status = game::state::GetStatusHooks();
  // The group names one level, skill and arts lookup each. A hook added to StatusHooks is not
  // covered until it is named in one of these tests.
  need(status.levelTable && status.skillById && status.artsById, "status: battle tables");
  need(status.randomFloat, "status: randomFloat");
  need(status.titleModel && status.titleCount && status.titleId, "status: title table");
  need(status.specialWeapons && status.startCamp && status.startBottle && status.isBottleActive, "status: field");
  need(status.addMiniGameValue, "status: mini-game values");
  need(status.setFontRow && status.textLanguage, "status: fonts and language");
}
