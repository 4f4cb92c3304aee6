// A small fixed list of timed events with one callback for the whole list.
// Events are posted with a delay in ticks, counted down once per tick and
// handed to the callback when due; a callback answering false marks the
// event handled and the tick removes it, one answering true keeps it and
// sees it again on every later tick.
#pragma once
#include <cstdint>
#include <memory>

struct NpcEventNode {
  uint64_t first = 0;
  uint64_t second = 0;
  int32_t kind = -1;
  int32_t delay = 0;
  uint64_t extra = 0;
  uint8_t flag = 0;
  // -1 free, 0 live, 1 dead.
  int32_t state = -1;
  NpcEventNode* prev = nullptr;
  NpcEventNode* next = nullptr;
};

// What is posted: the values of a node before its state and links.
struct NpcEvent {
  uint64_t first = 0;
  uint64_t second = 0;
  int32_t kind = 0;
  int32_t delay = 0;
  uint64_t extra = 0;
  uint8_t flag = 0;
};

class NpcEventList {
 public:
  using Callback = bool (*)(NpcEventNode* node);

  // Every field empty, as before Init.
  void Clear();
  // A new array of `capacity` free nodes (the old one freed first).
  bool Init(uint32_t capacity);
  void Destroy();
  bool IsValid() const { return nodes_ && callback_ && capacity_ > 0; }
  bool HasCallback() const { return callback_ != nullptr; }
  void SetCallback(Callback cb) { callback_ = cb; }
  int32_t GetCount() const { return used_; }
  uint32_t GetCapacity() const { return capacity_; }
  NpcEventNode* GetHead() const { return head_; }

  // Into the lowest free node, linked at the head; ignored when full.
  void Post(const NpcEvent* event);
  // Delay below 1: handed to the callback at once and never stored (true
  // when the callback answered false); otherwise posted (false).
  bool Dispatch(uint64_t first, uint64_t second, int32_t kind, int32_t delay, uint64_t extra);
  void Remove(NpcEventNode* node);
  // True (and the node dead) when the callback answers false.
  bool RunCallback(NpcEventNode* node);
  void Tick();
  void RemoveAll();
  static void ResetNode(NpcEventNode* node);

 private:
  std::unique_ptr<NpcEventNode[]> nodes_;
  NpcEventNode* head_ = nullptr;
  int32_t used_ = 0;
  uint32_t capacity_ = 0;
  Callback callback_ = nullptr;
};
