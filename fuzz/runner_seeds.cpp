// Seeds for runner_fuzz: packed CScript and DREMA runner images for the
// three runners, an arts image with its program 9 bytes in, and a loose
// event script file.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/cscript_writer.h"
#include "tools/drema_writer.h"
#include "tools/runner_image_writer.h"

namespace {

std::vector<uint8_t> Lead(uint8_t selector, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out{selector};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

void Emit(const fuzz::Emit& emit) {
  base::Result<tools::CScriptImage> cs = tools::AssembleCScript(
      ".interrupt irq\nloop: native 0 1\ncalc pop\nconst 7 1\ncalc pop\npush\nnative 1 wait\ndrop 8\nbr loop\n"
      "irq: const 7 5\ncalc pop\npush\nconst 7 0\ncalc pop\npush\nnative 2 15\ndrop 16\nnative 0 579\nend\n");
  base::Result<tools::DremaImage> dr = tools::AssembleDrema(
      ".entry 0 main\n.entry 0xFFFF ev\nmain: push 1\npush 4\nnative 1\nadjust 16\nret\nev: ret\n");
  if (!cs.ok() || !dr.ok()) return;
  for (uint8_t which = 0; which < 3; ++which) {
    emit("cscript_" + std::to_string(which), Lead(which, tools::WriteRunnerImage(cs->bytes)));
    emit("drema_" + std::to_string(which), Lead(which, tools::WriteRunnerImage(dr->bytes, tools::RunnerPacking::Lzma)));
  }
  emit("arts9", Lead(1, tools::WriteRunnerImage(tools::WriteArtsImage(dr->bytes))));
  emit("loose", Lead(6, cs->bytes));
}

fuzz::Register gSeeds("runner_fuzz", Emit);

}  // namespace
