// Render commands and the command ring.
//
// A render command is a small record naming an executor and carrying its
// arguments; work-side code records commands and the draw thread executes
// them in the next draw frame. The executor is called with the address of
// its own field in the record, reads the body that follows it and returns
// the address just past the record. Records are packed (fields follow each
// other without padding), so bodies are read and written with
// LoadCommandField / StoreCommandField.
//
// RenderRing is a circular byte buffer of such records, single producer
// (work thread) and single consumer (draw thread). Ring record: a 32-bit
// length word (the allocation size rounded up to 4), then the executor,
// then the body. A zero length word, or the end of the ring, sends the
// reader back to the base. The write position the work side reached is
// published per frame through a per-frame work block, and the draw side
// runs up to the position published for the frame it draws.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/device/queue/frame_triple_buffer.h"

using RenderExecutor = uint8_t* (*)(uint8_t* executorField);

template <class T>
inline T LoadCommandField(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void StoreCommandField(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Runs the executor stored at `executorField`; returns what it returns.
inline uint8_t* RunCommandExecutor(uint8_t* executorField) {
  return LoadCommandField<RenderExecutor>(executorField)(executorField);
}

class RenderRing {
 public:
  // Record: u32 length, 4 unused bytes, executor, body.
  static constexpr uint32_t kLengthBytes = 4;
  static constexpr uint32_t kExecutorOffset = 8;
  static constexpr uint32_t kHeaderBytes = kExecutorOffset + sizeof(RenderExecutor);  // 16
  static constexpr uint32_t kDataHeaderBytes = 16;  // data record: header, then the data

  RenderRing() = default;
  ~RenderRing() { Term(); }
  RenderRing(const RenderRing&) = delete;
  RenderRing& operator=(const RenderRing&) = delete;

  // Sets up the published cell (a per-frame block of one 8-byte element,
  // `cellFlags` passed to FrameTripleBuffer::Init), allocates `size` bytes
  // (rounded down to 4; at least 16) and publishes the base. False when an
  // allocation fails.
  bool Init(uint32_t size, uint32_t cellFlags);
  void Term();
  bool IsReady() const { return base_ != nullptr; }

  // A record of n bytes (length word included) with its length word set, or
  // null with the overflow mark set when it does not fit.
  uint8_t* Alloc(uint32_t n);
  // A command record: length word, executor, then `bodyBytes` for the
  // caller to fill. Returns the body, or null when the ring is full.
  uint8_t* AllocCommand(RenderExecutor executor, uint32_t bodyBytes);
  void BeginBatch();
  // Drops every record since BeginBatch when an allocation failed since;
  // true when none failed.
  bool EndBatch();
  // Update side, frame end: the published cell := the write position.
  void Publish();
  bool HasCommands() const;
  // Draw side: runs the records from the read position up to the position
  // published for the frame being drawn, then moves the read position there.
  void RunAll();
  // A data record of n + 16 bytes (no-op executor); copies n bytes of data
  // behind its header when data is given. Returns the copy or null.
  uint8_t* CopyData(const void* data, uint32_t n);

  // State, for tests and statistics.
  uint8_t* Base() const { return base_; }
  uint32_t Size() const { return size_; }
  uint8_t* ReadPos() const { return readPos_.load(std::memory_order_acquire); }
  uint8_t* WritePos() const { return writePos_; }
  bool Overflowed() const { return overflow_; }

 private:
  uint8_t* Published() const;

  FrameTripleBuffer published_;
  uint8_t* base_ = nullptr;
  uint32_t size_ = 0;
  std::atomic<uint8_t*> readPos_{nullptr};
  uint8_t* writePos_ = nullptr;
  uint8_t* mark_ = nullptr;
  bool overflow_ = false;
};

// Runs one ring record whose length word is at `record`; returns the
// address after it by its length word.
uint8_t* RunRingRecord(uint8_t* record);

// The standard executors and their bodies (fields after the executor):
//   RunRingCallback      callback (void(*)(void*)), user
//   RunRingCallbackInt   callback (void(*)(void*, int32_t)), user, value
//   RunRingCallbackText  callback (void(*)(void*, const char*, int32_t)), user, text, value
//   RunRingCallback8     callback (void(*)(void*, 8 x uint32_t)), user, eight values
//   RunNoOpCommand       data bytes
using RingCallback = void (*)(void* user);
using RingCallbackInt = void (*)(void* user, int32_t value);
using RingCallbackText = void (*)(void* user, const char* text, int32_t value);
using RingCallback8 = void (*)(void* user, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t);
uint8_t* RunRingCallback(uint8_t* executorField);
uint8_t* RunRingCallbackInt(uint8_t* executorField);
uint8_t* RunRingCallbackText(uint8_t* executorField);
uint8_t* RunRingCallback8(uint8_t* executorField);
uint8_t* RunNoOpCommand(uint8_t* executorField);

// Posting helpers for the standard commands; false when the ring is full.
bool RingPostCallback(RenderRing* ring, RingCallback fn, void* user);
bool RingPostCallbackInt(RenderRing* ring, RingCallbackInt fn, void* user, int32_t value);
bool RingPostCallbackText(RenderRing* ring, RingCallbackText fn, void* user, const char* text, int32_t value);
bool RingPostCallback8(RenderRing* ring, RingCallback8 fn, void* user, const uint32_t values[8]);
