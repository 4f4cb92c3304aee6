// The encounter transition's place in the battle start-up: the steps call
// it through this table, which app/ fills with the battle presentation's
// transition. An empty entry keeps the start-up's own stand-in.
#pragma once

namespace BTL {

struct BtlTransitionHooks {
  void (*stepCreate)() = nullptr;   // start of the create step
  void (*stepRelease)() = nullptr;  // start of the release step
  bool (*pollBreak)() = nullptr;    // poll of the release step
  bool (*pollFinish)() = nullptr;   // poll of the finish step
  void (*stepEnd)() = nullptr;      // end of the finish step
};
void SetBtlTransitionHooks(const BtlTransitionHooks& hooks);
const BtlTransitionHooks& GetBtlTransitionHooks();

}  // namespace BTL
