// Field character packs, the battle transition and the party-model refresh.
#include "field/map/field_chara_pack.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/sysflag.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_cache.h"
#include "field/map/map_list.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/window/window_manager.h"

namespace {
// Reads two character packs in the background, registers their data, and takes them down and
// brings them back around a battle. LoadFieldCharaPack opens a file handle. StepFieldCharaPacks,
// called repeatedly, first copies the file into memory the slot owns and on a later call releases
// the handle and registers the copy. EmptyFieldCharaPack is the common way out of any stage, and
// it parks a pack that is still decoding in gRetired until the decode ends. For a battle,
// ReleaseFieldPacksForBattle saves the names in gTransition, StartFieldPackTransition reads them
// again as the polls advance, and RestoreFieldPacksAfterBattle registers the result. The refresh
// marks in gRefresh are a separate small queue, filled by requests and drained by
// ConsumePcModelRefresh.
struct FieldCharaPack {
  uint64_t fileHandle = 0;
  uint8_t* data = nullptr;  // the pack file as read (owned)
  uint32_t size = 0;
  char name[kPackNameSize] = {};
  std::unique_ptr<CharaPack> pack;  // made when data is attached
  uint64_t loadStart = 0;
  TaskHandle deleteTask = 0;
  uint64_t deleteStart = 0;
};
FieldCharaPack gPacks[kFieldCharaPackCount];
std::unique_ptr<CharaPack> gCommonParts;

// Packs emptied while their decode still ran on the busy thread, with the
// data it reads; freed once the decode has ended.
struct RetiredPack {
  std::unique_ptr<CharaPack> pack;
  uint8_t* data = nullptr;
};
std::vector<RetiredPack> gRetired;

// The names are copies because emptying a pack clears its own name. An empty string means there is
// nothing to read again. The done flags stay set after the restore and are lowered by the next
// ReleaseFieldPacksForBattle or by FieldCharaPacksInit.
struct Transition {
  int32_t state = 0;
  bool packsDone = false;
  bool mapsDone = false;
  char packs[kFieldCharaPackCount][kPackNameSize] = {};
  char maps[kMapCacheSlots][kMapNameSize] = {};
};
Transition gTransition;

uint8_t gRefresh[10] = {};  // 0 the player, 1-9 the members

uint64_t FrameCount() { return uint64_t(TaskQueueGetFrameCount(1)); }

bool ValidPack(int32_t i) { return i >= 0 && i < kFieldCharaPackCount; }

// Frees the retired packs whose decoding has ended; with `all`, every one
// (once no thread decodes: the pack's own release stops its decode tasks).
void FreeRetired(bool all = false) {
  // The index does not advance after an erase, since the next entry has moved into the same place.
  for (size_t i = 0; i < gRetired.size();) {
    if (!all && gRetired[i].pack && gRetired[i].pack->state() == CharaPack::kDecoding) {
      ++i;
      continue;
    }
    // The pack goes before its data, because it may still refer to those bytes while it is
    // released.
    gRetired[i].pack.reset();
    if (gRetired[i].data) MemFree(gRetired[i].data);
    gRetired.erase(gRetired.begin() + std::ptrdiff_t(i));
  }
}

// A slot without a pack object counts as neither decoding nor registered.
bool Decoding(const FieldCharaPack& p) { return p.pack && p.pack->state() == CharaPack::kDecoding; }
bool Registered(const FieldCharaPack& p) { return p.pack && p.pack->state() == CharaPack::kRegistered; }

// Registers the pack's data: attached packed, at once or on the busy thread,
// or (pack 0 on the world map) unpacked first and registered from a copy.
void Register(int32_t index, bool synchronous) {
  FieldCharaPack& p = gPacks[index];
  // Without data there is nothing to register, and a pack object already in the slot is left as it
  // is.
  if (p.data == nullptr) return;
  p.pack.reset();
  // This branch registers at once whatever `synchronous` says. A failed size check, allocation or
  // unpacking leaves the slot without a pack object but with its data.
  if (index == 0 && GetSystemFlag(kFlagWorldMap)) {
    auto size = CheckUnpackedSize(p.data, p.size);
    if (!size) {
      DebugPrintf("chara/%s.dat: %s\n", p.name, size.error().ToString().c_str());
      return;
    }
    auto* block = static_cast<uint8_t*>(MemAlloc(*size ? *size : 1, 16));
    if (block == nullptr) return;
    if (Decompress(block, size_t(*size), p.data, p.size) == engine::kPackedOk) {
      p.pack = std::make_unique<CharaPack>(block, size_t(*size), false, true);
      // Registration has to finish here, as the unpacked block is freed just below.
      p.pack->Register(true);
    }
    MemFree(block);
    return;
  }
  // The pack works on p.data itself, so that buffer must outlive it. EmptyFieldCharaPack keeps to
  // this by resetting the pack before freeing the data, or by retiring both together.
  p.pack = std::make_unique<CharaPack>(p.data, p.size, true, false);
  if (!p.pack->Register(synchronous)) DebugPrintf("chara/%s.dat: the pack is refused\n", p.name);
}

void Unregister(FieldCharaPack& p) {
  // A decoding pack is left alone here; EmptyFieldCharaPack deals with that case by retiring it.
  if (p.pack && p.pack->state() != CharaPack::kDecoding) p.pack->Unregister();
}
}  // namespace

