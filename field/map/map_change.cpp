// The map change request and its ten-step task.
#include "field/map/map_change.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/sysflag.h"
#include "field/map/environment_slots.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/field_player.h"
#include "field/map/game_main.h"
#include "field/map/field_system.h"
#include "field/map/map_cache.h"
#include "field/map/map_list.h"
#include "field/map/map_loader.h"
#include "field/map/part_visibility.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/scope.h"
#include "field/map/symbol_encounter.h"
#include "field/map/script_context.h"
#include "field/map/world_blocks.h"
#include "field/map/water_data.h"
#include "field/map/world_map_hooks.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/window/window_manager.h"

namespace {
// The one change in progress, kept from frame to frame for MapChangeStep. `counter` is shared by
// two steps: it is the cache slot to release in step 2 and the neighbour to load in step 6.
struct ChangeTask {
  TaskHandle task = 0;
  int32_t step = 0;
  MapListRow row;
  int32_t rowIndex = -1;
  int32_t counter = 0;
};
ChangeTask gChange;
TaskHandle gGameMain = 0;
char gLoaderNext[kMapNameSize] = {};
float gLoaderPosition[3] = {};

// Scripts give the heading in degrees, ChangeMap takes radians: 90 becomes about 1.571.
constexpr float kDegrees = 0.017453292f;
constexpr int32_t kSynchronousReleaseTasks = 820;
// Step 2 heeds IsLoadBusy only above this count in task queue 1; at 512 or fewer it goes on
// regardless.
constexpr int32_t kStepTwoTaskLimit = 512;

// Callers read three floats from this address, so x, y and z must stay next to each other in the
// request.
const float* PendingPosition() { return &gMapChangeRequest.x; }

void Wait() { SetLoadingIndicator(true, false); }

void TaskWorkChangeMap(TaskHandle) { MapChangeStep(); }
void TaskGameMain(TaskHandle) { GameMainFrame(); }
}  // namespace

// Only files the request and locks control; StartMapChange runs it. False leaves the request as it
// was. "title" returns true without filing one, and "load" reuses the name, place and heading
// already in the request.
bool ChangeMap(const char* name, float x, float y, float z, float heading) {
  if (name == nullptr || gMapChangeRequest.pending) return false;
  // Comes before the name is checked, so a name refused further down has stopped the programs all
  // the same.
  for (ScenarioContext& ctx : gScenarioContexts)
    if (ctx.HasProgram()) ctx.script.RequestStop();
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (std::strcmp(name, "title") == 0) {
    if (hooks.startTitle) hooks.startTitle();
    return true;
  }
  bool special = false;
  char target[kMapNameSize];
  if (std::strcmp(name, "titlegameover") == 0) {
    x = y = z = 0.0f;
    special = true;
    std::snprintf(target, sizeof target, "%s", name);
  } else if (std::strcmp(name, "load") == 0) {
    std::snprintf(target, sizeof target, "%s", gMapChangeRequest.name);
    x = gMapChangeRequest.x;
    y = gMapChangeRequest.y;
    z = gMapChangeRequest.z;
    heading = gMapChangeRequest.heading;
    special = true;
  } else if (std::strncmp(name, "field", 5) == 0) {
    // The world map: on foot, by air (0) or by sea (1). The vehicles keep
    // their own places when they come; the word tells the scripts which.
    uint16_t way = 0;
    // A name with "sky" gives way 1 and vehicle 0, one with "ocean" way 2 and vehicle 1; way 0 is
    // on foot.
    if (std::strstr(name, "sky") != nullptr)
      way = 1;
    else if (std::strstr(name, "ocean") != nullptr)
      way = 2;
    const WorldMapHooks& world = GetWorldMapHooks();
    if (way != 0) {
      Vec3 place{0, 0, 0};
      float stored = heading;
      const int32_t vehicle = way - 1;
      if (world.selectVehicle && world.selectVehicle(vehicle, &place, &stored)) {
        // The casts drop the fraction, so (0.4, -0.9, 0) counts as no place given: the map then
        // opens at the vehicle's own place. Any other place moves the vehicle there.
        if (int32_t(x) == 0 && int32_t(y) == 0 && int32_t(z) == 0) {
          x = place.x, y = place.y, z = place.z;
        } else if (world.setVehiclePosition) {
          world.setVehiclePosition(vehicle, Vec3{x, y, z}, heading);
        }
      }
    } else if (world.resetFieldGadgets) {
      world.resetFieldGadgets();
    }
    // Written for way 0 too, so that a value from an earlier trip does not linger.
    base::StoreU16LE(ScenarioGlobalArea() + 1160, way);
    // All these names become "field"; step 6 picks the blocks from the position.
    std::snprintf(target, sizeof target, "field");
  } else {
    if (!IsDataName(name, kMapNameSize)) return false;
    std::snprintf(target, sizeof target, "%s", name);
  }
  if (GetSystemFlag(kFlagReturnToTitle)) special = true;
  if (!FindMapListEntry(nullptr, nullptr, target, nullptr)) return false;
  std::memcpy(gMapChangeRequest.name, target, sizeof target);
  gMapChangeRequest.x = x;
  gMapChangeRequest.y = y;
  gMapChangeRequest.z = z;
  gMapChangeRequest.heading = heading;
  gMapChangeRequest.pending = true;
  SetSystemFlag(kFlagControlLock, 1);
  if (special) return true;
  if (!IsRunningEventProgram() && hooks.startDoorTask) hooks.startDoorTask();
  // A head start: when the cache is idle and a fade is running or a door is active, the loader is
  // told the next map before the change begins. A special change has returned above and gets none.
  if (IsMapCacheLoading()) return true;
  int phase = 0;
  if ((hooks.isFading && hooks.isFading(&phase)) || (hooks.isDoorActive && hooks.isDoorActive()))
    SetMapLoaderNext(gMapChangeRequest.name, PendingPosition());
  return true;
}

