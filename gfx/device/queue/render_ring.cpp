/*
 * Carries render commands from the work thread to the draw thread through one circular buffer.
 * Posting helpers and CopyData reserve space through Alloc, which advances a write position that
 * the draw side can't see until Publish stores it in the per-frame cell. RunAll then executes
 * records up to the position handed over with the drawn frame and frees their space by moving the
 * atomic read position. Init must succeed before records can be allocated.
 */
#include "gfx/device/queue/render_ring.h"

#include "engine/memory.h"

namespace {
constexpr uint32_t kPtr = sizeof(void*);

uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }
}  // namespace

// A ready ring is torn down first, so Init may be repeated. A failed buffer allocation destroys
// the cell again, which lets Term treat a null base_ as "nothing to free".
bool RenderRing::Init(uint32_t size, uint32_t cellFlags) {
  Term();
  // Ring size and record sizes are both multiples of 4, so the space left at the end is either
  // zero or enough for a zero length word.
  size &= ~3u;
  if (size < 16) size = 16;
  if (!FrameTripleBuffer::Init(&published_, nullptr, 8, cellFlags)) return false;
  base_ = static_cast<uint8_t*>(MemAlloc(size, 16));
  if (!base_) {
    FrameTripleBuffer::Destroy(&published_);
    return false;
  }
  std::memset(base_, 0, size);
  size_ = size;
  readPos_.store(base_, std::memory_order_release);
  writePos_ = base_;
  mark_ = nullptr;
  overflow_ = false;
  Publish();
  return true;
}

void RenderRing::Term() {
  if (!base_) return;
  FrameTripleBuffer::Destroy(&published_);
  MemFree(base_);
  base_ = nullptr;
  size_ = 0;
  readPos_.store(nullptr);
  writePos_ = mark_ = nullptr;
  overflow_ = false;
}

// Needs contiguous space: the gap up to the reader, the tail, or the start after a wrap. Gaps that
// end at the reader must be strictly larger than the record, because equal positions mean an empty
// ring. With 108 bytes and the reader at the base, three 36-byte records fill the tail and a
// fourth is refused.
uint8_t* RenderRing::Alloc(uint32_t n) {
  if (!base_) {
    overflow_ = true;
    return nullptr;
  }
  // Every record holds at least its header, so the reader can always run it.
  uint32_t s = n > 0xFFFFFFF0u ? 0xFFFFFFF0u : RoundUp4(n);
  if (s < kHeaderBytes) s = kHeaderBytes;
  uint8_t* end = base_ + size_;
  uint8_t* r = readPos_.load(std::memory_order_acquire);
  uint8_t* w = writePos_;
  uint8_t* at = nullptr;
  if (w < r) {
    if (static_cast<size_t>(r - w) > s) at = w;
  } else if (static_cast<size_t>(end - w) >= s) {
    at = w;
  } else if (static_cast<size_t>(r - base_) > s) {
    // Tells the reader to wrap here. With no bytes left, the reader notices the end by itself.
    if (end - w >= 4) StoreCommandField<uint32_t>(w, 0);
    at = base_;
  }
  if (!at) {
    overflow_ = true;
    return nullptr;
  }
  StoreCommandField<uint32_t>(at, s);
  // A raw or data record stays runnable; AllocCommand replaces this executor with the real one.
  StoreCommandField<RenderExecutor>(at + kExecutorOffset, &RunNoOpCommand);
  writePos_ = at + s;
  return at;
}

uint8_t* RenderRing::AllocCommand(RenderExecutor executor, uint32_t bodyBytes) {
  if (bodyBytes > 0xFFFF0000u) return nullptr;
  uint8_t* rec = Alloc(kHeaderBytes + bodyBytes);
  if (!rec) return nullptr;
  StoreCommandField<RenderExecutor>(rec + kExecutorOffset, executor);
  return rec + kHeaderBytes;
}

void RenderRing::BeginBatch() {
  mark_ = writePos_;
  overflow_ = false;
}

bool RenderRing::EndBatch() {
  bool ok = !overflow_;
  // Rewinding the write position is enough to drop the batch, since later records overwrite its
  // bytes. Publish must not run inside a batch, or the reader could be sent to the dropped
  // position.
  if (overflow_ && mark_) writePos_ = mark_;
  mark_ = nullptr;
  return ok;
}

void RenderRing::Publish() {
  if (!base_ || !published_.work) return;
  StoreCommandField<uint8_t*>(published_.work, writePos_);
}