void FieldCharaPacksInit() {
  for (int32_t i = 0; i < kFieldCharaPackCount; ++i) EmptyFieldCharaPack(i);
  gTransition = Transition{};
  std::memset(gRefresh, 0, sizeof gRefresh);
}

bool LoadCommonPartsPack() {
  gCommonParts.reset();
  uint32_t size = 0;
  auto file = LoadFileWithReason("chara/commonparts.dat", &size, false, false);
  if (!file) {
    DebugPrintf("chara/commonparts.dat: %s\n", file.error().ToString().c_str());
    return false;
  }
  // Packed members are copied out when registered: the file is not kept.
  gCommonParts = std::make_unique<CharaPack>(*file, size, true, false);
  // Synchronous, because the file buffer is freed at the end of this function on both outcomes.
  const bool ok = gCommonParts->Register(true);
  if (!ok) {
    DebugPrintf("chara/commonparts.dat: the pack is refused\n");
    gCommonParts.reset();
  }
  MemFree(*file);
  return ok;
}

void ReleaseFieldCharaPacks() {
  for (int32_t i = 0; i < kFieldCharaPackCount; ++i) EmptyFieldCharaPack(i);
  gCommonParts.reset();
  // The decode tasks no longer run, so a pack still decoding would stay so
  // for good: it and its file's copy are freed with the rest.
  FreeRetired(true);
}

void EmptyFieldCharaPack(int32_t index) {
  if (!ValidPack(index)) return;
  FieldCharaPack& p = gPacks[index];
  // The read is dropped first, so no load step can pick up a handle for a slot that is being
  // cleared.
  if (p.fileHandle != 0) FileHandleRelease(&p.fileHandle, true);
  p.fileHandle = 0;
  if (Decoding(p)) {
    // Ownership of the pack and its data moves to gRetired together. Freeing the data here would
    // pull it away from the busy thread. The slot itself is empty at once and can take a new load.
    gRetired.push_back(RetiredPack{std::move(p.pack), p.data});
  } else {
    p.pack.reset();  // unregisters
    if (p.data) MemFree(p.data);
  }
  p.data = nullptr;
  p.size = 0;
  p.name[0] = '\0';
  FreeRetired();
}

// Reloading a registered pack under its own name does nothing, but a pack of that name that is
// still loading is emptied and started again. `name` must not point into this slot's own name,
// which is cleared before it is copied.
bool LoadFieldCharaPack(int32_t index, const char* name, bool wait) {
  if (!ValidPack(index) || name == nullptr) return false;
  if (!IsDataName(name, kPackNameSize)) {
    DebugPrintf("chara pack name refused: %.64s\n", name);
    return false;
  }
  FieldCharaPack& p = gPacks[index];
  if (std::strcmp(p.name, name) == 0 && Registered(p)) return true;
  EmptyFieldCharaPack(index);
  std::snprintf(p.name, sizeof p.name, "%s", name);
  p.loadStart = FrameCount();
  char path[96];
  // The longest name fits: 6 characters for "chara/", 63 for the name and 4 for ".dat" make 73
  // plus the terminator.
  std::snprintf(path, sizeof path, "chara/%s.dat", name);
  // On failure the name stays in the slot, yet a later call with the same name tries again because
  // the pack is not registered.
  if (!FileHandle(&p.fileHandle, path)) return false;
  FileHandleLoad(&p.fileHandle, wait);
  return true;
}

void ReleaseFieldCharaPack(int32_t index, const char* name, bool force) {
  if (!ValidPack(index)) return;
  const FieldCharaPack& p = gPacks[index];
  // A matching name protects the slot while its read is still under way too. A null `name` never
  // matches, so the slot is emptied.
  if (!force && p.name[0] != '\0' && name != nullptr && std::strcmp(p.name, name) == 0) return;
  EmptyFieldCharaPack(index);
}

