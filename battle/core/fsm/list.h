// The battle's intrusive lists: the doubly linked list, whose items carry
// both links and a 64-bit user value, and a singly linked form whose items
// carry only a next link. Items belong to whoever made them, and a list
// never frees one.
#pragma once
#include <cstdint>

#include "battle/core/fsm/base.h"

namespace BTL {

class CList;

class CListItem : public CBase {
 public:
  CListItem() = default;
  CListItem* GetPrev() const { return prev_; }
  CListItem* GetNext() const { return next_; }
  uint64_t GetUser() const { return user_; }
  void SetUser(uint64_t user) { user_ = user; }

 private:
  friend class CList;
  CListItem* prev_ = nullptr;
  CListItem* next_ = nullptr;
  uint64_t user_ = 0;
};

class CList : public CBase {
 public:
  CList() = default;
  // Empty: no head, no tail, count 0 (the items are not touched).
  void InitList();
  void PushFront(CListItem* item);
  void Append(CListItem* item);
  // The same, storing the item's user value in the step.
  void PushFront(CListItem* item, uint64_t user);
  void Append(CListItem* item, uint64_t user);
  // Unlinks the item and clears its links. An item that is plainly not in
  // this list (no links and not its head) is left alone.
  void Remove(CListItem* item);
  CListItem* PopHead();
  CListItem* PopTail();
  CListItem* GetHead() const { return head_; }
  CListItem* GetTail() const { return tail_; }
  uint32_t GetCount() const { return count_; }
  bool Contains(const CListItem* item) const;

 private:
  CListItem* head_ = nullptr;
  CListItem* tail_ = nullptr;
  uint32_t count_ = 0;
};

class CSList;

class CSListItem : public CBase {
 public:
  CSListItem() = default;
  CSListItem* GetNext() const { return next_; }

 private:
  friend class CSList;
  CSListItem* next_ = nullptr;
};

// Head, tail and count, as CList; an item's removal goes through the item
// before it, the only link an item has.
class CSList : public CBase {
 public:
  CSList() = default;
  void InitList();
  void PushFront(CSListItem* item);
  void Append(CSListItem* item);
  // Unlinks and returns the item after `after` (the head when `after` is
  // null); null when there is none.
  CSListItem* TakeNext(CSListItem* after);
  CSListItem* GetHead() const { return head_; }
  CSListItem* GetTail() const { return tail_; }
  uint32_t GetCount() const { return count_; }

 private:
  CSListItem* head_ = nullptr;
  CSListItem* tail_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace BTL
