// The state machine holder: a pending state equal to the current one still
// exits, enters and calls the hook; reverting right after the first change
// fails; messages reach the global state first and the current state's
// answer wins.
#include "field/npc/fsm_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the state machine with logging states and compares the exact order of calls. States and
// the hook append to this one shared log, so a test that reads it clears it first. Owners are
// plain ints, and 0 counts as no owner, which is why the tests pass 7 or 4.
std::string gLog;

struct Logged : FsmInterface<int> {
  explicit Logged(char n, bool answer = false) : name(n), answer(answer) {}
  void Enter(int) override { gLog += std::string("E") + name; }
  void Execute(int) override { gLog += std::string("X") + name; }
  void Exit(int) override { gLog += std::string("Q") + name; }
  bool OnMessage(int32_t, int, void*, const void*) override {
    gLog += std::string("M") + name;
    return answer;
  }
  char name;
  bool answer;
};

void Hook(int, uint8_t revert) { gLog += revert ? "H1" : "H0"; }

TEST(FsmModel, PendingEqualToCurrentStillExitsAndEnters) {
  gLog.clear();
  // Declared before the machine, so it is destroyed after it: the machine's destructor still calls
  // Exit on its current state.
  Logged a('a');
  FsmModel<int> m;
  ASSERT_TRUE(m.Init(7, &a));
  // Set after Init, because Init clears the machine and with it the hook.
  m.SetChangeHook(Hook);
  EXPECT_EQ(gLog, "Ea");
  gLog.clear();
  EXPECT_TRUE(m.SetPendingState(&a, false));
  EXPECT_TRUE(m.Update());
  // Update executes the current state first, then the change runs exit, hook and enter in that
  // order.
  EXPECT_EQ(gLog, "XaQaH0Ea");
  EXPECT_EQ(m.GetPendingState(), nullptr);
  EXPECT_FALSE(m.Update()) << "nothing pending";
}

TEST(FsmModel, AnAbandonedMachineExitsNothingThenOrAtItsEnd) {
  gLog.clear();
  Logged a('a'), g('g');
  {
    FsmModel<int> m;
    ASSERT_TRUE(m.Init(7, &a));
    m.SetGlobalState(&g, false);
    // Abandon zeroes the owner before clearing, so neither this call nor the destructor has an
    // owner to exit states for.
    m.Abandon();
    EXPECT_EQ(m.GetOwner(), 0);
  }
  EXPECT_EQ(gLog, "Ea") << "no exit of the current or the global state";
  gLog.clear();
  {
    FsmModel<int> m;
    ASSERT_TRUE(m.Init(7, &a));
  }
  EXPECT_EQ(gLog, "EaQa") << "a machine destroyed in use exits its state";
}

TEST(FsmModel, RevertRightAfterTheFirstChangeFails) {
  Logged a('a'), b('b');
  FsmModel<int> m;
  ASSERT_TRUE(m.Init(7, &a));
  // The first change stored a null previous state, and ChangeState refuses null before it reaches
  // the line that resets the revert byte.
  EXPECT_FALSE(m.RevertToPreviousState());
  EXPECT_EQ(m.GetRevert(), 1) << "left set";
  ASSERT_TRUE(m.ChangeState(&b));
  EXPECT_EQ(m.GetRevert(), 0);
  EXPECT_TRUE(m.RevertToPreviousState());
  EXPECT_EQ(m.GetCurrentState(), &a);
}

TEST(FsmModel, PendingRefusedWhileOneWaitsUnlessForced) {
  Logged a('a'), b('b'), c('c');
  FsmModel<int> m;
  EXPECT_FALSE(m.SetPendingState(&a, true)) << "no owner";
  EXPECT_FALSE(m.ChangeState(&a));
  ASSERT_TRUE(m.Init(7, &a));
  EXPECT_TRUE(m.SetPendingState(&b, false));
  EXPECT_FALSE(m.SetPendingState(&c, false));
  // Force overwrites the waiting b, which is then never entered.
  EXPECT_TRUE(m.SetPendingState(&c, true));
  EXPECT_FALSE(m.SetPendingState(nullptr, true));
  m.Update();
  EXPECT_EQ(m.GetCurrentState(), &c);
}

TEST(FsmModel, MessagesGoToTheGlobalStateFirst) {
  Logged a('a', false), g('g', true);
  FsmModel<int> m;
  EXPECT_FALSE(m.HandleMessage(1, 0, nullptr, nullptr)) << "no owner";
  ASSERT_TRUE(m.Init(7, &a));
  m.SetGlobalState(&g, false);
  gLog.clear();
  EXPECT_FALSE(m.HandleMessage(1, 0, nullptr, nullptr)) << "the current state's answer";
  EXPECT_EQ(gLog, "MgMa");
  // Without a current state the global state answers.
  FsmModel<int> bare;
  // Init stores the owner before ChangeState refuses the null state, so messages still get
  // through.
  EXPECT_FALSE(bare.Init(4, nullptr)) << "the owner is kept, no state entered";
  bare.SetGlobalState(&g, false);
  EXPECT_TRUE(bare.HandleMessage(1, 0, nullptr, nullptr));
}

}  // namespace