// Acts only while the file handle is held. Once the step has released it, a decode under way is
// not cancelled here.
void CancelFieldCharaPackLoad(int32_t index) {
  if (!ValidPack(index) || !FileHandleIsValid(&gPacks[index].fileHandle)) return;
  DebugPrintf("cancel load %s\n", gPacks[index].name);
  EmptyFieldCharaPack(index);
}

bool IsFieldCharaPackLoading(int32_t index) {
  if (!ValidPack(index)) return false;
  // The handle is kept until registration begins, so this stays true from the start of the read,
  // through the copy and any wait, to the end of the decode.
  return FileHandleIsValid(&gPacks[index].fileHandle) || Decoding(gPacks[index]);
}
bool IsFieldCharaPackRegistered(int32_t index) { return ValidPack(index) && Registered(gPacks[index]); }
bool FieldCharaPackHasData(int32_t index) { return ValidPack(index) && gPacks[index].data != nullptr; }
const char* GetFieldCharaPackName(int32_t index) { return ValidPack(index) ? gPacks[index].name : ""; }
bool IsFieldCharaPackDeleting(int32_t index) { return ValidPack(index) && TaskIsAlive(&gPacks[index].deleteTask); }

// Each pack needs at least two calls: one copies the file, a later one registers it. A false
// result does not mean both packs are registered: a pack held back by the battle flags, or one
// whose decode has just started, does not count as busy. IsFieldCharaPackLoading covers those.
bool StepFieldCharaPacks(int32_t target) {
  FreeRetired();
  if (GetSystemFlag(kFlagMapLoading)) return false;
  bool busy = false;
  for (int32_t i = 0; i < kFieldCharaPackCount; ++i) {
    if (target >= 0 && target != i) continue;
    FieldCharaPack& p = gPacks[i];
    if (!FileHandleIsValid(&p.fileHandle)) continue;
    // Returns at once, so while pack 0 is still being read pack 1 is not stepped either.
    if (FileHandleIsBusy(&p.fileHandle)) return true;
    if (p.data == nullptr) {
      const void* got = FileHandleGetData(&p.fileHandle);
      const uint32_t size = FileHandleGetSize(&p.fileHandle, false);
      if (got == nullptr) {
        // A missing pack: no data, nothing to register.
        DebugPrintf("chara/%s.dat: %s\n", p.name, kLoadFileMissing);
        FileHandleRelease(&p.fileHandle, false);
        p.fileHandle = 0;
        continue;
      }
      // At least one byte is allocated so that an empty file also leaves data set; non-null data
      // is what sends the next call on to registration. If the allocation fails, the handle is
      // kept and the next call tries again.
      p.data = static_cast<uint8_t*>(MemAlloc(size ? size : 1, 128));
      if (p.data == nullptr) continue;
      std::memcpy(p.data, got, size);
      p.size = size;
      busy = true;
      continue;
    }
    // During a battle the copied file waits here with its handle still held. State 2 passes,
    // because that is the reload for the way back to the field.
    if (gTransition.state != 2 && (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume))) continue;
    // Pack 0 goes first: pack 1 waits until pack 0 has neither a handle nor a decode under way.
    if (i == 1 && (FileHandleIsValid(&gPacks[0].fileHandle) || Decoding(gPacks[0]))) {
      busy = true;
      continue;
    }
    // Away from the world map, pack 0 also waits for the map cache to finish its work.
    if (i == 0 && !GetSystemFlag(kFlagWorldMap) && IsMapCacheBusy()) {
      busy = true;
      continue;
    }
    FileHandleRelease(&p.fileHandle, false);
    p.fileHandle = 0;
    Unregister(p);
    // In the battle reload the data is only made ready. RestoreFieldCharaPacksAfterBattle is not
    // reached from here; the battle's tear-down calls RestoreFieldPacksAfterBattle, which
    // registers it.
    if (gTransition.state == 2) continue;
    // Only pack 0 away from the world map decodes on the busy thread; pack 1 and the world map's
    // pack 0 are registered before this returns.
    Register(i, !(i == 0 && !GetSystemFlag(kFlagWorldMap)));
  }
  return busy;
}

// ---- the battle transition ----------------------------------------------------

