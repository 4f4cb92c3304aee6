// Seeds for drema_fuzz (whole images, native and big-endian) and
// drema_code_fuzz (code alone): small programs from the DREMA assembler.
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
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
      // The first entry row pointing just past the code: refused at load.
      if (!codeOnly && !big && base::LoadU32LE(bytes.data() + 64) >= 8) {
        const uint32_t rows = base::LoadU32LE(bytes.data() + 68);
        base::StoreU32LE(bytes.data() + rows + 4, base::LoadU32LE(bytes.data() + 16));
        emit(std::string(p[0]) + "_entry_outside", bytes);
      }
    }
  }
}

fuzz::Register gImages("drema_fuzz", [](const fuzz::Emit& emit) { Emit(emit, false); });
fuzz::Register gCode("drema_code_fuzz", [](const fuzz::Emit& emit) { Emit(emit, true); });

// drema_compare_fuzz: a stack-size byte, a budget byte (bit 0: big-endian),
// then three bytes per instruction (kind, operands; see the target).
fuzz::Register gCompare("drema_compare_fuzz", [](const fuzz::Emit& emit) {
  // The benchmark's loop: compare with the data, sum into it, a native call
  // every 16 rounds, count in r1.
  const std::vector<uint8_t> loop = {
      200, 255,                                     // stack, budget
      0,   0,   0, 5,  1, 0,                        // push 0, pop 1
      3,   1,   0, 6,  1, 8, 8,  2,  0, 12, 22, 0,  // L2: r1 < 7 (data)?
      16,  35,  0,                                  //     else to the end
      6,   1,   4, 6,  1, 4, 8,  2,  0, 3,  1,  0,  // w = (w + r1 * 3) & 0x7FFFFFFF
      0,   3,   0, 12, 2, 0, 12, 0,  0, 0,  9,  0,  12, 5, 0, 13, 0,  2, 14, 3,
      1,   3,   1, 0,  0, 4, 0,  12, 5, 0,  16, 30, 1,  // every 8 rounds a native call that suspends
      6,   1,   4, 0,  5, 0, 3,  1,  0, 17, 1,  0,  14, 4, 1, 3,  0,  0, 13, 2,
      2,   14,  3, 1,  3, 1, 0,  0,  1, 0,  12, 0,  0,  5, 1, 0,  15, 2, 0};  // L30: ++r1, jump back
  emit("loop", loop);
  std::vector<uint8_t> small = loop;
  small[0] = 1;  // a 40-byte stack
  emit("loop_small_stack", small);
  std::vector<uint8_t> native = loop;
  native[1] = 254;  // native byte order
  emit("loop_native", native);
});

}  // namespace
