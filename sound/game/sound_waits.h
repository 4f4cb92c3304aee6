// Game sound's waits that DREMA scripts suspend on: a one-shot sound effect
// of a label still playing (kind 27) and a sound-effect bank holder loading
// (kind 28). The sound-effect pools and bank holders come with the game
// sound issues; until then nothing plays or loads.
#pragma once
#include <cstdint>

bool IsSeLabelPlaying(uint64_t* kind, uint64_t* param);
bool AreSeBankHoldersLoading(uint64_t* kind, uint64_t* param);