// Runs step 0 at once rather than on the task's next turn. With the task still alive no second one
// is made; it starts over at step 0.
bool StartMapChange() {
  if (!FindMapListEntry(&gChange.row, &gChange.rowIndex, gMapChangeRequest.name, PendingPosition())) return false;
  gChange.step = 0;
  gChange.counter = 0;
  if (!TaskIsAlive(&gChange.task) &&
      !TaskCreate(&gChange.task, 1, TaskWorkChangeMap, 200, nullptr, "TaskWorkChangeMap"))
    return false;
  MapChangeStep();
  return true;
}

// kFlagMapLoading goes up in step 0, so this is true only for a request whose change has not got
// that far.
bool IsMapChangeRequested() { return gMapChangeRequest.pending && !GetSystemFlag(kFlagMapLoading); }
bool IsMapChangeTaskAlive() { return TaskIsAlive(&gChange.task); }
int32_t GetMapChangeStep() { return gChange.step; }

// Does one step a call, and a step waits by returning with gChange.step unchanged. The order
// matters: users of the old map go in step 1, its instances in step 2, unrelated files in step 4;
// the new map loads in 5 and 6, the player and cameras follow in 8, and control returns in 9.
void MapChangeStep() {
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (gChange.step >= 1 && hooks.stopReleasingModelEffects) hooks.stopReleasingModelEffects();
  switch (gChange.step) {
    case 0:
      FindMapListEntry(&gChange.row, &gChange.rowIndex, gMapChangeRequest.name, PendingPosition());
      ScenarioContextReset(&gScenarioContexts[1]);
      ScenarioContextReset(&gScenarioContexts[0]);
      // Nothing is paused yet during this wait, and the lines above run again on each try.
      if (IsFieldCharaPackLoading(0)) return Wait();
      SetSystemFlag(kFlagMapLoading, 1);
      SetSystemFlag(kFlagPaused, 1);
      SetSystemFlag(kFlagStepFrozen, 0);
      ClearPcModelRefresh();
      if (hooks.setFadeOnTop) hooks.setFadeOnTop(true);
      CancelFieldCharaPackLoad(1);
      CancelFieldCharaPackLoad(0);
      gChange.step = 1;
      return;
    case 1:
      if (IsLoadBusy()) return Wait();
      ResetWindowSystem();
      if (hooks.tearDownMapEvents) hooks.tearDownMapEvents(TaskQueueGetTaskCount(1) >= kSynchronousReleaseTasks);
      if (hooks.releaseMapAiData) hooks.releaseMapAiData();
      ReleaseAllScopes();
      ReleaseAllFieldColliders();
      ReleaseFieldCharacters();
      ResetSymbolEncounterParams();
      ResetCameraHistory();
      if (GetWorldMapHooks().stopCamp) GetWorldMapHooks().stopCamp();
      if (GetWorldMapHooks().fieldModeEnd) GetWorldMapHooks().fieldModeEnd();
      ClearWaterReference();
      ReleaseFieldCharaPack(0, gChange.row.pack, false);
      EmptyFieldCharaPack(1);
      gChange.counter = 0;
      gChange.step = 2;
      return;
    case 2:
      Wait();
      if (IsMapCacheLoading()) return;
      if (IsLoadBusy() && TaskQueueGetTaskCount(1) > kStepTwoTaskLimit) return;
      // One cached map instance a frame; the files stay.
      ReleaseMapCacheSlotMap(gChange.counter);
      // Empty slots take a call too: the counter runs from 0 to 19 and reaching 20 moves on, so
      // this step lasts at least 20 calls.
      if (++gChange.counter >= kMapCacheSlots) gChange.step = 3;
      return;
    case 3:
      SetMapLoaderMode(true);
      // Set before the loads of steps 5 and 6, since StartCachedMap and step 6 both read this
      // flag.
      SetSystemFlag(kFlagWorldMap, engine::_strnicmp(gMapChangeRequest.name, "field", 5) == 0 ? 1 : 0);
      gChange.step = 4;
      return;
    case 4:
      if (gChange.row.area >= 0 && GetWorldMapHooks().setFieldArea) GetWorldMapHooks().setFieldArea(gChange.row.area);
      for (int32_t s = 0; s < kMapCacheSlots; ++s) {
        if (!MapCacheSlotHasFile(s)) continue;
        char name[kMapNameSize];
        std::snprintf(name, sizeof name, "%s", GetMapCacheSlotName(s));
        // Maps sharing the first three letters, in either case, stay cached: going to "drad03"
        // keeps "drad01" and drops "pott04".
        if (engine::_strnicmp(name, gMapChangeRequest.name, 3) != 0) UnloadCachedMap(name, true, true, false);
      }
      gChange.step = 5;
      return;
    case 5:
      Wait();
      if (hooks.loadMapAiData) hooks.loadMapAiData();
      gChange.counter = 0;
      LoadCachedMap(-1, gChange.row.name, true, false, nullptr);
      gChange.step = 6;
      return;
    case 6: {
      Wait();
      if (IsMapCacheLoading()) return;
      char next[kMapNameSize] = {};
      if (GetSystemFlag(kFlagWorldMap)) {
        WorldBlockInfo near[9];
        // The list is built anew on each call from the same position, so `counter` can index it.
        // The limit of 9 stops the walk after the last block, and an empty block name ends it
        // earlier.
        const int32_t n = gChange.counter < 9 ? GetNearestWorldBlocks(near, 9, PendingPosition()) : 0;
        if (gChange.counter < n)
          GetWorldBlockMapName(next, sizeof next, near[gChange.counter].xIndex, near[gChange.counter].zIndex,
                               ScenarioCounter());
      } else {
        // A field map's neighbours: the names of the visibility area of the
        // map under the pending place; an unreadable name is passed over.
        const MpvDataView& mpv = GetMapVisibilityView();
        const uint8_t* area = mpv.FindRegion(mpv.FindMap(gMapChangeRequest.name),
                                             Vec3{gMapChangeRequest.x, gMapChangeRequest.y, gMapChangeRequest.z});
        if (area != nullptr && gChange.counter < mpv.RegionPartCount(area)) {
          const std::string_view part = mpv.RegionPartName(area, gChange.counter);
          if (part.empty() || part.size() >= sizeof next) {
            // The counter has to move on, or the step would meet the same name for ever.
            ++gChange.counter;
            return;
          }
          std::memcpy(next, part.data(), part.size());
        }
      }
      if (next[0] != '\0') {
        DebugPrintf(" first load: %s\n", next);
        LoadCachedMap(-1, next, true, false, nullptr);
        // Moves on whether or not the load was accepted; each neighbour is asked for once.
        ++gChange.counter;
        return;
      }
      // No name is left, so the head start given by ChangeMap is withdrawn.
      SetMapLoaderNext(nullptr, nullptr);
      gChange.step = 7;
      return;
    }
    case 7:
      Wait();
      gChange.step = 8;
      return;
    case 8:
      if (gChange.row.pack) {
        LoadFieldCharaPack(0, gChange.row.pack, false);
        if (std::strcmp(gChange.row.pack, "title") == 0) LoadFieldCharaPack(1, "zzz_c", false);
      }
      for (int32_t& c : ScenarioCounters) c = 0;
      if (hooks.setEventSkippable) hooks.setEventSkippable(true);
      if (GetWorldMapHooks().clearFieldAreaName) GetWorldMapHooks().clearFieldAreaName();
      if (GetSystemFlag(kFlagWorldMap) && GetWorldMapHooks().fieldModeStart) GetWorldMapHooks().fieldModeStart();
      ClearPcModelRefresh();
      CreateFieldPlayer(Vec3{gMapChangeRequest.x, gMapChangeRequest.y, gMapChangeRequest.z}, gMapChangeRequest.heading);
      // The field camera of the new map, its fog, and its cameras settled.
      SelectFieldCamera();
      ApplyMapFog();
      SettleMapCameras();
      if (hooks.updateFlaggedSceneObjects) hooks.updateFlaggedSceneObjects();
      gChange.step = 9;
      return;
    case 9:
      if (IsLoadBusy() || (hooks.isNpcPackLoading && hooks.isNpcPackLoading())) return;
      // Until here ChangeMap refuses a new request.
      gMapChangeRequest.pending = false;
      for (int flag : {int(kFlagPaused), int(kFlagMapLoading), int(kFlagControlLock), int(kFlagMiniGame), 31,
                       int(kFlagEventSkippable), 33})
        SetSystemFlagForce(flag, 0);
      // The new map's program starts only after the pause, loading and control flags are down.
      if (gChange.row.program) LoadScenarioProgram(&gScenarioContexts[0], gChange.row.program, gChange.rowIndex, true);
      DebugPrintf("entered map %s at (%.0f, %.0f, %.0f)\n", gMapChangeRequest.name, gMapChangeRequest.x,
                  gMapChangeRequest.y, gMapChangeRequest.z);
      gChange.step = 0;
      TaskKill(&gChange.task);
      gChange.task = 0;
      return;
    default:
      gChange.step = 0;
      TaskKill(&gChange.task);
      return;
  }
}

