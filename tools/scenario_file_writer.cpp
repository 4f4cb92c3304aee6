// Writer of scenario files and small scenario programs.
#include "tools/scenario_file_writer.h"

#include "base/bytes.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"

namespace tools {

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
  return ".entry go\ngo:\n  const 7 1\n  calc pop\n  push\n  const 7 " + std::to_string(frames) +
         "\n  calc pop\n  push\n  native 2 15\n  drop 16\n  end\n";
}

namespace {
Bytes Pack(const std::string& text) {
  auto image = AssembleCScript(text);
  return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
}
}  // namespace

Bytes DemoWaitProgram(int64_t frames) { return Pack(WaitProgramAssembly(frames)); }

Bytes ChangeMapProgram(const std::string& map) {
  return Pack(
      ".entry go\ngo:\n  const 0x89 name\n  calc pop\n  push\n  const 8 0\n  calc pop\n  push\n"
      "  const 8 0\n  calc pop\n  push\n  const 8 0\n  calc pop\n  push\n  const 8 0\n  calc pop\n  push\n"
      "  native 5 3\n  drop 40\n"
      "loop:\n  const 7 1\n  calc pop\n  push\n  native 1 wait\n  drop 8\n  jmp loop\n"
      ".data\nname: .string \"" +
      map + "\"\n");
}

}  // namespace tools
