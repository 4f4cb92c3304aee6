/*
 * Owns the pool of character records and the eight tasks on queue 1 that walk its list. Callers
 * hold handles instead of records, and GetCharaObject and the filtered walks refuse a record once
 * its releasing bit is set, while its slot and links stay in place until FreeCharaSlot. Model
 * state sits in a shared set, whose user count is taken anew when a record is created on it or
 * freed. InitCharaSystem empties the pool before it creates the tasks, so they begin with an empty
 * list.
 */
#include "gfx/model/chara_object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_frame.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_lighting.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_part_model.h"
#include "gfx/model/handle_pool.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/skeleton.h"

CharaHandle FocusCharaHandle = 0;
float gCharaRenderScale[3] = {1, 1, 1};
float gCharaRenderTint[4] = {1, 1, 1, 1};

namespace {

HandlePool<CharaObject, kCharaCount> gCharas;
std::vector<CharaListener> gListeners;
int32_t gCountA = 0, gCountB = 0;
int64_t gTaskRuns[8] = {};
TaskHandle gTasks[8] = {};
int64_t gStartStep = -1;

bool IsLive(const CharaObject* o) { return o && (o->state & kCharaReleasing) == 0; }

// Filter 0 accepts any live character, so those with personId 0 cannot be picked out on their own.
bool Matches(const CharaObject* o, int32_t filter) { return IsLive(o) && (filter == 0 || o->personId == filter); }

CharaObject* SkipTo(CharaObject* o, int32_t filter) {
  while (o && !Matches(o, filter)) o = o->next;
  return o;
}

void CharaTaskFrameBegin(TaskHandle) {
  ++gTaskRuns[0];
  for (CharaObject* o = gCharas.head(); o; o = o->next)
    if (o->modelSet) o->modelSet->frameFlags = 0;
}

bool Active(const CharaObject* o) { return IsLive(o) && o->modelEnabled; }

void CharaTaskCamera(TaskHandle) {
  ++gTaskRuns[1];
  if (GetCharaModelLoadHold() > 0) SetCharaModelLoadHold(GetCharaModelLoadHold() - 1);
  for (CharaObject* o = gCharas.head(); o; o = o->next) {
    if (!Active(o)) continue;
    const bool visible = DecideCharaVisibility(o->handle, o);
    UpdateCharaModelAndFade(o->handle, o, visible);
  }
}

void CharaTaskMove(TaskHandle self) {
  ++gTaskRuns[2];
  const float dt = TaskGetDeltaTime(&self);
  for (CharaObject* o = gCharas.head(); o; o = o->next) {
    if (!Active(o)) continue;
    // The world matrix is built from position and yaw, so it must follow the turn and the move;
    // built earlier it would lag a frame behind them.
    AdvanceCharaMotion(o->handle, o, dt);
    TurnChara(o->handle, o, dt);
    MoveChara(o->handle, o, dt);
    UpdateCharaWorldMatrix(o);
  }
}

void CharaTaskMotion(TaskHandle) {
  ++gTaskRuns[3];
  for (CharaObject* o = gCharas.head(); o; o = o->next) {
    if (!Active(o)) continue;
    UpdateCharaLookAtTarget(o->handle, o);
    ApplyCharaWindDirection(o);
  }
}

void CharaTaskPose(TaskHandle self) {
  ++gTaskRuns[4];
  const float dt = TaskGetDeltaTime(&self);
  const uint32_t frame = uint32_t(TaskQueueGetFrameCount(1));
  gCountA = gCountB = 0;
  uint32_t index = 0;
  // index also counts records that are skipped, so at frame 100 the third record gets 102 even if
  // the second is inactive. A new character enters at the head and shifts the number of those
  // behind it by one.
  for (CharaObject* o = gCharas.head(); o; o = o->next, ++index) {
    if (!Active(o)) continue;
    UpdateCharaPose(o, dt, frame + index);
    if (o->flags & (1u << 22)) ++gCountA;
    if (o->flags & (1u << 23)) ++gCountB;
  }
}

void CharaTaskPostPose(TaskHandle) {
  ++gTaskRuns[5];
  // Leaving early keeps both reset requests standing until a run that is not blocked.
  if (GetSystemFlag(kFlagSaveInfoBusy)) return;
  for (CharaObject* o = gCharas.head(); o; o = o->next) {
    if (!Active(o)) continue;
    UpdateCharaLighting(o);
    if (o->modelSet) o->modelSet->dynamicResetRequest = 0;
    o->resetRequest = 0;
  }
}

void CharaTaskAttachments(TaskHandle) {
  ++gTaskRuns[6];
  for (CharaObject* o = gCharas.head(); o; o = o->next) {
    if (!Active(o) || !o->modelSet) continue;
    ValidateCharaKK(o->handle, o);
    SyncCharaKKFlags(o);
    PlaceCharaKK(o);
  }
}

void CharaTaskFrameEnd(TaskHandle) {
  ++gTaskRuns[7];
  for (CharaObject* o = gCharas.head(); o; o = o->next)
    if (Active(o)) FinishCharaMotionFrame(o);
}

struct CharaTaskRow {
  const char* name;
  TaskCallback callback;
  int priority;
};

// A row's position is also the index into gTasks and gTaskRuns, and each callback has its own
// counter index written in, so moving a row means changing its callback too.
const CharaTaskRow kCharaTasks[8] = {
    {"Reset(chara 1/8)", CharaTaskFrameBegin, 200}, {"View(chara 2/8)", CharaTaskCamera, 50},
    {"Translation(chara 3/8)", CharaTaskMove, 28},  {"Preset(chara 4/8)", CharaTaskMotion, 23},
    {"Update(chara 5/8)", CharaTaskPose, 22},       {"Postset(chara 6/8)", CharaTaskPostPose, 21},
    {"KK(chara 7/8)", CharaTaskAttachments, 16},    {"Slash(chara 8/8)", CharaTaskFrameEnd, 12},
};

}  // namespace

