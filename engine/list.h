// Doubly linked lists threaded through caller-owned records. Each record
// carries an IntrusiveLink at a fixed offset, so linking and unlinking never
// allocate. Iterate with Next(list, nullptr) .. Next(list, rec) until null;
// read the next record before removing the current one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/thread.h"

// The two links inside a record; both null while the record is in no list.
struct IntrusiveLink {
  void* prev;
  void* next;
};

// No lock: the owner serialises access. The count is 16-bit, so a list holds
// at most 65535 records.
struct IntrusiveList {
  void* head;
  void* tail;
  uint16_t count;
  uint16_t linkOffset;  // where the IntrusiveLink lies inside each record

  static void Init(IntrusiveList* list, uint16_t linkOffset);
  static void PushBack(IntrusiveList* list, void* record);
  static void PushFront(IntrusiveList* list, void* record);
  // Before `position`; a null position appends.
  static void InsertBefore(IntrusiveList* list, void* position, void* record);
  // Unlinks the record and clears its link. A record that plainly is not in
  // this list (an end link null while it is not that end) is left alone.
  static void Remove(IntrusiveList* list, void* record);
  // The record's next / previous; given null, the head / tail.
  static void* Next(const IntrusiveList* list, const void* record);
  static void* Prev(const IntrusiveList* list, const void* record);
  // index steps from the head; null past the end.
  static void* At(const IntrusiveList* list, uint32_t index);
  static bool Contains(const IntrusiveList* list, const void* record);
  // The list owns no memory: both do nothing.
  static void Term(IntrusiveList* list);
  static void Release(IntrusiveList* list);

  static IntrusiveLink* LinkOf(const IntrusiveList* list, const void* record) {
    return reinterpret_cast<IntrusiveLink*>(const_cast<char*>(static_cast<const char*>(record)) + list->linkOffset);
  }
};

// An IntrusiveList with its own mutex around every operation.
struct LockedList {
  IntrusiveList list;
  Mutex lock;

  static void Init(LockedList* list, uint16_t linkOffset);
  static void Term(LockedList* list);
  static void PushBack(LockedList* list, void* record);
  static void PushFront(LockedList* list, void* record);
  static void InsertBefore(LockedList* list, void* position, void* record);
  static void Remove(LockedList* list, void* record);
  static void* Next(LockedList* list, const void* record);
  static void* Prev(LockedList* list, const void* record);
  static void* At(LockedList* list, uint32_t index);
  static bool Contains(LockedList* list, const void* record);
};
