// Loading scenario programs into the scenario contexts.
#include "field/map/scenario_load.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/task.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_list.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "script/script_hosts.h"

namespace {
// The three-letter code and the path built from it change together in SetScenarioLanguage. The
// directory in gDirectory belongs to whichever file gPath named when it was read.
char gLanguage[4] = "ENG";
char gPath[64] = "language/scenario_ENG.dat";

// The checked front of the scenario file. `bytes` starts at file offset 0, so the `directory`
// offset indexes it directly. In the released state `entries` is 0 and GetScenarioEntry refuses
// any index.
struct ScenarioDirectory {
  std::vector<uint8_t> bytes;  // header and directory
  uint32_t entries = 0;
  uint32_t directory = 0;
  uint32_t dataArea = 0;
  uint64_t fileSize = 0;
};
ScenarioDirectory gDirectory;

// One cached program, still packed, so each start unpacks a fresh image and a running script never
// shares memory with the cache. A null `packed` marks a free slot.
struct ScriptImageEntry {
  char name[64] = {};
  uint8_t* packed = nullptr;  // owned (MemAlloc)
  uint32_t size = 0;
  uint64_t lastUse = 0;
};
ScriptImageEntry gCache[kScriptImageCacheSize];

uint64_t FrameCount() { return uint64_t(TaskQueueGetFrameCount(1)); }

void FreeBlock(uint8_t*& p) {
  if (p) MemFree(p);
  p = nullptr;
}

// Unpacks a packed program and binds it to the context; on failure the
// context is left as it was, without a program.
base::Status Install(ScenarioContext* ctx, const char* name, const uint8_t* packed, size_t size) {
  auto unpacked = CheckUnpackedSize(packed, size);
  if (!unpacked) return unpacked.error();
  // The image is the caller's to free until the interpreter accepts it; from then on the context
  // holds it. An unpacked size of 0 still allocates one byte.
  auto* image = static_cast<uint8_t*>(MemAlloc(*unpacked ? *unpacked : 1, 128));
  if (image == nullptr) return base::Error::At("no memory for the unpacked program", 0);
  const int r = Decompress(image, size_t(*unpacked), packed, size);
  if (r < 0) {
    MemFree(image);
    return base::Error::At(std::string("program does not unpack: ") + engine::PackedResultText(r), 0);
  }
  base::Status bound = ctx->script.Load(image, size_t(*unpacked), FieldScriptNativeHost, name, kScenarioTaskCount,
                                        false, kScenarioStackSize);
  if (!bound) {
    MemFree(image);
    return bound;
  }
  ctx->image = image;
  ctx->imageSize = size_t(*unpacked);
  return {};
}

// Step 5 of a load: the interpreter is ready; context 0 becomes the main
// script; blocks the script may reach are registered.
void Started(ScenarioContext* ctx) {
  std::memset(ctx->requests, 0, sizeof ctx->requests);
  ctx->script.RegisterBlock(ScenarioGlobalArea(), kScenarioGlobalSize);
  RegisterScenarioBlocks(&ctx->script);
  if (ctx == &gScenarioContexts[0]) gMainScript = &ctx->script;
  // An event program started during a fade-in waits until the fade ends.
  int phase = 0;
  const FieldFlowHooks& hooks = GetFieldFlowHooks();
  if (ctx == &gScenarioContexts[1] && hooks.isFading && hooks.isFading(&phase) && phase == 2) {
    // ScenarioSuspendValue acts on the context that is current, so the event context is made
    // current just for this call. Without the swap the wait could land on another script;
    // restoring the pointer lets this run in the middle of another context's step.
    ScenarioContext* saved = gCurrentScenarioContext;
    gCurrentScenarioContext = ctx;
    ScenarioSuspendValue(11, 0);
    gCurrentScenarioContext = saved;
  }
}

void CopyName(char* dst, size_t room, const char* name) { std::snprintf(dst, room, "%s", name); }

// Step 4: context 0's packed program enters the cache (taking ownership);
// the program is unpacked into the context. A packed block no cache entry
// keeps is freed.
bool TakePacked(ScenarioContext* ctx, const char* name, uint8_t* packed, uint32_t size, bool owned) {
  // `owned` false means the block came out of gCache and must outlive this call. An owned block
  // loaded for context 1 is not cached and is freed below. A cache hit from context 1 also leaves
  // lastUse as it is, since context 0 alone refreshes it.
  bool kept = !owned;  // a cache entry's block stays with the cache
  if (ctx == &gScenarioContexts[0]) {
    ScriptImageEntry* slot = nullptr;
    for (auto& e : gCache)
      if (e.packed && std::strcmp(e.name, name) == 0) slot = &e;
    if (!slot)
      for (auto& e : gCache)
        if (!e.packed) {
          slot = &e;
          break;
        }
    // With no slot of that name and none free, the least recently used one is replaced. With
    // lastUse values 5, 3, 3 the scan moves from the first to the second and then, through <=, to
    // the third.
    if (!slot) {
      slot = &gCache[0];
      for (auto& e : gCache)
        if (e.lastUse <= slot->lastUse) slot = &e;  // the later entry on equal values
    }
    // On a cache hit the slot already holds this very block; freeing it would leave Install
    // reading released memory. A different block under the same name replaces the old one.
    if (slot->packed != packed) FreeBlock(slot->packed);
    slot->packed = packed;
    slot->size = size;
    slot->lastUse = FrameCount();
    CopyName(slot->name, sizeof slot->name, name);
    kept = true;
  }
  CopyName(ctx->programName, sizeof ctx->programName, name);
  base::Status s = Install(ctx, name, packed, size);
  // Freed after Install, which reads the packed bytes while unpacking.
  if (!kept) MemFree(packed);
  if (!s) {
    DebugPrintf("%s: program %s: %s\n", gPath, name, s.error().ToString().c_str());
    return false;
  }
  Started(ctx);
  return true;
}

// A loose override of a program: used unchanged, not unpacked.
bool TryOverride(ScenarioContext* ctx, const char* name) {
  char path[128];
  std::snprintf(path, sizeof path, "ReplaceScripts/%s.so", name);
  uint32_t size = 0;
  auto file = LoadFileWithReason(path, &size, false, false);
  if (!file) {
    // A missing override is the ordinary case and stays silent; other read errors are logged, and
    // the load still goes on to the scenario file.
    if (file.error().what != kLoadFileMissing) DebugPrintf("%s\n", file.error().ToString().c_str());
    return false;
  }
  auto* image = static_cast<uint8_t*>(*file);
  base::Status bound =
      ctx->script.Load(image, size, FieldScriptNativeHost, name, kScenarioTaskCount, false, kScenarioStackSize);
  if (!bound) {
    DebugPrintf("%s: %s\n", path, bound.error().ToString().c_str());
    MemFree(image);
    return true;  // the override stands for the program: nothing else is loaded
  }
  ctx->image = image;
  ctx->imageSize = size;
  Started(ctx);
  return true;
}
}  // namespace

