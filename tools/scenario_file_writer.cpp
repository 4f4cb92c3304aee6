// Writer of scenario files and small scenario programs.
#include "tools/scenario_file_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"

namespace tools {

// Each offset is the size of the data area before that program is appended, so programs lie back
// to back without padding. Two programs of 10 and 6 bytes put the data area at 32 + 2 * 32 = 96
// and give the entries {0, 10} and {10, 6}.
Bytes WriteScenarioFile(const std::vector<Bytes>& programs) {
  const size_t directory = 32;
  const size_t data = directory + programs.size() * 32;
  Bytes out(data, 0);
  base::StoreU32BE(&out[12], uint32_t(directory));
  base::StoreU32BE(&out[16], uint32_t(programs.size()));
  base::StoreU32BE(&out[20], uint32_t(data));
  for (size_t i = 0; i < programs.size(); ++i) {
    base::StoreU32BE(&out[directory + i * 32], uint32_t(out.size() - data));
    base::StoreU32BE(&out[directory + i * 32 + 4], uint32_t(programs[i].size()));
    out.insert(out.end(), programs[i].begin(), programs[i].end());
  }
  return out;
}

std::string WaitProgramAssembly(int64_t frames) {
  // Each group of `const`, `calc pop` and `push` makes one 8-byte argument, so the two are dropped
  // as 16 after the call. The suspend kind goes first, then the frame count.
  return ".entry go\ngo:\n  const 7 1\n  calc pop\n  push\n  const 7 " + std::to_string(frames) +
         "\n  calc pop\n  push\n  native 2 15\n  drop 16\n  end\n";
}

namespace {
// An assembly error is not reported here: it gives an empty block, which WriteScenarioFile stores
// as an entry of size 0.
Bytes Pack(const std::string& text) {
  auto image = AssembleCScript(text);
  return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
}

// change_map (command 3) to the data string `label` at the origin.
std::string ChangeMapCall(const std::string& label) {
  // The label and four zeros are five arguments of 8 bytes, hence the 40 to drop.
  return "  const 0x89 " + label +
         "\n  calc pop\n  push\n  const 8 0\n  calc pop\n  push\n"
         "  const 8 0\n  calc pop\n  push\n  const 8 0\n  calc pop\n  push\n  const 8 0\n  calc pop\n  push\n"
         "  native 5 3\n  drop 40\n";
}
}  // namespace

Bytes DemoWaitProgram(int64_t frames) { return Pack(WaitProgramAssembly(frames)); }

// `mode` starts at -1, and task 0 waits a frame and tests again until the handler has stored a
// value of 0 or more. Mode 1 jumps to `loaded`; other values fall through to the new game, the one
// path that adds the money.
std::string StartupProgramAssembly(const std::string& map, int32_t newGameMoney) {
  const std::string money = newGameMoney > 0 ? "  const 7 " + std::to_string(newGameMoney) +
                                                   "\n  calc pop\n  push\n  native 1 add_dolm\n  drop 8\n"
                                             : "";
  // The game-start interrupt's handler keeps the record's mode (the first
  // i32 of its payload, the second argument, 40 bytes above the frame) for
  // task 0, which waits for it and then changes map.
  return ".entry go\n.interrupt start\ngo:\n"
         "  const 7 1\n  calc pop\n  push\n  native 1 wait\n  drop 8\n"
         "  global 7 4 mode\n  const 7 0\n  calc <\n  calc pop\n  jnz go\n"
         "  global 7 4 mode\n  const 7 1\n  calc ==\n  calc pop\n  jnz loaded\n" +
         money + ChangeMapCall("newmap") + "  jmp idle\nloaded:\n" + ChangeMapCall("load") +
         "idle:\n  const 7 1\n  calc pop\n  push\n  native 1 wait\n  drop 8\n  jmp idle\n"
         "start:\n  global 7 4 mode\n  local 0x87 4 -40\n  calc deref\n  calc =\n  calc pop\n  end\n"
         ".data\nmode: .word -1\nnewmap: .string \"" +
         map + "\"\nload: .string \"load\"\n";
}

Bytes StartupProgram(const std::string& map, int32_t newGameMoney) {
  return Pack(StartupProgramAssembly(map, newGameMoney));
}

Bytes WriteScenarioBlock(const ScenarioBlockDesc& d) {
  Bytes out(4864, 0);
  out[0] = d.ringShot;
  out[1] = d.weatherId;
  out[2] = d.driftIce;
  for (int i = 0; i < 3; ++i) base::StoreF32LE(&out[4 + 4 * i], d.position[i]);
  base::StoreF32LE(&out[16], d.heading);
  std::memcpy(&out[64], d.mapName.data(), std::min<size_t>(d.mapName.size(), 32));
  std::memcpy(&out[96], d.weatherName.data(), std::min<size_t>(d.weatherName.size(), 160));
  base::StoreU32LE(&out[256], d.counter);
  // Flag 13 sets bit 5 of byte 4352 + 1. Numbers from 4096 up are skipped, as they would fall past
  // the block's 512 flag bytes.
  for (uint32_t f : d.flags)
    if (f < 4096) out[4352 + f / 8] |= uint8_t(1u << (f % 8));
  return out;
}

}  // namespace tools