// Defined here because the header only declares Skeleton, MaterialAnimSet and CharaPartModel, and
// a unique_ptr needs the complete type to delete its object.
CharaModelSet::CharaModelSet() = default;
CharaModelSet::~CharaModelSet() = default;

void InitCharaPool() {
  // Takes releasing records too, as the list head is not filtered. The release tasks are killed
  // first, while the record that holds their handles still exists; each pass frees the head, which
  // ends the loop.
  while (CharaObject* o = gCharas.head()) {
    TaskKill(&o->releaseTask);
    if (o->modelSet) TaskKill(&o->modelSet->drawReleaseTask);
    FreeCharaSlot(o->handle);
  }
  gCharas.Init();
}

void InitCharaSystem() {
  InitCharaPool();
  for (float& s : gCharaRenderScale) s = 1.0f;
  for (float& t : gCharaRenderTint) t = 1.0f;
  SetCharaModelLoadHold(0);
  std::fill(std::begin(gTaskRuns), std::end(gTaskRuns), 0);
  LoadCharaLookAtTable();
  gStartStep = TaskQueueGetFrameCount(1);
  for (int i = 0; i < 8; ++i)
    TaskCreate(&gTasks[i], 1, kCharaTasks[i].callback, kCharaTasks[i].priority, nullptr, kCharaTasks[i].name);
}

CharaHandle AllocCharaSlot(uint32_t list) { return gCharas.Alloc(list); }

void FreeCharaSlot(CharaHandle handle) {
  CharaObject* o = gCharas.Find(handle);
  if (!o) return;
  // Moving the set out keeps it alive past Free and takes this record out of the recount: with two
  // users the count becomes 1, with one it becomes 0 and the set goes away on return unless
  // something else holds it.
  std::shared_ptr<CharaModelSet> set = std::move(o->modelSet);
  gCharas.Free(handle);
  if (set) set->users = RecountModelSetUsers(set.get());
}

bool IsCharaValid(const CharaHandle* handle) { return handle && IsLive(gCharas.Find(*handle)); }

CharaObject* GetCharaObject(const CharaHandle* handle) {
  if (!handle) return nullptr;
  CharaObject* o = gCharas.Find(*handle);
  return IsLive(o) ? o : nullptr;
}

CharaObject* GetCharaObjectAnyState(const CharaHandle* handle) { return handle ? gCharas.Find(*handle) : nullptr; }

// False means that no lock was taken, so the caller must not unlock.
bool LockChara(const CharaHandle* handle) {
  CharaObject* o = GetCharaObject(handle);
  if (!o) return false;
  MutexLock(&o->lock);
  return true;
}

void UnlockChara(const CharaHandle* handle) {
  if (CharaObject* o = GetCharaObject(handle)) MutexUnlock(&o->lock);
}

void InitCharaObject(CharaObject* o, uint8_t instance) {
  // The assignment below resets the whole record, so what must outlive it is saved first: without
  // prev and next the pool's list would lose its links, and without the handle the slot would no
  // longer match what callers hold.
  std::shared_ptr<CharaModelSet> set = std::move(o->modelSet);
  const CharaHandle handle = o->handle;
  CharaObject* prev = o->prev;
  CharaObject* next = o->next;
  const int32_t person = o->personId;
  Mutex lock = o->lock;
  *o = CharaObject();
  o->lock = lock;
  o->handle = handle;
  o->prev = prev;
  o->next = next;
  o->personId = person;
  o->modelSet = std::move(set);
  MtxIdentity(&o->world);
  o->flags = instance ? kCharaInstanceFlags : kCharaDefaultFlags;
  o->instance = instance;
  // fadeAlpha is 1 in a fresh record; it drops to 0, for a fade-in, only when the control lock is
  // clear and no fade is running. A missing hook counts as not fading.
  if (!GetSystemFlag(kFlagControlLock)) {
    auto isFading = GetCharaServiceHooks().isFading;
    if (!(isFading && isFading())) o->fadeAlpha = 0.0f;
  }
}

