/*
 * Freezes the cameras in the pool and remembers the flag each had, so that Restore leaves a camera
 * that was already frozen as it was.
 */
#include "field/map/camera_freeze_list.h"

#include "gfx/render/named_camera.h"

namespace {
constexpr int32_t kFrozenFlag = 2;
}

void CameraFreezeList::Init(CameraFreezeList* list) { *list = CameraFreezeList{}; }

void CameraFreezeList::Clear(CameraFreezeList* list) {
  list->entries.clear();
  list->entries.shrink_to_fit();
  list->captured = false;
}

void CameraFreezeList::Capture(CameraFreezeList* list) {
  // Without this a second capture would record the frozen state as the old one, and Restore would
  // leave the cameras frozen.
  if (list->captured) Restore(list);
  if (CameraCount() <= 0) return;
  for (uint64_t c = CameraFirst(); c != 0; c = CameraNext(c)) {
    const bool live = CameraIsValid(c);
    list->entries.push_back({c, live ? CameraGetFlag(c, kFrozenFlag) : uint8_t(0)});
    if (live) CameraSetFlag(c, kFrozenFlag, 1);
  }
  list->captured = true;
}

void CameraFreezeList::Restore(CameraFreezeList* list) {
  for (const Entry& e : list->entries)
    if (CameraIsValid(e.camera)) CameraSetFlag(e.camera, kFrozenFlag, e.frozen);
  Clear(list);
}
