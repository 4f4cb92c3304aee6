// Step sequences: one step per frame at best, each start in the frame its
// predecessor ended, a poll that stays false holding everything after it.
#include "battle/core/init_sequence.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/core/fsm/heap.h"

namespace {

std::string gLog;
bool gHold = true;

void S1() { gLog += "s1 "; }
bool P1() { return (gLog += "p1 "), true; }
void E1() { gLog += "e1 "; }
void S2() { gLog += "s2 "; }
bool P2() { return (gLog += "p2 "), !gHold; }
void E2() { gLog += "e2 "; }
void S3() { gLog += "s3 "; }
bool P3() { return (gLog += "p3 "), true; }

// One frame of the work hook: the reap, then phase 3 (phases 1 and 2 do
// nothing for a sequence).
void Frame(BTL::CTaskSystem& s) {
  s.Reap();
  s.RunPhase3();
}

TEST(InitSequence, NStepsDoneAtOnceTakeNPlusOneFrames) {
  for (int n : {0, 1, 3, 8}) {
    const int64_t before = BTL::BtlHeapLiveBlocks();
    {
      BTL::CTaskSystem system;
      BTL::CTask* root = new BTL::CTask(&system);
      auto* seq = new ("BTL_MAIN", "CBtlInitBase") BTL::CBtlInitBase(root);
      for (int i = 0; i < n; ++i) seq->AddStep(nullptr, nullptr, nullptr);
      int frames = 0;
      while (root->GetFirstChild() && !root->GetFirstChild()->IsDead()) {
        Frame(system);
        ++frames;
        ASSERT_LT(frames, 100);
      }
      EXPECT_EQ(frames, n + 1) << n << " steps";
      Frame(system);  // the reap deletes it
      EXPECT_EQ(root->GetFirstChild(), nullptr);
    }
    EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before);
  }
}

TEST(InitSequence, AStepStartsWhereItsPredecessorEndsAndAFalsePollHoldsTheRest) {
  gLog.clear();
  gHold = true;
  BTL::CTaskSystem system;
  BTL::CTask* root = new BTL::CTask(&system);
  auto* seq = new BTL::CBtlInitBase(root);
  seq->AddStep(S1, P1, E1);
  seq->AddStep(S2, P2, E2);
  seq->AddStep(S3, P3, nullptr);
  Frame(system);
  EXPECT_EQ(gLog, "s1 ");  // the placeholder ends, step 1 starts
  Frame(system);
  EXPECT_EQ(gLog, "s1 p1 e1 s2 ");
  for (int i = 0; i < 5; ++i) Frame(system);
  EXPECT_EQ(gLog, "s1 p1 e1 s2 p2 p2 p2 p2 p2 ");
  EXPECT_EQ(seq->GetUpdatesInStep(), 5u);
  EXPECT_EQ(seq->GetStepsBegun(), 2u);
  gHold = false;
  Frame(system);
  EXPECT_EQ(gLog, "s1 p1 e1 s2 p2 p2 p2 p2 p2 p2 e2 s3 ");
  Frame(system);
  EXPECT_TRUE(seq->IsDead());
  EXPECT_EQ(seq->GetStepsLeft(), 0u);
}

}  // namespace
