/*
 * Keeps one table of voice action hooks and starts a phase's entry through it.
 */
#include "battle/core/voice_action_hooks.h"

namespace BTL {
namespace {
BtlVoiceActionHooks gHooks;
}  // namespace

void SetBtlVoiceActionHooks(const BtlVoiceActionHooks& hooks) { gHooks = hooks; }
const BtlVoiceActionHooks& GetBtlVoiceActionHooks() { return gHooks; }

void ResetVoiceActions() {
  if (gHooks.reset) gHooks.reset();
}

void StartVoiceActionPhase(int32_t phase, bool keep) {
  if (!gHooks.setPhase || !gHooks.pick || !gHooks.select) return;
  // Setting the phase resets everything, so keep skips it when the phase already matches; without
  // getPhase it is set regardless.
  if (!keep || !gHooks.getPhase || gHooks.getPhase() != phase) gHooks.setPhase(phase);
  if (const int32_t id = gHooks.pick()) gHooks.select(id);
}

bool IsVoiceActionRunning() { return gHooks.isReady && gHooks.isReady(); }

}  // namespace BTL
