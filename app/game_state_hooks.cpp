// Game-state hooks over the field, battle and menu services, and the path
// of the achievement state file under the per-user data folder.
#include "app/game_state_hooks.h"

#include <cstdint>

#include "battle/core/battle_tables.h"
#include "engine/config.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "game/save/flow/save_flow.h"
#include "game/online/content/dlc.h"
#include "game/state/event_map.h"
#include "game/state/game_data.h"
#include "base/bytes.h"
#include "menu/book/menu_tables.h"
#include "platform/steam/steam_leaderboards.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/steam/steam_user_stats.h"
#include "ui/text/string_dic.h"

void InstallGameStateHooks() {
  game::state::GameDataHooks gameData;
  gameData.storyValue = GetStoryValue;
  gameData.requestPcModelRefresh = RequestPcModelRefresh;
  gameData.chatCompletionRate = GetChatCompletionRate;
  gameData.enemyRowCount = [] { return int32_t(BTL::CKz5BtlFileEMST::GetCount()); };
  gameData.enemyRow = [](int32_t index, int32_t* id, bool* listed) {
    const uint8_t* r = BTL::CKz5BtlFileEMST::GetRecordByIndex(uint32_t(index));
    if (!r) return false;
    *id = int32_t(BTL::CKz5BtlFileEMST::Id(r));
    *listed = BTL::CKz5BtlFileEMST::IsBookListed(r);
    return true;
  };
  gameData.enemyListing = [](int32_t id) {
    const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
    return r ? int32_t(BTL::CKz5BtlFileEMST::IsBookListed(r)) : -1;
  };
  gameData.strategyDefaultName = [](int32_t index) {
    return BTL::CKz5BtlFileTA::DefaultNameText(BTL::CKz5BtlFileTA::GetRecordById(uint32_t(index)));
  };
  gameData.worldRowCount = [] { return GetWorldData() ? GetWorldData()->GetCount() : 0; };
  gameData.worldRow = [](int32_t index, int32_t* id, int32_t* region) {
    const CWorldData* world = GetWorldData();
    if (!world || !world->GetRecord(index)) return false;
    *id = int32_t(world->GetId(index));
    *region = world->GetRegion(index);
    return true;
  };
  game::state::SetGameDataHooks(gameData);
  std::string statsFile;
  MakeConfigPathSplit(&statsFile, std::string(engine::kMakerFolderName) + "/" + engine::kProductFolderName +
                                      "/OnlineServices/UserStats.txt");
  platform::steam::SetUserStatsFile(statsFile);
  platform::steam::SetLeaderboardFolder(statsFile.substr(0, statsFile.rfind('/')) + "/Leaderboards");
  std::string remoteFolder;
  MakeConfigPath(&remoteFolder, std::string(engine::kMakerFolderName) + "/" + engine::kProductFolderName + "/remote",
                 false);
  platform::steam::SetRemoteStorageFolder(remoteFolder.substr(0, remoteFolder.rfind('/')));
  game::save::SaveInfoSources saveInfo;
  saveInfo.textById = GetTextById;
  saveInfo.storyValue = GetStoryValue;
  game::save::SetSaveInfoSources(saveInfo);
  game::state::EventMapHooks eventMap;
  eventMap.currentRoom = [] { return int32_t(base::LoadU32LE(ScenarioWorkArea() + 96)); };
  eventMap.getFieldInfo = GetFieldInfoEntry;
  eventMap.setFieldInfo = SetFieldInfoEntry;
  eventMap.focusMapName = [] { return MapGetName(0); };
  eventMap.japanese = [] { return GetStringDic() && GetStringDic()->GetTextLanguage() == 0; };
  game::state::SetEventMapHooks(eventMap);
  game::online::DLCHooks dlc;
  dlc.textLanguage = [] { return GetStringDic() ? int32_t(GetStringDic()->GetTextLanguage()) : 1; };
  game::online::SetDLCHooks(dlc);
}

void AppendMissingGameStateHooks(std::vector<std::string>* missing) {
  auto need = [missing](bool set, const char* name) {
    if (!set) missing->emplace_back(name);
  };
  const game::state::GameDataHooks& gameData = game::state::GetGameDataHooks();
  need(gameData.storyValue, "game data: storyValue");
  need(gameData.requestPcModelRefresh, "game data: requestPcModelRefresh");
  need(gameData.chatCompletionRate, "game data: chatCompletionRate");
  need(gameData.worldRowCount && gameData.worldRow, "game data: world table");
  need(gameData.enemyRowCount && gameData.enemyRow && gameData.enemyListing, "game data: enemy table");
  need(gameData.strategyDefaultName, "game data: strategy table");
}
