// The game state's commands on random arguments: the input picks a host
// (CScript or DREMA) and a run of calls of the registered game-state
// commands whose slots hold random integers, pointers into, before and after
// the script's data area, handles of that area, stale handles and native
// memory nobody opened. Nothing outside the memory the calling script knows
// may change, and every id, position and selector must stay inside the game
// data's tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/script_hosts_fuzz.h"
#include "game/state/state_commands.h"
#include "game/state/status_test_tables.h"
#include "script/drema/drema_handles.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    game::state::test_tables::ResetGame();
    game::state::test_tables::LoadItems({{0, "", {{24, 4}, {28, 9}}}, {1, "a", {{24, 4}, {28, 9}, {708, 1}}}});
    game::state::RegisterStateCommands();
    for (int id = 0; id < script::kCommandCount; ++id)
      if (ScriptCommandTable[id] != nullptr) ids.push_back(id);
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
      switch (kind % 5) {
        case 0: args[k] = v; break;       // any 32-bit value
        case 1: args[k] = v % 16; break;  // a small id, selector or count
        case 2: args[k] = area + (v % (fuzz::kArea + 64)) - 32; break;
        case 3:  // a handle of the area, or a stale one
          args[k] = (v & 1) ? DremaRegisterHandle(area + (v % fuzz::kArea), 0) : (v | script::drema::kHandleBits);
          break;
        default: args[k] = reinterpret_cast<uint64_t>(m.native) + (v & 15); break;
      }
    }
    return s.ids[r[0] % s.ids.size()];
  });
  return 0;
}
