// Staged character release, release of everything, handle lists and
// capture lists.
#include "gfx/model/chara_release.h"

#include <algorithm>

#include "engine/frame.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_part_model.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/skeleton.h"

namespace {

// True while ReleaseAllCharas runs. ReleaseChara then skips its own waiting, which the loop at the
// end of ReleaseAllCharas does for all characters together.
bool gReleasingAll = false;
// The low four bits of a character's state are the release stage: 1 part instances, 2 light set, 3
// model data, 0 none. Flags such as kCharaReleasing lie above them, so stage changes must keep the
// other bits.
constexpr uint32_t kStageMask = 0xF;

// A hook that isn't installed counts as no draw thread, and the waits on the draw side are then
// skipped.
bool DrawSideRunning() {
  auto running = GetCharaRenderHooks().drawThreadRunning;
  return running && running();
}

// Looks at every listed character that shares the set, including the one being released; its own
// instances are already zero once stage 1 is through.
bool AnyUserHoldsInstances(const CharaModelSet* set) {
  for (CharaObject* o = GetCharaListHead(); o; o = o->next) {
    if (o->modelSet.get() != set) continue;
    for (uint64_t instance : o->partInstances)
      if (instance) return true;
  }
  return false;
}

// The draw side's part: once no part's meshes are in use by the device any
// more, their resources are released; the work side frees the rest after
// the task has ended.
void CharaModelReleaseTask(TaskHandle self) {
  auto* set = static_cast<CharaModelSet*>(TaskGetUserData(&self));
  if (set) {
    // All parts are checked before any is released. Returning without TaskKill leaves the task
    // alive to try again.
    for (const auto& part : set->partModels)
      if (part && part->model.IsMeshBusy()) return;
    for (const auto& part : set->partModels)
      if (part) part->model.ReleaseMeshes();
  }
  TaskKill(&self);
}

void CharaReleaseTask(TaskHandle self) {
  auto* o = static_cast<CharaObject*>(TaskGetUserData(&self));
  if (!o) {
    TaskKill(&self);
    return;
  }
  // Once the step returns true the character's slot may already be free, so o must not be touched
  // after it.
  if (StepCharaRelease(o))
    TaskKill(&self);
  else
    SetLoadBusy(1);
}

// Empties the set but leaves the object to its owners. Clearing detached keeps a later user's
// stage 3 from freeing the data again.
void FreeModelData(CharaModelSet* set) {
  set->lookAt = LookAtSolver();
  for (auto& m : set->partModels) m.reset();
  set->skeleton.reset();
  for (auto& m : set->partMaterials) m.reset();
  for (float& t : set->partTimes) t = 0.0f;
  set->partCount = 0;
  set->detached = false;
}

}  // namespace

// Goes through as many stages as it can in one call. False means something is still in use; the
// stage stays in o->state, so the next call resumes there. A set without a free light set goes 1,
// 3, 0.
bool StepCharaRelease(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  const auto& render = GetCharaRenderHooks();
  const bool drawing = DrawSideRunning();
  for (;;) {
    const uint32_t stage = o->state & kStageMask;
    if (stage == 1 && set) {
      for (uint64_t& instance : o->partInstances) {
        // Instances released by an earlier, interrupted call are already zero and are passed over.
        if (!instance) continue;
        if (drawing && render.isInDrawList && !render.isInDrawList(instance)) return false;
        if (render.releaseInstance) render.releaseInstance(instance);
        instance = 0;
      }
      // Needed only when a draw thread runs; the alive check keeps a second user of the set from
      // starting the task twice.
      if (set->detached && set->partCount > 0 && !TaskIsAlive(&set->drawReleaseTask) && drawing)
        TaskCreate(&set->drawReleaseTask, 5, CharaModelReleaseTask, 128, set, "TaskDrawReleaseCharaObject");
      // The light set belongs to the shared set, so it goes only when the set is detached and no
      // user holds instances; otherwise stage 2 is skipped.
      const bool lightSetFree = set->detached && set->lightSet && !AnyUserHoldsInstances(set);
      o->state = (o->state & ~kStageMask) | (lightSetFree ? 2 : 3);
    } else if (stage == 2 && set) {
      if (render.lightSetKind && render.lightSetKind(set->lightSet) != 0) return false;
      if (drawing && render.isLightSetInDrawList && !render.isLightSetInDrawList(set->lightSet)) return false;
      if (render.releaseLightSet) render.releaseLightSet(set->lightSet);
      set->lightSet = 0;
      o->state = (o->state & ~kStageMask) | 3;
    } else if (stage == 3 && set) {
      // Only the last user's detach frees the data; a single user's release
      // leaves it to the others.
      if (set->detached && !AnyUserHoldsInstances(set)) {
        // The draw task still reads the set's part models, so they can't be freed before it has
        // ended.
        if (TaskIsAlive(&set->drawReleaseTask)) return false;
        FreeModelData(set);
      }
      o->state &= ~kStageMask;
    } else {
      // Without the releasing flag only the model was to go: the character lives on with state 0.
      // With it, the slot is freed too.
      if (!(o->state & kCharaReleasing)) {
        o->state = 0;
        return true;
      }
      TaskKill(&o->releaseTask);
      FreeCharaSlot(o->handle);
      return true;
    }
  }
}

