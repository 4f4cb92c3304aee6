// The message router: priority order, delivery at once or after update
// passes, data copies on the battle heap freed after delivery or cancel.
#include "battle/core/msg_router.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/core/fsm/heap.h"

namespace {

// Records what the router calls: lifecycle and pass callbacks append a letter plus the node's name
// to a log shared between nodes, which shows their relative order, while messages are kept per
// node as "kind:value" with ":data" added when there is any.
struct Node : BTL::CMsgNode {
  std::string name;
  std::string* log;
  std::vector<std::string> got;
  Node(std::string n, std::string* l) : name(std::move(n)), log(l) {}
  void Init(uint64_t a, uint64_t) override { *log += "i" + name + std::to_string(a) + " "; }
  void Term() override { *log += "t" + name + " "; }
  void DefaultUpdate() override { *log += "u" + name + " "; }
  void Poll() override { *log += "p" + name + " "; }
  void OnMessage(const BTL::MsgRecord& r) override {
    std::string s = std::to_string(r.kind) + ":" + std::to_string(r.value);
    // The length is passed explicitly because message data carries no terminating zero of its own.
    if (r.Data()) s += ":" + std::string(static_cast<const char*>(r.Data()), r.Length());
    got.push_back(s);
  }
};

TEST(MsgRouter, NodesRunInPriorityOrderAndLeaveCleanly) {
  std::string log;
  BTL::CMsgRouter router;
  EXPECT_EQ(router.StateWord(), 0x30000000u);
  // Declared after the router, the nodes are destroyed before it, so those still registered unlink
  // themselves from a live router.
  Node a("a", &log), b("b", &log), c("c", &log);
  const uint32_t ia = router.Register(&a, 5, 1, 0);
  router.Register(&b, 2, 2, 0);
  router.Register(&c, 5, 3, 0);                 // equal priority: after a
  EXPECT_EQ(router.Register(&c, 1, 0, 0), 0u);  // already registered
  EXPECT_EQ(router.GetNodeCount(), 3u);
  c.SetSkip(true);
  router.UpdatePass();
  router.PollPass();
  // b has priority 2 and so runs before a, although it registered later. c is skipped by the
  // update pass but still polled, hence "pc" without "uc".
  EXPECT_EQ(log, "ia1 ib2 ic3 ub ua pb pa pc ");
  EXPECT_EQ(router.GetClock(), 1u);
  log.clear();
  EXPECT_EQ(router.UnregisterById(ia), ia);
  EXPECT_EQ(router.FindNode(ia), nullptr);
  EXPECT_EQ(a.GetRouter(), nullptr);
  EXPECT_EQ(router.GetFirstNode(), &b);
  EXPECT_EQ(log, "ta ");
}

TEST(MsgRouter, DelaysCountUpdatePassesAndUnknownIdsAreDropped) {
  std::string log;
  BTL::CMsgRouter router;
  Node a("a", &log);
  const uint32_t id = router.Register(&a, 0, 0, 0);
  router.Send(id, 7, 1, 0, "hi", 2);
  // ASSERT rather than EXPECT, so that a missing message ends the test before got[0] is read.
  ASSERT_EQ(a.got.size(), 1u);  // before Send returned
  EXPECT_EQ(a.got[0], "7:1:hi");
  EXPECT_EQ(router.QueuedCount(), 0u);
  router.Send(id, 8, 2, 2, nullptr, 0);
  router.Send(id + 5, 9, 0, 0, "x", 1);  // no such node
  EXPECT_EQ(router.QueuedCount(), 1u);
  // The message is due at clock 2. This pass sees clock 0 and the next one clock 1, so both leave
  // it queued; the third sees clock 2 and delivers it.
  router.DeliverPass();
  router.UpdatePass();
  router.DeliverPass();
  EXPECT_EQ(a.got.size(), 1u);
  router.UpdatePass();
  router.DeliverPass();
  ASSERT_EQ(a.got.size(), 2u);
  EXPECT_EQ(a.got[1], "8:2");
  EXPECT_EQ(router.QueuedCount(), 0u);
  // A node whose status word's top bit is set takes nothing.
  a.SetStateWord(a.StateWord() | BTL::CMsgNode::kRefuseMessages);
  router.Send(id, 1, 1, 0, nullptr, 0);
  EXPECT_EQ(a.got.size(), 2u);
}

TEST(MsgRouter, LongDataTravelsInAHeapCopyFreedAfterDeliveryOrCancel) {
  std::string log;
  // Heap blocks are compared with this starting count, so blocks that were already live do not
  // matter.
  const int64_t before = BTL::BtlHeapLiveBlocks();
  BTL::CMsgRouter router;
  Node a("a", &log), b("b", &log);
  const uint32_t ia = router.Register(&a, 0, 0, 0);
  router.Register(&b, 1, 0, 0);
  // One byte more than the inline buffer holds, which forces a heap copy for each send.
  const std::string longText = "seventeen bytes!!";  // 17
  router.Send(ia, 1, 0, 1, longText.data(), uint32_t(longText.size()));
  router.Send(ia, 2, 0, 1, longText.data(), uint32_t(longText.size()));
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before + 2);
  // Kind 2 alone is cancelled, and its copy is freed at once, without waiting for a DeliverPass.
  router.Cancel(ia, 2);
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before + 1);
  router.UpdatePass();
  router.DeliverPass();
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0], "1:0:" + longText);
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before);
  // A broadcast names each receiver as target and value.
  router.Broadcast(3, 0, longText.data(), 16);
  // Exactly 16 bytes is the longest data that still fits inline.
  EXPECT_EQ(a.got.back(), "3:" + std::to_string(ia) + ":" + longText.substr(0, 16));
  ASSERT_EQ(b.got.size(), 1u);
  // Left undelivered on purpose, with four passes' margin over the usual delay of 1, so that
  // Shutdown has a live copy to free.
  router.Send(ia, 4, 0, 5, longText.data(), uint32_t(longText.size()));
  router.Shutdown();
  EXPECT_NE(router.StateWord() & BTL::CMsgRouter::kShutdown, 0u);
  EXPECT_EQ(BTL::BtlHeapLiveBlocks(), before);
}

}  // namespace
