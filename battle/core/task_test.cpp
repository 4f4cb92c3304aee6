// The battle task tree: the phase walk's skip bits and its reading of the
// flags, the deferred reap with its release vote, tasks created during a
// walk, and direct deletion from every link position.
#include "battle/core/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "battle/core/fsm/heap.h"

namespace {

std::string gLog;

// Logs "<name><slot>" for each call: slots 1-10 as in the task's virtual
// table, with hooks to act inside a call.
struct Node : BTL::CTask {
  std::string name;
  bool release = true;
  std::function<void(Node*)> onUpdate;
  Node(BTL::CTaskSystem* s, std::string n) : CTask(s), name(std::move(n)) {}
  Node(BTL::CTask* p, std::string n) : CTask(p), name(std::move(n)) {}
  ~Node() override { gLog += "~" + name + " "; }
  void Log(int slot) { gLog += name + std::to_string(slot) + " "; }
  void Prepare() override { Log(1); }
  void PreparePost() override { Log(2); }
  void PreUpdate() override { Log(3); }
  void PreUpdatePost() override { Log(4); }
  void Update() override {
    Log(5);
    if (onUpdate) onUpdate(this);
  }
  void UpdatePost() override { Log(6); }
  void Draw() override { Log(7); }
  void DrawPost() override { Log(8); }
  void PostDraw() override { Log(9); }
  void PostDrawPost() override { Log(10); }
  bool CanRelease() override { return release; }
};

void Frame(BTL::CTaskSystem& s) {
  s.Reap();
  s.RunPhase1();
  s.RunPhase2();
  s.RunPhase3();
  s.RunPhase4();
  s.RunPhase5();
}

class TaskTree : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    blocks = BTL::BtlHeapLiveBlocks();
    system = new BTL::CTaskSystem;
  }
  void TearDown() override {
    delete system;
    EXPECT_EQ(BTL::BtlHeapLiveBlocks(), blocks);
  }
  BTL::CTaskSystem* system = nullptr;
  int64_t blocks = 0;
};

TEST_F(TaskTree, FlagBitsNameThePhasesAndTheirChildren) {
  for (int phase = 1; phase <= 5; ++phase) {
    EXPECT_EQ(BTL::CTask::OwnSkipBit(phase), 1u << (31 - phase));
    EXPECT_EQ(BTL::CTask::ChildSkipBit(phase), 1u << (26 - phase));
  }
  EXPECT_EQ(BTL::CTask::kDead, 0x80000000u);
  // Without a system or a parent: phases 2-5 skipped, own and children.
  BTL::CTask* loose = new BTL::CTask(static_cast<BTL::CTaskSystem*>(nullptr));
  EXPECT_EQ(loose->GetFlags(), 0x3DE00000u);
  EXPECT_EQ(loose->GetId(), 0u);
  BTL::CTask* orphan = new BTL::CTask(static_cast<BTL::CTask*>(nullptr));
  EXPECT_EQ(orphan->GetFlags(), 0x3DE00000u);
  delete loose;
  delete orphan;
  BTL::CTask* top = new BTL::CTask(system);
  EXPECT_EQ(top->GetFlags(), 0u);
  EXPECT_EQ(top->GetTag(), 0x5441534Bu);
  EXPECT_EQ(top->GetId(), 1u);
}

TEST_F(TaskTree, SkipBitsStopTheirPhasesForTheTaskAndBelow) {
  struct Case {
    const char* name;
    uint32_t flags;
    const char* log;
  };
  const Case cases[] = {
      {"clear", 0, "p1 c1 c2 p2 p3 c3 c4 p4 p5 c5 c6 p6 p7 c7 c8 p8 p9 c9 c10 p10 "},
      // Phases 2, 3, 5 stop; phase 1 and drawing go on.
      {"pause keeping the draw", 0x35A00000, "p1 c1 c2 p2 p7 c7 c8 p8 "},
      {"everything but phase 1", 0x3DE00000, "p1 c1 c2 p2 "},
      {"phase 4 children only", 0x00400000, "p1 c1 c2 p2 p3 c3 c4 p4 p5 c5 c6 p6 p7 p8 p9 c9 c10 p10 "},
      {"own phase 3 only", 0x10000000, "p1 c1 c2 p2 p3 c3 c4 p4 c5 c6 p7 c7 c8 p8 p9 c9 c10 p10 "},
      {"dead", 0x80000000, ""},
  };
  for (const Case& c : cases) {
    BTL::CTaskSystem s;
    Node* p = new Node(&s, "p");
    new Node(p, "c");
    p->SetFlags(c.flags);
    gLog.clear();
    s.RunPhase1();
    s.RunPhase2();
    s.RunPhase3();
    s.RunPhase4();
    s.RunPhase5();
    EXPECT_EQ(gLog, c.log) << c.name;
  }
}

TEST_F(TaskTree, TheAfterCallFollowsTheOldOwnBitAndTheCurrentDeadBit) {
  Node* a = new Node(system, "a");
  new Node(a, "k");
  // Setting its own skip bit in Update does not take back UpdatePost; the
  // child bit set there stops the children at once.
  a->onUpdate = [](Node* n) { n->AddFlags(BTL::CTask::OwnSkipBit(3) | BTL::CTask::ChildSkipBit(3)); };
  system->RunPhase3();
  EXPECT_EQ(gLog, "a5 a6 ");
  // From then on phase 3 passes it and its children by.
  gLog.clear();
  system->RunPhase3();
  EXPECT_EQ(gLog, "");
}

