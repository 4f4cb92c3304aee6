#include "field/map/field_waits.h"

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "field/map/camera.h"
#include "field/map/field_chara_pack.h"
#include "field/map/game_main.h"
#include "field/map/map_cache.h"
#include "field/map/scenario.h"

// The count is a signed 64-bit value: zero or less ends the wait.
bool ScenarioWaitFrames(uint64_t*, uint64_t* param) {
  int64_t count = int64_t(*param);
  if (GetSystemFlag(30) && count > 1) count = 1;
  if (count <= 0) {
    *param = uint64_t(count);
    return false;
  }
  *param = uint64_t(count - 1);
  return true;
}

bool WaitScenarioCounter(uint64_t* kind, uint64_t* param) {
  if (*kind < 22 || *kind > 25) return false;
  return int64_t(ScenarioCounters[*kind - 22]) < int64_t(*param);
}

bool WaitPartyPacksLoading(uint64_t*, uint64_t*) {
  const bool loading = IsFieldCharaPackLoading(0) || IsFieldCharaPackLoading(1);
  if (loading) SetLoadingIndicator(true, false);
  return loading;
}
// The field camera's blend, or a macro camera of an event.
bool WaitCameraMove(uint64_t*, uint64_t*) {
  const GameMainHooks& h = GetGameMainHooks();
  return IsFieldCameraBlendRunning() || (h.isMacroCameraActive && h.isMacroCameraActive());
}
// Until the event has ended: its pack, its program (or its read) and the
// pack delete tasks.
bool WaitMapChange(uint64_t*, uint64_t*) {
  return IsFieldCharaPackLoading(1) || IsEventRunning() || IsFieldCharaPackDeleting(0) || IsFieldCharaPackDeleting(1);
}
bool WaitMapPartByName(uint64_t*, uint64_t*) { return false; }
bool WaitFieldTimerFrame(uint64_t*, uint64_t*) { return IsCameraBlendStarting(); }
bool WaitFieldTimer(uint64_t*, uint64_t*) { return IsCameraBlendRunning(); }
bool WaitFieldDataLoading(uint64_t*, uint64_t*) {
  const bool loading = IsMapCacheLoading();
  if (loading) SetLoadingIndicator(true, false);
  return loading;
}
