#include "sound/game/sound_waits.h"

#include "sound/game/se_bank_holder.h"

bool IsSeLabelPlaying(uint64_t*, uint64_t*) { return false; }
bool AreSeBankHoldersLoading(uint64_t*, uint64_t*) { return AreSeBankHoldersLoading(); }
