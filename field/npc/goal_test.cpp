// The goal framework on a plain owner: arbitration between evaluators,
// the subgoal stack, the brain's re-arbitration after its goal ends, and
// the Regulator's timing.
#include "field/npc/goal.h"

#include <gtest/gtest.h>

#include <cstddef>

#include <vector>

#include "engine/crt.h"

namespace {

using Owner = int;

// A goal whose Process answers a settable status; it notes its Terminate.
struct Scripted : Goal<Owner> {
  // The Terminate counter belongs to the test, since the goal itself is destroyed right after
  // Terminate and could not be asked.
  Scripted(int32_t type, int32_t answer, int* terminated) : Goal(type, 1), answer(answer), terminated(terminated) {}
  void Activate() override { status_ = kGoalActive; }
  int32_t Process() override {
    ActivateIfInactive();
    ++runs;
    // Overwrites the active status just set, so the composite finds the finished status on its
    // next call and drops the goal then.
    status_ = answer;
    return status_;
  }
  void Terminate() override { ++*terminated; }
  int32_t answer;
  int* terminated;
  int runs = 0;
};

// Answers a constant and counts the calls. SetGoal adds no subgoal, so arbitration can be observed
// without changing the brain's stack.
struct Fixed : GoalEvaluator<Owner> {
  explicit Fixed(int32_t d) : desirability(d) {}
  int32_t CalculateDesirability(Owner) override {
    ++asked;
    return desirability;
  }
  void SetGoal(Owner) override { ++chosen; }
  int32_t desirability;
  int asked = 0, chosen = 0;
};

// The best score starts at 0 and a candidate loses only when below it. So -1 never wins, a lone 0
// does, and of {5, 5} the second replaces the first. In {7, kGoalAtOnce, 9} the scan breaks at the
// second entry and the 9 is not consulted.
TEST(GoalBrain, ArbitrationPicksTheLastBestAndStopsAtOnce) {
  const struct {
    std::vector<int32_t> answers;
    int winner;  // -1 none
    int asked;   // how many were consulted
  } cases[] = {
      {{-1, -1}, -1, 2}, {{5, 5}, 1, 2}, {{7, kGoalAtOnce, 9}, 1, 2}, {{0}, 0, 1}, {{3, 0}, 0, 2}, {{-1, 0, -1}, 1, 3},
  };
  for (const auto& c : cases) {
    std::vector<Fixed> evaluators;
    // The vector is filled before any address is taken: the brain keeps raw pointers, which a
    // later reallocation would leave dangling.
    for (int32_t a : c.answers) evaluators.emplace_back(a);
    GoalBrain<Owner> brain(1);
    for (Fixed& e : evaluators) ASSERT_TRUE(brain.AddEvaluator(&e, 0));
    brain.Arbitrate();
    int asked = 0;
    for (size_t i = 0; i < evaluators.size(); ++i) {
      asked += evaluators[i].asked;
      EXPECT_EQ(evaluators[i].chosen, int(i) == c.winner ? 1 : 0) << "case " << c.answers.size() << " entry " << i;
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(brain.GetSubgoalCount(), 0u);
  }
}

TEST(GoalBrain, GroupsSwitchAndRegistrations) {
  Fixed timed(4), immediate(2);
  GoalBrain<Owner> brain(1);
  EXPECT_FALSE(brain.AddEvaluator(nullptr, 1));
  brain.AddEvaluator(&timed, 0);
  brain.AddEvaluator(&immediate, 1);
  // Only entries of the requested group are asked, so immediate wins with 2 although timed would
  // score 4.
  brain.ArbitrateGroup(1);
  EXPECT_EQ(immediate.chosen, 1);
  EXPECT_EQ(timed.asked, 0);
  // Every group other than 1 is the timed one.
  brain.ArbitrateGroup(7);
  EXPECT_EQ(timed.chosen, 1);
  EXPECT_EQ(immediate.asked, 1);
  brain.SetArbitrationEnabled(0);
  brain.Arbitrate();
  // One question each from the two group runs; the disabled Arbitrate added none.
  EXPECT_EQ(timed.asked + immediate.asked, 2);
  brain.SetArbitrationEnabled(1);
  brain.RemoveEvaluator(&timed);
  EXPECT_FALSE(brain.HasEvaluator(&timed));
  EXPECT_TRUE(brain.HasEvaluator(&immediate));
  brain.ClearEvaluators();
  EXPECT_EQ(brain.GetEvaluatorCount(), 0u);
}

// A goal that completes stays in the stack until the next ProcessSubgoals call. The brain turns
// inactive at once, so that next call arbitrates first and only then terminates and removes the
// old goal.
TEST(GoalBrain, OnlySubgoalCompletingMakesTheNextFrameArbitrate) {
  Fixed e(0);
  int terminated = 0;
  GoalBrain<Owner> brain(1);
  brain.AddEvaluator(&e, 0);
  brain.AddSubgoal(std::make_unique<Scripted>(5, kGoalCompleted, &terminated));
  EXPECT_EQ(brain.Process(), kGoalInactive);  // arbitrated once on activation
  EXPECT_EQ(e.asked, 1);
  EXPECT_EQ(terminated, 0);                   // still in the list
  EXPECT_EQ(brain.Process(), kGoalInactive);  // arbitrates again, removes it
  EXPECT_EQ(e.asked, 2);
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(brain.GetSubgoalCount(), 0u);
}

TEST(GoalComposite, CompletedFrontWithMoreBehindKeepsActiveAndGoesNextCall) {
  int terminated = 0;
  GoalBrain<Owner> c(1);
  auto back = std::make_unique<Scripted>(8, kGoalActive, &terminated);
  // Kept because ownership moves into the composite on the next line; valid until the subgoal is
  // popped.
  Scripted* second = back.get();
  c.AddSubgoal(std::move(back));
  // Subgoals are pushed at the front, so 9, added last, runs before 8.
  c.AddSubgoal(std::make_unique<Scripted>(9, kGoalCompleted, &terminated));
  EXPECT_TRUE(c.IsFrontSubgoal(9));
  // Goal 9 completes here, but with 8 still behind it the answer is active. Both remain listed,
  // and 8 first runs in the following call.
  EXPECT_EQ(c.ProcessSubgoals(), kGoalActive);
  EXPECT_EQ(c.GetSubgoalCount(), 2u);
  EXPECT_EQ(second->runs, 0);
  EXPECT_EQ(c.ProcessSubgoals(), kGoalActive);
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(c.GetSubgoalCount(), 1u);
  EXPECT_EQ(second->runs, 1);
  // A failed front is removed the same way; an empty list is completed.
  second->answer = kGoalFailed;
  // The failure is passed on while the goal is still listed. The next call pops it, finds nothing
  // left and answers completed.
  EXPECT_EQ(c.ProcessSubgoals(), kGoalFailed);
  EXPECT_EQ(c.ProcessSubgoals(), kGoalCompleted);
  EXPECT_EQ(terminated, 2);
  EXPECT_EQ(c.GetFrontSubgoal(), nullptr);
  EXPECT_FALSE(c.IsFrontSubgoal(8));
}

TEST(GoalComposite, RemovalAndDestructionTerminateEverySubgoal) {
  int terminated = 0;
  {
    GoalBrain<Owner> c(1);
    for (int i = 0; i < 3; ++i) c.AddSubgoal(std::make_unique<Scripted>(i, kGoalActive, &terminated));
    c.RemoveAllSubgoals();
    EXPECT_EQ(terminated, 3);
    c.AddSubgoal(std::make_unique<Scripted>(1, kGoalActive, &terminated));
  }
  // Three from the explicit removal and one from the composite's destructor.
  EXPECT_EQ(terminated, 4);
  // A plain goal takes no subgoal; a failed one can be reactivated.
  Scripted plain(1, kGoalFailed, &terminated);
  // The refused goal is destroyed without Terminate, so it does not add to the counter.
  EXPECT_FALSE(plain.AddSubgoal(std::make_unique<Scripted>(2, kGoalActive, &terminated)));
  plain.Process();
  plain.ReactivateIfFailed();
  EXPECT_EQ(plain.GetStatus(), kGoalInactive);
}

// The first firing comes after period ticks, because Init loads the counter. Later ones take one
// tick more, spent on the reload: 360, then 360 + 361 = 721, then 1082.
TEST(Regulator, FiresEveryPeriodPlusOneTicks) {
  const struct {
    int32_t period;
    std::vector<int> due;  // within the first 1100 ticks
  } cases[] = {{360, {360, 721, 1082}}, {3, {3, 7, 11}}};
  for (const auto& c : cases) {
    Regulator r;
    r.Init(c.period);
    std::vector<int> due;
    for (int t = 1; t <= 1100; ++t)
      if (r.Tick()) due.push_back(t);
    // Period 3 fires far more often within 1100 ticks, so only the first three are compared.
    if (c.period == 3) due.resize(3);
    EXPECT_EQ(due, c.due) << c.period;
  }
  Regulator zero(0);
  for (int t = 0; t < 5; ++t) {
    // The counter is already 0 and reloads to 0, which counts as firing on every tick.
    EXPECT_TRUE(zero.Tick());
    EXPECT_TRUE(zero.IsDue());
  }
  Regulator r(360);
  // Ignored entirely: neither the period nor the counter changes, even with restart set.
  r.SetPeriod(0, true);
  EXPECT_EQ(r.GetPeriod(), 360);
  r.SetPeriod(10, true);
  EXPECT_EQ(r.GetCounter(), 10);
}

TEST(Regulator, RandomisedPeriodStaysWithinTheVariation) {
  engine::srand(7);
  Regulator r;
  r.Init(100, 1, 5);
  bool above = false, below = false;
  for (int i = 0; i < 400; ++i) {
    const int32_t p = r.NextPeriod();
    // The offset is a remainder of 5, thus 0 to 4, which bounds the result to 96 to 104.
    ASSERT_GE(p, 96);
    ASSERT_LE(p, 104);
    above |= p > 100;
    below |= p < 100;
  }
  // The sign is drawn as "below 2 of 5": both directions occur.
  EXPECT_TRUE(above);
  EXPECT_TRUE(below);
  r.SetVariation(0);
  // A variation of 0 returns the plain period before the modulo, which would otherwise divide by
  // zero.
  EXPECT_EQ(r.NextPeriod(), 100);
}

}  // namespace
