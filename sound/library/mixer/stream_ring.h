// The streaming ring shared by the decoders. Positions are byte offsets in
// the logical stream; the stream thread writes past the write cursor, the
// mixing thread reads behind it. Each side owns its own fields and reads the
// other's cursor and wrap count through acquire loads.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace sound::library::mixer {

struct StreamRing {
  uint8_t* ring = nullptr;
  uint32_t size = 0;  // bytes, a whole number of groups
  // Read side (mixing thread).
  std::atomic<uint32_t> readCursor{0};
  std::atomic<uint32_t> readWrap{0};
  uint32_t readBase = 0;
  uint32_t readOffset = 0;
  // Write side (stream thread). The write cursor and its wrap count are
  // published together in one word (count << 32 | cursor): stored apart, the
  // mixing thread could pair a new lap's cursor with the old lap's count and
  // stop for an underrun that is not there, or the old lap's cursor with the
  // new count and read bytes that are not written yet.
  std::atomic<uint64_t> writeMark{0};
  // Where the write side's current lap began: written by the stream thread
  // before the mark that starts the lap, read by whoever asks for the free
  // space after loading that mark.
  std::atomic<uint32_t> writeBase{0};
  uint32_t writeOffset = 0;
  std::atomic<bool> endOfStream{false};

  uint32_t WriteCursor(std::memory_order order = std::memory_order_acquire) const {
    return static_cast<uint32_t>(writeMark.load(order));
  }

  uint32_t ReadRingOffset(uint32_t p) const {
    return static_cast<uint32_t>((uint64_t(p) - readBase + readOffset) % size);
  }
  uint32_t WriteRingOffset(uint32_t q) const {
    return static_cast<uint32_t>((uint64_t(q) - writeBase.load(std::memory_order_relaxed) + writeOffset) % size);
  }

  // Bytes a submit may write now. pEnd is the stream's end position. Any
  // thread may ask: the mark is loaded with acquire, so the lap's base
  // stored before it is seen with it.
  uint32_t FreeSpace(uint64_t pEnd) const {
    if (endOfStream.load(std::memory_order_acquire)) return 0;
    const uint64_t mark = writeMark.load(std::memory_order_acquire);
    const uint32_t wb = writeBase.load(std::memory_order_relaxed);
    uint32_t ww = static_cast<uint32_t>(mark >> 32);
    uint32_t wc = static_cast<uint32_t>(mark);
    // The wrap count first: a reader that wrapped stored its cursor before.
    uint32_t rw = readWrap.load(std::memory_order_acquire);
    uint32_t rc = readCursor.load(std::memory_order_acquire);
    int64_t used;
    uint32_t k = ww - rw;
    if (k == 0)
      used = int64_t(wc) - int64_t(rc);
    else
      used = (int64_t(pEnd) - rc) + (int64_t(wc) - wb) + int64_t(k - 1) * (int64_t(pEnd) - wb);
    int64_t free = int64_t(size) - used;
    return static_cast<uint32_t>(std::clamp<int64_t>(free, 0, size));
  }

  // Copies `bytes` in and moves the write cursor, wrapping to pLoop at pEnd
  // for a looping stream. The caller checked the free space.
  void Write(const uint8_t* bytes, uint32_t n, uint64_t pEnd, uint64_t pLoop, bool looping) {
    const uint64_t mark = writeMark.load(std::memory_order_relaxed);
    const uint64_t ww = mark >> 32;
    uint32_t wc = static_cast<uint32_t>(mark);
    uint32_t off = WriteRingOffset(wc);
    uint32_t first = std::min(n, size - off);
    if (first) std::memcpy(ring + off, bytes, first);
    if (n > first) std::memcpy(ring, bytes + first, n - first);
    uint64_t next = uint64_t(wc) + n;
    if (pEnd != 0 && next >= pEnd) {
      if (looping) {
        writeOffset = static_cast<uint32_t>((pEnd - writeBase.load(std::memory_order_relaxed) + writeOffset) % size);
        writeBase.store(static_cast<uint32_t>(pLoop), std::memory_order_relaxed);
        Publish(ww + 1, next % pEnd + pLoop);
      } else {
        Publish(ww, pEnd);
      }
    } else {
      Publish(ww, next);
    }
  }

  // True when `need` bytes from `cursor` on the read side's lap are written.
  bool Written(uint32_t cursor, uint32_t need) const {
    const uint64_t mark = writeMark.load(std::memory_order_acquire);
    if (static_cast<uint32_t>(mark >> 32) != readWrap.load(std::memory_order_relaxed)) return true;
    return uint64_t(cursor) + need <= static_cast<uint32_t>(mark);
  }

  // True when `need` bytes from the read cursor are not delivered yet.
  bool Underrun(uint32_t need) const {
    if (endOfStream.load(std::memory_order_acquire)) return false;
    return !Written(readCursor.load(std::memory_order_relaxed), need);
  }

  void Publish(uint64_t wrap, uint64_t cursor) {
    writeMark.store((wrap << 32) | static_cast<uint32_t>(cursor), std::memory_order_release);
  }

  // The reader reached pEnd of a looping stream: go on at pLoop. The cursor
  // is stored before the wrap count so that the writer never sees the new
  // lap with the old cursor.
  void WrapRead(uint64_t pEnd, uint64_t pLoop) {
    readOffset = static_cast<uint32_t>((pEnd - readBase + readOffset) % size);
    readBase = static_cast<uint32_t>(pLoop);
    readCursor.store(static_cast<uint32_t>(pLoop), std::memory_order_release);
    readWrap.fetch_add(1, std::memory_order_release);
  }
};

}  // namespace sound::library::mixer
