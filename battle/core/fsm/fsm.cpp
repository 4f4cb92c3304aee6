// The battle objects' state machine.
#include "battle/core/fsm/fsm.h"

namespace BTL {

void CFsm::InitFsm() {
  state_ = 0;
  requested_ = kNoState;
}

void CFsm::Update() {
  if (requested_ != kNoState) {
    const int32_t next = requested_;
    requested_ = kNoState;
    StateExit(state_);
    state_ = next;
    StateEnter(state_);
  }
  StateUpdate(state_);
}

}  // namespace BTL
