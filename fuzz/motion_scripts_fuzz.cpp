// Arbitrary bytes as "common/motionscripts.dat": loaded, then every script
// bound and evaluated for a character, and entries looked up by random
// names from the input's last bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/file/fps4.h"
#include "engine/task.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_defines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CharaHandle chara = [] {
    TaskSystemInit();
    InitCharaPool();
    CharaHandle h = 0;
    CreateChara(&h, 1);
    return h;
  }();
  if (!LoadMotionScriptsFromMemory(data, size).ok()) return 0;
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 12 ? size - 12 : 0), size > 12 ? 12 : size);
  for (const char* name : {"RUNNER", "IDLE_ONLY", "S0", tail.c_str()}) {
    MotionScript script;
    if (!LoadMotionScript(&script, name)) continue;
    int32_t flag;
    float time;
    MotionScript::Evaluate(&script, chara, &flag, &time);
    for (int id = 0; id <= 21; ++id) FindMotionScriptEntry(&script, tail.c_str(), "WALK", id);
  }
  return 0;
}
