// The effect-object pool, pack loading, release and the child links.
#include "field/object/effect_objects.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/frame.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "field/object/effect_list.h"
#include "field/object/gadget_atari.h"
#include "field/object/gadget_list.h"
#include "field/object/gadget_resources.h"
#include "field/object/gadget_scripts.h"
#include "gfx/device/front/render_target.h"
#include "gfx/model/handle_pool.h"

namespace {

// What a child or reference link's `target` points to. It names the effect by handle, so a link
// can outlive its effect: the lookup then just finds nothing. `sceneObject` is 0 for a script's
// reference.
struct ChildRecord {
  uint64_t effect;
  uint64_t sceneObject;
};

// `freeChildren` works as a stack: entries from `usedChildren` up are free, those below it have
// been handed out.
struct System {
  HandlePool<EffectObjectRecord, kEffectObjectSlots> pool;
  ChildRecord children[kEffectChildRecords];
  ChildRecord* freeChildren[kEffectChildRecords];
  int usedChildren = 0;
  uint64_t building = 0;
  EffectList list;
  RenderTarget target;
  bool targetMade = false;
};

// Built on first use and never deleted, so it outlasts static destructors. The free stack is
// filled here too, so child records can be had before EffectSystemInit runs.
System& S() {
  static System* s = [] {
    auto* sys = new System();
    sys->pool.Init();
    for (int i = 0; i < kEffectChildRecords; ++i) sys->freeChildren[i] = &sys->children[i];
    return sys;
  }();
  return *s;
}

// A released record stays in the pool until its slot is freed; this lookup hides it, while a plain
// pool Find still returns it.
EffectObjectRecord* FindActive(uint64_t handle) {
  EffectObjectRecord* r = S().pool.Find(handle);
  return r && !r->released ? r : nullptr;
}

ChildRecord* AllocChild() {
  System& s = S();
  return s.usedChildren < kEffectChildRecords ? s.freeChildren[s.usedChildren++] : nullptr;
}

// Records may come back in any order. With three in use, freeing the first stores it at index 2
// and lowers the count to 2, so the next AllocChild returns it.
void FreeChild(ChildRecord* c) {
  System& s = S();
  if (c && s.usedChildren > 0) s.freeChildren[--s.usedChildren] = c;
}

// The link must be in this record's list: a link with null ends would be taken for both head and
// tail, and would empty the list.
void Unlink(EffectObjectRecord* r, EffectLink* link) {
  if (link->prev)
    link->prev->next = link->next;
  else
    r->childHead = link->next;
  if (link->next)
    link->next->prev = link->prev;
  else
    r->childTail = link->prev;
  link->next = link->prev = nullptr;
  --r->childCount;
}

// Compares three characters without case and then requires the end, so "scr" matches "SCR" and
// "SCRX" does not. The tag passed in must itself have three characters.
bool TagIs(const FPS4Reader& reader, uint32_t index, const char* tag) {
  const char* t = reader.GetEntryTypeTag(index);
  return t && strncasecmp(t, tag, 3) == 0 && t[3] == '\0';
}

void ReleaseResourceLinks(EffectObjectRecord* r, bool wait) {
  for (int i = 0; i < r->linkCount; ++i) EffectLinkRelease(&r->links[i], wait);
  r->linkCount = 0;
}

// Loads a pack into a record; false when it is not a readable FPS4 pack.
bool LoadFromData(EffectObjectRecord* r, const void* image, size_t size) {
  // The mark names the effect that scene objects made during the load fall back to as their owner;
  // see EffectObjectAdoptChild.
  System& s = S();
  s.building = r->handle;
  if (image == nullptr || !FPS4IsPack(image, size)) return false;
  // The reader works on a private copy, which serves as both header and data. It is gone when this
  // function returns, so nothing that is kept may point into it.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(image), static_cast<const uint8_t*>(image) + size);
  FPS4Reader reader;
  reader.Init(copy.data(), copy.size(), copy.data(), copy.size(), nullptr, 0, true);
  if (!reader.valid) {
    DebugPrintf("effect pack: not a readable FPS4 pack (%zu bytes)\n", size);
    return false;
  }
  // Entries without offsets hold nothing, and take no bytes: their count
  // is bounded by nothing the image holds.
  if (!(reader.GetFieldMask() & kFPS4FieldOffset)) {
    DebugPrintf("effect pack: entries without offsets\n");
    return false;
  }
  const char* name = reader.GetArchiveName();
  std::snprintf(r->name, sizeof r->name, "%s", name ? name : "");
  // The shared resources first: the models', textures' and motions' names.
  std::vector<std::string> models, motions;
  // The loaders also collect the model and motion names, which the links and the model children
  // below are made from.
  LoadGadgetScenes(reader, &models);
  LoadGadgetTextures(reader, r->name, nullptr);
  LoadGadgetMotions(reader, &motions);
  // `&` binds tighter than `?:`, so this tests the flag and then picks the argument.
  LoadGadgetAtari(reader, r->handle, r->createFlags & kEffectNoModels ? kGadgetAtariNoBuild : 0);
  // The first "SCR" entry becomes the effect's script.
  r->refCount = 0;
  // The last entry is not visited. Written as i + 1 < count, the test also holds for a count of 0,
  // where count - 1 would wrap to a huge number.
  for (uint32_t i = 0; i + 1 < reader.GetEntryCount(); ++i) {
    if (!reader.HasEntry(i) || !TagIs(reader, i, "SCR")) continue;
    const void* data = reader.GetEntryData(i);
    if (data && GadgetScriptCreate(data, reader.GetEntrySize(i), r->handle, 0))
      r->refCount = 1;
    else
      DebugPrintf("effect pack %s: its script is refused\n", r->name);
    // Only the first script entry is tried, even when it is refused.
    break;
  }
  // Only an effect that keeps its resources or has a live script takes links of its own here.
  if ((r->createFlags & kEffectKeepResources) || r->refCount > 0) {
    // A full link table leaves the rest unlinked (they go when unused).
    r->linkCount += LinkGadgetTextures(r->name, r->links + r->linkCount, kEffectResourceLinks - r->linkCount);
    // The room check comes first, so no address past the table is handed out. A name that is not
    // found does not raise the count, and its slot serves the next one.
    for (const std::string& model : models)
      if (r->linkCount < kEffectResourceLinks && FindGadgetScene(model.c_str(), &r->links[r->linkCount]))
        ++r->linkCount;
    for (const std::string& motion : motions)
      if (r->linkCount < kEffectResourceLinks && FindGadgetMotion(motion.c_str(), &r->links[r->linkCount]))
        ++r->linkCount;
  }
  // With a script running, no model children are made here and the hit volumes are not enabled
  // here.
  if (!(r->createFlags & kEffectNoModels) && r->refCount == 0) {
    for (const std::string& model : models) {
      EffectParam p;
      InitEffectParamsForKind(&p, 1);
      p.name = model.c_str();
      uint64_t child = 0;
      // The children are placed by the address of the record's own `arg`, so a later change to it
      // reaches them all. The new handle is not kept, since the child link is what ties the object
      // to the effect.
      SceneObjectCreate(&child, &p, &r->arg, 0);
    }
    GadgetAtariEnable(r->handle, true);
  }
  s.building = 0;
  return true;
}

// Runs again each time its queue does until the file is idle and the last child link is gone. The
// task field is cleared before the slot is freed, because the record may belong to another effect
// afterwards.
void ReleaseTask(TaskHandle self) {
  auto* r = static_cast<EffectObjectRecord*>(TaskGetUserData(&self));
  if (FileHandleIsBusy(&r->file) || r->childHead != nullptr) return;
  r->releaseTask = 0;
  S().pool.Free(r->handle);
  TaskKill(&self);
}

// The caller frees the returned buffer with MemFree.
void* LoadPack(const char* name, uint32_t* size) {
  char path[128];
  // The name is cut at 103 characters: 7 for "effect/", 103, 4 for ".dat" and the terminator make
  // 115, which fits the 128 bytes.
  std::snprintf(path, sizeof path, "effect/%.103s.dat", name);
  return LoadFile(path, size, true, false);
}

// A pack name stays inside "effect/": no parent steps, no absolute path.
bool NameIsSafe(const char* name) {
  if (name == nullptr || *name == '\0' || *name == '/') return false;
  // Looks for ".." as a whole path step: "a/../b" is refused at the dots after the slash, while
  // "a..b" passes because the dots follow a letter. p[2] is read only once two dots are seen, so
  // it is at most the terminator.
  for (const char* p = name; *p; ++p)
    if (p[0] == '.' && p[1] == '.' && (p == name || p[-1] == '/') && (p[2] == '/' || p[2] == '\0')) return false;
  return true;
}

bool OpenAsync(EffectObjectRecord* r, const char* name) {
  char path[128];
  std::snprintf(path, sizeof path, "effect/%.103s.dat", name);
  if (!FileHandle(&r->file, path)) return false;
  // The load carries the effect's handle rather than the record's address, so EffectLoadDone can
  // look it up again and notice a freed slot. Handle and callback are set before the load starts,
  // so they are in place whenever it ends.
  FileHandleSetUserData(&r->file, uintptr_t(r->handle));
  FileHandleSetCallback(&r->file, EffectLoadDone);
  FileHandleLoadDecompress(&r->file, false);
  return true;
}

}  // namespace

