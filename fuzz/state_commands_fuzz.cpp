// The game state's commands on random arguments: the input picks a host
// (CScript or DREMA) and a run of calls of the registered game-state
// commands whose slots hold random integers, pointers into, before and after
// the script's data area, handles of that area, stale handles and native
// memory nobody opened. Nothing outside the memory the calling script knows
// may change, and every id, position and selector must stay inside the game
// data's tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/script_hosts_fuzz.h"
#include "game/state/state_commands.h"
#include "game/state/status_test_tables.h"

namespace {

struct Hosts : fuzz::ScriptHosts {
  std::vector<int> ids;
  Hosts() {
    game::state::test_tables::ResetGame();
    game::state::test_tables::LoadItems({{0, "", {{24, 4}, {28, 9}}}, {1, "a", {{24, 4}, {28, 9}, {708, 1}}}});
    game::state::RegisterStateCommands();
    ids = fuzz::RegisteredCommands();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  fuzz::RunCalls(s, data, size, 21, 4, [](const uint8_t* r, const fuzz::CallMemory& m, uint64_t* args) {
    fuzz::FillSlots(r, m, args, 4, 16);
    return s.ids[r[0] % s.ids.size()];
  });
  return 0;
}