TEST_F(TaskTree, ATaskKilledInItsUpdateIsSilentThenReaped) {
  Node* a = new Node(system, "a");
  new Node(a, "k");
  Node* b = new Node(system, "b");
  a->onUpdate = [](Node* n) { n->AddFlags(BTL::CTask::kDead); };
  Frame(*system);
  // No UpdatePost, no phase-3 calls for the child, no phase 4 or 5 at all.
  EXPECT_EQ(gLog, "a1 k1 k2 a2 b1 b2 a3 k3 k4 a4 b3 b4 a5 b5 b6 b7 b8 b9 b10 ");
  EXPECT_EQ(BTL::CTask::FindById(system, a->GetId(), nullptr), nullptr);
  gLog.clear();
  system->Reap();
  EXPECT_EQ(gLog, "~k ~a ");
  EXPECT_EQ(system->GetTop(), b);
  EXPECT_EQ(b->GetPrevLink(), nullptr);
}

TEST_F(TaskTree, AChildThatRefusesReleaseKeepsItsDeadParent) {
  Node* a = new Node(system, "a");
  Node* k = new Node(a, "k");
  k->release = false;
  a->AddFlags(BTL::CTask::kDead);
  system->Reap();
  system->Reap();
  EXPECT_EQ(gLog, "");
  EXPECT_EQ(system->GetTop(), a);
  // Below a dead task everything counts as dead: the child is not called.
  system->RunPhase3();
  EXPECT_EQ(gLog, "");
  k->release = true;
  system->Reap();
  EXPECT_EQ(gLog, "~k ~a ");  // both in one reap, the child first
  EXPECT_EQ(system->GetTop(), nullptr);
}

TEST_F(TaskTree, ADeadChildIsReapedWhileItsLiveParentStays) {
  Node* a = new Node(system, "a");
  Node* k = new Node(a, "k");
  new Node(k, "g");
  Node* l = new Node(a, "l");
  k->AddFlags(BTL::CTask::kDead);
  EXPECT_EQ(a->CountDescendants(), 3u);
  system->Reap();
  EXPECT_EQ(gLog, "~g ~k ");
  EXPECT_EQ(a->GetFirstChild(), l);
  EXPECT_EQ(l->GetPrevLink(), a);
  EXPECT_EQ(a->CountDescendants(), 1u);
}

TEST_F(TaskTree, TasksMadeDuringAWalkRunWhenTheirListIsStillAhead) {
  Node* a = new Node(system, "a");
  Node* b = new Node(system, "b");
  a->onUpdate = [](Node* n) {
    if (!n->GetFirstChild()) new Node(n, "n");  // a child in the parent's Update: runs now
  };
  b->onUpdate = [this](Node* n) {
    if (n->GetNext() == nullptr && n->name == "b") new Node(system, "z");  // a later sibling: runs now too
  };
  system->RunPhase3();
  EXPECT_EQ(gLog, "a5 n5 n6 a6 b5 b6 z5 z6 ");
}

TEST_F(TaskTree, FindByIdSearchesDepthFirstAndRefusesTheDead) {
  Node* a = new Node(system, "a");
  Node* k = new Node(a, "k");
  Node* b = new Node(system, "b");
  EXPECT_EQ(BTL::CTask::FindById(system, k->GetId(), nullptr), k);
  EXPECT_EQ(BTL::CTask::FindById(system, b->GetId(), a), nullptr);  // not below a
  EXPECT_EQ(a->FindById(k->GetId(), a), k);
  a->KillChildren();
  EXPECT_TRUE(k->IsDead());
  EXPECT_FALSE(a->IsDead());
  EXPECT_EQ(BTL::CTask::FindById(system, k->GetId(), nullptr), nullptr);
}

TEST_F(TaskTree, DirectDeletionUnlinksFromEveryPosition) {
  Node* a = new Node(system, "a");
  Node* b = new Node(system, "b");
  Node* k1 = new Node(b, "k1");
  Node* k2 = new Node(b, "k2");
  Node* k3 = new Node(b, "k3");
  delete k2;  // a later sibling
  EXPECT_EQ(k1->GetNext(), k3);
  EXPECT_EQ(k3->GetPrevLink(), k1);
  delete k1;  // a first child
  EXPECT_EQ(b->GetFirstChild(), k3);
  EXPECT_EQ(k3->GetPrevLink(), b);
  delete a;  // the first top-level task
  EXPECT_EQ(system->GetTop(), b);
  EXPECT_EQ(b->GetPrevLink(), nullptr);
  // Ids go back to the pool: the next task takes the lowest free one.
  Node* c = new Node(system, "c");
  EXPECT_EQ(c->GetId(), 1u);
  EXPECT_EQ(b->GetNext(), c);
}

TEST_F(TaskTree, AnEmptyTreeDoesNothing) {
  Frame(*system);
  EXPECT_EQ(gLog, "");
}

}  // namespace
