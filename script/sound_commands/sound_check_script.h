// The script sound check: a CScript image run once a frame, its native calls
// going through the command table as a field script's do, so the sound
// commands can be tried end to end on the running game.
#pragma once
#include <cstdint>
#include <vector>

namespace script::sound_commands {

// Binds the image (the runner keeps its own copy) and runs its first tick
// on the next step; false for an image the interpreter refuses.
bool StartSoundCheckScript(std::vector<uint8_t> image);
// One tick of the script's tasks; false once they have all ended.
bool StepSoundCheckScript();
void StopSoundCheckScript();

}  // namespace script::sound_commands
