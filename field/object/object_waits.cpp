#include "field/object/object_waits.h"

#include "base/bytes.h"
#include "field/object/effect_objects.h"
#include "field/object/scene_objects.h"
#include "field/object/treasure_boxes.h"
#include "script/drema/drema_handles.h"

// The waits end when their poll turns false. Kind 2's parameter is the
// address of a scene-object handle in the script's data (stored big-endian
// there); any other address ends the wait. Kind 10's is an effect group.
bool WaitSceneObjectLive(uint64_t*, uint64_t* param) {
  if (!param || !DremaIsLoadedImageAddress(*param) || !DremaIsLoadedImageAddress(*param + 7)) return false;
  return SceneObjectIsActive(base::LoadU64BE(reinterpret_cast<const void*>(*param)));
}
bool WaitObjectScriptRunning(uint64_t*, uint64_t*) { return false; }
bool WaitEffectGroupLive(uint64_t*, uint64_t* param) {
  const int32_t group = param ? int32_t(*param) : 0;
  return EffectGroupIsAlive(&group);
}
bool WaitEncounterFlow(uint64_t*, uint64_t*) { return IsTreasureSearchBusy(); }
int LiveEffectObjectCount() { return EffectObjectCountLive(); }
