// The scope, wall and barrier commands on random arguments: the input picks
// a host (CScript or DREMA) and a run of calls whose slots hold random
// kinds, counts and pointers into, before and after the script's data
// area, handles of that area and native memory nobody opened. Nothing
// outside the memory the calling script knows may be read as points. The
// player and persons 1-3 stand about; the scope task then runs a few
// frames, and everything the calls made is released.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_collider.h"
#include "field/map/scope.h"
#include "fuzz/script_hosts_fuzz.h"
#include "gfx/model/chara_object.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    MainHeapInit();
    TaskSystemInit();
    StartScopeTask();
    RegisterScopeCommands();
    FieldColliderPoolInit();
    RegisterEncounterBarrierCommands();
    ids = fuzz::RegisteredCommands();
  }
};

constexpr int kSlots = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  InitCharaPool();
  for (int32_t person = 0; person <= 3; ++person) {
    CharaHandle h = 0;
    CreateChara(&h, person);
    GetCharaObject(&h)->position = Vec3{float(person * 20), 0, 0};
    if (person == 0) FocusCharaHandle = h;
  }
  fuzz::RunCalls(s, data, size, 1 + 5 * kSlots, kSlots,
                 [](const uint8_t* r, const fuzz::CallMemory& mem, uint64_t* args) {
                   fuzz::FillSlots(r, mem, args, kSlots, 8);
                   return s.ids[r[0] % s.ids.size()];
                 });
  for (int frame = 0; frame < 3; ++frame) ScopeTaskStep();
  StartScopeTask();
  ReleaseAllFieldColliders();
  FocusCharaHandle = 0;
  InitCharaPool();
  CHECK(GetScopeCount() == 0 && GetFieldColliderCount() == 0);
  return 0;
}
