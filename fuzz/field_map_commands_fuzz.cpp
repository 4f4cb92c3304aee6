// The scope, wall, barrier and symbol encounter commands on random arguments: the input picks
// a host (CScript or DREMA) and a run of calls whose slots hold random
// kinds, counts and pointers into, before and after the script's data
// area, handles of that area and native memory nobody opened. Nothing
// outside the memory the calling script knows may be read as points. The
// player and persons 1-3 stand about (and may become symbols); the scope
// and symbol tasks then run a few frames, a battle that started ends, and
// everything the calls made is released.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_collider.h"
#include "field/map/scope.h"
#include "field/map/symbol_encounter.h"
#include "battle/core/battle_system.h"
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
    RegisterSymbolEncounterCommands();
    SymbolEncounterHooks h;
    h.isAlive = [](int32_t kind, uint64_t o) { return kind == kSymbolChara && IsCharaValid(&o); };
    h.mayRegister = [](uint64_t) { return true; };
    h.position = [](int32_t kind, uint64_t o, Vec3* out) {
      const CharaObject* c = kind == kSymbolChara ? GetCharaObject(&o) : nullptr;
      if (c == nullptr || o == FocusCharaHandle) return false;
      *out = c->position;
      return true;
    };
    h.player = [](Vec3* at, float* radius, float* heading) {
      const CharaObject* c = GetCharaObject(&FocusCharaHandle);
      if (c == nullptr) return false;
      *at = c->position, *radius = 0, *heading = c->yaw;
      return true;
    };
    h.forEach = [](int32_t kind, int32_t id, void (*fn)(uint64_t, void*), void* user) {
      if (kind != kSymbolChara) return;
      CharaIterator it;
      for (CharaIterator::Begin(&it, 0); !CharaIterator::IsEnd(&it); CharaIterator::Next(&it)) {
        CharaHandle c = 0;
        CharaIterator::GetHandle(&it, &c);
        const CharaObject* o = GetCharaObject(&c);
        if (o && o->personId >= 1 && (id == 0 || id == o->personId)) fn(c, user);
      }
    };
    h.objectId = [](int32_t, uint64_t o) {
      const CharaObject* c = GetCharaObject(&o);
      return c ? c->personId : 0;
    };
    SetSymbolEncounterHooks(h);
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
  for (int frame = 0; frame < 3; ++frame) {
    ScopeTaskStep();
    SymbolEncounterStep();
  }
  if (BTL::GetAfterBattleCallback() == &EncounterAfterBattle) EncounterAfterBattle();
  SymbolEncounterInit();
  StartScopeTask();
  ReleaseAllFieldColliders();
  FocusCharaHandle = 0;
  InitCharaPool();
  CHECK(GetScopeCount() == 0 && GetFieldColliderCount() == 0 && GetEncounterSymbolCount() == 0);
  return 0;
}
