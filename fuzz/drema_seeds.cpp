// Seeds for drema_fuzz (whole images, native and big-endian) and
// drema_code_fuzz (code alone): small programs from the DREMA assembler.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/drema_writer.h"

namespace {

const char* const kPrograms[][2] = {
    {"arith",
     ".entry 0 main\nmain: push 7\npush 3\nop 0 0 0\npop 1\npush 10\npush 3\nop 3 0 0\nconv 0 18\nadjust 8\nret\n"},
    {"loop",
     ".entry 0 main\nmain: push 0\npop 1\ntop: pushreg 1\npush 1\nop 0 0 0\npop 1\npushreg 1\npush 50\n"
     "op 22 0 0\nbnz top\nret\n"},
    {"data",
     ".entry 0 main\n.entry 0xFFFF ev\nmain: pushaddr 1 0\nload 13\npushaddr 1 4\npush 9\nop 23 13 0\n"
     "adjust 16\npushaddr 1 8\nload 13\nload 12\nadjust 8\nret\nev: ret\n"
     ".data\nv: .be32 0x11223344\n.be32 0\np: .ptr v\n.be32 0\n.order 12 4 1\n"},
    {"calls",
     ".entry 0 main\nmain: push f\npush 1\npush 2\ncall 2\nadjust 24\npush 968\npush 5\nnative 1\nadjust 16\n"
     "push 15\npush 0\npush 0\nnative 2\nadjust 24\nret\nf: pushreg 0\npop 2\nret\n"},
    {"copy",
     ".entry 0 main\nmain: pushaddr 1 16\npushaddr 1 0\npush 6\nop 24 0 0\nadjust 8\n"
     "pushaddr 1 0\npush 0x41\npush 4\nop 37 0 0\nadjust 8\nret\n.data\n.string \"abcdefgh\"\n.space 16\n"},
};

void Emit(const fuzz::Emit& emit, bool codeOnly) {
  for (const auto& p : kPrograms) {
    for (bool big : {false, true}) {
      base::Result<tools::DremaImage> img = tools::AssembleDrema(std::string(big ? ".big\n" : "") + p[1]);
      if (!img.ok()) continue;
      std::vector<uint8_t> bytes = img->bytes;
      if (codeOnly) {
        if (big) continue;
        const uint32_t codeSize = bytes[16] | (bytes[17] << 8) | (bytes[18] << 16) | (uint32_t(bytes[19]) << 24);
        bytes = std::vector<uint8_t>(bytes.begin() + img->codeOffset, bytes.begin() + img->codeOffset + codeSize);
      }
      emit(std::string(p[0]) + (big ? "_big" : ""), bytes);
    }
  }
}

fuzz::Register gImages("drema_fuzz", [](const fuzz::Emit& emit) { Emit(emit, false); });
fuzz::Register gCode("drema_code_fuzz", [](const fuzz::Emit& emit) { Emit(emit, true); });

}  // namespace