void StartGameMainTask() {
  if (!TaskIsAlive(&gGameMain)) TaskCreate(&gGameMain, 1, TaskGameMain, 128, nullptr, "TaskGameMain");
}
void StopGameMainTask() {
  TaskKill(&gGameMain);
  gGameMain = 0;
}
bool IsGameMainTaskAlive() { return TaskIsAlive(&gGameMain); }

// A null name clears the target, and a null position stands for the origin.
void SetMapLoaderNext(const char* name, const float* position) {
  std::snprintf(gLoaderNext, sizeof gLoaderNext, "%s", name ? name : "");
  for (int i = 0; i < 3; ++i) gLoaderPosition[i] = position ? position[i] : 0.0f;
}
const char* GetMapLoaderNext() { return gLoaderNext[0] ? gLoaderNext : nullptr; }
Vec3 GetMapLoaderNextPosition() { return Vec3{gLoaderPosition[0], gLoaderPosition[1], gLoaderPosition[2]}; }

namespace {
using script::commands::FloatArg;
using script::commands::TextArg;

uint64_t CmdChangeMap(ScriptCall* c) {
  const char* name = TextArg(c, 0);
  if (!ChangeMap(name, FloatArg(c, 1), FloatArg(c, 2), FloatArg(c, 3), FloatArg(c, 4) * kDegrees))
    DebugPrintf("failed changemap %.64s\n", name ? name : "(null)");
  return 0;
}
// The answer points into the request itself, so once a change is accepted it reads as the new
// map's name, before that map is entered.
uint64_t CmdGetCurrentMap(ScriptCall*) { return uint64_t(reinterpret_cast<uintptr_t>(gMapChangeRequest.name)); }
}  // namespace

void RegisterMapChangeCommands() {
  script::RegisterCommand(3, CmdChangeMap);
  script::RegisterCommand(119, CmdGetCurrentMap);
}
