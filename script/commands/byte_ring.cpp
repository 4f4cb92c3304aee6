// The byte ring buffer.
#include "script/commands/byte_ring.h"

#include <algorithm>
#include <cstring>

void ByteRing::Init(uint8_t* buffer, uint32_t capacity) {
  buffer_ = buffer;
  // A null buffer forces capacity 0, so any write of one byte or more is refused before a pointer
  // is used.
  capacity_ = buffer != nullptr ? capacity : 0;
  Reset();
}

void ByteRing::Reset() {
  used_ = 0;
  write_ = 0;
  read_ = 0;
}

uint32_t ByteRing::FreeRun(uint32_t request) const {
  // Equal pointers mean either empty or full; only the used count tells which. Empty at offset 3
  // of 8 gives a run of 5, though 8 bytes are free.
  if (used_ == capacity_) return 0;
  const uint32_t run = write_ >= read_ ? capacity_ - write_ : read_ - write_;
  return std::min(run, request);
}

uint32_t ByteRing::UsedRun(uint32_t request) const {
  if (used_ == 0) return 0;
  const uint32_t run = read_ < write_ ? write_ - read_ : capacity_ - read_;
  return std::min(run, request);
}

bool ByteRing::Write(const void* src, uint32_t n) {
  if (n > Free()) return false;
  const uint8_t* from = static_cast<const uint8_t*>(src);
  // The check above guarantees room, so each run is at least 1 and the loop ends. Five bytes at
  // offset 6 of 8 go as 2, then 3.
  while (n > 0) {
    const uint32_t run = FreeRun(n);
    std::memcpy(WritePointer(), from, run);
    Commit(run);
    from += run;
    n -= run;
  }
  return true;
}

bool ByteRing::Read(void* dst, uint32_t n) {
  if (n > used_) return false;
  uint8_t* to = static_cast<uint8_t*>(dst);
  while (n > 0) {
    const uint32_t run = UsedRun(n);
    std::memcpy(to, ReadPointer(), run);
    Consume(run);
    to += run;
    n -= run;
  }
  return true;
}

bool ByteRing::Commit(uint32_t n) {
  if (n > Free()) return false;
  write_ = Advance(write_, n);
  used_ += n;
  return true;
}

bool ByteRing::Consume(uint32_t n) {
  if (n > used_) return false;
  read_ = Advance(read_, n);
  used_ -= n;
  return true;
}

// The skipped bytes still count as used, so their space is not free until a Drop of the same size;
// together the two do what Consume does.
bool ByteRing::Skip(uint32_t n) {
  if (n > used_) return false;
  read_ = Advance(read_, n);
  return true;
}

bool ByteRing::Drop(uint32_t n) {
  if (n > used_) return false;
  used_ -= n;
  return true;
}

bool ByteRing::MoveTo(ByteRing& to) {
  // Moving a non-empty ring into itself would add and remove the same bytes without end.
  if (&to == this) return used_ == 0;
  if (used_ > to.Free()) return false;
  while (used_ > 0) {
    const uint32_t run = UsedRun();
    to.Write(ReadPointer(), run);
    Consume(run);
  }
  return true;
}