void EffectObjectPoolReset() {
  System& s = S();
  // The shared resources lose these users (their links live in the records).
  while (EffectObjectRecord* r = s.pool.head()) {
    // This must come before Free, as the links are stored in the record. The loop takes the head
    // anew each time because Free removes the record just handled.
    ReleaseResourceLinks(r, false);
    s.pool.Free(r->handle);
  }
  s.pool.Init();
}
uint64_t EffectObjectAlloc(int list) { return S().pool.Alloc(uint32_t(list)); }
void EffectObjectFree(uint64_t handle) { S().pool.Free(handle); }

EffectObjectRecord* EffectObjectLock(uint64_t handle) {
  EffectObjectRecord* r = S().pool.Find(handle);
  if (r) MutexLock(&r->lock);
  return r;
}

EffectObjectRecord* EffectObjectGet(uint64_t handle) { return S().pool.Find(handle); }
bool EffectObjectIsActive(uint64_t handle) { return FindActive(handle) != nullptr; }
bool EffectObjectIsLoading(uint64_t handle) {
  const EffectObjectRecord* r = FindActive(handle);
  return r && FileHandleIsValid(&r->file);
}

// The pointer leads into the record, so it must not be kept past the effect's life. The name is
// empty until a pack has been loaded, and null is returned once the effect is released.
const char* EffectObjectGetName(uint64_t handle) {
  const EffectObjectRecord* r = FindActive(handle);
  return r ? r->name : nullptr;
}

