/*
 * Adapts two conditions to the waits' pointer signature: one copies a label into a local buffer
 * before asking for it by name, the other ignores both pointers.
 */
#include "sound/game/sound_waits.h"

#include "sound/game/script_se.h"
#include "sound/game/se_bank_holder.h"

namespace {
sound::game::WaitLabelReader gReader = nullptr;
}  // namespace

void sound::game::SetWaitLabelReader(WaitLabelReader reader) { gReader = reader; }

bool IsSeLabelPlaying(uint64_t*, uint64_t* param) {
  char label[kSeRequestLabelBytes];
  if (gReader == nullptr || param == nullptr || !gReader(*param, label, sizeof label)) return false;
  return IsSeLabelPlaying(label);
}

bool AreSeBankHoldersLoading(uint64_t*, uint64_t*) { return AreSeBankHoldersLoading(); }
