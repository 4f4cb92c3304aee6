// The message router: a registry of state-machine nodes in priority order,
// run together by an update pass, with messages between them that are
// delivered at once or after a delay counted in update passes. Data of up to
// 16 bytes travels inside the message; longer data in a battle-heap copy
// that is freed once the message is delivered or cancelled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/core/fsm/fsm.h"
#include "battle/core/fsm/id_manager.h"

namespace BTL {

class CMsgRouter;

struct MsgRecord {
  uint32_t kind = 0;
  uint32_t value = 0;  // the sender's value; for a broadcast the receiver's id
  uint8_t hasData = 0;
  void* heapData = nullptr;  // data longer than 16 bytes
  uint32_t heapLength = 0;
  uint8_t inlineData[16] = {};
  uint32_t target = 0;
  uint32_t due = 0;
  uint8_t done = 0;
  uint32_t inlineLength = 0;

  const void* Data() const { return heapData ? heapData : (hasData ? inlineData : nullptr); }
  uint32_t Length() const { return heapData ? heapLength : inlineLength; }
};

class CMsgNode : public CFsm {
 public:
  static constexpr uint32_t kRefuseMessages = 0x80000000u;

  CMsgNode() = default;
  // A node that goes while registered leaves its router's list (its Term is
  // not run).
  ~CMsgNode() override;
  virtual void Init(uint64_t, uint64_t) {}
  virtual void Term() {}
  virtual void Poll() {}
  virtual void OnMessage(const MsgRecord&) {}

  uint32_t GetNodeId() const { return id_; }
  uint32_t GetPriority() const { return priority_; }
  void SetSkip(bool skip) { skip_ = skip ? 1 : 0; }
  CMsgRouter* GetRouter() const { return router_; }
  CMsgNode* GetNextNode() const { return next_; }

 private:
  friend class CMsgRouter;
  CMsgNode* prev_ = nullptr;
  CMsgNode* next_ = nullptr;
  uint32_t priority_ = 0;
  uint32_t id_ = 0;
  uint8_t skip_ = 0;
  CMsgRouter* router_ = nullptr;
};

class CMsgRouter : public CBase {
 public:
  static constexpr const char* kHeapTag = "MSG_ROUTER";
  static constexpr uint32_t kShutdown = 0x08000000u;

  CMsgRouter() { Init(); }
  // Frees the data copies of every message still queued.
  ~CMsgRouter() override;

  void Init();
  // After every node of lower or equal priority; runs the node's Init with
  // the two arguments; returns its new id (0 when the node is null or
  // already registered, or no id is left).
  uint32_t Register(CMsgNode* node, uint32_t priority, uint64_t a, uint64_t b);
  // Unlinks the node, runs its Term and frees its id; returns the id (0 for
  // a node of another router).
  uint32_t Unregister(CMsgNode* node);
  uint32_t UnregisterById(uint32_t id);
  CMsgNode* GetFirstNode() const { return sentinel_.next_; }
  CMsgNode* FindNode(uint32_t id) const;
  uint32_t GetNodeCount() const { return count_; }
  uint32_t GetClock() const { return clock_; }

  // PreUpdate, Update and PostUpdate of every node not marked to skip, in
  // list order; then the clock counts one.
  void UpdatePass();
  // Poll of every node in list order.
  void PollPass();
  // A message to one node, due after `delay` update passes. Delay 0 is
  // handed over before Send returns (unless the node refuses messages);
  // a message to an id no node holds is dropped.
  void Send(uint32_t target, uint32_t kind, uint32_t value, uint32_t delay, const void* data, uint32_t length);
  // Send to every node, with its id as target and value.
  void Broadcast(uint32_t kind, uint32_t delay, const void* data, uint32_t length);
  // Delivers every queued message that is due, then drops the done ones.
  void DeliverPass();
  void Cancel(uint32_t target, uint32_t kind);
  void CancelAll();
  void Shutdown();
  size_t QueuedCount() const { return queue_.size(); }

 private:
  friend class CMsgNode;
  // Unlinks the node and frees its id.
  void Unlink(CMsgNode* node);
  static void FreeData(MsgRecord& r);
  void Hand(CMsgNode* node, const MsgRecord& r);

  CMsgNode sentinel_;
  uint32_t count_ = 0;
  CIDManager ids_;
  std::vector<MsgRecord> queue_;
  uint32_t clock_ = 0;
};

}  // namespace BTL
