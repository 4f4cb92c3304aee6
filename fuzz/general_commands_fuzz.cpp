// The string and memory commands (and the vector copies) on random script
// memory: the input fills a CScript's or a DREMA instance's data area, then
// drives a run of calls whose pointers land in, before and after that area
// and whose lengths and counts are random. Nothing outside the memory the
// calling script knows may change.
#include <cstddef>
#include <cstdint>

#include "fuzz/script_hosts_fuzz.h"
#include "script/commands/general_commands.h"

namespace {

constexpr int kCommands[] = {232, 233, 234, 235, 311, 312, 313, 314, 315, 659, 763, 200, 201, 822, 823, 195};

struct Hosts : fuzz::ScriptHosts {
  Hosts() { script::commands::RegisterGeneralCommands(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Hosts s;
  fuzz::RunCalls(s, data, size, 13, 6, [](const uint8_t* r, const fuzz::CallMemory& m, uint64_t* args) {
    for (int k = 0; k < 6; ++k) {
      const uint16_t v = uint16_t(r[1 + 2 * k] | (r[2 + 2 * k] << 8));
      if (v == 0)
        args[k] = 0;
      else if (v < 0x8000)  // a pointer from 32 bytes before the area to 32 past it
        args[k] = reinterpret_cast<uint64_t>(m.area) + (v % (fuzz::kArea + 64)) - 32;
      else if (v < 0xC000)
        args[k] = v & 0x3FFF;  // a length, count or value
      else
        args[k] = reinterpret_cast<uint64_t>(m.native) + (v & 15);  // native memory nobody opened
    }
    return kCommands[r[0] % (sizeof kCommands / sizeof kCommands[0])];
  });
  return 0;
}
