#include "sound/game/sound_waits.h"

bool IsSeLabelPlaying(uint64_t*, uint64_t*) { return false; }
bool AreSeBankHoldersLoading(uint64_t*, uint64_t*) { return false; }
