/*
 * Rotates three copies of each registered block between a thread that writes and a thread that
 * reads. One process-wide state holds the block list and the two copy indices under one lock, so a
 * hand-over moves all blocks together. Submit ends the written frame, carries its content into a
 * free copy and returns the finished index; Acquire takes that index and turns the reader to it.
 * Blocks with a single copy are on the list too, but a hand-over leaves their pointers alone.
 */
#include "gfx/device/queue/frame_triple_buffer.h"

#include <cstring>

#include "engine/memory.h"
#include "engine/thread.h"

namespace {

struct HandOverState {
  Mutex lock;
  FrameTripleBuffer* head = nullptr;
  FrameTripleBuffer* tail = nullptr;
  size_t count = 0;
  int workIndex = 0;
  int drawIndex = -1;
  HandOverState() { MutexInit(&lock); }
};

HandOverState& State() {
  static HandOverState state;
  return state;
}

bool IsSingle(const FrameTripleBuffer* b) { return (b->flags & FrameTripleBuffer::kSingle) != 0; }

uint8_t* CopyAt(const FrameTripleBuffer* b, int index) {
  return b->data + static_cast<size_t>(b->stride) * static_cast<size_t>(index);
}

void PointWork(FrameTripleBuffer* b, int index) {
  if (!IsSingle(b) && b->data) b->work = CopyAt(b, index);
}

void PointDraw(FrameTripleBuffer* b, int index) {
  if (!IsSingle(b) && b->data) b->draw = index >= 0 ? CopyAt(b, index) : nullptr;
}

// Caller holds the lock.
void Link(HandOverState& s, FrameTripleBuffer* b) {
  if (b->registered) return;
  b->prev = s.tail;
  b->next = nullptr;
  if (s.tail)
    s.tail->next = b;
  else
    s.head = b;
  s.tail = b;
  b->registered = true;
  ++s.count;
}

void Unlink(HandOverState& s, FrameTripleBuffer* b) {
  if (!b->registered) return;
  if (b->prev)
    b->prev->next = b->next;
  else
    s.head = b->next;
  if (b->next)
    b->next->prev = b->prev;
  else
    s.tail = b->prev;
  b->prev = b->next = nullptr;
  b->registered = false;
  --s.count;
}

}  // namespace

bool FrameTripleBuffer::Init(FrameTripleBuffer* block, void* memory, uint32_t size, uint32_t flags) {
  if (!block) return false;
  *block = FrameTripleBuffer{};
  uint32_t copies = (flags & kSingle) ? 1 : 3;
  if (memory) {
    block->data = static_cast<uint8_t*>(memory);
    block->stride = block->copyLength = size;
    block->flags = flags;
  } else {
    // Above this size the rounding below would wrap round to 0.
    if (size > 0xFFFFFFF0u) return false;
    // Rounds up to 16 so that every copy starts aligned: 20 + 15 = 35, masked to 32.
    uint32_t stride = (size + 15u) & ~15u;
    void* p = MemAlloc(static_cast<uint64_t>(stride) * copies, 16);
    if (!p) return false;
    std::memset(p, 0, static_cast<size_t>(stride) * copies);
    block->data = static_cast<uint8_t*>(p);
    block->stride = block->copyLength = stride;
    block->flags = flags | kOwnsMemory;
  }
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  if (flags & kSingle) {
    block->work = block->draw = block->data;
  } else {
    block->work = CopyAt(block, s.workIndex);
    // The draw pointer stays null until the next acquire, even if a frame is being drawn now, as
    // this block has no finished copy yet.
    block->draw = nullptr;
  }
  Link(s, block);
  return true;
}

void FrameTripleBuffer::Destroy(FrameTripleBuffer* block) {
  if (!block) return;
  // The block leaves the list before its memory goes, or the next hand-over would touch a freed
  // copy.
  Unregister(block);
  if ((block->flags & kOwnsMemory) && block->data) MemFree(block->data);
  *block = FrameTripleBuffer{};
}

void FrameTripleBuffer::SetStride(FrameTripleBuffer* block, uint32_t length) {
  if (!block) return;
  block->copyLength = length < block->stride ? length : block->stride;
}

void FrameTripleBuffer::CopyElements(FrameTripleBuffer* block, int from, int to) {
  if (!block || !block->data) return;
  if (block->flags & (kNoCopy | kSingle)) return;
  if (from < 0 || from > 2 || to < 0 || to > 2 || from == to) return;
  uint8_t* dst = CopyAt(block, to);
  // Only the first word is reset; the rest of the copy keeps what an earlier frame left there.
  if (block->flags & kClearFirstWord) {
    if (block->stride >= 4) std::memset(dst, 0, 4);
    return;
  }
  uint32_t n = block->copyLength < block->stride ? block->copyLength : block->stride;
  std::memcpy(dst, CopyAt(block, from), n);
}

void FrameTripleBuffer::Register(FrameTripleBuffer* block) {
  if (!block) return;
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  Link(s, block);
}

void FrameTripleBuffer::Unregister(FrameTripleBuffer* block) {
  if (!block) return;
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  Unlink(s, block);
}

int FrameHandOverWorkIndex() {
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  return s.workIndex;
}

int FrameHandOverDrawIndex() {
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  return s.drawIndex;
}

int FrameHandOverSubmit() {
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  int current = s.workIndex;
  // At most two of the three copies are taken, so the search ends by 2: draw 0 and work 1 give 2.
  // A finished copy is kept out of the pick only once it is acquired, so the acquire has to come
  // before the next submit.
  int next = 0;
  while (next == s.drawIndex || next == current) ++next;
  // The content is copied first and the pointers move after, under one hold of the lock, so no
  // block is left behind on another index. CopyElements takes no lock itself and relies on this
  // one.
  for (FrameTripleBuffer* b = s.head; b; b = b->next) FrameTripleBuffer::CopyElements(b, current, next);
  s.workIndex = next;
  for (FrameTripleBuffer* b = s.head; b; b = b->next) PointWork(b, next);
  return current;
}

void FrameHandOverAcquire(int index) {
  if (index < 0 || index > 2) return;
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  s.drawIndex = index;
  for (FrameTripleBuffer* b = s.head; b; b = b->next) PointDraw(b, index);
}

size_t FrameHandOverBlockCount() {
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  return s.count;
}

void FrameHandOverResetForTest() {
  HandOverState& s = State();
  MutexGuard g(&s.lock);
  s.workIndex = 0;
  s.drawIndex = -1;
  for (FrameTripleBuffer* b = s.head; b; b = b->next) {
    PointWork(b, 0);
    PointDraw(b, -1);
  }
}
