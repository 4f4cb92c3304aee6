// The saved stop-and-hide state of every effect and scene object (battle
// start and end, the field view state).
#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"

// Stops effects, and stops and hides scene objects, by setting bits in their live flags after
// noting which bits were already set. The restore then clears only the bits that the capture
// itself added. Entries hold handles, not pointers, and the captured flag pairs the two calls, so
// a restore without a capture does nothing.
void EffectStateListInit(EffectStateList* list, int32_t mode) {
  EffectStateListClear(list);
  list->mode = mode;
}

void EffectStateListClear(EffectStateList* list) {
  list->effects.clear();
  list->objects.clear();
  list->captured = false;
}

void EffectStateListCapture(EffectStateList* list) {
  // Without this, a second capture would record the bits set by the first as the original state,
  // and the restore would leave them set.
  if (list->captured) EffectStateListRestore(list);
  // No scene objects means no capture at all: effects keep running too, and captured stays false.
  if (SceneObjectCount() == 0) return;
  list->effects.reserve(kEffectWaitSetSize);
  list->objects.reserve(size_t(SceneObjectCount()));
  EffectIterator e;
  // Effects past kEffectWaitSetSize are neither recorded nor stopped.
  for (EffectIteratorBegin(&e, 0); !EffectIteratorAtEnd(&e) && list->effects.size() < kEffectWaitSetSize;
       EffectIteratorNext(&e)) {
    EffectArg& arg = e.record->arg;
    list->effects.push_back({e.record->handle, uint8_t((arg.flags & kSceneFlagStopped) != 0), 0});
    arg.flags |= kSceneFlagStopped;
  }
  SceneObjectIterator it;
  for (SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, kSceneObjectAllLists); !SceneObjectIteratorAtEnd(&it);
       SceneObjectIteratorNext(&it)) {
    uint32_t& flags = it.record->params.flags;
    list->objects.push_back(
        {it.record->handle, uint8_t((flags & kSceneFlagStopped) != 0), uint8_t((flags & kSceneFlagHidden) != 0)});
    flags |= kSceneFlagStopped | kSceneFlagHidden;
  }
  list->captured = true;
}

void EffectStateListRestore(EffectStateList* list) {
  if (!list->captured) return;
  for (const EffectStateEntry& o : list->objects) {
    // An object can go away between capture and restore; its entry is then skipped.
    if (!SceneObjectIsActive(o.handle)) continue;
    uint32_t& flags = SceneObjectGetParams(o.handle)->flags;
    if (!o.stopped) flags &= ~kSceneFlagStopped;
    if (!o.hidden) flags &= ~kSceneFlagHidden;
  }
  for (const EffectStateEntry& e : list->effects)
    if (EffectObjectIsActive(e.handle) && !e.stopped) EffectObjectGet(e.handle)->arg.flags &= ~kSceneFlagStopped;
  EffectStateListClear(list);
}
