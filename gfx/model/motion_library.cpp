/*
 * Keeps private, padded copies of motion data under string names and hands out pointers to the
 * clips bound to them. A handle is resolved to its slot on each call, and the slot owns a
 * heap-allocated map from name to entry. Adding or freeing an entry has to keep the map, the byte
 * totals, the entry count and the set of live clip addresses in step. Removal raises a generation
 * number, and a held clip pointer can be tested by address and serial before use.
 */
#include "gfx/model/motion_library.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "gfx/model/handle_pool.h"
#include "gfx/model/motion_defines.h"

namespace {

struct LibraryEntry {
  void* copy = nullptr;
  uint32_t size = 0;  // rounded up to 16
  std::unique_ptr<MotionClip> clip;
};

struct LibrarySlot {
  // std::less<> lets find and count take a string_view or a char pointer without building a
  // std::string.
  std::map<std::string, LibraryEntry, std::less<>>* entries = nullptr;
  uint32_t totalBytes = 0;
  uint64_t handle = 0;
  Mutex lock;
  LibrarySlot* prev = nullptr;
  LibrarySlot* next = nullptr;
};

HandlePool<LibrarySlot, kMotionLibraryCount> gLibraries;
int32_t gTotalBytes = 0;
int32_t gEntryCount = 0;
uint64_t gGeneration = 0;
bool gPoolReady = false;
std::unordered_set<const MotionClip*> gLiveClips;

void EnsurePool() {
  if (!gPoolReady) InitMotionLibraryPool();
}

LibrarySlot* Library(const MotionLibraryHandle* handle) { return handle ? gLibraries.Find(*handle) : nullptr; }

// Only the global totals change here; the caller adjusts the slot's totalBytes and drops the map
// node. The live-set entry is erased while the address can still be read, and the clip is
// destroyed before the copy it is bound to.
void FreeEntry(LibraryEntry* e) {
  gLiveClips.erase(e->clip.get());
  gTotalBytes -= int32_t(e->size);
  --gEntryCount;
  e->clip.reset();
  MemFree(e->copy);
  e->copy = nullptr;
}

}  // namespace

void InitMotionLibraryPool() {
  gLibraries.Init();
  gPoolReady = true;
}

void InitMotionSystem() {
  InitMotionLibraryPool();
  gTotalBytes = 0;
  gEntryCount = 0;
  LoadMotionDefines();
  LoadMotionScripts();
}

MotionLibraryHandle AllocMotionLibrarySlot(uint32_t list) {
  EnsurePool();
  return gLibraries.Alloc(list);
}

void FreeMotionLibrarySlot(MotionLibraryHandle handle) { gLibraries.Free(handle); }

bool IsMotionLibraryValid(MotionLibraryHandle handle) { return gLibraries.Find(handle) != nullptr; }

bool MotionLibraryCreate(MotionLibraryHandle* out) {
  *out = AllocMotionLibrarySlot(0);
  LibrarySlot* slot = Library(out);
  if (!slot) return false;
  slot->entries = new std::map<std::string, LibraryEntry, std::less<>>();
  slot->totalBytes = 0;
  return true;
}

bool MotionLibraryCreateFromPack(MotionLibraryHandle* out, void* pack, size_t size) {
  *out = 0;
  if (!pack) return false;
  if (!MotionLibraryCreate(out)) return false;
  if (!MotionLibraryAddPack(out, pack, size)) {
    MotionLibraryRelease(out);
    return false;
  }
  return true;
}

bool MotionLibraryAddPack(const MotionLibraryHandle* handle, void* pack, size_t size) {
  if (!Library(handle) || !pack) return false;
  FPS4Reader reader;
  reader.Open(pack, size, true);
  if (!reader.valid) return false;
  // The last entry is never added: with 5 entries the loop reads 0 to 3. Writing i + 1 < count
  // also keeps a count of 0 from wrapping.
  for (uint32_t i = 0; i + 1 < reader.GetEntryCount() && reader.GetEntrySize(i) != 0; ++i) {
    const void* data = reader.GetEntryData(i);
    const char* name = reader.GetEntryPath(i);
    if (!data || !name) return false;
    // A failure here keeps the entries added so far; MotionLibraryCreateFromPack undoes them by
    // releasing the library.
    if (!MotionLibraryAdd(handle, name, data, reader.GetEntrySize(i))) return false;
  }
  return true;
}

