/*
 * Keeps nodes in a linked list sorted by priority and carries messages between them through a
 * queue of records. Send hands a message straight to its node when the delay is 0 and otherwise
 * queues it with a due clock value. UpdatePass advances that clock, and DeliverPass compares it
 * with the queue, so delayed messages need both passes to be run. A record that is done or
 * cancelled is only marked, and the next DeliverPass removes it.
 */
#include "battle/core/msg_router.h"

#include <cstring>

namespace BTL {

CMsgRouter::~CMsgRouter() {
  for (MsgRecord& r : queue_) FreeData(r);
  for (CMsgNode* n = sentinel_.next_; n;) {
    CMsgNode* next = n->next_;
    n->prev_ = n->next_ = nullptr;
    // With router_ cleared, a node that outlives the router does not call Unlink on it from its
    // own destructor.
    n->router_ = nullptr;
    n = next;
  }
}

void CMsgRouter::Init() {
  InitBase();
  sentinel_.Init(0, 0);
  ids_.Init(1, 0xFFFFFFFF);
  count_ = 0;
  clock_ = 0;
  SetStateWord(0x30000000);
}

uint32_t CMsgRouter::Register(CMsgNode* node, uint32_t priority, uint64_t a, uint64_t b) {
  if (!node || node->router_) return 0;
  // Id 0 stands for no node: here it means failure, and FindNode rejects it.
  const uint32_t id = uint32_t(ids_.Allocate());
  if (id == 0) return 0;
  CMsgNode* after = &sentinel_;
  while (after->next_ && after->next_->priority_ <= priority) after = after->next_;
  node->Init(a, b);
  ++count_;
  node->priority_ = priority;
  node->id_ = id;
  node->prev_ = after;
  node->next_ = after->next_;
  if (after->next_) after->next_->prev_ = node;
  after->next_ = node;
  node->router_ = this;
  return id;
}

CMsgNode::~CMsgNode() {
  if (router_) router_->Unlink(this);
}

void CMsgRouter::Unlink(CMsgNode* node) {
  // The sentinel heads the list, so a linked node has a non-null prev_ and the first node needs no
  // special case.
  node->prev_->next_ = node->next_;
  if (node->next_) node->next_->prev_ = node->prev_;
  node->prev_ = node->next_ = nullptr;
  --count_;
  ids_.Release(node->id_);
  node->router_ = nullptr;
}

uint32_t CMsgRouter::Unregister(CMsgNode* node) {
  if (!node || node->router_ != this) return 0;
  const uint32_t id = node->id_;
  Unlink(node);
  node->router_ = this;  // Term may still ask for its router
  node->Term();
  node->router_ = nullptr;
  return id;
}

uint32_t CMsgRouter::UnregisterById(uint32_t id) { return Unregister(FindNode(id)); }

CMsgNode* CMsgRouter::FindNode(uint32_t id) const {
  if (id == 0) return nullptr;
  for (CMsgNode* n = sentinel_.next_; n; n = n->next_)
    if (n->id_ == id) return n;
  return nullptr;
}

void CMsgRouter::UpdatePass() {
  for (CMsgNode* n = sentinel_.next_; n; n = n->next_) {
    if (n->skip_) continue;
    n->PreUpdate();
    n->Update();
    n->PostUpdate();
  }
  ++clock_;
}

void CMsgRouter::PollPass() {
  for (CMsgNode* n = sentinel_.next_; n; n = n->next_) n->Poll();
}

void CMsgRouter::FreeData(MsgRecord& r) {
  if (r.heapData) BtlHeapFree(r.heapData);
  r.heapData = nullptr;
  r.heapLength = 0;
}

void CMsgRouter::Hand(CMsgNode* node, const MsgRecord& r) {
  if (node && !(node->StateWord() & CMsgNode::kRefuseMessages)) node->OnMessage(r);
}

void CMsgRouter::Send(uint32_t target, uint32_t kind, uint32_t value, uint32_t delay, const void* data,
                      uint32_t length) {
  CMsgNode* node = FindNode(target);
  if (!node) return;  // nothing to deliver to: dropped before any copy is made
  MsgRecord r;
  r.kind = kind;
  r.value = value;
  r.target = target;
  // With the clock at 4, a delay of 2 gives due 6, reached after two more update passes.
  r.due = clock_ + delay;
  if (data && length > 0) {
    r.hasData = 1;
    if (length <= sizeof r.inlineData) {
      std::memcpy(r.inlineData, data, length);
      r.inlineLength = length;
    } else {
      r.heapData = BtlHeapAlloc(kHeapTag, length, "MsgData", 16);
      if (!r.heapData) return;  // no room for the data: the message cannot travel
      std::memcpy(r.heapData, data, length);
      r.heapLength = length;
    }
  }
  if (r.due != clock_) {
    queue_.push_back(r);
    return;
  }
  Hand(node, r);
  FreeData(r);
}

void CMsgRouter::Broadcast(uint32_t kind, uint32_t delay, const void* data, uint32_t length) {
  for (CMsgNode* n = sentinel_.next_; n;) {
    CMsgNode* next = n->next_;  // a receiver may unregister itself
    Send(n->id_, kind, n->id_, delay, data, length);
    n = next;
  }
}

void CMsgRouter::DeliverPass() {
  // By index: a receiver may send, which grows the queue.
  for (size_t i = 0; i < queue_.size(); ++i) {
    // The signed difference survives clock wrap-around: due 1 at clock 0xFFFFFFFF gives 2, so the
    // message still waits.
    if (queue_[i].done || int32_t(queue_[i].due - clock_) > 0) continue;
    queue_[i].done = 1;
    // Work on a copy, because a send by the receiver can reallocate the queue. Clearing the queued
    // pointer makes the copy the sole owner of the heap data, so a Cancel during delivery cannot
    // free it early.
    MsgRecord r = queue_[i];
    queue_[i].heapData = nullptr;
    // The target is looked up again, so a message whose node has left since Send is dropped, and
    // its data is still freed below.
    Hand(FindNode(r.target), r);
    FreeData(r);
  }
  size_t kept = 0;
  for (size_t i = 0; i < queue_.size(); ++i)
    if (!queue_[i].done) queue_[kept++] = queue_[i];
  queue_.resize(kept);
}

void CMsgRouter::Cancel(uint32_t target, uint32_t kind) {
  for (MsgRecord& r : queue_) {
    if (r.done || r.target != target || r.kind != kind) continue;
    // Marking instead of erasing keeps the indexes of a running DeliverPass valid. QueuedCount
    // includes the record until that pass compacts the queue.
    r.done = 1;
    FreeData(r);
  }
}

void CMsgRouter::CancelAll() {
  for (MsgRecord& r : queue_) {
    r.done = 1;
    FreeData(r);
  }
}

void CMsgRouter::Shutdown() {
  SetStateWord(StateWord() | kShutdown);
  CancelAll();
}

}  // namespace BTL
