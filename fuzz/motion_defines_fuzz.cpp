// Arbitrary bytes as "common/motiondefines.dat" with a clip library beside
// it: loaded, then every set is loaded into a controller that plays random
// names (from the input's last bytes) and every definition, and advances.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/task.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MotionLibraryHandle library = [] {
    TaskSystemInit();
    InitMotionLibraryPool();
    MotionLibraryHandle h = 0;
    MotionLibraryCreate(&h);
    const uint8_t clip[4] = {0, 0, 0, 0};
    for (const char* name : {"pc/RUN", "pc/WALK", "a/b", "RUN"}) MotionLibraryAdd(&h, name, clip, sizeof clip);
    return h;
  }();
  (void)library;
  if (!LoadMotionDefinesFromMemory(data, size).ok()) return 0;
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 16 ? size - 16 : 0), size > 16 ? 16 : size);
  for (int s = 0; s < GetMotionDefineSetCount() && s < 4; ++s) {
    MotionController c;
    (void)LoadMotionDefineSet(&c, nullptr, nullptr, 0);
    // Set names come from the loaded table through FindMotionDefineSet's
    // callers; try the tail and a few fixed names.
    for (const char* set : {"PC", "A", tail.c_str()}) {
      if (!LoadMotionDefineSet(&c, set, nullptr, 0)) continue;
      for (uint16_t d = 0; d < GetMotionSetDefineCount(&c, 0) && d < 32; ++d) {
        PlayMotion(&c, GetMotionSetDefineName(&c, d, 0), 1, 0.1f);
        UpdateMotion(&c, 0.5f);
        float v;
        FindMotionDefineParam(&c, GetMotionSetDefineName(&c, d, 0), d % 24, &v);
      }
      PlayMotion(&c, tail.c_str(), 0, 0);
      UpdateMotion(&c, 0.25f);
    }
  }
  return 0;
}
