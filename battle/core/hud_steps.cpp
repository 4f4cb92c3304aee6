// The HUD's steps, forwarded to the installed hooks.
#include "battle/core/hud_steps.h"

namespace {
BTL::BtlHudStepHooks gHooks;
}

// Copies the whole struct, so a later call replaces all six hooks, and a null in it drops the
// earlier one.
void BTL::SetBtlHudStepHooks(const BtlHudStepHooks& hooks) { gHooks = hooks; }

void BTL::HudInitStart() {
  if (gHooks.initStart) gHooks.initStart();
}
// With no poll installed the answer is true, as false would mean "not yet".
bool BTL::HudInitPoll() { return !gHooks.initPoll || gHooks.initPoll(); }
void BTL::HudInitEnd() {
  if (gHooks.initEnd) gHooks.initEnd();
}
void BTL::HudTermStart() {
  if (gHooks.termStart) gHooks.termStart();
}
bool BTL::HudTermPoll() { return !gHooks.termPoll || gHooks.termPoll(); }
void BTL::HudTermEnd() {
  if (gHooks.termEnd) gHooks.termEnd();
}
