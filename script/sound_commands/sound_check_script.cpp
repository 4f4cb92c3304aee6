/*
 * Keeps at most one TickScript alive between frames: a successful start replaces it, each step
 * advances it, and the step that finds it finished releases it, so later steps return false until
 * the next start.
 */
#include "script/sound_commands/sound_check_script.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "script/tick_scripts/tick_script.h"

namespace script::sound_commands {

namespace {

std::unique_ptr<TickScript> gCheck;

}  // namespace

bool StartSoundCheckScript(std::vector<uint8_t> image) {
  base::Result<std::unique_ptr<TickScript>> check = TickScript::Load(std::move(image), "SOUNDCHECK");
  if (!check.ok()) {
    std::fprintf(stderr, "sound: sound check script refused: %s\n", check.error().ToString().c_str());
    // Returns before gCheck is touched, so a script already held goes on.
    return false;
  }
  gCheck = std::move(check.value());
  return true;
}

bool StepSoundCheckScript() {
  if (gCheck && gCheck->Step()) return true;
  gCheck.reset();
  return false;
}

void StopSoundCheckScript() { gCheck.reset(); }

}  // namespace script::sound_commands
