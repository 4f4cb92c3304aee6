// The 20-slot map cache and the per-frame load step.
#include "field/map/map_cache.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/crt.h"
#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/map/field_chara_pack.h"
#include "field/map/map_pool.h"
#include "field/map/map_list.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"

namespace {
// One cached map on its way from file to instance: fileHandle reads, StepMapCache copies the bytes
// to fileData, TaskBusyDecode unpacks them to `decoded`, and StepMapCache makes `map` from the
// result and frees `decoded`. An empty name marks a free slot. fileData outlives the instance, so
// showing the map again starts at the decode.
struct MapCacheSlot {
  uint64_t fileHandle = 0;
  uint8_t* fileData = nullptr;  // owned
  uint32_t size = 0;
  char name[kMapNameSize] = {};
  char path[96] = {};
  uint64_t map = 0;
  bool show = false;
  // Frame of last use. 1 is the oldest value the search in LoadCachedMap accepts, so unused and
  // emptied slots go first; 0 there means that the slot is passed over.
  uint64_t lastUse = 1;
  TaskHandle decodeTask = 0;
  uint8_t* decoded = nullptr;  // owned
  uint32_t decodedSize = 0;
  std::atomic<bool> decodeFailed{false};
};
MapCacheSlot gSlots[kMapCacheSlots];
Mutex gDecodeLock;
bool gLockReady = false;

constexpr const char* kUnpackedMaps[] = {"togt00", "drad01", "drad03", "pott04", "pott06", "latd03"};
// An unpacked map still gets a small `decoded` block: its content is not read, but a non-null
// pointer is what tells StepMapCache that the slot is ready.
constexpr uint32_t kUnpackedDecodeSize = 64;
constexpr int32_t kMostFileHandles = 8;

uint64_t FrameCount() { return uint64_t(TaskQueueGetFrameCount(1)); }

// A read that has finished is no longer Loading but stays HandleLive until StepMapCache has copied
// its data and released the handle.
bool Loading(const MapCacheSlot& s) { return FileHandleIsValid(&s.fileHandle) && FileHandleIsBusy(&s.fileHandle); }
bool HandleLive(const MapCacheSlot& s) { return FileHandleIsValid(&s.fileHandle); }
bool DecodeRunning(const MapCacheSlot& s) { return TaskIsAlive(&s.decodeTask); }

// The empty name is turned away first, since it would match any free slot.
MapCacheSlot* FindSlot(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  for (MapCacheSlot& s : gSlots)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

void FreeBlock(uint8_t*& p) {
  if (p) MemFree(p);
  p = nullptr;
}

// To be called before freeing fileData or `decoded`: the task reads the one and writes the other.
void WaitDecode(MapCacheSlot& s) {
  while (DecodeRunning(s)) {
    // The busy thread ends the task; the decode itself holds the lock.
    ThreadSleep(1);
  }
}

// The result is stored before the task ends, because StepMapCache looks at decodeFailed as soon as
// DecodeRunning turns false. An unpacked map needs no work and leaves decodeFailed as
// StartCachedMap set it.
void TaskBusyDecode(TaskHandle self) {
  auto* s = static_cast<MapCacheSlot*>(TaskGetUserData(&self));
  if (!IsUnpackedMapName(s->name)) {
    MutexGuard g(&gDecodeLock);
    const int r = Decompress(s->decoded, s->decodedSize, s->fileData, s->size);
    s->decodeFailed = r != engine::kPackedOk;
    if (r != engine::kPackedOk) DebugPrintf("%s: map data does not unpack: %s\n", s->path, engine::PackedResultText(r));
  }
  TaskKill(&self);
}

uint64_t MapUnderPlayer() {
  uint64_t player = GetPlayerCharaHandle();
  Vec3 at{};
  if (!IsCharaValid(&player) || !GetCharaPosition(&player, &at, -1)) return 0;
  return FindMapAtPosition(at.x, at.y, at.z);
}
}  // namespace

bool IsUnpackedMapName(const char* name) {
  if (name == nullptr) return false;
  for (const char* n : kUnpackedMaps)
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

// Pointers are cleared without being freed, so after earlier use MapCacheShutdown has to come
// first. The lock is made once and survives later calls.
void MapCacheInit() {
  if (!gLockReady) {
    MutexInit(&gDecodeLock);
    gLockReady = true;
  }
  MapInstancesInit();
  for (MapCacheSlot& s : gSlots) {
    s.fileHandle = 0;
    s.fileData = nullptr;
    s.size = 0;
    s.name[0] = s.path[0] = '\0';
    s.map = 0;
    s.show = false;
    s.lastUse = 1;
    s.decodeTask = 0;
    s.decoded = nullptr;
    s.decodedSize = 0;
  }
}

void MapCacheShutdown() { UnloadCachedMap(nullptr, true, true, false); }

// True means that the slot holds the name, not that the map is ready; *started tells whether this
// call began a file read.
bool LoadCachedMap(int32_t slotIndex, const char* name, bool show, bool wait, bool* started) {
  if (name == nullptr) return false;
  if (started) *started = false;
  if (!IsDataName(name, kMapNameSize)) {
    DebugPrintf("map name refused: %.64s\n", name);
    return false;
  }
  // These refusals come before the search by name, so they hold back a cached map too. Exactly 8
  // handles still pass. A pending map change may start a read beside another, and transition state
  // 3 skips both limits.
  if (GetFieldPackTransitionState() != 3) {
    if (FileHandleCount() > kMostFileHandles) return false;
    if (!IsMapChangePending() && IsMapCacheLoading()) return false;  // one map read at a time
  }
  MapCacheSlot* slot = nullptr;
  if (slotIndex >= 0 && slotIndex < kMapCacheSlots) {
    slot = &gSlots[slotIndex];
  } else if (slotIndex == -1) {
    slot = FindSlot(name);
    if (slot == nullptr) {
      const uint64_t now = FrameCount();
      const uint64_t under = MapUnderPlayer();
      // The smallest non-zero age wins, the first slot on a tie. Slots in use count as used now,
      // and the one under the player as 0, which is skipped. With now = 500 and ages 0, 500, 120
      // and 1, the slot at 1 is taken. Starting from now + 1 lets a slot in use be picked when
      // nothing older is left; the check further down then decides.
      uint64_t best = now + 1;
      for (MapCacheSlot& s : gSlots) {
        uint64_t age = s.lastUse;
        if (HandleLive(s) || DecodeRunning(s) || MapIsActive(s.map)) age = now;
        if (under != 0 && s.map == under) age = 0;
        if (age != 0 && age < best) {
          best = age;
          slot = &s;
        }
      }
    }
  }
  if (slot == nullptr) return false;
  if (std::strcmp(slot->name, name) != 0) {
    if (HandleLive(*slot) || DecodeRunning(*slot) || (MapIsActive(slot->map) && slot->fileData != nullptr))
      return false;
    FreeBlock(slot->fileData);
    FreeBlock(slot->decoded);
    slot->size = slot->decodedSize = 0;
    if (show && MapIsActive(slot->map)) ReleaseMap(&slot->map, wait);
    std::snprintf(slot->name, sizeof slot->name, "%s", name);
    slot->lastUse = FrameCount();
    std::snprintf(slot->path, sizeof slot->path, "map/%s.dat", name);
    if (!FileHandle(&slot->fileHandle, slot->path)) {
      slot->name[0] = '\0';
      return false;
    }
    FileHandleLoad(&slot->fileHandle, wait);
    if (started) *started = true;
  } else if (show) {
    StartCachedMap(name);
  }
  slot->show = show;
  if (wait && HandleLive(*slot)) {
    const int32_t index = int32_t(slot - gSlots);
    while (StepMapCache(index)) ThreadSleep(1);
  }
  return true;
}

// True when the map exists or its decode is running, done or just begun. False covers a name not
// cached, a file still being read and data that cannot be decoded; the callers below then try
// LoadCachedMap.
bool StartCachedMap(const char* name) {
  MapCacheSlot* s = FindSlot(name);
  const bool world = GetSystemFlag(kFlagWorldMap);
  if (s == nullptr) {
    if (!world) SetLoadingIndicator(true, true);
    return false;
  }
  if (MapIsActive(s->map) || DecodeRunning(*s)) return true;
  if (s->fileData == nullptr || Loading(*s)) {
    SetLoadingIndicator(true, !world);
    return false;
  }
  if (s->decoded != nullptr) {
    StepMapCache(int32_t(s - gSlots));
    return true;
  }
  if (IsUnpackedMapName(s->name)) {
    s->decodedSize = kUnpackedDecodeSize;
  } else {
    auto size = CheckUnpackedSize(s->fileData, s->size);
    // Sizes are kept in 32 bits, so a larger claim is refused before anything is allocated.
    if (!size || *size > UINT32_MAX) {
      DebugPrintf("%s: %s\n", s->path, size ? "map too large" : size.error().ToString().c_str());
      return false;
    }
    s->decodedSize = uint32_t(*size);
  }
  s->decoded = static_cast<uint8_t*>(MemAlloc(s->decodedSize ? s->decodedSize : 1, 16));
  if (s->decoded == nullptr) return false;
  s->decodeFailed = false;
  TaskCreate(&s->decodeTask, 2, TaskBusyDecode, 128, s, "TaskBusyDecode");
  return true;
}

bool UnloadCachedMap(const char* name, bool releaseFile, bool wait, bool keepMap) {
  if (name == nullptr) {
    bool any = false;
    for (MapCacheSlot& s : gSlots) {
      if (s.name[0] == '\0') continue;
      char copy[kMapNameSize];
      std::snprintf(copy, sizeof copy, "%s", s.name);
      any |= UnloadCachedMap(copy, releaseFile, wait, keepMap);
    }
    return any;
  }
  MapCacheSlot* s = FindSlot(name);
  if (s == nullptr) return false;
  if (Loading(*s) && releaseFile) {
    s->show = false;
    FileHandleRelease(&s->fileHandle, wait);
    s->fileHandle = 0;
    s->name[0] = '\0';
  }
  // Waits even when `wait` is false, because the task still uses both blocks. A read left running
  // by releaseFile = false goes on too, but with `show` cleared it ends as a cached file only.
  WaitDecode(*s);
  FreeBlock(s->decoded);
  s->decodedSize = 0;
  if (!keepMap && MapIsActive(s->map)) {
    s->lastUse = FrameCount();
    ReleaseMap(&s->map, wait);
  }
  s->show = false;
  // keepMap drops the file but leaves the instance in s.map; with its name gone, FindSlot no
  // longer finds the slot.
  if (s->fileData != nullptr && (releaseFile || keepMap)) {
    if (HandleLive(*s)) FileHandleRelease(&s->fileHandle, wait);
    s->fileHandle = 0;
    FreeBlock(s->fileData);
    s->size = 0;
    s->name[0] = '\0';
    s->lastUse = 1;
  }
  return true;
}

// Unlisted maps go first to make room. The result of the load is not looked at: with one read at a
// time, a second uncached name can be refused and has to be asked for again.
void KeepOnlyCachedMaps(const char* const* names, int32_t count, bool releaseFile) {
  for (MapCacheSlot& s : gSlots) {
    if (s.name[0] == '\0') continue;
    bool listed = false;
    for (int32_t i = 0; i < count; ++i) listed |= names[i] && std::strcmp(names[i], s.name) == 0;
    if (listed) continue;
    char copy[kMapNameSize];
    std::snprintf(copy, sizeof copy, "%s", s.name);
    UnloadCachedMap(copy, releaseFile, false, false);
  }
  for (int32_t i = 0; i < count; ++i)
    if (names[i] && !StartCachedMap(names[i])) LoadCachedMap(-1, names[i], true, false, nullptr);
}

// Differs from IsMapCacheLoading at both ends: a finished read not yet collected does not count,
// decoded data waiting for its map does.
bool IsMapCacheBusy() {
  for (const MapCacheSlot& s : gSlots)
    if (Loading(s) || DecodeRunning(s) || s.decoded != nullptr) return true;
  return false;
}

bool IsMapCacheLoadingOrDecoded() {
  for (const MapCacheSlot& s : gSlots)
    if (HandleLive(s) || DecodeRunning(s) || s.decoded != nullptr) return true;
  return false;
}

bool IsMapCacheLoading() {
  for (const MapCacheSlot& s : gSlots)
    if (HandleLive(s) || DecodeRunning(s)) return true;
  return false;
}

// A slot moves from read to copy, decode and map over several calls, and the waits on the way
// report busy, so LoadCachedMap can loop on the result.
bool StepMapCache(int32_t only) {
  bool busy = false;
  for (int32_t i = 0; i < kMapCacheSlots; ++i) {
    if (only >= 0 && only != i) continue;
    MapCacheSlot& s = gSlots[i];
    if (Loading(s) || DecodeRunning(s)) {
      busy = true;
      continue;
    }
    if (s.fileData == nullptr) {
      if (!HandleLive(s)) continue;
      const void* got = FileHandleGetData(&s.fileHandle);
      const uint32_t size = FileHandleGetSize(&s.fileHandle, false);
      if (got == nullptr) {
        DebugPrintf("%s: %s\n", s.path, kLoadFileMissing);
        FileHandleRelease(&s.fileHandle, false);
        s.fileHandle = 0;
        s.name[0] = '\0';
        s.show = false;
        continue;
      }
      s.fileData = static_cast<uint8_t*>(MemAlloc(size ? size : 1, 16));
      // The handle stays live here, so the next call tries the copy again.
      if (s.fileData == nullptr) continue;
      std::memcpy(s.fileData, got, size);
      s.size = size;
    }
    if (HandleLive(s)) {
      FileHandleRelease(&s.fileHandle, false);
      s.fileHandle = 0;
      if (s.show) StartCachedMap(s.name);
      busy = true;
      continue;
    }
    if (s.decoded == nullptr) continue;
    if (GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagNoAutoResume)) {
      busy = true;
      continue;
    }
    if (s.decodeFailed) {
      // Data that does not unpack makes no map; the file is dropped so that
      // it is not tried every frame.
      FreeBlock(s.decoded);
      // fileData and the name stay, so a later StartCachedMap can decode again; without `decoded`,
      // this step leaves the slot alone.
      s.decodedSize = 0;
      continue;
    }
    const bool unpacked = IsUnpackedMapName(s.name);
    const uint8_t* image = unpacked ? s.fileData : s.decoded;
    const size_t size = unpacked ? s.size : s.decodedSize;
    if (!CreateMap(&s.map, image, size, false, s.path)) {
      // A full pool waits for a slot; a refused pack (named once with its
      // reason) is dropped.
      if (LiveMapCount() >= kMapCount) {
        busy = true;
        continue;
      }
      FreeBlock(s.decoded);
      s.decodedSize = 0;
      continue;
    }
    MapSetName(s.map, s.name);
    MapSetShown(s.map, true);
    if (engine::_strnicmp(s.name, "field", 5) != 0) MapShareGround(s.map, true);
    // Null again, so the next call does not make the map twice.
    FreeBlock(s.decoded);
    s.decodedSize = 0;
  }
  return busy;
}

bool ScenarioLoadStep() {
  // The results are joined with `|=` rather than `||`: all three parts must run in every call,
  // even when an earlier one is busy.
  bool busy = StepMapCache(-1);
  busy |= StepFieldCharaPacks(-1);
  busy |= StepScenarioContextLoads(nullptr);
  return busy;
}

const char* GetMapCacheSlotName(int32_t i) { return i >= 0 && i < kMapCacheSlots ? gSlots[i].name : ""; }
uint64_t GetMapCacheSlotMap(int32_t i) { return i >= 0 && i < kMapCacheSlots ? gSlots[i].map : 0; }
bool MapCacheSlotHasFile(int32_t i) { return i >= 0 && i < kMapCacheSlots && gSlots[i].fileData != nullptr; }
uint64_t GetMapCacheSlotLastUse(int32_t i) { return i >= 0 && i < kMapCacheSlots ? gSlots[i].lastUse : 0; }

void ReleaseMapCacheSlotMap(int32_t i) {
  if (i < 0 || i >= kMapCacheSlots) return;
  MapCacheSlot& s = gSlots[i];
  if (MapIsActive(s.map)) ReleaseMap(&s.map, true);
}

// ---- script commands -----------------------------------------------------------

namespace {
using script::commands::Arg;
using script::commands::TextArg;

uint64_t CmdSetMap(ScriptCall* c) {
  if (Arg(c, 0) > 0xFFFF) LoadCachedMap(-1, TextArg(c, 0), true, false, nullptr);
  return 0;
}
uint64_t CmdDeleteMap(ScriptCall* c) {
  // The file stays cached; only the instance and the decode go.
  if (const char* name = TextArg(c, 0)) UnloadCachedMap(name, false, false, false);
  return 0;
}
uint64_t CmdLoadMap(ScriptCall* c) {
  // Without `show` the file is read and kept, with no decode until the map is asked for.
  LoadCachedMap(-1, TextArg(c, 0), false, false, nullptr);
  return 0;
}
uint64_t CmdSetMapExclusive(ScriptCall* c) {
  const char* names[3] = {};
  for (int k = 0; k < 3; ++k) names[k] = Arg(c, k) != 0 ? TextArg(c, k) : nullptr;
  if (names[0] == nullptr) return 0;
  for (MapCacheSlot& s : gSlots) {
    if (s.name[0] == '\0') continue;
    bool listed = false;
    for (const char* n : names) listed |= n && std::strcmp(n, s.name) == 0;
    if (listed) continue;
    char copy[kMapNameSize];
    std::snprintf(copy, sizeof copy, "%s", s.name);
    UnloadCachedMap(copy, true, true, false);
  }
  for (const char* n : names)
    if (n && !StartCachedMap(n)) LoadCachedMap(-1, n, true, false, nullptr);
  return 0;
}
}  // namespace

void RegisterMapCacheCommands() {
  script::RegisterCommand(32, CmdSetMap);
  script::RegisterCommand(33, CmdDeleteMap);
  script::RegisterCommand(34, CmdLoadMap);
  script::RegisterCommand(35, CmdSetMapExclusive);
}
