// Seeds for cscript_fuzz (whole images) and cscript_code_fuzz (code areas):
// small programs from the CScript assembler.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/cscript_writer.h"

namespace {

// Each entry is a seed name and its assembler source. In "arith" the loop adds 3 to x, which
// starts at 1, and goes round while x is below 100: 97 still loops, 100 leaves it after 33 passes.
const char* const kPrograms[][2] = {
    {"arith",
     "top: global 7 0 x\nconst 7 3\ncalc +=\ncalc pop\nglobal 7 0 x\nconst 7 100\ncalc <\ncalc pop\n"
     "brz done\nbr top\ndone: end\n.data\nx: .word 1\n"},
    {"calls",
     "const 0x82 fmt\ncalc pop\npush\nconst 7 5\ncalc pop\npush\nnative 2 printf\ndrop 16\n"
     "const 0x82 buf\ncalc pop\npush\nconst 0x82 fmt\ncalc pop\npush\nconst 8 2.5\ncalc pop\npush\n"
     "native 3 sprintf\ndrop 24\ncall f\nnative 0 1\ncalc pop\npush\nnative 1 5\nend\n"
     "f: reserve 16\nlocal 7 4 8\nconst 7 9\ncalc =\ncalc pop\nret 7 4\n"
     ".data\nfmt: .string \"v=%d %f %s %c %x\"\nbuf: .space 32\n"},
    {"threads",
     ".interrupt irq\ntop: thread 0 t\ncalc pop\nconst 7 1\ncalc pop\npush\nnative 1 wait\nbr top\n"
     "t: const 7 2\ncalc pop\npush\nnative 1 wait\nend\nirq: local 7 4 -24\ncalc pop\nend\n"},
    {"pointers",
     "global 0x87 4 p\nconst 7 1\ncalc []\ncalc pop\nglobal 7 0 r\ncalc . 7 0x00040004\ncalc addr\n"
     "calc deref\nconst 7 1\nconst 7 2\nconst 7 3\ncalc ?:\nend\n"
     ".data\npad: .word 0\narr: .word 1 2 3\np: .ptr arr\nr: .word 4 5\n"},
    {"big", ".big\nconst 9 0\ncalc cast 8\ncalc neg\nend\n.data\n.space 64\n"},
};

void Emit(const fuzz::Emit& emit, bool codeOnly) {
  for (const auto& p : kPrograms) {
    base::Result<tools::CScriptImage> img = tools::AssembleCScript(p[1]);
    // A program the assembler refuses gives no seed and no message; the others are still emitted.
    if (!img.ok()) continue;
    std::vector<uint8_t> bytes = img->bytes;
    // The code fuzzer puts its input behind a header of its own and before a zeroed data area, so
    // only the bytes from codeOffset up to dataOffset are kept; the programs' data, such as the 1
    // that x starts with, is left out.
    if (codeOnly) bytes = std::vector<uint8_t>(bytes.begin() + img->codeOffset, bytes.begin() + img->dataOffset);
    emit(p[0], bytes);
  }
}

fuzz::Register gImages("cscript_fuzz", [](const fuzz::Emit& emit) { Emit(emit, false); });
fuzz::Register gCode("cscript_code_fuzz", [](const fuzz::Emit& emit) { Emit(emit, true); });

}  // namespace