uint8_t* RenderRing::Published() const {
  uint8_t* cell = published_.draw;
  // With no cell to draw from, the read position stands in, so HasCommands reports false and
  // RunAll runs nothing.
  if (!cell) return readPos_.load(std::memory_order_relaxed);
  return LoadCommandField<uint8_t*>(cell);
}

bool RenderRing::HasCommands() const {
  if (!base_) return false;
  return readPos_.load(std::memory_order_relaxed) != Published();
}

void RenderRing::RunAll() {
  if (!base_) return;
  uint8_t* end = base_ + size_;
  uint8_t* target = Published();
  uint8_t* p = readPos_.load(std::memory_order_relaxed);
  while (p != target) {
    // Follows the writer's wrap: either the tail has no room for a length word or a zero word
    // marks it as skipped.
    if (end - p < 4 || LoadCommandField<uint32_t>(p) == 0) {
      p = base_;
      continue;
    }
    uint32_t len = LoadCommandField<uint32_t>(p);
    RunRingRecord(p);
    p += len;
  }
  // Space is given back once for the whole run, so data copied by CopyData stays intact while
  // later commands of the same run read it.
  readPos_.store(target, std::memory_order_release);
}

uint8_t* RenderRing::CopyData(const void* data, uint32_t n) {
  if (n > 0xFFFF0000u) {
    overflow_ = true;
    return nullptr;
  }
  uint8_t* rec = Alloc(n + kDataHeaderBytes);
  if (!rec) return nullptr;
  uint8_t* copy = rec + kDataHeaderBytes;
  if (data && n) std::memcpy(copy, data, n);
  return copy;
}

// Steps by the length word and ignores the executor's result, because rounding to 4 can leave
// padding after the body.
uint8_t* RunRingRecord(uint8_t* record) {
  uint32_t len = LoadCommandField<uint32_t>(record);
  RunCommandExecutor(record + RenderRing::kExecutorOffset);
  return record + len;
}

uint8_t* RunNoOpCommand(uint8_t* executorField) { return executorField + kPtr; }

uint8_t* RunRingCallback(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<RingCallback>(b)(LoadCommandField<void*>(b + kPtr));
  return b + 2 * kPtr;
}

uint8_t* RunRingCallbackInt(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<RingCallbackInt>(b)(LoadCommandField<void*>(b + kPtr), LoadCommandField<int32_t>(b + 2 * kPtr));
  return b + 2 * kPtr + 4;
}

uint8_t* RunRingCallbackText(uint8_t* e) {
  uint8_t* b = e + kPtr;
  LoadCommandField<RingCallbackText>(b)(LoadCommandField<void*>(b + kPtr), LoadCommandField<const char*>(b + 2 * kPtr),
                                        LoadCommandField<int32_t>(b + 3 * kPtr));
  return b + 3 * kPtr + 4;
}

uint8_t* RunRingCallback8(uint8_t* e) {
  uint8_t* b = e + kPtr;
  uint32_t v[8];
  std::memcpy(v, b + 2 * kPtr, sizeof v);
  LoadCommandField<RingCallback8>(b)(LoadCommandField<void*>(b + kPtr), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return b + 2 * kPtr + sizeof v;
}

bool RingPostCallback(RenderRing* ring, RingCallback fn, void* user) {
  uint8_t* b = ring ? ring->AllocCommand(&RunRingCallback, 2 * kPtr) : nullptr;
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, user);
  return true;
}

bool RingPostCallbackInt(RenderRing* ring, RingCallbackInt fn, void* user, int32_t value) {
  uint8_t* b = ring ? ring->AllocCommand(&RunRingCallbackInt, 2 * kPtr + 4) : nullptr;
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, user);
  StoreCommandField(b + 2 * kPtr, value);
  return true;
}

// Stores the text pointer and not the characters, so the text must outlive the draw that runs the
// command; a CopyData record posted just before it does.
bool RingPostCallbackText(RenderRing* ring, RingCallbackText fn, void* user, const char* text, int32_t value) {
  uint8_t* b = ring ? ring->AllocCommand(&RunRingCallbackText, 3 * kPtr + 4) : nullptr;
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, user);
  StoreCommandField(b + 2 * kPtr, text);
  StoreCommandField(b + 3 * kPtr, value);
  return true;
}

bool RingPostCallback8(RenderRing* ring, RingCallback8 fn, void* user, const uint32_t values[8]) {
  uint8_t* b = ring ? ring->AllocCommand(&RunRingCallback8, 2 * kPtr + 32) : nullptr;
  if (!b) return false;
  StoreCommandField(b, fn);
  StoreCommandField(b + kPtr, user);
  std::memcpy(b + 2 * kPtr, values, 32);
  return true;
}
