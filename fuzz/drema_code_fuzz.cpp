// Arbitrary bytes as the code of a well-formed DREMA image (data with
// pointer slots, an entry table): every instruction's length is made to
// fit, then the program runs in bounded steps and in bounded updates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/task.h"
#include "script/drema/drema.h"
#include "script/drema/drema_machine.h"
#include "tools/drema_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    TaskSystemInit();
    DremaInit();
    script::drema::RegisterDremaCommands();
    return true;
  }();
  (void)ready;
  if (size == 0 || size > 4096) return 0;
  std::vector<uint8_t> code(data, data + size);
  for (size_t pos = 0; pos < code.size();) {
    size_t length = code[pos] >> 4;
    if (length == 0) length = 1;
    if (length > code.size() - pos) length = code.size() - pos;
    code[pos] = uint8_t((length << 4) | (code[pos] & 15));
    pos += length;
  }
  std::string text = ".entry 0 main\n.entry 5 main\nmain: .raw";
  for (uint8_t b : code) text += " " + std::to_string(b);
  text += "\n.data\nv: .be32 1 2 3 4\np: .ptr v\n.ptr p\n.string \"text\"\n.space 32\n";
  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  if (!img.ok()) return 0;
  DremaHandle program;
  if (!DremaLoadProgram(&program, img->bytes.data(), img->bytes.size(), false)) return 0;
  DremaHandle instance;
  const uint64_t args[2] = {7, 0x80808083};
  if (DremaCreateInstance(&instance, program, 0, 2, args)) {
    auto* inst = static_cast<DremaInstance*>(instance.record);
    for (int step = 0; step < 20000 && DremaInstanceIsValid(instance); ++step)
      if (DremaRun(&inst->context, true) != 1) break;
  }
  DremaReleaseProgram(&program);
  return 0;
}
