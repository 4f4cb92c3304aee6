// Character release: an object let go is hidden, its render instances and
// light set are handed back only after the draw thread has drawn the last
// frame that shows them, and its model data is freed after the draw-side
// release task is done. A deferred release makes the handle invalid at once
// and leaves the rest to a work-thread task; an immediate one runs the
// stages on the caller. Without a running draw thread (tests, shutdown)
// the draw-side steps run on the caller, so a release never waits for it.
//
// Also here: releasing everything before the world is loaded anew, handle
// lists (the handles a caller keeps) and capture lists (hide or switch off
// every character and bring them back later).
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/model/chara_object.h"

constexpr int kCharaHandleListSize = 1024;

// Staged release; the caller's handle becomes 0 once the release is taken.
void ReleaseChara(CharaHandle* handle, bool immediate);
// Runs the release stages as far as they can go now; true when finished.
bool StepCharaRelease(CharaObject* object);
void ReleaseAllCharas();
bool IsReleasingAllCharas();
void ReleaseCharasNotInList(const CharaHandle* handles, int32_t count, bool immediate);

// Used by the model detach: starts the object's work-side release task
// (unless alive), or runs the stages of these objects to the end now.
void StartCharaReleaseTask(CharaObject* object);
void FinishCharaReleases(std::vector<CharaObject*> objects);

void ClearCharaHandleList(CharaHandle* list);
void AddCharaHandleToList(CharaHandle* list, CharaHandle handle);
int32_t CountCharaHandleList(CharaHandle* list);

struct CharaStateList {
  struct Entry {
    CharaHandle handle = 0;
    uint8_t hidden = 0, frozen = 0, bit5 = 0, modelEnabled = 0;
  };
  int32_t kind = 0;  // 0: hide and freeze, 1: model off
  std::vector<Entry> entries;
  uint8_t captured = 0;

  static void Init(CharaStateList* list, int32_t kind);
  static void Free(CharaStateList* list);
  static void Capture(CharaStateList* list);
  static void Restore(CharaStateList* list);
};