void EffectObjectSetGroup(uint64_t handle, int32_t group) {
  if (EffectObjectRecord* r = FindActive(handle)) {
    MutexGuard guard(&r->lock);
    r->group = group;
  }
}

int32_t EffectObjectGetGroup(uint64_t handle) {
  const EffectObjectRecord* r = FindActive(handle);
  return r ? r->group : 0;
}

// Reads the same word as EffectObjectGetGroup, but a released effect still answers until its slot
// is freed.
int32_t EffectObjectGetState(uint64_t handle) {
  const EffectObjectRecord* r = S().pool.Find(handle);
  return r ? r->group : 0;
}

void EffectObjectSetFlags(uint64_t handle, uint32_t mask, bool on) {
  if (EffectObjectRecord* r = FindActive(handle)) {
    MutexGuard guard(&r->lock);
    // With flags 0x5 and mask 0x4, turning off gives 0x1 and turning on gives 0x5 again; bits
    // outside the mask stay.
    r->flags = on ? r->flags | mask : r->flags & ~mask;
  }
}

// One set bit of the mask is enough, and released effects are still answered for.
bool EffectObjectTestFlags(uint64_t handle, uint32_t mask) {
  const EffectObjectRecord* r = S().pool.Find(handle);
  return r && (r->flags & mask) != 0;
}

void EffectObjectSetScriptFlag(uint64_t handle, int32_t on) {
  if (EffectObjectRecord* r = FindActive(handle)) r->scriptFlag = on;
}

