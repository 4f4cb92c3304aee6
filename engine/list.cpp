/*
 * Links caller-owned records by rewriting the two pointers inside them, and keeps head, tail and
 * count in step with those links. LinkOf turns a record's address into its link's address by
 * adding linkOffset, so Init must run before any other call on a list. The LockedList functions
 * hold the mutex for one call and hand the work to the unlocked version.
 */
#include "engine/list.h"

void IntrusiveList::Init(IntrusiveList* list, uint16_t linkOffset) {
  list->head = nullptr;
  list->tail = nullptr;
  list->count = 0;
  list->linkOffset = linkOffset;
}

// The record must not be linked already: its old neighbours would keep pointing at it while its
// own links changed. In an empty list it becomes both tail and head.
void IntrusiveList::PushBack(IntrusiveList* list, void* record) {
  IntrusiveLink* link = LinkOf(list, record);
  link->prev = list->tail;
  link->next = nullptr;
  if (list->tail)
    LinkOf(list, list->tail)->next = record;
  else
    list->head = record;
  list->tail = record;
  ++list->count;
}

void IntrusiveList::PushFront(IntrusiveList* list, void* record) {
  IntrusiveLink* link = LinkOf(list, record);
  link->prev = nullptr;
  link->next = list->head;
  if (list->head)
    LinkOf(list, list->head)->prev = record;
  else
    list->tail = record;
  list->head = record;
  ++list->count;
}

void IntrusiveList::InsertBefore(IntrusiveList* list, void* position, void* record) {
  if (!position) {
    PushBack(list, record);
    return;
  }
  // The head has no predecessor, so the general path below would work out a link address from a
  // null record.
  if (position == list->head) {
    PushFront(list, record);
    return;
  }
  IntrusiveLink* at = LinkOf(list, position);
  IntrusiveLink* link = LinkOf(list, record);
  link->prev = at->prev;
  link->next = position;
  // This needs the old at->prev, so it must run before the next line overwrites it.
  LinkOf(list, at->prev)->next = record;
  at->prev = record;
  ++list->count;
}

void IntrusiveList::Remove(IntrusiveList* list, void* record) {
  IntrusiveLink* link = LinkOf(list, record);
  // Unlinking a record that is not here would cut the list at its ends.
  if ((!link->prev && list->head != record) || (!link->next && list->tail != record)) return;
  if (link->prev)
    LinkOf(list, link->prev)->next = link->next;
  else
    list->head = link->next;
  if (link->next)
    LinkOf(list, link->next)->prev = link->prev;
  else
    list->tail = link->prev;
  // Cleared links are what the test at the top relies on: a second Remove finds a null prev on a
  // record that is not the head, and returns.
  link->prev = nullptr;
  link->next = nullptr;
  --list->count;
}

void* IntrusiveList::Next(const IntrusiveList* list, const void* record) {
  return record ? LinkOf(list, record)->next : list->head;
}

void* IntrusiveList::Prev(const IntrusiveList* list, const void* record) {
  return record ? LinkOf(list, record)->prev : list->tail;
}

void* IntrusiveList::At(const IntrusiveList* list, uint32_t index) {
  // With index 2 the loop takes two steps; a null record stops it early.
  void* r = list->head;
  while (r && index--) r = LinkOf(list, r)->next;
  return r;
}

bool IntrusiveList::Contains(const IntrusiveList* list, const void* record) {
  for (void* r = list->head; r; r = LinkOf(list, r)->next)
    if (r == record) return true;
  return false;
}

void IntrusiveList::Term(IntrusiveList*) {}
void IntrusiveList::Release(IntrusiveList*) {}

void LockedList::Init(LockedList* list, uint16_t linkOffset) {
  // The guard on the next line locks this mutex, so it has to be initialised first.
  MutexInit(&list->lock);
  MutexGuard g(&list->lock);
  IntrusiveList::Init(&list->list, linkOffset);
}

void LockedList::Term(LockedList* list) {
  if (!list->lock.initialised) return;
  // Taking the lock once waits for a thread still inside an operation before the mutex is
  // destroyed.
  MutexLock(&list->lock);
  MutexUnlock(&list->lock);
  MutexTerm(&list->lock);
}

void LockedList::PushBack(LockedList* list, void* record) {
  MutexGuard g(&list->lock);
  IntrusiveList::PushBack(&list->list, record);
}

void LockedList::PushFront(LockedList* list, void* record) {
  MutexGuard g(&list->lock);
  IntrusiveList::PushFront(&list->list, record);
}

void LockedList::InsertBefore(LockedList* list, void* position, void* record) {
  MutexGuard g(&list->lock);
  IntrusiveList::InsertBefore(&list->list, position, record);
}

void LockedList::Remove(LockedList* list, void* record) {
  MutexGuard g(&list->lock);
  IntrusiveList::Remove(&list->list, record);
}

// The lock covers a single step. Between two calls another thread may unlink the returned record,
// so a complete walk needs the other threads to hold still.
void* LockedList::Next(LockedList* list, const void* record) {
  MutexGuard g(&list->lock);
  return IntrusiveList::Next(&list->list, record);
}

void* LockedList::Prev(LockedList* list, const void* record) {
  MutexGuard g(&list->lock);
  return IntrusiveList::Prev(&list->list, record);
}

void* LockedList::At(LockedList* list, uint32_t index) {
  MutexGuard g(&list->lock);
  return IntrusiveList::At(&list->list, index);
}

bool LockedList::Contains(LockedList* list, const void* record) {
  MutexGuard g(&list->lock);
  return IntrusiveList::Contains(&list->list, record);
}
