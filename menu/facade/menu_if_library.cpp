// The menus' facade for the library row's screens: the battle book's last
// page, the monster and item record words the books read, the records
// screen's statistics and ranking downloads, and the world navigation view
// the world map menu drives.
#include <cmath>
#include <cstdint>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "field/world/field_vehicles.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"

namespace {

using MenuIF::facade::WordAfter;

MenuIF::WorldNaviHooks gNaviHooks;
MenuIF::WorldNaviView gNavi;

constexpr float kNaviWindow[4] = {577, 60, 525, 420};
constexpr float kNaviFull[4] = {0, -152, 1280, 1024};
constexpr int32_t kNaviEntries = 75, kNaviSkipped = 29;

int32_t Stat(int32_t counter) { return GetGameData().recordStats[counter]; }

}  // namespace

namespace MenuIF {

int32_t GetBattleBookValue() { return GetGameData().data.lastBattleBookBit; }

int32_t GetMonsterWord7(int32_t i) { return GetMonsterWord(i, 7); }
int32_t GetMonsterWord10(int32_t i) { return GetMonsterWord(i, 10); }
int32_t GetMonsterWord27(int32_t i) { return GetMonsterWord(i, 27); }
int32_t GetMonsterWord36(int32_t i) { return GetMonsterWord(i, 36); }
int32_t GetMonsterWord37(int32_t i) { return GetMonsterWord(i, 37); }
int32_t GetMonsterWord38(int32_t i) { return GetMonsterWord(i, 38); }
int32_t GetMonsterWord47(int32_t i) { return GetMonsterWord(i, 47); }
int32_t GetMonsterWord61(int32_t i) { return GetMonsterWord(i, 61); }
int32_t GetMonsterWord64(int32_t i) { return GetMonsterWord(i, 64); }
int32_t GetMonsterWord65(int32_t i) { return GetMonsterWord(i, 65); }
int32_t GetMonsterWord66(int32_t i) { return GetMonsterWord(i, 66); }

int32_t GetItemParam159(int32_t id) { return GetItemParam(id, 159); }
int32_t GetItemParam25(int32_t id, int32_t j) { return j >= 0 && j < 3 ? GetItemParam(id, WordAfter(25, j)) : 0; }
int32_t GetItemParam57(int32_t id, int32_t j) { return j >= 0 && j < 32 ? GetItemParam(id, WordAfter(57, j)) : 0; }
int32_t GetItemParam89(int32_t id, int32_t j) { return j >= 0 && j < 2 ? GetItemParam(id, WordAfter(89, j)) : 0; }
int32_t GetItemParam92(int32_t id, int32_t j) { return j >= 0 && j < 9 ? GetItemParam(id, WordAfter(92, j)) : 0; }

int32_t GetRecordStat3() { return Stat(6); }
int32_t GetRecordStat8() { return Stat(12); }
int32_t GetRecordStat14() { return Stat(18); }
int32_t GetRecordStat16() { return Stat(20); }
int32_t GetRecordStat20() { return Stat(35); }
int32_t GetPartyDataG() { return GetGameData().GetCompLevel(); }
int32_t GetRecordClock() { return int32_t(GetGameData().GetBestClearTime()); }
int32_t GetPartyDataB() { return GetGameData().GetFastestBattle(); }
int32_t GetGameRecordA() { return GetGameData().GetBattleTotalB(); }
int32_t GetGameRecordB() { return GetGameData().GetBattleTotalC(); }
int32_t GetGameRecordC() { return GetGameData().GetBattleTotalD(); }
int32_t GetScenarioWord99() { return GetProgressWord99(); }

bool IsBusyState() {
  const CSteamLeaderboards* boards = GetSteamLeaderboards();
  return boards && (boards->Busy() || !boards->jobs.empty());
}
void QueueLeaderboardScore(int32_t board, int32_t mode) { ::QueueLeaderboardDownload(board, mode); }

// ---- the world navigation view -------------------------------------------------------------

void SetWorldNaviHooks(const WorldNaviHooks& hooks) { gNaviHooks = hooks; }
const WorldNaviView& GetWorldNaviView() { return gNavi; }

void OpenWorldNavi() {
  const bool fieldView = GetSystemFlag(kFlagWorldMap) == 0;
  gNavi = WorldNaviView{};
  gNavi.open = true;
  DebugPrintf("world navigation: open %.0f x %.0f at (%.0f, %.0f), mark %d%s\n", gNavi.rect[2], gNavi.rect[3],
              gNavi.rect[0], gNavi.rect[1], gNavi.placeMark, fieldView ? ", field view made" : "");
}

void CloseWorldNavi() {
  if (!gNavi.open) return;
  gNavi.open = false;
  DebugPrintf("world navigation: closed\n");
}

void SetWorldNaviMode(int32_t placeId) { gNavi.markedPlace = placeId; }

void ScrollWorldNavi(int32_t mode) {
  gNavi.mode = mode;
  const float* rect = mode == 1 ? kNaviFull : kNaviWindow;
  for (int i = 0; i < 4; ++i) gNavi.rect[i] = rect[i];
  if (mode != 1) return;
  const float dx = CSysInput::GetActionValue(ACTION_Move_Right) - CSysInput::GetActionValue(ACTION_Move_Left);
  const float dy = CSysInput::GetActionValue(ACTION_Move_Back) - CSysInput::GetActionValue(ACTION_Move_Forward);
  if (std::isfinite(dx)) gNavi.scroll[0] += dx / 200.0f;
  if (std::isfinite(dy)) gNavi.scroll[1] += dy / 200.0f;
}

bool SetWorldViewCamera(int32_t placeId) {
  if (GetSystemFlag(kFlagControlLock) != 0 || GetSystemFlag(kFlagWorldMap) == 0) return false;
  if (field::world::GetVehicleState(0) <= 0) return false;
  float x = 0, z = 0;
  if (!gNaviHooks.findEntry || !gNaviHooks.findEntry(placeId, &x, &z)) return false;
  if (gNaviHooks.moveParty) gNaviHooks.moveParty(x, z, false);
  DebugPrintf("world navigation: party moved to place %d\n", placeId);
  return true;
}

float GetWorldNaviRate(int32_t n) {
  const int32_t wanted = n == 1 || n == 2 ? n : 0;
  int32_t count = 0;
  for (int32_t entry = 1; entry <= kNaviEntries; ++entry) {
    if (entry == kNaviSkipped) continue;
    const int32_t state = gNaviHooks.entryState ? gNaviHooks.entryState(entry) : 0;
    if (state == wanted) ++count;
  }
  return float(count) / 74.0f;
}

}  // namespace MenuIF