// Resets a record taken from the pool. `handle`, `lock` and the list pointers are left alone,
// since the pool uses them and the caller holds the lock. Old link entries need no clearing
// because `linkCount` goes to 0.
void EffectObjectInit(EffectObjectRecord* r, uint32_t createFlags, const EffectArg* arg) {
  r->name[0] = '\0';
  r->flags = 0;
  r->group = 0;
  r->createFlags = createFlags;
  r->refCount = 0;
  r->released = 0;
  r->scriptFlag = 0;
  if (arg)
    r->arg = *arg;
  else
    InitEffectParams(&r->arg);
  r->releaseTask = 0;
  r->file = 0;
  r->linkCount = 0;
  r->childHead = r->childTail = nullptr;
  r->childCount = 0;
}

bool CreateEffectObject(uint64_t* out, const EffectArg* arg, uint32_t createFlags) {
  *out = EffectObjectAlloc(0);
  // A failed allocation shows up here, as a handle that finds no record.
  EffectObjectRecord* r = EffectObjectLock(*out);
  if (!r) return false;
  EffectObjectInit(r, createFlags, arg);
  MutexUnlock(&r->lock);
  return true;
}

bool CreateEffectFromData(uint64_t* out, const void* image, size_t size, const EffectArg* arg, uint32_t createFlags) {
  *out = 0;
  // A null image is refused before an object is made, so `*out` stays 0. An image that fails to
  // load returns false too, but leaves an empty object in `*out` that the caller still has to
  // release.
  if (image == nullptr || !CreateEffectObject(out, arg, createFlags)) return false;
  EffectObjectRecord* r = EffectObjectLock(*out);
  const bool loaded = LoadFromData(r, image, size);
  MutexUnlock(&r->lock);
  return loaded;
}

bool CreateEffect(uint64_t* out, const char* name, const EffectArg* arg, uint32_t createFlags, bool synchronous) {
  *out = 0;
  if (!NameIsSafe(name)) {
    if (name) DebugPrintf("effect pack \"%.*s\": refused: the name leaves effect/\n", 64, name);
    return false;
  }
  if (synchronous) {
    uint32_t size = 0;
    void* image = LoadPack(name, &size);
    if (!image) return false;
    const bool made = CreateEffectFromData(out, image, size, arg, createFlags);
    // The image can go at once, since the effect keeps no pointer into it.
    MemFree(image);
    return made;
  }
  if (!CreateEffectObject(out, arg, createFlags)) return false;
  EffectObjectRecord* r = EffectObjectLock(*out);
  // The result is not passed on: true from this path means that the object exists, not that its
  // pack was found.
  OpenAsync(r, name);
  MutexUnlock(&r->lock);
  return true;
}

void EffectLoadDone(uint64_t fileHandle) {
  const uint64_t handle = FileHandleGetUserData(&fileHandle);
  if (EffectObjectRecord* r = EffectObjectLock(handle)) {
    if (void* data = FileHandleGetData(&fileHandle)) LoadFromData(r, data, FileHandleGetSize(&fileHandle, true));
    MutexUnlock(&r->lock);
    // A later ReloadEffect may have put another load into `file`. Then only the load that has just
    // finished is released, through the local handle below.
    if (r->file == fileHandle) {
      FileHandleRelease(&r->file, false);
      return;
    }
  }
  FileHandleRelease(&fileHandle, false);
}

void EffectObjectLoadData(uint64_t handle, const void* image, size_t size) {
  EffectObjectRecord* r = FindActive(handle);
  // Only an effect with no name yet and no load pending takes the data; otherwise the call does
  // nothing.
  if (!r || r->name[0] != '\0' || FileHandleIsValid(&r->file)) return;
  MutexGuard guard(&r->lock);
  LoadFromData(r, image, size);
}

bool ReloadEffect(uint64_t handle, const char* name, bool synchronous) {
  EffectObjectRecord* r = FindActive(handle);
  if (!r || !NameIsSafe(name)) return false;
  if (synchronous) {
    uint32_t size = 0;
    void* image = LoadPack(name, &size);
    if (!image) return false;
    EffectObjectLoadData(handle, image, size);
    MemFree(image);
    return true;
  }
  MutexGuard guard(&r->lock);
  return OpenAsync(r, name);
}

uint64_t CurrentEffectBuilding() { return S().building; }

void EffectObjectRunScript(uint64_t handle, int32_t steps) {
  if (EffectObjectIsActive(handle)) UpdateGadgetScript(handle, steps);
}

