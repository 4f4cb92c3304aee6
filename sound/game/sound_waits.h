// Game sound's waits that DREMA scripts suspend on: a one-shot sound effect
// of a label still playing (kind 27) and a sound-effect bank holder loading
// (kind 28). The label of kind 27 lies in script memory: the script side
// installs the reader that copies it out (checked); without one the wait
// ends at once.
#pragma once
#include <cstddef>
#include <cstdint>

bool IsSeLabelPlaying(uint64_t* kind, uint64_t* param);
bool AreSeBankHoldersLoading(uint64_t* kind, uint64_t* param);

namespace sound::game {
// Copies the label a wait parameter points to into out (at most
// capacity - 1 characters); false when it cannot be read.
using WaitLabelReader = bool (*)(uint64_t param, char* out, size_t capacity);
void SetWaitLabelReader(WaitLabelReader reader);
}  // namespace sound::game
