// Programs and instances: the pools, handles, lists, updates and the task.
#include "script/drema/drema_runtime.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/engine_busy.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_image.h"
#include "script/drema/drema_machine.h"
#include "script/drema/drema_memory.h"
#include "script/drema/drema_struct.h"

namespace script::drema {

// The instance whose run is in progress, or null outside a run. RunOnce sets and restores it, and
// DremaBeginWait puts its wait on it.
DremaInstance* gCurrentInstance = nullptr;

namespace {

// All the state shared by programs and instances. Both pools are carved out of the one allocation
// in block, and a null block means not initialised, so loads are refused. first and last are the
// ends of the program list in load order.
struct Runtime {
  void* block = nullptr;
  FixedPool programs;
  FixedPool instances;
  uint32_t keyCounter = 1;
  DremaProgram* first = nullptr;
  DremaProgram* last = nullptr;
  TaskHandle task = 0;
  int64_t taskRuns = 0;
  WaitPoll polls[kWaitKindCount] = {};
  int (*liveEffects)() = nullptr;
};

Runtime& R() {
  static Runtime r;
  return r;
}

// Zero marks an empty handle, so the counter goes from 0xFFFFFFFF to 1 and skips it. After
// DremaInit sets it to 1, the first key given out is 2.
uint64_t NextKey() {
  uint32_t& k = R().keyCounter;
  k = (k == 0xFFFFFFFFu) ? 1 : k + 1;
  return k;
}

// A handle is good only while the record still carries the same key and its own address. Both
// record types must therefore begin with key and then self. Null and addresses under 0x10000 are
// turned down before anything is read.
bool Live(const void* record, uint64_t key) {
  if (!record || reinterpret_cast<uintptr_t>(record) < 0x10000) return false;
  const uint64_t* words = static_cast<const uint64_t*>(record);
  return words[0] == key && words[1] == reinterpret_cast<uint64_t>(record);
}

DremaProgram* ProgramOf(DremaHandle h) {
  return (h.key && Live(h.record, h.key)) ? static_cast<DremaProgram*>(h.record) : nullptr;
}
DremaInstance* InstanceOf(DremaHandle h) {
  return (h.key && Live(h.record, h.key)) ? static_cast<DremaInstance*>(h.record) : nullptr;
}

bool EffectsAlive() { return R().liveEffects && R().liveEffects() > 0; }

// Handles are gathered before any program runs, because a run may release programs and break the
// list walk. A program gone by its turn fails the key check in DremaUpdateProgram and is passed
// over. Flag bit 2 selects the programs updated here.
void TaskWorkDrema(TaskHandle) {
  ++R().taskRuns;
  std::vector<DremaHandle> list;
  for (DremaProgram* p = R().first; p; p = p->next)
    if (p->flags & 2) list.push_back(DremaHandle{p->key, p});
  for (const DremaHandle& h : list) DremaUpdateProgram(h, 5, 1, false);
}

// Runs one live instance once, as an update does.
void RunOnce(DremaInstance* inst, int32_t hostKind, bool force) {
  // While system flag 9 is set, only instances with flag bit 1 run, unless the caller forces the
  // update. Waits stay unpolled too, as this comes before them.
  if (!force && GetSystemFlag(9) && !(inst->flags & 1)) return;
  // A poll that returns true means the wait goes on. When it returns false, or the kind has no
  // poll, the wait is cleared and the instance runs in this same update.
  if (inst->waitKind != 0) {
    WaitPoll poll = GetWaitPoll(int(inst->waitKind));
    if (poll && poll(&inst->waitKind, &inst->waitParam)) return;
    inst->waitKind = 0;
  }
  inst->hostKind = hostKind;
  // Saved rather than nulled afterwards, so that a run started from inside another one gives the
  // outer instance back.
  DremaInstance* saved = gCurrentInstance;
  gCurrentInstance = inst;
  inst->context.owner = inst;
  // Kept aside because a release clears the key in the record, and a reused record gets a new one.
  // Comparing with this copy shows whether the record is still the same instance.
  const uint64_t key = inst->key;
  const uint32_t result = DremaRun(&inst->context, false);
  gCurrentInstance = saved;
  // A command of the run may have released the instance (or its program).
  if (!Live(inst, key)) return;
  ++inst->runCount;
  // A result of 0 ends the instance. This can release the program as well, so inst and its program
  // must not be used after it.
  if (result == 0) {
    DremaHandle h{inst->key, inst};
    DremaReleaseInstance(&h);
  }
}

}  // namespace

void SetWaitPoll(int kind, WaitPoll poll) {
  if (kind > 0 && kind < kWaitKindCount) R().polls[kind] = poll;
}
WaitPoll GetWaitPoll(int kind) { return (kind > 0 && kind < kWaitKindCount) ? R().polls[kind] : nullptr; }
// Kind 30 has no poll at the start: DremaBeginWait accepts it unasked, though RunOnce still polls
// it later.
bool WaitHasStart(int kind) { return kind != 30 && GetWaitPoll(kind) != nullptr; }
void SetLiveEffectCountHook(int (*count)()) { R().liveEffects = count; }

size_t LoadedProgramCount() {
  size_t n = 0;
  for (DremaProgram* p = R().first; p; p = p->next) ++n;
  return n;
}

int64_t DremaTaskRunCount() { return R().taskRuns; }

// Returns the exclusive end of the data area holding the address, extra bytes included, or 0 if
// there is none. With an image at 0x1000, data from 0x200 to 0x300 and 0x40 extra bytes, 0x1320
// gives 0x1340.
uint64_t LoadedDataEnd(uint64_t a) {
  for (DremaProgram* p = R().first; p; p = p->next) {
    const uint64_t image = reinterpret_cast<uint64_t>(p->image);
    const uint64_t start = image + HeaderField(p->image, kHdrDataStart);
    const uint64_t limit = image + HeaderField(p->image, kHdrDataEnd) + HeaderField(p->image, kHdrExtraSize);
    if (a >= start && a < limit) return limit;
  }
  return 0;
}

void DremaShutdown() {
  Runtime& r = R();
  // Each release unlinks the head of the list, which is what ends this loop. It must come before
  // the pools are terminated, since the records are handed back to them.
  while (r.first) {
    DremaHandle h{r.first->key, r.first};
    DremaReleaseProgram(&h);
  }
  if (TaskIsAlive(&r.task)) TaskKill(&r.task);
  if (r.block) {
    FixedPool::Term(&r.programs);
    FixedPool::Term(&r.instances);
    MemFree(r.block);
    r.block = nullptr;
  }
  gCurrentInstance = nullptr;
  r.taskRuns = 0;
  DropAllDecoded();
  ResetHandles();
  ResetStructs();
}

}  // namespace script::drema