void ReleaseFieldPacksForBattle() {
  ResetWindowSystem();
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (hooks.updateFlaggedSceneObjects) hooks.updateFlaggedSceneObjects();
  for (int32_t i = 0; i < kFieldCharaPackCount; ++i) {
    FieldCharaPack& p = gPacks[i];
    gTransition.packs[i][0] = '\0';
    // Only registered packs have their names saved. One still loading is emptied by the state 1
    // poll and is not read again by the transition.
    if (!Registered(p)) continue;
    std::snprintf(gTransition.packs[i], kPackNameSize, "%s", p.name);
    // Unregistered three frames on, once the render worker is idle.
    p.pack->StartDeferredRelease(3, 0, nullptr);
  }
  // The slot names are saved before the unload call below, while the cache still holds its maps.
  for (int32_t s = 0; s < kMapCacheSlots; ++s)
    std::snprintf(gTransition.maps[s], kMapNameSize, "%s", GetMapCacheSlotName(s));
  UnloadCachedMap(nullptr, true, false, true);
  // The field goes out of sight: models still being released need not
  // wait for their particles.
  if (hooks.stopReleasingModelEffects) hooks.stopReleasingModelEffects();
  gTransition.state = 1;
  gTransition.packsDone = false;
  gTransition.mapsDone = false;
}

// True means there is still work to wait for. False means the current state has nothing left to
// do, but the state itself stays until a start or restore call changes it.
bool PollFieldPackTransition() {
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  const float alpha = hooks.getFadeAlpha ? hooks.getFadeAlpha() : 0.0f;
  switch (gTransition.state) {
    case 1:
      // Both packs must be out of decoding before either is emptied. Later polls in this state
      // empty them again, which does nothing to an empty slot.
      if (Decoding(gPacks[0]) || Decoding(gPacks[1])) return true;
      EmptyFieldCharaPack(0);
      EmptyFieldCharaPack(1);
      return false;
    case 2:
      if (alpha >= 1.0f) SetLoadingIndicator(true, false);
      for (const FieldCharaPack& p : gPacks)
        if (FileHandleIsValid(&p.fileHandle) || Decoding(p)) return true;
      gTransition.packsDone = true;
      return false;
    case 3:
      if (alpha >= 1.0f) SetLoadingIndicator(true, false);
      if (IsMapCacheLoadingOrDecoded()) return true;
      for (const auto& name : gTransition.maps)
        if (name[0] != '\0') {
          // Draws the saved maps out one at a time. With maps A and B saved, the first start loads
          // A, the poll after A is loaded starts B, and the poll after B finds no name left and
          // sets mapsDone.
          StartFieldPackTransition(0);
          return true;
        }
      gTransition.mapsDone = true;
      return false;
    default: return false;
  }
}

// With no names saved this still sets the state, and the next poll then raises the matching done
// flag. Once that flag is up, further calls return without effect.
void StartFieldPackTransition(int32_t kind) {
  if (kind == 1) {
    if (gTransition.packsDone) return;
    gTransition.state = 2;
    for (int32_t i = 0; i < kFieldCharaPackCount; ++i)
      if (gTransition.packs[i][0] != '\0') LoadFieldCharaPack(i, gTransition.packs[i], false);
    return;
  }
  if (kind != 0 || gTransition.mapsDone) return;
  gTransition.state = 3;
  for (int32_t s = 0; s < kMapCacheSlots; ++s) {
    if (gTransition.maps[s][0] == '\0') continue;
    LoadCachedMap(s, gTransition.maps[s], false, false, nullptr);
    // Cleared whatever the load call did, so a map that cannot be loaded does not hold up the
    // others.
    gTransition.maps[s][0] = '\0';
    return;  // one map per call
  }
}

// Asking also drives the transition, since the poll may start the next map.
bool IsFieldPackTransitionDone(int32_t kind) {
  PollFieldPackTransition();
  return kind == 0 ? gTransition.mapsDone : kind == 1 ? gTransition.packsDone : false;
}

void RestoreFieldPacksAfterBattle() {
  PollFieldPackTransition();
  PollFieldPackTransition();
  // Pack 0 is registered before pack 1, and both synchronously, so the models can find the members
  // once this returns.
  for (int32_t i = 0; i < kFieldCharaPackCount; ++i) {
    FieldCharaPack& p = gPacks[i];
    if (p.data == nullptr || Decoding(p)) continue;
    Unregister(p);
    Register(i, true);
  }
  ScenarioContext& event = gScenarioContexts[1];
  if (event.HasProgram()) event.script.WaitTicks(1);
  gTransition.state = 0;
}

int32_t GetFieldPackTransitionState() { return gTransition.state; }

// ---- party-model refresh ---------------------------------------------------

