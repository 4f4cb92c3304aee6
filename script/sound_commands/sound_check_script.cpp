#include "script/sound_commands/sound_check_script.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "script/cscript/cscript.h"
#include "script/script_hosts.h"

namespace script::sound_commands {

namespace {

struct CheckScript {
  std::vector<uint8_t> image;
  CScript script;
};
std::unique_ptr<CheckScript> gCheck;

uint64_t Host(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  return CallFromScript(kHostFieldMain, id, argc, args, script);
}

}  // namespace

bool StartSoundCheckScript(std::vector<uint8_t> image) {
  auto check = std::make_unique<CheckScript>();
  check->image = std::move(image);
  base::Status loaded = check->script.Load(check->image.data(), check->image.size(), Host, "SOUNDCHECK", 4, false);
  if (!loaded.ok()) {
    std::fprintf(stderr, "sound: sound check script refused: %s\n", loaded.error().ToString().c_str());
    return false;
  }
  gCheck = std::move(check);
  return true;
}

bool StepSoundCheckScript() {
  if (!gCheck) return false;
  // Run answers non-zero once task 0 has ended; the script ends with it.
  if (gCheck->script.Run() == 0 && (gCheck->script.task(0).flags & script::cscript::kTaskActive) != 0) return true;
  gCheck.reset();
  return false;
}

void StopSoundCheckScript() { gCheck.reset(); }

}  // namespace script::sound_commands