using namespace script::drema;

// Unlike LoadedDataEnd, this leaves out the extra bytes: with data ending at 0x300 in an image at
// 0x1000, 0x1320 is not counted.
bool DremaIsLoadedImageAddress(uint64_t a) {
  for (DremaProgram* p = R().first; p; p = p->next) {
    const uint64_t image = reinterpret_cast<uint64_t>(p->image);
    if (a >= image + HeaderField(p->image, kHdrDataStart) && a < image + HeaderField(p->image, kHdrDataEnd))
      return true;
  }
  return false;
}

void DremaInit() {
  Runtime& r = R();
  if (r.block) DremaShutdown();
  ResetHandles();
  ResetStructs();
  r.keyCounter = 1;
  // Rounded up to a multiple of 16 so that the instance pool behind it starts aligned: 1000 bytes
  // become 1008.
  const size_t programBytes = (FixedPool::BytesNeeded(sizeof(DremaProgram), kProgramPoolSize, 16) + 15) & ~size_t(15);
  const size_t instanceBytes = FixedPool::BytesNeeded(sizeof(DremaInstance), kInstancePoolSize, 16);
  r.block = MemAlloc(programBytes + instanceBytes, 16);
  if (!r.block) return;
  auto* bytes = static_cast<uint8_t*>(r.block);
  FixedPool::Init(&r.programs, bytes, programBytes, sizeof(DremaProgram), 16, 0);
  FixedPool::Init(&r.instances, bytes + programBytes, instanceBytes, sizeof(DremaInstance), 16, 0);
  r.first = r.last = nullptr;
  gCurrentInstance = nullptr;
  // A poll registered for this kind before initialisation is kept. Shutdown does not clear the
  // polls either, so they survive a restart.
  if (!r.polls[21]) r.polls[21] = WaitEngineBusy;
  TaskCreate(&r.task, 1, TaskWorkDrema, 128, nullptr, "TaskWorkDrema");
}

