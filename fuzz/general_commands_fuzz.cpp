// The string and memory commands (and the vector copies) on random script
// memory: the input fills a CScript's or a DREMA instance's data area, then
// drives a run of calls whose pointers land in, before and after that area
// and whose lengths and counts are random. Nothing outside the memory the
// calling script knows may change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/task.h"
#include "fuzz/fuzz_check.h"
#include "script/command_table.h"
#include "script/commands/general_commands.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"

namespace {

constexpr size_t kArea = 128;  // bytes of data area each script has
constexpr size_t kGuard = 64;  // bytes past the end that must not change
constexpr int kCommands[] = {232, 233, 234, 235, 311, 312, 313, 314, 315, 659, 763, 200, 201, 822, 823, 195};

uint64_t NoHost(uint32_t, int32_t, const uint64_t*, CScript*) { return 0; }

struct Scripts {
  tools::CScriptImage cimage = *tools::AssembleCScript("end\n.data\n.space " + std::to_string(kArea) + "\n");
  std::vector<uint8_t> cbytes;
  CScript script;
  DremaHandle program, instance;
  uint8_t* dremaData = nullptr;
  Scripts() {
    std::freopen("/dev/null", "w", stdout);
    cbytes = cimage.bytes;
    cbytes.resize(cbytes.size() + kGuard, 0xA5);
    CHECK(script.Load(cbytes.data(), cimage.bytes.size(), NoHost, "fuzz", 1, false).ok());
    TaskSystemInit();
    DremaInit();
    script::ClearCommands();
    script::commands::RegisterGeneralCommands();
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
  // What lies around the area: the code before it and the guard (CScript) or
  // the image's own code (DREMA) must stay as they are.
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
  while (size - pos >= 13) {
    const uint8_t* r = data + pos;
    pos += 13;
    uint64_t args[6];
    for (int k = 0; k < 6; ++k) {
      const uint16_t v = uint16_t(r[1 + 2 * k] | (r[2 + 2 * k] << 8));
      if (v == 0)
        args[k] = 0;
      else if (v < 0x8000)  // a pointer from 32 bytes before the area to 32 past it
        args[k] = reinterpret_cast<uint64_t>(area) + (v % (kArea + 64)) - 32;
      else if (v < 0xC000)
        args[k] = v & 0x3FFF;  // a length, count or value
      else
        args[k] = reinterpret_cast<uint64_t>(stackMemory) + (v & 15);  // native memory nobody opened
    }
    ScriptCall call;
    call.id = kCommands[r[0] % (sizeof kCommands / sizeof kCommands[0])];
    call.argc = 6;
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