// Codes that are not exactly three characters or fail IsDataName are ignored and the former path
// stays. "FRA" gives "language/scenario_FRA.dat". Call LoadScenarioDirectory afterwards, since the
// old directory's offsets do not fit the new file.
void SetScenarioLanguage(const char* code) {
  if (code == nullptr || std::strlen(code) != 3 || !IsDataName(code, 4)) return;
  CopyName(gLanguage, sizeof gLanguage, code);
  std::snprintf(gPath, sizeof gPath, "language/scenario_%s.dat", gLanguage);
}
const char* GetScenarioFilePath() { return gPath; }

// `data` need hold no more than the header and directory, while `fileSize` is the size of the
// whole file and bounds the data area. The old directory is released first, so a refused file
// leaves an empty one. Header fields are big-endian.
base::Status LoadScenarioDirectoryFromBytes(const uint8_t* data, size_t size, uint64_t fileSize) {
  ReleaseScenarioDirectory();
  if (data == nullptr || size < 24) return base::Error::At("scenario header cut short", 0);
  const uint32_t directory = base::LoadU32BE(data + 12);
  const uint32_t entries = base::LoadU32BE(data + 16);
  const uint32_t dataArea = base::LoadU32BE(data + 20);
  // Summed in 64 bits, so a huge entry count cannot wrap round and pass the size check.
  const uint64_t end = uint64_t(directory) + uint64_t(entries) * kScenarioDirEntrySize;
  if (end > size || end > kScenarioDirectoryLimit)
    return base::Error::At("directory (" + std::to_string(entries) + " entries) outside the file's first 1 MB", 12);
  if (dataArea > fileSize) return base::Error::At("data area outside the file", 20);
  gDirectory.bytes.assign(data, data + end);
  gDirectory.entries = entries;
  gDirectory.directory = directory;
  gDirectory.dataArea = dataArea;
  gDirectory.fileSize = fileSize;
  return {};
}

