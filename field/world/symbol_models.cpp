// The encounter-symbol model cache over "chara/field2.dat".
#include "field/world/symbol_models.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/file/load_file.h"
#include "engine/crt.h"
#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/map_change.h"
#include "field/world/field_mode.h"
#include "field/world/world_flags.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"

namespace field::world {
namespace {

constexpr const char* kPackFile = "chara/field2.dat";
constexpr int32_t kUsers = 1024;

// One cached model. The slot owns data and the pack that reads it; name is borrowed from the index
// reader and is not freed here.
struct Slot {
  std::unique_ptr<CharaPack> pack;
  // The member pack's bytes, kept while the pack is registered (an unpacked
  // member is parsed in place).
  void* data = nullptr;
  CharaHandle users[kUsers] = {};
  const char* name = nullptr;
  int64_t lastUse = 0;
  bool InUse() const { return pack && pack->state() != CharaPack::kEmpty; }
};

// One read runs at a time. Its buffer is pending until FinishRead hands it to a slot or DropRead
// frees it; names that have to wait stand in queue.
struct Cache {
  alignas(16) uint8_t index[kSymbolIndexSize] = {};
  uint32_t indexSize = 0;
  uint32_t fileSize = 0;
  FPS4Reader reader;
  uint64_t file = 0;
  void* pending = nullptr;
  uint32_t pendingSize = 0;
  int32_t readEntry = -1;
  char queue[kSymbolQueue][kSymbolNameSize] = {};
  int32_t queueCount = 0;
  TaskHandle task = 0;
  Slot slots[kSymbolSlots];
  int32_t reads = 0;
};
Cache* gCache = nullptr;

Cache& C() {
  if (gCache == nullptr) gCache = new Cache;
  return *gCache;
}

// Ignores case, and a null on either side matches nothing.
bool SameName(const char* a, const char* b) { return a && b && engine::_stricmp(a, b) == 0; }
// The clock for lastUse: a count of runs, not a time.
int64_t Runs() { return TaskQueueGetFrameCount(1); }

// The order matters: the pack is unregistered and destroyed before its bytes are freed, because it
// may point into them.
void EmptySlot(Slot& s) {
  if (s.pack) s.pack->Unregister();
  s.pack.reset();
  MemFree(s.data);
  s.data = nullptr;
  std::memset(s.users, 0, sizeof s.users);
  s.name = nullptr;
}

void EmptyAll() {
  for (Slot& s : C().slots) EmptySlot(s);
}

// The chosen slot (-1 for none) and whether it may take a pack.
int32_t ChooseSlot(bool* usable) {
  Cache& c = C();
  int32_t chosen = -1;
  for (int32_t i = 0; i < kSymbolSlots; ++i) {
    if (!c.slots[i].InUse()) {
      chosen = i;
      break;
    }
  }
  // With no free slot, the one used longest ago is taken; on a tie the lower index wins. Last uses
  // of 50, 20 and 20 choose slot 1. If that one still has users, no other is tried.
  if (chosen < 0) {
    chosen = 0;
    for (int32_t i = 1; i < kSymbolSlots; ++i)
      if (c.slots[i].lastUse < c.slots[chosen].lastUse) chosen = i;
  }
  *usable = CountCharaHandleList(c.slots[chosen].users) == 0;
  return chosen;
}

void Queue(const char* name) {
  Cache& c = C();
  // A name already waiting is not added twice, which also lets the queue's first name be requested
  // again and again without growing the queue.
  for (int32_t i = 0; i < c.queueCount; ++i)
    if (SameName(c.queue[i], name)) return;
  if (c.queueCount >= kSymbolQueue) {
    DebugPrintf("symbol queue full, %s dropped\n", name);
    return;
  }
  DebugPrintf("symbol load request %s\n", name);
  std::snprintf(c.queue[c.queueCount++], kSymbolNameSize, "%s", name);
}

void Dequeue(const char* name) {
  Cache& c = C();
  for (int32_t i = 0; i < c.queueCount; ++i) {
    if (!SameName(c.queue[i], name)) continue;
    // Closes the gap row by row, so the other names keep their order.
    for (int32_t k = i + 1; k < c.queueCount; ++k) std::memcpy(c.queue[k - 1], c.queue[k], kSymbolNameSize);
    --c.queueCount;
    return;
  }
}

// Abandons the current read, if there is one. The file handle goes before the buffer, since the
// read writes into it.
void DropRead() {
  Cache& c = C();
  if (c.file != 0) FileHandleRelease(&c.file, true);
  c.file = 0;
  MemFree(c.pending);
  c.pending = nullptr;
  c.pendingSize = 0;
  c.readEntry = -1;
}

void TaskWorkFieldEncountSymbol(TaskHandle) { EncounterSymbolStep(); }

void FinishRead() {
  Cache& c = C();
  const int32_t entry = c.readEntry;
  const char* name = c.reader.GetEntryName(uint32_t(entry));
  // The slot is chosen now and not when the read began, because users may have come or gone
  // meanwhile. Without a usable slot the data is thrown away; the name left the queue when the
  // read started, so it has to be requested again.
  const int32_t slot = FindEncounterSymbolSlot();
  if (slot < 0 || name == nullptr) {
    DebugPrintf("cache flow (loading miss %s)\n", name ? name : "");
    DropRead();
    return;
  }
  Slot& s = c.slots[slot];
  if (s.name) DebugPrintf("destroy %s(+%d)\n", s.name, int(Runs() - s.lastUse));
  EmptySlot(s);
  s.name = name;
  s.lastUse = Runs();
  s.pack = std::make_unique<CharaPack>(nullptr, 0, false, false);
  const bool packed = CheckUnpackedSize(c.pending, c.pendingSize).ok();
  // The buffer changes owner here. Pending is cleared further down without being freed, otherwise
  // DropRead would later free bytes that the pack still uses.
  s.data = c.pending;
  s.pack->SetData(s.data, c.pendingSize, packed, true);
  if (!s.pack->Register(true))
    DebugPrintf("%s: the member pack does not register\n", name);
  else
    DebugPrintf("world map: symbol model %s in slot %d\n", name, int(slot));
  std::memset(s.users, 0, sizeof s.users);
  c.pending = nullptr;
  c.pendingSize = 0;
  if (c.file != 0) FileHandleRelease(&c.file, false);
  c.file = 0;
  c.readEntry = -1;
}

}  // namespace

void EncounterSymbolsStart() {
  Cache& c = C();
  DropRead();
  c.queueCount = 0;
  c.reads = 0;
  std::memset(c.index, 0, sizeof c.index);
  c.indexSize = c.fileSize = 0;
  c.reader.Clear();
  uint64_t file = 0;
  if (FileHandle(&file, kPackFile) && FileHandleRequestSize(&file, true)) {
    c.fileSize = FileHandleGetSize(&file, false);
    // The index buffer is fixed, so at most kSymbolIndexSize bytes are read from the start of the
    // file; a smaller file is read whole.
    const uint32_t n = c.fileSize < kSymbolIndexSize ? c.fileSize : kSymbolIndexSize;
    // Set after a successful read alone. If it stays 0 the reader is not opened and requests find
    // no entry.
    if (n > 0 && FileHandleReadPart(&file, c.index, 0, n, false, true)) c.indexSize = n;
  }
  if (file != 0) FileHandleRelease(&file, true);
  if (c.indexSize > 0) c.reader.Open(c.index, c.indexSize, true);
  if (!TaskIsAlive(&c.task))
    TaskCreate(&c.task, 1, TaskWorkFieldEncountSymbol, 128, nullptr, "TaskWorkFieldEncountSymbol");
}

void EncounterSymbolsStop() {
  Cache& c = C();
  DropRead();
  // Models go even if characters are still listed as their users.
  EmptyAll();
  c.queueCount = 0;
  TaskKill(&c.task);
  c.task = 0;
}
bool IsEncounterSymbolTaskAlive() { return TaskIsAlive(&C().task); }

bool IsEncounterSymbolLoading() {
  Cache& c = C();
  // A buffer without a valid file also counts, since it still waits to be handed over or dropped.
  return (c.file != 0 && FileHandleIsValid(&c.file)) || c.pending != nullptr;
}

bool IsEncounterSymbolReleasePending() {
  for (const Slot& s : C().slots)
    if (s.pack && s.pack->IsReleasePending()) return true;
  return false;
}

// Finds users by comparing the model name of each character with that of each filled slot. A match
// renews lastUse, which keeps the slot from being the oldest. The answer is true if a slot has
// users listed, so callers also depend on it for the lists being current before they choose a
// slot.
bool RefreshEncounterSymbolUsers() {
  Cache& c = C();
  const int64_t now = Runs();
  bool any = false;
  for (Slot& s : c.slots) {
    if (!s.InUse()) continue;
    CharaIterator it;
    for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
      CharaHandle h = 0;
      CharaIterator::GetHandle(&it, &h);
      if (SameName(GetCharaModelName(&h), s.name)) {
        AddCharaHandleToList(s.users, h);
        s.lastUse = now;
      }
    }
    if (CountCharaHandleList(s.users) > 0) any = true;
  }
  return any;
}

