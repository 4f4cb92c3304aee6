// The state machine: a requested state is entered at the next update, after
// the old one's exit, and every update runs the current state.
#include "battle/core/fsm/fsm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Recorder : BTL::CFsm {
  std::string log;
  void StateEnter(int32_t s) override { log += "E" + std::to_string(s); }
  void StateUpdate(int32_t s) override { log += "U" + std::to_string(s); }
  void StateExit(int32_t s) override { log += "X" + std::to_string(s); }
};

TEST(Fsm, RequestedStateChangesAtTheNextUpdate) {
  Recorder r;
  r.InitFsm();
  r.Update();
  r.RequestState(3);
  EXPECT_TRUE(r.IsState(0));
  r.Update();
  r.Update();
  EXPECT_TRUE(r.IsState(3));
  EXPECT_EQ(r.log, "U0X0E3U3U3");
  r.SetStateWord(0x30000000);
  EXPECT_EQ(r.StateWord(), 0x30000000u);
}

}  // namespace