bool LoadScenarioDirectory() {
  // Cache entries are found by name alone, so programs from a previously loaded file would
  // otherwise be served in place of the new file's.
  ClearScriptImageCache();
  ReleaseScenarioDirectory();
  uint64_t handle = 0;
  base::Status s;
  if (!FileHandle(&handle, gPath) || !FileHandleRequestSize(&handle, true) || !FileHandleHasSize(&handle)) {
    s = base::Error::At(kLoadFileMissing, 0);
  } else {
    const uint32_t fileSize = FileHandleGetSize(&handle, false);
    std::vector<uint8_t> head(std::min<size_t>(fileSize, kScenarioDirectoryLimit));
    if (!head.empty()) FileHandleReadPart(&handle, head.data(), 0, uint32_t(head.size()), false, true);
    s = LoadScenarioDirectoryFromBytes(head.data(), head.size(), fileSize);
  }
  FileHandleRelease(&handle, true);
  if (!s) {
    DebugPrintf("%s\n", s.error().In(gPath).ToString().c_str());
    return false;
  }
  return true;
}

void ReleaseScenarioDirectory() { gDirectory = ScenarioDirectory{}; }
int32_t GetScenarioEntryCount() { return int32_t(gDirectory.entries); }

// Entry offsets count from the data area. The outputs are written on success only.
bool GetScenarioEntry(int32_t index, uint64_t* position, uint32_t* size) {
  if (index < 0 || uint32_t(index) >= gDirectory.entries) return false;
  const uint8_t* e = gDirectory.bytes.data() + gDirectory.directory + size_t(index) * kScenarioDirEntrySize;
  const uint64_t at = uint64_t(gDirectory.dataArea) + base::LoadU32BE(e);
  const uint32_t n = base::LoadU32BE(e + 4);
  // Subtracting avoids an overflowing sum: in a 1000-byte file, an entry at 900 with size 200
  // fails because 200 > 100.
  if (at > gDirectory.fileSize || n > gDirectory.fileSize - at) return false;
  *position = at;
  *size = n;
  return true;
}