int32_t FindEncounterSymbolSlot() {
  RefreshEncounterSymbolUsers();
  bool usable = false;
  const int32_t slot = ChooseSlot(&usable);
  // -1 means that the chosen slot is still in use, not that the cache has no slots.
  return usable ? slot : -1;
}

// Starts a read, queues the name or does nothing, and does not report which; callers see the
// result later through the slots. A name enters the queue after it has been found in the index.
void RequestEncounterSymbolLoad(const char* name) {
  Cache& c = C();
  if (name == nullptr || GetSystemFlag(kFlagSaveInfoBusy) || IsMapChangeRequested()) return;
  // The limit counts the closing zero, so a name that passes is stored in the queue uncut.
  if (std::strlen(name) >= size_t(kSymbolNameSize)) {
    DebugPrintf("symbol name too long: %.64s\n", name);
    return;
  }
  for (const Slot& s : c.slots)
    if (s.InUse() && SameName(s.name, name)) return;
  int32_t entry = -1;
  // An index that did not open gives a count of 0, and the name ends as not found.
  const uint32_t count = c.reader.valid ? c.reader.GetEntryCount() : 0;
  for (uint32_t i = 0; i < count && c.reader.HasEntry(i); ++i) {
    const char* n = c.reader.GetEntryName(i);
    if (n && std::strcmp(n, name) == 0) {
      entry = int32_t(i);
      break;
    }
  }
  if (entry < 0) {
    DebugPrintf("%s is not found\n", name);
    return;
  }
  // While a read is under way, its own entry needs nothing more and another name waits in the
  // queue.
  if (c.pending != nullptr) {
    if (c.readEntry == entry) return;
    Queue(name);
    return;
  }
  RefreshEncounterSymbolUsers();
  bool usable = false;
  // Asks just whether there is room, so as not to read a model that cannot be placed; the slot
  // itself is not reserved.
  ChooseSlot(&usable);
  if (!usable) {
    Queue(name);
    return;
  }
  const uint64_t offset = c.reader.GetEntryOffset(uint32_t(entry));
  const uint32_t size = c.reader.GetEntrySize(uint32_t(entry));
  // Testing the offset first keeps the subtraction from wrapping. In a file of 1000 bytes, offset
  // 900 with size 200 fails because 200 is more than the 100 left.
  if (size == 0 || offset > c.fileSize || size > c.fileSize - offset) {
    DebugPrintf("%s: its entry leaves %s\n", name, kPackFile);
    return;
  }
  c.pending = MemAlloc(size, 128);
  if (c.pending == nullptr) return;
  c.pendingSize = size;
  if (!FileHandle(&c.file, kPackFile)) {
    // Also frees the buffer allocated just above, so that pending does not block later requests.
    DropRead();
    return;
  }
  FileHandleSetUserData(&c.file, uintptr_t(entry));
  c.readEntry = entry;
  ++c.reads;
  if (!FileHandleReadPart(&c.file, c.pending, uint32_t(offset), size, false, false)) {
    DropRead();
    return;
  }
  // Reached once the read has started, so a queued name whose read could not start keeps its place
  // for the next step.
  Dequeue(name);
}

