// The battle HUD's start-up and tear-down steps as the step lists call them.
// The HUD lies above the battle core; app/ installs its steps here. A missing
// start or end does nothing and a missing poll is done at once.
#pragma once

namespace BTL {

struct BtlHudStepHooks {
  void (*initStart)() = nullptr;
  bool (*initPoll)() = nullptr;
  void (*initEnd)() = nullptr;
  void (*termStart)() = nullptr;
  bool (*termPoll)() = nullptr;
  void (*termEnd)() = nullptr;
};
void SetBtlHudStepHooks(const BtlHudStepHooks& hooks);

void HudInitStart();
bool HudInitPoll();
void HudInitEnd();
void HudTermStart();
bool HudTermPoll();
void HudTermEnd();

}  // namespace BTL
