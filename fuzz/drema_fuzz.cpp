// Arbitrary bytes as a DREMA image: check, load (conversion and relocation),
// the conversion twice on a copy, the pointer-slot search, then an instance
// at the default entry stepped with a bound and the program released.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/task.h"
#include "script/drema/drema.h"
#include "script/drema/drema_image.h"
#include "script/drema/drema_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    TaskSystemInit();
    DremaInit();
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> copy(data, data + size);
  if (size < script::drema::kImageHeaderSize || DremaCheckImage(copy.data()) != 0) return 0;
  if (DremaSwapImage(copy.data(), copy.size()).ok()) {
    (void)DremaSwapImage(copy.data(), copy.size());
    (void)DremaIsPointerSlot(copy.data(), copy.size(), reinterpret_cast<uint64_t>(copy.data()) + 96);
  }
  DremaHandle program;
  if (!DremaLoadProgram(&program, data, size, false)) return 0;
  DremaHandle instance;
  if (DremaCreateInstance(&instance, program, 0, 0, nullptr)) {
    auto* inst = static_cast<DremaInstance*>(instance.record);
    for (int step = 0; step < 20000 && DremaInstanceIsValid(instance); ++step)
      if (DremaRun(&inst->context, true) != 1) break;
  }
  DremaReleaseProgram(&program);
  return 0;
}