bool MotionLibraryAdd(const MotionLibraryHandle* handle, const char* name, const void* data, uint32_t size) {
  LibrarySlot* slot = Library(handle);
  if (!slot || !name || !data) return false;
  if (slot->entries->count(std::string_view(name))) return true;
  const uint32_t rounded = (size + 15u) & ~15u;
  // A size of 20 rounds up to 32, while 0xFFFFFFF5 wraps to 0 and is refused here.
  if (rounded < size) return false;
  LibraryEntry entry;
  entry.copy = MemAlloc(rounded, 16);
  if (!entry.copy) return false;
  std::memset(entry.copy, 0, rounded);
  std::memcpy(entry.copy, data, size);
  entry.size = rounded;
  entry.clip = std::make_unique<MotionClip>();
  (void)MotionClip::Init(entry.clip.get(), entry.copy, size);  // a refused clip binds as the empty clip
  // The clip is on the heap, so this address stays the same when the entry is moved into the map
  // below.
  gLiveClips.insert(entry.clip.get());
  slot->totalBytes += rounded;
  gTotalBytes += int32_t(rounded);
  ++gEntryCount;
  MutexGuard guard(&slot->lock);
  slot->entries->emplace(name, std::move(entry));
  return true;
}

void MotionLibraryRemove(const MotionLibraryHandle* handle, const char* name) {
  LibrarySlot* slot = Library(handle);
  if (!slot || !name) return;
  MutexGuard guard(&slot->lock);
  auto it = slot->entries->find(name);
  if (it == slot->entries->end()) return;
  slot->totalBytes -= it->second.size;
  FreeEntry(&it->second);
  slot->entries->erase(it);
  ++gGeneration;
}

void MotionLibraryRelease(MotionLibraryHandle* handle) {
  LibrarySlot* slot = Library(handle);
  if (!slot) return;
  {
    // The inner scope unlocks the mutex before the slot that holds it goes back to the pool.
    MutexGuard guard(&slot->lock);
    for (auto& [name, entry] : *slot->entries) FreeEntry(&entry);
    delete slot->entries;
    slot->entries = nullptr;
    slot->totalBytes = 0;
  }
  ++gGeneration;
  gLibraries.Free(*handle);
  *handle = 0;
}

bool MotionLibraryHas(const MotionLibraryHandle* handle, const char* name) {
  LibrarySlot* slot = Library(handle);
  return slot && name && slot->entries->count(std::string_view(name)) != 0;
}

uint32_t MotionLibraryGetSize(const MotionLibraryHandle* handle) {
  LibrarySlot* slot = Library(handle);
  return slot ? slot->totalBytes : 0;
}

const MotionClip* FindMotionInLibraries(const char* name) {
  if (!name || !gPoolReady) return nullptr;
  const MotionClip* found = nullptr;
  const std::string_view key(name);
  // The walk goes on after a hit, so the last match in list order is returned.
  for (LibrarySlot* slot = gLibraries.head(); slot; slot = slot->next) {
    auto it = slot->entries->find(key);
    if (it != slot->entries->end()) found = it->second.clip.get();
  }
  return found;
}

int32_t GetMotionLibraryTotalBytes() { return gTotalBytes; }
int32_t GetMotionLibraryEntryCount() { return gEntryCount; }
uint64_t GetMotionLibraryGeneration() { return gGeneration; }

bool IsMotionClipLive(const MotionClip* clip, uint32_t serial) {
  // The set is asked first because the pointer may lead to freed memory; the serial then tells a
  // new clip at a reused address from the old one.
  return clip && gLiveClips.count(clip) != 0 && clip->serial() == serial;
}
