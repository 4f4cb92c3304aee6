// Effect objects: instances of effect packs (FPS4 archives of models,
// motions, textures, hit volumes and at most one script). An effect object
// holds the `EffectArg` that places everything it owns, its links to shared
// resources, its child scene objects and a reference count for its script
// instances; it goes away by itself when its last child goes. 256 records
// in one pool, addressed by 64-bit handles (serial in bits 16-47, slot in
// 0-15). Also the effect list "common/effectlist.dat", the wait sets and
// the effect system's start-up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/task.h"
#include "engine/thread.h"
#include "field/object/effect_link.h"
#include "field/object/scene_objects.h"

struct RenderTarget;

constexpr int kEffectObjectSlots = 256;
constexpr int kEffectResourceLinks = 128;
constexpr int kEffectChildRecords = 1024;
constexpr int kEffectNameSize = 104;
constexpr int kEffectWaitSetSize = 512;

// Create flags.
constexpr uint32_t kEffectKeepResources = 0x1;  // keep the pack's resources linked without a script
constexpr uint32_t kEffectNoModels = 0x2;       // no model scene objects, hit volumes left inactive

// EffectArg flags that apply to the effect itself.
constexpr uint32_t kEffectFlagReleasing = 0x100;

struct EffectObjectRecord {
  EffectArg arg;
  char name[kEffectNameSize];
  uint32_t createFlags;
  uint32_t flags;
  int32_t group;
  int32_t refCount;
  uint32_t released;
  int32_t scriptFlag;  // forwarded to the effect's script
  TaskHandle releaseTask;
  uint64_t file;  // a pending asynchronous load
  EffectLink links[kEffectResourceLinks];
  int32_t linkCount;
  EffectLink* childHead;
  EffectLink* childTail;
  uint16_t childCount;
  uint64_t handle;
  Mutex lock;
  EffectObjectRecord* prev;
  EffectObjectRecord* next;
};

// Pool.
void EffectObjectPoolReset();
uint64_t EffectObjectAlloc(int list);
void EffectObjectFree(uint64_t handle);
// The record under its lock (the caller unlocks `record->lock`), or null.
EffectObjectRecord* EffectObjectLock(uint64_t handle);
// The record of a valid handle (released or not), or null.
EffectObjectRecord* EffectObjectGet(uint64_t handle);
bool EffectObjectIsActive(uint64_t handle);
bool EffectObjectIsLoading(uint64_t handle);
const char* EffectObjectGetName(uint64_t handle);
void EffectObjectSetGroup(uint64_t handle, int32_t group);
int32_t EffectObjectGetGroup(uint64_t handle);
// The group word of a valid handle (0 otherwise).
int32_t EffectObjectGetState(uint64_t handle);
void EffectObjectSetFlags(uint64_t handle, uint32_t mask, bool on);
bool EffectObjectTestFlags(uint64_t handle, uint32_t mask);
void EffectObjectSetScriptFlag(uint64_t handle, int32_t on);

// Creation.
void EffectObjectInit(EffectObjectRecord* record, uint32_t createFlags, const EffectArg* arg);
bool CreateEffectObject(uint64_t* out, const EffectArg* arg, uint32_t createFlags);
// The pack image is only read: what the effect keeps is copied.
bool CreateEffectFromData(uint64_t* out, const void* image, size_t size, const EffectArg* arg, uint32_t createFlags);
// "effect/%s.dat"; asynchronous: the handle is valid at once and the pack
// is loaded when the file is in.
bool CreateEffect(uint64_t* out, const char* name, const EffectArg* arg, uint32_t createFlags, bool synchronous);
void EffectLoadDone(uint64_t fileHandle);
void EffectObjectLoadData(uint64_t handle, const void* image, size_t size);
bool ReloadEffect(uint64_t handle, const char* name, bool synchronous);
// Runs the effect's script `steps` steps now, unless the effect is stopped
// or held by the pause; a script that ends is destroyed.
void EffectObjectRunScript(uint64_t handle, int32_t steps);
// The handle of the effect object a pack is being loaded into (0: none).
uint64_t CurrentEffectBuilding();

// Release.
void EffectObjectRelease(uint64_t* handle, bool wait);
void ReleaseEffectsExcept(const uint64_t* keep, int count, bool wait);
// Every effect object, with wait (a test or a benchmark's end).
void EffectObjectReleaseAll();
int32_t EffectObjectCountLive();

// Scene-object creation step: makes the object a child of `owner`, else
// of the effect whose script is running, else of the effect being built.
void EffectObjectAdoptChild(uint64_t owner, uint64_t sceneObject, EffectLink* link);

// A script's reference: a link of type 4 in the child list that raises the
// reference count (the link stays empty when no child record is free).
void EffectObjectAddReference(uint64_t effect, EffectLink* link);

// Iteration and waiting.
struct EffectIterator {
  int32_t group = 0;
  EffectObjectRecord* record = nullptr;
};
void EffectIteratorBegin(EffectIterator* it, int32_t group);
bool EffectIteratorAtEnd(const EffectIterator* it);
uint64_t EffectIteratorHandle(const EffectIterator* it);
void EffectIteratorNext(EffectIterator* it);

struct EffectChildIterator {
  uint64_t effect = 0;
  EffectLink* link = nullptr;
};
void EffectChildIteratorBegin(EffectChildIterator* it, uint64_t effect);
void EffectChildIteratorNext(EffectChildIterator* it);
uint64_t EffectChildIteratorHandle(const EffectChildIterator* it);
bool EffectChildIteratorAtEnd(const EffectChildIterator* it);

bool EffectGroupIsAlive(const int32_t* group);

struct EffectWaitSet {
  uint64_t handles[kEffectWaitSetSize];
};
void EffectWaitSetClear(EffectWaitSet* set);
void EffectWaitSetAdd(EffectWaitSet* set, uint64_t handle);
int EffectWaitSetCount(EffectWaitSet* set);

// The effect list.
int EffectListCount();
const char* EffectListGetName(int index);
int EffectListFind(const char* name);

// Pools, lists and tasks of the effect system.
void EffectSystemStart();
void EffectSystemInit();
// The offscreen target of the effect system (null when it could not be made).
RenderTarget* GetEffectRenderTarget();