void RequestPcModelRefresh(int32_t member) {
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  // The hook runs only on the first request; repeats do nothing more for the member until its mark
  // is cleared.
  if (member >= 1 && member <= 9 && gRefresh[member] == 0) {
    if (hooks.applyPcModelToRegistered) hooks.applyPcModelToRegistered(member);
    gRefresh[member] = 1;
  }
  // With member 3 leading the party, a request for 3 marks both entry 3 and entry 0.
  if (member == 0 || member == GetGameData().GetPartyTop()) gRefresh[0] = 1;
}

bool IsPcModelRefreshPending(int32_t id) {
  if (id == 0 || id == INT_MAX) return gRefresh[0] != 0;
  return id >= 1 && id <= 9 && gRefresh[id] != 0;
}

void ClearPcModelRefresh() { std::memset(gRefresh, 0, sizeof gRefresh); }

void ConsumePcModelRefresh() {
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  for (int32_t m = 1; m <= 9; ++m) {
    if (gRefresh[m] == 0) continue;
    // Cleared before the hook, so a request made while the hook runs stays marked for the next
    // call.
    gRefresh[m] = 0;
    if (hooks.applyPcModelToRegistered) hooks.applyPcModelToRegistered(m);
  }
  uint64_t player = GetPlayerCharaHandle();
  if (gRefresh[0] == 0) return;
  // Without a player character there is nothing to re-apply: the player made
  // later takes the leader's model and clears the bytes itself. Kept, the
  // byte would stay pending for good and hold every fade-in at full cover.
  if (!IsCharaValid(&player)) {
    gRefresh[0] = 0;
    return;
  }
  // While an event runs the player's mark is kept, and a later call applies the leader's model.
  // The members' marks above do not wait for this.
  if (!IsEventRunning()) {
    gRefresh[0] = 0;
    if (hooks.applyLeaderModel) hooks.applyLeaderModel(player, 1);
  }
}

// ---- script commands -----------------------------------------------------------

int32_t StartScene(const char* program) {
  if (program == nullptr) return 0;
  MapListRow row;
  int32_t index = -1;
  if (!FindMapListEntryByProgram(&row, &index, program, nullptr)) {
    DebugPrintf("start_scene: no map-list row runs %.96s\n", program);
    return 0;
  }
  FieldCharaPack& p = gPacks[1];
  // A row without a pack empties the slot as well. If the slot already holds the row's pack it is
  // kept, and the load below returns early when that pack is registered.
  if (!(p.name[0] != '\0' && row.pack != nullptr && std::strcmp(p.name, row.pack) == 0)) EmptyFieldCharaPack(1);
  if (row.pack) LoadFieldCharaPack(1, row.pack, false);
  LoadScenarioProgram(&gScenarioContexts[1], program, index, false);
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (hooks.clearChatTriggerFlags) hooks.clearChatTriggerFlags();
  return 1;
}

namespace {
void TaskWorkDeleteCharaPack(TaskHandle self) {
  // The task stays alive and tries again on its next run until loading has finished.
  if (IsLoadBusy()) {
    SetSystemFlag(kFlagLoadingSeen, 0);
    return;
  }
  const int32_t index = int32_t(reinterpret_cast<intptr_t>(TaskGetUserData(&self)));
  EmptyFieldCharaPack(index);
  TaskKill(&self);
}

uint64_t DeletePack(ScriptCall* c, int32_t index) {
  FieldCharaPack& p = gPacks[index];
  // While a delete task is alive a repeated command does not create a second one, nor make the
  // script wait another tick.
  if (!TaskIsAlive(&p.deleteTask)) {
    p.deleteStart = FrameCount();
    TaskCreate(&p.deleteTask, 1, TaskWorkDeleteCharaPack, 5, reinterpret_cast<void*>(intptr_t(index)),
               "TaskWorkDeleteCharaPack");
    if (c->script) c->script->WaitTicks(1);
  }
  SetSystemFlag(kFlagLoadingSeen, 0);
  return 0;
}

uint64_t CmdStartScene(ScriptCall* c) { return uint64_t(StartScene(script::commands::TextArg(c, 0))); }
uint64_t CmdDeleteScenePack(ScriptCall* c) { return DeletePack(c, 1); }
uint64_t CmdDeleteScenarioPack(ScriptCall* c) { return DeletePack(c, 0); }
}  // namespace

void RegisterFieldCharaPackCommands() {
  script::RegisterCommand(144, CmdStartScene);
  script::RegisterCommand(392, CmdDeleteScenePack);
  script::RegisterCommand(790, CmdDeleteScenarioPack);
}