int32_t RecountModelSetUsers(const CharaModelSet* set) {
  int32_t n = 0;
  for (CharaObject* o = gCharas.head(); o; o = o->next)
    if (o->modelSet.get() == set) ++n;
  return n;
}

bool CreateChara(CharaHandle* out, int32_t personId) {
  *out = AllocCharaSlot(0);
  CharaObject* o = gCharas.Find(*out);
  if (!o) return false;
  MutexGuard guard(&o->lock);
  o->modelSet = std::make_shared<CharaModelSet>();
  o->modelSet->frameFlags = 0;
  o->personId = personId;
  InitCharaObject(o, 0);
  o->modelSet->users = RecountModelSetUsers(o->modelSet.get());
  return true;
}

// out is cleared before source is read, so the two must not point to the same variable. A bad
// source or a full pool leaves 0 in it.
CharaHandle* CreateCharaInstance(const CharaHandle* source, CharaHandle* out, int32_t personId) {
  *out = 0;
  CharaObject* src = GetCharaObject(source);
  if (!src) return out;
  *out = AllocCharaSlot(0);
  CharaObject* o = gCharas.Find(*out);
  if (!o) return out;
  MutexGuard guard(&o->lock);
  o->modelSet = src->modelSet;
  o->personId = personId;
  InitCharaObject(o, 1);
  if (o->modelSet) o->modelSet->users = RecountModelSetUsers(o->modelSet.get());
  return out;
}

// Two handles that are both dead count as the same, so a stale handle equals 0.
bool IsSameChara(const CharaHandle* a, const CharaHandle* b) {
  const CharaHandle ha = a ? *a : 0, hb = b ? *b : 0;
  if (ha == hb) return true;
  return !IsCharaValid(&ha) && !IsCharaValid(&hb);
}

int32_t CountCharas(int32_t filter) {
  int32_t n = 0;
  CharaIterator it;
  for (CharaIterator::Begin(&it, filter); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) ++n;
  return n;
}

CharaIterator* CharaIterator::Begin(CharaIterator* it, int32_t filter) {
  it->filter = filter;
  it->count = 0;
  it->current = filter == INT_MAX ? gCharas.head() : SkipTo(gCharas.head(), filter);
  return it;
}

CharaHandle* CharaIterator::GetHandle(const CharaIterator* it, CharaHandle* out) {
  if (it->filter == INT_MAX)
    *out = FocusCharaHandle;
  else
    *out = it->current ? it->current->handle : 0;
  return out;
}

bool CharaIterator::IsEnd(const CharaIterator* it) {
  if (it->filter == INT_MAX) return !IsCharaValid(&FocusCharaHandle);
  return it->current == nullptr;
}

void CharaIterator::Next(CharaIterator* it) {
  if (it->filter == INT_MAX) {
    // The focus object is visited once; the walk then goes on unfiltered
    // from where it stands.
    it->filter = 0;
    // With current null and the filter back at 0, IsEnd reports the end, so a focus walk yields
    // one handle at most.
    it->current = nullptr;
    return;
  }
  if (!it->current) return;
  it->current = SkipTo(it->current->next, it->filter);
  if (it->current) ++it->count;
}

void RegisterCharaListener(CharaListener listener) {
  if (std::find(gListeners.begin(), gListeners.end(), listener) == gListeners.end()) gListeners.push_back(listener);
}

void UnregisterCharaListener(CharaListener listener) {
  gListeners.erase(std::remove(gListeners.begin(), gListeners.end(), listener), gListeners.end());
}

void NotifyCharaListeners(CharaHandle handle) {
  // Runs over a copy, so a listener may register or unregister during the call; one removed
  // meanwhile is still called in this round.
  for (CharaListener l : std::vector<CharaListener>(gListeners)) l(handle);
}

int32_t GetCharaCountA() { return gCountA; }
int32_t GetCharaCountB() { return gCountB; }
int64_t GetCharaTaskRuns(int task) { return task >= 0 && task < 8 ? gTaskRuns[task] : 0; }
CharaObject* GetCharaListHead() { return gCharas.head(); }
TaskHandle GetCharaTask(int task) { return task >= 0 && task < 8 ? gTasks[task] : 0; }
const char* GetCharaTaskName(int task) { return task >= 0 && task < 8 ? kCharaTasks[task].name : nullptr; }
int64_t GetCharaSystemStartStep() { return gStartStep; }