// Works on a private copy, so the caller's image is left unchanged and may go away afterwards. The
// program owns the copy until DremaReleaseProgram frees it.
bool DremaLoadProgram(DremaHandle* out, const void* image, size_t size, bool start) {
  *out = DremaHandle{};
  Runtime& r = R();
  if (!image || !r.block || size < kImageHeaderSize || DremaCheckImage(image) != 0) return false;
  if (base::Status s = ValidateImage(static_cast<const uint8_t*>(image), size); !s) {
    DebugPrintf("DREMA image refused: %s\n", s.error().ToString().c_str());
    return false;
  }
  const uint32_t total = DremaImageSize(image);
  auto* copy = static_cast<uint8_t*>(MemAlloc(total, 16));
  if (!copy) return false;
  std::memcpy(copy, image, total);
  // The first binding converts and relocates the copy; a refused one loads nothing.
  static DremaContext scratch;
  if (DremaBind(&scratch, copy, total, true, 0, nullptr, 0, DremaNativeHost) != 0) {
    MemFree(copy);
    return false;
  }
  void* memory = FixedPool::Alloc(&r.programs);
  if (!memory) {
    // Handles into the copy's address range must go before the memory does, or they would lead
    // into freed memory.
    DremaReleaseHandles(reinterpret_cast<uint64_t>(copy), reinterpret_cast<uint64_t>(copy) + total);
    MemFree(copy);
    return false;
  }
  auto* p = new (memory) DremaProgram{};
  p->key = NextKey();
  p->self = p;
  p->image = copy;
  p->imageSize = total;
  p->linkOffset = 16;
  // Bit 1 releases the program together with its last instance, and bit 2 has the task update it.
  p->flags = 3;
  p->prev = r.last;
  (r.last ? r.last->next : r.first) = p;
  r.last = p;
  *out = DremaHandle{p->key, p};
  // Null here makes DremaCallEntry return an empty handle.
  p->eventEntry = DremaLookupEntry(p, 0xFFFF);
  // The load succeeds even if this instance cannot be created. A program without instances stays
  // loaded, because the automatic release happens only when an instance is released.
  if (start) {
    DremaHandle ignored;
    DremaCreateInstance(&ignored, *out, 0, 0, nullptr);
  }
  return true;
}

// Binds without a stack, just to search the image. The scratch context is shared by all calls and
// is bound again in each.
uint8_t* DremaLookupEntry(DremaProgram* p, uint32_t id) {
  static DremaContext scratch;
  if (DremaBind(&scratch, p->image, p->imageSize, true, 0, nullptr, 0, DremaNativeHost) != 0) return nullptr;
  return DremaFindEntry(&scratch, id);
}

void DremaReleaseProgram(DremaHandle* handle) {
  DremaProgram* p = ProgramOf(*handle);
  if (!p) return;
  Runtime& r = R();
  // Without this, releasing the last instance in the loop below would call back into this function
  // for the same program.
  p->flags &= ~1u;
  while (p->first) {
    DremaHandle h{p->first->key, p->first};
    DremaReleaseInstance(&h);
  }
  // The ranges come from the image header, so they are worked out and used before the image is
  // freed.
  const uint64_t image = reinterpret_cast<uint64_t>(p->image);
  const uint64_t dataStart = image + HeaderField(p->image, kHdrDataStart);
  const uint64_t dataEnd = image + HeaderField(p->image, kHdrDataEnd);
  const uint64_t code = image + HeaderField(p->image, kHdrCodeOffset);
  DremaReleaseHandles(dataStart, dataEnd + HeaderField(p->image, kHdrExtraSize));
  DremaReleaseHandles(code, code + HeaderField(p->image, kHdrCodeSize));
  // With the data's extra bytes: no mapping may keep pointing into the freed image.
  DremaReleaseImageStructs(p->image + HeaderField(p->image, kHdrDataStart),
                           p->image + HeaderField(p->image, kHdrDataEnd) + HeaderField(p->image, kHdrExtraSize),
                           EffectsAlive());
  DropDecoded(p->image);
  MemFree(p->image);
  (p->prev ? p->prev->next : r.first) = p->next;
  (p->next ? p->next->prev : r.last) = p->prev;
  // Clearing key and self makes every remaining copy of the handle fail the check in Live.
  p->key = 0;
  p->self = nullptr;
  FixedPool::Free(&r.programs, p);
  *handle = DremaHandle{};
}