void EncounterSymbolStep() {
  Cache& c = C();
  if (GetSystemFlag(kFlagBattle) || IsMapChangeRequested()) return;
  // Without users, riding or camping clears the whole cache. The refresh comes first in the
  // condition so that it runs on each step that gets here.
  if (!RefreshEncounterSymbolUsers() && (GetSystemFlag(kFlagRiding) || IsCampRunning())) EmptyAll();
  // A finished read waits in pending until no other load is busy and the field can be controlled;
  // registering the model is put off until then.
  if (c.pending != nullptr && !FileHandleIsBusy(&c.file) && !IsLoadBusy() && GetSystemFlag(kFlagFieldControllable)) {
    if (FileHandleHasData(&c.file) || FileHandleIsValid(&c.file))
      FinishRead();
    else
      DropRead();
  }
  if (c.queueCount > 0) {
    char first[kSymbolNameSize];
    // A copy, because a successful request removes the name from the queue and moves the later
    // rows over the one it would point into.
    std::memcpy(first, c.queue[0], sizeof first);
    RequestEncounterSymbolLoad(first);
  }
}

// Null for an index out of range as well as for an empty slot.
const char* GetSymbolSlotName(int32_t slot) {
  return slot >= 0 && slot < kSymbolSlots && C().slots[slot].InUse() ? C().slots[slot].name : nullptr;
}
int32_t CountSymbolSlotUsers(int32_t slot) {
  return slot >= 0 && slot < kSymbolSlots ? CountCharaHandleList(C().slots[slot].users) : 0;
}
int32_t GetSymbolQueueCount() { return C().queueCount; }
// Points into the queue itself, so the text changes when names move up.
const char* GetSymbolQueueName(int32_t i) { return i >= 0 && i < C().queueCount ? C().queue[i] : nullptr; }
// -1 while no read is under way.
int32_t GetSymbolReadEntry() { return C().readEntry; }
int32_t GetSymbolReadsStarted() { return C().reads; }

}  // namespace field::world