void StartCharaReleaseTask(CharaObject* o) {
  // A task already under way picks up the current stage from the state, so a second one is never
  // needed.
  if (TaskIsAlive(&o->releaseTask)) return;
  TaskCreate(&o->releaseTask, 1, CharaReleaseTask, 128, o, "TaskWorkReleaseCharaObject");
}

void FinishCharaReleases(std::vector<CharaObject*> objects) {
  RunFrameSync();
  while (!objects.empty()) {
    // Each object is stepped once per pass and dropped as soon as it is done, so a freed one is
    // not stepped again.
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](CharaObject* o) { return StepCharaRelease(o); }),
                  objects.end());
    if (!objects.empty()) ThreadSleep(1);
  }
}

bool IsReleasingAllCharas() { return gReleasingAll; }

void ReleaseChara(CharaHandle* handle, bool immediate) {
  CharaObject* o = GetCharaObject(handle);
  if (!o) return;
  const CharaHandle h = *handle;
  int32_t idle = 0;
  // The count includes this character when it is idle itself, so at most 1 means no other idle
  // user: two idle characters sharing a set give 2, and the set isn't treated as its last user's.
  for (CharaObject* other = GetCharaListHead(); other; other = other->next)
    if (o->modelSet && other->modelSet == o->modelSet && other->state == 0) ++idle;
  DetachCharaModel(h, o, idle <= 1, immediate);
  if (immediate && !gReleasingAll) {
    if (o->state & kStageMask) {
      // The task is stopped first, so that it and the loop below don't both step the same
      // character.
      TaskKill(&o->releaseTask);
      RunFrameSync();
      while (!StepCharaRelease(o)) ThreadSleep(1);
    }
    TaskKill(&o->releaseTask);
    FreeCharaSlot(h);
    *handle = 0;
    return;
  }
  if (TaskIsAlive(&o->releaseTask)) {
    // The running task frees the slot when it finishes; the caller's handle is cleared right away.
    o->state |= kCharaReleasing;
  } else {
    FreeCharaSlot(h);
  }
  *handle = 0;
}

void ReleaseAllCharas() {
  gReleasingAll = true;
  for (;;) {
    CharaIterator it;
    // Starts from the beginning each time, because the release changes the list being walked.
    CharaIterator::Begin(&it, 0);
    if (CharaIterator::IsEnd(&it)) break;
    CharaHandle h = 0;
    CharaIterator::GetHandle(&it, &h);
    ReleaseChara(&h, true);
  }
  bool synced = false;
  while (CharaObject* o = GetCharaListHead()) {
    // Characters still in their stages are left over here. The flag makes their last step free the
    // slot, which takes them off the list and lets the loop end.
    o->state |= kCharaReleasing;
    TaskKill(&o->releaseTask);
    if (!synced) RunFrameSync();
    synced = true;
    if (!StepCharaRelease(o)) ThreadSleep(1);
  }
  gReleasingAll = false;
}

