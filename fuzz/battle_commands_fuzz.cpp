// The battle commands on random arguments inside a battle: the input picks a
// host (CScript or DREMA) and a run of calls of the registered battle
// commands whose slots hold random integers, unit ids (0x7FFFFFFF among
// them), pointers into, before and after the script's data area, handles of
// that area, stale handles and native memory nobody opened. Nothing outside
// the memory the calling script knows may change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/action/table_commands.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/script_hosts_fuzz.h"
#include "script/drema/drema_handles.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  BTL::CTaskSystem system;
  BTL::CBtlUnitBase units[2];
  Hosts() {
    BTL::EnsureTestScheduler();
    BTL::RegisterBattleCommands();
    BTL::RegisterBattleTableCommands();
    for (int id = 0; id < script::kCommandCount; ++id)
      if (ScriptCommandTable[id] != nullptr) ids.push_back(id);
    BTL::CTask* top = new BTL::CTask(&system);
    BTL::SetBtlMainRoot(new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top));
    for (int i = 0; i < 2; ++i) {
      units[i].ResetStatus();
      units[i].SetUnitId(9000 + i);
      units[i].StoreSide(1 + i);
      BTL::RegisterUnitChara(&units[i]);
    }
    BTL::UnitCharaHooks hooks;
    hooks.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(hooks);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  fuzz::RunCalls(s, data, size, 21, 4, [](const uint8_t* r, const fuzz::CallMemory& m, uint64_t* args) {
    const uint64_t area = reinterpret_cast<uint64_t>(m.area);
    for (int k = 0; k < 4; ++k) {
      const uint8_t kind = r[1 + 5 * k];
      uint32_t v;
      std::memcpy(&v, r + 2 + 5 * k, 4);
      switch (kind % 6) {
        case 0: args[k] = v; break;       // any 32-bit value
        case 1: args[k] = v % 20; break;  // a small id, selector or count
        case 2: args[k] = (v & 1) ? 0x7FFFFFFFu : 9000 + v % 4; break;
        case 3: args[k] = area + (v % (fuzz::kArea + 64)) - 32; break;
        case 4:  // a handle of the area, or a stale one
          args[k] = (v & 1) ? DremaRegisterHandle(area + (v % fuzz::kArea), 0) : (v | script::drema::kHandleBits);
          break;
        default: args[k] = reinterpret_cast<uint64_t>(m.native) + (v & 15); break;
      }
    }
    return s.ids[r[0] % s.ids.size()];
  });
  return 0;
}