// Takes an effect apart in order: scripts, hit volumes, file, resource links, then children. With
// `wait` the slot is freed and `*handle` cleared before returning; without it a task frees the
// slot later and `*handle` keeps its value. An effect already released is ignored, which also
// stops the nested calls that EffectLinkRelease makes.
void EffectObjectRelease(uint64_t* handle, bool wait) {
  if (!handle) return;
  EffectObjectRecord* r = FindActive(*handle);
  if (!r) return;
  // Released first: the script's reference going below must not start a
  // second release.
  r->released = 1;
  // Stops when a pass destroys no script, so one that does not go cannot hold the loop forever.
  while (r->refCount > 0 && GadgetScriptUsedCount() > 0) {
    const int before = GadgetScriptUsedCount();
    ReleaseGadgetScript(r->handle);
    if (GadgetScriptUsedCount() == before) break;
  }
  ReleaseGadgetAtari(r->handle);
  if (wait && FileHandleIsValid(&r->file)) FileHandleWait(&r->file);
  // Asked again because the load may have ended during the wait, and EffectLoadDone releases the
  // handle.
  if (FileHandleIsValid(&r->file)) FileHandleRelease(&r->file, wait);
  ReleaseResourceLinks(r, wait);
  if (wait) {
    if (r->releaseTask) TaskKill(&r->releaseTask);
    r->releaseTask = 0;
    r->arg.flags |= kEffectFlagReleasing;
    // Reads the head anew each time, since each pass takes a link off the list. Reference links
    // give object 0 and are released directly.
    while (EffectLink* first = r->childHead) {
      const auto* child = static_cast<const ChildRecord*>(first->target);
      uint64_t object = first->type == kLinkChild && child ? child->sceneObject : 0;
      if (SceneObjectIsValid(object)) {
        SceneObjectRelease(&object, true);
        // A child whose kind has not finished its release yet keeps its
        // link; end the tie here so the loop moves on.
        if (r->childHead == first) EffectLinkRelease(first, true);
      } else {
        EffectLinkRelease(first, true);
      }
    }
    S().pool.Free(r->handle);
    *handle = 0;
    return;
  }
  // The handles are gathered first: Unlink clears a link's `next`, so a walk that released as it
  // went would end after the first child.
  std::vector<uint64_t> objects;
  for (EffectLink* l = r->childHead; l; l = l->next)
    if (l->type == kLinkChild && l->target) objects.push_back(static_cast<const ChildRecord*>(l->target)->sceneObject);
  for (uint64_t& object : objects) SceneObjectRelease(&object, false);
  if (!S().pool.Find(r->handle)) return;
  // The task is made even when no child is left, so without `wait` the slot is freed by
  // ReleaseTask and not here.
  if (!r->releaseTask) TaskCreate(&r->releaseTask, 1, ReleaseTask, 128, r, "TaskWorkReleaseDremaObject");
}

// `keep` holds scene object handles, not effect handles: an effect is spared when one of its
// active children is listed. An effect without active children therefore always goes. The doomed
// are gathered first because releasing changes the list being walked.
void ReleaseEffectsExcept(const uint64_t* keep, int count, bool wait) {
  std::vector<uint64_t> doomed;
  EffectIterator it;
  for (EffectIteratorBegin(&it, 0); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it)) {
    bool kept = false;
    EffectChildIterator c;
    for (EffectChildIteratorBegin(&c, it.record->handle); !kept && !EffectChildIteratorAtEnd(&c);
         EffectChildIteratorNext(&c))
      for (int i = 0; i < count && !kept; ++i) kept = keep[i] == EffectChildIteratorHandle(&c);
    if (!kept) doomed.push_back(it.record->handle);
  }
  for (uint64_t& h : doomed) EffectObjectRelease(&h, wait);
}

// Works from a copy of the handles, as each release takes its record out of the list. Effects
// already released are passed over.
void EffectObjectReleaseAll() {
  std::vector<uint64_t> all;
  for (EffectObjectRecord* r = S().pool.head(); r; r = r->next) all.push_back(r->handle);
  for (uint64_t& h : all) EffectObjectRelease(&h, true);
}

int32_t EffectObjectCountLive() {
  int32_t n = 0;
  for (EffectObjectRecord* r = S().pool.head(); r; r = r->next) n += r->released ? 0 : 1;
  return n;
}

