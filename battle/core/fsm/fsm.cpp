/*
 * RequestState only stores a pointer; Update runs the current state first and then consumes that
 * pointer to make the switch.
 */
#include "battle/core/fsm/fsm.h"

namespace BTL {

void CFsm::InitFsm() {
  InitBase();
  default_.Set(this, &CFsm::DefaultEnter, &CFsm::DefaultUpdate, &CFsm::DefaultExit);
  current_ = &default_;
  requested_ = nullptr;
}

void CFsm::Update() {
  current_->Update();
  if (!requested_) return;
  current_->Exit();
  current_ = requested_;
  // Cleared before Enter, so a request made by Enter survives until the next Update.
  requested_ = nullptr;
  current_->Enter();
}

bool CFsm::RequestState(CFsmState* state) {
  if (!state) return false;
  requested_ = state;
  return true;
}

}  // namespace BTL