bool DremaCreateInstance(DremaHandle* out, DremaHandle program, uint64_t entry, int32_t count, const uint64_t* args) {
  *out = DremaHandle{};
  DremaProgram* p = ProgramOf(program);
  Runtime& r = R();
  if (!p) return false;
  void* memory = FixedPool::Alloc(&r.instances);
  if (!memory) return false;
  auto* inst = new (memory) DremaInstance{};
  // The pool reuses records, so struct mappings left from an earlier stack at the same address are
  // dropped first.
  DremaForgetStackStructs(inst->stack, inst->stack + sizeof inst->stack);
  inst->context.owner = inst;
  if (uint32_t e = DremaBind(&inst->context, p->image, p->imageSize, true, entry, inst->stack, sizeof inst->stack,
                             DremaNativeHost)) {
    DebugPrintf("Drema init error: %s\n", DremaErrorText(e));
    FixedPool::Free(&r.instances, inst);
    return false;
  }
  if (uint32_t e = DremaSetArgs(&inst->context, count, args)) {
    DebugPrintf("Drema set arg error: %s\n", DremaErrorText(e));
    FixedPool::Free(&r.instances, inst);
    return false;
  }
  // The key is given and the instance linked only once binding and arguments have succeeded, so
  // the failure paths above just return the record to the pool.
  inst->key = NextKey();
  inst->self = inst;
  inst->program = p;
  // Added at the tail, so that an update runs instances in the order they were created.
  inst->prev = p->last;
  (p->last ? p->last->next : p->first) = inst;
  p->last = inst;
  ++p->count;
  *out = DremaHandle{inst->key, inst};
  return true;
}

// Only creates the instance; its code runs at a later update. The event is sign-extended, so -1
// arrives as 0xFFFFFFFFFFFFFFFF, and the pointer is passed as a registered handle in the low half
// of the second argument.
DremaHandle DremaCallEntry(DremaHandle program, int32_t event, const void* pointer) {
  DremaProgram* p = ProgramOf(program);
  if (!p || !p->eventEntry) return {};
  const uint64_t args[2] = {uint64_t(int64_t(event)), (uint64_t(0xDEADDEADu) << 32) |
                                                          DremaRegisterHandle(reinterpret_cast<uint64_t>(pointer), 0)};
  DremaHandle h;
  DremaCreateInstance(&h, program, reinterpret_cast<uint64_t>(p->eventEntry), 2, args);
  return h;
}

void DremaReleaseInstance(DremaHandle* handle) {
  DremaInstance* inst = InstanceOf(*handle);
  if (!inst) return;
  inst->waitKind = 0;
  DremaProgram* p = inst->program;
  (inst->prev ? inst->prev->next : p->first) = inst->next;
  (inst->next ? inst->next->prev : p->last) = inst->prev;
  --p->count;
  // The instance is already unlinked here, so the program release does not find it in its list and
  // release it a second time.
  if (p->count == 0 && (p->flags & 1)) {
    DremaHandle ph{p->key, p};
    DremaReleaseProgram(&ph);
  }
  DremaReleaseInstanceStructs(&inst->context, EffectsAlive());
  RangeSetErase(&inst->context);
  inst->key = 0;
  inst->self = nullptr;
  FixedPool::Free(&R().instances, inst);
  *handle = DremaHandle{};
}

