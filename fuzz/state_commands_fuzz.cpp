// The game state's commands on random arguments: the input picks a host
// (CScript or DREMA) and a run of calls of the registered game-state
// commands whose slots hold random integers, pointers into, before and after
// the script's data area, handles of that area, stale handles and native
// memory nobody opened. Nothing outside the memory the calling script knows
// may change, and every id, position and selector must stay inside the game
// data's tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "game/state/state_commands.h"
#include "game/state/status_test_tables.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/drema/drema_handles.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace {

constexpr size_t kArea = 128;  // bytes of data area each script has
constexpr size_t kGuard = 64;  // bytes past the end that must not change

uint64_t NoHost(uint32_t, int32_t, const uint64_t*, CScript*) { return 0; }

struct Scripts {
  tools::CScriptImage cimage = *tools::AssembleCScript("end\n.data\n.space " + std::to_string(kArea) + "\n");
  std::vector<uint8_t> cbytes;
  CScript script;
  DremaHandle program, instance;
  uint8_t* dremaData = nullptr;
  std::vector<int> ids;
  Scripts() {
    std::freopen("/dev/null", "w", stdout);
    cbytes = cimage.bytes;
    cbytes.resize(cbytes.size() + kGuard, 0xA5);
    CHECK(script.Load(cbytes.data(), cimage.bytes.size(), NoHost, "fuzz", 1, false).ok());
    TaskSystemInit();
    DremaInit();
    game::state::test_tables::ResetGame();
    game::state::test_tables::LoadItems({{0, "", {{24, 4}, {28, 9}}}, {1, "a", {{24, 4}, {28, 9}, {708, 1}}}});
    script::ClearCommands();
    game::state::RegisterStateCommands();
    for (int id = 0; id < script::kCommandCount; ++id)
      if (ScriptCommandTable[id] != nullptr) ids.push_back(id);
    const std::vector<uint8_t> d =
        tools::AssembleDrema(".big\n.entry 0 main\nmain: ret\n.data\n.space " + std::to_string(kArea) + "\n")->bytes;
    CHECK(DremaLoadProgram(&program, d.data(), d.size(), false));
    CHECK(DremaCreateInstance(&instance, program, 0, 0, nullptr));
    dremaData = static_cast<DremaInstance*>(instance.record)->context.dataStart;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scripts s;
  if (size < 1) return 0;
  const bool drema = data[0] & 1;
  DremaInstance* inst = static_cast<DremaInstance*>(s.instance.record);
  uint8_t* area = drema ? s.dremaData : s.script.data();
  uint8_t* before = drema ? inst->context.image : s.cbytes.data();
  const size_t beforeSize = size_t(area - before);
  const std::vector<uint8_t> head(before, area);
  const std::vector<uint8_t> guard(s.cbytes.end() - kGuard, s.cbytes.end());
  size_t pos = 1;
  const size_t fill = std::min(kArea, size - pos);
  std::memset(area, 0, kArea);
  std::memcpy(area, data + pos, fill);
  pos += fill;
  uint8_t stackMemory[32] = {};
  while (size - pos >= 21) {
    const uint8_t* r = data + pos;
    pos += 21;
    uint64_t args[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t kind = r[1 + 5 * k];
      uint32_t v;
      std::memcpy(&v, r + 2 + 5 * k, 4);
      switch (kind % 5) {
        case 0: args[k] = v; break;       // any 32-bit value
        case 1: args[k] = v % 16; break;  // a small id, selector or count
        case 2: args[k] = reinterpret_cast<uint64_t>(area) + (v % (kArea + 64)) - 32; break;
        case 3:  // a handle of the area, or a stale one
          args[k] = (v & 1) ? DremaRegisterHandle(reinterpret_cast<uint64_t>(area) + (v % kArea), 0)
                            : (v | script::drema::kHandleBits);
          break;
        default: args[k] = reinterpret_cast<uint64_t>(stackMemory) + (v & 15); break;
      }
    }
    ScriptCall call;
    call.id = s.ids[r[0] % s.ids.size()];
    call.argc = 4;
    call.args = args;
    if (drema)
      call.drema = inst;
    else
      call.script = &s.script;
    script::CallCommand(&call);
    for (uint8_t b : stackMemory) CHECK(b == 0);
  }
  CHECK(std::memcmp(head.data(), before, beforeSize) == 0);
  CHECK(std::memcmp(guard.data(), s.cbytes.data() + s.cbytes.size() - kGuard, kGuard) == 0);
  return 0;
}
