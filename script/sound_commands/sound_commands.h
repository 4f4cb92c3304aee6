// The sound commands of the command table: they read their arguments from
// the calling script (labels and vectors through the checked accessors,
// script handles resolved for DREMA callers) and hand them to game sound.
// Every sound command answers 1, voice_is_play its answer. A label or vector
// that does not lie in memory the caller may read refuses the request (still
// answering 1).
#pragma once
#include <cstddef>
#include <cstdint>

namespace script::sound_commands {

// Puts the sound commands into the command table (once at start-up).
void RegisterSoundCommands();

// The label a DREMA wait's parameter points to (a pointer or a script
// handle), copied into `out` with at most capacity - 1 characters; false
// when it does not lie in known script memory. Game sound's wait on a
// playing label reads its parameter through this.
bool ReadWaitLabel(uint64_t param, char* out, size_t capacity);

}  // namespace script::sound_commands
