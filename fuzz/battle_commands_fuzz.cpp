// The battle commands on random arguments inside a battle: the input picks a
// host (CScript or DREMA) and a run of calls of the registered battle
// commands whose slots hold random integers, unit ids (0x7FFFFFFF among
// them), pointers into, before and after the script's data area, handles of
// that area, stale handles and native memory nobody opened. Nothing outside
// the memory the calling script knows may change.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/action/table_commands.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/script_hosts_fuzz.h"
#include "script/command_table.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  BTL::CTaskSystem system;
  BTL::CBtlUnitBase units[2];
  Hosts() {
    BTL::EnsureTestScheduler();
    BTL::RegisterBattleCommands();
    BTL::RegisterBattleTableCommands();
    ids = fuzz::RegisteredCommands();
    // Starting a battle builds the whole battle environment: the end-to-end
    // runs cover it.
    std::erase(ids, script::CommandId("enemy_encount"));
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
    // The own kind: a unit id (0x7FFFFFFF among them).
    fuzz::FillSlots(r, m, args, 4, 20, [](uint32_t v) { return (v & 1) ? 0x7FFFFFFFu : 9000 + v % 4; });
    return s.ids[r[0] % s.ids.size()];
  });
  return 0;
}
