// The effect script commands on random arguments: the input picks a host
// (CScript or DREMA) and a run of calls whose slots hold random integers,
// small ids, pointers into, before and after the script's data area,
// handles of that area, stale handles, native memory nobody opened, and the
// handle variables of a live polygon, parts sprite and text plate (and of a
// released one). Nothing outside the memory the calling script knows may
// change; the objects then run two frames and everything is released.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/object/effect_commands.h"
#include "field/object/effect_test_util.h"
#include "field/object/polygon_kinds.h"
#include "fuzz/script_hosts_fuzz.h"
#include "script/drema/drema_handles.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    MainHeapInit();
    // Queue 1 runs the objects' release, not the hosts' programs.
    TaskSystemInit();
    InitSysPrimitive();
    RegisterEffectScriptCommands();
    ids = fuzz::RegisteredCommands();
  }
};

constexpr int kSlots = 5;
// The handle variables the calls may name (the DREMA host knows them).
uint64_t gHandles[4];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  ResetEffectPoolsForTest();
  static EffectPartsCommon common;
  static EffectPartsPolygon polygon;
  static EffectPartsDef def{1, &common, &polygon};
  InitEffectPartsCommon(&common);
  InitEffectPartsPolygon(&polygon);
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  SceneObjectCreate(&gHandles[0], &p, nullptr, 0);
  SetEffectParamFromParts(&p, &def);
  SceneObjectCreate(&gHandles[1], &p, nullptr, 0);
  InitEffectParamsForKind(&p, 7);
  SceneObjectCreate(&gHandles[2], &p, nullptr, 0);
  SceneObjectCreate(&gHandles[3], &p, nullptr, 0);
  uint64_t gone = gHandles[3];
  SceneObjectRelease(&gone, false);
  script::drema::AddNativeBlock(gHandles, sizeof gHandles);
  fuzz::RunCalls(s, data, size, 1 + 5 * kSlots, kSlots,
                 [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
                   fuzz::FillSlots(r, mem, args, kSlots, 140,
                                   [](uint32_t v) { return reinterpret_cast<uintptr_t>(&gHandles[v % 4]); });
                   return s.ids[r[0] % s.ids.size()];
                 });
  script::drema::ClearNativeBlocks();
  for (int frame = 0; frame < 2; ++frame)
    for (int kind = 0; kind < kSceneObjectKinds; ++kind) {
      WorkSceneObjectPhase(kind, 0);
      WorkSceneObjectPhase(kind, 1);
      DrawSceneObjects(kind);
    }
  SceneObjectReleaseByFlag(kSceneObjectAnyFlag, true);
  EffectObjectReleaseAll();
  for (int frame = 0; frame < 2; ++frame) TaskRunQueue(1);
  CHECK(SceneObjectCount() == 0);
  CHECK(EffectObjectCountLive() == 0);
  return 0;
}
