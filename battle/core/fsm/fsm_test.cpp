// The state machine: a request takes effect at the end of the Update that
// follows it, after the current state's Update and Exit.
#include "battle/core/fsm/fsm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes every call into log, so a test can check order as one string: E, U or X for Enter, Update
// or Exit, then a, b or d (default) for the state. PreUpdate and PostUpdate write < and >.
struct Machine : BTL::CFsm {
  std::string log;
  BTL::CFsmStateTemplate<Machine> a, b;
  BTL::CFsmState* onUpdateA = nullptr;  // what A requests in its Update
  BTL::CFsmState* onExitA = nullptr;    // what A requests in its Exit
  Machine() {
    a.Set(this, &Machine::EnterA, &Machine::UpdateA, &Machine::ExitA);
    b.Set(this, &Machine::EnterB, &Machine::UpdateB, &Machine::ExitB);
  }
  void EnterA() { log += "Ea"; }
  void UpdateA() {
    log += "Ua";
    if (onUpdateA) RequestState(onUpdateA);
  }
  void ExitA() {
    log += "Xa";
    if (onExitA) RequestState(onExitA);
  }
  void EnterB() { log += "Eb"; }
  void UpdateB() { log += "Ub"; }
  void ExitB() { log += "Xb"; }
  void DefaultEnter() override { log += "Ed"; }
  void DefaultUpdate() override { log += "Ud"; }
  void DefaultExit() override { log += "Xd"; }
  void PreUpdate() override { log += "<"; }
  void PostUpdate() override { log += ">"; }
};

// Ed is absent because construction makes the default state current without entering it. Update
// alone adds Ud; Execute wraps it as <Ud>.
TEST(Fsm, AFreshMachineRunsItsDefaultStateWithoutEnteringIt) {
  Machine m;
  EXPECT_TRUE(m.IsState(m.DefaultState()));
  m.Update();
  EXPECT_EQ(m.log, "Ud");
  m.Execute();
  EXPECT_EQ(m.log, "Ud<Ud>");
  EXPECT_FALSE(m.RequestState(nullptr));
}

TEST(Fsm, TheSwitchComesAtTheEndOfTheNextUpdate) {
  Machine m;
  EXPECT_TRUE(m.RequestState(&m.a));
  EXPECT_FALSE(m.IsState(&m.a));  // only requested
  m.Update();                     // the old state's Update still runs first
  EXPECT_TRUE(m.IsState(&m.a));
  EXPECT_EQ(m.log, "UdXdEa");
  m.Update();
  EXPECT_EQ(m.log, "UdXdEaUa");
}

// The second request overwrites the first in the single pending slot, so Ea and Xa never appear.
TEST(Fsm, OfTwoRequestsOnlyTheSecondIsEntered) {
  Machine m;
  m.RequestState(&m.a);
  m.RequestState(&m.b);
  m.Update();
  EXPECT_EQ(m.log, "UdXdEb");
  EXPECT_TRUE(m.IsState(&m.b));
}

// In the last case A's Update requests A, then A's Exit requests B. The machine reads the pending
// pointer only after Exit, so B is entered: UaXaEb.
TEST(Fsm, RequestsInsideTheStatesTakeEffectInTheSameUpdate) {
  struct Case {
    const char* name;
    bool selfInUpdate;
    bool bInUpdate;
    bool bInExit;
    const char* log;
  };
  const Case cases[] = {
      {"a state requesting itself exits and enters again", true, false, false, "UaXaEa"},
      {"a request made in Update switches at its end", false, true, false, "UaXaEb"},
      {"a request made by Exit replaces the earlier one", true, false, true, "UaXaEb"},
  };
  for (const Case& c : cases) {
    Machine m;
    m.RequestState(&m.a);
    m.Update();
    m.log.clear();
    // Set only now that A is current and the log is cleared, so the next Update shows just A's own
    // requests.
    m.onUpdateA = c.selfInUpdate ? &m.a : c.bInUpdate ? &m.b : nullptr;
    m.onExitA = c.bInExit ? &m.b : nullptr;
    m.Update();
    EXPECT_EQ(m.log, c.log) << c.name;
    // The switch uses up the request; if it stayed pending, the next Update would switch again.
    EXPECT_EQ(m.GetRequestedState(), nullptr) << c.name;
  }
}

TEST(Fsm, TheStatusWordIsTheOwnersAndInitClearsIt) {
  Machine m;
  m.SetStateWord(0x30000000);
  EXPECT_EQ(m.StateWord(), 0x30000000u);
  // InitFsm goes through InitBase, which zeroes the status word and sets the self pointer again.
  m.InitFsm();
  EXPECT_EQ(m.StateWord(), 0u);
  EXPECT_EQ(m.Self(), &m);
}

}  // namespace