void ReleaseCharasNotInList(const CharaHandle* handles, int32_t count, bool immediate) {
  // Collected first, since releasing while walking would change the list. A null list or a count
  // of 0 keeps nobody.
  std::vector<CharaHandle> doomed;
  for (CharaObject* o = GetCharaListHead(); o; o = o->next) {
    if (o->state & kCharaReleasing) continue;
    const bool kept = handles && count > 0 && std::find(handles, handles + count, o->handle) != handles + count;
    if (!kept) doomed.push_back(o->handle);
  }
  for (CharaHandle h : doomed) ReleaseChara(&h, immediate);
}

void ClearCharaHandleList(CharaHandle* list) { std::fill(list, list + kCharaHandleListSize, CharaHandle(0)); }

// An invalid handle, a duplicate or a full list is ignored without notice. 0 marks a free place,
// so gaps are filled again.
void AddCharaHandleToList(CharaHandle* list, CharaHandle handle) {
  if (!IsCharaValid(&handle)) return;
  CharaHandle* end = list + kCharaHandleListSize;
  if (std::find(list, end, handle) != end) return;
  CharaHandle* free = std::find(list, end, CharaHandle(0));
  if (free != end) *free = handle;
}

// Also clears handles whose character is gone, which frees their places; the rest stay where they
// are.
int32_t CountCharaHandleList(CharaHandle* list) {
  int32_t n = 0;
  for (int i = 0; i < kCharaHandleListSize; ++i) {
    if (list[i] != 0 && GetCharaObjectAnyState(&list[i]))
      ++n;
    else
      list[i] = 0;
  }
  return n;
}

void CharaStateList::Init(CharaStateList* list, int32_t kind) {
  list->kind = kind;
  list->entries.clear();
  list->captured = 0;
}

void CharaStateList::Free(CharaStateList* list) {
  list->entries.clear();
  list->entries.shrink_to_fit();
  list->captured = 0;
}

void CharaStateList::Capture(CharaStateList* list) {
  // Restoring first keeps the saved values the characters' own; otherwise a second capture would
  // record the hidden and frozen state set by the first.
  if (list->captured) Restore(list);
  size_t used = 0;
  for (CharaObject* o = GetCharaListHead(); o; o = o->next) ++used;
  if (used == 0) return;
  list->entries.clear();
  list->entries.reserve(used);
  for (CharaObject* o = GetCharaListHead(); o; o = o->next) {
    if (o->state & kCharaReleasing) continue;
    const CharaHandle h = o->handle;
    Entry e;
    e.handle = h;
    e.hidden = (o->flags >> 9) & 1;
    e.frozen = (o->flags >> 13) & 1;
    e.bit5 = (o->flags >> 5) & 1;
    e.modelEnabled = o->modelEnabled;
    // The entry is stored before the flags change, so it holds the values to go back to.
    list->entries.push_back(e);
    if (list->kind == 0) {
      SetCharaFlag(&h, 13, true);
      SetCharaFlag(&h, 5, true);
      SetCharaFlag(&h, 9, true);  // a change requests the dynamic-bone reset
    } else {
      SetCharaModelEnabled(&h, false);
    }
  }
  list->captured = 1;
}

void CharaStateList::Restore(CharaStateList* list) {
  if (!list->captured) return;
  for (const Entry& e : list->entries) {
    // Characters released since the capture are skipped.
    if (!IsCharaValid(&e.handle)) continue;
    if (list->kind == 0) {
      SetCharaFlag(&e.handle, 9, e.hidden);  // clearing it sets the fade alpha to 1
      SetCharaFlag(&e.handle, 13, e.frozen);
      SetCharaFlag(&e.handle, 5, e.bit5);
    } else {
      SetCharaModelEnabled(&e.handle, e.modelEnabled);
    }
    ResetCharaDynamicBones(&e.handle);
  }
  // Clears captured, so a second Restore does nothing.
  Free(list);
}
