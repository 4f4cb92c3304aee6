/*
 * Links items through pointers stored in the items themselves, so adding and unlinking allocate
 * nothing. Both lists keep one invariant: head and tail are both null when the count is 0, and
 * otherwise the tail's next link is null. The pops go through Remove, which does the unlinking for
 * the doubly linked list.
 */
#include "battle/core/fsm/list.h"

namespace BTL {

void CList::InitList() {
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

void CList::PushFront(CListItem* item) {
  if (!item) return;
  // The old links are overwritten, not unlinked, so the item must not be in a list already.
  item->prev_ = nullptr;
  item->next_ = head_;
  if (head_)
    head_->prev_ = item;
  else
    tail_ = item;
  head_ = item;
  ++count_;
}

void CList::Append(CListItem* item) {
  if (!item) return;
  item->next_ = nullptr;
  item->prev_ = tail_;
  if (tail_)
    tail_->next_ = item;
  else
    head_ = item;
  tail_ = item;
  ++count_;
}

void CList::PushFront(CListItem* item, uint64_t user) {
  if (!item) return;
  item->user_ = user;
  PushFront(item);
}

void CList::Append(CListItem* item, uint64_t user) {
  if (!item) return;
  item->user_ = user;
  Append(item);
}

void CList::Remove(CListItem* item) {
  if (!item || count_ == 0) return;
  // An item without a previous link can only be the head, and one without a next link only the
  // tail. These tests don't walk the list; Contains does.
  if (!item->prev_ && head_ != item) return;
  if (!item->next_ && tail_ != item) return;
  if (item->prev_)
    item->prev_->next_ = item->next_;
  else
    head_ = item->next_;
  if (item->next_)
    item->next_->prev_ = item->prev_;
  else
    tail_ = item->prev_;
  // With its links cleared, an item removed twice stops at the head test above.
  item->prev_ = nullptr;
  item->next_ = nullptr;
  --count_;
}

CListItem* CList::PopHead() {
  CListItem* item = head_;
  // An empty list passes null here, which Remove ignores.
  Remove(item);
  return item;
}

CListItem* CList::PopTail() {
  CListItem* item = tail_;
  Remove(item);
  return item;
}

bool CList::Contains(const CListItem* item) const {
  for (const CListItem* i = head_; i; i = i->next_)
    if (i == item) return true;
  return false;
}

// ---- the singly linked form ----

void CSList::InitList() {
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

void CSList::PushFront(CSListItem* item) {
  if (!item) return;
  item->next_ = head_;
  head_ = item;
  if (!tail_) tail_ = item;
  ++count_;
}

void CSList::Append(CSListItem* item) {
  if (!item) return;
  item->next_ = nullptr;
  if (tail_)
    tail_->next_ = item;
  else
    head_ = item;
  tail_ = item;
  ++count_;
}

CSListItem* CSList::TakeNext(CSListItem* after) {
  CSListItem* item = after ? after->next_ : head_;
  if (!item) return nullptr;
  if (after)
    after->next_ = item->next_;
  else
    head_ = item->next_;
  // Taking the tail makes its predecessor the tail; with a single item, after is null and so the
  // tail becomes null too.
  if (tail_ == item) tail_ = after;
  item->next_ = nullptr;
  --count_;
  return item;
}

}  // namespace BTL