// Appends a link to the end of an effect's child list.
static void AppendChildLink(EffectObjectRecord* r, EffectLink* link, decltype(EffectLink{}.type) type, ChildRecord* c) {
  link->type = type;
  link->target = c;
  link->next = nullptr;
  link->prev = r->childTail;
  if (r->childTail)
    r->childTail->next = link;
  else
    r->childHead = link;
  r->childTail = link;
  ++r->childCount;
}

// Tries the given owner, then the running script's effect, then the effect being built, and takes
// the first that is active. The link's storage stays with the caller and sits in the list until
// EffectLinkRelease takes it out. When no effect or child record is found the link is not written.
void EffectObjectAdoptChild(uint64_t owner, uint64_t sceneObject, EffectLink* link) {
  EffectObjectRecord* r = FindActive(owner);
  if (!r) r = FindActive(GetCurrentGadgetScriptEffect());
  if (!r) r = FindActive(S().building);
  if (!r) return;
  ChildRecord* c = AllocChild();
  if (!c) return;
  *c = ChildRecord{r->handle, sceneObject};
  AppendChildLink(r, link, kLinkChild, c);
}

void EffectObjectAddReference(uint64_t effect, EffectLink* link) {
  *link = EffectLink{};
  // A plain Find, so a released effect that still has its slot can be referenced as well.
  EffectObjectRecord* r = S().pool.Find(effect);
  ChildRecord* c = r ? AllocChild() : nullptr;
  if (!c) return;
  *c = ChildRecord{r->handle, 0};
  AppendChildLink(r, link, kLinkReference, c);
  ++r->refCount;
}

// Undoes a link of any type. Taking the last link out of an effect's child list releases the
// effect itself, which is how an effect goes with its last child.
void EffectLinkRelease(EffectLink* link, bool wait) {
  if (!link) return;
  const uint8_t type = link->type;
  if ((type == kLinkChild || type == kLinkReference) && link->target) {
    auto* c = static_cast<ChildRecord*>(link->target);
    if (EffectObjectRecord* r = S().pool.Find(c->effect)) {
      // Only a reference lowers the count. When it goes from 1 to 0 the resource links are
      // dropped, unless the effect was created to keep them.
      if (type == kLinkReference && r->refCount > 0 && --r->refCount == 0 && !(r->createFlags & kEffectKeepResources))
        ReleaseResourceLinks(r, wait);
      // Unlinked before the release below, so that its loop over the children does not meet this
      // link again. With `wait` that release frees the slot, so `r` must not be used afterwards.
      Unlink(r, link);
      if (r->childHead == nullptr) {
        uint64_t h = r->handle;
        EffectObjectRelease(&h, wait);
      }
    }
    // The child record lives in the shared array, not in the effect, so it is still there to hand
    // back even if the effect has just gone.
    FreeChild(c);
  }
  if (type == kLinkTexture && link->target) UnlinkGadgetTexture(link, wait);
  if (type == kLinkModel && link->target) UnlinkGadgetScene(link, wait);
  if (type == kLinkMotion && link->target) UnlinkGadgetMotion(link);
  // Clearing the link makes a second release of it do nothing.
  link->type = kLinkNone;
  link->target = nullptr;
}

// Group 0 stands for every group; released effects are passed over in either case.
void EffectIteratorBegin(EffectIterator* it, int32_t group) {
  it->group = group;
  it->record = S().pool.head();
  while (it->record && (it->record->released || (group != 0 && it->record->group != group)))
    it->record = it->record->next;
}

bool EffectIteratorAtEnd(const EffectIterator* it) { return it->record == nullptr; }
uint64_t EffectIteratorHandle(const EffectIterator* it) { return it->record ? it->record->handle : 0; }
void EffectIteratorNext(EffectIterator* it) {
  if (!it->record) return;
  // Applies the same filter as EffectIteratorBegin, and the two must stay alike. It reads `next`
  // from the current record, so that record must not be freed before the step.
  do it->record = it->record->next;
  while (it->record && (it->record->released || (it->group != 0 && it->record->group != it->group)));
}

