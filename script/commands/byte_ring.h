// A byte ring buffer over a caller's buffer: writes and reads copy in pieces
// up to the wrap point. A write larger than the free space, or a read (or
// consume, skip, drop) larger than the used count, is refused and changes
// nothing.
#pragma once
#include <cstdint>

class ByteRing {
 public:
  // Empty, over no buffer.
  ByteRing() = default;
  // Over `capacity` bytes at `buffer` (which outlives the ring): both
  // pointers at its start, nothing used.
  void Init(uint8_t* buffer, uint32_t capacity);
  // Both pointers back to the start, nothing used.
  void Reset();

  bool Write(const void* src, uint32_t n);
  bool Read(void* dst, uint32_t n);

  uint32_t Capacity() const { return capacity_; }
  uint32_t Used() const { return used_; }
  uint32_t Free() const { return capacity_ - used_; }
  // The bytes that can be written (read) at the write (read) pointer before
  // the wrap point, at most `request`.
  uint32_t FreeRun(uint32_t request = UINT32_MAX) const;
  uint32_t UsedRun(uint32_t request = UINT32_MAX) const;
  uint8_t* WritePointer() const { return buffer_ + write_; }
  const uint8_t* ReadPointer() const { return buffer_ + read_; }

  // After writing n bytes at the write pointer: the pointer moves on, used grows.
  bool Commit(uint32_t n);
  // After reading n bytes at the read pointer: the pointer moves on, used shrinks.
  bool Consume(uint32_t n);
  // Moves the read pointer on by n bytes, used unchanged.
  bool Skip(uint32_t n);
  // Used shrinks by n, pointers unchanged.
  bool Drop(uint32_t n);
  // Moves everything used into `to` (refused when it has not room for all).
  bool MoveTo(ByteRing& to);

 private:
  uint32_t Advance(uint32_t at, uint32_t n) const { return n < capacity_ - at ? at + n : n - (capacity_ - at); }

  uint8_t* buffer_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
  uint32_t write_ = 0;  // offsets of the write and read pointers
  uint32_t read_ = 0;
};