// Works as a small state machine kept in the context's load handle. The first call may start a
// read; later calls with the same entry poll it and, once it is done, hand the buffer to
// TakePacked. Without `wait`, true can mean just that the read is under way, so check HasProgram
// before using the script.
bool LoadScenarioProgram(ScenarioContext* ctx, const char* name, int32_t entry, bool wait) {
  if (ctx == nullptr || !IsDataName(name, sizeof ctx->programName)) return false;
  // 1. A read under way.
  if (FileHandleIsValid(&ctx->loadHandle)) {
    // The handle's user data holds the entry being read. A request for another entry drops that
    // read, handle before buffer because the read writes into the buffer, and then starts afresh
    // at step 2.
    if (intptr_t(FileHandleGetUserData(&ctx->loadHandle)) != entry) {
      FileHandleRelease(&ctx->loadHandle, true);
      FreeBlock(ctx->loadBuffer);
    } else if (FileHandleIsBusy(&ctx->loadHandle)) {
      if (!wait) return true;
      FileHandleWait(&ctx->loadHandle);
    }
    if (FileHandleIsValid(&ctx->loadHandle)) {
      const bool got = FileHandleHasData(&ctx->loadHandle) || !FileHandleIsBusy(&ctx->loadHandle);
      FileHandleRelease(&ctx->loadHandle, true);
      uint8_t* packed = ctx->loadBuffer;
      const uint32_t size = ctx->loadSize;
      // Ownership moves to `packed` here; clearing the pointer keeps a later reset from freeing
      // the block a second time.
      ctx->loadBuffer = nullptr;
      if (packed != nullptr && got) return TakePacked(ctx, name, packed, size, true);
      FreeBlock(packed);
      return false;
    }
  }
  // 2. Cached.
  for (auto& e : gCache)
    if (e.packed && std::strcmp(e.name, name) == 0) return TakePacked(ctx, name, e.packed, e.size, false);
  // 3. An override, else a read from the scenario file.
  CopyName(ctx->programName, sizeof ctx->programName, name);
  if (TryOverride(ctx, name)) return ctx->HasProgram();
  uint64_t position = 0;
  uint32_t size = 0;
  // The read call takes a 32-bit position, so entries beyond that range are refused rather than
  // cut short.
  if (!GetScenarioEntry(entry, &position, &size) || position > UINT32_MAX) {
    DebugPrintf("%s: no program %s (entry %d)\n", gPath, name, int(entry));
    return false;
  }
  ctx->loadBuffer = static_cast<uint8_t*>(MemAlloc(size ? size : 1, 128));
  if (ctx->loadBuffer == nullptr) return false;
  std::memset(ctx->loadBuffer, 0, size ? size : 1);
  ctx->loadSize = size;
  if (!FileHandle(&ctx->loadHandle, gPath)) {
    FreeBlock(ctx->loadBuffer);
    return false;
  }
  FileHandleSetUserData(&ctx->loadHandle, uintptr_t(intptr_t(entry)));
  FileHandleReadPart(&ctx->loadHandle, ctx->loadBuffer, uint32_t(position), size, false, false);
  if (!wait) return true;
  FileHandleWait(&ctx->loadHandle);
  // The handle is now valid with the same entry, so this second call finishes in step 1.
  return LoadScenarioProgram(ctx, name, entry, true);
}

base::Status InstallScenarioProgram(ScenarioContext* ctx, const char* name, const uint8_t* packed, size_t size) {
  if (ctx == nullptr || !IsDataName(name, sizeof ctx->programName)) return base::Error::At("bad program name", 0);
  auto* copy = static_cast<uint8_t*>(MemAlloc(size ? size : 1, 128));
  if (copy == nullptr) return base::Error::At("no memory", 0);
  if (size) std::memcpy(copy, packed, size);
  // Done after the copy, so a bad name or failed allocation leaves the context's present program
  // in place.
  ScenarioContextReset(ctx);
  if (!TakePacked(ctx, name, copy, uint32_t(size), true)) return base::Error::At("program refused", 0);
  return {};
}

// Returns true while a read is still going on; a null target steps both contexts in order. The
// first busy one ends the pass, so the second is not stepped in that call. False means no read is
// left, not that a program loaded.
bool StepScenarioContextLoads(ScenarioContext* target) {
  for (ScenarioContext& ctx : gScenarioContexts) {
    if (target && target != &ctx) continue;
    if (!FileHandleIsValid(&ctx.loadHandle)) continue;
    const int32_t entry = int32_t(intptr_t(FileHandleGetUserData(&ctx.loadHandle)));
    // A local copy, because the load writes the name back into ctx.programName and snprintf must
    // not read and write the same buffer.
    char name[96];
    CopyName(name, sizeof name, ctx.programName);
    LoadScenarioProgram(&ctx, name, entry, false);
    if (FileHandleIsValid(&ctx.loadHandle)) return true;
  }
  return false;
}

bool IsScriptImageCached(const char* name) {
  for (auto& e : gCache)
    if (e.packed && name && std::strcmp(e.name, name) == 0) return true;
  return false;
}

// Scripts already running are unaffected, as they use their own unpacked images.
void ClearScriptImageCache() {
  for (auto& e : gCache) {
    FreeBlock(e.packed);
    e = ScriptImageEntry{};
  }
}