// The program is looked up anew in each pass, as the one before may have released it. Within a
// pass a snapshot is walked, and records released meanwhile are skipped by their cleared key and
// self.
void DremaUpdateProgram(DremaHandle program, int32_t hostKind, int32_t passes, bool force) {
  std::vector<DremaInstance*> snapshot;
  for (int32_t pass = 0; pass < passes; ++pass) {
    DremaProgram* p = ProgramOf(program);
    if (!p) return;
    snapshot.clear();
    for (DremaInstance* i = p->first; i; i = i->next) snapshot.push_back(i);
    for (DremaInstance* inst : snapshot)
      if (inst->self == inst && inst->key != 0) RunOnce(inst, hostKind, force);
  }
}

void DremaUpdateInstance(DremaHandle instance, int32_t hostKind, int32_t passes, bool force) {
  for (int32_t pass = 0; pass < passes; ++pass) {
    DremaInstance* inst = InstanceOf(instance);
    if (!inst) return;
    RunOnce(inst, hostKind, force);
  }
}

DremaProgram* DremaSetProgramFlags(DremaHandle program, uint32_t bits, bool set) {
  DremaProgram* p = ProgramOf(program);
  if (p) p->flags = set ? (p->flags | bits) : (p->flags & ~bits);
  return p;
}
bool DremaTestProgramFlags(DremaHandle program, uint32_t bits) {
  DremaProgram* p = ProgramOf(program);
  return p && (p->flags & bits);
}
uint8_t* DremaGetProgramImage(DremaHandle program) {
  DremaProgram* p = ProgramOf(program);
  return p ? p->image : nullptr;
}
DremaInstance* DremaSetInstanceFlags(DremaHandle instance, uint32_t bits, bool set) {
  DremaInstance* i = InstanceOf(instance);
  if (i) i->flags = set ? (i->flags | bits) : (i->flags & ~bits);
  return i;
}
bool DremaTestInstanceFlags(DremaHandle instance, uint32_t bits) {
  DremaInstance* i = InstanceOf(instance);
  return i && (i->flags & bits);
}
bool DremaProgramIsValid(DremaHandle h) { return ProgramOf(h) != nullptr; }
bool DremaInstanceIsValid(DremaHandle h) { return InstanceOf(h) != nullptr; }
// The status is the number of linked instances, 0 for a stale handle.
uint16_t DremaGetStatus(DremaHandle program) {
  DremaProgram* p = ProgramOf(program);
  return p ? p->count : 0;
}
DremaHandle DremaGetParent(DremaHandle instance) {
  DremaInstance* i = InstanceOf(instance);
  return i ? DremaHandle{i->program->key, i->program} : DremaHandle{};
}
uint32_t DremaGetRunCount(DremaHandle instance) {
  DremaInstance* i = InstanceOf(instance);
  return i ? i->runCount : 0;
}
DremaHandle DremaGetCurrent() {
  DremaInstance* i = gCurrentInstance;
  return i ? DremaHandle{i->key, i} : DremaHandle{};
}

// Returns true when the wait is accepted. Kind 0 is accepted too but leaves the instance free to
// run, since 0 means no wait.
bool DremaBeginWait(uint64_t kind, uint64_t param) {
  DremaInstance* i = gCurrentInstance;
  if (!i) return false;
  // Stored before the poll is asked, because the poll works on these two fields through pointers.
  i->waitKind = kind;
  i->waitParam = param;
  // Compared in 64 bits before the narrowing to int, since 0x100000001 would otherwise pass as
  // kind 1.
  if (kind >= uint64_t(kWaitKindCount)) {
    i->waitKind = 0;
    return false;
  }
  // A poll that returns false at once means there is nothing to wait for, so the wait is dropped.
  if (WaitHasStart(int(kind)) && !GetWaitPoll(int(kind))(&i->waitKind, &i->waitParam)) {
    i->waitKind = 0;
    return false;
  }
  return true;
}

DremaInstanceIterator::DremaInstanceIterator(DremaHandle program) {
  DremaProgram* p = ProgramOf(program);
  current_ = p ? p->first : nullptr;
}
DremaHandle DremaInstanceIterator::Get() const {
  return current_ ? DremaHandle{current_->key, current_} : DremaHandle{};
}
// Reads the link from the current record, so that instance must still be linked: step on before
// releasing it.
void DremaInstanceIterator::Next() {
  if (current_) current_ = current_->next;
}