namespace {
uint64_t ChildObject(const EffectLink* l) {
  return l->type == kLinkChild && l->target ? static_cast<const ChildRecord*>(l->target)->sceneObject : 0;
}
// Reference links give 0 here and are stepped over, so the iterator stops only at active scene
// objects.
void SkipInactive(EffectChildIterator* it) {
  while (it->link && !SceneObjectIsActive(ChildObject(it->link))) it->link = it->link->next;
}
}  // namespace

void EffectChildIteratorBegin(EffectChildIterator* it, uint64_t effect) {
  it->effect = effect;
  const EffectObjectRecord* r = S().pool.Find(effect);
  it->link = r ? r->childHead : nullptr;
  SkipInactive(it);
}

void EffectChildIteratorNext(EffectChildIterator* it) {
  if (!it->link) return;
  it->link = it->link->next;
  SkipInactive(it);
}

uint64_t EffectChildIteratorHandle(const EffectChildIterator* it) { return it->link ? ChildObject(it->link) : 0; }
bool EffectChildIteratorAtEnd(const EffectChildIterator* it) { return it->link == nullptr; }

// A null pointer asks about effects of any group, as group 0 does.
bool EffectGroupIsAlive(const int32_t* group) {
  EffectIterator it;
  EffectIteratorBegin(&it, group ? *group : 0);
  return !EffectIteratorAtEnd(&it);
}

// Zero marks an empty entry, so a set must be cleared before its first use.
void EffectWaitSetClear(EffectWaitSet* set) { std::memset(set->handles, 0, sizeof set->handles); }

// Takes the first empty entry unless the handle is met before it. A set with all 512 entries taken
// is left as it is.
void EffectWaitSetAdd(EffectWaitSet* set, uint64_t handle) {
  if (!EffectObjectIsActive(handle)) return;
  for (uint64_t& h : set->handles) {
    if (h == handle) return;
    if (h == 0) {
      h = handle;
      return;
    }
  }
}

// Counting also tidies: handles whose slot has been freed are set to 0, and their entries can be
// used again.
int EffectWaitSetCount(EffectWaitSet* set) {
  int n = 0;
  for (uint64_t& h : set->handles) {
    if (h != 0 && S().pool.Find(h))
      ++n;
    else
      h = 0;
  }
  return n;
}

int EffectListCount() { return S().list.Count(); }
const char* EffectListGetName(int index) { return S().list.Name(index); }
int EffectListFind(const char* name) { return S().list.Find(name); }

void EffectSystemStart() {
  GadgetScriptInit();
  SceneObjectPoolReset();
  EffectCalcPoolReset();
  // The offscreen target the kind-5 models draw through: 1024 x 1024, 4x
  // multisampled, with its depth surface and texture.
  System& s = S();
  // The target outlives restarts once made. After a failure the flag stays false, so the next
  // start tries again.
  if (!s.targetMade) {
    s.targetMade = RenderTarget::Create(&s.target, 1024, 1024, 2u << RenderTarget::kMultisampleShift);
    if (!s.targetMade) DebugPrintf("effect system: the offscreen target could not be made\n");
  }
  StartSceneObjectTasks();
}

RenderTarget* GetEffectRenderTarget() { return S().targetMade ? &S().target : nullptr; }

void EffectSystemInit() {
  System& s = S();
  // The old effects give up their resource links before the resource Init calls below.
  EffectObjectPoolReset();
  s.building = 0;
  // Emptied first, so a missing or refused file leaves an empty list rather than the previous one;
  // start-up goes on either way.
  s.list = EffectList{};
  uint32_t size = 0;
  void* image = LoadFile("common/effectlist.dat", &size, true, false);
  if (image) {
    base::Result<EffectList> list = EffectList::Parse(image, size);
    if (list)
      s.list = std::move(*list);
    else
      DebugPrintf("common/effectlist.dat: %s\n", list.error().ToString().c_str());
    MemFree(image);
  }
  GadgetSceneInit();
  GadgetTextureInit();
  GadgetMotionInit();
  GadgetAtariInit();
  LoadGadgetList();
  // The pool reset above frees effects without undoing their child links, so their child records
  // are all taken back here at once.
  s.usedChildren = 0;
  for (int i = 0; i < kEffectChildRecords; ++i) s.freeChildren[i] = &s.children[i];
}
